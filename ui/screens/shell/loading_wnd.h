// The loading dialog: while a game is created, loaded or saved, or while
// the online ranking client talks to its service, one dialog shows over
// everything else: a background picture, a caption at the bottom and, for
// creating and loading, a randomly chosen hint with its picture.
//
// LoadingDialog holds the dialog; its window is CLoadSaveWnd, a child of
// the root window for the whole run. One dialog, g_pLoadingDialog, made by
// the game initialisation and deleted at shutdown. The hints come from the
// hints file of the data folder, read into g_Hints once per run.
//
// Ownership: the window owns the current message record and deletes it on
// Hide, on destruction and when SetContent hands it a new one; the
// LoadingDialog only points to it. The window belongs to the window tree.
//
// The hint is drawn from the display stream (g_DisplayRandom), never from
// the rule stream: the main thread's stream is the game's, and a hint shown
// while loading must not change the next turn's draws. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/message_data.h"

namespace pugi {
class xml_node;
}

struct HintRecord {
  std::string image;  // a picture path, empty for none
  std::string text;
};

// The hints in the order of the file; never emptied while the run lasts.
extern std::vector<HintRecord> g_Hints;

// Walks one "Hint" element: "Text" gives the text, "Image" the picture with
// ".\gfx\loading\" put in front of a non-empty name.
class CHintXMLParser {
 public:
  HintRecord Parse(const pugi::xml_node& hint) const;
};

// The body of the screens' UiPort::ReadHints: every "Hint" element below
// the document's "Hints" is appended to g_Hints. 0.
int ReadHintsXml(const pugi::xml_node& document);

// The message record as the loading dialog fills it: the base record's
// picture (the hint picture), body text (the hint text) and title (the
// hint title), plus the background, the caption and whether a hint was
// asked for. Both pictures are files.
class CLoadingMessageData : public CMessageData {
 public:
  std::string strSecondPicture;
  std::string strCaption;
  int bHintShown = 0;
};

class CLoadSaveWnd : public classEditFieldWin {
 public:
  explicit CLoadSaveWnd(MWin* parent);
  ~CLoadSaveWnd() override;

  void Create() override;
  // Hiding deletes the record.
  void Hide(int mode) override;
  void UpdateFields() override;
  // Pointer moves and clicks are consumed; nothing else is handled.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Takes the record, deleting the one it replaces, and shows it.
  void SetMessage(CLoadingMessageData* record);
  const CLoadingMessageData* Message() const { return m_message.get(); }
  WORD Field(const char* objId) const;

 private:
  std::unique_ptr<CLoadingMessageData> m_message;
  bool m_created = false;
};

class LoadingDialog {
 public:
  // The window, a child of the root window named "Loading dialog.", in
  // front of its siblings. Needs g_pRootWindow.
  LoadingDialog();
  // Frees nothing of the window's: a record still shown goes with the
  // window, which the window tree deletes.
  ~LoadingDialog() = default;
  LoadingDialog(const LoadingDialog&) = delete;
  LoadingDialog& operator=(const LoadingDialog&) = delete;

  // Only while hidden: to the front and shown.
  void Show();
  // Always: the window hides (deleting its record).
  void Hide();
  // Hidden also when something else hid the window (every top-level window
  // hides before a full-screen popup), so the next Show shows it again.
  bool IsHidden() const;
  // caption: the bottom text; background null for none; withHint: a hint
  // is chosen (when there are hints); override null for none: the hint's
  // picture is replaced by it and the hint's texts are emptied.
  void SetContent(const char* caption, const char* background, bool withHint, const char* pictureOverride);

  CLoadSaveWnd* Window() const { return m_window; }
  // The window's current record (null when none): asked of the window, so
  // a record the window deleted is never pointed to.
  const CLoadingMessageData* Message() const;

 private:
  int m_hidden = 1;
  CLoadSaveWnd* m_window = nullptr;
};

extern LoadingDialog* g_pLoadingDialog;

// The shell's loading-dialog seam (IShellScreens) sets the caption, the
// background and the hint choice one by one and then shows the dialog:
// the choices wait here and become one SetContent when the dialog shows,
// or at the next frame while it is shown. Without g_pLoadingDialog nothing
// happens.
class LoadingDialogSeam {
 public:
  void SetTitle(const char* title);
  void SetPicture(const char* picture);
  void SetHint(bool shown);
  // The picture in place of the hint's, null or empty for none; forgotten
  // when the dialog hides.
  void SetPictureOverride(const char* picture);
  void Show();
  void Hide();
  bool IsShown() const;
  // Once per frame.
  void NextFrame();

 private:
  void Apply();

  std::string m_caption;
  std::string m_background;
  std::string m_override;
  bool m_hint = false;
  bool m_changed = false;
};
