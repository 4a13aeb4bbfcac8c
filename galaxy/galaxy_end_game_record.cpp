// The end-game record and the default high scores: one small XML document
// per game ("Omnirank" > "Game" > one element per value), the text the
// ranking service receives and the file the high-score window lists.
//
// The record's file is named by the game start stamp, which a saved game
// supplies: only a stamp made of the digits the game writes names a file;
// any other becomes a fresh stamp, so a crafted save can never name a path.
#include "galaxy/galaxy_end_game_record.h"

#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "core/debug_log.h"
#include "core/text_helpers.h"
#include "core/xml_writer.h"
#include "data/campaign.h"
#include "data/endgame_hash.h"
#include "data/record_io.h"
#include "data/scenario.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "flow/game_session.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_new_game.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kCustomRaceId = RACE_ID_CUSTOM;
// A four-digit year gives 16 digits, or 17 once the milliseconds reach 100, so 20 leaves room for
// both.
constexpr size_t kLongestStamp = 20;

// Holds a reference, so the string must outlive the sink. Each write appends, because pugixml may
// hand over a long document in several pieces.
struct StringSink : pugi::xml_writer {
  explicit StringSink(std::string& text) : out(text) {}
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
  std::string& out;
};

// The document as the record's text: one tab per level, one node per line,
// no declaration; the game's texts pass byte for byte.
std::string PrintRecord(const pugi::xml_document& doc) {
  std::string text;
  StringSink sink(text);
  doc.save(sink, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
  return text;
}

// The returned node is only a handle into doc: it is valid as long as the document lives, and the
// document must be kept until it is printed.
pugi::xml_node NewRecord(pugi::xml_document& doc) {
  pugi::xml_node game = doc.append_child("Omnirank").append_child("Game");
  game.append_attribute("Name") = "Vastrim2";
  return game;
}

// Every row is written, an empty value as an empty element.
void AddText(pugi::xml_node& parent, const char* name, const std::string& text,
             pugi::xml_node_type kind = pugi::node_pcdata) {
  pugi::xml_node element = parent.append_child(name);
  // The kind decides how the text is printed: node_pcdata escapes characters such as & and <,
  // node_cdata leaves them as they are.
  if (!text.empty()) element.append_child(kind).set_value(text.c_str());
}

void AddInt(pugi::xml_node& parent, const char* name, LONG value) {
  pugi::xml_node out;
  XmlAddIntElement(out, parent, name, value);
}

// The folder is made first, since the file cannot be placed without it. The name goes into the
// path unchanged, so callers must pass one that is known to be a plain file name. False tells of
// either failure; logging it is left to the caller.
bool WriteRecordFile(const std::string& folder, const std::string& name, const std::string& text) {
  if (!plat::CreateFolder(folder)) return false;
  return plat::ReplaceFile(folder + "/" + name + ".xml", text.data(), text.size());
}

// The stamps the game makes: digits only ("%04d%02d%02d%02d%02d%02d%02d").
bool IsGameStamp(const char* stamp) {
  // Counting stops at 21 characters, enough to tell a text that is too long from one of exactly
  // 20. An empty stamp is refused as well, as it would name a file with nothing before the
  // extension.
  const size_t n = strnlen(stamp, kLongestStamp + 1);
  if (n == 0 || n > kLongestStamp) return false;
  for (size_t i = 0; i < n; ++i)
    if (stamp[i] < '0' || stamp[i] > '9') return false;
  return true;
}

// One row of the table below, filled by position, so the order of the fields must match the rows:
// the first row reads score 1645, galaxy size 5, difficulty 8, then 3 weeks, 6 months, 2 years and
// alignment 50. The gameId is both the GameID element and the file name, so two rows with the same
// id would overwrite each other.
struct DefaultHighScore {
  LONG score, galaxySize, difficulty, weeks, months, years, alignment;
  DWORD interfaceColor;
  const char* gameId;
  const char* raceName;
  const char* leaderName;
  const char* raceLogo;
};

// The built-in records the high-score window shows before the player has
// finished a game of their own.
constexpr DefaultHighScore kDefaultHighScores[] = {
    {1645, 5, 8, 3, 6, 2, 50, 0xFFB900BF, "2231021408151203", "Rovevu Rarevoza", "Admiral Sefa Orlund",
     "Gfx\\Race\\RaceLogo00"},
    {425, 3, 7, 4, 0, 3, 50, 0xFF00C8FF, "2231030911420788", "Vorkash Empire", "Warmaster Drel Koss",
     "Gfx\\Race\\RaceLogo01"},
    {520, 4, 0, 2, 0, 3, 1, 0xFFF00000, "2231051720053301", "Selvani Republic", "Consul Maela Idrin",
     "Gfx\\Race\\RaceLogo02"},
    {665, 5, 1, 3, 0, 5, 99, 0xFF00FFFF, "2231062202174455", "Orvanti Empire", "Prefect Hollan Vey",
     "Gfx\\Race\\RaceLogo03"},
    {770, 5, 4, 2, 2, 1, 50, 0xFF8CBCD4, "2231080114300912", "Quelari Confederation", "Speaker Oun Tessa",
     "Gfx\\Race\\RaceLogo04"},
    {735, 8, 2, 1, 2, 2, 50, 0xFFFFFF00, "2231091903125560", "Zyth Collective", "The Ninefold Voice",
     "Gfx\\Race\\RaceLogo05"},
    {1470, 12, 3, 3, 2, 3, 80, 0xFF00FF00, "2231102509481137", "Dominion of Brakk", "Chieftain Ruggar",
     "Gfx\\Race\\RaceLogo06"},
    {2625, 18, 5, 4, 2, 4, 25, 0xFF9900CC, "2231112116094426", "Vulnith Legion", "Legate Sorva Minn",
     "Gfx\\Race\\RaceLogo07"},
    {2520, 18, 6, 4, 8, 3, 1, 0xFFD7C8FF, "2232010707223318", "Meskari Empire", "Empress Ytha Meskar",
     "Gfx\\Race\\RaceLogo08"},
    {1225, 5, 7, 3, 9, 1, 75, 0xFFED5813, "2232021321550742", "Aurelid Refuge", "Warden Calis Deyne",
     "Gfx\\Race\\RaceLogo09"},
    {1505, 5, 9, 4, 9, 2, 90, 0xFFC8F5FF, "2232032810370265", "Tesskar Clan", "Elder Vashti Rook",
     "Gfx\\Race\\RaceLogo10"},
    {1470, 3, 10, 4, 11, 1, 1, 0xFF898274, "2232050418012989", "Ovrel", "The Quiet Assembly",
     "Gfx\\Race\\RaceLogo11"},
};

}  // namespace

// The milliseconds are padded to two digits only: 7 gives "07" and 123 gives "123", so the length
// varies between 16 and 17. The text must stay digits only, or IsGameStamp would refuse the game's
// own stamps.
std::string MakeGameStartStamp() {
  const plat::LocalTime now = plat::NowLocal();
  std::string stamp;
  FormatString(stamp, "%04d%02d%02d%02d%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
               now.second, now.millisecond);
  return stamp;
}

classCivilization* GalaxyEndGameRecord::GetEndGameEmpire() const {
  // The slot is unsigned, so the single comparison below also turns away a -1 stored in it. The
  // galaxy keeps ownership of the empire returned, and an empty slot gives null.
  ULONG slot = g_ulLocalPlayerID;
  if (slot == CIV_SLOT_VIEWED && g_bAITestMode) slot = g_ulViewedPlayerID;
  return slot < static_cast<ULONG>(NUM_CIV_SLOTS) ? Galaxy().m_Civilizations[slot].get() : nullptr;
}

// Builds the document in a fixed order: the general values, the empire's values when there is an
// empire, the map and mod names, and last the checksum. Whether the game is ranked is asked once
// at the top and then decides both which elements are written and which folder receives the file.
void GalaxyEndGameRecord::WriteEndGameRecord(std::string& text) {
  const bool ranked = IsOmnirankGame();
  classCivilization* civ = GetEndGameEmpire();
  // The file is named by the stamp: a stamp that is not one the game makes
  // (a crafted saved game) is replaced before it reaches a path.
  if (!IsGameStamp(Self().m_szGameStartStamp)) {
    // Logged before the field is overwritten, with at most 40 characters of the old text. The
    // replacement happens before the document is built because the stamp goes into the GameID
    // element as well as the file name, and the two must agree.
    DebugError("The game start stamp \"%.40s\" is not one the game makes; a new one is used",
               Self().m_szGameStartStamp);
    CopyToField(Self().m_szGameStartStamp, sizeof Self().m_szGameStartStamp, MakeGameStartStamp().c_str());
  }

  pugi::xml_document doc;
  pugi::xml_node game = NewRecord(doc);
  AddText(game, "Version", Self().m_szProgramVersion);
  // Counted from FIRST_YEAR, so a game that ends in its first year writes 0.
  AddInt(game, "Years", Self().m_lYear - FIRST_YEAR);
  // Without a session the name is an empty element and the id below is 0; both elements are still
  // there.
  AddText(game, "PlayerName", g_pGameSession != nullptr ? g_pGameSession->GetCharacterName() : std::string(),
          pugi::node_cdata);
  AddInt(game, "CharacterID", g_pGameSession != nullptr ? g_pGameSession->GetCharacterID() : 0);
  AddInt(game, "GalaxySize", Self().m_SectorsAcross);
  AddText(game, "GameID", Self().m_szGameStartStamp);
  AddInt(game, "Difficulty", Self().m_lDifficultyLevel);
  AddInt(game, "Score", Self().GetScore(g_ulLocalPlayerID, Self().m_lGameOver));
  AddInt(game, "EndGameMode", Self().m_lGameOver);
  if (ranked) AddText(game, "DataChecksum", Self().GetDataChecksumText());
  if (civ != nullptr) {
    AddInt(game, "Race", civ->Banner().m_RaceID);
    // last_child is the Race element just added, so the attribute has to be set before anything
    // else is appended to the game node.
    if (civ->Banner().m_RaceID == kCustomRaceId)
      game.last_child().append_attribute("name") = civ->Banner().m_DisplayName.c_str();
    // The values a list needs to show an entry without looking the race up. WriteDefaultHighScores
    // writes elements of the same names, so a change to one of these names has to be made there
    // too.
    if (!ranked) {
      AddText(game, "RaceLogo", civ->Banner().m_Logo);
      AddText(game, "RaceName", civ->Banner().m_DisplayName);
      AddText(game, "LeaderName", civ->Banner().m_RaceLeader);
      AddInt(game, "Weeks", Self().m_lWeekOfMonth);
      AddInt(game, "Months", Self().m_lMonth);
      AddInt(game, "InterfaceColor", static_cast<LONG>(civ->Banner().m_InterfaceColor));
    }
    std::string techs;
    // A bar follows each technology the empire has, except the one with the last index. With 5
    // technologies, having 0 and 4 gives "0|4", while having 0 and 2 gives "0|2|".
    const LONG count = Self().GetTechCount();
    for (LONG t = 0; t < count; ++t) {
      if (!civ->Research().HasTech(t)) continue;
      std::string entry;
      FormatString(entry, "%u", static_cast<unsigned>(t));
      techs += entry;
      if (t != count - 1) techs += "|";
    }
    AddText(game, "TechTree", techs);
    // Here the position is the ability's index, so zero values are written too and nothing may be
    // left out: values 3, 0 and 5 start the text as "3|0|5".
    std::string abilities;
    for (int i = 0; i < NUM_ABILITIES; ++i) {
      std::string entry;
      FormatString(entry, i == 0 ? "%ld" : "|%ld", static_cast<long>(civ->Abilities().GetAbility(i)));
      abilities += entry;
    }
    AddText(game, "AbilitiesBonus", abilities);
    AddInt(game, "Alignment", civ->Ethics().m_Alignment);
    AddInt(game, "TotalPopulation", civ->Statistics().m_Population);
  }
  // A campaign takes precedence: with one, CustomMap and Scenario receive fixed words even when a
  // map name or a scenario is set.
  const CCampaign* campaign = Self().GetCampaign();
  const CScenario* scenario = Self().GetScenario();
  AddText(game, "Campaign", campaign != nullptr ? campaign->GetName() : std::string("NoCampaign"));
  AddText(game, "CustomMap",
          campaign != nullptr            ? std::string("Campaign_Map")
          : Self().m_szCustomMapName[0] != '\0' ? std::string(Self().m_szCustomMapName)
                                         : std::string("NoCustomMap"));
  AddText(game, "Scenario",
          campaign != nullptr   ? std::string("Campaign_Scenario")
          : scenario != nullptr ? scenario->GetTitle()
                                : std::string("NoScenario"));
  AddInt(game, "Cheater", Self().m_lCheater);
  if (!ranked && Self().m_lModsActive != 0) {
    AddText(game, "ModName", Self().m_ModName);
    AddText(game, "ModDescription", Self().m_ModDescription);
  }
  // The checksum is computed while its own element is not yet in the document. A new element
  // belongs above this point, since one added later would not be covered.
  std::string checksum;
  ComputeEndGameChecksum(doc, checksum);
  AddText(game, "FileCheckSum", checksum);

  // Printed into its own string because text may already hold something from the caller; the file
  // must contain this record alone.
  const std::string record = PrintRecord(doc);
  text += record;
  const std::string folder = plat::UserDataFolder() + (ranked ? "/Omnirank" : "/SandboxGames");
  // A file that cannot be written leaves nothing behind; the caller still
  // has the text.
  if (!WriteRecordFile(folder, Self().m_szGameStartStamp, record))
    DebugError("The end-game record %s/%s.xml could not be written", folder.c_str(), Self().m_szGameStartStamp);
}

// A row that cannot be written is logged and the loop goes on, so one failure does not cost the
// others. The ids come from the table and need no stamp check.
void GalaxyEndGameRecord::WriteDefaultHighScores() {
  const std::string folder = plat::InstallFolder() + "/Umbrath/Data/DefaultHighScores";
  for (const DefaultHighScore& r : kDefaultHighScores) {
    // A fresh document for each row: NewRecord appends a root element, so a shared one would carry
    // the earlier rows into the later files.
    pugi::xml_document doc;
    pugi::xml_node game = NewRecord(doc);
    AddInt(game, "Score", r.score);
    AddInt(game, "GalaxySize", r.galaxySize);
    AddInt(game, "Difficulty", r.difficulty);
    AddInt(game, "Weeks", r.weeks);
    AddInt(game, "Months", r.months);
    AddInt(game, "Years", r.years);
    AddInt(game, "Alignment", r.alignment);
    AddText(game, "GameID", r.gameId);
    AddText(game, "RaceName", r.raceName);
    AddText(game, "LeaderName", r.leaderName);
    AddText(game, "RaceLogo", r.raceLogo);
    // The colour's top byte is FF, so as a LONG it is negative: 0xFFFFFF00 becomes -256. A reader
    // gets the colour back by casting to an unsigned value.
    AddInt(game, "InterfaceColor", static_cast<LONG>(r.interfaceColor));
    if (!WriteRecordFile(folder, r.gameId, PrintRecord(doc)))
      DebugError("The default high score %s/%s.xml could not be written", folder.c_str(), r.gameId);
  }
}
