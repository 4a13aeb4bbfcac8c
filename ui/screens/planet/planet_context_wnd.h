// CPlanetContextWnd: the game screen's side panel of a colonised planet.
// The planet view shows its picture, owner and emblem, class, habitability,
// population, approval, influence, revenue and spending, and the ship the
// colony builds with its progress; the ten orbit slots below hold the
// pictures of the ships in orbit, and choosing one swaps the planet view for
// the ship view (hit points and combat values). The buttons open the planet
// screen, buy or choose the ship project (or, on another empire's planet,
// place an agent), launch the chosen ship (or ask the owner for talks), and
// set rally points, the launch point and the planet's name.
//
// One panel for the run, kept in g_pPlanetContextWnd, shown in the game
// screen's side-panel area for a planet with a colony.
//
// A shown panel changes no game state: every figure is a stored value of
// the colony, the planet or the empire, and the turns left are computed
// from stored production. Launch and the talks request are the player's
// commands and hold the game-state lock.
//
// Threads: main thread only. Ownership: the panel borrows the planet (the
// galaxy's table outlives it); its rows belong to its list; it holds one
// reference on the planet picture's texture until the device is lost or the
// panel goes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CGameScreen;
class classColony;
class classPlanet;
class classShipTypes;
class classStarShip;
struct IDirect3DTexture9;

// One row of the orbit list: a picture for each of a few consecutive orbit
// slots, each under a push button that marks the chosen slot.
class CPlanetContextEntryWnd : public CCustomListBoxEntry {
 public:
  // The panel messages a row sends: a slot chosen (wparam the slot) and a
  // slot double-clicked.
  static constexpr DWORD kSlotChosen = 0x428;
  static constexpr DWORD kSlotLaunch = 0x429;

  CPlanetContextEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, int firstSlot, classEditFieldWin* panel);

  int FirstSlot() const { return m_firstSlot; }
  int PictureCount() const { return static_cast<int>(m_pictures.size()); }
  // Each answers 0 and does nothing for a slot outside the row.
  int SetSlotShip(int slot, const char* thumbnailKey);
  int ClearSlot(int slot);
  void ClearAllSlots();
  int SetSlotToolTip(int slot, const char* text);
  bool OwnsField(WORD field) const;
  int SlotOfField(WORD field) const;
  void SelectSlot(WORD field);
  void UnlatchAllBut(int slot);
  // What the row shows, for tests.
  bool IsSlotEnabled(int slot) const;
  bool IsSlotLatched(int slot) const;
  std::string SlotToolTip(int slot) const;
  WORD PictureField(int index) const;

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

 private:
  int IndexOfSlot(int slot) const;
  int IndexOfField(WORD field) const;
  // The picture under a point in the row's coordinates; -1 for none.
  int IndexAtPoint(LPARAM point);

  int m_firstSlot = 0;
  classEditFieldWin* m_panel = nullptr;
  std::vector<WORD> m_pictures;
  std::vector<WORD> m_overlays;
};

// The orbit lists of the planet side panel and the starport, in rows side
// by side: rows are added until slots slots exist, each row showing as many
// consecutive slots as its package has pictures, and telling panel of the
// slot chosen.
void MakeOrbitSlotRows(CustomListBox& list, PlanetRowTemplate* rowTemplate, classEditFieldWin* panel, int slots);
// The row that shows the slot and the slot's index in it; null for none.
CPlanetContextEntryWnd* FindOrbitSlotRow(const CustomListBox* list, int slot, int* index);
// The slot shows the ship's picture, with its name and hit points (as its
// last update stored them) as the tool-tip.
void ShowOrbitSlotShip(CPlanetContextEntryWnd& row, int slot, classStarShip& ship);

// It is the game screen's planet side panel (IContextPanel).
class CPlanetContextWnd : public classEditFieldWin, public IContextPanel {
 public:
  MWin* PanelWindow() override { return this; }
  void ShowInPanel(QVObject* object) override;
  QVObject* ObjectInPanel() override;
  void RefreshPanel() override { UpdateFields(); }
  static constexpr int kSlots = 10;
  // The empire whose planets nobody talks to or spies on.
  static constexpr LONG kMenaceSlot = 23;
  static constexpr UINT kPictureSize = 128;

  // Registers "ModelViewWindow" (12348) for its package; names the window
  // "PlanetContextWnd".
  explicit CPlanetContextWnd(MWin* parent);
  ~CPlanetContextWnd() override;
  CPlanetContextWnd(const CPlanetContextWnd&) = delete;
  CPlanetContextWnd& operator=(const CPlanetContextWnd&) = delete;

  // Loads "screens\PlanetContextWnd.dxpack" and the orbit rows (once).
  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  HRESULT OnLostDevice() override;
  HRESULT OnResetDevice(IDirect3DDevice9* device) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Null is ignored; a visible panel shows the planet at once.
  void SetPlanet(classPlanet* planet);
  classPlanet* GetPlanet() const { return m_planet; }

  // The player's Launch: the chosen slot's ship, else the next occupied
  // slot after it (wrapping), else nothing. True when a ship was handled.
  bool Launch();
  // The ship view of the chosen slot (no ship: nothing).
  void ShowShipView();
  int SelectedSlot() const { return m_selectedSlot; }

  // ---- What the panel shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  std::string FieldTip(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  bool IsFieldShown(const char* objId) const;
  bool IsShipViewShown() const;
  CustomListBox* GetOrbitList() const { return m_orbitList; }
  CPlanetContextEntryWnd* RowOfSlot(int slot, int* index = nullptr) const;
  // How many times the planet picture was drawn into its texture.
  int PictureRenders() const { return m_pictureRenders; }
  const classPlanet* PicturedPlanet() const { return m_iconPlanet; }

 private:
  void LoadScreen();
  void UpdatePicture();
  void UpdateButtons(classColony* colony, bool ownPlanet);
  void UpdateShipyard(classColony* colony, bool ownPlanet);
  void UpdateOrbitSlots(classColony* colony);
  void ShowPlanetView();
  void OnButton(WORD field);
  classStarShip* ShipInSlot(int slot) const;
  void ReleasePicture();

  bool m_created = false;
  classPlanet* m_planet = nullptr;
  const classPlanet* m_iconPlanet = nullptr;
  MWin* m_shipFrame = nullptr;
  MWin* m_planetFrame = nullptr;
  CustomListBox* m_orbitList = nullptr;
  PlanetRowTemplate m_rowTemplate;
  int m_selectedSlot = 0;
  bool m_isOwn = false;
  IDirect3DTexture9* m_iconTexture = nullptr;
  int m_pictureRenders = 0;
  std::string m_nameText, m_populationText, m_approvalText, m_influenceText, m_revenueText, m_spendingText,
      m_classText;

 public:
  WindowRegistration<CPlanetContextWnd> registration;
};

extern CPlanetContextWnd* g_pPlanetContextWnd;

// Makes the panel in the game screen's side-panel area ("MainDisplay"),
// keeps it in g_pPlanetContextWnd, registers it as the screen's planet
// panel and as the interface commands' planet side panel; null when the
// screen has no such area.
CPlanetContextWnd* RegisterPlanetContextPanel(CGameScreen& screen);
