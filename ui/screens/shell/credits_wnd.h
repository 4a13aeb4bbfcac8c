// CCreditsWnd: the credits. The language's "Credits.txt" rolls up a
// formatted text beside a slide show of the loading pictures, under the
// notice line of the "CreditsWnd" table, with the track "space04" playing.
// Every showing starts the roll and the music from the beginning; hiding
// stops the roll and fades the music out.
//
// The text is read once, when the window is created, and at most
// kMaxCreditsBytes of it (the rest is dropped with a log line): the file
// lies in the data folders, which mods replace.
//
// One window for the run, g_pCreditsWnd, made hidden by the shell's
// start-up; the title screen and popup kind 44 show it.
//
// Threads: main thread only.
#pragma once

#include <cstddef>
#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class FormattedTextWin;
class SlideShow;

class CCreditsWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 44;
  static constexpr std::size_t kMaxCreditsBytes = 1u << 20;
  static constexpr int kRollSpeed = 32;

  explicit CCreditsWnd(MWin* parent);
  ~CCreditsWnd() override;

  void Create() override;
  void Show() override;
  void Hide(int mode) override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  const std::string& CreditsText() const { return m_text; }
  FormattedTextWin* Text() const { return m_textWin; }
  SlideShow* Slides() const { return m_slides; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void ReadCreditsFile();
  void FillSlideShow();

  std::string m_text;
  FormattedTextWin* m_textWin = nullptr;
  SlideShow* m_slides = nullptr;
  WORD m_done = 0xFFFF;
  bool m_created = false;

 public:
  WindowRegistration<CCreditsWnd> registration;
};

extern CCreditsWnd* g_pCreditsWnd;

// Reads a credits file line by line into text, each line followed by "\n",
// stopping at maxBytes of file (logged). A missing file gives "".
std::string ReadCreditsText(const std::string& path, std::size_t maxBytes);

// Empties the slide show and adds every file (not folder) of the folder, in
// listing order, as folder + name; a folder path that is a file is the one
// picture; a missing one leaves the show empty.
void FillSlideShowFromFolder(SlideShow& slides, const std::string& folder);

// The shell's factory (hidden until shown); it opens popup kind 44.
CCreditsWnd* CreateCreditsWindow(MWin* parent);
