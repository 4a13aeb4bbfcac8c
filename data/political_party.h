// classPoliticalPartyType: one political party an empire's government can be
// formed by, read from the PoliticalParties data files and saved with the
// game's definitions.
//
// The galaxy owns every party (a list through KXLinkedList, in creation
// order) and creates them by internal name; nothing else frees them. Filled
// on the main thread while data loads; read-only afterwards (also from the AI
// worker).
#pragma once

#include "core/linked_list.h"
#include "data/game_types.h"
#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;

class classPoliticalPartyType : public KXLinkedList {
 public:
  classPoliticalPartyType();
  ~classPoliticalPartyType() override = default;

  // Reads the party's values from its data item (InternalName is the
  // galaxy's business).
  void LoadFromBucket(const CPropertyBucket& bucket);
  // 0xFF000000 + red << 16 + green << 8 + blue, each cut to 8 bits.
  DWORD GetColor() const;
  void SetBonus(int ability, LONG value);
  void SetPenalty(int ability, LONG value);
  LONG GetBonus(int ability) const;
  LONG GetPenalty(int ability) const;
  // Unescapes the text into Description, at most 998 characters.
  void SetDescription(const char* text);
  void SetInternalName(const char* name);

  void Save(MemBuffer& buffer) const;
  // 0 on success; nonzero (logged) when a saved size does not fit its field
  // or the record ends early.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  char m_InternalName[50];
  char m_DisplayName[50];
  char m_Description[999];
  char m_OpposingParty[50];
  char m_Model[260];
  LONG m_Bonuses[NUM_ABILITIES];
  LONG m_Penalties[NUM_ABILITIES];
  LONG m_ID = -1;
  LONG m_OpposingID = -1;
  LONG m_ColorRed = 0;
  LONG m_ColorGreen = 0;
  LONG m_ColorBlue = 0;
};

// Reads an "ability:value, ability:value" list into values (NUM_ABILITIES
// entries); pairs for an ability outside are ignored. A null text changes nothing.
void ReadAbilityValueList(const char* text, LONG* values);
