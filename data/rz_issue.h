// classRZIssueType: one question the Rovere Zavozuz senate can put to the
// vote (RZIssues data files), saved with the game's definitions.
//
// The galaxy owns the issues in a table of 500 (an issue's index is its id)
// and creates them by internal name. Filled on the main thread while data or
// a game loads; read-only afterwards.
#pragma once

#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;

class classRZIssueType {
 public:
  classRZIssueType();

  void LoadFromBucket(const CPropertyBucket& bucket);
  // Unescapes the text into Question, at most 4999 characters.
  void SetQuestion(const char* text);
  // Option 0..5 takes the text cut to 259 characters; other numbers are
  // ignored.
  void SetOption(int number, const char* text);
  void SetInternalName(const char* name);

  void Save(MemBuffer& buffer) const;
  // 0 on success; nonzero (logged) when a saved size does not fit its field
  // or the record ends early.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  char m_InternalName[260];
  char m_Question[5000];
  char m_SubQuestion[260];
  char m_Options[6][260];
  LONG m_Attribute = 0;
  LONG m_AppliesTo = 0;
  LONG m_OptionVal[6] = {};
  LONG m_Value[4] = {};
  LONG m_HowAIWouldVote = 0;
  LONG m_Prereq = 0;
  LONG m_Probability = 0;
  LONG m_YearsInEffect = 0;
  LONG m_QuestionStr[4] = {};
};
