// CStarbaseDetailsWnd: the screen that shows one starbase of any empire: its
// model, name, type, owner's emblem, seven statistics, attack and defence
// per weapon type, the modules it has built, its ability summary, the
// automatic-build switch with the build priorities of its type, and
// previous and next starbase of the owner, scrap, report and done. Opened
// through popup kind 32 when the ship is a starbase (UIShowShipDetails).
// The base edition's screen has no report button and no automatic-build
// controls.
//
// CStarbaseDetailsEntryWnd: a built module's row;
// CStarbaseAutoEntry: one build priority.
//
// Showing the screen changes no game state. The automatic-build switch is
// the starbase record's stored flag (classStarbase::m_lStored1) and the
// priorities' order the record's build-priority order, both saved with the
// record and changed only by the player's clicks on an own starbase; no
// rule of the game reads either.
//
// Threads: main thread only. The starbase is held by its identifier.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CModelViewWindow;
class CShipDetailsEntryWnd;
class classStarShip;
class classStarbaseModule;
struct EFDXObjectDef;

class CStarbaseDetailsEntryWnd : public CCustomListBoxEntry {
 public:
  CStarbaseDetailsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions);
  void SetModule(const classStarbaseModule* module);
  std::string FieldText(const char* objId) const;
};

class CStarbaseAutoEntry : public CCustomListBoxEntry {
 public:
  CStarbaseAutoEntry(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions);
  void SetPriority(const char* key);
  const std::string& GetPriority() const { return m_key; }
  // The "StarbaseAbilities" text "Desc_" and the key.
  std::string GetDescription() const;

 private:
  std::string m_key;
};

class CStarbaseDetailsWnd : public classEditFieldWin {
 public:
  static constexpr int kRowCount = 7;

  // Registers "ModelViewWindow" (12348); names the window "StarbaseDetailsWnd".
  explicit CStarbaseDetailsWnd(MWin* parent);
  ~CStarbaseDetailsWnd() override;
  CStarbaseDetailsWnd(const CStarbaseDetailsWnd&) = delete;
  CStarbaseDetailsWnd& operator=(const CStarbaseDetailsWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetStarbase(classStarShip* starbase);
  // -1 the owner's previous starbase in the map's starbase list, +1 the
  // next, both cyclic.
  void StepStarbase(int direction);
  void FillPriorityList();

  classStarShip* GetStarbase() const;
  bool IsForeign() const { return m_foreign; }
  CustomListBox* GetModuleList() const { return m_moduleList; }
  CustomListBox* GetPriorityList() const { return m_priorityList; }
  const CShipDetailsEntryWnd* Row(int index) const;

  // ---- What the screen shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;
  bool IsFieldChecked(const char* objId) const;

 private:
  void LoadScreen();
  void SetRow(int index, const char* titleEntry, const std::string& value);
  void MoveSelectedPriority(int step);

  LONG m_starbaseId = -1;
  bool m_foreign = false;
  CustomListBox* m_statList = nullptr;
  CustomListBox* m_moduleList = nullptr;
  CustomListBox* m_priorityList = nullptr;
  std::vector<CShipDetailsEntryWnd*> m_rows;
  std::vector<EFDXObjectDef> m_statDefinitions;
  std::vector<EFDXObjectDef> m_moduleDefinitions;
  std::vector<EFDXObjectDef> m_priorityDefinitions;
  CModelViewWindow* m_modelView = nullptr;
  bool m_created = false;

 public:
  WindowRegistration<CStarbaseDetailsWnd> registration;
};

extern CStarbaseDetailsWnd* g_pStarbaseDetailsWnd;

// Makes the screen under the parent, hidden, and keeps it in
// g_pStarbaseDetailsWnd; the ship details' kind-32 opener shows starbases
// in it.
CStarbaseDetailsWnd* CreateStarbaseDetailsWindow(MWin* parent);
// Kind 32 for a starbase: the screen shows it, in front; null without the
// screen.
MWin* OpenStarbaseDetailsPopup(classStarShip* starbase);
