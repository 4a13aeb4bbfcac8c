#include "data/empire_records.h"

#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/name_hash.h"
#include "data/record_io.h"
#include "platform/text.h"
#include "platform/safeguards.h"

// ---- ONNMessage ----

ONNMessage::ONNMessage() {
  std::memset(m_Headline, 0, sizeof(m_Headline));
  std::memset(m_Picture, 0, sizeof(m_Picture));
  std::memset(m_ThirdText, 0, sizeof(m_ThirdText));
  std::memset(m_FourthText, 0, sizeof(m_FourthText));
}

void ONNMessage::Save(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(m_Kind);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Headline)));
  chunk.Write(m_Headline, sizeof(m_Headline));
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_Picture)));
  chunk.Write(m_Picture, sizeof(m_Picture));
  chunk.WriteValue(m_Planet);
  chunk.WriteValue(m_Age);
  chunk.WriteValue(static_cast<DWORD>(sizeof(m_ThirdText)));
  chunk.Write(m_ThirdText, sizeof(m_ThirdText));
  chunk.WriteValue(m_PosX);
  chunk.WriteValue(m_PosY);
  chunk.WriteValue(m_PosWord);
  chunk.Write(m_SenderWords, sizeof(m_SenderWords));
  chunk.WriteValue(m_Object);
  chunk.End();
}

int ONNMessage::Load(const void* data, DWORD size, DWORD& consumed, DWORD /*version*/) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  const char* what = "News message";
  in.ReadValue(m_Kind);
  bool ok = ReadSizedTextField(in, m_Headline, sizeof(m_Headline), what) &&
            ReadSizedTextField(in, m_Picture, sizeof(m_Picture), what);
  if (ok) {
    in.ReadValue(m_Planet);
    in.ReadValue(m_Age);
    ok = ReadSizedTextField(in, m_ThirdText, sizeof(m_ThirdText), what);
  }
  if (ok) {
    in.ReadValue(m_PosX);
    in.ReadValue(m_PosY);
    in.ReadValue(m_PosWord);
    in.Read(m_SenderWords, sizeof(m_SenderWords));
    in.ReadValue(m_Object);
    ok = !reader.Failed();
  }
  consumed = in.GetPosition();
  return ok ? 0 : 1;
}

void ONNMessage::CopyFrom(const ONNMessage& other) {
  m_Kind = other.m_Kind;
  m_PosX = other.m_PosX;
  m_PosY = other.m_PosY;
  m_PosWord = other.m_PosWord;
  m_Planet = other.m_Planet;
  m_Object = other.m_Object;
  m_Turn = other.m_Turn;
  m_Age = other.m_Age;
  m_InUse = other.m_InUse;
  CopyToField(m_Picture, sizeof(m_Picture), other.m_Picture);
  CopyToField(m_ThirdText, sizeof(m_ThirdText), other.m_ThirdText);
  CopyToField(m_Headline, sizeof(m_Headline), other.m_Headline);
}

void ONNMessage::Assign(const ONNMessage& other) {
  std::memcpy(m_Headline, other.m_Headline, sizeof(m_Headline));
  std::memcpy(m_Picture, other.m_Picture, sizeof(m_Picture));
  std::memcpy(m_ThirdText, other.m_ThirdText, sizeof(m_ThirdText));
  std::memcpy(m_FourthText, other.m_FourthText, sizeof(m_FourthText));
  m_Kind = other.m_Kind;
  m_Object = other.m_Object;
  m_InUse = other.m_InUse;
  m_Planet = other.m_Planet;
  m_Age = other.m_Age;
  m_PosX = other.m_PosX;
  m_PosY = other.m_PosY;
  m_PosWord = other.m_PosWord;
  m_SenderWord = other.m_SenderWord;
  m_Turn = other.m_Turn;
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
  return static_cast<unsigned char>(plat::ToUpperAscii(a)) <
         static_cast<unsigned char>(plat::ToUpperAscii(b));
}

bool CharGreaterNoCase(char a, char b) {
  return static_cast<unsigned char>(plat::ToUpperAscii(a)) >
         static_cast<unsigned char>(plat::ToUpperAscii(b));
}

DWORD HashTextNoCase(const char* text) {
  if (!text || !*text) return 0;
  return static_cast<DWORD>(HashNameNoCase(text, static_cast<unsigned>(std::strlen(text))));
}
