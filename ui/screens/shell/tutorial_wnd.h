// CTutorialWnd: the tutorial movies. The tutorial files of the data folder
// ("Tutorials/*.xml") are read once per run into g_Tutorials; the screen
// lists every tutorial that has a movie and plays the chosen one in its
// movie window with the transcript beside it, or full screen (the Prefs
// [Tutorials] "FullScreen" box), after which the queue brings the screen
// back. The music is suspended while a tutorial plays in the window and
// resumed when the screen closes (CloseAndHide).
//
// One window for the run, g_pTutorialWnd, made hidden by the shell's
// start-up; popup kind 43 shows it. The rows are built at the first showing
// and kept. The title screen's button follows GetTutorialCount, which
// counts the records with or without a movie.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/window_registration.h"

namespace pugi {
class xml_node;
}

struct TutorialRecord {
  std::string Title;
  std::string Description;
  std::string Movie;
  std::string Image;
  std::string Transcript;
};

extern std::vector<TutorialRecord> g_Tutorials;
// 1 while tutorials play full screen.
extern int g_bTutorialFullScreen;

// Walks one "Tutorial" element into a record: the five texts from the
// children of those exact names, other children ignored.
class CTutorialXMLParser {
 public:
  TutorialRecord Parse(const pugi::xml_node& tutorial) const;
};

// The body of the screens' UiPort::ReadTutorials: every "Tutorial" below the
// document's "Tutorials" is appended to g_Tutorials. 0.
int ReadTutorialsXml(const pugi::xml_node& document);

class CTutorialEntryWnd : public CCustomListBoxEntry {
 public:
  CTutorialEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache);
  ~CTutorialEntryWnd() override;

  void SetTutorial(const TutorialRecord& record, std::size_t index);
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  const std::string& GetMovie() const { return m_record.Movie; }
  const std::string& GetTranscript() const { return m_record.Transcript; }
  std::size_t Index() const { return m_index; }

 private:
  TutorialRecord m_record;
  std::size_t m_index = 0;
};

class CTutorialWnd : public classEditFieldWin {
 public:
  static constexpr int kPopupKind = 43;
  static constexpr int kMovieRate = 30;

  explicit CTutorialWnd(MWin* parent);
  ~CTutorialWnd() override;

  void Create() override;
  void Show() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
  // Closes the movie, resumes the music (the title theme when none plays),
  // hides.
  virtual void CloseAndHide();
  // Closes the window's movie and empties the transcript.
  void StopMovie();

  CustomListBox* List() const { return m_list; }
  MWin* MovieWindow() const { return m_movie; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }
  std::string Transcript();

 private:
  void Init();
  // Play (fromPlayButton) or a row's double click.
  void PlayOne(bool fromPlayButton);
  void PlayAll();
  void OpenInWindow(const std::string& movie);
  void CloseMovies();

  CustomListBox* m_list = nullptr;
  MWin* m_movie = nullptr;
  std::vector<EFDXObjectDef> m_rowCache;
  bool m_listBuilt = false;
  bool m_created = false;

 public:
  WindowRegistration<CTutorialWnd> registration;
};

extern CTutorialWnd* g_pTutorialWnd;

// The shell's factory (hidden until shown): it opens popup kind 43, gives
// the title screen its tutorial count and the commands their window.
CTutorialWnd* CreateTutorialWindow(MWin* parent);
