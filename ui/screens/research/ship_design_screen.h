// CShipDesignScreen: the full-screen ship designer. The player picks a
// hull, adds weapons, defences, engines, modules and decorative parts,
// places each part on the hull in the 3D view (CShipDesignWindow), watches
// the design's figures change and saves it as a new ship design of the
// empire. One screen for the run (g_pShipDesignScreen, "ShipDesignScreen"):
// the game screen's mode 6, popup kind 23 and UIOpenShipDesign open it.
//
// The design under construction belongs to the screen until it is saved;
// it is never in the galaxy's design list, so editing it changes no game
// state. Saving hands it to the galaxy.
//
// Threads: main thread only; the package load and the star background take
// the render lock. Ownership: the screen owns the design and its bucket;
// the entry cache owns one reference of each parts-list row, the lists
// only link rows; the 3D view and the other controls belong to the window
// tree.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/component_def.h"
#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/planet/planet_rows.h"

class CComponentEntryWnd;
class CShipDesignWindow;
class CShipStyle;
class CustomListBox;
class Dial;
class Slider;
class MWinEditFields;
class classCivilization;
class classShipTypes;

// It owns what the commands ask of the ship designer (IShipDesignCommands).
class CShipDesignScreen : public classEditFieldWin, public IShipDesignCommands {
 public:
  static constexpr int kPopupKind = 23;
  static constexpr int kGameScreenMode = 6;
  // The shipyard, where leaving the designer goes.
  static constexpr int kShipyardMode = 7;

  // Component classes as the designer uses them.
  enum ComponentClass : LONG {
    kClassModule = 0,
    kClassWeapon = 1,
    kClassDefence = 2,
    kClassEngine = 3,
    kClassSensor = 4,
    kClassLifeSupport = 5,
    kClassHull = 6,
    kClassDesign = 7,
    kClassTemplate = 8,
    kClassExtra = 9,
  };

  // Why the lose-changes question was asked.
  enum LoseChangesIntent { kIntentRestart = 0, kIntentLeave = 1 };

  explicit CShipDesignScreen(MWin* parent);
  ~CShipDesignScreen() override;
  CShipDesignScreen(const CShipDesignScreen&) = delete;
  CShipDesignScreen& operator=(const CShipDesignScreen&) = delete;

  // ==== The screen, its state and figures (ship_design_screen.cpp)
  void Create() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  // While the design is modified: asks whether to lose the changes instead.
  void Hide(int mode) override;
  void Show() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetPlayer(LONG slot);
  // design null: a new design.
  void OpenDesign(classShipTypes* design);
  void LoadPlayer(LONG slot) override { SetPlayer(slot); }
  // The player's slot, then the design.
  void OpenDesignFor(LONG slot, classShipTypes* design) override {
    SetPlayer(slot);
    OpenDesign(design);
  }
  // A granted technology: the parts list's category marker back to none,
  // so the next category shown lists what became available.
  void ResetComponentMarker() override { m_currentCategory = -1; }
  // A design the galaxy is about to delete (once the screen is made).
  void ForgetDesign(classShipTypes* design) override;
  void ReleasePartsList() override { ClearPartsList(); }
  // The lose-changes question's yes: it stays open, or leaves for the
  // shipyard.
  void LoseChanges(bool stayInDesigner) override { OnLoseChangesConfirmed(!stayInDesigner); }
  classShipTypes* DesignBeingSaved() override { return Design(); }
  void SaveCheckedDesign(bool asTemplate) override { SaveChecked(asTemplate); }
  void SelectEntry(CComponentEntryWnd* entry);
  void StartFromHull(CComponentEntryWnd* hullEntry);
  void ResetDesign();
  void ResetSelection();
  bool CanAddPart(CComponentDef* component, classShipTypes* design, bool prompt);
  void UpdateStats(classShipTypes* design);
  void UpdateCapacityBar(classShipTypes* design);
  void UpdateNeededBar(CComponentEntryWnd* entry);
  // The part scale of the size slider: position × 0.025 + 0.1 (1.0 without
  // a slider).
  float GetPreviewScale() const;
  // Asks whether to lose the changes; the screen keeps the hull row to
  // start on (one reference) until the answer.
  void AskToLoseChanges(LoseChangesIntent intent, CComponentEntryWnd* hullEntry);
  // The question's first button: discards the design, leaves on
  // kIntentLeave, then starts on the kept hull row.
  void OnLoseChangesConfirmed(bool leave);
  // "SDesign_Button_Close" and "SDesign_Button_Clear".
  void CloseDesigner();
  void ClearDesign();

  CShipDesignWindow* DesignView() const { return m_pDesignView; }
  classShipTypes* Design() const { return m_pDesign; }
  classShipTypes* SourceDesign() const { return m_pSourceDesign; }
  CComponentEntryWnd* SelectedEntry() const { return m_pSelectedEntry; }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }
  bool IsEditing() const { return m_editing; }
  // The package was loaded (Create ran).
  bool IsScreenBuilt() const { return m_screenBuilt; }
  const char* StylePrefix() const;
  LONG StyleNumber() const { return m_styleNumber; }
  LONG ModuleStyle() const { return m_moduleStyle; }
  const D3DXCOLOR& Colour(int index) const { return m_colours[index]; }
  int CurrentCategory() const { return m_currentCategory; }
  const std::string& StatText(int index) const { return m_statTexts[index]; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string FieldText(const char* objId) const;
  // Index of the twelve stat texts.
  enum StatIndex { kStatBeam, kStatMissile, kStatProjectile, kStatShield, kStatArmour, kStatPointDefence,
                   kStatSpeed, kStatCost, kStatRange, kStatSensor, kStatHitPoints, kStatMaintenance };

  // ==== Component browser: categories, filters, the row cache
  // (ship_design_browser.cpp)
  void SelectCategory(WORD buttonId);
  void ApplyFilter(WORD buttonId, bool force);
  // slot -1: the local player.
  void FillPartsList(CustomListBox* list, LONG componentClass, std::vector<CComponentEntryWnd*>* shownRows,
                     const char* stylePrefix, LONG styleNumber, bool keep, LONG slot = -1);
  void FillPartsListLogged(LONG componentClass, const char* stylePrefix, LONG styleNumber, bool keep);
  CComponentEntryWnd* FindPartEntry(CComponentDef* component, const char* stylePrefix, LONG styleNumber);
  CComponentEntryWnd* EnsurePartEntry(const char* componentName, const char* stylePrefix, LONG styleNumber);
  void BuildStyleEntries(LONG componentClass, const char* stylePrefix, LONG styleNumber);
  void PrebuildEntries(classCivilization* empire);
  void UpdateEntrySizes();
  std::string GetPartDescription(CComponentEntryWnd* entry);
  void ShowPartDetails(CComponentDef* component, const char* modelFile);
  void SetFilterButton(int index, const char* label);
  void HideFilterButtons();
  bool IsCategoryButton(WORD id) const;
  bool IsFilterButton(WORD id) const;
  CComponentDef* GetDesignHull() const;
  // Unlinks the parts list, gives back the shown rows' and the cache's
  // references and clears the built table (the component definitions the
  // rows point into are going; ForgetEntries and the destructor).
  void ReleaseEntryCache();
  // The rows the cache holds (one per component and style).
  size_t CachedEntryCount() const { return m_entryCache.size(); }
  CustomListBox* PartsList() const { return m_pPartsList; }
  // A module of colony, trade, troop, starbase or transport ability: the
  // modules a design may take change when one comes or goes.
  static bool IsSpecialModule(const CComponentDef* component);

  // ==== Part placement and the slot list (ship_design_placement.cpp)
  struct PartPlacement {
    std::string thumbnail;
    // The hard point's frame name in the 3D view; empty for the hull.
    std::string mountPath;
    CComponentEntryWnd* entry = nullptr;
  };
  bool PlacePartAt(POINT point);
  void PlaceSelectedPart();
  void RemovePart();
  void MovePart();
  // path null or empty: none.
  void SelectPlacedPart(const char* mountPath);
  void SelectSlotRow(int index);
  void RebuildSlotList();
  void RebuildPlacements();
  void ResetView();
  void ToggleHardPoints();
  void SetButtonLatched(WORD id, bool latched);
  const std::vector<PartPlacement>& Placements() const { return m_placements; }
  // A left click in the view: PlacePartAt, then the modules listed again
  // after a special module (a drop does not).
  void PlacePartByClick(POINT point);
  // The view lifted the part at the path off the hull (0xFF00).
  void LiftPart(const char* mountPath);
  // "SDesign_Button_All", "SDesign_Button_Componets", "SDesign_Button_Extras":
  // mode 0 all rows, 1 parts only, 2 extras only; kept over rebuilds.
  void SetSlotFilter(int mode);
  int SlotFilterMode() const { return m_slotFilterMode; }
  void PageSlotList(bool forward);
  CustomListBox* SlotList() const;
  // The messages of the placement (slot list, dials, size slider, drags,
  // lifts, the parts list's choice); 0 when the message is not one of them.
  LONG OnPlacementMessage(DWORD kind, WORD control, WPARAM wparam, LPARAM lparam);
  static constexpr DWORD kDragPickKind = 0x8100;
  static constexpr DWORD kDragDropKind = 0x8102;
  static constexpr DWORD kSizeSliderMovedKind = 0x8301;

  // ==== Saving designs and the hooks of removed designs (ship_design_save.cpp)
  void BeginSave();
  void SaveChecked(bool asTemplate);
  void SaveDesign(bool save);
  // replaceId -1: a new template.
  void MakeTemplate(LONG replaceId);
  // The overwrite question's answer: button 1 replaces the old design (and
  // template), makes a template and saves; 2 keeps designing.
  void AnswerOverwrite(classShipTypes* oldDesign, classShipTypes* oldTemplate, int button) override;
  void OnDesignDeleted(classShipTypes* design);
  void OnDesignRemoved(classShipTypes* design);
  void ForgetEntries();
  void ClearPartsList();

 private:
  // ==== The screen's own state
  void LoadScreen();
  void SetBarColours(DWORD colour);
  void ShowControl(const char* objId, bool show);
  // The star background of the 3D view (made under the render lock).
  void MakeStarBackground();
  void ApplyStarPreference();
  // The size slider and the three dials, each null when the package lacks
  // it.
  Slider* SizeSlider() const;
  Dial* OrientationDial(int index) const;
  void SetDialSnap(float radians);
  void SetPendingHullEntry(CComponentEntryWnd* entry);
  LONG OnButton(WORD id);

  classShipTypes* m_pDesign = nullptr;  // owned
  CComponentDef m_designBucket;
  classShipTypes* m_pSourceDesign = nullptr;  // the galaxy's; not owned
  CShipStyle* m_pShipStyle = nullptr;         // the empire's; not owned
  LONG m_styleNumber = -1;
  LONG m_moduleStyle = 0;
  bool m_playerSet = false;  // SetPlayer ran since the last showing
  CComponentEntryWnd* m_pPendingHullEntry = nullptr;  // one reference, while the question waits
  D3DXCOLOR m_colours[3]{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
  bool m_modified = false;
  bool m_editing = false;
  bool m_screenBuilt = false;
  CComponentEntryWnd* m_pSelectedEntry = nullptr;  // a cache row; not owned
  std::string m_selectedModel;
  bool m_hasSelectedModel = false;
  std::string m_selectedThumbnail;
  std::string m_selectedPlacedPart;
  bool m_movePending = false;
  std::string m_statTexts[12];
  CShipDesignWindow* m_pDesignView = nullptr;
  CustomListBox* m_pPartsList = nullptr;
  std::uint64_t m_partsListSerial = 0;  // whether the list still stands
  std::map<std::string, std::string> m_categoryCaptions;

  // ==== Component browser state
  std::multimap<CComponentDef*, CComponentEntryWnd*> m_entryCache;
  bool m_built[10][101] = {};
  std::vector<CComponentEntryWnd*> m_shownRows;
  std::map<std::string, int> m_categoryFilters;  // label (compared without case) → index
  int m_nextFilterIndex = 1;
  int m_currentCategory = -1;
  int m_rememberedFilters[6] = {-1, -1, -1, -1, -1, -1};

  // ==== Placement state
  void DialAngles(float& yaw, float& pitch, float& roll) const;
  void SetDialAngles(float yaw, float pitch, float roll);
  int FindPlacement(const std::string& mountPath) const;
  void AddPartToDesign(CComponentDef* component);
  void RemovePartFromDesign(CComponentDef* component);
  void ReListModules();

  std::vector<PartPlacement> m_placements;
  int m_slotFilterMode = 0;
  PlanetRowTemplate m_componentRowTemplate;
  PlanetRowTemplate m_statRowTemplate;
  PlanetRowTemplate m_slotRowTemplate;

  // ==== Saving state
  // The cached rows of the definition are released and leave the lists.
  void EraseEntriesOf(const CComponentDef* component);
  // The modified design goes out of use when the new one keeps its display
  // name, and the colonies building it build the new one.
  void SwitchFromSourceDesign(const classShipTypes& design);
  void PostDesignNews(const classShipTypes& design);
  // The overwritten design whose ships the refit window is offered for once
  // the new design is saved; the galaxy's, not owned.
  classShipTypes* m_pendingUpgradeFrom = nullptr;

 public:
  WindowRegistration<CShipDesignScreen> registration;
};

// A mounted part's model file "<style prefix>_<model>.<extension>" split
// into its style prefix and model; false for a name without both parts.
bool ParseMountedModelName(const std::string& modelFile, std::string& stylePrefix, std::string& model);

// The one designer of the run (null until the screens are built).
extern CShipDesignScreen* g_pShipDesignScreen;

// Makes the designer (hidden) and registers it: the game screen's mode 6,
// popup kind 23 (request: nCivID the player, nParam4 the design's
// identifier or -1 for a new design, nFlag set for a template), the
// commands that open it and the lose-changes question's answer.
CShipDesignScreen* CreateShipDesignScreen(MWin* parent);

// The screen-definition factories the designer's package needs: 12347
// "ShipDesignWindow", 12348 "ModelViewWindow", 12349 "CameraControl".
int RegisterShipDesignControlTypes(MWinEditFields& group);

// Calls OnDesignRemoved when the designer exists and is created.
void NotifyDesignScreenDesignRemoved(classShipTypes* design);
// Calls ForgetEntries when the designer exists and is created.
void NotifyDesignScreenDefsCleared();
