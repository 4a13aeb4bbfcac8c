// The "Galaxy" section of a saved game: the galaxy's own settings, calendar,
// counters and galaxy-wide tables, in one record.
//
// Rows are written in one fixed order and read back in the same order by
// the two functions below; an older record may end after the data path (row
// 46), and every later row then keeps the value an older game had. Values
// the rest of the game indexes by (slots, the galaxy size, the object counts,
// the turn phase) are checked here: a record holding anything else is
// refused, as the file cannot be trusted. Fixed tables are copied up to
// their own size; a stored size that differs is cut or zero-filled, logged,
// and marks the file as irregular (the cheater flag is raised once the load
// ends).
#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "flow/game_session.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_wonders.h"
#include "galaxy/save_file_io.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kOldestLayoutEnd = 46;  // records of older games end after this row
constexpr DWORD kSetsAsFlagsBefore = 8;
constexpr DWORD kLocationMapsSince = 4;
constexpr DWORD kSpecialTechsRefillUpTo = 24;
constexpr DWORD kOldFlagSetInts = 100;
constexpr DWORD kTextFieldLimit = 260;
constexpr LONG kMaxDifficultyLevel = 11;

bool IsValidSectorsAcross(LONG n) {
  for (LONG size : {3, 4, 5, 8, 12, 18})
    if (n == size) return true;
  return false;
}

void WriteBlock(MemBuffer& out, const void* data, DWORD size) {
  out.WriteValue(size);
  out.Write(data, size);
}

void WriteSet(MemBuffer& out, const std::set<LONG>& set) {
  out.WriteValue(static_cast<DWORD>(set.size()));
  for (LONG id : set) out.WriteValue(id);
}

void WriteLocationMap(MemBuffer& out, const GalaxyWonders::LocationMap& map) {
  out.WriteValue(static_cast<DWORD>(map.size()));
  for (const auto& [name, where] : map) {
    out.WriteString(name);
    out.WriteValue(where.column);
    out.WriteValue(where.row);
    out.WriteValue(where.planetIndex);
  }
}

}  // namespace

DWORD GalaxySaves::SaveGalaxySection(MemBuffer& out) {
  MemBufferChunk chunk;
  chunk.Begin(&out, MemBufferChunk::kWrite, 0);
  out.WriteValue(static_cast<DWORD>(g_ulLocalPlayerID));
  out.WriteValue(Self().m_lGameSeed);
  out.WriteValue(Self().m_lNextRallyPointId);
  out.WriteValue(m_lCheater);
  out.WriteValue(Self().m_SectorsAcross);
  out.WriteValue(Self().m_lWorldUnitsAcross);
  out.WriteValue(Self().m_lTilesAcross);
  out.WriteValue(Self().m_lStarCount);
  out.WriteValue(Self().m_lPlanetCount);
  out.WriteValue(Self().m_lTurnNumber);
  out.WriteValue(Self().m_lWeekOfMonth);
  out.WriteValue(Self().m_lYear);
  out.WriteValue(Self().m_lMonth);
  out.WriteValue(Self().m_lDifficulty);
  out.WriteValue(Self().m_lTurnPhase);
  out.WriteValue(Self().m_lResourceCount);
  // Row 17: one size word for both sector tables.
  out.WriteValue(static_cast<DWORD>(sizeof Self().m_SectorOwner));
  out.Write(Self().m_SectorOwner, sizeof Self().m_SectorOwner);
  out.Write(Self().m_SectorKnowledge, sizeof Self().m_SectorKnowledge);
  out.WriteValue(LONG{0});  // spare
  out.WriteValue(Self().m_lNextDesignId);
  out.WriteValue(Self().GetTechCount());
  out.WriteValue(Self().GetTechCount());  // the next technology identifier: the table's length
  out.WriteValue(Self().m_lNextShipId);
  out.WriteValue(Self().m_lNextStarNumber);
  out.WriteValue(Self().m_lNextFleetId);
  out.WriteValue(Self().m_lEmpiresCreated);
  out.WriteValue(Self().m_lGameNumber);
  out.WriteValue(Self().m_lBaseTradeRoutes);
  WriteBlock(out, Self().m_RZLaws, sizeof Self().m_RZLaws);
  WriteSet(out, Self().m_WonderIds);
  WriteSet(out, Self().m_TradeGoodIds);
  WriteBlock(out, Self().m_EventState, sizeof Self().m_EventState);
  WriteBlock(out, Self().m_FirstTimeEvents, sizeof Self().m_FirstTimeEvents);
  out.WriteValue(Self().m_lCulturalDefeatWarned);
  out.WriteValue(Self().m_lFirstTimeHints);
  WriteBlock(out, Self().m_VictoryRules, sizeof Self().m_VictoryRules);
  out.WriteValue(Self().m_SetupValues[SETUP_STAR_DENSITY]);
  out.WriteValue(Self().m_SetupValues[SETUP_ANOMALY_FREQUENCY]);
  out.WriteValue(Self().m_lCultureVictoryTurns);
  out.WriteValue(Self().m_lAITechWinAnnounced);
  WriteBlock(out, Self().m_GalaxyModifiers, sizeof Self().m_GalaxyModifiers);
  out.WriteCString(Self().m_szGameStartStamp);
  out.WriteValue(Self().m_lFirstAISlot);
  out.WriteValue(Self().m_lReservedSettings);
  WriteLocationMap(out, Self().m_WonderLocations);
  WriteLocationMap(out, Self().m_TradeGoodLocations);
  out.WriteString(m_DataPath);
  // Row 47 on: the rows older records lack.
  out.WriteValue(Self().m_SetupValues[SETUP_TECH_RATE]);
  out.WriteValue(static_cast<LONG>(Self().m_bRangeDisabled ? 1 : 0));
  out.WriteValue(static_cast<LONG>(Self().m_bMinorRacesEnabled ? 1 : 0));
  out.WriteCString(Self().m_szProgramVersion);
  out.WriteValue(Self().m_lDifficultyLevel);
  WriteBlock(out, Self().m_GameOptions, sizeof Self().m_GameOptions);
  out.WriteCString(Self().m_szLoadedDataFolder);
  out.WriteValue(Self().m_lModsActive);
  out.WriteValue(static_cast<LONG>(IsOmnirankGame() ? 1 : 0));
  out.WriteValue(Self().m_lInvalidRaceData);
  out.WriteValue(static_cast<DWORD>(g_ulViewedPlayerID));
  out.WriteValue(static_cast<LONG>(Self().m_bEspionageDisabled ? 1 : 0));
  out.WriteString(Self().m_ModName);
  out.WriteString(Self().m_ModDescription);
  return chunk.End();
}

namespace {

// Reads the galaxy's rows; every failure names the row.
class GalaxyRowReader {
 public:
  explicit GalaxyRowReader(MemBuffer& in) : m_in(in) {}

  bool Failed() const { return m_failed; }
  void Fail(const char* what, long value) {
    if (!m_failed)
      DebugError("Galaxy section, row %u: %s (%ld); the saved game is refused", m_row, what, value);
    m_failed = true;
  }
  void NextRow() { ++m_row; }
  DWORD Row() const { return m_row; }
  bool AtEnd() const { return m_in.BytesLeft() == 0; }

  LONG Value() {
    NextRow();
    LONG v = 0;
    if (!m_failed && !m_in.ReadValue(v)) Fail("the record ends early", 0);
    return v;
  }
  // A value that must lie in lo..hi.
  LONG Bounded(LONG lo, LONG hi) {
    const LONG v = Value();
    if (!m_failed && (v < lo || v > hi)) Fail("value out of range", v);
    return v;
  }
  // n bytes into a fixed field: the field's size kept, the rest skipped, a
  // shorter block zero-fills the rest.
  void Block(void* field, DWORD fieldSize) {
    NextRow();
    DWORD n = 0;
    if (m_failed) return;
    if (!m_in.ReadValue(n)) return Fail("the record ends early", 0);
    ReadFixed(field, fieldSize, n);
  }
  void ReadFixed(void* field, DWORD fieldSize, DWORD n) {
    if (n > m_in.BytesLeft()) return Fail("a block runs past the record", static_cast<long>(n));
    if (n != fieldSize) {
      DebugError("Galaxy section, row %u: a block of %u bytes for a field of %u", m_row, n, fieldSize);
      m_irregular = true;
    }
    SkipIntoField(m_in, field, fieldSize, n);
  }
  // A text into a fixed character field: at most the field minus one kept.
  void TextField(char* field, DWORD fieldSize) {
    NextRow();
    if (m_failed) return;
    bool cut = false;
    if (!ReadTextIntoField(m_in, field, fieldSize, kTextFieldLimit, cut))
      return Fail("a text runs past the record", 0);
    if (cut) m_irregular = true;
  }
  void Text(std::string& out) {
    NextRow();
    if (!m_failed && !ReadBoundedString(m_in, out)) Fail("a text runs past the record", 0);
  }
  void Set(std::set<LONG>& set, DWORD version) {
    NextRow();
    set.clear();
    if (m_failed) return;
    DWORD n = 0;
    if (!m_in.ReadValue(n)) return Fail("the record ends early", 0);
    if (version < kSetsAsFlagsBefore) {
      // Older games: n bytes of int flags, member i for every set flag i.
      if (n > m_in.BytesLeft()) return Fail("a block runs past the record", static_cast<long>(n));
      LONG flags[kOldFlagSetInts] = {};
      SkipIntoField(m_in, flags, sizeof flags, n);
      for (LONG i = 0; i < static_cast<LONG>(kOldFlagSetInts); ++i)
        if (flags[i] != 0) set.insert(i);
      return;
    }
    if (n > m_in.BytesLeft() / sizeof(LONG))
      return Fail("a set count runs past the record", static_cast<long>(n));
    for (DWORD i = 0; i < n; ++i) {
      LONG id = 0;
      m_in.ReadValue(id);
      set.insert(id);
    }
  }
  void Locations(GalaxyWonders::LocationMap& map, DWORD version) {
    NextRow();
    map.clear();
    if (m_failed || version < kLocationMapsSince) return;
    DWORD n = 0;
    if (!m_in.ReadValue(n)) return Fail("the record ends early", 0);
    // An entry takes at least its name's length word and three values.
    if (n > m_in.BytesLeft() / 16) return Fail("a location count runs past the record", static_cast<long>(n));
    for (DWORD i = 0; i < n && !m_failed; ++i) {
      std::string name;
      GalaxyWonders::ImprovementLocation where;
      if (!ReadBoundedString(m_in, name)) return Fail("a location name runs past the record", 0);
      m_in.ReadValue(where.column);
      m_in.ReadValue(where.row);
      m_in.ReadValue(where.planetIndex);
      if (m_in.GetError() != 0) return Fail("the record ends early", 0);
      if (where.planetIndex < 0 || where.planetIndex > MAX_PLANETS)
        return Fail("a location names no planet", where.planetIndex);
      map.emplace(name, where);
    }
  }
  bool Irregular() const { return m_irregular; }
  MemBuffer& In() { return m_in; }

 private:
  MemBuffer& m_in;
  DWORD m_row = 0;
  bool m_failed = false;
  bool m_irregular = false;
};

}  // namespace

LONG GalaxySaves::LoadGalaxySection(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  GalaxyRowReader rows(reader.Buffer());
  const LONG kSlotLimit = static_cast<LONG>(CIV_SLOT_VIEWED);

  const LONG localSlot = rows.Bounded(0, kSlotLimit);
  Self().m_lGameSeed = rows.Value();
  Self().m_lNextRallyPointId = rows.Value();
  m_lCheater = rows.Value();
  Self().m_SectorsAcross = rows.Value();
  if (!rows.Failed() && !IsValidSectorsAcross(Self().m_SectorsAcross))
    rows.Fail("not a galaxy size", Self().m_SectorsAcross);
  if (!rows.Failed()) Self().ComputeRangeUnit();
  Self().m_lWorldUnitsAcross = rows.Value();
  Self().m_lTilesAcross = rows.Value();
  Self().m_lStarCount = rows.Bounded(0, MAX_STARS);
  Self().m_lPlanetCount = rows.Bounded(0, MAX_PLANETS);
  Self().m_lTurnNumber = rows.Value();
  Self().m_lWeekOfMonth = rows.Value();
  Self().m_lYear = rows.Value();
  Self().m_lMonth = rows.Value();
  Self().m_lDifficulty = rows.Value();
  Self().m_lTurnPhase = rows.Bounded(0, 3);
  Self().m_lResourceCount = rows.Bounded(0, MAX_RESOURCES);
  // Row 17: both sector tables with one size word.
  rows.NextRow();
  DWORD sectorBytes = 0;
  if (!rows.Failed() && !rows.In().ReadValue(sectorBytes)) rows.Fail("the record ends early", 0);
  if (!rows.Failed()) rows.ReadFixed(Self().m_SectorOwner, sizeof Self().m_SectorOwner, sectorBytes);
  if (!rows.Failed()) rows.ReadFixed(Self().m_SectorKnowledge, sizeof Self().m_SectorKnowledge, sectorBytes);
  rows.Value();  // spare
  Self().m_lNextDesignId = rows.Value();
  rows.Value();  // technology count: the "Data Defs" section has set it
  rows.Value();  // next technology identifier: the technology table's length here
  Self().m_lNextShipId = rows.Value();
  Self().m_lNextStarNumber = rows.Value();
  Self().m_lNextFleetId = rows.Value();
  Self().m_lEmpiresCreated = rows.Value();
  Self().m_lGameNumber = rows.Value();
  Self().m_lBaseTradeRoutes = rows.Value();
  rows.Block(Self().m_RZLaws, sizeof Self().m_RZLaws);
  rows.Set(Self().m_WonderIds, version);
  rows.Set(Self().m_TradeGoodIds, version);
  rows.Block(Self().m_EventState, sizeof Self().m_EventState);
  rows.Block(Self().m_FirstTimeEvents, sizeof Self().m_FirstTimeEvents);
  Self().m_lCulturalDefeatWarned = rows.Value();
  Self().m_lFirstTimeHints = rows.Value();
  rows.Block(Self().m_VictoryRules, sizeof Self().m_VictoryRules);
  Self().m_SetupValues[SETUP_STAR_DENSITY] = rows.Value();
  Self().m_SetupValues[SETUP_ANOMALY_FREQUENCY] = rows.Value();
  Self().m_lCultureVictoryTurns = rows.Value();
  Self().m_lAITechWinAnnounced = rows.Value();
  rows.Block(Self().m_GalaxyModifiers, sizeof Self().m_GalaxyModifiers);
  rows.TextField(Self().m_szGameStartStamp, sizeof Self().m_szGameStartStamp);
  Self().m_lFirstAISlot = rows.Value();
  Self().m_lReservedSettings = rows.Value();
  rows.Locations(Self().m_WonderLocations, version);
  rows.Locations(Self().m_TradeGoodLocations, version);
  rows.Text(m_DataPath);

  // Defaults of the rows an older record lacks.
  Self().m_SetupValues[SETUP_TECH_RATE] = 2;
  Self().m_lDifficultyLevel = std::min(Self().m_lDifficulty / 10, kMaxDifficultyLevel);
  Self().m_GameOptions[OPTION_DISABLE_TECH_TRADING] = 0;
  Self().m_GameOptions[OPTION_BLIND_EXPLORATION] = 0;
  Self().m_GameOptions[OPTION_CONQUERED_SHIPS_SURVIVE] = 0;
  Self().m_GameOptions[OPTION_MEGA_EVENTS] = 1;
  Self().m_lModsActive = 0;
  LONG viewedSlot = static_cast<LONG>(g_ulViewedPlayerID);
  static_assert(kOldestLayoutEnd == 46, "the rows below follow row 46");
  if (!rows.Failed() && !rows.AtEnd()) Self().m_SetupValues[SETUP_TECH_RATE] = rows.Value();
  if (!rows.Failed() && !rows.AtEnd()) Self().m_bRangeDisabled = rows.Value() != 0;
  if (!rows.Failed() && !rows.AtEnd()) Self().m_bMinorRacesEnabled = rows.Value() != 0;
  if (!rows.Failed() && !rows.AtEnd()) rows.TextField(Self().m_szProgramVersion, sizeof Self().m_szProgramVersion);
  if (!rows.Failed() && !rows.AtEnd()) Self().m_lDifficultyLevel = rows.Value();
  if (!rows.Failed() && !rows.AtEnd()) {
    rows.NextRow();
    DWORD n = 0;
    rows.In().ReadValue(n);
    if (n > rows.In().BytesLeft()) {
      rows.Fail("the options block runs past the record", static_cast<long>(n));
    } else {
      if (n > sizeof Self().m_GameOptions)
        DebugMessage(
            "WARNING: More game options found in saved game file than exist in game. Truncating the "
            "options...");
      // A shorter block fills the options it holds; the others keep their
      // defaults.
      const DWORD keep = std::min<DWORD>(n, sizeof Self().m_GameOptions);
      if (keep != 0) rows.In().Read(Self().m_GameOptions, keep);
      if (n > keep) rows.In().ReadPointer(n - keep);
    }
  }
  if (!rows.Failed() && !rows.AtEnd()) rows.TextField(Self().m_szLoadedDataFolder, sizeof Self().m_szLoadedDataFolder);
  if (!rows.Failed() && !rows.AtEnd()) Self().m_lModsActive = rows.Value();
  if (!rows.Failed() && !rows.AtEnd()) {
    const LONG ranked = rows.Value();
    if (ranked != 0 && !IsOmnirankGame()) {
      DebugMessage("Should be a omnirank game, but is reporting that it isn't. Attempting to fix");
      if (g_pGameSession != nullptr) g_pGameSession->SetGameMode(GAME_MODE_ONLINE_RANKED);
    }
  }
  if (!rows.Failed() && !rows.AtEnd()) {
    Self().m_lInvalidRaceData = rows.Value();
    if (Self().m_lInvalidRaceData == 1 && m_lCheater == 0) m_lCheater = 1;
  }
  if (!rows.Failed() && !rows.AtEnd()) viewedSlot = rows.Bounded(0, kSlotLimit);
  if (!rows.Failed() && !rows.AtEnd()) Self().m_bEspionageDisabled = rows.Value() != 0;
  if (!rows.Failed() && !rows.AtEnd()) rows.Text(Self().m_ModName);
  if (!rows.Failed() && !rows.AtEnd()) rows.Text(Self().m_ModDescription);

  consumed = reader.Buffer().GetPosition();
  if (rows.Failed()) return 1;
  g_ulLocalPlayerID = static_cast<ULONG>(localSlot);
  g_ulViewedPlayerID = static_cast<ULONG>(viewedSlot);
  if (rows.Irregular()) MarkLoadIrregular();
  if (Self().m_lModsActive != 0) {
    if (!Self().m_ModName.empty()) DebugMessage("Using mod %s", Self().m_ModName.c_str());
    if (!Self().m_ModDescription.empty()) DebugMessage("Mod description: %s", Self().m_ModDescription.c_str());
  }
  if (version <= kSpecialTechsRefillUpTo) Self().CacheSpecialTechIds();
  return 0;
}
