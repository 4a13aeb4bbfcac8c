/*
 * Shows one message record from another empire and turns the player's button press into a plain
 * close or a request for diplomacy. The popup handler at the end takes the record out of the
 * request, hands it to SetMessage and shows the window; UpdateFields then copies what it needs of
 * the speaker under the game-state lock and fills the controls once the lock is gone. CloseRecord
 * ends the record's life, and m_resultGiven tells Hide whether that has already happened since the
 * last Show. Create must run before the controls are filled, because it looks up their ids.
 */
#include "ui/screens/game/alien_msg_wnd.h"

#include "control_ids/AlienMsgWnd.h"
#include "core/game_state_lock.h"
#include "core/sound_system.h"
#include "data/game_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_messages.h"
#include "objects/planet.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

CAlienMsgWnd* g_pAlienMsgWnd = nullptr;

namespace {

constexpr const char* kAlienPackage = "screens\\AlienMsgWnd.dxpack";
constexpr const char* kAlienTable = "AlienMsgWnd";
constexpr int kAlienMovieRate = 30;
// The major empires' slots: only their messages play the record's cue.
constexpr LONG kLastMajorSpeaker = 12;

// What the window shows of the speaker, read under the game-state lock.
struct Speaker {
  // While this is false, UpdateFields leaves the title, portrait, emblem and home world as they
  // were and sets only the conversation text.
  bool found = false;
  bool major = false;
  // attitudeMovie is filled for major empires only and is a name to which UpdateFields adds the
  // "Movies" folder; the other paths are used as they stand.
  std::string title, attitudeMovie, fallbackMovie, mainMovie, picture, homeworld;
  DWORD colour = 0;
};

// Copies everything by value, so the caller can open movies and set controls after the guard has
// released the lock. A missing galaxy, a negative slot or an empty slot returns with found still
// false.
Speaker ReadSpeaker(LONG slot) {
  Speaker speaker;
  GameStateGuard state;
  classCivilization* civ =
      g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  if (civ == nullptr) return speaker;
  speaker.found = true;
  speaker.major = civ->Banner().m_CivType == CIV_TYPE_MAJOR;
  if (speaker.major) {
    speaker.title = civ->Banner().m_RaceLeader + " : " + civ->Banner().m_DisplayName;
    speaker.attitudeMovie =
        CAlienMsgWnd::AttitudeMovie(*civ, civ->Relations().GetRelation(g_ulLocalPlayerID));
  } else {
    speaker.title = civ->Banner().m_DisplayName;
  }
  speaker.fallbackMovie = civ->Identity().m_DefaultTradePortrait;
  speaker.mainMovie = civ->Banner().m_Portrait;
  speaker.picture = civ->Banner().m_Logo;
  // The cached capital, while the empire still owns it: asking for the
  // capital (GetCapitalPlanet) may choose and store a new one, and showing a
  // message changes nothing.
  const classPlanet* capital = civ->Planets().m_CapitalPlanet;
  if (capital != nullptr && capital->GetOwner() == civ->m_PlayerID)
    speaker.homeworld = capital->m_ThumbnailName;
  speaker.colour = civ->Banner().m_InterfaceColor;
  return speaker;
}

// True only when the movie really opened. A missing control or an empty path counts as a failure,
// which lets the caller's chain go on to its next choice.
bool OpenPortraitMovie(MWin* control, const std::string& path) {
  return control != nullptr && !path.empty() &&
         OpenMovieIn(control, path.c_str(), kAlienMovieRate, 0, 1) == 0;
}

void ClosePortraitMovie(MWin* control) { CloseMovieIn(control); }

}  // namespace

CAlienMsgWnd::CAlienMsgWnd(MWin* parent) : classEditFieldWin(parent) {
  // The movie type has to be known to the control group before Create loads the package, or the
  // portrait control would not be made.
  RegisterMovieControlType(*controlGroup);
  SetName("AlienMsgWnd");
}

CAlienMsgWnd::~CAlienMsgWnd() { delete m_message; }

WORD CAlienMsgWnd::Field(const char* objId) const { return ReportField(*this, objId); }

MWin* CAlienMsgWnd::Portrait() const { return m_portrait != 0 ? GetFieldWindow(m_portrait) : nullptr; }

// The result refers to a string inside the speaker's own record, so ReadSpeaker copies it while it
// still holds the lock.
const std::string& CAlienMsgWnd::AttitudeMovie(const classCivilization& speaker, DWORD relation) {
  if (relation >= 7) return speaker.Identity().m_FriendlyTradeMovie;
  if (relation >= 4) return speaker.Identity().m_DefaultTradeMovie;
  return speaker.Identity().m_UnfriendlyTradeMovie;
}

void CAlienMsgWnd::Create() {
  if (m_created) return;
  // Set before loading, so a package that fails to load is not tried again; the control ids then
  // stay 0.
  m_created = true;
  if (!LoadScreenPackage(*this, kAlienPackage)) return;
  m_back = Field(ids::AlienMsgWnd::AlienMsg_Window_Back);
  FitReportToBack(*this, m_back);
  m_title = Field(ids::AlienMsgWnd::AlienMsgWnd_Title_Text);
  m_conversation = Field(ids::AlienMsgWnd::AlienMsgWnd_Conversation_FText);
  m_portrait = Field(ids::AlienMsgWnd::AlienMsgWnd_AlienPortrait_Image);
  m_logo = Field(ids::AlienMsgWnd::AlienMsgWnd_Logo_Image);
  m_homeworld = Field(ids::AlienMsgWnd::AlienMsgWnd_Homeworld_Image);
  m_done = Field(ids::AlienMsgWnd::AlienMsgWnd_DoneBtn);
  m_speakTo = Field(ids::AlienMsgWnd::AlienMsgWnd_SpeakToBtn);
  SetFieldText(m_done, ReportText(kAlienTable, "DoneBtn"));
  SetFieldText(m_speakTo, ReportText(kAlienTable, "SpeakToBtn"));
}

void CAlienMsgWnd::SetMessage(CMessageData* record) {
  // Handing in the record already held must change nothing: closing it first would delete the very
  // object about to be stored.
  if (record == m_message) return;
  if (m_message != nullptr) CloseRecord(2);
  m_message = record;
}

void CAlienMsgWnd::Show() {
  // SetMessage may have closed an older record and left this true. Clearing it here makes Hide
  // close the new one, which is why the popup handler calls SetMessage before Show.
  m_resultGiven = false;
  classEditFieldWin::Show();
}

void CAlienMsgWnd::Hide(int mode) {
  if (IsHidden()) return;
  if (!m_resultGiven) CloseRecord(2);
  classEditFieldWin::Hide(mode);
  if (g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutEventMusic(true);
}

// Both button values have the same effect here: the record goes and the movie stops.
void CAlienMsgWnd::CloseRecord(int /*button*/) {
  if (m_message != nullptr) {
    // Set only when a record was held. Without one, Hide calls this function again, and that
    // second call just closes the movie.
    m_resultGiven = true;
    delete m_message;
    m_message = nullptr;
  }
  ClosePortraitMovie(Portrait());
}

void CAlienMsgWnd::UpdateFields() {
  if (!m_created) Create();
  if (m_message == nullptr) return;
  const LONG slot = m_message->nSpeakerCivID;
  // A slot of -1 is a message without a speaker: its text is still shown below, but nothing about
  // an empire is filled in.
  if (slot != -1) {
    const Speaker speaker = ReadSpeaker(slot);
    if (speaker.found) {
      SetFieldText(m_title, speaker.title.c_str());
      MWin* portrait = Portrait();
      if (portrait != nullptr) portrait->Show();
      if (speaker.major) {
        // The attitude's movie, else the plainer ones, else the picture.
        ClosePortraitMovie(portrait);
        if (!OpenPortraitMovie(portrait, "Movies\\" + speaker.attitudeMovie) &&
            !OpenPortraitMovie(portrait, speaker.fallbackMovie) &&
            !OpenPortraitMovie(portrait, speaker.mainMovie))
          OpenPortraitMovie(portrait, speaker.picture);
      } else {
        ClosePortraitMovie(portrait);
        if (!OpenPortraitMovie(portrait, speaker.mainMovie)) OpenPortraitMovie(portrait, speaker.picture);
      }
      SetPictureFrame(m_logo, speaker.picture.empty() ? nullptr : speaker.picture.c_str());
      ShowPlanetThumbnail(*this, m_homeworld, speaker.homeworld);
      SetColourARGB(speaker.colour);
    }
  }
  SetFieldFormattedText(m_conversation, m_message->strText.c_str());
  const std::string& cue = m_message->strSound;
  SoundSystem* sounds = g_pSoundSystem;
  // Slots 0 to 12 may play a cue. Slot 13 shows its text in silence, as does a record whose cue is
  // empty or unknown to the sound system.
  if (slot >= 0 && slot <= kLastMajorSpeaker && !cue.empty() && sounds != nullptr &&
      sounds->HasSound(cue.c_str()))
    sounds->Play(cue.c_str());
}

LONG CAlienMsgWnd::OnMessage(MWin* /*window*/, DWORD message, WPARAM /*wparam*/, LPARAM /*lparam*/) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case 0x400:  // the portrait's notifications
    case 0x401:
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      // An id of 0 means the control was not found, so a notification from field 0 must not match
      // it.
      if (field != 0 && field == m_done) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
        CloseRecord(2);
      } else if (field != 0 && field == m_speakTo) {
        if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
        // Read before CloseRecord below deletes the record that holds it.
        const LONG slot = m_message != nullptr ? m_message->nSpeakerCivID : -1;
        if (slot != -1) {
          // The player's own request: it opens diplomacy or says why not.
          GameStateGuard state;
          classCivilization* local =
              g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
          if (local != nullptr) local->Contact().RequestDiplomacy(slot);
        }
        CloseRecord(1);
      }
      // Activating some other control also ends here; no answer was given then, so Hide closes the
      // record itself.
      Hide(0);
      return 1;
    default:
      return 0;
  }
}

CAlienMsgWnd* CreateAlienMsgWindow(MWin* parent) {
  auto* window = new CAlienMsgWnd(parent);
  window->registration.Register(window, g_pAlienMsgWnd)
      .PopupKind(CAlienMsgWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CAlienMsgWnd* alien = g_pAlienMsgWnd;
        // Leaves before the record is taken, so it stays with the request when there is no window
        // to own it.
        if (alien == nullptr) return nullptr;
        CMessageData* record = request.pMessage;
        // The window owns the record from here on, so the request must not keep pointing at it.
        request.pMessage = nullptr;
        alien->Create();
        alien->SetMessage(record);
        alien->SetPopup(1);
        // Read before Show, which would change the answer. A window already on screen needs its
        // own UpdateFields call to display the new record.
        const bool shown = !alien->IsHidden();
        alien->Show();  // fills the fields when it was hidden
        if (shown) alien->UpdateFields();
        return alien;
      });
  // Hidden from the start: nothing to close, no music to fade.
  window->classEditFieldWin::Hide(0);
  return window;
}
