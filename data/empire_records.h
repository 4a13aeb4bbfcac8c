// Small records an empire keeps and writes into its part of a saved game:
// news messages (ONNMessage), bought leases (classLease) and trade-good slots
// (classTradeGoodSlot), with their saved layouts and copy operations; and
// the character comparisons and name hash the empire and the galaxy share.
//
// The empire owns its records (subsystem rules decide when they are made).
// Main thread, and the empire's own AI worker during the AI phases.
#pragma once

#include <string>

#include "core/helpers.h"
#include "platform/win_types.h"

class MemBuffer;

class ONNMessage {
 public:
  ONNMessage();

  void Save(MemBuffer& buffer) const;
  // 0 on success; nonzero (logged) when a saved size does not fit its text or
  // the record ends early.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD version);
  // The partial copy made when a message is queued: texts 1 to 3 and the
  // values the queue needs; text 4, the three further values and value D
  // stay as they are.
  void CopyFrom(const ONNMessage& other);
  // The full copy, except the three further values.
  void Assign(const ONNMessage& other);

  char m_Text1[260];
  char m_Text2[260];
  char m_Text3[260];
  char m_Text4[260];
  LONG m_Kind = 40;
  LONG m_CivIndex = -1;
  LONG m_Status = 0;  // 1 while the slot holds a message
  LONG m_ValueA = -1;
  LONG m_ValueB = 0;
  float m_Float1 = -1.0f;
  float m_Float2 = -1.0f;
  LONG m_ValueC = 0;
  LONG m_Further[3] = {0, 0, 0};
  LONG m_ValueD = 0;
  LONG m_ValueE = -1;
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
  char m_Name[260];
};

// Compare two characters as upper case.
bool CharLessNoCase(char a, char b);
bool CharGreaterNoCase(char a, char b);
// 0 for a null or empty text, else the case-insensitive name hash of the
// whole text.
DWORD HashTextNoCase(const char* text);
