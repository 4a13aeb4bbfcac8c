// The custom ship style screen (CCustomShipStyleWnd): the 26 AI role slots
// of a working copy of one ship style with the design of each, the designs
// the custom race's style can show, and a turning preview of the selected
// design. The player assigns designs to slots, resets slots to their
// default designs, saves the style under a name (the save dialog) and
// applies it to the custom race being edited (g_pCustomRaceCiv).
//
// Ownership: one screen for the run, g_pCustomShipStyleWnd, made hidden
// under the root window at start-up. It owns its working style (a copy;
// edits reach the galaxy only through Play or a save, and Back drops them)
// and the names of the thumbnail textures its rows used, which
// ReleaseThumbnails gives back at every game start. Styles belong to the
// galaxy: a style replaced or removed there is never left on the working
// race.
//
// Style names become file names: SaveStyleAs and DeleteShipStyle refuse a
// name that is not one plain file name ("ErrorMsgs"/"InvalidFileName") and
// act in the folder the save dialog lists (the ranked folder in a ranked
// game).
//
// Threads: main thread only. Not in the base edition.
#pragma once

#include <string>
#include <vector>

#include "data/ship_style.h"
#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/screen_definition.h"
#include "ui/screens/game/window_registration.h"

class CModelViewWindow;
class classCivilization;
class classShipTypes;

// The slot table: role type, its slot count, the title key of the
// "CustomShipStyleWnd" table, and the default design name (a "%d" takes
// the slot's number within its role, 1 to 3).
struct ShipStyleRole {
  DWORD type;
  DWORD slots;
  const char* titleKey;
  const char* defaultDesign;
};
constexpr int kShipStyleRoleCount = 14;
extern const ShipStyleRole kShipStyleRoles[kShipStyleRoleCount];
// The role of a type, null for a type outside the table.
const ShipStyleRole* FindShipStyleRole(DWORD type);
// The default design of a role's slot (index 0..2).
std::string DefaultShipStyleDesign(const ShipStyleRole& role, DWORD index);

// The folder of the custom ship style files: the ranked one in a ranked
// online game. The save dialog lists it and the screen writes and deletes
// there.
std::string CustomShipStyleFolder();
// "<folder>\<name>.xml"; empty for a name that is not one plain file name.
std::string CustomShipStyleFilePath(const char* name);

class CCustomShipStyleEntryWnd : public CCustomListBoxEntry {
 public:
  CCustomShipStyleEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache);
  ~CCustomShipStyleEntryWnd() override;

  void SetShip(const char* title, const char* description, classShipTypes* design, const char* prefix,
               LONG moduleStyle, classCivilization* race);
  // Nothing more for null; else the design's name as description and its
  // thumbnail.
  void SetDesign(classShipTypes* design);
  void SetIndex(DWORD index) { m_index = index; }
  void SetType(DWORD type) { m_type = type; }
  const std::string& GetThumbnailName() const { return m_thumbnail; }

  classShipTypes* Design() const { return m_design; }
  DWORD Type() const { return m_type; }
  DWORD Index() const { return m_index; }
  std::string Title() const;
  std::string Description() const;

 private:
  void ShowThumbnail();

  DWORD m_type = 0;
  DWORD m_index = 0;
  classShipTypes* m_design = nullptr;  // the galaxy's
  std::string m_prefix;
  LONG m_moduleStyle = 0;
  classCivilization* m_race = nullptr;  // the editor's working race
  std::string m_thumbnail;
};

class CCustomShipStyleWnd : public classEditFieldWin {
 public:
  explicit CCustomShipStyleWnd(MWin* parent);
  ~CCustomShipStyleWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // A copy of the style becomes the working style (nothing for null).
  void LoadStyle(const CShipStyle* style);
  // Renames the working style, writes its file and registers it in the
  // galaxy. false (with the message) when the name is refused or the file
  // could not be written; a style that could not be written is still
  // registered for the running game.
  bool SaveStyleAs(const char* name);
  // Deletes the style's file and the style, and saves again without a
  // style every custom race that used it.
  void DeleteShipStyle(const char* name);
  void ReleaseThumbnails();

  void AssignSelectedDesign();
  void ResetSlot(DWORD type, DWORD index);
  void ResetAllSlots();
  void ApplyStyleToRace();

  const CShipStyle& WorkingStyle() const { return m_style; }
  CustomListBox* SlotList() const { return m_slotList; }
  CustomListBox* AvailableList() const { return m_availableList; }
  CModelViewWindow* Preview() const { return m_preview; }
  const std::vector<std::string>& ThumbnailNames() const { return m_thumbnailNames; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void Init();
  void OnRowSelected(CCustomShipStyleEntryWnd* row);
  void ShowPreview(const classShipTypes* design);
  CCustomShipStyleEntryWnd* SelectedSlotRow() const;
  CCustomShipStyleEntryWnd* SlotRowOfKey(LONG key) const;
  // The galaxy's style of that name becomes the working style's copy; a
  // new one is added. The galaxy's style, or null without a galaxy.
  CShipStyle* RegisterWorkingStyle();

  CShipStyle m_style;
  CustomListBox* m_slotList = nullptr;
  CustomListBox* m_availableList = nullptr;
  CModelViewWindow* m_preview = nullptr;
  std::vector<EFDXObjectDef> m_rowCache;
  std::vector<std::string> m_thumbnailNames;
  bool m_created = false;

 public:
  WindowRegistration<CCustomShipStyleWnd> registration;
};

extern CCustomShipStyleWnd* g_pCustomShipStyleWnd;

// The screen, kept in g_pCustomShipStyleWnd and hidden (null in the base
// edition).
CCustomShipStyleWnd* CreateCustomShipStyleWindow(MWin* parent);

// The race's ship style and the name its race file keeps (null: none).
void SetRaceShipStyle(classCivilization* race, CShipStyle* style);
