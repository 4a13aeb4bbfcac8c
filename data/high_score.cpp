/*
 * Turns the property bucket of one stored score into the finished texts of a table row. Fill reads
 * the bucket and passes the raw numbers to the setters, each of which replaces its own text and
 * keeps no number behind. The wording is looked up in the global string table at that moment, so
 * without a table the galaxy size, difficulty and alignment come out empty. A later change of the
 * table does not reach a row that is already filled.
 */
#include "data/high_score.h"

#include "core/property_bucket.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kMaxDifficulty = 11;

// A table text, or nothing when it or the table is missing.
const char* ScoreTableText(const char* table, const char* name, bool nullIfMissing = false) {
  if (g_pStringTable == nullptr) return nullptr;
  return g_pStringTable->GetString(table, name, nullIfMissing ? 1 : 0);
}

// Only a count of exactly 1 takes the singular text; 0 takes the plural like 2 and above.
std::string CountText(const char* singular, const char* plural, DWORD count) {
  std::string text;
  FormatTableText(text, ScoreTableText("HighScoresWnd", count == 1 ? singular : plural), "%lu",
                  static_cast<unsigned long>(count));
  return text;
}

}  // namespace

void CHighScoreType::Fill(const CPropertyBucket& bucket) {
  m_InterfaceColor = bucket.GetInt("InterfaceColor", static_cast<int>(HIGHSCORE_DEFAULT_INTERFACE_COLOR));
  m_Score = bucket.GetInt("Score", 0);
  // The step through DWORD keeps the value at 32 bits where unsigned long has 64; a direct cast
  // would sign-extend a negative score into a far longer number.
  m_ScoreText = plat::Format("%lu", static_cast<unsigned long>(static_cast<DWORD>(m_Score)));
  // Fill puts the rank back to 1, so a caller that knows the row's place has to call SetRank after
  // Fill, not before.
  SetRank(1);
  SetGameLength(static_cast<DWORD>(bucket.GetInt("Weeks", 0)), static_cast<DWORD>(bucket.GetInt("Months", 0)),
                static_cast<DWORD>(bucket.GetInt("Years", 0)));
  SetGalaxySize(static_cast<DWORD>(bucket.GetInt("GalaxySize", 0)));
  SetDifficulty(static_cast<DWORD>(bucket.GetInt("Difficulty", 0)));
  SetAlignment(static_cast<DWORD>(bucket.GetInt("Alignment", 0)));
  m_RaceLogo = bucket.GetString("RaceLogo", "gfx/race/RaceLogo_default.png");
  m_RaceName = bucket.GetString("RaceName", "Custom Race");
  m_LeaderName = bucket.GetString("LeaderName", "Default Leader");
  SetDate(bucket.GetString("GameID", "00000000"));
}

void CHighScoreType::SetRank(DWORD rank) {
  m_RankText = plat::Format("%lu", static_cast<unsigned long>(rank));
}

void CHighScoreType::SetGameLength(DWORD weeks, DWORD months, DWORD years) {
  const std::string weekText = CountText("GameLengthWeekSingular", "GameLengthWeekPlural", weeks);
  const std::string monthText = CountText("GameLengthMonthSingular", "GameLengthMonthPlural", months);
  const std::string yearText = CountText("GameLengthYearSingular", "GameLengthYearPlural", years);
  // Zero counts are not left out: 2 weeks, 1 month and 0 years give the plural year text, the
  // singular month text and the plural week text, in that order.
  m_GameLengthText = yearText + " " + monthText + " " + weekText;
}

void CHighScoreType::SetGalaxySize(DWORD size) {
  // A size without its own entry shows no text.
  const std::string key = plat::Format("SectorRange%lu", static_cast<unsigned long>(size));
  const char* text = ScoreTableText("HighScoresWnd", key.c_str(), true);
  m_GalaxySizeText = text != nullptr ? text : "";
}

void CHighScoreType::SetDifficulty(DWORD difficulty) {
  // The value is unsigned, so a negative number from the bucket, such as -1, arrives as 4294967295
  // and is cut to entry 11 too.
  if (difficulty > kMaxDifficulty) difficulty = kMaxDifficulty;
  const std::string key = plat::Format("Difficulty%lu", static_cast<unsigned long>(difficulty));
  const char* text = ScoreTableText("Common", key.c_str());
  m_DifficultyText = text != nullptr ? text : "";
}

void CHighScoreType::SetAlignment(DWORD alignment) {
  // Tested from the highest bound down, so the first match decides: 76 and up, 60 to 75, 41 to 59,
  // 25 to 40, then 0 to 24.
  const char* name = alignment >= 76   ? "Saintly"
                     : alignment >= 60 ? "Good"
                     : alignment >= 41 ? "Neutral"
                     : alignment >= 25 ? "Evil"
                                       : "Demonic";
  const char* text = ScoreTableText("ForeignStats", name);
  m_AlignmentText = text != nullptr ? text : "";
}

void CHighScoreType::SetDate(const char* gameId) {
  const std::string id = gameId != nullptr ? gameId : "";
  // The format below reads positions 0 to 7, so an id under eight characters clears the text
  // instead of leaving an earlier date in place.
  if (id.size() <= 7) {
    m_DateText.clear();
    return;
  }
  // An id starting with 20240315 shows as 03/15/2024. The characters are copied unchecked, and
  // Fill's default id shows as 00/00/0000.
  m_DateText = plat::Format("%c%c/%c%c/%c%c%c%c", id[4], id[5], id[6], id[7], id[0], id[1], id[2], id[3]);
}
