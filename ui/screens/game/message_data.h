// CMessageData: one message or prompt on its way from the code that raises
// it to the window that shows it: picture, texts, sound cue, the map
// position it concerns, the buttons the player gets, and what to do with
// the answer (subclasses override OnResult).
//
// Ownership is one rule everywhere: a popup request owns its record until a
// window takes it, and that window deletes it exactly once, answered or not.
#pragma once

#include <string>

class CMessageData {
 public:
  static constexpr size_t PICTURE_SIZE = 260;

  CMessageData();
  virtual ~CMessageData();
  CMessageData(const CMessageData&) = delete;
  CMessageData& operator=(const CMessageData&) = delete;

  // Called once by the showing window when the player answers: the entry
  // field's text (null where the window has none) and the button, 1 for
  // "Yes"/"Cancel", 2 for "No"/"Done" (alerts answer 2). Does nothing here.
  virtual void OnResult(const char* text, int button);

  // Copies at most 259 characters (a longer name is cut, with a log line)
  // and zeroes the rest of the field; null clears it.
  void SetPicture(const char* name);
  // Null empties the text or the cue.
  void SetText(const char* text);
  void SetSound(const char* cue);

  char szPicture[PICTURE_SIZE] = {};
  std::string strText;
  std::string strEntryText;
  std::string strTitle;
  std::string strSound;
  int nMapX = -1;
  int nMapY = -1;
  int bYesNo = 0;
  int bCancel = 0;
  int bNoButtons = 0;
  int bEntryField = 0;
  int bTextureName = 0;
  int nSpeakerCivID = -1;
};
