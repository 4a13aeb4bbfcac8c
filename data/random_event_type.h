// classRandomEventType: one random event that can befall an empire (Events
// data files), and classPlanetTypeEntry, a record that exists only in saved
// games. Both are saved with the game's definitions.
//
// The galaxy owns them (event types in a table of 1000, planet-type entries
// in a vector). Filled on the main thread while data or a game loads;
// read-only afterwards.
#pragma once

#include <string>

#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;

class classRandomEventType {
 public:
  // "GoodValue", "NeutralValue", "EvilValue" and "MoralityWeight" are held
  // to -kValueLimit..kValueLimit when read from data (logged).
  static constexpr LONG kValueLimit = 1000000;

  // Reads the values of the data item (InternalName is the galaxy's).
  void LoadFromBucket(const CPropertyBucket& bucket);

  void Save(MemBuffer& buffer) const;
  // Reads a saved record; saves older than version 20 have their own layout.
  // 0 on success, nonzero (logged) for a malformed record.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  std::string m_InternalName;
  std::string m_Title;
  std::string m_Description;
  std::string m_GoodOption;
  std::string m_NeutralOption;
  std::string m_EvilOption;
  std::string m_Image;
  LONG m_GoodAttribute = 0;
  LONG m_NeutralAttribute = 0;
  LONG m_EvilAttribute = 0;
  LONG m_GoodValue = 0;
  LONG m_NeutralValue = 0;
  LONG m_EvilValue = 0;
  LONG m_GoodPopChange = 0;
  LONG m_NeutralPopChange = 0;
  LONG m_EvilPopChange = 0;
  LONG m_EventType = 0;
  LONG m_MoralityWeight = 0;
};

// Nothing creates these except a saved game and nothing reads their values;
// they are kept so that saved games stay readable and save back unchanged.
class classPlanetTypeEntry {
 public:
  classPlanetTypeEntry();

  void Save(MemBuffer& buffer) const;
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  char m_Name[50];
  char m_Texts[4][260];
  LONG m_Values[4] = {15, -1, -1, 0};
};
