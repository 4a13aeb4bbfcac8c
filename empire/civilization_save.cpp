// The empire's record of a saved game's "Civs" section: one description
// (CivSaveRecord::Layout) drives both directions, in the stored order.
//
// Saved: the fields of the layout, the empire-side records of
// SaveEmpireRecords (trade-good slots, the local player's news, leases and
// payments), the trade routes, the election, the agents and the message
// queue. History series are stored as 1000 entries each: from turn 1000 on
// they are samples (see SampleHistory), so a game saved and continued is the
// same game only below turn 1000.
//
// Field 84 holds the AI's working state and the figures of the last turn
// that the next AI round reads (CivSaveRecord::VisitAIState), and the role
// designs still waiting for publication when the game is saved during a
// turn; an older record without it has m_CivMet rebuilt from the relations
// and the rest worked out after the load (RebuildAIWorkingState).
//
// Not in the record, and rebuilt after a load: the internal race name (from
// the race lists, at the end of the load), the dialogue tag's index (the
// "Civs" section), abilities, income and expenses (the galaxy's post-load
// steps; the income the turn computed is kept from field 84), the capital,
// the name hash and the picture caches. The treaties have a section of
// their own; a trade route's freighter is rebuilt from the route's record
// and linked by id once the ships are loaded (ResolveTradeRoutesAfterLoad).
// Not kept at all, as the format has no place for them: the generated
// description flag, the retired and new-technology flags, the diplomacy
// turns other than slot 0's and the Dominator's fleet turn.
//
// Loads are bounded: every count and length is held to the bytes left
// before anything is made; a record that fails is logged with the field and
// thrown away by the caller. A record may end at any field from the ethical
// type on (older games): the rest keep their defaults.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/saved_record.h"
#include "data/component_def.h"
#include "data/empire_records.h"
#include "data/political_party.h"
#include "data/race_config.h"
#include "data/save_version.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization.h"
#include "empire/civilization_records.h"
#include "empire/civilization_ships.h"
#include "empire/election.h"
#include "empire/relation_stamps.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/object_types.h"
#include "objects/spy_agent.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

using R = CivilizationState;
using S = SavedRecord<R>;
using Field = SavedField<R>;

// Fixed character fields of the record's older form, with their NUL.
constexpr DWORD kNameField = 32;
constexpr DWORD kPathField = 260;
constexpr DWORD kSummaryNameField = 256;
constexpr DWORD kMonthNameField = 255;
constexpr DWORD kPartyNameBytes = 50;
constexpr DWORD kSummaryBlockBytes = 828;  // stored for older readers; read and ignored
// The economy block: the combat and economy levels and eight spare words.
constexpr DWORD kEconomyBlockWords = 10;
// History: 11 series of 1000 entries each (series 11 is never saved).
constexpr int kSavedHistorySeries = 11;
constexpr LONG kSavedHistoryEntries = 1000;
// Versions of the record's rules.
constexpr DWORD kSetsAsCountsSince = 3;
constexpr DWORD kOldTableUntil = 8;
constexpr DWORD kResearchCarrySince = 27;
constexpr DWORD kRaceSettingsSince = 41;
constexpr DWORD kResearchAdvantageSince = 43;
constexpr DWORD kRaceMusicSince = 44;
constexpr DWORD kRaceAbilitySince = 46;
constexpr DWORD kMessageQueueSince = 51;
constexpr DWORD kAIStateSince = SAVE_AI_STATE_SINCE;
// Flags the sets of games before version 3 look at.
constexpr DWORD kSetBFlags = 100;
constexpr DWORD kSetAFlags = 50;
constexpr DWORD kSetCFlags = 100;
// Sizes a count must leave room for: a named record (length word and three
// numbers), an agent (five numbers), a queued message (three numbers and a
// text's length), a route or an election record (its length word).
constexpr DWORD kNamedRecordMinBytes = 16;
constexpr DWORD kAgentBytes = 20;
constexpr DWORD kQueuedMessageMinBytes = 16;
// The AI's last research branch: a technology kind tag, kept to this length.
constexpr DWORD kAIBranchLimit = 255;
// News kinds that are never queued.
constexpr LONG kUnqueuedKinds[] = {NEWS_IMPROVEMENT_COMPLETED, NEWS_SHIP_COMPLETED, NEWS_AGENT_AVAILABLE};

bool Refuse(const char* field, DWORD value) {
  DebugError("Empire record: %s (%u) does not fit the record; the empire is not loaded", field, value);
  return false;
}

LONG CurrentTurn() {
  return g_pGalaxy != nullptr ? static_cast<LONG>(g_pGalaxy->Calendar().GetTurnNumber()) : 0;
}

// u32 length and the bytes (held to what is left), kept up to a NUL inside
// and then to at most keep characters.
bool ReadCutText(MemBuffer& in, std::string& out, DWORD keep) {
  out.clear();
  DWORD length = 0;
  if (!in.ReadValue(length)) return false;
  if (length > in.BytesLeft()) return false;
  if (length == 0) return true;
  const char* bytes = static_cast<const char*>(in.ReadPointer(length));
  if (bytes == nullptr) return false;
  out.assign(bytes, std::min<size_t>(strnlen(bytes, length), keep));
  return true;
}

void WriteCutText(MemBuffer& out, const std::string& text, DWORD keep) {
  const DWORD length = static_cast<DWORD>(std::min<size_t>(strnlen(text.c_str(), text.size()), keep));
  out.WriteValue(length);
  if (length != 0) out.Write(text.data(), length);
}

// A text that the record reads back into a fixed field of FieldSize bytes
// with its NUL. Save writes no more than the load keeps, so save, load,
// save agree.
template <auto M, DWORD FieldSize>
Field FixedText() {
  Field f;
  f.save = [](const R& r, MemBuffer& out) { WriteCutText(out, r.*M, FieldSize - 1); };
  f.load = [](R& r, MemBuffer& in, DWORD) { return ReadCutText(in, r.*M, FieldSize - 1); };
  f.setDefault = [](R& r, LONG) { (r.*M).clear(); };
  return f;
}

// For a field that repeats one read earlier: a record ending before it
// keeps what was read.
void KeepValue(R&, LONG) {}

// A field that a record of an older game may lack at its end: a record
// that has ended before it gives the default (zeros, or the value). A field
// cut in its middle still fails the record.
Field MayEnd(Field f, LONG value, void (*setDefault)(R&, LONG) = nullptr) {
  if (setDefault != nullptr) f.setDefault = setDefault;
  f = f.MayEnd(value);
  f.fixedBytes = 1;  // defaults only when no byte is left
  return f;
}

// ---- Sets of special ids

void WriteSet(MemBuffer& out, const std::set<DWORD>& set) {
  out.WriteValue(static_cast<DWORD>(set.size()));
  for (DWORD id : set) out.WriteValue(id);
}

// The stored form of the version: from version 3 a count and the ids;
// before it a counted block of flag bytes of which the first flags count.
bool ReadSet(MemBuffer& in, DWORD version, std::set<DWORD>& set, DWORD flags, const char* name) {
  set.clear();
  DWORD count = 0;
  if (!in.ReadValue(count)) return false;
  if (version >= kSetsAsCountsSince) {
    if (count > in.BytesLeft() / sizeof(DWORD)) return Refuse(name, count);
    for (DWORD i = 0; i < count; ++i) {
      DWORD id = 0;
      in.ReadValue(id);
      set.insert(id);
    }
    return true;
  }
  if (count > in.BytesLeft()) return Refuse(name, count);
  const auto* bytes = static_cast<const unsigned char*>(in.ReadPointer(count));
  for (DWORD i = 0; i < std::min(count, flags) && bytes != nullptr; ++i)
    if (bytes[i] != 0) set.insert(i);
  return true;
}

// ---- History

// Entry t of a series; 0 past its end.
LONG HistoryAt(const LONG* series, LONGLONG turn) {
  return series != nullptr && turn >= 0 && turn < R::NUM_HISTORY_TURNS ? series[turn] : 0;
}

}  // namespace

// The record's fields that need more than a table entry, with the access
// to the empire's private tables they read and write.
class CivSaveRecord {
 public:
  static const S& Layout();

  // One series' 1000 stored entries at turn T: the first 1000 below turn
  // 1000; from there every k-th turn (k = T / 1000 + 1) below T, then the
  // turn before T when the last sample left it out and an entry remains.
  static void SampleHistory(const LONG* series, LONG turn, LONG* block) {
    std::fill(block, block + kSavedHistoryEntries, 0);
    if (turn < kSavedHistoryEntries) {
      for (LONG j = 0; j < kSavedHistoryEntries; ++j) block[j] = HistoryAt(series, j);
      return;
    }
    const LONGLONG k = turn / kSavedHistoryEntries + 1;
    LONG j = 0;
    for (; j < kSavedHistoryEntries && j * k < turn; ++j) block[j] = HistoryAt(series, j * k);
    const LONGLONG last = (j - 1) * k;
    if (j > 0 && j < kSavedHistoryEntries && last + k > turn && last + 1 < turn)
      block[j] = HistoryAt(series, turn - 1);
  }

 private:
  static void SaveHistory(const R& civ, MemBuffer& out) {
    const DWORD blockBytes = kSavedHistoryEntries * sizeof(LONG);
    out.WriteValue(blockBytes);
    const LONG turn = CurrentTurn();
    std::vector<LONG> block(kSavedHistoryEntries);
    for (int s = 0; s < kSavedHistorySeries; ++s) {
      SampleHistory(civ.GetHistory(s), turn, block.data());
      out.Write(block.data(), blockBytes);
    }
  }
  // The stored block size is the file's: each block is copied to the start
  // of its series up to the series' length, the excess passed over.
  static bool LoadHistory(R& civ, MemBuffer& in, DWORD) {
    DWORD blockBytes = 0;
    if (!in.ReadValue(blockBytes)) return false;
    if (blockBytes > in.BytesLeft() / kSavedHistorySeries)
      return Refuse("the history block size", blockBytes);
    const DWORD kept = std::min<DWORD>(blockBytes, R::NUM_HISTORY_TURNS * sizeof(LONG)) / sizeof(LONG);
    for (int s = 0; s < kSavedHistorySeries; ++s) {
      LONG* series = civ.GetHistory(s);
      if (kept != 0 && !in.Read(series, kept * sizeof(LONG))) return false;
      in.SetPosition(in.GetPosition() + (blockBytes - kept * sizeof(LONG)));
    }
    return true;
  }

  // Field 17: the technology count, and a research table rebuilt for it.
  static void SaveTechCount(const R& civ, MemBuffer& out) { out.WriteValue(civ.m_NumTechs); }
  static bool LoadTechCount(R& civ, MemBuffer& in, DWORD) {
    LONG n = 0;
    if (!in.ReadValue(n)) return false;
    // Field 62 holds four bytes per technology later in the record.
    if (n < 0 || static_cast<DWORD>(n) > in.BytesLeft() / sizeof(LONG))
      return Refuse("the technology count", static_cast<DWORD>(n));
    civ.ResetResearch(n);
    return true;
  }
  // Field 62: the points of each technology.
  static void SaveTechPoints(const R& civ, MemBuffer& out) {
    const DWORD n =
        static_cast<DWORD>(std::clamp<LONG>(civ.m_NumTechs, 0, static_cast<LONG>(civ.m_TechPoints.size())));
    out.WriteValue(static_cast<DWORD>(n * sizeof(LONG)));
    if (n != 0) out.Write(civ.m_TechPoints.data(), n * sizeof(LONG));
  }
  static bool LoadTechPoints(R& civ, MemBuffer& in, DWORD) {
    DWORD bytes = 0;
    if (!in.ReadValue(bytes)) return false;
    if (bytes > in.BytesLeft()) return Refuse("the research points' length", bytes);
    const DWORD capacity = static_cast<DWORD>(std::max<LONG>(civ.m_NumTechs, 0)) * sizeof(LONG);
    const DWORD kept =
        std::min<DWORD>(bytes, std::min<DWORD>(capacity, civ.m_TechPoints.size() * sizeof(LONG)));
    const DWORD words = kept / sizeof(LONG);
    if (words != 0 && !in.Read(civ.m_TechPoints.data(), words * sizeof(LONG))) return false;
    in.SetPosition(in.GetPosition() + (bytes - words * sizeof(LONG)));
    return true;
  }

  // Field 26: the economy block, ten words over three members.
  static void SaveEconomyBlock(const R& civ, MemBuffer& out) {
    out.WriteValue(static_cast<DWORD>(kEconomyBlockWords * sizeof(LONG)));
    out.WriteValue(civ.m_CombatLevel);
    out.WriteValue(civ.m_EconomyLevel);
    out.Write(civ.m_EconomyBlockRest, sizeof civ.m_EconomyBlockRest);
  }
  static bool LoadEconomyBlock(R& civ, MemBuffer& in, DWORD) {
    LONG words[kEconomyBlockWords] = {};
    if (!in.ReadSizedField(words, sizeof words, false)) return Refuse("the economy block", 0);
    civ.m_CombatLevel = words[0];
    civ.m_EconomyLevel = words[1];
    std::copy(words + 2, words + kEconomyBlockWords, civ.m_EconomyBlockRest);
    return true;
  }

  // Field 28: the ruling party's name, which wins over its id on a load.
  static void SavePartyName(const R& civ, MemBuffer& out) {
    char name[kPartyNameBytes] = {};
    const classPoliticalPartyType* party =
        g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindPoliticalPartyById(civ.m_PoliticalParty) : nullptr;
    if (party != nullptr) plat::CopyString(name, sizeof name, party->m_InternalName);
    out.WriteValue(kPartyNameBytes);
    out.Write(name, kPartyNameBytes);
  }
  static bool LoadPartyName(R& civ, MemBuffer& in, DWORD) {
    std::string name;
    if (!ReadCutText(in, name, kPartyNameBytes - 1)) return Refuse("the ruling party's name", 0);
    const classPoliticalPartyType* party =
        g_pGalaxy != nullptr && !name.empty() ? g_pGalaxy->Registries().FindPoliticalPartyByName(name.c_str())
                                              : nullptr;
    if (party != nullptr) civ.m_PoliticalParty = party->m_ID;
    return true;
  }

  // Fields 30 and 47: the turn and the galaxy's technology count, for
  // other readers; a load passes over them.
  static void SaveTurn(const R&, MemBuffer& out) { out.WriteValue(CurrentTurn()); }
  static void SaveGalaxyTechCount(const R&, MemBuffer& out) {
    out.WriteValue(g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : LONG{0});
  }
  static bool SkipWord(R&, MemBuffer& in, DWORD) {
    LONG ignored = 0;
    return in.ReadValue(ignored) != 0;
  }

  // Field 7 before version 44: the music named after the race.
  static bool RaceMusicFromRace(R& civ, MemBuffer&, DWORD) {
    civ.m_RaceMusic = plat::Format("Race%02ld", static_cast<long>(civ.m_RaceID));
    return true;
  }
  // Field 9: an empty tag is the generic one.
  static void SaveDialogueTag(const R& civ, MemBuffer& out) { out.WriteString(civ.m_DialogueTag); }
  static bool LoadDialogueTag(R& civ, MemBuffer& in, DWORD) {
    if (!saved_detail::ReadText(in, civ.m_DialogueTag, 0)) return false;
    if (civ.m_DialogueTag.empty()) civ.m_DialogueTag = "Generic";
    return true;
  }

  // Field 53, games before version 8: an old table, dropped; before version
  // 3 it holds the flags of set C.
  static bool LoadOldTable(R& civ, MemBuffer& in, DWORD version) {
    if (version < kSetsAsCountsSince)
      return ReadSet(in, version, civ.m_GalaxyAchievementIds, kSetCFlags, "the old flag table");
    return saved_detail::SkipBlock(in) || Refuse("the old table", 0);
  }
  // Set B: the super projects, which every empire may build. Set A: the
  // trade goods (one flag per trade-good slot in the oldest games). Set C:
  // the galaxy achievements.
  static void SaveSetB(const R& civ, MemBuffer& out) { WriteSet(out, civ.m_SuperProjectIds); }
  static bool LoadSetB(R& civ, MemBuffer& in, DWORD version) {
    return ReadSet(in, version, civ.m_SuperProjectIds, kSetBFlags, "the super-project set");
  }
  static void SaveSetsAC(const R& civ, MemBuffer& out) {
    WriteSet(out, civ.m_TradeGoodIds);
    WriteSet(out, civ.m_GalaxyAchievementIds);
  }
  static bool LoadSetsAC(R& civ, MemBuffer& in, DWORD version) {
    if (!ReadSet(in, version, civ.m_TradeGoodIds, kSetAFlags, "the trade-good set")) return false;
    // The oldest games took set C from the old table (field 53).
    if (version < kSetsAsCountsSince) return true;
    return ReadSet(in, version, civ.m_GalaxyAchievementIds, kSetCFlags, "the achievement set");
  }

  // Field 55: the empire-unique improvements, in ascending order of their
  // names compared without case.
  static void SaveNamedRecords(const R& civ, MemBuffer& out) {
    std::vector<const std::pair<const std::string, R::NamedRecord>*> entries;
    for (const auto& entry : civ.m_NamedRecords) entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) {
      return plat::StrICmp(a->first.c_str(), b->first.c_str()) < 0;
    });
    out.WriteValue(static_cast<DWORD>(entries.size()));
    for (const auto* entry : entries) {
      out.WriteString(entry->first);
      out.WriteValue(entry->second.column);
      out.WriteValue(entry->second.row);
      out.WriteValue(entry->second.planet);
    }
  }
  static bool LoadNamedRecords(R& civ, MemBuffer& in, DWORD) {
    civ.m_NamedRecords.clear();
    DWORD count = 0;
    if (!in.ReadValue(count)) return false;
    if (count > in.BytesLeft() / kNamedRecordMinBytes) return Refuse("the unique-improvement count", count);
    for (DWORD i = 0; i < count; ++i) {
      std::string name;
      R::NamedRecord where;
      if (!saved_detail::ReadText(in, name, 0)) return false;
      in.ReadValue(where.column);
      in.ReadValue(where.row);
      if (!in.ReadValue(where.planet)) return false;
      civ.m_NamedRecords.emplace(std::move(name), where);
    }
    return true;
  }

  // Fields 63 to 66.
  static void SaveEmpireRecords(const R& civ, MemBuffer& out) { civ.SaveEmpireRecords(out); }
  static bool LoadEmpireRecords(R& civ, MemBuffer& in, DWORD version) {
    civ.m_Leases.Clear();
    civ.m_Agreements.Clear();
    return civ.LoadEmpireRecords(in, version) == 0;
  }

  // Field 67: the active routes among the empire's allowed slots, in slot
  // order; a load fills slots 0, 1, ... and links the freighters later.
  static void SaveTradeRoutes(const R& civ, MemBuffer& out) {
    std::vector<const CTradeRoute*> active;
    const LONG allowed = civ.GetMaxTradeRoutes();
    for (LONG slot = 0; slot < allowed; ++slot)
      if (const CTradeRoute* route = civ.GetTradeRoute(slot); route != nullptr && route->IsActive())
        active.push_back(route);
    out.WriteValue(static_cast<DWORD>(active.size()));
    for (const CTradeRoute* route : active) route->Save(out);
  }
  static bool LoadTradeRoutes(R& civ, MemBuffer& in, DWORD version) {
    for (int slot = 0; slot < R::NUM_TRADE_ROUTE_SLOTS; ++slot) civ.m_TradeRoutes[slot].Init();
    DWORD count = 0;
    if (!in.ReadValue(count)) return false;
    if (count > static_cast<DWORD>(R::NUM_TRADE_ROUTE_SLOTS) || count > in.BytesLeft() / sizeof(DWORD))
      return Refuse("the trade route count", count);
    for (DWORD i = 0; i < count; ++i) {
      DWORD length = 0;
      if (!in.ReadValue(length)) return false;
      if (length > in.BytesLeft()) return Refuse("a trade route's length", length);
      const void* body = in.ReadPointer(length);
      if (civ.m_TradeRoutes[i].Load(body != nullptr ? body : "", length, version) != 0)
        return Refuse("a trade route record", i);
    }
    civ.m_NumTradeRoutes = static_cast<LONG>(count);
    return true;
  }

  // Field 68: the election, a length of 0 for none.
  static void SaveElection(const R& civ, MemBuffer& out) {
    MemBufferChunk chunk;
    chunk.Begin(&out, MemBufferChunk::kWrite, 0);
    if (civ.m_Election) civ.m_Election->Save(out);
    chunk.End();
  }
  static bool LoadElection(R& civ, MemBuffer& in, DWORD) {
    DWORD length = 0;
    if (!in.ReadValue(length)) return false;
    if (length > in.BytesLeft()) return Refuse("the election's length", length);
    if (!civ.m_Election) civ.m_Election = std::make_unique<classElection>();
    if (length == 0) {
      civ.m_Election->Reset();
      return true;
    }
    const void* body = in.ReadPointer(length);
    return civ.m_Election->Load(body, length) || Refuse("the election record", length);
  }

  // Field 69: one byte per improvement type.
  static void SaveObsolete(const R& civ, MemBuffer& out) {
    out.WriteValue(static_cast<DWORD>(civ.m_ObsoleteImprovements.size()));
    if (!civ.m_ObsoleteImprovements.empty())
      out.Write(civ.m_ObsoleteImprovements.data(), static_cast<DWORD>(civ.m_ObsoleteImprovements.size()));
  }
  static bool LoadObsolete(R& civ, MemBuffer& in, DWORD) {
    civ.m_ObsoleteImprovements.clear();
    DWORD count = 0;
    if (!in.ReadValue(count)) return false;
    if (count > in.BytesLeft()) return Refuse("the obsolete-improvement count", count);
    const auto* bytes = static_cast<const BYTE*>(in.ReadPointer(count));
    if (bytes != nullptr) civ.m_ObsoleteImprovements.assign(bytes, bytes + count);
    return true;
  }

  // Fields 76 and 77: placed agents, five numbers each. The surfaces keep
  // the agents' tiles in their own records; the improvement name an agent
  // shows is taken again when its tile changes.
  static void WriteAgents(MemBuffer& out, const std::vector<std::unique_ptr<classSpyAgent>>& agents) {
    out.WriteValue(static_cast<DWORD>(agents.size()));
    for (const auto& agent : agents)
      for (LONG value : {agent->GetOwnerIndex(), agent->GetTargetIndex(), agent->GetPlanetIndex(),
                         agent->GetRow(), agent->GetColumn()})
        out.WriteValue(value);
  }
  static bool ReadAgents(MemBuffer& in, std::vector<std::unique_ptr<classSpyAgent>>& agents,
                         const char* name) {
    agents.clear();
    DWORD count = 0;
    if (!in.ReadValue(count)) return false;
    if (count > in.BytesLeft() / kAgentBytes) return Refuse(name, count);
    for (DWORD i = 0; i < count; ++i) {
      LONG owner = 0, target = 0, planet = 0, row = 0, column = 0;
      in.ReadValue(owner);
      in.ReadValue(target);
      in.ReadValue(planet);
      in.ReadValue(row);
      in.ReadValue(column);
      if (!IsCivSlot(static_cast<ULONG>(owner)) || !IsCivSlot(static_cast<ULONG>(target)) || planet < 0 ||
          planet >= MAX_PLANETS)
        return Refuse("an agent's empire or planet", i);
      auto agent = std::make_unique<classSpyAgent>();
      agent->SetOwnerIndex(owner);
      agent->SetTargetIndex(target);
      agent->SetPlanetIndex(planet);
      agent->SetTile(nullptr, row, column);
      agents.push_back(std::move(agent));
    }
    return true;
  }
  static void SaveForeignAgents(const R& civ, MemBuffer& out) { WriteAgents(out, civ.m_ForeignAgents); }
  static bool LoadForeignAgents(R& civ, MemBuffer& in, DWORD) {
    return ReadAgents(in, civ.m_ForeignAgents, "the foreign agent count");
  }
  static void SaveAgents(const R& civ, MemBuffer& out) { WriteAgents(out, civ.m_Agents); }
  static bool LoadAgents(R& civ, MemBuffer& in, DWORD) {
    return ReadAgents(in, civ.m_Agents, "the agent count");
  }

  // Fields 78 and 82: the ship style by number, then by name, which wins.
  static void SaveStyleNumber(const R& civ, MemBuffer& out) {
    out.WriteValue(civ.m_pShipStyle != nullptr ? civ.m_pShipStyle->GetStyleNumber() : LONG{-1});
  }
  static bool LoadStyleNumber(R& civ, MemBuffer& in, DWORD) {
    LONG number = -1;
    if (!in.ReadValue(number)) return false;
    civ.m_pShipStyle = number >= 0 && g_pGalaxy != nullptr
                           ? g_pGalaxy->Ships().GetShipStyle(static_cast<DWORD>(number))
                           : nullptr;
    return true;
  }
  static void SaveStyleName(const R& civ, MemBuffer& out) {
    out.WriteCString(civ.m_pShipStyle != nullptr ? civ.m_pShipStyle->GetName() : "");
  }
  static bool LoadStyleName(R& civ, MemBuffer& in, DWORD) {
    std::string name;
    if (!saved_detail::ReadText(in, name, 0)) return false;
    if (!name.empty() && g_pGalaxy != nullptr)
      if (CShipStyle* style = g_pGalaxy->Ships().FindShipStyle(name.c_str())) civ.m_pShipStyle = style;
    if (civ.m_pShipStyle != nullptr) civ.m_ShipStyleName = civ.m_pShipStyle->GetName();
    return true;
  }

  // Field 81: the queued news.
  static void SaveQueue(const R& civ, MemBuffer& out) {
    out.WriteValue(static_cast<DWORD>(civ.m_MessageQueue.size()));
    for (const ONNMessage& message : civ.m_MessageQueue) {
      out.WriteValue(message.m_Kind);
      out.WriteValue(message.m_Turn);
      out.WriteValue(message.m_Planet);
      out.WriteCString(message.m_Headline);
    }
  }
  static bool LoadQueue(R& civ, MemBuffer& in, DWORD) {
    civ.m_MessageQueue.clear();
    DWORD count = 0;
    if (!in.ReadValue(count)) return false;
    if (count > in.BytesLeft() / kQueuedMessageMinBytes) return Refuse("the queued message count", count);
    for (DWORD i = 0; i < count; ++i) {
      ONNMessage message;
      std::string headline;
      in.ReadValue(message.m_Kind);
      in.ReadValue(message.m_Turn);
      in.ReadValue(message.m_Planet);
      if (!ReadCutText(in, headline, ONNMessage::TEXT_SIZE - 1)) return false;
      plat::CopyString(message.m_Headline, sizeof message.m_Headline, headline.c_str());
      if (std::find(std::begin(kUnqueuedKinds), std::end(kUnqueuedKinds), message.m_Kind) !=
          std::end(kUnqueuedKinds))
        continue;
      civ.m_MessageQueue.push_back(message);
    }
    return true;
  }

  // Field 83: the role designs' versions; none stored means this turn's.
  static void SaveRoleVersions(const R& civ, MemBuffer& out) {
    out.WriteValue(static_cast<DWORD>(sizeof civ.m_RoleDesignVersion));
    out.Write(civ.m_RoleDesignVersion, sizeof civ.m_RoleDesignVersion);
  }
  static bool LoadRoleVersions(R& civ, MemBuffer& in, DWORD) {
    const DWORD before = in.GetPosition();
    if (!in.ReadSizedField(civ.m_RoleDesignVersion, sizeof civ.m_RoleDesignVersion, false))
      return Refuse("the role design versions", 0);
    if (in.GetPosition() - before == sizeof(DWORD))
      std::fill(std::begin(civ.m_RoleDesignVersion), std::end(civ.m_RoleDesignVersion), CurrentTurn());
    return true;
  }
  static void RoleVersionsOfThisTurn(R& civ, LONG) {
    std::fill(std::begin(civ.m_RoleDesignVersion), std::end(civ.m_RoleDesignVersion), CurrentTurn());
  }

  // Field 84: the AI's working state, which its rounds carry from one round
  // to the next (the census of the last production phase, the war and
  // invasion targets, the reference colony, the weapon planning, the
  // attitudes, the last research branch) and the figures of the last turn
  // that the next round reads before the next turn computes them again. An
  // unbroken game holds them in memory; without them a loaded game plays
  // its first round otherwise. A chunk: u32 length, then the words and the
  // branch; what a longer chunk holds after them is passed over.
  template <class Civ, class Visit>
  static void VisitAIState(Civ& c, Visit&& field) {
    auto& census = c.m_AICensus;
    field(&census.notYet, sizeof census.notYet);
    field(census.weight, sizeof census.weight);
    for (auto* count : {&census.colonyShips, &census.freighters, &census.idleConstructors,
                        &census.spaceTrucks, &census.scouts, &census.freeResources})
      field(count, sizeof *count);
    // The AI's own words.
    for (auto* word :
         {&c.m_CensusColonisable, &c.m_IdleColonyShare, &c.m_InvasionOpportunity, &c.m_WarTarget})
      field(word, sizeof *word);
    for (auto* word : {&c.m_ShipyardColony, &c.m_OutGunned, &c.m_DesignYear, &c.m_AIStarbaseUpgrade})
      field(word, sizeof *word);
    for (auto* word : {&c.m_ThreatWarnYear, &c.m_StarbaseWarnYear, &c.m_ReevaluateColonies})
      field(word, sizeof *word);
    // The figures of the last turn.
    for (auto* word : {&c.m_EnemyMight, &c.m_InfluencePerTurn, &c.m_ResearchTurns, &c.m_ResearchBonusTotal})
      field(word, sizeof *word);
    for (auto* word : {&c.m_GrossIncome, &c.m_EspionageBudget, &c.m_TotalProduction})
      field(word, sizeof *word);
    for (auto* word :
         {&c.m_NumShips, &c.m_NumAttackers, &c.m_NumDefenders, &c.m_NumSpecialized, &c.m_NumStarbases})
      field(word, sizeof *word);
    for (auto* word : {&c.m_NumModulesBuilt, &c.m_NumModulesPossible, &c.m_NumUndefendedColonies})
      field(word, sizeof *word);
    for (auto* word : {&c.m_NumTransports, &c.m_NumTradeShips, &c.m_NumInvasionShips, &c.m_NumMission13Ships})
      field(word, sizeof *word);
    field(c.m_NumStarbasesOfType, sizeof c.m_NumStarbasesOfType);
    field(&c.m_HumanThreat, sizeof c.m_HumanThreat);
    field(c.m_TargetSectors, sizeof c.m_TargetSectors);
    field(c.m_WeaponClassPriority, sizeof c.m_WeaponClassPriority);
    field(c.m_DefenseClassPriority, sizeof c.m_DefenseClassPriority);
    field(c.m_AIStarbaseWeights, sizeof c.m_AIStarbaseWeights);
    field(c.m_LastAttitude, sizeof c.m_LastAttitude);
    field(c.m_HelpAskedYear, sizeof c.m_HelpAskedYear);
    field(c.m_HelpGratitude, sizeof c.m_HelpGratitude);
    field(c.m_PlanetsLostTo, sizeof c.m_PlanetsLostTo);
    field(c.m_CivMet, sizeof c.m_CivMet);
    field(c.m_Statistics, sizeof c.m_Statistics);
    field(c.m_Rank, sizeof c.m_Rank);
  }
  // After the words and the branch: the colonies' ranks as the last ranking
  // left them (u32 count, then planet index and rank; a planet lost since
  // keeps its old rank until the next ranking), and the ship map (u32
  // count, then column, row and ship index).
  static void SaveAIState(const R& civ, MemBuffer& out) {
    MemBufferChunk chunk;
    chunk.Begin(&out, MemBufferChunk::kWrite, 0);
    VisitAIState(civ, [&out](const void* data, DWORD size) { out.Write(data, size); });
    WriteCutText(out, civ.m_LastResearchBranch, kAIBranchLimit);
    DWORD ranked = 0;
    for (LONG rank : civ.m_ColonyRank) ranked += rank != 0 ? 1 : 0;
    out.WriteValue(ranked);
    for (LONG planet = 0; planet < MAX_PLANETS; ++planet)
      if (civ.m_ColonyRank[planet] != 0) {
        out.WriteValue(planet);
        out.WriteValue(civ.m_ColonyRank[planet]);
      }
    out.WriteValue(static_cast<DWORD>(civ.m_ShipMap.size()));
    for (const auto& [tile, ship] : civ.m_ShipMap) {
      out.WriteValue(tile.first);
      out.WriteValue(tile.second);
      out.WriteValue(ship);
    }
    SavePendingRoleDesigns(civ, out);
    chunk.End();
  }
  // Last, and only when one waits: the role designs the AI accepted in this
  // turn's round, which wait for publication at the end of the AI moves.
  // The galaxy's list does not hold them yet, so the record does: u32
  // count, then each one's role slot and design record. A game saved
  // between two turns has none waiting and keeps the bytes it always had;
  // a reader that stops after the ship map passes over them.
  static void SavePendingRoleDesigns(const R& civ, MemBuffer& out) {
    DWORD pending = 0;
    for (int role = 0; role < R::NUM_ROLE_SLOTS; ++role)
      pending += civ.m_RoleDesignPending[role] != 0 && civ.m_RoleDesign[role] != nullptr ? 1 : 0;
    if (pending == 0) return;
    out.WriteValue(pending);
    for (int role = 0; role < R::NUM_ROLE_SLOTS; ++role)
      if (civ.m_RoleDesignPending[role] != 0 && civ.m_RoleDesign[role] != nullptr) {
        out.WriteValue(static_cast<DWORD>(role));
        civ.m_RoleDesign[role]->Save(out);
      }
  }
  // The empire owns a waiting design until its publication; the loaded ones
  // replace any it holds only once all of them have read well.
  static bool LoadPendingRoleDesigns(R& civ, MemBuffer& body, DWORD version) {
    DWORD count = 0;
    // Each one takes its role slot and its record's length word at least.
    if (!body.ReadValue(count) || count > static_cast<DWORD>(R::NUM_ROLE_SLOTS) ||
        count > body.BytesLeft() / (2 * sizeof(DWORD)))
      return Refuse("the waiting role design count", count);
    std::unique_ptr<classShipTypes> designs[R::NUM_ROLE_SLOTS];
    for (DWORD i = 0; i < count; ++i) {
      DWORD role = 0;
      DWORD length = 0;
      if (!body.ReadValue(role) || role >= static_cast<DWORD>(R::NUM_ROLE_SLOTS) || designs[role] != nullptr)
        return Refuse("a waiting design's role slot", role);
      if (!body.ReadValue(length) || length == 0 || length > body.BytesLeft())
        return Refuse("a waiting design's length", length);
      auto design = std::make_unique<classShipTypes>();
      DWORD used = 0;
      if (design->Load(body.ReadPointer(length), length, used, version) < 0)
        return Refuse("a waiting design's record", role);
      // Its own part, as the designs of the list have theirs.
      design->SetSourceDefinition(FindComponentDef(design->GetName()));
      designs[role] = std::move(design);
    }
    civ.DeletePendingRoleDesigns();
    for (int role = 0; role < R::NUM_ROLE_SLOTS; ++role)
      if (designs[role] != nullptr) {
        civ.m_RoleDesign[role] = designs[role].release();
        civ.m_RoleDesignPending[role] = 1;
        civ.m_RoleDesignsMade = 1;
      }
    return true;
  }
  static bool LoadAIState(R& civ, MemBuffer& in, DWORD version) {
    DWORD length = 0;
    if (!in.ReadValue(length)) return false;
    if (length > in.BytesLeft()) return Refuse("the AI working state's length", length);
    MemBufferReader reader(in.ReadPointer(length), length);
    MemBuffer& body = reader.Buffer();
    bool read = true;
    VisitAIState(civ, [&](void* data, DWORD size) { read = read && body.Read(data, size) != 0; });
    if (!read || !ReadCutText(body, civ.m_LastResearchBranch, kAIBranchLimit))
      return Refuse("the AI working state", length);
    // Slots come from the file: one that names no empire slot is no target.
    if (!IsCivSlot(static_cast<ULONG>(civ.m_WarTarget))) civ.m_WarTarget = -1;
    std::fill(std::begin(civ.m_ColonyRank), std::end(civ.m_ColonyRank), 0);
    DWORD ranked = 0;
    if (!body.ReadValue(ranked) || ranked > body.BytesLeft() / (2 * sizeof(LONG)))
      return Refuse("the colony rank count", ranked);
    for (DWORD i = 0; i < ranked; ++i) {
      LONG planet = -1;
      LONG rank = 0;
      body.ReadValue(planet);
      body.ReadValue(rank);
      if (planet < 0 || planet >= MAX_PLANETS)
        return Refuse("a ranked colony's planet", static_cast<DWORD>(planet));
      civ.m_ColonyRank[planet] = rank;
    }
    civ.m_ShipMap.clear();
    DWORD mapped = 0;
    if (!body.ReadValue(mapped) || mapped > body.BytesLeft() / (3 * sizeof(LONG)))
      return Refuse("the ship map's size", mapped);
    for (DWORD i = 0; i < mapped; ++i) {
      LONG col = 0, row = 0, ship = -1;
      body.ReadValue(col);
      body.ReadValue(row);
      body.ReadValue(ship);
      civ.m_ShipMap.emplace(std::make_pair(col, row), ship);
    }
    if (body.GetError() != 0) return Refuse("the AI working state", length);
    return body.BytesLeft() == 0 || LoadPendingRoleDesigns(civ, body, version);
  }
  // A record without it (an older game): who the empire has met follows
  // from the relations; the rest is worked out again once the game is in
  // (RebuildAIWorkingState).
  static void AIStateFromRelations(R& civ, LONG) {
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot)
      civ.m_CivMet[slot] = slot == civ.m_PlayerID || civ.m_Relation[slot] != R::RELATION_NONE ? 1 : 0;
  }
};

const S& CivSaveRecord::Layout() {
  using C = CivSaveRecord;
  static const S layout{
      "Empire",
      {
          // 1-4: slot and personality first, the "Civs" section makes the
          // empire from them.
          S::Value<&R::m_PlayerID>(),
          S::Value<&R::m_AIPersonality>(),
          S::Value<&R::m_Reserved>(),
          S::Value<&R::m_RaceID>(),
          // 5, 6: names and pictures.
          FixedText<&R::m_DisplayName, kNameField>(),
          FixedText<&R::m_ShortEmpireName, kNameField>(),
          FixedText<&R::m_RaceLeader, kNameField>(),
          FixedText<&R::m_Homeworld, kNameField>(),
          FixedText<&R::m_Homestar, kNameField>(),
          FixedText<&R::m_Portrait, kPathField>(),
          FixedText<&R::m_Logo, kPathField>(),
          FixedText<&R::m_DefaultTradePortrait, kPathField>(),
          FixedText<&R::m_DefaultTradeMovie, kPathField>(),
          FixedText<&R::m_FriendlyTradeMovie, kPathField>(),
          FixedText<&R::m_UnfriendlyTradeMovie, kPathField>(),
          FixedText<&R::m_RovereZavozuzMovie, kPathField>(),
          FixedText<&R::m_RobotImage, kPathField>(),
          FixedText<&R::m_RobotMovie, kPathField>(),
          // 7-12
          S::Text<&R::m_RaceMusic>().Since(kRaceMusicSince),
          S::Custom(nullptr, &C::RaceMusicFromRace).Until(kRaceMusicSince),
          S::Value<&R::m_LeaderGender>(),
          S::Custom(&C::SaveDialogueTag, &C::LoadDialogueTag),
          S::Value<&R::m_CivType>(),
          S::Value<&R::m_SuperAbility>(),
          S::Text<&R::m_AbilitiesDescription>(),
          // 13: colours and module style.
          S::Value<&R::m_RaceColor>(),
          S::Value<&R::m_ShadowColor>(),
          S::Value<&R::m_UndefendedStarColor>(),
          S::Value<&R::m_DefendedStarColor>(),
          S::Value<&R::m_SectorColor>(),
          S::Value<&R::m_BaseColor>(),
          S::Value<&R::m_TrimColor>(),
          S::Value<&R::m_EngineColor>(),
          S::Value<&R::m_InterfaceColor>(),
          S::Value<&R::m_ModuleStyle>(),
          // 14, 15: the race's AI settings and research advantage.
          S::Value<&R::m_AIAbilities>().Since(kRaceSettingsSince).Otherwise(50),
          S::Value<&R::m_Aggression>().Since(kRaceSettingsSince).Otherwise(50),
          S::Value<&R::m_FinancialResources>().Since(kRaceSettingsSince).Otherwise(100),
          S::Value<&R::m_CPUUsage>().Since(kRaceSettingsSince).Otherwise(0),
          S::Text<&R::m_ResearchAdvantage>().Since(kResearchAdvantageSince),
          // 16-21
          S::Value<&R::m_Treasury>(),
          S::Custom(&C::SaveTechCount, &C::LoadTechCount),
          S::Value<&R::m_Population>(),
          S::Value<&R::m_ResearchTarget>(),
          S::Value<&R::m_ResearchCarry>().Since(kResearchCarrySince).Otherwise(0),
          S::Value<&R::m_ColonyCount>(),
          // 22-26
          S::SizedFields<&R::m_ReservedSaved>(),
          S::SizedFields<&R::m_Relation>(),
          S::SizedFields<&R::m_SpendingShare>(),
          S::Value<&R::m_TaxRate>(),
          S::Value<&R::m_SpendingRate>(),
          S::Custom(&C::SaveEconomyBlock, &C::LoadEconomyBlock),
          // 27-29
          S::Value<&R::m_DebtTurns>(),
          S::Value<&R::m_LeasePayments>(),
          S::Value<&R::m_Expenses>(),
          S::Value<&R::m_Government>(),
          S::Value<&R::m_PoliticalParty>(),
          S::Custom(&C::SavePartyName, &C::LoadPartyName),
          S::Value<&R::m_IntelligenceRating>(),
          S::Value<&R::m_Alignment>(),
          S::Value<&R::m_Eliminated>(),
          // 30-32: the turn, then the history.
          S::Custom(&C::SaveTurn, &C::SkipWord),
          S::Custom(&C::SaveHistory, &C::LoadHistory),
          // 33-35
          S::Value<&R::m_MilitaryMight>(),
          S::Value<&R::m_EconomicOutput>(),
          S::Value<&R::m_MilitaryExpenses>(),
          S::Value<&R::m_SocialExpenses>(),
          S::Value<&R::m_ResearchExpenses>(),
          S::Value<&R::m_FurtherTotals>(),
          S::Value<&R::m_TradeIncome>(),
          // 36-45: scores and the summary's record holders.
          S::SizedFields<&R::m_Scores>(),
          S::Constant<kSummaryBlockBytes>(),
          S::Value<&R::m_MostPopulousPlanet>(),
          S::Value<&R::m_HappiestPlanet>(),
          S::Value<&R::m_TopInfluencePlanet>(),
          S::Value<&R::m_AvgApproval>(),
          S::Value<&R::m_TechsResearchedStat>(),
          S::Value<&R::m_TechsStolenStat>(),
          S::Value<&R::m_LongestResearchTurns>(),
          FixedText<&R::m_LongestResearchName, kSummaryNameField>(),
          S::Value<&R::m_MostProductivePlanet>(),
          S::Value<&R::m_EnemyShipsDestroyed>(),
          S::Value<&R::m_OwnShipsLost>(),
          S::Value<&R::m_SoldiersKilled>(),
          S::Value<&R::m_StrongestShipValue>(),
          FixedText<&R::m_StrongestShipName, kSummaryNameField>(),
          S::Value<&R::m_AvgNetIncome>(),
          S::Value<&R::m_BestNetIncome>(),
          S::Value<&R::m_BestNetIncomeYear>(),
          FixedText<&R::m_BestNetIncomeMonth, kMonthNameField>(),
          S::Value<&R::m_LeaseCommitted>(),
          S::Value<&R::m_AvgTaxRate>(),
          // 46-52
          S::SizedFields<&R::m_AbilityAdjust, &R::m_Ability>(),
          S::Custom(&C::SaveGalaxyTechCount, &C::SkipWord),
          S::SizedFields<&R::m_DestabilizationPercent>(),
          S::Value<&R::m_EspionageSpending>(),
          S::SizedFields<&R::m_TradeEmbargo>(),
          S::SizedFields<&R::m_EspionagePoints, &R::m_DestabilizationPoints, &R::m_LastApproachYear,
                         &R::m_ThreatAnnoyance, &R::m_TradeGoodwill, &R::m_TradeDeals>(),
          S::Value<&R::m_InfluenceTotal>(),
          // 53-56
          S::Custom(nullptr, &C::LoadOldTable).Until(kOldTableUntil),
          S::Custom(&C::SaveSetB, &C::LoadSetB),
          S::Custom(&C::SaveNamedRecords, &C::LoadNamedRecords),
          S::Value<&R::m_RZMember>(),
          S::Value<&R::m_NextElectionTurn>(),
          // 57-62
          S::SizedFields<&R::m_WarDeclaredTurn, &R::m_SavedSlotTurns, &R::m_PeaceTurn>(),
          // Older games stored a counted block, read the same way up to its NUL.
          S::Text<&R::m_Description>(),
          S::SizedFields<&R::m_Grievance>(),
          S::SizedFields<&R::m_AITraits>(),
          S::Custom(&C::SaveSetsAC, &C::LoadSetsAC),
          S::Custom(&C::SaveTechPoints, &C::LoadTechPoints),
          // 63-69
          S::Custom(&C::SaveEmpireRecords, &C::LoadEmpireRecords),
          S::Custom(&C::SaveTradeRoutes, &C::LoadTradeRoutes),
          S::Custom(&C::SaveElection, &C::LoadElection),
          S::Custom(&C::SaveObsolete, &C::LoadObsolete),
          // 70-83: an older game's record may end before any of them.
          MayEnd(S::Value<&R::m_EthicalType>(), ETHICS_UNDECIDED),
          MayEnd(S::SizedFields<&R::m_PendingWar>(), 0),
          MayEnd(S::Value<&R::m_CivsDestroyed>(), 0),
          MayEnd(S::Value<&R::m_WeaponBaseCounters>(), 0),
          MayEnd(S::Value<&R::m_WeaponBasePreference>(), 0),
          MayEnd(S::Value<&R::m_AgentProgress>(), 0),
          MayEnd(S::Value<&R::m_AgentsMade>(), 0),
          MayEnd(S::Value<&R::m_AgentsAvailable>(), 0),
          // 74, 75, 80: 37 words each, the 37th the first word of the next
          // table in memory, kept as that named field.
          MayEnd(S::Value<&R::m_AgentsOnCiv>(), 0),
          MayEnd(S::Element<&R::m_EspionageLevel, 0>(), 0, &KeepValue),
          MayEnd(S::Value<&R::m_EspionageLevel>(), 0),
          MayEnd(S::Element<&R::m_LastDiplomacyTurn, 0>(), 0, &KeepValue),
          MayEnd(S::Custom(&C::SaveForeignAgents, &C::LoadForeignAgents), 0,
                 [](R& r, LONG) { r.m_ForeignAgents.clear(); }),
          MayEnd(S::Custom(&C::SaveAgents, &C::LoadAgents), 0, [](R& r, LONG) { r.m_Agents.clear(); }),
          MayEnd(S::Custom(&C::SaveStyleNumber, &C::LoadStyleNumber), 0),
          MayEnd(S::SizedFields<&R::m_RaceAbility>().Since(kRaceAbilitySince).Otherwise(0), 0),
          MayEnd(S::Value<&R::m_IntelTotal>(), 0),
          MayEnd(S::Value<&R::m_InfluenceTotal>(), 0, &KeepValue),
          MayEnd(S::Custom(&C::SaveQueue, &C::LoadQueue).Since(kMessageQueueSince), 0,
                 [](R& r, LONG) { r.m_MessageQueue.clear(); }),
          MayEnd(S::Custom(&C::SaveStyleName, &C::LoadStyleName), 0),
          MayEnd(S::Custom(&C::SaveRoleVersions, &C::LoadRoleVersions), 0, &C::RoleVersionsOfThisTurn),
          MayEnd(S::Custom(&C::SaveAIState, &C::LoadAIState).Since(kAIStateSince), 0,
                 &C::AIStateFromRelations),
      }};
  return layout;
}

DWORD CivRecords::SaveCivRecord(MemBuffer& buffer) const {
  return CivSaveRecord::Layout().Save(Self(), buffer);
}

int CivRecords::LoadCivRecord(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  if (!CivSaveRecord::Layout().Load(Self(), data, size, consumed, version)) return 1;
  RestoreRelationStampsAfterLoad(Civ());
  // The race-definition key is not stored: the race lists give it back from
  // the race id and name. A race they no longer hold (a custom race) keeps
  // its display name, the name its race file is written under.
  const char* race = FindRaceNameOfEmpire(Self().m_RaceID, Self().m_DisplayName.c_str());
  Self().m_Name = race != nullptr ? race : Self().m_DisplayName;
  return 0;
}

void CivRecords::ResolveTradeRoutesAfterLoad() {
  for (int slot = 0; slot < NUM_TRADE_ROUTE_SLOTS; ++slot) {
    CTradeRoute& route = Self().m_TradeRoutes[slot];
    if (route.m_pSource == nullptr) continue;  // an empty slot
    route.ResolveAfterLoad();
    classStarShip* freighter = route.m_pFreighter;
    if (freighter != nullptr && freighter->GetOwner() != Civ().m_PlayerID) {
      DebugError("ASSERT: trade route %d of %s has a freighter of slot %ld; it is given to this empire", slot,
                 Self().m_DisplayName.c_str(), static_cast<long>(freighter->GetOwner()));
      freighter->SetOwner(Civ().m_PlayerID);
    }
  }
  Self().CountTradeRoutes();
}
