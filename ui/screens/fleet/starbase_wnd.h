// CStarbaseWnd: the popup in which the local player turns a constructor into
// a new starbase of a chosen type, or spends constructors on modules of an
// existing starbase: the list of what can be built, the starbase (or the
// resource a resource starbase would harvest) in a 3D view, three counters,
// a description, Accept and Cancel. Opened through popup kind 8
// (UIShowStarbaseWindow: the constructor, no starbase) and kind 9 (a
// constructor of the local player that reached its starbase; the game
// model's module-choice prompt). The window completes a kind-9 request
// through its own purchase flow and leaves the request unanswered, so the
// request's own answer never adds a second module.
//
// CStarbaseEntryWnd: one row, a starbase type or a module with its bonus,
// icons and cost.
//
// Purchases run under the game-state lock through the game model's own
// operations (ConstructStarbase, AddStarbaseModule) and the prompts of the
// screens (the module confirmation CStarbasePrompt reads
// GetConstructorCount and CanFirstConstructorUpgrade back).
//
// Threads: main thread only. The constructors and the starbase are held by
// identifier between messages; the resource and the module definitions are
// borrowed from the galaxy's tables.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CModelViewWindow;
class classCivilization;
class classResource;
class classStarShip;
class classStarbaseModule;
struct EFDXObjectDef;

class CStarbaseEntryWnd : public CCustomListBoxEntry {
 public:
  CStarbaseEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions);
  // A module row: the bonus text and icons by the module's ability, its
  // type's picture, and its cost for the civilization when above 0.
  void SetModule(const classStarbaseModule* module, classCivilization* civ);
  // A starbase-type row.
  void SetChoice(const char* picture, const char* name, const char* description);
  const classStarbaseModule* GetModule() const { return m_module; }

  std::string FieldText(const char* objId) const;
  bool IsFieldShown(const char* objId) const;
  bool IsFieldDisabled(const char* objId) const;

 private:
  const classStarbaseModule* m_module = nullptr;
};

class CStarbaseWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 8;
  static constexpr int kConstructorPopupKind = 9;

  // Registers "ModelViewWindow" (12348); names the window "StarbaseWnd".
  explicit CStarbaseWnd(MWin* parent);
  ~CStarbaseWnd() override;
  CStarbaseWnd(const CStarbaseWnd&) = delete;
  CStarbaseWnd& operator=(const CStarbaseWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Collects the local player's constructors on the ship's tile (a fleet
  // gives up its constructors), finds the resource; either may be null.
  void SetUp(classStarShip* ship, classStarShip* starbase);
  LONG GetConstructorCount() const { return static_cast<LONG>(m_constructorIds.size()); }
  bool CanFirstConstructorUpgrade();
  void PopConstructor();
  void FillChoiceList();
  void AddModulesUnlockedBy(const classStarbaseModule* module);
  void BuildStarbase();
  void BuildSelectedModule();
  // Accept as the button does: build, the senate's limit, hide when done.
  void Accept();

  classStarShip* GetStarbase() const;
  classResource* GetResource() const { return m_resource; }
  std::vector<classStarShip*> GetConstructors() const;
  CustomListBox* GetList() const { return m_list; }
  LONG GetModuleCount() const { return m_moduleCount; }

  // ---- What the window shows, for tests
  WORD Field(const char* objId) const;
  std::string FieldText(const char* objId) const;

 private:
  void LoadScreen();
  classStarShip* LastConstructor() const;
  classCivilization* CostCivilization() const;
  bool Offers(const classStarbaseModule& module, classStarShip& starbase, classCivilization* owner) const;
  void AddModuleRow(const classStarbaseModule& module, classCivilization* civ);
  void ShowModel(classStarShip* starbase, classCivilization* civ);

  CustomListBox* m_list = nullptr;
  CModelViewWindow* m_modelView = nullptr;
  LONG m_starbaseId = -1;
  classResource* m_resource = nullptr;
  std::vector<LONG> m_constructorIds;
  bool m_refill = false;
  LONG m_moduleCount = 0;
  std::vector<EFDXObjectDef> m_rowDefinitions;
  bool m_created = false;

 public:
  WindowRegistration<CStarbaseWnd> registration;
};

extern CStarbaseWnd* g_pStarbaseWnd;

// Makes the window under the parent, hidden, keeps it in g_pStarbaseWnd and
// registers it as the opener of popup kinds 8 and 9.
CStarbaseWnd* CreateStarbaseWindow(MWin* parent);
