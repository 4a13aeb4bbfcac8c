// The saved-game file: its envelope, the save, and the two-pass load.
//
// File: u32 version, u32 game-over code, sections (a 20-byte tag, then the
// content), the end tag "ENDGALAXYDATA", and the u32 save-stream checksum of
// every byte before it. A section's content is records (u32 length, body),
// counted lists of them, or a few fixed fields (save_file_io.h names them).
//
// Loading never trusts the file. The first pass walks every tag, length and
// count over the bytes in memory and requires the end tag; only a file that
// passes it empties the galaxy. The second pass hands each section to its
// reader over that section's own bytes; any failure logs the section and
// empties the galaxy again, so a refused file never leaves half a game. The
// checksum proves nothing (anyone can recompute it): a mismatch only raises
// the cheater flag, as the game has always done.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_civilization.h"
#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/ini_file.h"
#include "core/membuffer.h"
#include "data/campaign.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/save_version.h"
#include "data/scenario.h"
#include "data/ship_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_records.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/relation_stamps.h"
#include "flow/game_session.h"
#include "galaxy/ai_worker.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/game_setup.h"
#include "galaxy/save_file_io.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/work_state_section.h"
#include "galaxy/zone_rebuild.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/starship.h"
#include "platform/debug_output.h"
#include "platform/files.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

constexpr DWORD kBufferGrowStep = 1048576;
constexpr DWORD kFixedTextSize = 260;
constexpr DWORD kHeaderBytes = 8;
constexpr LONG kRevivedPopulation = 10;

ISurfaceThreadControl* g_pSurfaceThreadControl = nullptr;

// The content of one section as the scan found it.
struct ScannedSection {
  int kind = SAVE_UNKNOWN;
  DWORD start = 0;  // offset of the content (after the tag)
  DWORD size = 0;
};

// The "Edition" section's value of a base-game save.
constexpr DWORD kBaseEditionMark = 1;

struct SaveScan {
  DWORD version = 0;
  DWORD gameOver = 0;
  // Made by the base game ("Edition" section); a save without the section
  // is the expansion's.
  bool baseEdition = false;
  std::vector<ScannedSection> sections;
  bool checksumMatches = false;
};

// u32 n, then n records; false when a count or length runs past the bytes
// left. extraWords: words between the count and the records.
bool SkipCountedRecords(MemBuffer& in, DWORD extraWords) {
  DWORD n = 0;
  if (!in.ReadValue(n)) return false;
  for (DWORD i = 0; i < extraWords; ++i) {
    DWORD ignored = 0;
    if (!in.ReadValue(ignored)) return false;
  }
  if (n > in.BytesLeft() / sizeof(DWORD)) return false;
  for (DWORD i = 0; i < n; ++i) {
    const void* body = nullptr;
    DWORD size = 0;
    if (!ReadSaveRecord(in, body, size)) return false;
  }
  return true;
}

bool SkipBytes(MemBuffer& in, DWORD n) {
  if (n > in.BytesLeft()) return false;
  if (n != 0) in.ReadPointer(n);
  return true;
}

bool SkipSizedBytes(MemBuffer& in) {
  DWORD n = 0;
  return in.ReadValue(n) && SkipBytes(in, n);
}

bool SkipRecord(MemBuffer& in) {
  const void* body = nullptr;
  DWORD size = 0;
  return ReadSaveRecord(in, body, size);
}

// Passes over one section's content. sectors: the galaxy's size once the
// "Galaxy" record was passed (the older "Influence" block depends on it).
bool SkipSectionContent(int kind, MemBuffer& in, DWORD version, DWORD& sectors) {
  switch (kind) {
    case SAVE_CAMPAIGN_DATA:
    case SAVE_SCENARIO_DATA:
    case SAVE_GAME:
    case SAVE_FOW_MAP:
    case SAVE_ZOC_MAP:
    case SAVE_TURN_EVENT_LOG:
      return SkipRecord(in);
    case SAVE_GALAXY: {
      const void* body = nullptr;
      DWORD size = 0;
      if (!ReadSaveRecord(in, body, size)) return false;
      // Row 5 holds the sectors across.
      if (size >= 5 * sizeof(DWORD)) std::memcpy(&sectors, static_cast<const unsigned char*>(body) + 16, 4);
      return true;
    }
    case SAVE_CUSTOM_MAP:
      return SkipSizedBytes(in);
    case SAVE_DATA_DEFS: {
      if (version >= SAVE_DATA_DEFS_FOLDER_SINCE) {
        DWORD modsActive = 0;
        if (!SkipSizedBytes(in) || !in.ReadValue(modsActive)) return false;
      }
      DWORD checksum = 0;
      return in.ReadValue(checksum) && SkipRecord(in);
    }
    case SAVE_PLANETS:
    case SAVE_STARS:
    case SAVE_RESOURCES:
    case SAVE_CIVS:
    case SAVE_COLONIES:
    case SAVE_RALLY_POINTS:
    case SAVE_SHIPS:
    case SAVE_FLEETS:
    case SAVE_WORK_STATE:
      return SkipCountedRecords(in, 0);
    case SAVE_EDITION: {
      DWORD mark = 0;
      return in.ReadValue(mark);
    }
    case SAVE_ANOMALIES:
      return SkipCountedRecords(in, version >= SAVE_ANOMALY_COUNT_SINCE ? 1 : 0);
    case SAVE_ASTEROID_FIELDS:
    case SAVE_MINING_BASES:
      return SkipCountedRecords(in, version >= SAVE_FIELD_COUNTS_SINCE ? 1 : 0);
    case SAVE_TREATIES: {
      DWORD n = 0;
      if (!in.ReadValue(n) || n > in.BytesLeft() / (2 * sizeof(DWORD))) return false;
      for (DWORD i = 0; i < n; ++i) {
        DWORD treatyKind = 0;
        if (!in.ReadValue(treatyKind) || !SkipRecord(in)) return false;
      }
      return true;
    }
    case SAVE_LEGACY_CAMPAIGN: {
      DWORD ignored[2] = {};
      return SkipSizedBytes(in) && in.Read(ignored, sizeof ignored);
    }
    case SAVE_LEGACY_SCENARIO:
      return SkipSizedBytes(in);
    case SAVE_LEGACY_INFLUENCE:
      if (version >= SAVE_INFLUENCE_BLOCK_BEFORE) return true;
      if (sectors > static_cast<DWORD>(MAX_SECTORS_ACROSS)) return false;
      return SkipBytes(in, sectors * sectors * sizeof(DWORD));
    case SAVE_LEGACY_TECH_ORDER: {
      DWORD count = 0;
      DWORD entrySize = 0;
      if (!in.ReadValue(count) || !in.ReadValue(entrySize)) return false;
      // A 64-bit product: two large words must not wrap round to a small size.
      const unsigned long long total = static_cast<unsigned long long>(count) * entrySize;
      if (total > in.BytesLeft()) return false;
      return SkipBytes(in, static_cast<DWORD>(total));
    }
    default:
      // An unknown tag is passed over by itself; what follows is read as the next tag.
      return true;
  }
}

// The first pass: false (logged) unless the whole file walks to its end tag
// within its bytes.
bool ScanSaveFile(const unsigned char* data, DWORD size, SaveScan& scan) {
  if (size < kHeaderBytes) {
    DebugError("Saved game: the file is too short for its header (%u bytes)", size);
    return false;
  }
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  in.ReadValue(scan.version);
  in.ReadValue(scan.gameOver);
  DWORD sectors = 0;
  std::vector<bool> seen(SAVE_SECTION_COUNT, false);
  for (;;) {
    if (in.BytesLeft() < SAVE_TAG_SIZE) {
      DebugError("Saved game: the file ends at byte %u before \"ENDGALAXYDATA\"", in.GetPosition());
      return false;
    }
    const auto* tag = static_cast<const unsigned char*>(in.ReadPointer(SAVE_TAG_SIZE));
    const int kind = FindSaveSection(tag);
    if (kind == SAVE_END) {
      // Without the galaxy's own record there is no game to load: the file
      // is damaged (its sections unreadable and skipped as unknown tags),
      // and loading it would replace the running game with an empty one.
      if (!seen[SAVE_GALAXY]) {
        DebugError("Saved game: the file holds no \"%s\" section", SaveSectionTag(SAVE_GALAXY));
        return false;
      }
      const DWORD checked = in.GetPosition();
      DWORD stored = 0;
      if (!in.ReadValue(stored)) {
        DebugError("Saved game: the checksum after \"ENDGALAXYDATA\" is missing");
        return false;
      }
      scan.checksumMatches = MemBuffer::ChecksumBytes(data, checked) == stored;
      return true;
    }
    if (kind == SAVE_UNKNOWN) {
      DebugMessage("Saved game: unknown section \"%s\" at byte %u skipped", SaveTagName(tag).c_str(),
                   in.GetPosition() - SAVE_TAG_SIZE);
      continue;
    }
    // A second copy of a section would fill tables already filled.
    if (seen[kind]) {
      DebugError("Saved game: section \"%s\" appears twice", SaveSectionTag(kind));
      return false;
    }
    seen[kind] = true;
    ScannedSection section;
    section.kind = kind;
    section.start = in.GetPosition();
    if (!SkipSectionContent(kind, in, scan.version, sectors) || in.GetError() != 0) {
      DebugError("Saved game: section \"%s\" at byte %u runs past the end of the file", SaveSectionTag(kind),
                 section.start - SAVE_TAG_SIZE);
      return false;
    }
    section.size = in.GetPosition() - section.start;
    if (kind == SAVE_EDITION) {
      DWORD mark = 0;
      std::memcpy(&mark, data + section.start, sizeof mark);
      if (mark != kBaseEditionMark) {
        DebugError("Saved game: unknown edition %u", mark);
        return false;
      }
      scan.baseEdition = true;
    }
    scan.sections.push_back(section);
  }
}

// One record handed to a loader: false (logged with the section) when the
// loader refuses it.
// u32 n and n bytes of text into a fixed field, at most the field minus one
// kept and terminated, the rest skipped. expected: the length the format
// always writes (0: any); another length is logged and marks the file.
bool ReadFixedText(MemBuffer& in, char* field, DWORD fieldSize, DWORD expected, const char* section) {
  DWORD stored = 0;
  void* data = nullptr;
  DWORD position = 0;
  in.GetData(data, position);
  if (in.BytesLeft() >= sizeof stored)
    std::memcpy(&stored, static_cast<const unsigned char*>(data) + position, 4);
  bool cut = false;
  if (!ReadTextIntoField(in, field, fieldSize, fieldSize, cut)) {
    DebugError("Loading %s: a text of %u bytes runs past the section", section, stored);
    return false;
  }
  if (cut || (expected != 0 && stored != expected)) {
    DebugError("Loading %s: a text field of %u bytes where %u are kept", section, stored, fieldSize - 1);
    if (g_pGalaxy != nullptr) g_pGalaxy->Saves().MarkLoadIrregular();
  }
  return true;
}

template <typename Fn>
bool LoadOneRecord(MemBuffer& in, const char* section, Fn&& load) {
  const void* body = nullptr;
  DWORD size = 0;
  if (!ReadSaveRecord(in, body, size)) {
    DebugError("Loading %s: the record runs past the section", section);
    return false;
  }
  if (!load(body, size)) {
    DebugError("Loading %s: the record is damaged", section);
    return false;
  }
  return true;
}

// The intelligence level (0..11) an empire's rating stands for: the level
// of the nearest rating of the table, which creation may have moved by up
// to 10 either way; 3 when no level lies that near.
LONG IntelligenceLevelOf(LONG rating) {
  constexpr LONG kMostMoved = 10;
  constexpr LONG kNoLevel = 3;
  LONG level = kNoLevel;
  LONGLONG nearest = kMostMoved + 1;
  for (LONG i = 0; i < NUM_INTELLIGENCE_LEVELS; ++i) {
    // The rating comes from the file: any value, kept from overflowing.
    const LONGLONG distance = std::llabs(static_cast<LONGLONG>(rating) - g_IntelligenceRatings[i]);
    if (distance < nearest) {
      nearest = distance;
      level = i;
    }
  }
  return level;
}

// The setup screens show the loaded game's settings: the galaxy settings of
// the player's preferences, and the game's own size, empires, seed and
// difficulty.
void RefreshSetupAfterLoad(const classGalaxy& galaxy, const classCivilization& local,
                           GameSetupRecord& setup) {
  setup.HabitablePlanets = GetPreferenceInt("GalaxySetup", "HabitablePlanets", 4);
  setup.StarDensity = GetPreferenceInt("GalaxySetup", "StarDensity", 0);
  setup.NumAnomalies = GetPreferenceInt("GalaxySetup", "NumAnomalies", 0);
  setup.NumAsteroids = GetPreferenceInt("GalaxySetup", "NumAsteroids", 0);
  setup.TechnologyRate = GetPreferenceInt("GalaxySetup", "TechnologyRate", 2);
  setup.NumResources = GetPreferenceInt("GalaxySetup", "NumResources", 3);
  setup.NumStars = GetPreferenceInt("GalaxySetup", "NumStars", 3);
  setup.NumPlanets = GetPreferenceInt("GalaxySetup", "NumPlanets", 4);
  static const LONG kSizes[] = {3, 4, 5, 8, 12, 18};
  setup.GalaxySize = 1;
  for (LONG i = 0; i < static_cast<LONG>(std::size(kSizes)); ++i)
    if (kSizes[i] == galaxy.Settings().GetSectorsAcross()) setup.GalaxySize = i;
  setup.PlayerRace = local.m_PlayerID;
  setup.PoliticalParty = local.Elections().m_PoliticalParty;
  for (LONG row = 0; row < GameSetupRecord::NUM_RACES; ++row) {
    const classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(row));
    setup.RaceEnabled[row] = civ != nullptr ? 1 : 0;
    if (civ == nullptr) continue;
    setup.RaceName[row] = civ->Banner().m_Name;
    setup.RaceIntelligence[row] = IntelligenceLevelOf(civ->Race().m_IntelligenceRating);
  }
  setup.Seed = galaxy.Settings().m_lGameSeed;
  setup.DifficultyIndex = galaxy.Settings().m_lDifficultyLevel;
}

// The economy figures a saved game holds, as the turn worked them out: the
// colonies' income, expenses and production shares and the empires'
// expense totals, which the next AI round reads. Counting income and
// expenses again after a load (as the load must, for what the file does not
// hold) works them out from a later state: the turn's later steps (a ship
// finished, a building done) changed what they add up. So the recounts run
// (the treaties' shares, the steps after the load) and the file's figures
// are put back over them at the end of the load.
class SavedEconomyFigures {
 public:
  explicit SavedEconomyFigures(const classGalaxy& galaxy) {
    for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot)
      if (const classCivilization* civ = galaxy.GetCivilization(slot))
        m_Civs.push_back({slot, Take(civ->Treasury(), kCiv)});
    for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i)
      if (const classColony* colony = galaxy.Objects().GetColony(i))
        m_Colonies.push_back({i, Take(*colony, kColony)});
  }
  void PutBack(classGalaxy& galaxy) const {
    for (const auto& [slot, figures] : m_Civs)
      if (classCivilization* civ = galaxy.GetCivilization(slot)) Put(civ->Treasury(), kCiv, figures);
    for (const auto& [index, figures] : m_Colonies)
      if (classColony* colony = galaxy.Objects().GetColony(index)) Put(*colony, kColony, figures);
  }

 private:
  static constexpr LONG CivTreasury::*kCiv[] = {&CivTreasury::m_Expenses, &CivTreasury::m_MilitaryExpenses,
                                                &CivTreasury::m_SocialExpenses, &CivTreasury::m_ResearchExpenses};
  static constexpr LONG classColony::*kColony[] = {
      &classColony::m_lIncome,           &classColony::m_lExpenses,
      &classColony::m_lProduction,       &classColony::m_lMilitaryProduction,
      &classColony::m_lMilitarySpending, &classColony::m_lSocialProduction,
      &classColony::m_lResearchPoints};
  using Figures = std::vector<LONG>;

  template <typename T, size_t N>
  static Figures Take(const T& record, LONG T::*const (&fields)[N]) {
    Figures figures;
    for (LONG T::*field : fields) figures.push_back(record.*field);
    return figures;
  }
  template <typename T, size_t N>
  static void Put(T& record, LONG T::*const (&fields)[N], const Figures& figures) {
    for (size_t i = 0; i < N; ++i) record.*fields[i] = figures[i];
  }

  std::vector<std::pair<ULONG, Figures>> m_Civs;
  std::vector<std::pair<LONG, Figures>> m_Colonies;
};

}  // namespace

std::vector<SaveSectionSpan> ListSaveSections(const void* data, DWORD size) {
  SaveScan scan;
  std::vector<SaveSectionSpan> spans;
  if (data == nullptr || !ScanSaveFile(static_cast<const unsigned char*>(data), size, scan)) return spans;
  for (const ScannedSection& section : scan.sections)
    spans.push_back({section.kind, section.start, section.size});
  return spans;
}

void SetSurfaceThreadControl(ISurfaceThreadControl* control) { g_pSurfaceThreadControl = control; }
ISurfaceThreadControl* GetSurfaceThreadControl() { return g_pSurfaceThreadControl; }

void GalaxyTurn::WaitForAIRoundFinished() {
  // The worker takes the game-state lock for each empire it plans, so the
  // caller must not hold that lock while a threaded round runs. In
  // synchronous mode a round is always over between frames.
  if (!m_pAIWorker->IsRoundFinished()) m_pAIWorker->WaitForRound();
}

bool GalaxySaves::BuildSaveFile(MemBuffer& out) {
  out.Clear();
  DebugMessage("Num Sectors Across: %lu", static_cast<unsigned long>(Self().m_SectorsAcross));
  out.WriteValue(SAVE_VERSION);
  out.WriteValue(Self().m_lGameOver);
  if (IsBaseEdition()) {
    WriteSaveTag(out, SaveSectionTag(SAVE_EDITION));
    out.WriteValue(kBaseEditionMark);
  }

  if (Self().m_pCampaign) {
    WriteSaveTag(out, SaveSectionTag(SAVE_CAMPAIGN_DATA));
    DWORD checksum = 0;
    Self().m_pCampaign->WriteProgress(out, checksum, true);
  }
  if (Self().m_pScenario) {
    WriteSaveTag(out, SaveSectionTag(SAVE_SCENARIO_DATA));
    Self().m_pScenario->SaveState(out);
  }
  WriteSaveTag(out, SaveSectionTag(SAVE_CUSTOM_MAP));
  out.WriteValue(kFixedTextSize);
  out.Write(Self().m_szCustomMapName, kFixedTextSize);

  WriteSaveTag(out, SaveSectionTag(SAVE_DATA_DEFS));
  out.WriteValue(static_cast<DWORD>(sizeof Self().m_szLoadedDataFolder));
  out.Write(Self().m_szLoadedDataFolder, sizeof Self().m_szLoadedDataFolder);
  out.WriteValue(Self().m_lModsActive);
  // The checksum goes in front of the block it covers: a placeholder now,
  // patched once the block is written.
  const DWORD checksumAt = out.GetPosition();
  out.WriteValue(DWORD{0});
  SaveDataDefinitions(out, m_dwDataDefsChecksum);
  {
    const DWORD end = out.GetPosition();
    out.SetPosition(checksumAt);
    out.WriteValue(m_dwDataDefsChecksum);
    out.SetPosition(end);
  }

  WriteSaveTag(out, SaveSectionTag(SAVE_GAME));
  if (g_pGameSession != nullptr) {
    g_pGameSession->Save(&out);
  } else {
    out.WriteValue(DWORD{0});
  }
  WriteSaveTag(out, SaveSectionTag(SAVE_GALAXY));
  SaveGalaxySection(out);
  SaveObjectSections(out);
  WriteSaveTag(out, SaveSectionTag(SAVE_WORK_STATE));
  SaveWorkStateSection(Galaxy(), out);

  WriteSaveTag(out, SaveSectionTag(SAVE_END));
  // Everything written so far: the bytes up to the position.
  m_dwLastSaveChecksum = out.Checksum(1);
  out.WriteValue(m_dwLastSaveChecksum);
  return out.GetError() == 0;
}

int GalaxySaves::SaveGame(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  // Never catch an empire half-planned, nor a surface half-made.
  Self().WaitForAIRoundFinished();
  ISurfaceThreadControl* surfaces = g_pSurfaceThreadControl;
  if (surfaces != nullptr) surfaces->PauseAtSafePoint();

  DebugMessage("Saving game %s", path);
  MemBuffer buffer(m_dwSaveBufferSize, kBufferGrowStep, nullptr);
  int result = 0;
  if (buffer.GetError() != 0 || !BuildSaveFile(buffer)) {
    // The buffer only fails when it cannot grow: the player may free memory
    // and try again, and the old save is still there.
    plat::MessageBox(
        "Save aborting due to lack of memory. You may be able to try again after increasing your virtual "
        "memory.",
        "Error", plat::MB_OK | plat::MB_ICONERROR);
    DebugError("Aborting save game due to lack of memory.");
  } else {
    void* data = nullptr;
    DWORD length = 0;
    buffer.GetData(data, length);
    m_dwSaveBufferSize = std::max(m_dwSaveBufferSize, length);
    // Written whole beside the old save and renamed over it: a failure
    // anywhere leaves the old save as it was.
    if (plat::ReplaceFile(path, data, length)) {
      DebugMessage("Save game finished.");
      result = 1;
    } else {
      DebugError("Error writing save data to file.");
    }
  }
  if (surfaces != nullptr) surfaces->Resume();
  return result;
}

int GalaxySaves::LoadGame(const char* path) {
  std::vector<unsigned char> bytes;
  if (path == nullptr || !plat::ReadWholeFile(path, bytes)) {
    DebugError("Loading %s: the file cannot be read", path != nullptr ? path : "(none)");
    return 0;
  }
  if (bytes.size() > 0xFFFFFFF0u) {
    DebugError("Loading %s: the file is too large", path);
    return 0;
  }
  DebugMessage("Loading saved game %s", path);
  return LoadGameFromMemory(bytes.data(), static_cast<DWORD>(bytes.size()));
}

int GalaxySaves::LoadGameFromMemory(const void* data, DWORD size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  SaveScan scan;
  if (bytes == nullptr || !ScanSaveFile(bytes, size, scan)) return 0;
  // The two games' rules differ: a save plays only in the edition that
  // made it, and the refused file leaves the running game alone.
  if (scan.baseEdition != IsBaseEdition()) {
    DebugError("Saved game: made by the %s game, which this program does not play",
               scan.baseEdition ? "base" : "expansion");
    return 0;
  }

  // The file walks whole: from here on the old game goes.
  const ULONG previousLocal = g_ulLocalPlayerID;
  ISurfaceThreadControl* surfaces = g_pSurfaceThreadControl;
  if (surfaces != nullptr) surfaces->Stop();
  Self().SetSurfaceThreadRunning(false);
  Self().KillGalaxyObjects();
  m_bLoadIrregular = false;
  Self().m_lGameOver = 0;  // a loaded game always continues

  std::vector<LONG> capitals;
  std::optional<SavedEconomyFigures> figures;
  bool ok = true;
  for (const ScannedSection& section : scan.sections) {
    DebugMessage("Loading %s", SaveSectionTag(section.kind));
    MemBufferReader reader(bytes + section.start, section.size);
    if (LoadSaveSection(section.kind, reader.Buffer(), scan.version, capitals) != 0) {
      DebugError("Saved game: section \"%s\" is damaged; the saved game is refused",
                 SaveSectionTag(section.kind));
      ok = false;
      break;
    }
    // As read, before the treaties' shares and the steps after the load
    // count the income and expenses again.
    if (section.kind == SAVE_COLONIES) figures.emplace(Galaxy());
  }
  // A "ZOC Map" paint that no zone record replaced is made now.
  if (g_pSectorMapper != nullptr) g_pSectorMapper->PaintDeferredZOCMap();
  if (!ok) {
    Self().KillGalaxyObjects();
    g_ulLocalPlayerID = previousLocal;
    if (surfaces != nullptr) surfaces->Start();
    return 0;
  }

  if (!scan.checksumMatches) {
    DebugMessage("Saved game: the checksum does not match");
    m_lCheater = 1;
  }
  if (m_bLoadIrregular) m_lCheater = 1;
  RestoreAfterLoad(scan.version, capitals);
  // No round is due yet: the workers find the file's figures.
  if (figures) figures->PutBack(Galaxy());
  if (surfaces != nullptr) surfaces->Start();
  // Only a ranked game tells the player; elsewhere the flag is all.
  if (m_lCheater != 0 && IsOmnirankGame()) GetUiPort().ShowCheaterMessage();
  return 1;
}

LONG GalaxySaves::LoadSaveSection(int section, MemBuffer& in, DWORD version, std::vector<LONG>& capitals) {
  const char* tag = SaveSectionTag(section);
  switch (section) {
    case SAVE_CAMPAIGN_DATA: {
      CCoreRef<CCampaign> campaign = CCoreRef<CCampaign>::Adopt(new CCampaign());
      Self().SetCampaign(campaign.Get());
      return LoadOneRecord(in, tag,
                           [&](const void* body, DWORD size) {
                             DWORD used = 0;
                             return campaign->ReadProgress(body, size, used, version) == 1;
                           })
                 ? 0
                 : 1;
    }
    case SAVE_SCENARIO_DATA: {
      CCoreRef<CScenario> scenario = CCoreRef<CScenario>::Adopt(new CScenario());
      Self().SetScenario(scenario.Get());
      return LoadOneRecord(in, tag,
                           [&](const void* body, DWORD size) {
                             DWORD used = 0;
                             return scenario->LoadState(body, size, used, version) == 1;
                           })
                 ? 0
                 : 1;
    }
    case SAVE_CUSTOM_MAP:
      return ReadFixedText(in, Self().m_szCustomMapName, sizeof Self().m_szCustomMapName, kFixedTextSize, tag) ? 0 : 1;
    case SAVE_DATA_DEFS: {
      if (version >= SAVE_DATA_DEFS_FOLDER_SINCE) {
        if (!ReadFixedText(in, Self().m_szLoadedDataFolder, sizeof Self().m_szLoadedDataFolder, kFixedTextSize, tag))
          return 1;
        in.ReadValue(Self().m_lModsActive);
      }
      // Stored, never compared: it only told an older program the data's identity.
      in.ReadValue(m_dwDataDefsChecksum);
      if (!LoadOneRecord(in, tag, [&](const void* body, DWORD size) {
            DWORD used = 0;
            return LoadDataDefinitions(body, size, used, version) == 0;
          }))
        return 1;
      Self().BuildTechComponentIndex();
      return 0;
    }
    case SAVE_GAME: {
      const void* body = nullptr;
      DWORD size = 0;
      if (!ReadSaveRecord(in, body, size)) return 1;
      if (size == 0 || g_pGameSession == nullptr) return 0;
      DWORD used = 0;
      return g_pGameSession->Load(body, size, used, version) == 0 ? 0 : 1;
    }
    case SAVE_GALAXY: {
      if (!LoadOneRecord(in, tag, [&](const void* body, DWORD size) {
            DWORD used = 0;
            return LoadGalaxySection(body, size, used, version) == 0;
          }))
        return 1;
      DebugMessage("Sectors across: %lu x %lu", static_cast<unsigned long>(Self().m_SectorsAcross),
                   static_cast<unsigned long>(Self().m_SectorsAcross));
      if (g_pSectorMapper == nullptr) {
        g_pSectorMapper = new CSectorMapper();
        g_pSectorMapper->SetHeuristicWeights(1, 1, 2, 2, 3);
      }
      g_pSectorMapper->SetDimensions(TILE_WORLD_SIZE, TILE_WORLD_SIZE, TILES_PER_SECTOR, TILES_PER_SECTOR,
                                     static_cast<DWORD>(Self().m_SectorsAcross),
                                     static_cast<DWORD>(Self().m_SectorsAcross));
      return 0;
    }
    case SAVE_TURN_EVENT_LOG: {
      // The galaxy keeps no turn event log across a load: the record is
      // passed over whatever it holds.
      const void* body = nullptr;
      DWORD size = 0;
      return ReadSaveRecord(in, body, size) ? 0 : 1;
    }
    case SAVE_LEGACY_CAMPAIGN: {
      if (!ReadFixedText(in, Self().m_szScenarioFile, sizeof Self().m_szScenarioFile, 0, tag)) return 1;
      DWORD ignored[2] = {};
      in.Read(ignored, sizeof ignored);
      return in.GetError() != 0 ? 1 : 0;
    }
    case SAVE_LEGACY_SCENARIO: {
      // An older game named a rules file to apply. A name from a file is
      // not opened: it is logged and passed over.
      char name[kFixedTextSize] = {};
      if (!ReadFixedText(in, name, sizeof name, 0, tag)) return 1;
      DebugMessage("Saved game: the rules file \"%s\" of an older game is not applied", name);
      return 0;
    }
    case SAVE_LEGACY_INFLUENCE:
    case SAVE_LEGACY_TECH_ORDER:
      // Read and dropped: the scan has bounded them.
      return 0;
    case SAVE_EDITION:
      // Checked by the scan.
      return 0;
    case SAVE_WORK_STATE:
      // After the ships and fleets it names (the file's order).
      return LoadWorkStateSection(Galaxy(), in, version) ? 0 : 1;
    default:
      return LoadObjectSection(section, in, version, capitals);
  }
}

namespace {

// The influence an empire gathered in the last turn, which the file does
// not hold and the next turn's history records. The turn worked it out and
// then added it to the total the file holds; a planet's influence grows
// with that total, so it is the one x for which x is the influence per
// turn at a total of (saved total - x). x minus that influence only grows
// with x, so halving the range finds it.
LONG InfluenceOfLastTurn(classCivilization& civ) {
  const LONG total = civ.Influence().m_InfluenceTotal;
  LONG low = 0;
  LONG high = std::max<LONG>(total, 0);
  while (low < high) {
    const LONG x = low + (high - low) / 2;
    civ.Influence().m_InfluenceTotal = total - x;
    if (x >= civ.Influence().CalcInfluencePerTurn())
      high = x;
    else
      low = x + 1;
  }
  civ.Influence().m_InfluenceTotal = total;
  return low;
}

// The influence per turn of every living empire, and the living major
// empires' statistics and ranks as the turn computed them: before the
// turn's influence was added to the totals. The statistics refresh the
// figures they read on the way (might, population, output); a load keeps
// those as the file gave them.
void RecomputeRanksAfterLoad(classGalaxy& galaxy) {
  struct Figures {
    LONG might, population, output, influence;
  };
  Figures kept[NUM_CIV_SLOTS] = {};
  const auto living = [&galaxy](LONG slot) {
    classCivilization* civ = galaxy.GetCivilization(static_cast<ULONG>(slot));
    return civ != nullptr && civ->Banner().m_Eliminated == 0 ? civ : nullptr;
  };
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = living(slot);
    if (civ == nullptr) continue;
    kept[slot] = {civ->Statistics().m_MilitaryMight, civ->Statistics().m_Population,
                  civ->Treasury().m_EconomicOutput, InfluenceOfLastTurn(*civ)};
    civ->Influence().m_InfluenceTotal -= kept[slot].influence;
  }
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (classCivilization* civ = living(slot)) civ->Statistics().UpdateStatistics();
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = living(slot);
    if (civ == nullptr) continue;
    if (slot < NUM_MAJOR_CIV_SLOTS) civ->Statistics().CalcRankings();
    civ->Statistics().m_MilitaryMight = kept[slot].might;
    civ->Statistics().m_Population = kept[slot].population;
    civ->Treasury().m_EconomicOutput = kept[slot].output;
    civ->Influence().m_InfluencePerTurn = kept[slot].influence;
    civ->Influence().m_InfluenceTotal += kept[slot].influence;
  }
  // The standings are not in the file: the turn's statistics pass rates
  // them, so a loaded game rates them once from the figures it kept.
  galaxy.Ratings().RateEmpiresEconomy(NUM_MAJOR_CIV_SLOTS);
  galaxy.Ratings().RateEmpiresMilitary(NUM_MAJOR_CIV_SLOTS);
}

// Each empire's list of the unique improvements it holds (super projects,
// wonders, trade goods), which the game fills as they are finished and as
// planets change hands and which the file does not hold: the finished ones
// standing on the empire's planets. Without it a loaded empire may build
// again a super project it has.
void RestoreOwnedImprovements(classGalaxy& galaxy) {
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot)
    if (classCivilization* civ = galaxy.GetCivilization(slot)) civ->Improvements().ClearOwnedImprovements();
  for (LONG i = 0; i < galaxy.Objects().GetPlanetCount(); ++i) {
    const classPlanet* planet = galaxy.Objects().GetPlanet(i);
    CPlanetSurface* surface = planet != nullptr ? planet->GetSurfaceObject() : nullptr;
    classCivilization* civ = planet != nullptr && planet->GetOwner() >= 0
                                 ? galaxy.GetCivilization(static_cast<ULONG>(planet->GetOwner()))
                                 : nullptr;
    if (surface == nullptr || civ == nullptr) continue;
    for (LONG row = 0; row < SURFACE_ROWS; ++row)
      for (LONG column = 0; column < SURFACE_COLUMNS; ++column) {
        IPlanetImprovement* improvement = surface->GetImprovement(row, column);
        if (improvement == nullptr || !improvement->IsCompleted()) continue;
        const LONG kind = improvement->GetType();
        if (kind == PLANETIMP_SUPER_PROJECT || kind == PLANETIMP_ACHIEVEMENT || kind == PLANETIMP_TRADE_GOOD)
          civ->Improvements().AddOwnedImprovement(improvement);
      }
  }
}

}  // namespace

void GalaxySaves::RestoreAfterLoad(DWORD version, const std::vector<LONG>& capitals) {
  // The sectors' influence is no part of the file: worked out again from the
  // loaded empires.
  const LONG across = std::min<LONG>(Self().m_SectorsAcross, MAX_SECTORS_ACROSS);
  for (LONG i = 0; i < across; ++i)
    for (LONG j = 0; j < across; ++j) Self().ComputeSectorInfluence(i, j);

  if (version < SAVE_DESIGN_TURNS_SINCE)
    for (classShipTypes* design = Self().GetFirstShipType(); design != nullptr;
         design = KXOwnedList<classShipTypes>::Next(design))
      design->SetCreationTurn(Self().m_lTurnNumber);

  // The selection comes back with the units.
  for (classStarShip* ship = Self().GetFirstShip(); ship != nullptr; ship = KXOwnedList<classStarShip>::Next(ship))
    if (ship->GetFleetID() != -1 && ship->IsSelected()) Self().SetSelectedShip(ship);

  // A route links its freighter by id now that every ship is in; one whose
  // freighter is gone is cleared. Before the income, which counts routes.
  for (const auto& civ : Galaxy().m_Civilizations)
    if (civ != nullptr) civ->Records().ResolveTradeRoutesAfterLoad();
  // The Dominator's fleet turn may need its fleet's ships; the rule asks the
  // installed galaxy.
  if (g_pGalaxy == &Galaxy())
    for (const auto& civ : Galaxy().m_Civilizations)
      if (civ != nullptr) RestoreDominatorFleetTurnAfterLoad(*civ);

  // A newer file holds the income and the espionage budget the turn
  // computed (with the map's shares of that moment); they stay.
  const bool stateSaved = version >= SAVE_AI_STATE_SINCE;
  for (ULONG slot = 0; slot < static_cast<ULONG>(NUM_CIV_SLOTS); ++slot) {
    classCivilization* civ = Galaxy().m_Civilizations[slot].get();
    if (civ == nullptr) continue;
    const LONG income = civ->Treasury().m_GrossIncome;
    const LONG espionage = civ->Espionage().m_EspionageBudget;
    civ->Abilities().RecalcAllAbilities();
    civ->Treasury().CalcIncome(0);
    civ->Treasury().CalcExpenses();
    if (stateSaved) {
      civ->Treasury().m_GrossIncome = income;
      civ->Espionage().m_EspionageBudget = espionage;
    }
  }

  for (LONG i = 0; i < Self().m_lPlanetCount; ++i) {
    classPlanet* planet = Self().m_Planets[i].get();
    classColony* colony = Self().m_Colonies[i].get();
    if (planet == nullptr || colony == nullptr) continue;
    // The ships in orbit came back with the ships. The defended flag is
    // saved: it follows the orbit only where the rules refresh it (a ship
    // that leaves orbit leaves it set), so working it out again here would
    // count a world defended otherwise than the saved game. The orbit's
    // defence comes back with the "Work State" section; a game saved before
    // it has the sum taken again.
    if (planet->IsActive()) {
      if (!stateSaved) planet->CalcOrbitalDefense();
      planet->NotifyChanged();
    }
    colony->ResolveSavedReferences();
    if (colony->m_lPopulation == 0) colony->m_lPopulation = kRevivedPopulation;
  }
  RestoreOwnedImprovements(Galaxy());
  for (LONG index : capitals) {
    classPlanet* planet = Self().GetPlanet(index);
    classCivilization* civ =
        planet != nullptr ? Galaxy().GetCivilization(static_cast<ULONG>(planet->GetOwner())) : nullptr;
    if (civ != nullptr) civ->Planets().m_CapitalPlanet = planet;
  }
  Self().RecalcShipTypeTotals();
  // The colonies' values as the turn's begin work left them; an older file
  // has each empire's ranking of its colonies taken from them again (a newer
  // one holds the ranks).
  Self().RecalcColonyValues();
  if (!stateSaved)
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) Self().RankCivColonies(slot);

  // A new ship must never take a loaded ship's index: a file whose next
  // index lies at or below one is raised past it.
  LONG highest = -1;
  for (const classStarShip* ship = Self().GetFirstShip(); ship != nullptr;
       ship = KXOwnedList<classStarShip>::Next(ship))
    highest = std::max(highest, ship->GetIndex());
  if (highest >= Self().m_lNextShipId && highest < std::numeric_limits<LONG>::max()) {
    DebugMessage("Saved game: the next ship index %ld is raised past ship %ld",
                 static_cast<long>(Self().m_lNextShipId), static_cast<long>(highest));
    Self().m_lNextShipId = highest + 1;
  }

  // An older file's zones only bridge until here: they are rebuilt from the
  // loaded planets and starbases, with the major empires' share of the map
  // (a newer file holds both as they stood). The ranges follow on the first
  // frame.
  Self().RebuildUnitQueue();
  if (g_pSectorMapper != nullptr) {
    if (version < SAVE_ZONES_SINCE) RebuildZonesOfControl(Galaxy());
    g_pSectorMapper->SetCivUpdateFlag(true, static_cast<LONG>(CIV_SLOT_VIEWED));
  }
  // The scenario's texts and topics in the configured language, before the
  // workers can hold a conversation.
  Self().ReadScenarioTextsAfterLoad();
  // In an AI-only test game nobody plays: the game goes on as it ran.
  if (g_ulLocalPlayerID == CIV_SLOT_VIEWED && !g_bAITestMode) g_ulLocalPlayerID = g_ulViewedPlayerID;
  // The statistics and ranks are no part of the file, and the next AI round
  // reads them before the next turn recomputes them; so does the AI's
  // working state. Both rules ask the installed galaxy.
  // A newer file holds both; an older one has them worked out again.
  if (g_pGalaxy == &Galaxy()) {
    if (!stateSaved) RecomputeRanksAfterLoad(Galaxy());
    // The military standings are not in the file either: rated again from
    // the saved might and relations, as the turn rated them.
    Galaxy().Ratings().RateMilitaryStandings();
    for (const auto& civ : Galaxy().m_Civilizations)
      if (civ != nullptr) RebuildAIWorkingState(*civ, stateSaved);
  }
  if (const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID)) {
    RefreshSetupAfterLoad(Galaxy(), *local, g_GameSetup);
    g_ulInterfaceColor = local->Banner().m_InterfaceColor;
  }
  // The main thread's draws go on from the stream the saved turn began
  // with, as in the game that was saved.
  Self().SeedTurnRandom();
  // Last: the workers see a finished game. They start in the mode set
  // before the load, with no round due.
  Self().StartAIThreads();
}
