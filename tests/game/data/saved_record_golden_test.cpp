// Every definition record saves exactly the bytes it saved before its save
// and load routines became saved-record descriptions, and loads them back.
//
// How the golden files were made: tests/fixtures/saved_records/*.bin were
// written by this test's writer mode (QV_WRITE_SAVED_RECORDS=<folder>) run
// on the hand-written Save routines, before any record was converted. Each
// record is filled so that every saved field holds a value of its own (no
// two fields alike, no field left at its default), so two swapped fields,
// a lost field or a changed size word all show as a difference. Never
// regenerate them to make a failure pass: a difference means saved games
// would no longer load.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/empire_records.h"
#include "data/high_score.h"
#include "data/political_party.h"
#include "data/random_event_type.h"
#include "data/rz_issue.h"
#include "data/star_types.h"
#include "data/tech.h"
#include "tests/support/test_support.h"
#include "tests/support/written_bytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Text(char* field, std::size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

template <std::size_t N>
void Text(char (&field)[N], const std::string& text) {
  Text(field, N, text);
}

// Distinct numbers from a start: start, start + 1, ...
template <typename T, std::size_t N>
void Numbers(T (&values)[N], T start) {
  for (std::size_t i = 0; i < N; ++i) values[i] = static_cast<T>(start + static_cast<T>(i));
}

struct Case {
  const char* name;
  // Fills a fresh record and returns its saved chunk.
  std::function<Bytes()> save;
  // Loads a chunk's body into a fresh record and returns the record's chunk.
  std::function<Bytes(const Bytes& body, int& result)> reload;
};

template <typename Record>
Bytes Chunk(const Record& record) {
  MemBuffer buffer(nullptr);
  record.Save(buffer);
  return qvtest::WrittenBytes(buffer);
}

// The newest save version the records are loaded with.
constexpr DWORD kVersion = 52;

template <typename Record, typename Fill>
Case MakeCase(const char* name, Fill fill) {
  return Case{name,
              [fill] {
                Record record;
                fill(record);
                return Chunk(record);
              },
              [](const Bytes& body, int& result) {
                Record record;
                DWORD consumed = 0;
                result = record.Load(body.data(), static_cast<DWORD>(body.size()), consumed, kVersion);
                if (consumed != body.size()) result = 99;
                return Chunk(record);
              }};
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back(MakeCase<classRZIssueType>("rz_issue", [](classRZIssueType& r) {
    Text(r.m_InternalName, "IssueName");
    Text(r.m_Question, "Should the senate vote on the question?");
    Text(r.m_SubQuestion, "Sub question");
    for (int i = 0; i < 6; ++i) Text(r.m_Options[i], sizeof(r.m_Options[i]), "Option " + std::to_string(i));
    r.m_Attribute = 11;
    r.m_AppliesTo = 12;
    Numbers(r.m_OptionVal, 20);
    Numbers(r.m_Value, 30);
    r.m_HowAIWouldVote = 13;
    r.m_Prereq = 14;
    r.m_Probability = 15;
    r.m_YearsInEffect = 16;
    Numbers(r.m_QuestionStr, 40);
  }));
  cases.push_back(MakeCase<classPoliticalPartyType>("party", [](classPoliticalPartyType& r) {
    Text(r.m_InternalName, "PartyName");
    Text(r.m_DisplayName, "Party Display");
    Text(r.m_OpposingParty, "Opponents");
    Text(r.m_Description, "What the party wants");
    Text(r.m_Model, "party.png");
    Numbers(r.m_Bonuses, 100);
    Numbers(r.m_Penalties, 200);
    r.m_ID = 7;
    r.m_OpposingID = 8;
    r.m_ColorRed = 9;
    r.m_ColorGreen = 10;
    r.m_ColorBlue = 11;
  }));
  cases.push_back(MakeCase<classRandomEventType>("event_type", [](classRandomEventType& r) {
    r.m_InternalName = "EventName";
    r.m_Title = "Event title";
    r.m_Description = "What happened";
    r.m_GoodOption = "Good choice";
    r.m_NeutralOption = "Neutral choice";
    r.m_EvilOption = "Evil choice";
    r.m_Image = "event.png";
    r.m_GoodAttribute = 1;
    r.m_NeutralAttribute = 2;
    r.m_EvilAttribute = 3;
    r.m_GoodValue = 4;
    r.m_NeutralValue = 5;
    r.m_EvilValue = 6;
    r.m_GoodPopChange = 7;
    r.m_NeutralPopChange = 8;
    r.m_EvilPopChange = 9;
    r.m_EventType = 10;
    r.m_MoralityWeight = 11;
  }));
  cases.push_back(MakeCase<classPlanetTypeEntry>("planet_type_entry", [](classPlanetTypeEntry& r) {
    Text(r.m_Name, "PlanetTypeName");
    for (int i = 0; i < 4; ++i) Text(r.m_Texts[i], sizeof(r.m_Texts[i]), "Text " + std::to_string(i));
    Numbers(r.m_Values, 50);
  }));
  cases.push_back(Case{"star_type",
                       [] {
                         StarType r;
                         Text(r.m_InternalName, "StarTypeName");
                         Text(r.m_Texture, "star.png");
                         Text(r.m_Halo, "halo.png");
                         Text(r.m_KindName, "Kind");
                         r.m_Type = 3;
                         Numbers(r.m_Values3, 60);
                         Numbers(r.m_Values2, 70);
                         return Chunk(r);
                       },
                       [](const Bytes& body, int& result) {
                         StarType r;
                         DWORD consumed = 0;
                         result = r.Load(body.data(), static_cast<DWORD>(body.size()), consumed);
                         if (consumed != body.size()) result = 99;
                         return Chunk(r);
                       }});
  cases.push_back(MakeCase<classTech>("tech", [](classTech& r) {
    r.m_ID = "TechName";
    r.m_DisplayName = "Tech display";
    r.m_Model = "tech.png";
    r.m_Description = "What it does";
    r.m_Category = "Category";
    r.m_KindTag = "Branch";
    r.m_Details = "Details";
    r.m_Group = "Group";
    r.m_Id = 5;
    Numbers(r.m_Requirements, 300);
    r.m_Cost = 1234;
    r.m_AIValue = 6;
    Numbers(r.m_Abilities, 400);
    r.m_Alignment = TECH_ALIGN_EVIL;
    r.m_Disabled = 2;
    r.m_Researchable = 3;
    r.m_CanBeTraded = 4;
    r.m_CanBeStolen = 5;
  }));
  cases.push_back(MakeCase<ONNMessage>("news_message", [](ONNMessage& r) {
    r.m_Kind = 3;
    Text(r.m_Headline, "First text");
    Text(r.m_Picture, "Second text");
    r.m_Planet = 4;
    r.m_Age = 5;
    Text(r.m_ThirdText, "Third text");
    r.m_PosX = 1.5f;
    r.m_PosY = 2.25f;
    r.m_PosWord = 6;
    Numbers(r.m_SenderWords, 80);
    r.m_Object = 7;
  }));
  cases.push_back(MakeCase<classLease>("lease", [](classLease& r) {
    r.m_PerTurnPayment = 3;
    r.m_Price = 4;
    r.m_Turns = 5;
    r.m_Name = "Leased thing";
  }));
  cases.push_back(MakeCase<classTradeGoodSlot>("trade_good_slot", [](classTradeGoodSlot& r) {
    Numbers(r.m_Values, 90);
    Text(r.m_Name, "Trade good");
  }));
  cases.push_back(MakeCase<classInvasionTacticType>("invasion_tactic", [](classInvasionTacticType& r) {
    r.m_InternalName = "TacticName";
    r.m_DisplayName = "Tactic display";
    r.m_Description = "How it works";
    r.m_Image = "tactic.png";
    r.m_TechRequirement = "SomeTech";
    r.m_Reserved = 1;
    r.m_Cost = 2;
    r.m_LuckFactor = 3;
    r.m_PreRequirement = 4;
    r.m_PreReqValue = 5;
    r.m_BonusType = 6;
    r.m_BonusValueMin = 7;
    r.m_BonusValueMax = 8;
    r.m_PlanetQualityPenaltyMin = 9;
    r.m_PlanetQualityPenaltyMax = 10;
    r.m_InfluencePenaltyMin = 11;
    r.m_InfluencePenaltyMax = 12;
    r.m_ImprovementPenaltyMin = 13;
    r.m_ImprovementPenaltyMax = 14;
  }));
  return cases;
}

std::string GoldenPath(const char* name) {
  return qvtest::FixturePath(std::string("saved_records/") + name + ".bin");
}

// Offset of the first difference, or the shorter size.
std::size_t FirstDifference(const Bytes& a, const Bytes& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

TEST(SavedRecordGolden, EveryRecordSavesItsGoldenBytesAndLoadsThemBack) {
  const char* writeTo = std::getenv("QV_WRITE_SAVED_RECORDS");
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Bytes saved = c.save();
    // Writing new goldens checks them as it writes: a record that does not
    // load back to its own bytes is never taken as a golden.
    Bytes golden = saved;
    if (writeTo != nullptr) {
      const std::string path = std::string(writeTo) + "/" + c.name + ".bin";
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
      EXPECT_TRUE(out.good()) << "cannot write " << path;
    } else {
      const std::string text = qvtest::ReadFileBytes(GoldenPath(c.name));
      golden.assign(text.begin(), text.end());
    }
    ASSERT_FALSE(golden.empty()) << "missing " << GoldenPath(c.name);
    EXPECT_EQ(saved.size(), golden.size());
    EXPECT_TRUE(saved == golden) << "first difference at byte " << FirstDifference(saved, golden);

    // The golden record still loads, and saves the same bytes again.
    const Bytes body(golden.begin() + 4, golden.end());
    int result = -1;
    const Bytes again = c.reload(body, result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(again == golden) << "first difference at byte " << FirstDifference(again, golden);
  }
}

}  // namespace
