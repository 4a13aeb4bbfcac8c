/*
 * Checks how a high-score row turns raw numbers into display text, and how an invasion tactic is
 * filled, costed, saved and loaded. The row tests share a fixture that puts a small string table
 * into the global g_pStringTable, so the expected words come from kTexts. The tactic tests work
 * without that fixture: they compare saved bytes, build an older record by hand, and place an
 * improvement on a test surface to watch the cost change.
 */
#include "data/high_score.h"

#include <gtest/gtest.h>

#include <string>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "core/string_table.h"
#include "empire/civilization.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "tests/game/data/planet_imp_test_support.h"
#include "tests/support/written_bytes.h"

namespace {

// Only some sizes and difficulties have an entry, which lets a test ask for galaxy size 5 and
// expect no text.
const char* const kTexts =
    "[TABLEALIAS HighScoresWnd]\n"
    "[GameLengthWeekSingular] %lu Week\n"
    "[GameLengthWeekPlural] %lu Weeks\n"
    "[GameLengthMonthSingular] %lu Month\n"
    "[GameLengthMonthPlural] %lu Months\n"
    "[GameLengthYearSingular] %lu Year\n"
    "[GameLengthYearPlural] %lu Years\n"
    "[SectorRange2] Medium\n"
    "[TABLEALIAS Common]\n"
    "[Difficulty0] Beginner\n"
    "[Difficulty3] Normal\n"
    "[Difficulty11] Impossible\n"
    "[TABLEALIAS ForeignStats]\n"
    "[Saintly] Saintly\n[Good] Good\n[Neutral] Neutral\n[Evil] Evil\n[Demonic] Demonic\n";

class HighScoreTest : public ::testing::Test {
 protected:
  // m_old takes the global pointer before the body replaces it. The destructor body puts it back
  // while m_table still exists, so the global does not outlive the table it points to.
  HighScoreTest() : m_old(g_pStringTable) {
    Load(kTexts);
    g_pStringTable = &m_table;
  }
  ~HighScoreTest() override { g_pStringTable = m_old; }
  // Parse works on a local copy that is gone when Load returns, so the table's entries must not
  // point into it.
  void Load(const std::string& text) {
    std::string copy = text;
    m_table.Parse(copy.data(), static_cast<unsigned>(copy.size()));
  }

  qvtest::LogCapture m_log;  // missing entries are logged
  StringTable m_table;
  StringTable* m_old;
};

TEST_F(HighScoreTest, FillFromABucket) {
  CPropertyBucket bucket;
  bucket.AddInt("Score", 4321);
  bucket.AddInt("Weeks", 1);
  bucket.AddInt("Months", 0);
  bucket.AddInt("Years", 2);
  bucket.AddInt("GalaxySize", 2);
  bucket.AddInt("Difficulty", 3);
  bucket.AddInt("Alignment", 60);
  bucket.AddValue("RaceName", "Zyth");
  bucket.AddValue("GameID", "22310407-abc");
  CHighScoreType row;
  row.Fill(bucket);
  EXPECT_EQ(row.m_ScoreText, "4321");
  EXPECT_EQ(row.m_RankText, "1");
  // A count of 1 takes the singular text and 0 takes the plural, and a zero part between two
  // others is still written.
  EXPECT_EQ(row.m_GameLengthText, "2 Years 0 Months 1 Week");
  EXPECT_EQ(row.m_GalaxySizeText, "Medium");
  EXPECT_EQ(row.m_DifficultyText, "Normal");
  EXPECT_EQ(row.m_AlignmentText, "Good");
  EXPECT_EQ(row.m_RaceName, "Zyth");
  EXPECT_EQ(row.m_LeaderName, "Default Leader");
  EXPECT_EQ(row.m_RaceLogo, "gfx/race/RaceLogo_default.png");
  EXPECT_EQ(static_cast<DWORD>(row.m_InterfaceColor), HIGHSCORE_DEFAULT_INTERFACE_COLOR);
  // The date comes from the first eight digits of GameID: 22310407 is year 2231, month 04, day 07.
  EXPECT_EQ(row.m_DateText, "04/07/2231");
  row.SetRank(12);
  EXPECT_EQ(row.m_RankText, "12");
}

TEST_F(HighScoreTest, BoundariesOfDifficultyAlignmentSizeAndDate) {
  CHighScoreType row;
  // Both edges of each band: Saintly from 76, Good 60 to 75, Neutral 41 to 59, Evil 25 to 40,
  // Demonic below that.
  const struct {
    DWORD alignment;
    const char* text;
  } alignments[] = {{100, "Saintly"}, {76, "Saintly"}, {75, "Good"}, {60, "Good"},    {59, "Neutral"},
                    {41, "Neutral"},  {40, "Evil"},    {25, "Evil"}, {24, "Demonic"}, {0, "Demonic"}};
  for (const auto& c : alignments) {
    row.SetAlignment(c.alignment);
    EXPECT_EQ(row.m_AlignmentText, c.text) << c.alignment;
  }
  // Values above 11 share the text of 11. 0xFFFFFFFF would be -1 in a signed comparison and miss
  // that upper limit.
  for (DWORD d : {11u, 15u, 0xFFFFFFFFu}) {
    row.SetDifficulty(d);
    EXPECT_EQ(row.m_DifficultyText, "Impossible") << d;
  }
  row.SetGalaxySize(5);  // no entry: no text
  EXPECT_EQ(row.m_GalaxySizeText, "");
  row.SetDate("2231040");
  EXPECT_EQ(row.m_DateText, "");
  row.SetDate("20001231");
  EXPECT_EQ(row.m_DateText, "12/31/2000");
}

TEST_F(HighScoreTest, HostileTableFormatsCannotReadMissingArguments) {
  Load(
      "[TABLEALIAS HighScoresWnd]\n[GameLengthWeekPlural] %s%s%s%n\n[GameLengthYearPlural] %d years of %s\n"
      "[GameLengthMonthPlural] %05lu mo.\n");
  CHighScoreType row;
  // The arguments run weeks, months, years, while the text starts with the years: 3, 4, 5 gives 5
  // first and 3 last.
  row.SetGameLength(3, 4, 5);
  // The broken texts fall back to the plain number; a fitting one is kept.
  EXPECT_EQ(row.m_GameLengthText, "5 00004 mo. 3");
}

// ---- invasion tactics ----

std::string Saved(const classInvasionTacticType& tactic) {
  // The result starts with four bytes that Load does not take, so callers pass it the text from
  // offset 4.
  MemBuffer buffer(nullptr);
  tactic.Save(buffer);
  return qvtest::WrittenText(buffer);
}

TEST(InvasionTactic, BucketSaveLoadSaveAndTheOlderLayout) {
  CPropertyBucket bucket;
  bucket.AddValue("DisplayName", "Orbital Bombardment");
  // The bucket holds a backslash and the letter n; FromBucket is expected to turn the pair into a
  // real line break.
  bucket.AddValue("Description", "Break them.\\nThen land.");
  bucket.AddValue("Tech_Requirement", "Plasma Beams");
  bucket.AddInt("Cost", 150);
  bucket.AddInt("BonusValueMax", 40);
  bucket.AddInt("ImprovementPenaltyMax", 3);
  classInvasionTacticType tactic;
  tactic.m_InternalName = "OrbitalBombardment";
  tactic.FromBucket(bucket);
  EXPECT_EQ(tactic.m_Description, "Break them.\nThen land.");
  EXPECT_EQ(tactic.GetCostFor(nullptr), 150);

  const std::string first = Saved(tactic);
  classInvasionTacticType copy;
  DWORD consumed = 0;
  EXPECT_EQ(copy.Load(first.data() + 4, static_cast<DWORD>(first.size() - 4), consumed, 52), 0);
  EXPECT_EQ(consumed, first.size() - 4);
  // Comparing the bytes of a second save covers every saved field at once, without naming each
  // one.
  EXPECT_EQ(Saved(copy), first);
  EXPECT_EQ(copy.m_ImprovementPenaltyMax, 3);

  // Version 9: texts as arrays sharing a size word (4 for the names, 6 for
  // the description, 3 for image and technology).
  std::string old;
  auto word = [&old](DWORD v) { old.append(reinterpret_cast<const char*>(&v), 4); };
  word(4);
  old.append("Raid", 4);
  // The explicit length keeps the embedded zero. The two x bytes after it fill the shared size of
  // 4 and must not show up in the name.
  old.append("R\0xx", 4);
  word(6);
  old.append("Hit.\0\0", 6);
  word(3);
  old.append("i.p", 3);
  old.append("T\0\0", 3);
  // Each of the fourteen numbers equals its position, so m_Cost reading 1 proves the second slot
  // and m_ImprovementPenaltyMax reading 13 the last.
  for (LONG v = 0; v < 14; ++v) word(static_cast<DWORD>(v));
  classInvasionTacticType older;
  EXPECT_EQ(older.Load(old.data(), static_cast<DWORD>(old.size()), consumed, 9), 0);
  EXPECT_EQ(consumed, old.size());
  EXPECT_EQ(older.m_InternalName, "Raid");
  EXPECT_EQ(older.m_DisplayName, "R");
  EXPECT_EQ(older.m_Description, "Hit.");
  EXPECT_EQ(older.m_Image, "i.p");
  EXPECT_EQ(older.m_TechRequirement, "T");
  EXPECT_EQ(older.m_Cost, 1);
  EXPECT_EQ(older.m_ImprovementPenaltyMax, 13);

  // Cut records and oversized size words are refused, never over-read.
  for (std::size_t cut = 0; cut < old.size(); cut += 3)
    EXPECT_NE(older.Load(old.data(), static_cast<DWORD>(cut), consumed, 9), 0) << cut;
  std::string huge = old;
  // Byte 3 is the high byte of the first size word, so the size 4 becomes 0x7F000004, far more
  // than the record holds.
  huge[3] = '\x7F';
  EXPECT_NE(older.Load(huge.data(), static_cast<DWORD>(huge.size()), consumed, 9), 0);
}

TEST(InvasionTactic, OwnersOfTheInvasionAcademyPayNothingUnlessSpiedOn) {
  qvtest::LogCapture log;
  qvtest::DatabaseRef db = qvtest::LoadDatabase(R"(<PlanetImprovements>
      <Improvement><S_InternalName>NoMercyInvasionCenter</S_InternalName><S_Type>G</S_Type></Improvement>
    </PlanetImprovements>)");
  IPlanetImprovement* academy = nullptr;
  ASSERT_TRUE(db->FindRecord("NoMercyInvasionCenter")->CreateImprovement(&academy));
  qvtest::TestSurface* surface = new qvtest::TestSurface();
  surface->AddRef();
  surface->Place(academy, {2, 3}, true);

  classInvasionTacticType tactic;
  tactic.m_Cost = 250;
  CivilizationState civ;
  EXPECT_EQ(tactic.GetCostFor(&civ), 250);
  civ.Improvements().AddOwnedImprovement(academy);
  EXPECT_EQ(tactic.GetCostFor(&civ), 0);
  // The agent stands on the academy's own tile, and the full price is back for as long as it is
  // there.
  surface->SetAgent({2, 3}, true);
  EXPECT_EQ(tactic.GetCostFor(&civ), 250);
  surface->SetAgent({2, 3}, false);
  academy->SetCompleted(false);  // not finished: not the empire's yet
  EXPECT_EQ(tactic.GetCostFor(&civ), 250);

  // The list is emptied while the academy is still alive, so civ keeps no pointer to it after the
  // Release.
  civ.Improvements().ClearOwnedImprovements();
  academy->Release();
  surface->Release();
}

}  // namespace
