#include "data/empire_records.h"

#include <cctype>
#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/record_io.h"
#include "platform/safeguards.h"

// ---- ONNMessage ----

ONNMessage::ONNMessage() {
  std::memset(m_Text1, 0, sizeof(m_Text1));
  std::memset(m_Text2, 0, sizeof(m_Text2));
  std::memset(m_Text3, 0, sizeof(m_Text3));
  std::memset(m_Text4, 0, sizeof(m_Text4));
}

void ONNMessage::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_Kind);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Text1)));
  chunk.Write(m_Text1, sizeof(m_Text1));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Text2)));
  chunk.Write(m_Text2, sizeof(m_Text2));
  chunk.WriteValue(m_ValueA);
  chunk.WriteValue(m_ValueB);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Text3)));
  chunk.Write(m_Text3, sizeof(m_Text3));
  chunk.WriteValue(m_Float1);
  chunk.WriteValue(m_Float2);
  chunk.WriteValue(m_ValueC);
  chunk.Write(m_Further, sizeof(m_Further));
  chunk.WriteValue(m_CivIndex);
  chunk.End();
}

int ONNMessage::Load(const void* data, DWORD size, DWORD& consumed, DWORD /*version*/) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const char* what = "News message";
  in.ReadValue(m_Kind);
  bool ok = ReadSizedTextField(in, m_Text1, sizeof(m_Text1), what) &&
            ReadSizedTextField(in, m_Text2, sizeof(m_Text2), what);
  if (ok) {
    in.ReadValue(m_ValueA);
    in.ReadValue(m_ValueB);
    ok = ReadSizedTextField(in, m_Text3, sizeof(m_Text3), what);
  }
  if (ok) {
    in.ReadValue(m_Float1);
    in.ReadValue(m_Float2);
    in.ReadValue(m_ValueC);
    in.Read(m_Further, sizeof(m_Further));
    in.ReadValue(m_CivIndex);
    ok = !reader.Failed();
  }
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}

void ONNMessage::CopyFrom(const ONNMessage& other) {
  m_Kind = other.m_Kind;
  m_Float1 = other.m_Float1;
  m_Float2 = other.m_Float2;
  m_ValueC = other.m_ValueC;
  m_ValueA = other.m_ValueA;
  m_CivIndex = other.m_CivIndex;
  m_ValueE = other.m_ValueE;
  m_ValueB = other.m_ValueB;
  m_Status = other.m_Status;
  CopyToField(m_Text2, sizeof(m_Text2), other.m_Text2);
  CopyToField(m_Text3, sizeof(m_Text3), other.m_Text3);
  CopyToField(m_Text1, sizeof(m_Text1), other.m_Text1);
}

void ONNMessage::Assign(const ONNMessage& other) {
  std::memcpy(m_Text1, other.m_Text1, sizeof(m_Text1));
  std::memcpy(m_Text2, other.m_Text2, sizeof(m_Text2));
  std::memcpy(m_Text3, other.m_Text3, sizeof(m_Text3));
  std::memcpy(m_Text4, other.m_Text4, sizeof(m_Text4));
  m_Kind = other.m_Kind;
  m_CivIndex = other.m_CivIndex;
  m_Status = other.m_Status;
  m_ValueA = other.m_ValueA;
  m_ValueB = other.m_ValueB;
  m_Float1 = other.m_Float1;
  m_Float2 = other.m_Float2;
  m_ValueC = other.m_ValueC;
  m_ValueD = other.m_ValueD;
  m_ValueE = other.m_ValueE;
}

// ---- classLease ----

void classLease::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_PerTurnPayment);
  chunk.WriteValue(m_Price);
  chunk.WriteValue(m_Turns);
  chunk.WriteString(m_Name);
  chunk.End();
}

int classLease::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  in.ReadValue(m_PerTurnPayment);
  in.ReadValue(m_Price);
  in.ReadValue(m_Turns);
  if (version > 49) {
    in.ReadString(m_Name);
  } else {
    m_Name.clear();
  }
  const bool ok = !reader.Failed();
  if (!ok) DebugError("Lease: saved record ends early");
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}

// ---- classTradeGoodSlot ----

classTradeGoodSlot::classTradeGoodSlot() { CopyToField(m_Name, sizeof(m_Name), "empty"); }

void classTradeGoodSlot::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  // The second value is stored first.
  chunk.WriteValue(m_Values[1]);
  chunk.WriteValue(m_Values[0]);
  chunk.Write(&m_Values[2], 4 * sizeof(LONG));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Name)));
  chunk.Write(m_Name, sizeof(m_Name));
  chunk.End();
}

int classTradeGoodSlot::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  in.ReadValue(m_Values[1]);
  in.ReadValue(m_Values[0]);
  in.ReadValue(m_Values[2]);
  in.ReadValue(m_Values[3]);
  if (version > 4) in.ReadValue(m_Values[4]);
  in.ReadValue(m_Values[5]);
  const bool ok = !reader.Failed() && ReadSizedTextField(in, m_Name, sizeof(m_Name), "Trade-good slot");
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}

// ---- Comparisons and hash ----

bool CharLessNoCase(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) < std::toupper(static_cast<unsigned char>(b));
}

bool CharGreaterNoCase(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) > std::toupper(static_cast<unsigned char>(b));
}

DWORD HashTextNoCase(const char* text) {
  if (!text || !*text) return 0;
  return static_cast<DWORD>(HashNameNoCase(text, static_cast<unsigned>(std::strlen(text))));
}
