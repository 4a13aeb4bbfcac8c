/*
 * Loads the credits screen lazily and then runs it from the window's messages. The factory builds
 * and hides the window; the first Show runs Create, which loads the package, caches the text,
 * slide show and button it finds there, and reads the credits text into m_text. Each Show hands
 * that cached text to the rolling control and starts the music, ticks move the roll on, and Hide
 * undoes both. A package that fails to load leaves the cached pointers null, so every use of them
 * is guarded.
 */
#include "ui/screens/shell/credits_wnd.h"

#include <fstream>
#include <string>

#include "control_ids/CreditsWnd.h"
#include "core/debug_log.h"
#include "core/sound_system.h"
#include "platform/files.h"
#include "shell/shell_folders.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/galleries.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "ui/screens/shell/title_wnd.h"
#include "platform/safeguards.h"

CCreditsWnd* g_pCreditsWnd = nullptr;

namespace {

constexpr const char* kCreditsTable = "CreditsWnd";
constexpr const char* kCreditsScreenPackage = "screens\\CreditsWnd.dxpack";
constexpr const char* kLoadingFolder = "./gfx/Loading/";
constexpr const char* kMusic = "space04";

}  // namespace

// The size test comes before the append, so the result cannot grow past maxBytes and always ends
// on a whole line. With maxBytes 10, "abcd" and "efgh" count 5 and 10 and are both kept; even an
// empty third line makes 11 and is dropped. Each line counts one extra for its "\n", also a last
// line that had none in the file.
std::string ReadCreditsText(const std::string& path, std::size_t maxBytes) {
  std::string text;
  if (!plat::FileExists(path)) return text;
  std::ifstream file(plat::ResolvePath(path), std::ios::binary);
  std::string line;
  std::size_t read = 0;
  while (std::getline(file, line)) {
    read += line.size() + 1;
    if (read > maxBytes) {
      DebugError("CreditsWnd: %s is longer than %zu bytes; the rest is not shown", path.c_str(), maxBytes);
      break;
    }
    text += line;
    text += "\n";
  }
  return text;
}

CCreditsWnd::CCreditsWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("CreditsWnd");
  StartTicks();
}

CCreditsWnd::~CCreditsWnd() = default;

void CCreditsWnd::ReadCreditsFile() {
  m_text = ReadCreditsText(GetLanguageDataDirectory() + "Credits.txt", kMaxCreditsBytes);
}

void FillSlideShowFromFolder(SlideShow& slides, const std::string& folder) {
  slides.Reset();
  if (plat::DirectoryExists(folder)) {
    for (const std::string& name : plat::ListFolder(folder, "*.*", plat::ListKind::Files))
      slides.AddImage((folder + name).c_str());
  } else if (plat::FileExists(folder)) {
    slides.AddImage(folder.c_str());
  }
}

void CCreditsWnd::FillSlideShow() {
  if (m_slides != nullptr) FillSlideShowFromFolder(*m_slides, kLoadingFolder);
}

void CCreditsWnd::Create() {
  // The package first: the base Create makes the controls' own parts (a
  // combo box's list).
  if (m_created) return classEditFieldWin::Create();
  // Set before the load, so a failed package is not tried again: later calls, one per Show, go
  // straight to the base Create.
  m_created = true;
  if (LoadScreenPackage(*this, kCreditsScreenPackage)) {
    m_textWin = FieldAs<FormattedTextWin>(Field(ids::CreditsWnd::Credits_Text));
    m_slides = FieldAs<SlideShow>(Field(ids::CreditsWnd::Credits_Slideshow));
    m_done = Field(ids::CreditsWnd::Credits_Done_Button);
  }
  ReadCreditsFile();
  SetFieldText(m_done, ShellScreenText(kCreditsTable, "DoneBtn"));
  SetFieldText(Field(ids::CreditsWnd::Credits_Quorvane_Title), ShellScreenText(kCreditsTable, "Notice"));
  SetPictureFrame(Field(ids::CreditsWnd::Credits_Window_Back), "./gfx/UM_TitleBack.png");
  FillSlideShow();
  SetColourARGB(ShellScreenColour());
  classEditFieldWin::Create();
}

void CCreditsWnd::Show() {
  Create();
  classEditFieldWin::Show();
  if (m_textWin != nullptr) {
    m_textWin->StartRoll(kRollSpeed, nullptr);
    // Set twice so the roll lays the text out afresh.
    m_textWin->SetText(" ", nullptr);
    m_textWin->SetText(m_text.c_str(), nullptr);
    // The screen's own tick paces the roll: the control leaves the list.
    m_textWin->StopTicks();
  }
  if (m_slides != nullptr) m_slides->SetAlpha(0.0f);
  if (g_pSoundSystem != nullptr) g_pSoundSystem->Play(kMusic);
}

void CCreditsWnd::Hide(int mode) {
  // The factory hides the window before Create has run, so the text control can still be null
  // here.
  if (m_textWin != nullptr) m_textWin->StopRoll();
  if (g_pSoundSystem != nullptr) g_pSoundSystem->FadeOutMusic(true);
  classEditFieldWin::Hide(mode);
}

LONG CCreditsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    // wparam is scaled by a thousandth before it reaches Roll: 40 becomes 0.04. A roll speed of 0
    // means there is nothing to move.
    case MWIN_MSG_TICK:
      if (m_textWin != nullptr && m_textWin->rollSpeed != 0)
        m_textWin->Roll(static_cast<float>(wparam) * 0.001f);
      return 1;
    case MWIN_MSG_ACTIVATE:
      PlayShellCue(kMenuClickCue);
      // m_done keeps 0xFFFF when the package did not load; without the first test a message
      // carrying control 0xFFFF would then pass for the Done button.
      if (control != 0xFFFF && control == m_done) {
        Hide(0);
        if (g_pTitleWnd != nullptr) {
          g_pTitleWnd->Show();
          g_pTitleWnd->BringToFront(0);
        }
      }
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_LBUTTON_UP:
    case MWIN_MSG_RBUTTON_UP:
    case MWIN_MSG_LBUTTON_DOWN:
    case MWIN_MSG_RBUTTON_DOWN:
      return 1;
    default:
      return 0;
  }
}

CCreditsWnd* CreateCreditsWindow(MWin* parent) {
  auto* window = new CCreditsWnd(parent);
  window->registration.Register(window, g_pCreditsWnd)
      .PopupKind(CCreditsWnd::kPopupKind, [](PopupRequest&) -> MWin* {
        // The handler reads the global when the popup is opened rather than capturing the pointer,
        // so a request with no window registered gets null.
        if (g_pCreditsWnd == nullptr) return nullptr;
        g_pCreditsWnd->Show();
        g_pCreditsWnd->BringToFront(0);
        return g_pCreditsWnd;
      });
  window->Hide(0);
  return window;
}
