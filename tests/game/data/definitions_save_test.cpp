// Parties, event types, planet-type entries, Rovere Zavozuz issues and star
// types: filled from data items and saved in the layouts saved games use.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "data/star_types.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/data/game_test_support.h"
#include "tests/support/written_bytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The saved chunk of a record: its u32 length and body.
template <typename Record>
Bytes SaveChunk(const Record& record) {
  MemBuffer buffer(nullptr);
  record.Save(buffer);
  return qvtest::WrittenBytes(buffer);
}

// Reads the length word at the front of a chunk, which must hold at least four bytes. memcpy
// avoids any demand on the alignment of the data.
DWORD Body(const Bytes& chunk) {
  DWORD n = 0;
  std::memcpy(&n, chunk.data(), 4);
  return n;
}

// Save, load into a fresh record, save again: the bytes must not change and
// the load must consume the whole body.
template <typename Record, typename LoadFn>
void ExpectRoundTrip(const Record& original, LoadFn load) {
  const Bytes first = SaveChunk(original);
  // The length word does not count its own four bytes.
  ASSERT_EQ(Body(first), first.size() - 4);
  Record loaded;
  DWORD consumed = 0;
  // Load takes the body alone, so the pointer skips the length word that SaveChunk puts in front.
  ASSERT_EQ(load(loaded, first.data() + 4, Body(first), consumed), 0);
  EXPECT_EQ(consumed, Body(first));
  // Comparing bytes covers the saved fields only; a field that Save leaves out has to be checked
  // separately.
  EXPECT_EQ(SaveChunk(loaded), first);
}

// Appends the value as it lies in memory, the same byte order in which Body reads it.
void PutU32(Bytes& b, DWORD v) {
  const auto* p = reinterpret_cast<const unsigned char*>(&v);
  b.insert(b.end(), p, p + 4);
}

class DefinitionsTest : public ::testing::Test {
 protected:
  qvtest::GameScope scope;
};

TEST_F(DefinitionsTest, PartyReadsItsBucket) {
  classGalaxy& galaxy = scope.Galaxy();
  CPropertyBucket bucket;
  bucket.AddValue("InternalName", "Greens");
  // Sixty letters go into a field of 50 bytes, so 49 of them and the terminator remain.
  bucket.AddValue("DisplayName", std::string(60, 'D').c_str());
  // The text holds a backslash and an n as two characters; reading the item turns them into one
  // line feed.
  bucket.AddValue("Description", "Grow\\nthings");
  bucket.AddValue("OpposingParty", "Miners");
  bucket.AddValue("Bonus", "3:10, 8:-5");
  // Ability 40 is outside the range, so the pair is dropped and every penalty stays 0.
  bucket.AddValue("Penalty", "40:7");
  bucket.AddInt("ColorRed", 300);
  bucket.AddInt("ColorBlue", 1);
  classPoliticalPartyType* greens = galaxy.Registries().OnPoliticalPartyItem(bucket);
  ASSERT_NE(greens, nullptr);
  EXPECT_EQ(greens->m_ID, 0);  // no "ID": the galaxy's number
  EXPECT_EQ(std::string(greens->m_DisplayName), std::string(49, 'D'));
  EXPECT_STREQ(greens->m_Description, "Grow\nthings");
  EXPECT_EQ(greens->GetBonus(3), 10);
  EXPECT_EQ(greens->GetBonus(8), -5);
  // The first index past the end answers 0 and does not read beyond the array.
  EXPECT_EQ(greens->GetBonus(NUM_ABILITIES), 0);
  for (int i = 0; i < NUM_ABILITIES; ++i) EXPECT_EQ(greens->GetPenalty(i), 0);
  // 300 is 0x12C, of which the low byte 0x2C is kept as red. Green was not given and is 0, blue is
  // 1 and the top byte is FF, which gives 0xFF2C0001.
  EXPECT_EQ(greens->GetColor(), 0xFF2C0001u);

  CPropertyBucket miners;
  miners.AddValue("InternalName", "Miners");
  miners.AddValue("OpposingParty", "Greens");
  miners.AddValue("Bonus", "no colon here");
  miners.AddInt("ID", 40);
  classPoliticalPartyType* m = galaxy.Registries().OnPoliticalPartyItem(miners);
  EXPECT_EQ(m->m_ID, 40);
  EXPECT_EQ(galaxy.Registries().GetPoliticalPartyCount(), 2);
  for (int i = 0; i < NUM_ABILITIES; ++i) EXPECT_EQ(m->GetBonus(i), 0);

  // Linking is a step of its own after all parties are read: Greens names Miners before that party
  // exists, so the number could not be looked up while reading the item.
  galaxy.Registries().LinkOpposingParties();
  EXPECT_EQ(greens->m_OpposingID, 40);
  EXPECT_EQ(m->m_OpposingID, 0);
  // Found by display name too; an item without InternalName makes nothing.
  EXPECT_EQ(galaxy.Registries().FindPoliticalPartyByName(greens->m_DisplayName), greens);
  CPropertyBucket nameless;
  EXPECT_EQ(galaxy.Registries().OnPoliticalPartyItem(nameless), nullptr);

  // The last argument of Load is the version of the layout to read, as the version 19 event below
  // shows.
  ExpectRoundTrip(*greens, [](classPoliticalPartyType& r, const void* d, DWORD s, DWORD& c) {
    return r.Load(d, s, c, 52);
  });
}

TEST_F(DefinitionsTest, PartyRefusesASizeWordLargerThanItsField) {
  classPoliticalPartyType party;
  party.SetInternalName("Greens");
  Bytes chunk = SaveChunk(party);
  // The first size word says 51 for fields of 50 bytes.
  const DWORD big = 51;
  // Offset 4 skips the chunk length and hits the first word of the body.
  std::memcpy(chunk.data() + 4, &big, 4);
  classPoliticalPartyType loaded;
  DWORD consumed = 0;
  EXPECT_NE(loaded.Load(chunk.data() + 4, Body(chunk), consumed, 52), 0);
  // The size has to be refused before any text is copied, so the fresh record still has an empty
  // name.
  EXPECT_STREQ(loaded.m_InternalName, "");
  EXPECT_NE(scope.Log().find("Political party"), std::string::npos);
}

TEST_F(DefinitionsTest, EventTypeReadsItsBucketAndBothLayouts) {
  classGalaxy& galaxy = scope.Galaxy();
  CPropertyBucket bucket;
  bucket.AddValue("InternalName", "Flood");
  bucket.AddValue("Title", "Flood");
  bucket.AddValue("GoodOption", "Help\\tthem");
  bucket.AddInt("EvilPopChange", -20);
  bucket.AddInt("EventType", 1);
  classRandomEventType* flood = galaxy.Registries().RandomEventTypeFromBucket(bucket);
  ASSERT_NE(flood, nullptr);
  EXPECT_EQ(flood->m_GoodOption, "Help\tthem");
  EXPECT_EQ(flood->m_EvilPopChange, -20);
  // A value the item does not mention is 0.
  EXPECT_EQ(flood->m_GoodValue, 0);
  EXPECT_EQ(galaxy.Registries().GetRandomEventTypeCount(), 1);
  // An item with a known InternalName gives back the existing type, so the count stays at 1. Star
  // types behave differently, as their test shows.
  EXPECT_EQ(galaxy.Registries().RandomEventTypeFromBucket(bucket), flood);
  EXPECT_EQ(galaxy.Registries().GetRandomEventTypeCount(), 1);

  ExpectRoundTrip(
      *flood, [](classRandomEventType& r, const void* d, DWORD s, DWORD& c) { return r.Load(d, s, c, 52); });

  // Version 19: fixed-width texts behind group sizes, an extra value after
  // EvilAttribute and four skipped blocks at the end.
  Bytes old;
  // Writes a text padded with zero bytes to exactly n bytes. The text must not be longer than n,
  // since it is copied into a field of that size.
  auto text = [&old](const char* t, DWORD n) {
    std::string field(n, '\0');
    std::memcpy(field.data(), t, std::strlen(t));
    old.insert(old.end(), field.begin(), field.end());
  };
  // One size word serves a whole group of texts: this 8 holds for both the name and the title, and
  // the 4 further down for three options in a row.
  PutU32(old, 8);
  text("Quake", 8);
  text("Tremor", 8);
  PutU32(old, 6);
  text("Shake", 6);
  PutU32(old, 4);
  text("a", 4);
  text("b", 4);
  text("c", 4);
  PutU32(old, 5);
  text("img", 5);
  // Twelve values are written for eleven fields. The fourth, 999, is the extra one and must land
  // nowhere: EvilAttribute is 3, GoodValue is 4 and the last, MoralityWeight, is 11.
  const LONG values[] = {1, 2, 3, 999, 4, 5, 6, 7, 8, 9, 10, 11};
  for (LONG v : values) PutU32(old, static_cast<DWORD>(v));
  // Each skipped block is a size word of 2 and two bytes. Load has to step over them by their
  // size, or consumed would fall short of the whole record.
  for (int i = 0; i < 4; ++i) {
    PutU32(old, 2);
    old.push_back('x');
    old.push_back('y');
  }
  classRandomEventType quake;
  DWORD consumed = 0;
  ASSERT_EQ(quake.Load(old.data(), static_cast<DWORD>(old.size()), consumed, 19), 0);
  EXPECT_EQ(consumed, old.size());
  EXPECT_EQ(quake.m_InternalName, "Quake");
  EXPECT_EQ(quake.m_Title, "Tremor");
  EXPECT_EQ(quake.m_Description, "Shake");
  EXPECT_EQ(quake.m_EvilOption, "c");
  EXPECT_EQ(quake.m_Image, "img");
  EXPECT_EQ(quake.m_EvilAttribute, 3);
  EXPECT_EQ(quake.m_GoodValue, 4);
  EXPECT_EQ(quake.m_MoralityWeight, 11);

  // A size larger than what is left fails without reading past the end.
  Bytes bad;
  // The record is just this word, so the size it claims has to be compared with the bytes left
  // before anything is read or allocated by it.
  PutU32(bad, 0x7FFFFFFF);
  classRandomEventType broken;
  EXPECT_NE(broken.Load(bad.data(), static_cast<DWORD>(bad.size()), consumed, 19), 0);
}

TEST_F(DefinitionsTest, PlanetTypeEntryKeepsItsOrder) {
  classPlanetTypeEntry entry;
  EXPECT_STREQ(entry.m_Texts[1], "Planet");
  // The two middle values differ so that their swapped order in the file shows. A round trip alone
  // would not notice a changed order if Save and Load changed together, so the raw bytes are
  // checked as well.
  entry.m_Values[1] = 7;
  entry.m_Values[2] = 8;
  const Bytes chunk = SaveChunk(entry);
  // 50, name, 260, four texts, then first, third, second, fourth.
  LONG stored[4];
  // The values start at 4 + 4 + 50 + 4 + 1040 = 1102: chunk length, size word, name, size word and
  // four texts of 260 bytes.
  std::memcpy(stored, chunk.data() + 4 + 4 + 50 + 4 + 4 * 260, sizeof(stored));
  // The first and fourth values were not set above, so 15 and 0 are the defaults of a new entry.
  EXPECT_EQ(stored[0], 15);
  EXPECT_EQ(stored[1], 8);
  EXPECT_EQ(stored[2], 7);
  EXPECT_EQ(stored[3], 0);
  ExpectRoundTrip(
      entry, [](classPlanetTypeEntry& r, const void* d, DWORD s, DWORD& c) { return r.Load(d, s, c, 52); });
}

TEST_F(DefinitionsTest, RZIssueReadsItsBucketAndSavesItsLayout) {
  classGalaxy& galaxy = scope.Galaxy();
  CPropertyBucket bucket;
  bucket.AddValue("InternalName", "Tariffs");
  // Cut to 4999 letters, because the field of 5000 bytes also needs room for the terminator.
  bucket.AddValue("Question", std::string(6000, 'q').c_str());
  // The keys count from 01 and the arrays from 0: Option02 fills m_Options[1], Value04 fills
  // m_Value[3] and QuestionStr03 fills m_QuestionStr[2].
  bucket.AddValue("Option02", "Low");
  bucket.AddInt("OptionVal02", 5);
  bucket.AddInt("Value04", 9);
  bucket.AddInt("QuestionStr03", 3);
  classRZIssueType* issue = galaxy.Registries().OnRZIssueItem(bucket);
  ASSERT_NE(issue, nullptr);
  EXPECT_EQ(std::strlen(issue->m_Question), 4999u);
  EXPECT_STREQ(issue->m_Options[1], "Low");
  EXPECT_EQ(issue->m_OptionVal[1], 5);
  EXPECT_EQ(issue->m_Value[3], 9);
  EXPECT_EQ(issue->m_QuestionStr[2], 3);
  EXPECT_EQ(issue->m_Probability, 0);
  // SetOption counts from 0, so 6 is just past the six options and changes nothing. Were it
  // counted from 1, the text would turn up in m_Options[5].
  issue->SetOption(6, "ignored");
  EXPECT_STREQ(issue->m_Options[5], "");
  EXPECT_EQ(galaxy.Registries().FindRZIssueByName("Tariffs"), issue);
  EXPECT_EQ(galaxy.Registries().GetRZIssue(0), issue);
  EXPECT_EQ(galaxy.Registries().GetRZIssue(1), nullptr);

  const Bytes chunk = SaveChunk(*issue);
  // Adds up to 7180 bytes. Texts are stored at their full field width behind a size word, however
  // short they are, so the length does not depend on the contents.
  EXPECT_EQ(Body(chunk), 4u + 260 + 4 + 5000 + 4 + 260 + 4 + 6 * 260 + 16 * 4 + 4 + 16);
  ExpectRoundTrip(*issue,
                  [](classRZIssueType& r, const void* d, DWORD s, DWORD& c) { return r.Load(d, s, c, 52); });

  // An oversized Question size is refused, and so is one past the data.
  Bytes bad = chunk;
  const DWORD big = 5001;
  // Offset 268 passes the chunk length, the first size word and the 260 bytes behind it, and so
  // reaches the size word of Question.
  std::memcpy(bad.data() + 4 + 4 + 260, &big, 4);
  classRZIssueType loaded;
  DWORD consumed = 0;
  EXPECT_NE(loaded.Load(bad.data() + 4, Body(bad), consumed, 52), 0);
  // The bytes are whole and only the stated size is 10 short, so Load must go by the size it is
  // given and not by what the layout needs.
  EXPECT_NE(loaded.Load(chunk.data() + 4, Body(chunk) - 10, consumed, 52), 0);
}

TEST_F(DefinitionsTest, StarTypeReadsItsBucketAndForgetsColoursWhenLoaded) {
  classGalaxy& galaxy = scope.Galaxy();
  CPropertyBucket bucket;
  bucket.AddValue("InternalName", "RedDwarf");
  bucket.AddInt("Type", 2);
  bucket.AddValue("Texture", "red.png");
  bucket.AddValue("F_LightColor", "0.5,0.25,0.125,1.0");
  StarType* red = galaxy.Techs().StarTypeFromBucket(bucket);
  StarType* again = galaxy.Techs().StarTypeFromBucket(bucket);  // always a new type
  EXPECT_NE(again, red);
  EXPECT_EQ(galaxy.Techs().GetStarTypeById(2), red);  // the first with that id
  EXPECT_EQ(galaxy.Techs().GetStarTypeById(1), nullptr);
  EXPECT_EQ(galaxy.Techs().GetStarTypeCount(), 2);
  EXPECT_EQ(red->GetInternalName(), "RedDwarf");
  EXPECT_EQ(red->m_Type, 2);
  EXPECT_STREQ(red->m_Texture, "red.png");
  EXPECT_STREQ(red->m_KindName, "Star");
  // The item gave no star colour, so its parts keep the default 1.0.
  for (float c : red->m_StarColor) EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(red->m_LightColor[1], 0.25f);

  red->m_Values3[1] = 4;
  red->m_Values2[0] = 6;
  // The light colour set above is not in the saved bytes, which is why this comparison holds
  // although a loaded type has lost it.
  ExpectRoundTrip(*red, [](StarType& r, const void* d, DWORD s, DWORD& c) { return r.Load(d, s, c); });
  const Bytes chunk = SaveChunk(*red);
  StarType loaded;
  // Set to 0 so that the 1.0 seen afterwards can come only from Load, which puts the colours back
  // to their default.
  loaded.m_LightColor[1] = 0.0f;
  DWORD consumed = 0;
  ASSERT_EQ(loaded.Load(chunk.data() + 4, Body(chunk), consumed), 0);
  EXPECT_EQ(loaded.m_LightColor[1], 1.0f);
  EXPECT_EQ(loaded.m_Values3[1], 4);
  EXPECT_EQ(loaded.m_Values2[0], 6);

  Bytes bad = chunk;
  const DWORD big = 261;
  // Offset 58 lies behind the chunk length, the first size word and 50 bytes of name. The second
  // size word there now says 261, which Load must refuse.
  std::memcpy(bad.data() + 4 + 4 + 50, &big, 4);
  EXPECT_NE(loaded.Load(bad.data() + 4, Body(bad), consumed), 0);
}

}  // namespace
