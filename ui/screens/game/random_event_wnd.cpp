/*
 * Puts a galaxy event with three choices, or a plain message, on screen and carries out what the
 * player picks. The popup opener sets one of the two modes and then shows the window, which makes
 * UpdateFields fill the controls from m_event or m_message. OnMessage turns activations into
 * checked boxes, ApplyChoice and Close. The amounts drawn in SetEvent stay in m_rolls, so the
 * texts and the applied effect use the same numbers. Create looks up the control ids and has to
 * run before the fields are filled.
 */
#include "ui/screens/game/random_event_wnd.h"

#include <string>
#include <utility>
#include <vector>

#include "control_ids/EventWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/random_event_type.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_calendar.h"
#include "graphics/galaxy_view.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "render9/d3dx9math.h"
#include "scene3d/scene_node.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

CRandomEventWnd* g_pRandomEventWnd = nullptr;

namespace {

constexpr const char* kEventPackage = "screens\\EventWnd.dxpack";
constexpr int kEventMovieFramesPerSecond = 30;
// The movie control's notifications: its movie ended, or was skipped.
constexpr DWORD kMovieEndedKind = 0x0400;
constexpr DWORD kMovieSkippedKind = 0x0401;
// What message mode plays when the record's picture cannot be opened.
constexpr const char* kMessageFallbackMovie = "mini_meanwhile";

std::string EventNumbered(const char* objId, int k) { return std::string(objId) + std::to_string(k); }

// Falls back to the entry's own key, so a missing table or text still gives a readable label.
const char* EventWndText(const char* entry) {
  const char* found = g_pStringTable != nullptr ? g_pStringTable->GetString("RandomEventWnd", entry) : nullptr;
  return found != nullptr ? found : entry;
}

std::string EventNumber(LONG value) {
  std::string out;
  FormatString(out, "%ld", static_cast<long>(value));
  return out;
}

using Replacements = std::vector<std::pair<std::string, std::string>>;

// Runs the pairs in table order on a copy of the caller's string. With [PLANETNAME] mapped to
// Terra, "[PLANETNAME] shakes" becomes "Terra shakes"; a placeholder without a pair stays as
// written.
std::string Replaced(std::string text, const Replacements& table) {
  for (const auto& [placeholder, value] : table) ReplaceAll(text, placeholder, value);
  return text;
}

// Whether the movie control plays a movie (not a still picture).
bool PlaysMovie(const MWin* control) {
  return control != nullptr && (control->flags & MovieControlType::kMovieOpenFlag) != 0;
}

void SuspendMusic(bool on) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->SetSuspended(on);
}

}  // namespace

// Both control types must be known to the group before Create loads the package, which places a
// movie picture and a planet view.
CRandomEventWnd::CRandomEventWnd(MWin* parent) : classEditFieldWin(parent) {
  RegisterMovieControlType(*controlGroup);
  RegisterModelViewType(*controlGroup);
  SetName("RandomEventWnd");
}

// Defined here, where CMessageData is complete, because the header only forward-declares it and
// unique_ptr needs the full type to delete it.
CRandomEventWnd::~CRandomEventWnd() = default;

WORD CRandomEventWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

MWin* CRandomEventWnd::PictureControl() const { return GetFieldWindow(m_picture); }

void CRandomEventWnd::Create() {
  if (!CreateOnce(m_created)) return;
  if (!LoadScreenPackage(*this, kEventPackage)) return;
  FitReportToBack(*this, Field(ids::EventWnd::Event_Screen_Back));
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  // Control names count from 1 and the arrays from 0: Event_CheckBox_1 lands in m_choice[0], the
  // good choice.
  for (int k = 1; k <= kChoices; ++k) {
    m_choice[k - 1] = Field(EventNumbered("Event_CheckBox_", k).c_str());
    m_choiceTitle[k - 1] = Field(EventNumbered("Event_CheckBox_Title_", k).c_str());
    // A checked choice must show; the hover look would hide it.
    if (auto* button = FieldAs<PushButton>(m_choice[k - 1])) button->SetHoverHighlight(0);
  }
  m_picture = Field(ids::EventWnd::Event_Display_Picture);
  m_planetViewField = Field(ids::EventWnd::Event_Planet_Picture);
  m_logo = Field(ids::EventWnd::Event_Logo_Picture);
  m_detailsTitle = Field(ids::EventWnd::Event_Details_Title);
  m_detailsText = Field(ids::EventWnd::Event_Details_FText);
  m_moreDetails = Field(ids::EventWnd::Event_MoreDetails_FText);
  m_cancel = Field(ids::EventWnd::Event_Cancel_Button);
  m_displayBack = Field(ids::EventWnd::Event_Display_Back);
  if (MWin* picture = PictureControl()) picture->Show();
  m_planetView = FieldAs<CModelViewWindow>(m_planetViewField);
  if (m_planetView != nullptr) {
    m_planetView->Show();
    m_planetView->InitCamera();
    m_planetView->SetAutoRotation(0.0f);
  }
  SetFieldDisabled(m_cancel, 1, 1);
  SetFieldText(m_cancel, EventWndText("DoneBtn"));
  SetFieldFormattedText(m_detailsText, "");
  SetFieldFormattedText(m_moreDetails, "");
}

classCivilization* CRandomEventWnd::ChoosingEmpire() const {
  if (g_pGalaxy == nullptr) return nullptr;
  // An event with a target belongs to the target's owner. An owner of -1 fails the range check and
  // gives null; cast straight to ULONG it would become a huge index.
  if (m_target != nullptr) {
    const LONG owner = m_target->GetOwner();
    return owner >= 0 && owner < NUM_CIV_SLOTS ? g_pGalaxy->GetCivilization(static_cast<ULONG>(owner)) : nullptr;
  }
  return g_ulLocalPlayerID != CIV_SLOT_NONE ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

void CRandomEventWnd::SetEvent(const classRandomEventType* event, QVObject* target) {
  GameStateGuard state;
  m_messageMode = false;
  m_event = event;
  m_target = target;
  // Reads m_target, so it has to follow the assignment above.
  m_civ = ChoosingEmpire();
  m_rolls = random_events::EventRolls{};
  if (event == nullptr) return;
  m_rolls = random_events::RollEventChoices(*event);
}

void CRandomEventWnd::SetMessage(CMessageData* message) {
  // The record must come from new, since the unique_ptr deletes it later. The event is cleared
  // next so that UpdateFields takes its message branch.
  m_message.reset(message);
  m_event = nullptr;
  m_target = nullptr;
  m_civ = nullptr;
  m_messageMode = true;
}

void CRandomEventWnd::ApplyChoice(LONG choice) {
  if (m_event == nullptr) {
    DebugMessage("CRandomEventWnd::ApplyCoice called with no random event");
    return;
  }
  GameStateGuard state;
  // The cast is valid only for a planet; with no target or another kind of object the model gets a
  // null planet.
  classPlanet* planet = m_target != nullptr && m_target->GetKind() == OBJECT_KIND_PLANET
                            ? static_cast<classPlanet*>(m_target)
                            : nullptr;
  // Passes the amounts drawn in SetEvent instead of drawing again, so the choice applies the
  // numbers the texts showed.
  random_events::ApplyEventChoice(*m_event, choice, m_rolls, planet, m_civ);
}

// Refills the whole window each time, since the same controls serve both modes and successive
// popups: what one branch hides, the other shows again. It first reads the target and empire under
// the lock into local strings and a replacement table, then fills the controls from those and from
// the event or message.
void CRandomEventWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  Create();
  for (int k = 0; k < kChoices; ++k) {
    SetFieldHidden(m_choice[k], m_messageMode, false);
    SetFieldHidden(m_choiceTitle[k], m_messageMode, false);
    SetFieldChecked(m_choice[k], false);
  }
  // Message mode can be left at once; an event keeps Done disabled until OnMessage sees a choice
  // activated.
  SetFieldDisabled(m_cancel, m_messageMode ? 0 : 1, 1);

  // The placeholders every text of the event may name.
  Replacements table;
  std::string title;
  ISceneNode* graphic = nullptr;
  std::string logo;
  {
    GameStateGuard state;
    if (m_target != nullptr) {
      if (m_civ != nullptr) logo = m_civ->Banner().m_Logo;
      const std::string targetName = m_target->GetName();
      // The month is padded to two digits: target Terra in month 3 of year 2180 gives "Terra - 03
      // 2180".
      if (g_pGalaxy != nullptr)
        FormatString(title, "%s - %02lu %lu", targetName.c_str(),
                     static_cast<unsigned long>(static_cast<ULONG>(g_pGalaxy->Calendar().m_lMonth)),
                     static_cast<unsigned long>(static_cast<ULONG>(g_pGalaxy->Calendar().m_lYear)));
      table.emplace_back("[PLANETNAME]", targetName);
      if (g_pMainMap != nullptr && m_target->GetKind() == OBJECT_KIND_PLANET)
        graphic = g_pMainMap->CreatePlanetGraphic(static_cast<classPlanet*>(m_target), false, true, -1.0f);
    } else {
      m_civ = ChoosingEmpire();
    }
    if (m_civ != nullptr) {
      table.emplace_back("[CIVNAME]", m_civ->Banner().m_DisplayName);
      table.emplace_back("[PLAYERNAME]", m_civ->Banner().m_RaceLeader);
    }
  }
  // Without a target no earlier event's logo stays behind.
  SetPictureFrame(m_logo, logo.empty() ? nullptr : logo.c_str());
  if (m_planetView != nullptr) {
    if (graphic != nullptr) {
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      graphic->SetLocalMatrix(&identity);
      m_planetView->SetModel(graphic);
    } else {
      m_planetView->SetModel(nullptr);
    }
  }
  // Gives up the reference held here, including when there is no planet view to show the graphic.
  if (graphic != nullptr) graphic->Release();

  // The event is tested first because SetEvent does not drop a message record held from an earlier
  // popup.
  if (m_event != nullptr) {
    table.emplace_back("[GOODVALUE]", EventNumber(m_rolls.good));
    table.emplace_back("[NEUTRALVALUE]", EventNumber(m_rolls.neutral));
    table.emplace_back("[EVILVALUE]", EventNumber(m_rolls.evil));
    table.emplace_back("[GOODPOPCHANGE]", EventNumber(m_event->m_GoodPopChange));
    table.emplace_back("[NEUTRALPOPCHANGE]", EventNumber(m_event->m_NeutralPopChange));
    table.emplace_back("[EVILPOPCHANGE]", EventNumber(m_event->m_EvilPopChange));
    SetFieldHidden(m_detailsText, false, false);
    SetFieldHidden(m_planetViewField, false, false);
    SetFieldHidden(m_logo, false, false);
    SetFieldHidden(m_moreDetails, true, false);
    SetFieldFormattedText(m_moreDetails, "");
    if (MWin* picture = PictureControl()) {
      picture->Show();
      OpenMovieIn(picture, m_event->m_Image.c_str(), kEventMovieFramesPerSecond, 0, 1);
    }
    SetFieldFormattedText(m_detailsText, Replaced(m_event->m_Description, table).c_str());
    // This order must match the choice indexes that ApplyChoice takes: 0 good, 1 neutral, 2 evil.
    const std::string* options[kChoices] = {&m_event->m_GoodOption, &m_event->m_NeutralOption,
                                            &m_event->m_EvilOption};
    for (int k = 0; k < kChoices; ++k) SetFieldText(m_choiceTitle[k], Replaced(*options[k], table).c_str());
    SetFieldHidden(m_displayBack, false, false);
    // Without a target the title stays empty, not the last event's.
    SetFieldText(m_detailsTitle, title.c_str());
  } else if (m_message != nullptr) {
    SetFieldHidden(m_moreDetails, false, false);
    SetFieldHidden(m_detailsText, true, false);
    SetFieldHidden(m_planetViewField, true, false);
    SetFieldHidden(m_logo, true, false);
    SetFieldHidden(m_displayBack, true, false);
    if (MWin* picture = PictureControl()) {
      picture->Show();
      if (OpenMovieIn(picture, m_message->szPicture, kEventMovieFramesPerSecond, 0, 1) != 0)
        OpenMovieIn(picture, kMessageFallbackMovie, kEventMovieFramesPerSecond, 0, 1);
      // Tested after opening, since the flag tells whether the control now has a movie; a still
      // picture leaves the music running.
      if (PlaysMovie(picture)) SuspendMusic(true);
    }
    SetFieldText(m_detailsTitle, m_message->strTitle.c_str());
    SetFieldFormattedText(m_moreDetails, m_message->strText.c_str());
  }
}

// The movie flag is read before CloseMovieIn, while the control still has its movie open; with a
// still picture the music is not touched.
void CRandomEventWnd::Close(bool resumeMusic) {
  MWin* picture = PictureControl();
  if (resumeMusic && PlaysMovie(picture)) SuspendMusic(false);
  CloseMovieIn(picture);
  Hide(1);
}

LONG CRandomEventWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  // The movie's notifications and the pointer's moves and clicks stop
  // here; the other kinds below the activations go on.
  if (kind == kMovieEndedKind || kind == kMovieSkippedKind || kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK)
    return 1;
  switch (kind) {
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE: {
      for (int k = 0; k < kChoices; ++k) {
        if (control != m_choice[k]) continue;
        // Makes the three boxes act as one group: activating m_choice[1] checks the neutral box,
        // clears the other two and enables Done.
        for (int j = 0; j < kChoices; ++j) SetFieldChecked(m_choice[j], j == k);
        SetFieldDisabled(m_cancel, 0, 1);
        return 1;
      }
      if (control == m_cancel) {
        if (m_event != nullptr) {
          for (int k = 0; k < kChoices; ++k) {
            if (!IsFieldChecked(m_choice[k])) continue;
            ApplyChoice(k);
            break;
          }
        }
        Close(true);
      }
      return 1;
    }
    // A double click applies the choice at once, without Done. Close(false) leaves the music
    // alone, as this window suspends it only for a message, and message mode hides the choices. A
    // double click elsewhere goes on to the base class.
    case MWIN_MSG_DOUBLE_ACTIVATE:
      for (int k = 0; k < kChoices; ++k) {
        if (control != m_choice[k]) continue;
        ApplyChoice(k);
        Close(false);
        return 1;
      }
      break;
    default:
      break;
  }
  return classEditFieldWin::OnMessage(window, message, wparam, lparam);
}

CRandomEventWnd* CreateRandomEventWindow(MWin* parent) {
  auto* window = new CRandomEventWnd(parent);
  // The opener looks the window up through the global at each call. Its order matters: Create
  // resolves the control ids, the mode is set, and only then does Show fill the fields from it.
  window->registration.Register(window, g_pRandomEventWnd)
      .PopupKind(CRandomEventWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CRandomEventWnd* dialog = g_pRandomEventWnd;
        if (dialog == nullptr) return nullptr;
        if (g_pGameScreen != nullptr) g_pGameScreen->Hide(0);
        dialog->Create();
        if (request.pEvent != nullptr) {
          dialog->SetEvent(request.pEvent, request.pTarget);
        } else {
          dialog->SetMessage(request.pMessage);
          // The window now owns the record, so the request must not keep a pointer to it.
          request.pMessage = nullptr;
        }
        dialog->SetPopup(1);
        // Showing fills the fields and starts the picture's movie.
        dialog->Show();
        g_pPopupScreen = dialog;
        return dialog;
      });
  window->Hide(0);
  return window;
}
