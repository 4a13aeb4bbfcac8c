/*
 * Saves and loads news messages, leases and trade-good slots, and supplies text comparisons and a
 * hash that ignore letter case. Each record type has one static layout, built on first use, which
 * both its Save and its Load run through, so the two agree on the order of fields. The Load
 * methods turn the layout's success flag into 0 for success and 1 for failure. News messages also
 * have two ways of copying, which differ in the fields they carry.
 */
#include "data/empire_records.h"

#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/name_hash.h"
#include "core/saved_record.h"
#include "data/record_io.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

const SavedRecord<ONNMessage>& ONNMessageLayout() {
  using R = ONNMessage;
  using S = SavedRecord<R>;
  // The entries stand in stored order, so moving one changes the format of saved data. m_Turn,
  // m_InUse and m_FourthText have no entry in this layout.
  static const S layout{"News message",
                        {
                            S::Value<&R::m_Kind>(),
                            S::SizedTexts<&R::m_Headline>(),
                            S::SizedTexts<&R::m_Picture>(),
                            S::Value<&R::m_Planet>(),
                            S::Value<&R::m_Age>(),
                            S::SizedTexts<&R::m_ThirdText>(),
                            S::Value<&R::m_PosX>(),
                            S::Value<&R::m_PosY>(),
                            S::Value<&R::m_PosWord>(),
                            S::Value<&R::m_SenderWords>(),
                            S::Value<&R::m_Object>(),
                        }};
  return layout;
}

const SavedRecord<classLease>& LeaseLayout() {
  using R = classLease;
  using S = SavedRecord<R>;
  // The name belongs to the data only from version 50 on; for older versions the Otherwise() rule
  // applies instead of a read.
  static const S layout{"Lease",
                        {
                            S::Value<&R::m_PerTurnPayment>(),
                            S::Value<&R::m_Price>(),
                            S::Value<&R::m_Turns>(),
                            S::Text<&R::m_Name>().Since(50).Otherwise(),
                        }};
  return layout;
}

const SavedRecord<classTradeGoodSlot>& TradeGoodSlotLayout() {
  using R = classTradeGoodSlot;
  using S = SavedRecord<R>;
  // The fifth value is read only from version 5 on, so older data goes straight from the fourth
  // value to the sixth.
  static const S layout{"Trade-good slot",
                        {
                            // The second value is stored first.
                            S::Element<&R::m_Values, 1>(),
                            S::Element<&R::m_Values, 0>(),
                            S::Element<&R::m_Values, 2>(),
                            S::Element<&R::m_Values, 3>(),
                            S::Element<&R::m_Values, 4>().Since(5),
                            S::Element<&R::m_Values, 5>(),
                            S::SizedTexts<&R::m_Name>(),
                        }};
  return layout;
}

}  // namespace

// ---- ONNMessage ----

ONNMessage::ONNMessage() {
  // The arrays are zeroed whole, not just ended at the first byte, because Assign copies each of
  // them at full length.
  std::memset(m_Headline, 0, sizeof(m_Headline));
  std::memset(m_Picture, 0, sizeof(m_Picture));
  std::memset(m_ThirdText, 0, sizeof(m_ThirdText));
  std::memset(m_FourthText, 0, sizeof(m_FourthText));
}

void ONNMessage::Save(MemBuffer& buffer) const { ONNMessageLayout().Save(*this, buffer); }

int ONNMessage::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return ONNMessageLayout().Load(*this, data, size, consumed, version) ? 0 : 1;
}

// Copies the texts as bounded strings and leaves this message's m_FourthText and m_SenderWord as
// they were; Assign carries those two as well.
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

// Copies the text arrays byte for byte, including whatever lies behind the end of each text.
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

void classLease::Save(MemBuffer& buffer) const { LeaseLayout().Save(*this, buffer); }

int classLease::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return LeaseLayout().Load(*this, data, size, consumed, version) ? 0 : 1;
}

// ---- classTradeGoodSlot ----

classTradeGoodSlot::classTradeGoodSlot() { CopyToField(m_Name, sizeof(m_Name), "empty"); }

void classTradeGoodSlot::Save(MemBuffer& buffer) const { TradeGoodSlotLayout().Save(*this, buffer); }

int classTradeGoodSlot::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  return TradeGoodSlotLayout().Load(*this, data, size, consumed, version) ? 0 : 1;
}

// ---- Comparisons and hash ----

bool CharLessNoCase(char a, char b) {
  // The unsigned casts keep bytes from 128 up behind the ASCII letters where char is signed: 0xE9
  // compares as 233, not as -23. Upper-casing first makes 'a' (65) less than 'B' (66).
  return static_cast<unsigned char>(plat::ToUpperAscii(a)) <
         static_cast<unsigned char>(plat::ToUpperAscii(b));
}

bool CharGreaterNoCase(char a, char b) {
  // Strict like its counterpart: for 'a' and 'A' both comparisons are false, so a sort treats them
  // as equal.
  return static_cast<unsigned char>(plat::ToUpperAscii(a)) >
         static_cast<unsigned char>(plat::ToUpperAscii(b));
}

DWORD HashTextNoCase(const char* text) {
  // Null and empty text share the hash 0, and null never reaches strlen.
  if (!text || !*text) return 0;
  return static_cast<DWORD>(HashNameNoCase(text, static_cast<unsigned>(std::strlen(text))));
}
