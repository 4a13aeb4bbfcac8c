/*
 * Builds the enlarged mini-map dialog and repaints it on each showing. Show runs Create first,
 * which loads the controls once, then drops the old canvas before the window appears and has
 * UpdateFields draw a new one. The mini-map pointer stays null if loading fails, so each use here
 * tests it.
 */
#include "ui/screens/game/minimap_wnd.h"

#include <string>

#include "control_ids/MiniMapWnd.h"
#include "core/debug_log.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "ports/interface_color.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/minimap.h"
#include "platform/safeguards.h"

CMiniMapWnd* g_pMiniMapWnd = nullptr;

namespace {

// Without a string table the entry's own name is shown.
const char* MiniMapWndText(const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString("MiniMapWnd", entry) : entry;
}

}  // namespace

CMiniMapWnd::CMiniMapWnd(MWin* parent) : classEditFieldWin(parent) {
  // Has to precede Create, whose package makes a control of this type.
  RegisterMiniMapType(*controlGroup);
  SetName("MiniMapWnd");
}

void CMiniMapWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, "screens\\MiniMapWnd.dxpack")) return;
  m_miniMapId = GetFieldId(ids::MiniMapWnd::MiniMap_MiniMap_Window);
  m_titleId = GetFieldId(ids::MiniMapWnd::MiniMap_Diologue_Title);
  m_doneId = GetFieldId(ids::MiniMapWnd::Done_Button);
  m_pMiniMap = FieldAs<CMiniMap>(m_miniMapId);
  if (m_pMiniMap != nullptr) {
    m_pMiniMap->SetDiamondLayout(false);
    SetFieldHidden(m_miniMapId, false, false);
    // The dialog shows who holds which space: its own layers, never the
    // player's choices for the small mini-map.
    if (m_pMiniMap->m_paintOwnership != 1) m_pMiniMap->ToggleOwnership();
    // A toggle flips the current state, so each layer is compared first: calling ToggleShips with
    // ships already off would turn them on.
    if (m_pMiniMap->m_paintShips != 0) m_pMiniMap->ToggleShips();
    if (m_pMiniMap->m_paintResources != 1) m_pMiniMap->ToggleResources();
    if (m_pMiniMap->m_paintRallyPoints != 0) m_pMiniMap->ToggleRallyPoints();
    if (m_pMiniMap->m_paintAsteroidFields != 1) m_pMiniMap->ToggleAsteroidFields();
  }
  SetFieldText(m_doneId, MiniMapWndText("DoneBtn"));
  SetFieldText(m_titleId, MiniMapWndText("Title"));
}

void CMiniMapWnd::Show() {
  Create();
  SetColourARGB(GetInterfaceColor());
  if (m_pMiniMap != nullptr) m_pMiniMap->InvalidateCanvas();
  classEditFieldWin::Show();
  UpdateFields();
}

void CMiniMapWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (m_pMiniMap == nullptr) return;
  m_pMiniMap->SetDirty(true);
  m_pMiniMap->UpdateCanvas();
}

LONG CMiniMapWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The low 16 bits hold the field's id. An id of 0 means Done was never bound, so it must not
  // match.
  if (MWinKind(message) == MWIN_MSG_ACTIVATE && m_doneId != 0 && (message & 0xFFFF) == m_doneId) Hide(0);
  classEditFieldWin::OnMessage(window, message, wparam, lparam);
  return 0;
}
