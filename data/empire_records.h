// Small records an empire keeps and writes into its part of a saved game:
// news messages (ONNMessage), bought leases (classLease) and trade-good slots
// (classTradeGoodSlot), with their saved layouts and copy operations; and
// the character comparisons and name hash the empire and the galaxy share.
//
// The empire owns its records (subsystem rules decide when they are made).
// Main thread, and the empire's own AI worker during the AI phases.
#pragma once

#include <string>

#include "core/linked_list.h"
#include "platform/win_types.h"

class MemBuffer;

// Kinds of news messages the rules name; the other senders pick their own
// numbers. Kinds 1, 2 and 21 are never queued.
enum NewsKind : LONG {
  NEWS_IMPROVEMENT_COMPLETED = 1,
  NEWS_SHIP_COMPLETED = 2,
  NEWS_TECH_RESEARCHED = 7,
  NEWS_AGENT_AVAILABLE = 21,
  NEWS_AGENT_NULLIFIED = 23,          // kept its full time even about a foreign colony
  NEWS_TRADE_ROUTE_ESTABLISHED = 25,  // the local player's route opened
  NEWS_TRADE_ROUTE_BROKEN = 26,       // a route from the local player's planet ended
  NEWS_DEFAULT = 40,                  // a fresh record's kind
};

class ONNMessage {
 public:
  ONNMessage();

  void Save(MemBuffer& buffer) const;
  // 0 on success; nonzero (logged) when a saved size does not fit its text or
  // the record ends early.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);
  // The record copy (a message stored or queued): the kind, the map point,
  // planet, object, turn, age, in-use flag and the first three texts; the
  // fourth text and the sender's four words stay as they are.
  void CopyFrom(const ONNMessage& other);
  // The full copy, except the sender's three words.
  void Assign(const ONNMessage& other);

  static constexpr DWORD TEXT_SIZE = 260;
  char m_Headline[TEXT_SIZE];    // the text shown
  char m_Picture[TEXT_SIZE];     // picture or icon name
  char m_ThirdText[TEXT_SIZE];   // further text of some senders
  char m_FourthText[TEXT_SIZE];  // the improvement message's caller text; not copied, not saved
  LONG m_Kind = NEWS_DEFAULT;    // what the news is about (NewsKind or a sender's own)
  LONG m_Object = -1;            // ship number, improvement or slot, by sender
  LONG m_InUse = 0;              // 1 while a slot holds the message
  LONG m_Planet = -1;            // the planet it concerns, -1 none
  LONG m_Age = 0;                // turns in its slot, 0..3
  float m_PosX = -1.0f;          // the map point Go-To centres on; -1 none
  float m_PosY = -1.0f;
  LONG m_PosWord = 0;  // third word of the map point
  LONG m_SenderWords[3] = {0, 0, 0};
  LONG m_SenderWord = 0;
  LONG m_Turn = -1;  // the turn it was queued on
};

class classLease : public KXLinkedList {
 public:
  classLease() = default;
  ~classLease() override = default;

  void Save(MemBuffer& buffer) const;
  // The name exists only in saves of version 50 and later.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  LONG m_PerTurnPayment = 0;
  LONG m_Price = 0;
  LONG m_Turns = 0;
  // The other empire's slot of a running payment; not saved.
  LONG m_Partner = -1;
  std::string m_Name;
};

class classTradeGoodSlot {
 public:
  classTradeGoodSlot();

  void Save(MemBuffer& buffer) const;
  // Saves of version 4 or less have no fifth value (it stays 0).
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);

  LONG m_Values[6] = {0, -1, -1, 0, 0, 0};
  // The entries of m_Values; the factor is a float stored in its word.
  enum : int {
    TRADE_GOOD_KIND = 0,
    TRADE_GOOD_OWNER = 1,
    TRADE_GOOD_ABILITY = 2,
    TRADE_GOOD_AMOUNT = 3,
    TRADE_GOOD_FACTOR = 4,
    TRADE_GOOD_SPARE = 5,
  };
  // The kind of a slot whose good counts for its owner.
  static constexpr LONG TRADE_GOOD_ACTIVE = 10;
  char m_Name[260];
};

// Compare two characters as upper case.
bool CharLessNoCase(char a, char b);
bool CharGreaterNoCase(char a, char b);
// 0 for a null or empty text, else the case-insensitive name hash of the
// whole text.
DWORD HashTextNoCase(const char* text);
