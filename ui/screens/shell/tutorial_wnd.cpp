/*
 * Reads the tutorials, lists those with a movie and plays them in the screen's own window or full
 * screen. ReadTutorialsXml fills g_Tutorials, from which the first Show builds the rows, so the
 * file has to be read before that. A chosen row supplies the movie and transcript to PlayOne, and
 * the end or skip of a movie comes back through OnMessage to StopMovie. Starting a movie suspends
 * the music, and CloseAndHide resumes it. The title screen learns the number of tutorials through
 * the count source installed by CreateTutorialWindow.
 */
#include "ui/screens/shell/tutorial_wnd.h"

#include <pugixml.hpp>

#include "control_ids/TutorialEntryWnd.h"
#include "control_ids/TutorialWnd.h"
#include "core/debug_log.h"
#include "core/ini_file.h"
#include "core/sound_system.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/title_wnd.h"
#include "platform/safeguards.h"

// Holds every tutorial read, with or without a movie. Rows keep a copy of their record, so they do
// not depend on this vector's storage.
std::vector<TutorialRecord> g_Tutorials;
// Kept at 0 or 1 and in step with the checkbox; PlayOne reads it at each start of a movie.
int g_bTutorialFullScreen = 0;
CTutorialWnd* g_pTutorialWnd = nullptr;

namespace {

constexpr const char* kTutorialTable = "TutorialWnd";
constexpr const char* kTutorialScreenPackage = "screens\\TutorialWnd.dxpack";
constexpr const char* kTutorialRowPackage = "screens\\TutorialEntryWnd.dxpack";
constexpr const char* kTutorialPrefsSection = "Tutorials";
constexpr const char* kTutorialPrefsKey = "FullScreen";
constexpr DWORD kRowClickSound = 3;
constexpr DWORD kButtonClickSound = 1;
constexpr DWORD kMovieEndedKind = 0x0400;
constexpr DWORD kMovieSkippedKind = 0x0401;

// Click sounds are played through the galaxy's messages, so without a galaxy the screen is silent.
void ClickSound(DWORD n) {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(n);
}

void SuspendMusic(bool on) {
  if (g_pSoundSystem != nullptr) g_pSoundSystem->SetSuspended(on);
}

// Counts the records, not the rows: with three tutorials of which one has no movie, the title
// screen gets 3 while the list shows 2.
std::size_t TutorialCount() { return g_Tutorials.size(); }

}  // namespace

// ---- Files

TutorialRecord CTutorialXMLParser::Parse(const pugi::xml_node& tutorial) const {
  // Elements may come in any order. One that is missing leaves its field empty, an unknown one is
  // ignored, and of two with the same name the later one wins.
  TutorialRecord record;
  for (pugi::xml_node child = tutorial.first_child(); child; child = child.next_sibling()) {
    // Only elements carry fields; stray text or other nodes between them are passed over.
    if (child.type() != pugi::node_element) continue;
    const std::string name = child.name();
    const char* value = child.child_value();
    if (name == "Title")
      record.Title = value;
    else if (name == "Image")
      record.Image = value;
    else if (name == "Description")
      record.Description = value;
    else if (name == "Movie")
      record.Movie = value;
    else if (name == "Transcript")
      record.Transcript = value;
  }
  return record;
}

// Appends to g_Tutorials without clearing it, so reading a second document adds to the first.
// Without a "Tutorials" root the loop has nothing to walk and nothing is added; the result is 0 in
// either case.
int ReadTutorialsXml(const pugi::xml_node& document) {
  const CTutorialXMLParser parser;
  for (pugi::xml_node tutorial = document.child("Tutorials").first_child(); tutorial;
       tutorial = tutorial.next_sibling()) {
    if (tutorial.type() != pugi::node_element || std::string(tutorial.name()) != "Tutorial") continue;
    g_Tutorials.push_back(parser.Parse(tutorial));
  }
  return 0;
}

// ---- Rows

CTutorialEntryWnd::CTutorialEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache)
    : CCustomListBoxEntry(list) {
  // The cache belongs to the screen and is handed to each row in turn. If the package does not
  // load, the row is left without its name and colour.
  if (!LoadRowPackage(*this, kTutorialRowPackage, cache, "Totorial_Entry_Back")) return;
  // The row keeps this name whatever it shows.
  SetName("UpgradeEntryWnd");
  SetColourARGB(ShellScreenColour());
}

CTutorialEntryWnd::~CTutorialEntryWnd() = default;

void CTutorialEntryWnd::SetTutorial(const TutorialRecord& record, std::size_t index) {
  m_record = record;
  // The position in g_Tutorials, which differs from the row number once a tutorial has been left
  // out of the list.
  m_index = index;
  UpdateFields();
}

void CTutorialEntryWnd::UpdateFields() {
  SetFieldText(GetFieldId(ids::TutorialEntryWnd::Totorial_Entry_Title), m_record.Title.c_str());
  SetFieldText(GetFieldId(ids::TutorialEntryWnd::Totorial_Descrtiption_Title), m_record.Description.c_str());
  SetPictureFrame(GetFieldId(ids::TutorialEntryWnd::Totorial_Entry_Image), m_record.Image.c_str());
}

LONG CTutorialEntryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* list = dynamic_cast<CustomListBox*>(parent);
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
      return CCustomListBoxEntry::OnMessage(window, message, wparam, lparam);
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_ACTIVATE:
    case MWIN_MSG_STATIC_CLICK:
      ClickSound(kRowClickSound);
      // A click on the row that is already selected makes its sound but does not select it again.
      if (list != nullptr && selected == 0) list->SelectEntry(this, true);
      return 1;
    case MWIN_MSG_DOUBLE_ACTIVATE:
      // Opens the movie directly and fades the event music; the full-screen setting plays no part
      // here. The screen's own double-click message takes the other way, through PlayOne.
      UIPlayMovie(m_record.Movie.c_str());
      if (g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutEventMusic(true);
      return 1;
    default:
      return 0;
  }
}

// ---- The screen

CTutorialWnd::CTutorialWnd(MWin* parent) : classEditFieldWin(parent) {
  // "Totorial_Bink_Window" is the program's movie window.
  RegisterMovieControlType(*controlGroup);
  SetName("TutorialWnd");
}

CTutorialWnd::~CTutorialWnd() {
  // Only the window held in the global takes the count source away, so destroying another instance
  // does not disable the title screen's button.
  if (g_pTutorialWnd == this) SetTutorialCountSource(nullptr);
}

void CTutorialWnd::Init() {
  // A failed load ends the set-up here, before any control is looked up or the setting is read.
  if (!LoadScreenPackage(*this, kTutorialScreenPackage)) return;
  m_list = FieldAs<CustomListBox>(Field(ids::TutorialWnd::Totorial_GridList_Back));
  m_movie = GetFieldWindow(Field(ids::TutorialWnd::Totorial_Bink_Window));
  SetFieldText(Field(ids::TutorialWnd::Totorial_Title), ShellScreenText(kTutorialTable, "Title"));
  SetFieldText(Field(ids::TutorialWnd::Totorial_Play_Button), ShellScreenText(kTutorialTable, "Play"));
  SetFieldText(Field(ids::TutorialWnd::Totorial_All_Button), ShellScreenText(kTutorialTable, "PlayAll"));
  SetFieldText(Field(ids::TutorialWnd::Totorial_Back_Button), ShellScreenText(kTutorialTable, "Back"));
  SetFieldText(Field(ids::TutorialWnd::Quarterly_Show_Title), ShellScreenText(kTutorialTable, "FullScreen"));
  SetPictureFrame(Field(ids::TutorialWnd::Totorial_Screen_Back), "./gfx/UM_TitleBack.png");
  // A movie's end comes to this screen, which empties the transcript.
  if (m_movie != nullptr && g_MoviePlayer.IsInstalled()) g_MoviePlayer.Get()->NotifyOwnerAtEnd(m_movie);
  SetFieldFormattedText(Field(ids::TutorialWnd::Totorial_Text_Back), "");
  SetColourARGB(ShellScreenColour());
  // Any stored value other than 0 counts as on: 5 becomes 1. Without preferences, or without the
  // key, the screen starts with movies in the window.
  g_bTutorialFullScreen =
      g_pPreferences != nullptr && g_pPreferences->GetInt(kTutorialPrefsSection, kTutorialPrefsKey, 0) != 0 ? 1 : 0;
  SetFieldChecked(Field(ids::TutorialWnd::Totorial_Fullscreen_Checkbox), g_bTutorialFullScreen != 0);
}

void CTutorialWnd::Create() {
  // The package first: the base Create makes the controls' own parts (a
  // combo box's list).
  if (m_created) return classEditFieldWin::Create();
  // Set before Init, so a package that failed to load is not tried again at the next showing.
  m_created = true;
  Init();
  classEditFieldWin::Create();
}

void CTutorialWnd::Show() {
  Create();
  // A transcript left from the previous visit is cleared at each opening, since no movie is
  // playing yet.
  SetFieldFormattedText(Field(ids::TutorialWnd::Totorial_Text_Back), "");
  // The rows are built once and kept; tutorials read after that do not appear in the list. Without
  // a list the flag stays false and the rest of the screen still opens.
  if (!m_listBuilt && m_list != nullptr) {
    for (std::size_t j = 0; j < g_Tutorials.size(); ++j) {
      // A tutorial without a movie counts for the title screen but is not
      // listed.
      if (g_Tutorials[j].Movie.empty()) continue;
      auto* row = new CTutorialEntryWnd(m_list, &m_rowCache);
      // j is the index in g_Tutorials: if record 1 of three has no movie, the second row carries
      // index 2.
      row->SetTutorial(g_Tutorials[j], j);
      m_list->AddEntry(row, 0, false);
    }
    // One layout for all rows, after the last has been added.
    m_list->Relayout();
    m_listBuilt = true;
  }
  classEditFieldWin::Show();
}

// Reads back what the text control holds now, so it is empty once StopMovie or a new showing has
// cleared it.
std::string CTutorialWnd::Transcript() {
  auto* text = FieldAs<FormattedTextWin>(Field(ids::TutorialWnd::Totorial_Text_Back));
  return text != nullptr ? text->text : "";
}

void CTutorialWnd::CloseMovies() { CloseMovieIn(m_movie); }

// The end of a movie empties the window and the transcript together; the music is not resumed
// here.
void CTutorialWnd::StopMovie() {
  CloseMovies();
  SetFieldFormattedText(Field(ids::TutorialWnd::Totorial_Text_Back), "");
}

void CTutorialWnd::CloseAndHide() {
  CloseMovies();
  if (g_pSoundSystem != nullptr) {
    // The suspension is lifted before asking whether music plays. The theme is started only if
    // nothing is playing, so music that merely paused goes on instead of being replaced.
    g_pSoundSystem->SetSuspended(false);
    if (!g_pSoundSystem->IsMusicPlaying()) g_pSoundSystem->Play("UM_MainTheme");
  }
  Hide(0);
}

void CTutorialWnd::OpenInWindow(const std::string& movie) {
  // OpenMovieIn returns 0 on success. A failure is just logged, so the caller carries on and
  // PlayOne still shows the transcript.
  if (OpenMovieIn(m_movie, movie.c_str(), kMovieRate, 0, 1) == 0)
    DebugMessage("Tutorials: %s plays in the window", movie.c_str());
  else
    DebugMessage("Tutorials: %s cannot be played", movie.c_str());
}

// The parameter matters only in full-screen mode, where it decides how this screen is hidden.
// Whatever is playing is closed before the row is checked, so Play without a selected row also
// stops the current movie.
void CTutorialWnd::PlayOne(bool fromPlayButton) {
  auto* row = m_list != nullptr ? dynamic_cast<CTutorialEntryWnd*>(m_list->GetSelectedEntry()) : nullptr;
  if (m_movie == nullptr) return;
  SuspendMusic(true);
  CloseMovies();
  if (IMoviePlayer* player = g_MoviePlayer.Get()) player->CloseFullScreenMovie();
  if (row == nullptr) {
    DebugMessage("Tutorials: Play without a chosen tutorial");
    return;
  }
  // Hiding the screen does not destroy its rows, so the row can still supply the movie's name
  // afterwards.
  if (g_bTutorialFullScreen != 0) {
    DebugMessage("Tutorials: %s plays full screen", row->GetMovie().c_str());
    // The queue opens the movie once this screen is no longer its current
    // popup, so a double click hides it too (Play also resumes the music).
    if (fromPlayButton)
      CloseAndHide();
    else
      Hide(0);
    // The movie first, then this screen again. Queued directly: the
    // tutorial command skips a kind that is still the current popup.
    UIPlayMovie(row->GetMovie().c_str());
    // Queued behind the movie, so the screen returns through its popup opener when the queue gets
    // to it. Show then clears the transcript, which full-screen play never fills.
    if (g_pPopupManager != nullptr) g_pPopupManager->Push(kPopupKind, PopupRequest());
    return;
  }
  OpenInWindow(row->GetMovie());
  // Only the windowed path shows a transcript, because the text stands beside the movie on this
  // screen.
  SetFieldFormattedText(Field(ids::TutorialWnd::Totorial_Text_Back), row->GetTranscript().c_str());
}

// Always plays in the window, whatever the full-screen setting, and leaves the transcript as it
// is.
void CTutorialWnd::PlayAll() {
  if (m_list == nullptr) return;
  // Each row's movie replaces the one before: the last row's plays.
  m_list->ForEachDisplayed([this](CCustomListBoxEntry* entry) {
    if (m_movie == nullptr) return false;
    SuspendMusic(true);
    CloseMovies();
    // The unchecked cast relies on Show adding nothing but CTutorialEntryWnd rows to this list.
    OpenInWindow(static_cast<CTutorialEntryWnd*>(entry)->GetMovie());
    return true;
  });
}

LONG CTutorialWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      ClickSound(kButtonClickSound);
      if (control == 0xFFFF) return 1;
      if (control == Field(ids::TutorialWnd::Totorial_Back_Button)) {
        // The screen closes its movie and resumes the music before the title comes up and starts
        // its own.
        CloseAndHide();
        if (g_pTitleWnd != nullptr) g_pTitleWnd->Show();
      } else if (control == Field(ids::TutorialWnd::Totorial_All_Button)) {
        PlayAll();
      } else if (control == Field(ids::TutorialWnd::Totorial_Play_Button)) {
        PlayOne(true);
      } else if (control == Field(ids::TutorialWnd::Totorial_Fullscreen_Checkbox)) {
        // The new value is written to the preferences at once, so it holds for the next run even
        // if no movie is played.
        g_bTutorialFullScreen = g_bTutorialFullScreen == 0 ? 1 : 0;
        SetFieldChecked(control, g_bTutorialFullScreen != 0);
        if (g_pPreferences != nullptr)
          g_pPreferences->SetInt(kTutorialPrefsSection, kTutorialPrefsKey, g_bTutorialFullScreen);
      }
      return 1;
    case MWIN_MSG_ROW_DOUBLECLICK:
      PlayOne(false);
      return 0;
    case kMovieEndedKind:
    case kMovieSkippedKind:
      StopMovie();
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return 0;
  }
}

CTutorialWnd* CreateTutorialWindow(MWin* parent) {
  auto* window = new CTutorialWnd(parent);
  window->registration.Register(window, g_pTutorialWnd)
      .PopupKind(CTutorialWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        if (g_pTutorialWnd == nullptr) return nullptr;
        // The title closes its movie and hides before this screen shows, so the two movie windows
        // do not play together.
        if (g_pTitleWnd != nullptr) g_pTitleWnd->CloseAndHide();
        g_pTutorialWnd->Show();
        g_pTutorialWnd->BringToFront(0);
        return g_pTutorialWnd;
      });
  window->Hide(0);
  // From here on the title screen gets a real count; its next tick enables Tutorials if any were
  // read.
  SetTutorialCountSource(&TutorialCount);
  return window;
}
