/*
 * Checks the saved form of the records an empire owns: messages, leases and trade good slots.
 * Single records are saved, loaded and saved again, and older layouts are made by writing plain
 * numbers or by cutting a value out of new bytes. A whole empire then goes through the same round
 * trip, where the local player's number matters because another empire's record carries no
 * messages. The last test covers the character comparisons and the text hash that ignore case.
 */
#include "data/empire_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "empire/civilization.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_records.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "tests/game/data/game_test_support.h"
#include "tests/support/written_bytes.h"

namespace {

using RecordBytes = std::vector<unsigned char>;

RecordBytes BufferBytes(MemBuffer& buffer) { return qvtest::WrittenBytes(buffer); }

template <typename Record>
RecordBytes SaveChunk(const Record& record) {
  MemBuffer buffer(nullptr);
  record.Save(buffer);
  return BufferBytes(buffer);
}

// Gives the length word at the front of a chunk; the record itself starts four bytes later.
DWORD Body(const RecordBytes& chunk) {
  DWORD n = 0;
  std::memcpy(&n, chunk.data(), 4);
  return n;
}

class EmpireRecordsTest : public ::testing::Test {
 protected:
  qvtest::GameScope scope;
};

TEST_F(EmpireRecordsTest, MessageSavesWhatItShouldAndLoadsItBack) {
  ONNMessage message;
  std::strcpy(message.m_Headline, "Colony founded");
  std::strcpy(message.m_Picture, "Nova");
  std::strcpy(message.m_ThirdText, "gfx\\news.png");
  // Filled so that a fourth text slipping into the saved form would show up after loading.
  std::strcpy(message.m_FourthText, "not saved");
  message.m_Kind = 7;
  message.m_Object = 3;
  message.m_InUse = 1;
  message.m_Planet = 11;
  message.m_Age = 12;
  message.m_PosX = 1.5f;
  message.m_PosY = 2.5f;
  message.m_PosWord = 13;
  message.m_SenderWords[2] = 14;
  message.m_SenderWord = 15;
  message.m_Turn = 16;
  const RecordBytes first = SaveChunk(message);
  // 4 + 792 + 8 + 24 + 4 = 832 bytes. The three texts take 264 each with their size words, which
  // leaves no room for the fourth.
  EXPECT_EQ(Body(first), 4u + 3 * (4 + 260) + 8 + 24 + 4);

  ONNMessage loaded;
  DWORD consumed = 0;
  ASSERT_EQ(loaded.Load(first.data() + 4, Body(first), consumed, 52), 0);
  EXPECT_EQ(consumed, Body(first));
  EXPECT_EQ(SaveChunk(loaded), first);
  EXPECT_STREQ(loaded.m_FourthText, "");
  EXPECT_EQ(loaded.m_SenderWords[2], 14);
  EXPECT_EQ(loaded.m_InUse, 0);  // not saved
  // The original has turn 16, but the turn does not come back from a load: the record shows -1.
  EXPECT_EQ(loaded.m_Turn, -1);

  ONNMessage queued;
  queued.m_SenderWords[0] = 99;
  queued.m_SenderWord = 98;
  // CopyFrom takes the headline, the turn and the in-use mark but leaves the target's sender
  // values alone. That is why 99 and 98 are put in first and why word 2 stays 0 although the
  // source has 14.
  queued.CopyFrom(message);
  EXPECT_STREQ(queued.m_Headline, "Colony founded");
  EXPECT_STREQ(queued.m_FourthText, "");
  EXPECT_EQ(queued.m_SenderWords[0], 99);
  EXPECT_EQ(queued.m_SenderWords[2], 0);
  EXPECT_EQ(queued.m_SenderWord, 98);
  EXPECT_EQ(queued.m_Turn, 16);
  EXPECT_EQ(queued.m_InUse, 1);

  ONNMessage full;
  // Assign goes further than CopyFrom and takes the fourth text and m_SenderWord too, yet it still
  // does not copy the m_SenderWords array.
  full.Assign(message);
  EXPECT_STREQ(full.m_FourthText, "not saved");
  EXPECT_EQ(full.m_SenderWord, 15);
  EXPECT_EQ(full.m_SenderWords[2], 0);

  // An oversized text size is refused without touching memory past the field.
  RecordBytes bad = first;
  const DWORD big = 4096;
  // Offset 8 passes the chunk length and the first word of the body, and so reaches the size of
  // the first text.
  std::memcpy(bad.data() + 4 + 4, &big, 4);
  ONNMessage refused;
  EXPECT_NE(refused.Load(bad.data() + 4, Body(bad), consumed, 52), 0);
}

TEST_F(EmpireRecordsTest, LeaseNameOnlyInNewerSaves) {
  classLease lease;
  lease.m_PerTurnPayment = 5;
  lease.m_Price = 100;
  lease.m_Turns = 20;
  lease.m_Name = "Orbital dock";
  const RecordBytes first = SaveChunk(lease);
  classLease loaded;
  DWORD consumed = 0;
  ASSERT_EQ(loaded.Load(first.data() + 4, Body(first), consumed, 50), 0);
  EXPECT_EQ(SaveChunk(loaded), first);

  // A version-49 record is the three numbers alone.
  const LONG old[] = {7, 70, 10};
  classLease older;
  // Filled beforehand to show that loading an old record clears the name and does not leave an
  // earlier one standing.
  older.m_Name = "stale";
  ASSERT_EQ(older.Load(old, sizeof(old), consumed, 49), 0);
  EXPECT_EQ(consumed, sizeof(old));
  EXPECT_EQ(older.m_Price, 70);
  EXPECT_EQ(older.m_Name, "");
}

TEST_F(EmpireRecordsTest, TradeGoodSlotVersionFourHasNoFifthValue) {
  classTradeGoodSlot slot;
  EXPECT_STREQ(slot.m_Name, "empty");
  for (int i = 0; i < 6; ++i) slot.m_Values[i] = 10 + i;
  const RecordBytes first = SaveChunk(slot);
  LONG head[2];
  std::memcpy(head, first.data() + 4, sizeof(head));
  EXPECT_EQ(head[0], 11);  // the second value comes first
  EXPECT_EQ(head[1], 10);
  classTradeGoodSlot loaded;
  DWORD consumed = 0;
  ASSERT_EQ(loaded.Load(first.data() + 4, Body(first), consumed, 52), 0);
  EXPECT_EQ(SaveChunk(loaded), first);

  RecordBytes old(first.begin() + 4, first.end());
  // The chunk length is already cut off here, so the fifth four-byte value lies at 4 * 4 = 16. The
  // swap of the first two values does not move it.
  old.erase(old.begin() + 16, old.begin() + 20);  // drop the fifth value
  classTradeGoodSlot older;
  ASSERT_EQ(older.Load(old.data(), static_cast<DWORD>(old.size()), consumed, 4), 0);
  EXPECT_EQ(consumed, old.size());
  EXPECT_EQ(older.m_Values[4], 0);
  // The sixth value still arrives as 15, so the old layout leaves a gap at the fifth value and
  // does not shift the later one down.
  EXPECT_EQ(older.m_Values[5], 15);
}

TEST_F(EmpireRecordsTest, EmpireSavesItsRecordsAndLoadsThemBack) {
  // Must match the empire's number below, since messages are saved for the local player's empire.
  g_ulLocalPlayerID = 1;
  CivilizationState civ;
  civ.m_PlayerID = 1;
  civ.Improvements().GetTradeGoodSlot(3)->m_Values[0] = 10;
  std::strcpy(civ.Improvements().GetTradeGoodSlot(3)->m_Name, "Spice");
  civ.Messages().GetMessageSlot(5)->m_InUse = 1;
  std::strcpy(civ.Messages().GetMessageSlot(5)->m_Headline, "Hello");
  civ.Messages().GetMessageSlot(9)->m_InUse = 1;
  auto* lease = new classLease();
  lease->m_Name = "Dock";
  civ.Leases().m_Leases.Append(lease);
  auto* payment = new classLease();
  payment->m_Turns = 3;
  civ.Leases().m_Agreements.Append(payment);
  auto* payment2 = new classLease();
  civ.Leases().m_Agreements.Append(payment2);

  MemBuffer out(nullptr);
  civ.Records().SaveEmpireRecords(out);
  const RecordBytes first = BufferBytes(out);

  CivilizationState back;
  back.m_PlayerID = 1;
  MemBufferReader reader(first.data(), static_cast<DWORD>(first.size()));
  MemBuffer& in = reader.Buffer();
  ASSERT_EQ(back.Records().LoadEmpireRecords(in, 52), 0);
  EXPECT_EQ(in.GetPosition(), first.size());
  EXPECT_STREQ(back.Improvements().GetTradeGoodSlot(3)->m_Name, "Spice");
  // The message sat in slot 5 and comes back in slot 0: saved messages are packed from the front,
  // and their slot numbers are not kept.
  EXPECT_STREQ(back.Messages().GetMessageSlot(0)->m_Headline, "Hello");
  EXPECT_EQ(back.Leases().m_Agreements.Count(), 2);
  MemBuffer again(nullptr);
  back.Records().SaveEmpireRecords(again);
  // The second save can match only if the loaded messages count as in use again, although
  // ONNMessage itself does not save that mark.
  EXPECT_EQ(BufferBytes(again), first);

  // Another empire's record holds no messages.
  CivilizationState other;
  other.m_PlayerID = 4;
  MemBuffer otherOut(nullptr);
  other.Records().SaveEmpireRecords(otherOut);
  // Each of the 50 trade good slots takes 292 bytes: its length, six values, a size word and a
  // name of 260. With three more words the record comes to 14612.
  EXPECT_EQ(BufferBytes(otherOut).size(), 4 + 50 * (4 + 24 + 4 + 260) + 4 + 4u);

  // A message count above the 200 slots fails the load.
  RecordBytes bad(first.begin(), first.begin() + 4 + 50 * (4 + 24 + 4 + 260));
  const DWORD many = 201;
  const auto* p = reinterpret_cast<const unsigned char*>(&many);
  bad.insert(bad.end(), p, p + 4);
  CivilizationState refused;
  // The local player's number again, so that the load expects a message count at this place.
  refused.m_PlayerID = 1;
  MemBufferReader badIn(bad.data(), static_cast<DWORD>(bad.size()));
  EXPECT_NE(refused.Records().LoadEmpireRecords(badIn.Buffer(), 52), 0);
}

TEST_F(EmpireRecordsTest, ComparisonsAndHashIgnoreCase) {
  EXPECT_TRUE(CharLessNoCase('a', 'B'));
  // Letters equal apart from case are not less than each other, as a strict ordering for sorting
  // requires.
  EXPECT_FALSE(CharLessNoCase('b', 'B'));
  EXPECT_TRUE(CharGreaterNoCase('z', 'A'));
  // 2146 is 65 * 32 + 66, from the codes of the capitals A and B, so both spellings give the same
  // hash.
  EXPECT_EQ(HashTextNoCase("ab"), 2146u);
  EXPECT_EQ(HashTextNoCase("AB"), 2146u);
  EXPECT_EQ(HashTextNoCase(""), 0u);
  EXPECT_EQ(HashTextNoCase(nullptr), 0u);
}

}  // namespace
