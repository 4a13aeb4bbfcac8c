// Placement rules and tile searches: whether an improvement may be built,
// upgraded or replaced on a tile, which tile an automatic builder picks,
// which tile suits an agent, putting improvements on tiles and counting them
// against placement limits, the capital swap and the owner's cost effects.
//
// Upgrade chains ("S_UpgradeTarget", then the target's target...) come from
// data files and mods, so they may loop: every walk here stops after as many
// steps as the database has records and logs where it stopped.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_improvements.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Answer of the tile searches when nothing qualifies. They only hand out rows and columns counted
// from 0, so it cannot be taken for a real tile.
constexpr PlanetTile kNoTile{-1, -1};
// The owner's super ability that builds industry at a quarter of its cost.
constexpr LONG kSuperAbilityCheapIndustry = 8;
// Improvements an owner may hold only once; looked up through the owner.
const char* const kSpecialImprovements[] = {"OrbitalFleetCommandCenter", "OmegaDefenseSystem",
                                            "SecretPoliceCenter", "ReeducationCenter", "HyperionShipyard"};

// Null while there is no galaxy, so callers test the result. Without a database the limits read as
// none and a chain walk looks at its starting name only.
CPlanetImpDatabase* Database() {
  return g_pGalaxy ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
}

// A record's properties, read through its property holder as the rules
// expect; a record that does not answer has none.
class RecordProperties {
 public:
  explicit RecordProperties(IPlanetImpDBRecord* record)
      : m_pHolder(CoreQueryInterface<ICorePropertyHolder>(record, IID_ICorePropertyHolder)) {}

  bool Answers() const { return static_cast<bool>(m_pHolder); }
  bool Has(const char* name) const { return m_pHolder && m_pHolder->HasProperty(name); }
  // The value as a 32-bit integer (data files store integers unsigned); 0
  // when absent or not an integer.
  LONG Int(const char* name) const {
    if (!Has(name)) return 0;
    CCoreVariant variant;
    m_pHolder->GetProperty(variant, name);
    LONG value = 0;
    DWORD bits = 0;
    // The signed read goes first. When only the unsigned one succeeds its bits are kept, so a
    // stored 4294967295 comes back as -1.
    if (variant.GetInt(value)) return value;
    return variant.GetUInt(bits) ? static_cast<LONG>(bits) : 0;
  }
  // Empty when the property is absent, which the placement tests read as "no upgrade target" or
  // "no name".
  std::string Text(const char* name) const {
    std::string text;
    if (Has(name)) {
      CCoreVariant variant;
      m_pHolder->GetProperty(variant, name);
      variant.GetString(text);
    }
    return text;
  }
  // A type text beginning with "D" or "d": an order that goes over a
  // finished improvement.
  bool IsOrder() const {
    const std::string type = Text("S_Type");
    return !type.empty() && (type[0] == 'D' || type[0] == 'd');
  }

 private:
  CCoreRef<ICorePropertyHolder> m_pHolder;
};

std::string InternalNameOf(IPlanetImprovement* improvement) {
  std::string name;
  // Cleared on failure so that text left behind by a failed call cannot pass for a name; callers
  // treat empty as unnamed.
  if (improvement == nullptr || !improvement->GetInternalName(name)) name.clear();
  return name;
}

// The score of an improvement's property on a tile: the value on a plain
// tile, the value times the whole bonus strength where the tile's bonus
// multiplies that property, else 0 (a bonus tile wasted on it).
long long PropertyScore(const char* property, LONG value, LONG bonusKind, float strength) {
  if (bonusKind == 0) return value;
  // The range test must come before the table lookup. Strength loses its fraction before
  // multiplying: strength 2.5 and value 10 give 20, strength 0.5 gives 0. The product is widened
  // first so that large values do not overflow 32 bits.
  if (bonusKind > 0 && bonusKind < NUM_TILE_BONUS_KINDS &&
      std::string(g_TileBonusProperties[bonusKind]) == property)
    return static_cast<long long>(TruncToLong(strength)) * value;
  return 0;
}

}  // namespace

// ---- Upgrade chains and placement counts

bool CPlanetSurface::IsChainAtLimit(const std::string& start, LONG limit, const char* owner) {
  CPlanetImpDatabase* database = Database();
  // One step more than there are records, because the last target may name something that has no
  // record: with 3 records a chain without a loop can hold four names. Walking further proves a
  // repeat.
  const LONG maxSteps = database ? database->GetRecordCount() + 1 : 1;
  std::string name = start;
  for (LONG step = 0; !name.empty(); ++step) {
    if (step >= maxSteps) {
      DebugError("Upgrade chain of improvement %s loops; the walk stops at %s", owner, name.c_str());
      // A loop counts as "not at the limit": each name visited was below it, so broken data does
      // not block the placement.
      return false;
    }
    // Looking up a name never counted adds it with 0, and Save writes such entries too. They
    // cannot block anything, since only limits above 0 are compared.
    if (m_PlacementCounts[name] >= limit) return true;
    name = database ? database->GetUpgradeTarget(name.c_str()) : std::string();
  }
  return false;
}

void CPlanetSurface::ChangePlacementCount(IPlanetImprovement* improvement, LONG change) {
  CPlanetImpDatabase* database = Database();
  const std::string name = InternalNameOf(improvement);
  // Improvements without a positive limit touch no count at all, not even that of a limited record
  // earlier in their chain. The improvement itself must not be null here.
  if (improvement->GetInt("PlacementLimit") <= 0 || name.empty()) return;
  auto adjust = [this, change](const std::string& key) {
    LONG& count = m_PlacementCounts[key];
    // Held at 0 from below: a count that fell to -1 would allow one placement more than the limit.
    count = std::max<LONG>(0, count + change);
  };
  adjust(name);
  // Each record the improvement's upgrade chain passes through counts too,
  // so that a limit holds for the whole chain.
  IPlanetImpDBRecord* own = improvement->GetRecord();
  // Goes over the records once instead of following targets, so a looping chain cannot keep it
  // running.
  for (LONG i = 0; database != nullptr && own != nullptr && i < database->GetRecordCount(); ++i) {
    IPlanetImpDBRecord* record = database->GetRecordAt(i);
    const std::string recordName = record->GetString("S_InternalName");
    // If B upgrades A, C upgrades B and all three have limits, placing C adds one to C, B and A.
    // Upgrading A therefore does not free a place for another A.
    if (database->GetPlacementLimit(recordName.c_str()) > 0 && own->IsUpgradeOf(record)) adjust(recordName);
  }
}

void CPlanetSurface::CountPlacement(IPlanetImprovement* improvement) { ChangePlacementCount(improvement, 1); }

void CPlanetSurface::UncountPlacement(IPlanetImprovement* improvement) {
  // The exact mirror of CountPlacement: a destroyed improvement gives back
  // what its placement took, and no more.
  ChangePlacementCount(improvement, -1);
  // CountPlacement leaves the owner's ids alone; PlaceImprovementAt adds them itself right after
  // counting, and this takes them back.
  UpdateOwnerSpecialIds(improvement, false);
}

void CPlanetSurface::UpdateOwnerSpecialIds(IPlanetImprovement* improvement, bool placed) {
  classCivilization* owner = GetOwnerEmpire();
  if (owner == nullptr) return;
  std::set<DWORD>* ids = nullptr;
  switch (improvement->GetType()) {
    case PLANETIMP_SUPER_PROJECT:
      ids = &owner->Improvements().m_SuperProjectIds;
      break;
    case PLANETIMP_ACHIEVEMENT:
      ids = &owner->Improvements().m_GalaxyAchievementIds;
      break;
    case PLANETIMP_TRADE_GOOD:
      ids = &owner->Improvements().m_TradeGoodIds;
      break;
    default:
      return;
  }
  // The sets hold an id once however often it was inserted, so a single erase drops it. With two
  // placements sharing an id, the order of placing and uncounting decides whether it remains.
  const DWORD id = static_cast<DWORD>(improvement->GetSpecialID());
  if (placed)
    ids->insert(id);
  else
    ids->erase(id);
}

classCivilization* CPlanetSurface::GetOwnerEmpire() const {
  const LONG owner = m_pPlanet != nullptr ? m_pPlanet->GetOwner() : -1;
  // The range is tested on the signed value, since an unowned planet's -1 would turn into a huge
  // index in the cast below.
  if (g_pGalaxy == nullptr || owner < 0 || owner >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(owner));
}

bool CPlanetSurface::HasQueueEntryAt(const PlanetTile& tile) { return FindQueueEntryAt(tile) != nullptr; }

bool CPlanetSurface::IsPlacementLimitReached(IPlanetImpDBRecord* record) {
  CPlanetImpDatabase* database = Database();
  if (record == nullptr || database == nullptr) return false;
  const std::string name = record->GetString("S_InternalName");
  const LONG limit = database->GetPlacementLimit(name.c_str());
  // The record's own count is enough here, because ChangePlacementCount has already added its
  // limited upgrades to it.
  return limit > 0 && m_PlacementCounts[name] >= limit;
}

void CPlanetSurface::CollectLimitedNames(std::set<std::string>& out) {
  CPlanetImpDatabase* database = Database();
  if (database == nullptr) return;
  for (const auto& [name, count] : m_PlacementCounts) {
    const LONG limit = database->GetPlacementLimit(name.c_str());
    if (limit > 0 && count >= limit) out.insert(name);
  }
}

// ---- Placement tests

bool CPlanetSurface::CanBuildAt(IPlanetImpDBRecord* record, const PlanetTile& tile) {
  return CanBuildAtStep(record, tile, 0);
}

// Tests run from the most special case to the plain one: orders, queued tiles, locked tiles, then
// the upgrade chain. "step" counts the chain members already followed and only serves to stop a
// loop.
bool CPlanetSurface::CanBuildAtStep(IPlanetImpDBRecord* record, const PlanetTile& tile, LONG step) {
  const RecordProperties props(record);
  if (!props.Answers() || !IsInside(tile.row, tile.column)) return false;
  IPlanetImprovement* standing = GetImprovementAt(tile);
  // Decided before the queue and lock tests, so an order may go onto a tile where an upgrade is
  // waiting.
  if (props.IsOrder()) return standing != nullptr && standing->IsCompleted() && !standing->IsIndestructible();
  if (HasQueueEntryAt(tile)) return false;
  const LONG lock = GetTileLockAt(tile);
  // The level must match exactly: a lock of 2 accepts EnhanceLevel 2, not 1 or 3.
  // ApplyEnhancementLevel is broader and clears each lock from 1 up to its level.
  if (lock > 0) return props.Has("EnhanceLevel") && props.Int("EnhanceLevel") == lock;
  if (lock < 0 || props.Has("EnhanceLevel")) return false;

  const std::string target = props.Text("S_UpgradeTarget");
  const std::string name = props.Text("S_InternalName");
  if (standing == nullptr) {
    // A "*" target means "over any destructible improvement", so such a record needs something
    // finished to stand on and is refused on an empty tile.
    if (target == "*") return false;
    if (target.empty() || name.empty()) return true;
    CPlanetImpDatabase* database = Database();
    const LONG limit = database ? database->GetPlacementLimit(name.c_str()) : 0;
    // On an empty tile the earlier chain members count against this record's limit: with limit 1
    // and its target already counted once, the answer is no. The walk starts at the target, so the
    // record's own count is left to IsPlacementLimitReached.
    return limit < 1 || !IsChainAtLimit(target, limit, name.c_str());
  }
  if (!standing->IsCompleted() || target.empty()) return false;
  const std::string standingName = InternalNameOf(standing);
  if (standingName.empty()) return false;
  if (target == "*") return !standing->IsIndestructible();
  if (standingName == target) return true;
  // Built over any earlier member of its upgrade chain: what the target
  // may be built over, this may be too.
  CPlanetImpDatabase* database = Database();
  IPlanetImpDBRecord* next = database ? database->FindRecord(target.c_str()) : nullptr;
  // Also covers a missing database, which is why the next test can use the pointer directly.
  if (next == nullptr) return false;
  if (step >= database->GetRecordCount()) {
    DebugError("Upgrade chain of improvement %s loops; the walk stops at %s", name.c_str(), target.c_str());
    return false;
  }
  // With A standing, B upgrading A and C upgrading B, C does not match A by name, so the question
  // is asked again for B, whose target does match. The target's own lock and type rules apply on
  // the way.
  return CanBuildAtStep(next, tile, step + 1);
}

// Unlike CanBuildAt, this accepts tiles with a queue entry and unfinished improvements, and
// refuses what would be a direct upgrade or a second copy of the same improvement.
bool CPlanetSurface::CanReplaceAt(IPlanetImpDBRecord* record, const PlanetTile& tile) {
  const RecordProperties props(record);
  if (!props.Answers() || !IsInside(tile.row, tile.column)) return false;
  IPlanetImprovement* standing = GetImprovementAt(tile);
  if (props.IsOrder()) return standing != nullptr && standing->IsCompleted() && !standing->IsIndestructible();
  const LONG lock = GetTileLockAt(tile);
  if (lock > 0) return props.Has("EnhanceLevel") && props.Int("EnhanceLevel") == lock;
  if (lock < 0 || props.Has("EnhanceLevel")) return false;

  const std::string name = props.Text("S_InternalName");
  const std::string target = props.Text("S_UpgradeTarget");
  if (target == "*") return false;
  if (standing != nullptr) {
    const std::string standingName = InternalNameOf(standing);
    if (standing->IsIndestructible() || standingName == name) return false;
    // Going over its own target is an upgrade, which CanBuildAt answers. Only the direct target is
    // compared, not earlier members of the chain.
    if (!target.empty() && standingName == target) return false;
  }
  if (target.empty() || name.empty()) return true;
  CPlanetImpDatabase* database = Database();
  const LONG limit = database ? database->GetPlacementLimit(name.c_str()) : 0;
  return limit < 1 || !IsChainAtLimit(target, limit, name.c_str());
}

// ---- Tile searches

PlanetTile CPlanetSurface::FindBestTile(IPlanetImpDBRecord* record) {
  const RecordProperties props(record);
  if (!props.Answers()) return kNoTile;
  struct Fallback {
    PlanetTile tile;
    float strength;
  };
  std::vector<Fallback> fallbacks;
  PlanetTile best = kNoTile;
  long long bestScore = 0;
  for (LONG row = 0; row < m_lRows; ++row) {
    for (LONG column = 0; column < m_lColumns; ++column) {
      const PlanetTile tile{row, column};
      if (!CanBuildAt(record, tile)) continue;
      const LONG lock = GetTileLockAt(tile);
      // An enhancement passes CanBuildAt only on tiles with its own lock level, so all candidates
      // are equal and the first in grid order will do.
      if (lock > 0 && props.Int("EnhanceLevel") == lock) return tile;
      const SurfaceTile& cell = TileAt(row, column);
      long long score = 0;
      bool matches = false;
      if (cell.bonusKind == 0) {
        // A plain tile scores 1, so a usable bonus wins only from 2 up: strength 2.5 with value 4
        // scores 8, while strength 0.5 scores 0 and leaves the tile as a fallback.
        score = 1;
      } else if (cell.bonusKind > 0 && cell.bonusKind < NUM_TILE_BONUS_KINDS) {
        DWORD value = 0;
        matches = record->FindInt(g_TileBonusProperties[cell.bonusKind], value);
        if (matches)
          score = static_cast<long long>(TruncToLong(cell.bonusStrength)) * static_cast<LONG>(value);
      }
      // Strictly greater, so among equal scores the first tile in row order stays chosen.
      if (score > bestScore) {
        best = tile;
        bestScore = score;
      } else if (cell.bonusKind != 0) {
        // A Food bonus that the improvement cannot use counts as plain.
        const bool foodUnused = !matches && cell.bonusKind < NUM_TILE_BONUS_KINDS &&
                                std::string(g_TileBonusProperties[cell.bonusKind]) == "Food";
        fallbacks.push_back({tile, foodUnused ? 1.0f : cell.bonusStrength});
      }
    }
  }
  if (bestScore > 0) return best;
  // Reached only when no tile scored above 0. The weakest bonus is given up first, and the stable
  // sort keeps grid order among equals. The comparison needs real numbers; Load refuses strengths
  // that are not finite.
  std::stable_sort(fallbacks.begin(), fallbacks.end(),
                   [](const Fallback& a, const Fallback& b) { return a.strength < b.strength; });
  return fallbacks.empty() ? kNoTile : fallbacks.front().tile;
}

PlanetTile CPlanetSurface::FindWeakestImprovementTile(const char* property) {
  if (property == nullptr) return kNoTile;
  PlanetTile best = kNoTile;
  long long bestScore = 2000000000;
  for (LONG row = 0; row < m_lRows; ++row) {
    for (LONG column = 0; column < m_lColumns; ++column) {
      const PlanetTile tile{row, column};
      IPlanetImprovement* standing = GetImprovementAt(tile);
      if (standing == nullptr || standing->GetType() != PLANETIMP_ORDINARY || standing->IsIndestructible())
        continue;
      // No score means the improvement is passed over, not that it is weakest. Unfinished
      // improvements and those on an unsuited bonus score 0, so they are picked before any with a
      // positive score.
      const std::optional<long long> score = ImprovementScore(tile, standing, property);
      if (score && *score < bestScore) {
        best = tile;
        bestScore = *score;
      }
    }
  }
  return best;
}

std::optional<long long> CPlanetSurface::ImprovementScore(const PlanetTile& tile,
                                                          IPlanetImprovement* standing,
                                                          const char* property) {
  IPlanetImprovement* queued = FindQueueEntryAt(tile);
  // An upgrade waiting beside a finished improvement rules the tile out. A new building is its own
  // queue entry, so it passes and scores 0 below while unfinished.
  if (queued != nullptr && queued != standing) return std::nullopt;
  const LONG value = standing->GetInt(property);
  if (value == 0) return std::nullopt;
  if (!standing->IsCompleted()) return 0;
  const SurfaceTile& cell = TileAt(tile.row, tile.column);
  return PropertyScore(property, value, cell.bonusKind, cell.bonusStrength);
}

PlanetTile CPlanetSurface::FindAgentTile(const char* property, LONG kind, bool held) {
  if (property == nullptr || property[0] == '\0') return kNoTile;
  PlanetTile best = kNoTile;
  long long bestScore = 0;
  for (LONG row = 0; row < m_lRows; ++row) {
    for (LONG column = 0; column < m_lColumns; ++column) {
      const PlanetTile tile{row, column};
      IPlanetImprovement* standing = GetImprovementAt(tile);
      if (standing == nullptr || (TileAt(row, column).agent != 0) != held || standing->GetType() != kind)
        continue;
      // Targets can host an agent; held tiles are those whose improvement
      // cannot (the agent was placed before it changed).
      if (standing->CanHaveAgents() == held) continue;
      const std::optional<long long> score = ImprovementScore(tile, standing, property);
      // Starting from 0 with a strict comparison leaves out unfinished improvements, unsuited
      // bonuses and negative values.
      if (score && *score > bestScore) {
        best = tile;
        bestScore = *score;
      }
    }
  }
  return best;
}

PlanetTile CPlanetSurface::FindAgentTarget(const char* property, LONG kind) {
  return FindAgentTile(property, kind, false);
}

PlanetTile CPlanetSurface::FindAgentHeldTile(const char* property, LONG kind) {
  return FindAgentTile(property, kind, true);
}

PlanetTile CPlanetSurface::FindAgentTargetOfKind(const char* property, LONG kind) {
  return FindAgentTarget(property, kind == 1 || kind == 2 ? kind : 0);
}

// ---- Putting improvements on tiles and taking them off

void CPlanetSurface::ApplyCheapIndustry(IPlanetImprovement* improvement) {
  classCivilization* owner = GetOwnerEmpire();
  // Each call divides the cost again (100, then 25, then 6), so the cost must be set afresh before
  // an improvement goes through here a second time.
  if (owner == nullptr || owner->Abilities().GetSuperAbility() != kSuperAbilityCheapIndustry) return;
  if (improvement->GetInt("Industry") > 0)
    improvement->SetCost(std::max<LONG>(1, improvement->GetCost() / 4));
}

// The caller keeps its own reference. Over a finished improvement the new one is not stored on the
// tile, so the caller must hold it, as QueueImprovementAt does by adding the queue's reference.
bool CPlanetSurface::PlaceImprovementAt(const PlanetTile& tile, IPlanetImprovement* improvement,
                                        bool completed) {
  if (improvement == nullptr || !IsInside(tile.row, tile.column)) return false;
  ApplyCheapIndustry(improvement);
  SurfaceTile& cell = TileAt(tile.row, tile.column);
  IPlanetImprovement* old = cell.improvement;
  if (old != nullptr) {
    old->SetCost(0);
    ApplyCheapIndustry(old);
    // The upgrade costs what is left once the old one's progress counts.
    const LONG cost = improvement->GetCost() - old->GetCost() + old->GetRemainingCost();
    improvement->SetCost(cost > 0 ? cost : 50);
  }
  if (old == nullptr || !old->IsCompleted()) {
    // A finished improvement stays on its tile while its upgrade is built.
    improvement->AddRef();
    cell.improvement = improvement;
    // Needed after every write to a tile's improvement: FindStandingNamed compares the change
    // stamp and would otherwise answer from its old list.
    TileImprovementsChanged();
    if (old != nullptr) old->Release();
  }
  improvement->Place(this, tile, completed);
  // Counted on placement even when not completed, so queued improvements use up limits too.
  // AddProductionToCurrent relies on this and does not count again on completion.
  CountPlacement(improvement);
  UpdateOwnerSpecialIds(improvement, true);
  return true;
}

void CPlanetSurface::DestroyImprovementAt(const PlanetTile& tile) {
  // The queue goes first, and the tile is read afterwards: removing a new building's entry already
  // uncounts it and clears the tile, so an earlier lookup would uncount it twice.
  if (IPlanetImprovement* queued = FindQueueEntryAt(tile)) RemoveQueueEntry(queued);
  IPlanetImprovement* standing = GetImprovementAt(tile);
  if (standing == nullptr) return;
  if (standing->IsIndestructible()) return;
  // Uncounting reads the improvement's name, type and record, so it must precede the release,
  // which may drop the last reference.
  UncountPlacement(standing);
  ReleaseImprovementAt(tile);
}

// ---- Lookups, the capital and the owner's effects

const std::vector<CPlanetSurface::NamedImprovement>& CPlanetSurface::FindStandingNamed(const char* name) {
  // The list is reused while neither the name nor the tiles have changed. The returned reference
  // and its pointers hold no references of their own; do not keep them across a tile change or a
  // call with another name.
  if (m_NamedStamp == m_TileImprovementChanges && m_NamedName == name) return m_Named;
  m_Named.clear();
  std::string internal;
  for (LONG row = 0; row < m_lRows; ++row)
    for (LONG column = 0; column < m_lColumns; ++column) {
      IPlanetImprovement* standing = TileAt(row, column).improvement;
      if (standing != nullptr && standing->GetInternalName(internal) && internal == name)
        m_Named.push_back(NamedImprovement{PlanetTile{row, column}, standing});
    }
  m_NamedName = name;
  m_NamedStamp = m_TileImprovementChanges;
  return m_Named;
}

IPlanetImprovement* CPlanetSurface::FindImprovementByName(const char* name, bool completed) {
  return name != nullptr ? FindImprovement(std::string(name), completed) : nullptr;
}

IPlanetImprovement* CPlanetSurface::FindImprovement(const std::string& name, bool completed) {
  if (completed) {
    if (classCivilization* owner = GetOwnerEmpire()) {
      IPlanetImprovement* owned = owner->Improvements().FindOwnedImprovement(name.c_str());
      if (owned == nullptr) owned = owner->Improvements().GetOwnedWonder(name.c_str());
      // The owner's answer is final: an improvement found on another surface gives null without a
      // search of the tiles here.
      if (owned != nullptr) return owned->GetSurface() == this ? owned : nullptr;
      for (const char* special : kSpecialImprovements)
        if (name == special) return nullptr;
    }
  }
  for (const SurfaceTile& cell : m_Tiles) {
    IPlanetImprovement* standing = cell.improvement;
    // Case is ignored here, unlike in FindStandingNamed. "completed" selects one state, so passing
    // false finds only unfinished improvements.
    if (standing != nullptr && standing->IsCompleted() == completed &&
        plat::EqualsNoCase(InternalNameOf(standing), name))
      return standing;
  }
  return nullptr;
}

void CPlanetSurface::UpdateCapitalImprovement(bool isCapital) {
  const char* from = isCapital ? "InitialColony" : "CapitalCity";
  const char* to = isCapital ? "CapitalCity" : "InitialColony";
  IPlanetImprovement* old = FindImprovementByName(from, true);
  CPlanetImpDatabase* database = Database();
  IPlanetImpDBRecord* record = database ? database->FindRecord(to) : nullptr;
  IPlanetImprovement* replacement = nullptr;
  // The replacement is made before anything is removed, so a failure here leaves the old
  // improvement in place.
  if (old == nullptr || record == nullptr || !record->CreateImprovement(&replacement) ||
      replacement == nullptr)
    return;
  // Read now, because the release below may destroy the old improvement.
  const PlanetTile tile = old->GetTile();
  UncountPlacement(old);
  // The tile must be empty before placing. Otherwise the finished old improvement would stay on it
  // and its cost would be taken off the new one's.
  ReleaseImprovementAt(tile);
  PlaceImprovementAt(tile, replacement, true);
  // Gives back the reference from CreateImprovement; the tile holds its own by now.
  replacement->Release();
}

void CPlanetSurface::ApplyOwnerEffects() {
  classCivilization* owner = GetOwnerEmpire();
  if (owner == nullptr) return;
  if (owner->Improvements().GetOwnedWonder("OrbitalTerraformer") != nullptr)
    owner->Improvements().ApplyTerraformingLevelToAll();
  // Tested after the wonder, so owners without this ability still get the terraforming effect.
  if (owner->Abilities().GetSuperAbility() != kSuperAbilityCheapIndustry) return;
  for (IPlanetImprovement* entry : m_Queue) {
    IPlanetImprovement* standing = GetImprovementAt(entry->GetTile());
    if (standing == nullptr || standing->GetInt("Industry") <= 0) continue;
    standing->SetCost(0);
    ApplyCheapIndustry(standing);
  }
}
