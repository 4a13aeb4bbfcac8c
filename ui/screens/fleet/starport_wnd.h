// CStarportWnd: the full screen of one planet's starport. The player picks
// the ship the planet builds next from the designs of the owner's ship
// style (each listed with the weeks it takes here), buys it, and launches
// or loads the ships in the planet's ten orbit slots. The chosen design
// turns as a model over a star background with its figures, abilities and
// build time (green, yellow-orange or orange by length); the planet shows
// its picture and its population, approval, influence, revenue, spending
// and class.
//
// One screen for the run (g_pStarportWnd, "StarportWnd"): popup kind 27
// hands it the planet, the design to preselect and the return mode, and the
// game screen shows it as its mode 8. The design list's rows are the ship
// designer's cached rows, filled by its FillPartsList: the designer's cache
// holds one reference of each, the screen another for each row it shows,
// and the list only links them; Hide empties the list and gives the rows
// back.
//
// Showing the screen, choosing a row, a filter or a slot changes nothing in
// the game (the filter index the galaxy keeps is a display setting shared
// with the shipyard); Done, Return, launching a ship and the troop loading
// it opens change the colony and the orbit under the game-state lock.
//
// Threads: main thread only. Ownership: the planet is held by identifier
// between messages (a planet gone meanwhile shows nothing); the orbit ships
// are read from the planet at each use; the screen holds one reference on
// the planet picture's texture until the device is lost or the screen goes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render9/d3dx9math.h"
#include "shell/game_screen_modes.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CComponentDef;
class CComponentEntryWnd;
class CModelViewWindow;
class CPlanetContextEntryWnd;
class CShipStyle;
class CustomListBox;
class classCivilization;
class classColony;
class classPlanet;
class classShipTypes;
class classStarShip;
struct IDirect3DTexture9;

class CStarportWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 27;
  static constexpr int kGameScreenMode = eScreenStarport;
  static constexpr int kOrbitSlots = 10;
  static constexpr int kFilterCount = 3;
  // Back goes to the civilization manager with this return mode, to the
  // map with any other.
  static constexpr LONG kReturnToCivManager = 5;
  static constexpr UINT kPictureSize = 128;
  // The main-window notice of the troop loading window: the orbit changed.
  static constexpr DWORD kOrbitChanged = 0x42A;

  // Registers "ModelViewWindow" (12348) and "CameraControl" (12349); names
  // the window "StarportWnd".
  explicit CStarportWnd(MWin* parent);
  ~CStarportWnd() override;
  CStarportWnd(const CStarportWnd&) = delete;
  CStarportWnd& operator=(const CStarportWnd&) = delete;

  // Loads "screens\StarportWnd.dxpack" once: texts, filters, the model view
  // with its stars, the "Nothing" row and the orbit rows.
  void Create() override;
  // The stars follow "HideNebulasAndStars", then the base Show.
  void Show() override;
  // The base Hide, the design list emptied, the return mode 0.
  void Hide(int mode) override;
  // Buttons, colours, the design list with its build times and filter, the
  // selection, the rally button.
  void UpdateFields() override;
  // UpdateShipDetails, then RefreshOrbitList.
  void UpdateIfCreated() override;
  void Refresh() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // ---- Set up by popup kind 27 (in this order)
  // The owner's ship style and its three ship colours.
  void SetOwner(LONG slot);
  // The planet, its texts and picture, then RefreshOrbitList.
  void SetPlanet(classPlanet* planet);
  // The design to select (null: the list's first row).
  void SelectShipType(classShipTypes* design);
  void SetReturnMode(LONG mode) { m_returnMode = mode; }

  // ---- The screen's own operations
  // The filter button pressed (any other id: index 0); the index is kept
  // in the galaxy's build-list filter, shared with the shipyard.
  void SetFilter(WORD buttonId);
  // The row the design list reported: its model, then UpdateShipDetails.
  void ShowRowDesign(CComponentEntryWnd* row);
  // Six values, figures, abilities, build time and its colour, Purchase.
  void UpdateShipDetails();
  // The ten orbit slots from the planet's orbit.
  void RefreshOrbitList();
  // The ship in the selected slot: a colony or troop ship opens troop
  // loading, any other leaves orbit.
  void OrbitSlotAction();
  // The colony builds the design ("Nothing": nothing) and the map hears.
  void CommitBuild(classShipTypes* design);

  // ---- Build times: the colour of t weeks (t < 0: impossible)
  static D3DCOLOR BuildTimeColour(LONG weeks);

  // ---- What the screen holds and shows (tests)
  classPlanet* Planet() const;
  classShipTypes* SelectedDesign() const;
  LONG ReturnMode() const { return m_returnMode; }
  int SelectedSlot() const { return m_selectedSlot; }
  CustomListBox* DesignList() const { return m_pDesignList; }
  CModelViewWindow* ModelView() const { return m_pModelView; }
  CComponentEntryWnd* NothingRow() const { return m_pNothingRow; }
  const std::vector<CComponentEntryWnd*>& ShownRows() const { return m_shownRows; }
  CPlanetContextEntryWnd* RowOfSlot(int slot, int* index) const;
  D3DCOLOR BuildTimeBackColour() const { return m_buildColour; }
  IDirect3DTexture9* PlanetPicture() const { return m_pPicture; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string FieldText(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  // The stats list's rows as "label: value" lines.
  std::vector<std::string> StatRows() const;

 private:
  void LoadScreen();
  void MakeOrbitRows();
  void FillDesignList();
  void ClearDesignList();
  void FillPlanetTexts(classPlanet& planet);
  void UpdatePicture(classPlanet* planet);
  void ReleasePicture();
  void ShowBuildTime(classShipTypes* design, classColony* colony);
  // Done and Return: the colony's order, then where the screen leaves to.
  void LeaveToMap();
  void StepPlanet(bool next);
  LONG OnButton(WORD control);
  classShipTypes* CommittedDesign() const;
  classCivilization* Owner() const;

  bool m_screenBuilt = false;
  PromptObject m_planet;
  LONG m_owner = -1;
  CShipStyle* m_pShipStyle = nullptr;  // the owner's; not owned
  LONG m_moduleStyle = 0;
  D3DXCOLOR m_colours[3]{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  PromptDesign m_design;                          // the design to select
  PromptDesign m_shownDesign;                     // the shown row's design
  CComponentDef* m_pSelectedComponent = nullptr;  // the shown row's; not owned
  int m_selectedSlot = 0;
  LONG m_returnMode = 0;
  CustomListBox* m_pDesignList = nullptr;
  std::uint64_t m_designListSerial = 0;  // whether the list still stands
  CustomListBox* m_pStatsList = nullptr;
  CustomListBox* m_pOrbitList = nullptr;
  CModelViewWindow* m_pModelView = nullptr;
  CComponentEntryWnd* m_pNothingRow = nullptr;   // one reference, the screen's
  std::vector<CComponentEntryWnd*> m_shownRows;  // one reference each
  PlanetRowTemplate m_statRowTemplate;
  PlanetRowTemplate m_orbitRowTemplate;
  PlanetRowTemplate m_nothingRowTemplate;
  IDirect3DTexture9* m_pPicture = nullptr;
  const classPlanet* m_pPicturePlanet = nullptr;  // only compared, never read
  D3DCOLOR m_buildColour = 0xFFFFFFFF;

 public:
  WindowRegistration<CStarportWnd> registration;
};

// The one starport of the run (null until the screens are built).
extern CStarportWnd* g_pStarportWnd;

// Makes the starport (hidden) and registers it: the game screen's mode 8,
// popup kind 27 (pTarget the planet, nCivID its owner, nDesignID the design
// to select or -1, nParam4 the return mode) and the interface commands'
// window.
CStarportWnd* CreateStarportWindow(MWin* parent);
