#include "ui/screens/planet/mining_base_wnds.h"

#include "core/debug_log.h"
#include "objects/asteroid_field.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/scene_view.h"
#include "platform/safeguards.h"

CMiningBaseContextWnd* g_pMiningBaseContextWnd = nullptr;
CMiningBaseWnd* g_pMiningBaseWnd = nullptr;

namespace {

WORD FieldOf(const classEditFieldWin& window, const char* objId) {
  const auto found = window.objIdMap.find(objId);
  return found != window.objIdMap.end() ? found->second : 0xFFFF;
}

std::string TextOf(const classEditFieldWin& window, const char* objId) {
  const char* text = window.GetFieldText(FieldOf(window, objId));
  return text != nullptr ? text : "";
}

}  // namespace

// ---- Row ----------------------------------------------------------------------

CMiningBaseEntryWnd::CMiningBaseEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions)
    : CCustomListBoxEntry(list) {
  SetName("MiningBaseEntryWnd");
  (void)rowDefinitions;
}

void CMiningBaseEntryWnd::SetTexts(const char* name, const char* description, const char* bonus, const char* cost,
                                   const char* thumbnail) {
  (void)name;
  (void)description;
  (void)bonus;
  (void)cost;
  (void)thumbnail;
}

std::string CMiningBaseEntryWnd::FieldText(const char* objId) const { return TextOf(*this, objId); }

// ---- Side panel -----------------------------------------------------------------

CMiningBaseContextWnd::CMiningBaseContextWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  RegisterModelViewType(*controlGroup);
  SetName("MiningBaseContextWnd");
}

CMiningBaseContextWnd::~CMiningBaseContextWnd() {
  if (g_pGameScreen != nullptr && g_pGameScreen->Panel(CGameScreen::PANEL_MINING_BASE).window == this)
    g_pGameScreen->RegisterContextPanel(CGameScreen::PANEL_MINING_BASE, GameScreenPanel{});
  if (g_pMiningBaseContextWnd == this) g_pMiningBaseContextWnd = nullptr;
}

void CMiningBaseContextWnd::Create() {
  classEditFieldWin::Create();
  if (m_created) return;
  m_created = true;
  LoadScreen();
}

void CMiningBaseContextWnd::LoadScreen() {}

void CMiningBaseContextWnd::UpdateFields() {}

void CMiningBaseContextWnd::Refresh() { classEditFieldWin::Refresh(); }

LONG CMiningBaseContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

void CMiningBaseContextWnd::SetMiningBase(CAsteroidFieldMiningBase* base) {
  m_ship = nullptr;
  m_asteroidField = nullptr;
  m_miningBase = base;
  Create();
  UpdateFields();
}

void CMiningBaseContextWnd::SetAsteroidField(CAsteroidField* field, classStarShip* ship) {
  m_miningBase = nullptr;
  m_asteroidField = field;
  m_ship = ship;
  Create();
  UpdateFields();
}

CAsteroidFieldMiningBase* CMiningBaseContextWnd::GetFieldMiningBase() const { return nullptr; }

QVObject* CMiningBaseContextWnd::GetShownObject() const {
  if (m_miningBase != nullptr) return m_miningBase;
  return m_asteroidField;
}

WORD CMiningBaseContextWnd::Field(const char* objId) const { return FieldOf(*this, objId); }
std::string CMiningBaseContextWnd::FieldText(const char* objId) const { return TextOf(*this, objId); }

std::string CMiningBaseContextWnd::FieldTip(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  const char* tip = control != nullptr ? control->GetToolTipText() : nullptr;
  return tip != nullptr ? tip : "";
}

bool CMiningBaseContextWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control == nullptr || control->disabled != 0;
}

bool CMiningBaseContextWnd::IsFieldShown(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control != nullptr && (control->flags & MWF_HIDDEN) == 0;
}

// ---- Chooser ------------------------------------------------------------------

CMiningBaseWnd::CMiningBaseWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  RegisterSceneViewType(*controlGroup);
  SetName("MiningBaseWnd");
}

CMiningBaseWnd::~CMiningBaseWnd() {
  ReleasePreview();
  if (g_pMiningBaseWnd == this) g_pMiningBaseWnd = nullptr;
}

void CMiningBaseWnd::Create() {
  classEditFieldWin::Create();
  if (m_created) return;
  m_created = true;
  LoadScreen();
}

void CMiningBaseWnd::LoadScreen() {}

void CMiningBaseWnd::UpdateFields() {}

void CMiningBaseWnd::Refresh() { classEditFieldWin::Refresh(); }

LONG CMiningBaseWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  (void)window;
  (void)message;
  (void)wparam;
  (void)lparam;
  return 0;
}

void CMiningBaseWnd::Setup(classStarShip* ship, CAsteroidField* field) {
  m_ship = ship;
  m_asteroidField = field;
  m_chosenType = 0;
  m_sceneReady = 0;
}

void CMiningBaseWnd::SetupPreviewScene() {}

void CMiningBaseWnd::PreviewMiningBase(LONG type) { (void)type; }

void CMiningBaseWnd::ReleasePreview() {}

WORD CMiningBaseWnd::Field(const char* objId) const { return FieldOf(*this, objId); }
std::string CMiningBaseWnd::FieldText(const char* objId) const { return TextOf(*this, objId); }

bool CMiningBaseWnd::IsFieldDisabled(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  return control == nullptr || control->disabled != 0;
}

// ---- Creation -------------------------------------------------------------------

CMiningBaseWnd* CreateMiningBaseWindow(MWin* parent) {
  auto* window = new CMiningBaseWnd(parent);
  g_pMiningBaseWnd = window;
  window->Hide(0);
  return window;
}

CMiningBaseContextWnd* RegisterMiningBaseContextPanel(CGameScreen& screen) {
  (void)screen;
  return nullptr;
}
