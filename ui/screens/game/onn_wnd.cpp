/*
 * Runs the news window: it collects stories, lists them as rows and takes the player to what the
 * selected one is about. AddMessage just stores a story; UpdateFields creates the controls when
 * needed and fills an empty list from the stored stories. A row remembers its story's index, which
 * SelectedStory reads back for GoTo. The popup factory at the end decides whether a request for
 * the window waits, shows it or leaves it hidden.
 */
#include "ui/screens/game/onn_wnd.h"

#include "control_ids/ONNEntryWnd.h"
#include "control_ids/ONNWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "empire/civilization_contact.h"
#include "galaxy/galaxy_objects.h"
#include "objects/planet.h"
#include "ports/interface_color.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/option_value_hook.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CONNWnd* g_pONNWnd = nullptr;

namespace {

constexpr const char* kNewsPackage = "screens\\ONNWnd.dxpack";
constexpr const char* kNewsEntryPackage = "screens\\ONNEntryWnd.dxpack";
constexpr const char* kNewsTable = "ONNWnd";
// The game screen's espionage page.
constexpr int kNewsEspionageMode = 11;

const char* NewsText(const char* entry) { return ReportText(kNewsTable, entry); }

bool EmptyQueueOn() { return GetPreferenceInt("GameOptions", "EmptyQueue", 0) != 0; }

bool IsWindowShown(const MWin* window) { return window != nullptr && !window->IsHidden(); }

// The screens the news must not cover, the game screen's ship design (6),
// shipyard (7), starport (8), planet (9) and planet details (10): it waits
// while one shows.
bool NewsMustWait() {
  if (g_pGameScreen == nullptr) return false;
  for (int mode = 6; mode <= 10; ++mode)
    if (IsWindowShown(g_pGameScreen->SubScreen(mode))) return true;
  return false;
}

}  // namespace

// ---- CONNWnd

bool CONNWnd::ListsKind(LONG kind, bool needsOrders, bool emptyQueue) {
  // Kind 1 depends on the EmptyQueue option: with it off every such story is listed, with it on
  // just those that need orders. CountEntries asks the same question, so a change here affects
  // both.
  switch (kind) {
    case 1:
      return !emptyQueue || needsOrders;
    case 2:
    case 4:
    case 8:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 36:
    case 37:
    case 38:
      return true;
    default:
      return false;
  }
}

CONNWnd::CONNWnd(MWin* parent) : classEditFieldWin(parent) { SetName("ONNWnd"); }

CONNWnd::~CONNWnd() = default;

WORD CONNWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CONNWnd::Create() {
  // Runs once. If the package does not load, the steps below are skipped and the list is never
  // looked up, which is why other methods test m_list for null.
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kNewsPackage)) return;
  FitReportToBack(*this, Field(ids::ONNWnd::ONN_Window_Back));
  // The ids are kept because OnMessage compares them with the low word of each message.
  m_goTo = GetFieldId(ids::ONNWnd::ONN_GoTo_Button);
  m_done = GetFieldId(ids::ONNWnd::ONN_Done_Button);
  m_showCheck = GetFieldId(ids::ONNWnd::ONN_Show_Checkbox);
  m_showTitle = GetFieldId(ids::ONNWnd::ONN_Show_Title);
  m_storiesTitle = GetFieldId(ids::ONNWnd::ONN_Stories_Title);
  m_listField = GetFieldId(ids::ONNWnd::ONN_News_Item_Back);
  SetFieldText(m_goTo, NewsText("GotoBtn"));
  SetFieldText(m_done, NewsText("DoneBtn"));
  SetFieldText(m_showTitle, NewsText("OptionLabel"));
  SetFieldText(m_storiesTitle, NewsText("StoriesTitle"));
  if (MWin* check = GetFieldWindow(m_showCheck)) check->flags &= ~static_cast<DWORD>(MWF_HOVER_HIGHLIGHT);
  m_list = FieldAs<CustomListBox>(m_listField);
}

// Of the icon, just its presence is recorded. No row is made here: BuildList does that, and it
// leaves a filled list alone, so a story added later appears after ClearMessages and a new build.
void CONNWnd::AddMessage(const ONNMessage& message, CInfoIcon* icon, bool needsOrders) {
  Story story;
  story.message.Assign(message);
  story.needsOrders = needsOrders;
  story.hasIcon = icon != nullptr;
  m_stories.push_back(story);
}

// Rows and stories go together, because the rows hold indices into m_stories.
void CONNWnd::ClearMessages() {
  if (m_created && m_list != nullptr) m_list->ClearEntries();
  m_stories.clear();
}

LONG CONNWnd::CountEntries() const {
  // With EmptyQueue on, a kind 1 story without orders needed and a story of kind 5 give a count of
  // 1, though BuildList lists neither.
  const bool emptyQueue = EmptyQueueOn();
  LONG count = 0;
  // Kinds the list never shows still count: the window then opens empty.
  for (const Story& story : m_stories)
    if (story.message.m_Kind != 1 || ListsKind(1, story.needsOrders, emptyQueue)) ++count;
  return count;
}

void CONNWnd::BuildList() {
  // Existing rows block a second build, so repeated calls of UpdateFields do not list the stories
  // twice.
  if (m_list == nullptr || !m_list->rows.empty()) return;
  const bool emptyQueue = EmptyQueueOn();
  for (size_t i = 0; i < m_stories.size(); ++i) {
    const Story& story = m_stories[i];
    if (!ListsKind(story.message.m_Kind, story.needsOrders, emptyQueue)) continue;
    auto* row = new CONNEntryWnd(m_list);
    row->Create();
    // The index is the place in m_stories, not the row number: if story 0 is skipped, the first
    // row carries 1. The row reads the story during this call and does not keep the pointer, so
    // m_stories may grow later.
    row->SetMessage(static_cast<int>(i), &story);
    m_list->AddEntry(row, 0, false);
  }
  m_list->Relayout();
}

void CONNWnd::UpdateFields() {
  // The controls must exist first: BuildList needs m_list, and the check box is addressed by its
  // id.
  if (!m_created) Create();
  BuildList();
  SetColourARGB(GetInterfaceColor());
  SetFieldChecked(m_showCheck, GetPreferenceInt("GameOptions", "ONN", 1) != 0);
}

void CONNWnd::Refresh() { UpdateFields(); }

// Returns -1 when nothing is selected, the row is of another type, or its index lies outside the
// present stories.
int CONNWnd::SelectedStory() const {
  const auto* row =
      m_list != nullptr ? dynamic_cast<const CONNEntryWnd*>(m_list->GetSelectedEntry()) : nullptr;
  if (row == nullptr || row->Index() < 0 || row->Index() >= static_cast<int>(m_stories.size())) return -1;
  return row->Index();
}

void CONNWnd::GoTo() {
  const int index = SelectedStory();
  if (index < 0) return;
  const ONNMessage& message = m_stories[static_cast<size_t>(index)].message;
  classPlanet* planet = nullptr;
  bool ownPlanet = false;
  {
    // A planet number of -1 or one past the galaxy's count leaves planet null. The guard covers
    // this lookup and the owner test; it is released before any window call.
    GameStateGuard state;
    if (g_pGalaxy != nullptr && message.m_Planet >= 0 &&
        message.m_Planet < g_pGalaxy->Objects().GetPlanetCount())
      planet = g_pGalaxy->Objects().GetPlanet(message.m_Planet);
    ownPlanet = planet != nullptr && planet->GetOwner() == static_cast<LONG>(g_ulLocalPlayerID);
  }
  const LONG kind = message.m_Kind;
  // The local player's own planet takes precedence over the kind. Kind 23, for instance, opens the
  // planet's front here but agent placement in the switch below.
  if (ownPlanet) {
    Hide(0);
    if (kind == 2) {
      UIShowStarport(planet, nullptr, 0, 0);
      UIShowONN();
    } else if (kind == 22) {
      if (g_PlaceAgentCommands.Get() != nullptr) UIOpenAgentPlacement(planet);
    } else {
      UIOpenPlanetFront(planet, 0);
      UIShowONN();
    }
    return;
  }
  // Reached without a planet or with one that is not the local player's. Kind 2 then falls to the
  // default: nothing happens and the news stays open.
  switch (kind) {
    case 4:
      // The news is not hidden for this kind, so the map moves while the window stays up.
      UICenterMapOn(D3DXVECTOR3(message.m_PosX, message.m_PosY, 0.0f), true);
      break;
    case 18:
    case 19:
    case 20: {
      Hide(0);
      {
        GameStateGuard state;
        classCivilization* local =
            g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
        // m_Object names the other party here, and the request is made under the state guard.
        if (local != nullptr) local->Contact().RequestDiplomacy(message.m_Object);
      }
      UIShowONN();
      break;
    }
    case 21:
      Hide(0);
      if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(kNewsEspionageMode, true);
      break;
    case 22:
    case 23:
      Hide(0);
      if (g_PlaceAgentCommands.Get() != nullptr) UIOpenAgentPlacement(planet);
      break;
    default:
      break;
  }
}

LONG CONNWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // The test against 0 keeps a message with field 0 from matching a control whose id is 0.
      if (field == m_done && m_done != 0) {
        Hide(0);
        return 1;
      }
      if (field == m_goTo && m_goTo != 0) {
        GoTo();
        return 1;
      }
      if (field == m_showCheck && m_showCheck != 0) {
        // Through the options screen, whose row follows.
        const int on = GetPreferenceInt("GameOptions", "ONN", 1) != 0 ? 0 : 1;
        // A preference not yet written reads as 1, so the first click stores 0.
        WriteOptionValue("GameOptions", "ONN", on);
        SetFieldChecked(m_showCheck, on != 0);
        return 1;
      }
      break;
    case MWIN_MSG_LIST_SELECT:
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      // Rows report their selection with MWIN_MSG_LIST_SELECT, but nothing has to be done: GoTo
      // asks the list when its button is pressed.
      return 1;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

// ---- CONNEntryWnd

CONNEntryWnd::CONNEntryWnd(MWin* parent) : CCustomListBoxEntry(parent) { SetName("ONNEntryWnd"); }

WORD CONNEntryWnd::Field(const char* objId) const { return ReportField(*this, objId); }

void CONNEntryWnd::Create() {
  if (m_created) return;
  m_created = true;
  CCustomListBoxEntry::Create();
  // The field group starts empty and owned by this row before the package fills it.
  efGroup = EFGroup{};
  efGroup.owner = this;
  if (!LoadScreenPackage(*this, kNewsEntryPackage)) return;
  if (MWin* back = GetFieldWindow(GetFieldId(ids::ONNEntryWnd::ONN_Report_Back))) {
    // The row takes the size of its back control; without one it keeps the size it has.
    const RECT r = back->GetRect();
    SetSize(r.right - r.left, r.bottom - r.top);
  }
}

// A null story blanks the row's text and both pictures.
void CONNEntryWnd::SetMessage(int index, const CONNWnd::Story* story) {
  m_index = index;
  const WORD title = GetFieldId(ids::ONNEntryWnd::ONN_Report_Title);
  const WORD picture = GetFieldId(ids::ONNEntryWnd::ONN_Story_Picture);
  const WORD background = GetFieldId(ids::ONNEntryWnd::ONN_Story_BG_Picture);
  if (story == nullptr) {
    SetFieldText(title, "");
    SetPictureFrame(picture, nullptr);
    SetPictureFrame(background, nullptr);
    return;
  }
  const ONNMessage& message = story->message;
  SetFieldText(title, message.m_Headline);
  // Kind 1 shows its planet's thumbnail, with m_ThirdText naming the background picture. Other
  // kinds show m_Picture and no background. An empty name clears the frame by passing null.
  if (message.m_Kind == 1) {
    std::string planetPicture;
    {
      GameStateGuard state;
      const classPlanet* planet = g_pGalaxy != nullptr && message.m_Planet >= 0 &&
                                          message.m_Planet < g_pGalaxy->Objects().GetPlanetCount()
                                      ? g_pGalaxy->Objects().GetPlanet(message.m_Planet)
                                      : nullptr;
      // Copied into a string under the guard, so the thumbnail can be set after the lock is
      // released. Without a valid planet the name stays empty.
      if (planet != nullptr) planetPicture = planet->m_ThumbnailName;
    }
    ShowPlanetThumbnail(*this, picture, planetPicture);
    SetPictureFrame(background, message.m_ThirdText[0] != '\0' ? message.m_ThirdText : nullptr);
  } else {
    SetPictureFrame(picture, message.m_Picture[0] != '\0' ? message.m_Picture : nullptr);
    SetPictureFrame(background, nullptr);
  }
}

LONG CONNEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  if (MWinKind(message) == MWIN_MSG_LCLICK) {
    if (ownerList != nullptr) {
      // The list's selection changes before the window is told, so a handler that asks the list
      // finds this row.
      ownerList->SelectEntry(this, false);
      if (MWin* news = ownerList->parent)
        news->Notify(MWinMessage(MWIN_MSG_LIST_SELECT, ownerList->id), static_cast<WPARAM>(m_index), 0);
    }
    return 1;
  }
  (void)window;
  (void)wparam;
  (void)lparam;
  // The row answers 1 to every other message too and passes none to its base class.
  return 1;
}

// ---- Making it

CONNWnd* CreateONNWindow(MWin* parent) {
  auto* window = new CONNWnd(parent);
  // The factory reads g_pONNWnd when a request comes instead of capturing the window, and gives up
  // if it is null.
  window->registration.Register(window, g_pONNWnd).PopupKind(CONNWnd::kPopupKind, [](PopupRequest&) -> MWin* {
    CONNWnd* news = g_pONNWnd;
    if (news == nullptr) return nullptr;
    // Tested before anything is changed, so a waiting request leaves the window as it was.
    if (NewsMustWait()) return PopupWaits();
    news->SetPopup(1);
    // Fills the list before the window is shown, so the stories are in place when it appears.
    news->UpdateFields();
    // An empty news window stays hidden; its request leaves next frame.
    if (!news->Stories().empty()) news->Show();
    return news;
  });
  // The window starts hidden; the factory above shows it once there are stories.
  window->Hide(0);
  return window;
}
