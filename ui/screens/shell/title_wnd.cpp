/*
 * Runs the main menu from its tick. The constructor loads the controls and leaves every button
 * disabled; each tick then asks whether the game windows exist and either keeps the busy strip up
 * or lets TickReady start the movie and enable the menu. OnMessage applies the lock for a running
 * galaxy creation after that, and passes activations to PressButton, which sets the session's mode
 * where needed and opens the target screen. Leaving for a full screen goes through CloseAndHide,
 * so the movie does not stay open behind it.
 */
#include "ui/screens/shell/title_wnd.h"

#include <string>

#include "control_ids/TitleWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_music.h"
#include "shell/preferences.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/bitstrip_anim_win.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/omnirank_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "platform/safeguards.h"

CTitleWnd* g_pTitleWnd = nullptr;

namespace {

constexpr const char* kTitleTable = "TitleWnd";
constexpr const char* kBusyPicture = ".\\gfx\\BusyPleaseWait.png";
constexpr float kBusyFramesPerSecond = 10.0f;
// The movie of a showing once the windows exist, and the one the tick opens
// when it finds none (the first showing came before the windows).
constexpr const char* kShowMovie = "Gfx\\Movies\\UM_TitleAnim.bik";
constexpr int kShowMovieRate = 20;
constexpr const char* kTickMovie = "Gfx\\Movies\\TitleAnim.bik";
constexpr int kTickMovieRate = 15;

TutorialCountSource g_TutorialCountSource = nullptr;

// The buttons and their "TitleWnd" texts.
const struct {
  // Looked up with Field when the texts are set; PressButton tells the buttons apart by the same
  // names.
  const char* objId;
  const char* text;
} kButtons[] = {{"NewGame_Btn", "NewGameBtn"},    {"ContinueGame_Btn", "ContinueGameBtn"},
                {"SaveGame_Btn", "SaveGameBtn"},  {"Campaign_Btn", "CampaignBtn"},
                {"Omnirank_Btn", "OmnirankBtn"},  {"Options_Btn", "OptionsBtn"},
                {"Totorial_Btn", "TutorialsBtn"}, {"Credits_Btn", "CreditsBtn"},
                {"Scores_Btn", "ScoresBtn"},      {"Quit_Btn", "QuitBtn"}};

// Falls back to the entry's own name when there is no string table or no such entry, so a button
// without a text reads "NewGameBtn" rather than being blank.
std::string TitleText(const char* entry) {
  const char* text =
      g_pStringTable != nullptr ? g_pStringTable->GetString(kTitleTable, entry, 0, 1) : nullptr;
  return text != nullptr ? text : entry;
}

bool InGame() { return g_pGameSession != nullptr && g_pGameSession->IsInGame(); }

// Clearing the in-game flag also greys Continue at the next update, because InGame reads it. New
// game, Campaign and Omnirank all pass false here: from that press on, the earlier game can no
// longer be continued from the menu unless the flag is set again elsewhere.
void SetSession(bool inGame, UINT mode) {
  if (g_pGameSession == nullptr) return;
  g_pGameSession->SetInGame(inGame);
  g_pGameSession->SetGameMode(mode);
}

bool MovieOpen(const MWin* control) {
  return control != nullptr && (control->flags & MovieControlType::kMovieOpenFlag) != 0;
}

}  // namespace

std::size_t GetTutorialCount() { return g_TutorialCountSource != nullptr ? g_TutorialCountSource() : 0; }
void SetTutorialCountSource(TutorialCountSource source) { g_TutorialCountSource = source; }

CTitleWnd::CTitleWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Both control types must be known before the package is loaded: the busy strip is later cast to
  // CBitstripAnimWin, and the movie window is tested for the movie control's open flag.
  RegisterBitstripAnimType(*controlGroup);
  RegisterMovieControlType(*controlGroup);
  SetName("TitleWnd");
  LoadScreenPackage(*this, "screens\\TitleWnd.dxpack");
  // Looked up after the load, because Field searches the ids of the loaded controls. A control the
  // package lacks gives 0xFFFF, which MovieWindow, BusyAnimation and IsMaskShown turn into null or
  // false.
  m_movie = Field(ids::TitleWnd::TitleWnd_Bink_Window);
  m_busy = Field(ids::TitleWnd::TitleWnd_Progress_Anim_Window);
  m_mask = Field(ids::TitleWnd::Title_Startup_Mask);
  // The mask is the backdrop alone, until the menu can be used.
  SetPictureFrame(m_mask, "./gfx/UM_TitleBack.png");
  SetPictureFrame(Field(ids::TitleWnd::TitleWnd_Back), "./gfx/UM_TitleBack.png");
  SetPictureFrame(Field(ids::TitleWnd::TitleWnd_Logo), "./gfx/Logo.png");
  for (const auto& button : kButtons) {
    SetFieldText(Field(button.objId), TitleText(button.text).c_str());
    // Disabled from the start; TickReady is what enables them, once the game windows exist.
    SetFieldDisabled(Field(button.objId), 1, 1);
  }
  // The base game keeps no high scores: the button goes, and the one below
  // it takes its place, so the menu keeps no gap.
  if (IsBaseEdition()) {
    MWin* scores = GetFieldWindow(Field(ids::TitleWnd::Scores_Btn));
    MWin* quit = GetFieldWindow(Field(ids::TitleWnd::Quit_Btn));
    // Quit takes the position of Scores only when both controls exist; the Scores button is hidden
    // either way.
    if (scores != nullptr && quit != nullptr) quit->SetPosition(scores->x, scores->y);
    SetFieldHidden(Field(ids::TitleWnd::Scores_Btn), true, false);
  }
  m_busyPictureLoaded = false;
  SetFieldHidden(m_busy, true, false);
  // The tick drives the whole change from start-up mask to usable menu; without it the buttons
  // would stay disabled.
  StartTicks();
  SetFieldText(Field(ids::TitleWnd::Title_Version_Title),
               g_ProgramShell.Get() != nullptr ? g_ProgramShell.Get()->VersionText() : "");
  SetFieldText(Field(ids::TitleWnd::Title_Loading_Title), TitleText("Loading").c_str());
}

CTitleWnd::~CTitleWnd() = default;

WORD CTitleWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

MWin* CTitleWnd::MovieWindow() const { return m_movie != 0xFFFF ? GetFieldWindow(m_movie) : nullptr; }
MWin* CTitleWnd::BusyAnimation() const { return m_busy != 0xFFFF ? GetFieldWindow(m_busy) : nullptr; }

bool CTitleWnd::IsMaskShown() const {
  const MWin* mask = m_mask != 0xFFFF ? GetFieldWindow(m_mask) : nullptr;
  return mask != nullptr && !mask->IsHidden();
}

void CTitleWnd::OpenMovie(const char* path, int framesPerSecond) {
  MWin* movie = MovieWindow();
  if (movie == nullptr) return;
  // The earlier movie is closed before the window is given another, so calling this twice does not
  // leave two movies in one window.
  CloseMovieIn(movie);
  // A movie that cannot open leaves the window empty.
  OpenMovieIn(movie, path, framesPerSecond, 1, 1);
}

// Called on every tick until the game windows exist, so it has to bear repetition: the strip is
// touched only while hidden, and its picture is loaded once. If the control is missing or not a
// bitstrip, the cast gives null and just the mask is shown.
void CTitleWnd::ShowBusyAnimation() {
  auto* busy = dynamic_cast<CBitstripAnimWin*>(BusyAnimation());
  if (busy != nullptr && busy->IsHidden()) {
    if (!m_busyPictureLoaded) {
      busy->SetAnimation(GetAppHooks()->GetDevice(), kBusyPicture, kBusyFramesPerSecond);
      m_busyPictureLoaded = true;
    }
    SetFieldHidden(m_busy, false, false);
  }
  SetFieldHidden(m_mask, false, false);
}

void CTitleWnd::Show() {
  PlayShellCue("UM_MainTheme");
  // Before the windows exist a showing gets the busy strip, and the tick opens its own movie
  // later. Afterwards each showing opens the show movie at once, and the tick finds it open and
  // leaves it alone.
  if (ShellGameWindowsCreated()) {
    OpenMovie(kShowMovie, kShowMovieRate);
    SetFieldHidden(m_mask, true, false);
  } else {
    ShowBusyAnimation();
  }
  classEditFieldWin::Show();
}

void CTitleWnd::UpdateFields() {
  // Read again at each update, since a game can start or end between two showings of the menu.
  SetFieldDisabled(Field(ids::TitleWnd::ContinueGame_Btn), InGame() ? 0 : 1, 1);
  classEditFieldWin::UpdateFields();
}

void CTitleWnd::CloseAndHide() {
  CloseMovieIn(MovieWindow());
  Hide(0);
}

// Runs on every tick once the windows exist, not just on the first, so each step either checks the
// present state or sets a value that may be set again. The strip is hidden only if visible, and
// the movie is opened only if none is open; otherwise it would start over with each tick.
void CTitleWnd::TickReady() {
  if (MWin* busy = BusyAnimation(); busy != nullptr && !busy->IsHidden()) SetFieldHidden(m_busy, true, false);
  if (MWin* movie = MovieWindow(); movie != nullptr && !MovieOpen(movie))
    OpenMovie(kTickMovie, kTickMovieRate);
  SetFieldHidden(m_mask, true, false);
  // Continue and Tutorials are left out of this list because they depend on a condition and are
  // set below. New game and Omnirank are enabled here even while a galaxy is being made; OnMessage
  // disables the one concerned right after this method returns.
  for (const char* objId : {"NewGame_Btn", "SaveGame_Btn", "Campaign_Btn", "Omnirank_Btn", "Options_Btn",
                            "Quit_Btn", "Credits_Btn", "Scores_Btn"})
    SetFieldDisabled(Field(objId), 0, 1);
  SetFieldDisabled(Field(ids::TitleWnd::ContinueGame_Btn), InGame() ? 0 : 1, 1);
  // The count is asked for on each tick, so the button comes alive as soon as the tutorial screen
  // has installed its source and there is at least one tutorial.
  SetFieldDisabled(Field(ids::TitleWnd::Totorial_Btn), GetTutorialCount() != 0 ? 0 : 1, 1);
  UpdateFields();
}

void CTitleWnd::PressButton(WORD field) {
  const auto is = [&](const char* objId) { return field == Field(objId); };
  if (is("NewGame_Btn")) {
    // The target is looked up before anything is changed: without it the press leaves the session,
    // the movie and the title as they were.
    MWin* setup = FindShellWindow("CGalaxyWnd");
    if (setup == nullptr) return;
    SetSession(false, GAME_MODE_NORMAL);
    CloseAndHide();
    setup->Show();
  } else if (is("ContinueGame_Btn")) {
    CloseAndHide();
    if (g_pGameScreen != nullptr) g_pGameScreen->Show();
    // The event music is stopped before the galaxy is asked for its own, so that the two do not
    // sound together.
    if (g_pSoundSystem != nullptr) g_pSoundSystem->Stop(SoundSystem::kTypeEventMusic);
    if (g_pGalaxy != nullptr) {
      // The music choice draws from the rule generator.
      GameStateGuard state;
      g_pGalaxy->Music().PlayMusic(true, false);
    }
  } else if (is("SaveGame_Btn")) {
    if (MWin* saves = FindShellWindow("CSaveGameWnd")) {
      // Made before the title, which came to the front when it was shown.
      saves->BringToFront(1);
      saves->Show();
    }
  } else if (is("Campaign_Btn")) {
    // The mode is set before the campaign screen opens, and the title goes last.
    SetSession(false, GAME_MODE_CAMPAIGN);
    UIShowCampaignScreen();
    CloseAndHide();
  } else if (is("Omnirank_Btn")) {
    // Tested before the window lookup and the session change, so a refused press leaves the game
    // mode and the in-game flag untouched.
    if (g_ShellSettings.modsEnabled != 0) {
      // Ranked games are played on the shipped data only: refused, and
      // nothing else changes.
      UIShowMessageAt("gfx\\Conquered.png", TitleText("CantPlayModdedOmnirank").c_str(), nullptr, -1, -1);
      return;
    }
    // As with New game, a missing window ends the press before the session changes. The title is
    // not closed here, since the ranking screen opens over it.
    MWin* ranking = FindShellWindow("COmnirankWnd");
    if (ranking == nullptr) return;
    SetSession(false, GAME_MODE_ONLINE_RANKED);
    // The ranking screen opens with a fresh login over the title.
    if (g_pOmnirankWnd != nullptr) g_pOmnirankWnd->Open(false, true);
    ranking->BringToFront(1);
  } else if (is("Options_Btn")) {
    UIShowOptions();
  } else if (is("Totorial_Btn")) {
    UIShowTutorial();
  } else if (is("Credits_Btn")) {
    MWin* credits = FindShellWindow("CCreditsWnd");
    if (credits == nullptr) return;
    // The credits are up before the title is hidden, so there is no moment with neither screen
    // shown.
    credits->Show();
    credits->BringToFront(1);
    CloseAndHide();
  } else if (is("Scores_Btn")) {
    if (MWin* scores = FindShellWindow("CHighScoresWnd")) {
      scores->Show();
      scores->BringToFront(1);
    }
  } else if (is("Quit_Btn")) {
    DebugMessage("TitleWnd: Quit Button.");
    if (IProgramShell* shell = g_ProgramShell.Get()) shell->PostClose();
  }
}

LONG CTitleWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // The low 16 bits of the message carry the id of the control it came from.
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_TICK:
      if (ShellGameWindowsCreated())
        TickReady();
      else
        ShowBusyAnimation();
      // A galaxy made for one kind of game cannot be taken over by the
      // other kind.
      if (ShellGalaxyCreationRunning()) {
        // Must follow TickReady, which has just enabled both buttons. While a ranked galaxy is
        // being made New game is locked, otherwise Omnirank is.
        SetFieldDisabled(Field(IsOmnirankGame() ? "NewGame_Btn" : "Omnirank_Btn"), 1, 1);
      } else if (ShellGameWindowsCreated()) {
        // Reached only when the windows exist and no galaxy is being made. While neither holds, no
        // button is touched and both stay disabled from the constructor.
        SetFieldDisabled(Field(ids::TitleWnd::NewGame_Btn), 0, 1);
        SetFieldDisabled(Field(ids::TitleWnd::Omnirank_Btn), 0, 1);
      }
      return 0;
    case MWIN_MSG_ACTIVATE:
      PlayShellCue(kMenuClickCue);
      PressButton(field);
      return 0;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case 0x0400:  // the movie's end and skip
    case 0x0401:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

CTitleWnd* CreateTitleWindow(MWin* parent) {
  auto* window = new CTitleWnd(parent);
  window->registration.Register(window, g_pTitleWnd);
  // Created hidden; the caller decides when the menu first appears, and Show then picks the strip
  // or the movie.
  window->Hide(0);
  return window;
}
