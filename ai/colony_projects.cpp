// The computer empires' colony projects: the scored chooser of the General
// personality and its Vorkash, Diplomat and Crazy forms, the quota chooser
// of MorVane and the minor races, and the first-fit chooser of the plain
// empire. See colony_projects.h.
#include "ai/colony_projects.h"

#include <vector>

#include "ai/ai_civilization.h"
#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_scenario.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// ---- What the choosers read of a record

// The two names the rules test, as flags.
enum : BYTE { kNamedStarport = 1, kNamedFleetManager = 2 };

// Of a record, or of its database row (the same names, without reading the
// record's properties).
template <typename Named>
BYTE NameFlagsOf(Named& named) {
  BYTE flags = 0;
  if (named.MatchesName("BasicStarport")) flags |= kNamedStarport;
  if (named.MatchesName("OrbitalFleetManager")) flags |= kNamedFleetManager;
  return flags;
}

// One record of the database as the choosers see it: the record, its rule
// integers and kind (by id from the database's row, or looked up by name
// for the reference form) and the two names the rules test (from the
// database's row, or by name again).
class RecordView {
 public:
  // Falls back to name lookups when either the row or the name flags are absent, so m_row and
  // m_names are dereferenced only when both are set. Asking for ById is therefore a preference,
  // not a guarantee.
  RecordView(IPlanetImpDBRecord* record, const PlanetImpRuleRow* row, const BYTE* names, PropertyReads reads)
      : m_record(record),
        m_row(row),
        m_names(names),
        m_byName(reads == PropertyReads::ByName || row == nullptr || names == nullptr) {}

  IPlanetImpDBRecord* Record() const { return m_record; }
  // Reads through the record without a null test, as Type() and the name tests may also do, so
  // callers check Record() before asking anything else.
  DWORD Int(PlanetImpRuleInt id) const {
    return m_byName ? m_record->GetInt(g_PlanetImpRuleIntNames[id]) : m_row->values[id];
  }
  // The value as the rules test it: "not 0".
  bool Has(PlanetImpRuleInt id) const { return Int(id) != 0; }
  LONG Type() const { return m_byName ? m_record->GetType() : m_row->type; }
  bool IsStarport() const { return (Names() & kNamedStarport) != 0; }
  bool IsFleetManager() const { return (Names() & kNamedFleetManager) != 0; }

 private:
  // By name, both comparisons are repeated on each call; by id this is one byte worked out when
  // the list was built.
  BYTE Names() const { return m_byName ? NameFlagsOf(*m_record) : *m_names; }

  IPlanetImpDBRecord* m_record;
  const PlanetImpRuleRow* m_row;
  const BYTE* m_names;
  bool m_byName;
};

// The database's records in iteration order. Null database: none.
class RecordList {
 public:
  // Compares the names once per record here, so that the loops over colonies and records do not
  // repeat string comparisons. A record with neither a row nor an object keeps flags of 0.
  RecordList(CPlanetImpDatabase* database, PropertyReads reads) : m_database(database), m_reads(reads) {
    if (m_database == nullptr) return;
    m_count = m_database->GetRecordCount();
    if (reads == PropertyReads::ById) {
      m_names.resize(static_cast<size_t>(m_count));
      for (LONG i = 0; i < m_count; ++i) {
        if (const PlanetImpRuleRow* row = m_database->GetRuleRow(i))
          m_names[static_cast<size_t>(i)] = NameFlagsOf(*row);
        else if (IPlanetImpDBRecord* record = m_database->GetRecordAt(i))
          m_names[static_cast<size_t>(i)] = NameFlagsOf(*record);
      }
    }
  }
  bool Valid() const { return m_database != nullptr; }
  LONG Count() const { return m_count; }
  // The view points into m_names, so it must not outlive the list. The vector is not resized after
  // construction, which keeps those pointers valid. In ByName mode the vector is empty, the names
  // pointer is null and the view looks everything up by name. The position is not range checked.
  RecordView At(LONG position) const {
    const BYTE* names = m_names.empty() ? nullptr : &m_names[static_cast<size_t>(position)];
    return RecordView(m_database->GetRecordAt(position), m_database->GetRuleRow(position), names, m_reads);
  }

 private:
  CPlanetImpDatabase* m_database;
  PropertyReads m_reads;
  LONG m_count = 0;
  std::vector<BYTE> m_names;
};

// An improvement made from a record, released on every way out.
class NewImprovement {
 public:
  // Holds the one reference that CreateImprovement hands out. A failed creation is set back to
  // null, so Get() is the single test callers need and the destructor has nothing to release.
  explicit NewImprovement(IPlanetImpDBRecord* record) {
    if (record != nullptr && !record->CreateImprovement(&m_improvement)) m_improvement = nullptr;
  }
  ~NewImprovement() {
    if (m_improvement != nullptr) m_improvement->Release();
  }
  // A copy would release the same reference a second time.
  NewImprovement(const NewImprovement&) = delete;
  NewImprovement& operator=(const NewImprovement&) = delete;
  IPlanetImprovement* Get() const { return m_improvement; }

 private:
  IPlanetImprovement* m_improvement = nullptr;
};

// A tile of {-1, -1} stands for "no tile" in the choosers; one negative coordinate is enough to
// reject it.
bool IsTile(const PlanetTile& tile) { return tile.row >= 0 && tile.column >= 0; }

// rand() odd.
bool CoinFlip() { return (crt_rand() & 1) != 0; }

// These kinds, together with the fleet manager, may push out a finished improvement when no tile
// is left for them; see Replace and QuotaChooser::Build.
bool IsSpecialType(LONG type) {
  return type == PLANETIMP_SUPER_PROJECT || type == PLANETIMP_ACHIEVEMENT || type == PLANETIMP_TRADE_GOOD;
}

// Each own planet with a colony, in planet-table order, with its guard
// defence refreshed: the colony choosers are the only place it is
// refreshed, for the defence rules of colony production to read.
template <typename Visit>
void ForEachOwnColony(classCivilization& civ, Visit&& visit) {
  // The surface access lives for one pass of the loop, so it is held during the guard calculation
  // and the whole visit, then given up before the next planet. Nothing taken from the surface may
  // be kept beyond the visit. Guard defence is refreshed before the surface test, so a colony
  // without a surface still gets it. A false from visit ends the walk, and the planets after it
  // are neither planned nor refreshed.
  classGalaxy& galaxy = *g_pGalaxy;
  const LONG planets = galaxy.Objects().GetPlanetCount();
  for (LONG i = 0; i < planets; ++i) {
    classPlanet* planet = galaxy.Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != civ.m_PlayerID) continue;
    classColony* colony = planet->GetColony();
    if (colony == nullptr) continue;
    // The player's planet screen may still work on this surface.
    classPlanet::SurfaceAccess access(*planet);
    planet->CalcGuardDefense();
    IPlanetSurface* surface = access.Get();
    if (surface == nullptr) continue;
    if (!visit(*planet, *colony, *surface)) return;
  }
}

// The replacement's try of a property: the weakest replaceable improvement
// of the property, on a tile whose multiplier does not favour it, gives way.
bool TryReplacing(IPlanetSurface& surface, IPlanetImprovement* improvement, const char* property,
                  bool testMultiplier) {
  // Returns true only when something was queued, which lets callers chain properties and stop at
  // the first success. With testMultiplier, a tile whose strength is above 1.0 keeps its
  // improvement; exactly 1.0 may be replaced.
  const PlanetTile tile = surface.FindWeakestImprovementTile(property);
  if (!IsTile(tile)) return false;
  if (testMultiplier && surface.GetBonusStrengthAt(tile) > 1.0f) return false;
  surface.QueueImprovementFirstAt(tile, improvement);
  return true;
}

// ---- The scored chooser

enum class Scorer { General, Vorkash, Diplomat, Crazy };

// The weights of one focus: four additions, each with t unless the row is
// a fixed one; focus 1 adds rand() % 20 to weight 1, focus 3 rand() % 30
// (or what the row says) to weight 3.
struct FocusRow {
  LONG add[4];
  bool withT;
};
using WeightTable = FocusRow[5];  // foci 1 to 5

// clang-format off
constexpr WeightTable kGeneralWeights = {
    {{25, 50, 35, 10}, true}, {{25, 40, 90, 10}, true}, {{15, 30, 10, 50}, true},
    {{5, 35, 15, 20}, false}, {{10, 90, 0, 0}, false}};
constexpr WeightTable kVorkashWeights = {
    {{30, 50, 25, 10}, true}, {{25, 20, 90, 20}, true}, {{15, 25, 20, 30}, true},
    {{10, 30, 15, 20}, false}, {{10, 50, 20, 20}, false}};
constexpr WeightTable kDiplomatEarlyWeights = {
    {{0, 50, 0, 0}, true}, {{10, 35, 90, 5}, true}, {{0, 35, 5, 50}, true},
    {{10, 35, 25, 30}, false}, {{10, 90, 0, 0}, false}};
constexpr WeightTable kDiplomatLateWeights = {
    {{25, 50, 20, 0}, true}, {{20, 15, 90, 5}, true}, {{15, 25, 15, 50}, true},
    {{30, 50, 35, 30}, false}, {{20, 50, 10, 10}, false}};
constexpr WeightTable kCrazyWeights = {
    {{25, 50, 10, 10}, true}, {{25, 40, 90, 0}, true}, {{5, 35, 0, 50}, true},
    {{30, 50, 25, 30}, false}, {{20, 90, 20, 20}, false}};
// clang-format on

// Where the Vorkash, Diplomat and Crazy choosers differ from the General
// one; what the numbers cannot say is a Scorer test in the chooser.
struct ScoredProjectRules {
  // The constant rule sets below are initialised by position, so moving or inserting a field here
  // means changing all four of them in step.
  Scorer scorer;
  // t = this / (the empire's colonies + 1).
  DWORD tNumerator;
  // Vorkash: open counts the prairie tiles, not the class, less the built.
  bool openFromPrairie;
  // Vorkash: a colony with more than 5 improvements is planned only when
  // rand() % 5 is 2.
  bool thinBuiltColonies;
  // A planet below this class is a small world (focus 5).
  LONG smallWorldClass;
  // Crazy: from turn 51 on, a coin flip per planned colony ends the turn.
  bool coinEndsTurn;
  // The "OrbitalFleetManager" bonus needs more improvements than this;
  // -1: no bonus.
  LONG fleetManagerBuilt;
  // An industry record on a young colony (built < 4) is multiplied by this.
  DWORD industryFactor;
  // The first purchase rule needs this many times the remaining cost.
  LONGLONG firstPurchaseFactor;
  // The best tile's terrain can move the focus (Vorkash, Diplomat, Crazy).
  bool refocusingTerrain;
  // Diplomat: the early table before this turn, then the late one.
  LONG lateTurn;
  const WeightTable* weights;
  const WeightTable* lateWeights;
};

// Read in field order: t is 80 / (colonies + 1), small worlds are below class 5, the fleet manager
// bonus needs more than 9 improvements, young industry is multiplied by 15 and the first purchase
// needs 20 times the remaining cost.
constexpr ScoredProjectRules kGeneralRules{
    Scorer::General, 80, false, false, 5, false, 9, 15, 20, false, 0, &kGeneralWeights, nullptr};
constexpr ScoredProjectRules kVorkashRules{
    Scorer::Vorkash, 80, true, true, 7, false, -1, 20, 15, true, 0, &kVorkashWeights, nullptr};
constexpr ScoredProjectRules kDiplomatRules{
    Scorer::Diplomat,     50, false, false, 5, false, 6, 15, 20, true, 50, &kDiplomatEarlyWeights,
    &kDiplomatLateWeights};
constexpr ScoredProjectRules kCrazyRules{Scorer::Crazy, 150, false,          false,  5, true, -1, 5, 10,
                                         true,          0,   &kCrazyWeights, nullptr};

constexpr LONG kLateYear = 2227;  // production mode 2 only after this year
constexpr LONG kLargeClass = 10;
constexpr LONG kLowRating = 40;  // below it, every record gets a random base
constexpr LONG kBoostRating = 65;
constexpr LONG kBigBoostRating = 80;
constexpr LONG kCrazyQuietTurns = 50;
constexpr DWORD kStarportValue = 4500;

// Rewrites the four weights from scratch, so calling it every turn does not accumulate; only the
// random part of foci 1 and 3 changes between calls with the same t. With the General table, t =
// 20 and focus 1 the weights are 45, 70 to 89, 55 and 30. A focus outside 1 to 5 leaves the old
// weights alone.
void ApplyWeights(classColony& colony, const WeightTable& table, DWORD t) {
  const LONG focus = colony.m_AIFocus;
  if (focus < 1 || focus > 5) return;
  const FocusRow& row = table[focus - 1];
  const LONG base = row.withT ? static_cast<LONG>(t) : 0;
  for (int i = 0; i < 4; ++i) colony.m_AIWeight[i] = base + row.add[i];
  if (focus == 1) colony.m_AIWeight[1] += crt_rand() % 20;
  if (focus == 3) colony.m_AIWeight[3] += crt_rand() % 30;
}

// The tile's terrain decides whether the record goes there; the refocusing
// form also moves the colony's focus toward what the terrain favours.
bool AcceptsTile(const ScoredProjectRules& rules, IPlanetSurface& surface, const PlanetTile& tile,
                 const RecordView& record, classColony& colony) {
  // Without the refocusing form, only the two low bonus kinds can refuse a record, and nothing on
  // the colony changes.
  const LONG terrain = surface.GetBonusKindAt(tile);
  if (!rules.refocusingTerrain) {
    if (terrain == TILE_BONUS_INDUSTRY_LOW) return record.Has(PLANETIMP_INT_INDUSTRY);
    if (terrain == TILE_BONUS_RESEARCH_LOW) return record.Has(PLANETIMP_INT_RESEARCH);
    return true;
  }
  switch (terrain) {
    case TILE_BONUS_INDUSTRY_LOW:
      if (record.Has(PLANETIMP_INT_INDUSTRY)) return true;
      // The weights for this turn have already been applied, so the new focus reaches them at the
      // next planning. It does act at once in Replace, which Build calls after a refusal and which
      // reads the focus to pick what to give up.
      colony.m_AIFocus = 1;
      return false;
    case TILE_BONUS_RESEARCH_LOW:
      if (record.Has(PLANETIMP_INT_RESEARCH)) return true;
      colony.m_AIFocus = 3;
      return false;
    case TILE_BONUS_MORALE:
      // The draw happens only when the record lacks the property, and lets about one unsuitable
      // record in 15 take the tile anyway.
      return record.Has(PLANETIMP_INT_MORALE_BONUS) || crt_rand() % 15 == 0;
    case TILE_BONUS_FOOD_LOW:
    case TILE_BONUS_FOOD_HIGH:
      return record.Has(PLANETIMP_INT_FOOD_PRODUCTION_BONUS) || crt_rand() % 15 == 0;
    default:
      return true;
  }
}

// Plans each colony by giving every buildable record a score, drawing a random value from that
// score and building the record with the highest draw. It holds references to the civilization,
// rules and records, so it is meant to live only as long as one run.
class ScoredChooser {
 public:
  ScoredChooser(classCivilization& civ, const ScoredProjectRules& rules, const RecordList& records)
      : m_civ(civ), m_rules(rules), m_records(records), m_galaxy(*g_pGalaxy) {
    // t shrinks as the empire grows. With a numerator of 80 it is 80 without colonies, 20 with
    // three and 0 from 80 colonies on. The divisor can be 0 only if the count is -1 and the
    // unsigned sum wraps, which the next line guards against.
    const DWORD divisor = static_cast<DWORD>(civ.Planets().m_ColonyCount) + 1u;
    m_t = divisor != 0 ? rules.tNumerator / divisor : 0;
    // The table is picked once per run, so all colonies of a turn use the same one. A null
    // lateWeights means one table for the whole game.
    m_weights = rules.lateWeights != nullptr && m_galaxy.Calendar().GetTurnNumber() >= rules.lateTurn
                    ? rules.lateWeights
                    : rules.weights;
  }

  void Run() {
    ForEachOwnColony(m_civ, [this](classPlanet& planet, classColony& colony, IPlanetSurface& surface) {
      return Plan(planet, colony, surface);
    });
  }

 private:
  // One colony; false ends the turn's planning.
  bool Plan(classPlanet& planet, classColony& colony, IPlanetSurface& surface) {
    const LONG planetClass = planet.GetEffectivePlanetClass();
    const LONG built = surface.CountImprovements();
    // Leaves before anything is written, so a skipped colony keeps the focus and weights of its
    // last planning. About four in five such colonies are skipped each turn.
    if (m_rules.thinBuiltColonies && built > 5 && crt_rand() % 5 != 2) return true;
    // Can be negative when the colony has more improvements than its class or its prairie tiles.
    const LONG open = (m_rules.openFromPrairie ? surface.CountPrairieTiles() : planetClass) - built;

    // Social focus needs more than half of the class still open. For class 10, four improvements
    // leave 6 open and 12 > 10 holds; with five, 10 > 10 fails. It is set before the early returns
    // below, so colonies with a full queue get it too.
    colony.m_lFocus = open > 2 && 2 * open > planetClass && m_galaxy.Calendar().m_lYear > kLateYear
                          ? COLONY_FOCUS_SOCIAL
                          : COLONY_FOCUS_NONE;
    // Zero means no focus was chosen yet; once set it stays until the terrain moves it. The order
    // of the tests matters: a small world overrides a capital, and a class above 10 draws again
    // unless the focus is 2, so a large capital does not keep focus 4. On a large ordinary planet
    // focus 2 comes out in about 1/3 + 2/3 * 1/3 = 5/9 of cases.
    if (colony.m_AIFocus == 0) {
      LONG focus = crt_rand() % 3 + 1;
      if (planet.IsCapital()) focus = 4;
      if (planetClass < m_rules.smallWorldClass) focus = 5;
      if (planetClass > kLargeClass && focus != 2) focus = crt_rand() % 3 + 1;
      colony.m_AIFocus = focus;
    }
    ApplyWeights(colony, *m_weights, m_t);

    // Only an open count of exactly 0 stops here; a negative one goes on, and may end in a
    // replacement.
    if (open == 0 || surface.GetQueueSize() >= 3) return true;
    if (m_rules.coinEndsTurn && m_galaxy.Calendar().GetTurnNumber() > kCrazyQuietTurns && CoinFlip())
      return false;

    Colony c{planet, colony, surface, planetClass, built, open};
    LONG bestPosition = -1;
    DWORD best = 0;
    for (LONG position = 0; position < m_records.Count(); ++position) {
      const RecordView record = m_records.At(position);
      if (record.Record() == nullptr || !record.Record()->CanBuild(&planet, m_civ.m_PlayerID)) continue;
      // Scoring is not free of side effects: it draws random numbers and may queue a terrain
      // enhancement, so it must run exactly once per record.
      const DWORD score = Score(c, record);
      // The fifth is a floor that keeps high scores ahead without making them certain. A score of
      // 100 gives 20 to 120, and one of 4500 gives at least 900. A score of 0 gives 0, which
      // cannot beat the starting best, so zero rules a record out. On a tie the earlier record
      // stays.
      const DWORD value = static_cast<DWORD>(crt_rand()) % (score + 1) + score / 5;
      if (value > best) {
        best = value;
        bestPosition = position;
      }
    }
    if (bestPosition < 0) {
      if (surface.CountFreeTiles() > 0) DebugMessage("AI didn't find a good project");
      return true;
    }
    Build(c, m_records.At(bestPosition), best);
    return true;
  }

  // References to the objects of the current visit plus counts taken at its start. The counts are
  // not updated when something is queued, so all rules of one planning see the same numbers.
  struct Colony {
    classPlanet& planet;
    classColony& colony;
    IPlanetSurface& surface;
    LONG planetClass;
    LONG built;
    LONG open;  // compared unsigned in the bonuses: a negative count passes
  };

  LONG Rating() const { return m_civ.Race().m_IntelligenceRating; }
  const LONG* Weights(const Colony& c) const { return c.colony.m_AIWeight; }

  // The record's score before the draw (steps E and S).
  DWORD Score(const Colony& c, const RecordView& record) {
    const LONG type = record.Type();
    const Scorer who = m_rules.scorer;
    // A rating below 40 blurs the choice: each record starts from 0 to 99 instead of 0, which can
    // outweigh the differences between weights.
    DWORD e = Rating() < kLowRating ? static_cast<DWORD>(crt_rand() % 100) : 0;
    if (who == Scorer::Crazy && (type == PLANETIMP_SUPER_PROJECT || type == PLANETIMP_ACHIEVEMENT) &&
        c.built > 4 && c.planetClass > 9 && crt_rand() % 5 == 2)
      e += 100;
    if (!c.planet.HasStarport() && record.IsStarport()) e += kStarportValue;
    if (IsSpecialType(type) && c.built > 5 && static_cast<DWORD>(c.open) > 4) e += Weights(c)[0];
    if (who == Scorer::Diplomat && type == PLANETIMP_ACHIEVEMENT && c.built > 4 && c.planetClass > 9 &&
        crt_rand() % 4 == 2)
      e += 100;
    if (m_rules.fleetManagerBuilt >= 0 && record.IsFleetManager() && c.built > m_rules.fleetManagerBuilt &&
        static_cast<DWORD>(c.open) > 3)
      e += 100;
    // Clears the base including the random part; the later test on s then removes the weight that
    // ScoreByProperties adds.
    if (type == PLANETIMP_ORDER) e = 0;

    if (record.Has(PLANETIMP_INT_ENHANCE_LEVEL)) QueueEnhancement(c, record);

    DWORD s = ScoreByProperties(c, record, e, type);
    if (type == PLANETIMP_ORDER) s = 0;
    if (who == Scorer::Vorkash && m_civ.AI().GetEffectiveCPUUsage() != 0) {
      // Added after the order rule: an order on favourable terrain can be
      // chosen through this alone.
      if (record.Has(PLANETIMP_INT_RESEARCH))
        s += static_cast<DWORD>(c.surface.SumBonusStrength(TILE_BONUS_RESEARCH_LOW) +
                                c.surface.SumBonusStrength(TILE_BONUS_RESEARCH_MID) +
                                c.surface.SumBonusStrength(TILE_BONUS_RESEARCH_HIGH));
      if (record.Has(PLANETIMP_INT_INDUSTRY))
        s += static_cast<DWORD>(c.surface.SumBonusStrength(TILE_BONUS_INDUSTRY_LOW) +
                                c.surface.SumBonusStrength(TILE_BONUS_INDUSTRY_MID) +
                                c.surface.SumBonusStrength(TILE_BONUS_INDUSTRY_HIGH));
    }
    // Comes last so that it also wipes the terrain sums added just above: a super project is out
    // of reach until the fifth improvement.
    if ((who == Scorer::Vorkash || who == Scorer::Crazy) && type == PLANETIMP_SUPER_PROJECT && c.built < 5)
      s = 0;
    return s;
  }

  // Terrain enhancements are queued at once, at their best tile, whatever
  // the queue holds; the record is scored all the same.
  void QueueEnhancement(const Colony& c, const RecordView& record) {
    // The tile is looked up first, so no improvement is created when there is nowhere to put it.
    const PlanetTile tile = c.surface.FindBestTile(record.Record());
    if (!IsTile(tile)) return;
    NewImprovement improvement(record.Record());
    if (improvement.Get() != nullptr) c.surface.QueueImprovementAt(tile, improvement.Get());
  }

  DWORD ScoreByProperties(const Colony& c, const RecordView& record, DWORD e, LONG type) {
    const Scorer who = m_rules.scorer;
    const LONG* w = Weights(c);
    // The first matching property decides, so a record with both industry and research is scored
    // as industry. Weight 1 serves industry, 3 research, 2 economy, food and morale, and 0 the
    // rest. The factor multiplies the base as well: under the General rules, weight 70 with two
    // improvements and a base of 0 gives 70 * 15 = 1050.
    if (record.Has(PLANETIMP_INT_INDUSTRY) || record.Has(PLANETIMP_INT_MANUFACTURE_BONUS)) {
      DWORD s = e + static_cast<DWORD>(w[1]);
      if (c.built < 4 && (who == Scorer::Crazy || type != PLANETIMP_SUPER_PROJECT))
        s *= m_rules.industryFactor;
      return s;
    }
    if (record.Has(PLANETIMP_INT_RESEARCH) || record.Has(PLANETIMP_INT_RESEARCH_BONUS))
      return ResearchScore(c, record, e + static_cast<DWORD>(w[3]), type);
    if (!record.Has(PLANETIMP_INT_ECONOMIC_BONUS) && !record.Has(PLANETIMP_INT_FOOD) &&
        !record.Has(PLANETIMP_INT_MORALE_BONUS))
      return e + static_cast<DWORD>(w[0]);
    return LastRuleScore(c, record, e + static_cast<DWORD>(w[2]));
  }

  DWORD ResearchScore(const Colony& c, const RecordView& record, DWORD s, LONG type) {
    // Each personality favours research at its own stage of growth: General at 3 to 5
    // improvements, Diplomat at 4 or 5, Crazy below 4.
    switch (m_rules.scorer) {
      case Scorer::General:
        if (c.built >= 3 && c.built <= 5) s *= 5;
        return s;
      case Scorer::Diplomat:
        if (c.built == 4 || c.built == 5) s *= 8;
        return s;
      case Scorer::Crazy:
        if (c.built < 4) s *= 5;
        // Stacks with the factor above: on a young colony whose best tile has the low research
        // bonus the score grows 15 times.
        if (record.Has(PLANETIMP_INT_RESEARCH)) {
          const PlanetTile tile = c.surface.FindBestTile(record.Record());
          if (IsTile(tile) && c.surface.GetBonusKindAt(tile) == TILE_BONUS_RESEARCH_LOW) s *= 3;
        }
        return s;
      case Scorer::Vorkash: {
        const LONG research = c.colony.GetBonus(COLONY_BONUS_RESEARCH_POINTS);
        // For Vorkash these steps multiply together. A super project scoring 100 on a focus 4
        // colony with five improvements and 20 research points goes to 25, then 75, then 150.
        if (c.built >= 3 && c.built <= 5 && type != PLANETIMP_SUPER_PROJECT)
          s *= 8;
        else if (type == PLANETIMP_SUPER_PROJECT && research < 24)
          s = static_cast<DWORD>(static_cast<float>(s) * 0.25f);
        const LONG focus = c.colony.m_AIFocus;
        if ((focus == 3 || focus == 4) && type == PLANETIMP_SUPER_PROJECT) s *= 3;
        if (focus == 4 && research < 40) s *= 2;
        return s;
      }
    }
    return s;
  }

  // Economy, food and morale records.
  DWORD LastRuleScore(const Colony& c, const RecordView& record, DWORD s) {
    // Halvings and multiplications here run in sequence on the same score. Setting it to 0 for
    // food is final, because the later steps only multiply or divide.
    const LONG approval = c.colony.m_lMorale;
    const bool morale = record.Has(PLANETIMP_INT_MORALE_BONUS);
    const bool food = record.Has(PLANETIMP_INT_FOOD);
    switch (m_rules.scorer) {
      case Scorer::General:
        if (approval > 90 && morale) s /= 2;
        if (c.colony.CalcFoodProduction() > 10 && food) s = 0;
        return s;
      case Scorer::Diplomat:
        if (c.colony.GetBonus(COLONY_BONUS_FOOD) > 10 && food) s = 0;
        if (c.built < 6 && food) s /= 2;
        if (approval > 80 && morale) s /= 2;
        return s;
      case Scorer::Crazy:
        if (approval > 90 && morale) s /= 2;
        if (c.colony.CalcFoodProduction() > 10 && food) s = 0;
        // Applies to every record that reaches this rule, not only to morale ones. A morale record
        // whose best tile has the morale bonus can therefore gain a factor of 9 in all.
        if (c.colony.GetBonus(COLONY_BONUS_MORALE) < 15) s *= 3;
        if (morale) {
          const PlanetTile tile = c.surface.FindBestTile(record.Record());
          if (IsTile(tile) && c.surface.GetBonusKindAt(tile) == TILE_BONUS_MORALE) s *= 3;
        }
        return s;
      case Scorer::Vorkash: {
        if (approval > 90 && morale) s = static_cast<DWORD>(static_cast<float>(s) * 0.8f);
        if (c.colony.CalcFoodProduction() > 10 && food) s = 0;
        // Cannot combine with the 0.8 above; approval from 80 to 90 gets neither. On a capital
        // with a morale total of 5 or less both doublings apply, which makes a factor of 4.
        if (morale && approval < 80) {
          const LONG moraleTotal = c.colony.GetBonus(COLONY_BONUS_MORALE);
          if (moraleTotal <= 5) s *= 2;
          if (c.planet.IsCapital() && moraleTotal <= 26) s *= 2;
        }
        if (c.colony.GetBonus(COLONY_BONUS_ECONOMIC) == 0 && record.Has(PLANETIMP_INT_ECONOMIC_BONUS)) s *= 2;
        return s;
      }
    }
    return s;
  }

  // The chosen record: placed at its best tile and helped along, or put in
  // place of a weaker improvement.
  void Build(Colony& c, const RecordView& record, DWORD best) {
    NewImprovement made(record.Record());
    IPlanetImprovement* improvement = made.Get();
    if (improvement == nullptr) return;
    PlanetTile tile = c.surface.FindBestTile(record.Record());
    // A refused tile is turned into "no tile", so a refusal and a full surface both continue in
    // Replace.
    if (IsTile(tile) && !AcceptsTile(m_rules, c.surface, tile, record, c.colony)) tile = PlanetTile{-1, -1};
    if (IsTile(tile)) {
      c.surface.QueueImprovementAt(tile, improvement);
      // The project must be queued before production is applied to the colony. Purchase follows
      // Boost and reads the remaining cost only then, so it does not work from a figure taken
      // before the boost.
      Boost(c, improvement);
      Purchase(c, improvement, record);
    } else {
      Replace(c, improvement, record, best);
    }
  }

  // The better AIs put production of their own into the current project.
  void Boost(Colony& c, IPlanetImprovement* improvement) {
    // The steps add up. A rating of 90 with a cost of 250 gives 90 / 5 = 18, then 90 for each of
    // the thresholds 100 and 200, 198 in all. Ratings from 66 to 80 get only the first fifth.
    const LONG rating = Rating();
    if (rating > kBoostRating) c.colony.ApplySocialProduction(rating / 5);
    if (rating <= kBigBoostRating) return;
    const LONG cost = improvement->GetCost();
    for (LONG threshold : {100, 200, 300})
      if (cost > threshold) c.colony.ApplySocialProduction(rating);
  }

  // Products of the remaining cost are taken in 64 bits: a mod's cost must
  // not wrap into a bargain. The treasury may still go negative, as the
  // thresholds do not cover every price.
  void Purchase(Colony& c, IPlanetImprovement* improvement, const RecordView& record) {
    const LONG rem = improvement->GetRemainingCost();
    const LONGLONG treasury = m_civ.Treasury().m_Treasury;
    const LONG rating = Rating();
    const LONGLONG r = rem;
    // At most one rule fires. With 100 remaining, General needs more than 2000 in the treasury and
    // pays 600. The coin is tossed only once money and rating suffice, and a lost toss falls
    // through to the rules below.
    if (m_rules.firstPurchaseFactor * r < treasury && rating > 30 && CoinFlip() && c.built < 6) {
      c.colony.ApplySocialProduction(rem);
      m_civ.Treasury().AddTreasury(-6 * r);
    } else if (8 * r < treasury && rating > 60 && c.built < 4) {
      c.colony.ApplySocialProduction(rem);
      // No draw here: with 100 remaining, a treasury above 800, a rating above 60 and fewer than
      // four improvements, the purchase is certain if the first rule did not fire.
      m_civ.Treasury().AddTreasury(-6 * r);
    } else if (7 * r < treasury && rating > 50 && c.built < 3 && crt_rand() % 3 == 2) {
      c.colony.ApplySocialProduction(rem);
      // This rule leaves the treasury alone and adds a lease built from half the remaining cost
      // instead.
      m_civ.Leases().AddLease(2, static_cast<DWORD>(rem / 2), nullptr);
    } else if (7 * r < treasury && rating > 60 && record.Has(PLANETIMP_INT_INDUSTRY) && c.built < 3) {
      c.colony.ApplySocialProduction(rem);
      m_civ.Treasury().AddTreasury(-6 * r);
    }
  }

  void Replace(Colony& c, IPlanetImprovement* improvement, const RecordView& record, DWORD best) {
    const LONG type = record.Type();
    const bool fleetManager = record.IsFleetManager();
    const LONG foodTotal = c.surface.SumCompletedFood();
    if (IsSpecialType(type) || fleetManager) {
      // A colony with hardly any social production does not tear down a finished improvement,
      // unless its class is 10 or more.
      if (c.colony.m_lSocialProduction + c.colony.m_lSocialOverflow <= 10 && c.planetClass < kLargeClass)
        return;
      bool queued = false;
      // Food gives way only while it exceeds the need: a population of 9500 counts as 9, so a food
      // total of 10 allows it and 9 does not.
      if (c.colony.m_lPopulation / 1000 < foodTotal)
        queued = TryReplacing(c.surface, improvement, "Food", true);
      if (!queued && best > 100) queued = TryReplacing(c.surface, improvement, "EconomicBonus", true);
      if (!queued && fleetManager && (best > 100 || c.planetClass >= kLargeClass))
        TryReplacing(c.surface, improvement, "Research", true);
      return;
    }
    // Ordinary records replace something only when they bring food, drew more than 200 and the
    // planet is built up to its class. The signed cast makes a value with the top bit set count as
    // negative, hence as no food.
    if (best <= 200 || c.built < c.planetClass || static_cast<LONG>(record.Int(PLANETIMP_INT_FOOD)) <= 0)
      return;
    // Prestige is given up first and without regard to the tile's multiplier; only if that fails
    // does the focus choose between industry and research.
    if (TryReplacing(c.surface, improvement, "PrestigeBonus", false)) return;
    if (c.colony.m_AIFocus == 1) TryReplacing(c.surface, improvement, "Industry", true);
    if (c.colony.m_AIFocus == 3) TryReplacing(c.surface, improvement, "Research", true);
  }

  classCivilization& m_civ;
  const ScoredProjectRules& m_rules;
  const RecordList& m_records;
  classGalaxy& m_galaxy;
  DWORD m_t = 0;
  const WeightTable* m_weights = nullptr;
};

// ---- The quota chooser

struct QuotaRow {
  // Indexed by the kind that the base functions report. Each entry is the highest percentage of
  // the planet class plus one that improvements of that kind may fill before more of them lose
  // their score.
  LONG quota[4];
};

struct QuotaProjectRules {
  bool minorRace;
  QuotaRow quotas[3];  // foci 1 to 3
};

// MorVaneBase reports only kinds 0 and 1, so the last two columns of this set are stored in the
// weights but do not limit anything in this chooser.
constexpr QuotaProjectRules kMorVaneRules{false,
                                          {{{20, 100, 10, 0}}, {{20, 140, 20, 30}}, {{20, 100, 10, 0}}}};
constexpr QuotaProjectRules kMinorRaceRules{true,
                                            {{{20, 50, 10, 20}}, {{20, 40, 20, 30}}, {{20, 40, 10, 30}}}};

constexpr DWORD kQuotaStarportValue = 1500;

// The square of an unsigned sum, taken in floating point and truncated.
DWORD SquareOf(DWORD value) {
  // A double holds the product where 32 bits would wrap, and the cap keeps the conversion back in
  // range. 65535 squared still fits; 65536 squared is 4294967296 and becomes 0xFFFFFFFF.
  const double v = static_cast<double>(value);
  const double square = v * v;
  return square >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<DWORD>(square);
}

// Plans each colony from a base score per record, cut to 0 once the record's kind fills its share
// of the planet and reduced for slow builds, then drawn at random. Here m_AIWeight holds quotas,
// not additions to a score as in the scored chooser.
class QuotaChooser {
 public:
  QuotaChooser(classCivilization& civ, const QuotaProjectRules& rules, const RecordList& records)
      : m_civ(civ), m_rules(rules), m_records(records) {}

  void Run() {
    ForEachOwnColony(m_civ, [this](classPlanet& planet, classColony& colony, IPlanetSurface& surface) {
      Plan(planet, colony, surface);
      return true;
    });
  }

 private:
  void Plan(classPlanet& planet, classColony& colony, IPlanetSurface& surface) {
    // Quotas are written once, together with the focus, so the random part drawn for a minor race
    // stays with the colony.
    if (colony.m_AIFocus == 0) {
      const LONG focus = crt_rand() % 3 + 1;
      colony.m_AIFocus = focus;
      for (int i = 0; i < 4; ++i) colony.m_AIWeight[i] = m_rules.quotas[focus - 1].quota[i];
      if (m_rules.minorRace && focus == 1) colony.m_AIWeight[1] += crt_rand() % 20;
      if (m_rules.minorRace && focus == 3) colony.m_AIWeight[3] += crt_rand() % 30;
    }
    // A minor race waits until nothing is being built. MorVane also waits, except on a capital
    // without a starport, where planning goes on and the winner is queued ahead of the current
    // project.
    if (surface.GetCurrentQueueEntry() != nullptr &&
        (m_rules.minorRace || planet.HasStarport() || !planet.IsCapital()))
      return;

    const LONG planetClass = planet.GetEffectivePlanetClass();
    LONG bestPosition = -1;
    DWORD best = 0;
    for (LONG position = 0; position < m_records.Count(); ++position) {
      const RecordView record = m_records.At(position);
      if (record.Record() == nullptr || !record.Record()->CanBuild(&planet, m_civ.m_PlayerID)) continue;
      LONG kind = 0;
      DWORD e = m_rules.minorRace ? MinorRaceBase(planet, colony, surface, record, planetClass, kind)
                                  : MorVaneBase(planet, colony, record, kind);
      const DWORD count = static_cast<DWORD>(colony.CountImprovementsByKind(kind));
      // On a class 9 planet two improvements of a kind are 100 * 2 / 10 = 20 percent. A quota of
      // 20 still admits another, as only a larger share is cut; with three the share is 30 and the
      // score becomes 0. Widening to 64 bits keeps the unsigned share from being compared with a
      // signed weight as unsigned.
      const DWORD share = 100u * count / (static_cast<DWORD>(planetClass) + 1u);
      DWORD s = static_cast<LONGLONG>(share) > colony.m_AIWeight[kind] ? 0 : e;
      s = ByBuildTime(colony, record, s);
      DWORD value = static_cast<DWORD>(crt_rand()) % (s + 1);
      // For MorVane each value is at least 1, so a record over its quota can still win if nothing
      // better turns up. For a minor race a score of 0 draws 0 and cannot be chosen.
      if (!m_rules.minorRace) value += 1 + (record.Has(PLANETIMP_INT_INDUSTRY) ? 50 : 0);
      if (value > best) {
        best = value;
        bestPosition = position;
      }
    }
    if (bestPosition < 0) return;
    Build(planet, colony, surface, m_records.At(bestPosition), best);
  }

  DWORD MorVaneBase(classPlanet& planet, classColony& colony, const RecordView& record, LONG& kind) {
    DWORD e = static_cast<DWORD>(crt_rand() % 30);
    if (!planet.HasStarport() && record.IsStarport()) {
      e += kQuotaStarportValue;
      if (planet.IsCapital()) e += kQuotaStarportValue;
    }
    // Cleared before the industry square is added, so an order with an industry value would keep
    // that part. An industry value of 12 adds 144.
    if (record.Type() == PLANETIMP_ORDER) e = 0;
    e += SquareOf(record.Int(PLANETIMP_INT_INDUSTRY));
    kind = record.Has(PLANETIMP_INT_INDUSTRY) ? 1 : 0;
    // Kept for what it stores: the colony's income.
    colony.CalcTaxRevenue();
    return e;
  }

  DWORD MinorRaceBase(classPlanet& planet, classColony& colony, IPlanetSurface& surface,
                      const RecordView& record, LONG planetClass, LONG& kind) {
    DWORD e = static_cast<DWORD>(crt_rand() % 30);
    if (!planet.HasStarport() && record.IsStarport()) e += kQuotaStarportValue;
    const LONG type = record.Type();
    // A negative production would wrap to a huge number here, but p is used only where producing
    // has shown it to be above 10. With a production of 20 an achievement gains 100, a super
    // project 200, a trade good 300 and the fleet manager 600.
    const DWORD p = static_cast<DWORD>(colony.m_lSocialProduction);
    const bool producing = colony.m_lSocialProduction > 10;
    if (type == PLANETIMP_ACHIEVEMENT && producing) e += 5 * p;
    if (type == PLANETIMP_SUPER_PROJECT && producing) e += 5 * p + 100;
    if (type == PLANETIMP_TRADE_GOOD && producing) e += 10 * p + 100;
    if (record.IsFleetManager()) {
      if (producing) e += 10 * p + 400;
      if (planetClass >= kLargeClass) e += 1000;
    }
    if (type == PLANETIMP_ORDER) e = 0;
    const DWORD prestige = record.Int(PLANETIMP_INT_PRESTIGE_BONUS);
    // Adds from 0 up to the prestige value plus 19. It comes after the order rule, so it can give
    // an order a score again.
    if (prestige != 0) e += static_cast<DWORD>(crt_rand()) % (prestige + 20);
    const bool industry = record.Has(PLANETIMP_INT_INDUSTRY);
    const bool research = record.Has(PLANETIMP_INT_RESEARCH);
    const bool economic = record.Has(PLANETIMP_INT_ECONOMIC_BONUS);
    // Industry wins over research and research over economy, so a record counts against one quota
    // only.
    kind = industry ? 1 : research ? 3 : economic ? 2 : 0;
    // Both needs may apply in turn, and the order shapes the result: 100 becomes 210 for morale,
    // then 430 for food. The square added afterwards is not doubled.
    if (colony.m_lMorale < 50 && record.Has(PLANETIMP_INT_MORALE_BONUS)) e = 2 * e + 10;
    if (colony.m_lPopulation / 1000 == surface.SumCompletedFood() && record.Has(PLANETIMP_INT_FOOD))
      e = 2 * e + 10;
    // The economic value is halved in whole numbers before the sum: economy 10, research 3 and
    // industry 4 give 5 + 3 + 4 = 12, hence 144.
    e += SquareOf(record.Int(PLANETIMP_INT_ECONOMIC_BONUS) / 2 + record.Int(PLANETIMP_INT_RESEARCH) +
                  record.Int(PLANETIMP_INT_INDUSTRY));
    // The revenue call stands before the economic test, so it runs for each record, and with it
    // whatever it stores on the colony. Swapping the operands would change that.
    if (static_cast<double>(colony.m_lExpenses) > 1.5 * static_cast<double>(colony.CalcTaxRevenue()) &&
        economic)
      e += 5;
    return e;
  }

  // Slow builds lose weight; no production (-1) is slower than any bound.
  DWORD ByBuildTime(classColony& colony, const RecordView& record, DWORD s) {
    // The cuts follow one another. A score of 1000 at 60 turns becomes 750 and then 150 for a
    // minor race, 751 and then 151 for MorVane. At 120 turns they end at 15 and 2. MorVane's added
    // 1 keeps slow records in the draw. A result of -1 becomes the largest unsigned value and
    // passes all three bounds.
    const DWORD turns = static_cast<DWORD>(colony.CalcTurnsToBuildRecord(record.Record(), 0));
    if (m_rules.minorRace) {
      if (turns > 30) s = static_cast<DWORD>(static_cast<double>(s) * 0.75);
      if (turns > 50) s = s / 5;
      if (turns > 100) s = s / 10;
    } else {
      if (turns > 30) s = static_cast<DWORD>(static_cast<double>(s) * 0.75 + 1.0);
      if (turns > 50) s = s / 5 + 1;
      if (turns > 100) s = s / 100 + 1;
    }
    return s;
  }

  void Build(classPlanet& planet, classColony& colony, IPlanetSurface& surface, const RecordView& record,
             DWORD best) {
    NewImprovement made(record.Record());
    IPlanetImprovement* improvement = made.Get();
    if (improvement == nullptr) return;
    // Unlike the scored chooser, this one takes the best tile without asking whether its terrain
    // suits the record.
    const PlanetTile tile = surface.FindBestTile(record.Record());
    if (IsTile(tile)) {
      surface.QueueImprovementFirstAt(tile, improvement);
      const LONGLONG rem = improvement->GetRemainingCost();
      const LONGLONG treasury = m_civ.Treasury().m_Treasury;
      const LONG rating = m_civ.Race().m_IntelligenceRating;
      // With 100 remaining, a minor race needs more than 4000 and a won toss, MorVane more than
      // 500; either pays 500.
      const bool buy = m_rules.minorRace ? 40 * rem < treasury && rating > 30 && CoinFlip()
                                         : 5 * rem < treasury && rating > 30;
      if (buy) {
        colony.ApplySocialProduction(static_cast<LONG>(rem));
        m_civ.Treasury().AddTreasury(-5 * rem);
      }
      return;
    }
    if (!(IsSpecialType(record.Type()) || record.IsFleetManager()) || colony.m_lSocialProduction <= 10)
      return;
    // Given before any replacement is tried, and so whether or not one succeeds.
    if (!m_rules.minorRace && g_pGalaxy->Scenario().GetScenario() == nullptr)
      colony.ApplySocialProduction(m_civ.Race().m_IntelligenceRating / 2);
    bool queued = false;
    // The tries stop at the first success, so one new improvement displaces at most one old one.
    // The multiplier is not tested here, so even a tile with a strength above 1.0 can lose its
    // improvement.
    if (colony.m_lPopulation / 1000 < surface.SumCompletedFood())
      queued = TryReplacing(surface, improvement, "Food", false);
    if (!queued && best > 100) queued = TryReplacing(surface, improvement, "EconomicBonus", false);
    if (!queued && record.IsFleetManager()) TryReplacing(surface, improvement, "Research", false);
  }

  classCivilization& m_civ;
  const QuotaProjectRules& m_rules;
  const RecordList& m_records;
};

// ---- The first-fit chooser

void RunFirstFit(classCivilization& civ, const RecordList& records) {
  // Uses no scores: the first record in database order that passes the needs and two random
  // filters is taken, so earlier records have the advantage.
  ForEachOwnColony(civ, [&](classPlanet& planet, classColony& colony, IPlanetSurface& surface) {
    if (surface.GetCurrentQueueEntry() != nullptr) return true;
    const LONG approval = colony.m_lMorale;
    const LONG people = colony.m_lPopulation / 1000;
    const LONG foodTotal = surface.SumCompletedFood();
    for (LONG position = 0; position < records.Count(); ++position) {
      const RecordView record = records.At(position);
      if (record.Record() == nullptr || !record.Record()->CanBuild(&planet, civ.m_PlayerID)) continue;
      const bool morale = record.Has(PLANETIMP_INT_MORALE_BONUS);
      // Below 50 only morale records pass, above 50 only the others; at exactly 50 both do.
      if ((approval < 50 && !morale) || (approval > 50 && morale)) continue;
      const bool food = record.Has(PLANETIMP_INT_FOOD);
      // Food is required when people and food are equal and refused when there is a surplus. When
      // people exceed the food, this test lets every record through.
      if ((people == foodTotal && !food) || (people < foodTotal && food)) continue;
      // Two separate draws: a record with neither industry nor economy passes one time in nine,
      // with one of them one time in three, and with both it passes outright.
      if (crt_rand() % 3 != 0 && !record.Has(PLANETIMP_INT_INDUSTRY)) continue;
      if (crt_rand() % 3 != 0 && !record.Has(PLANETIMP_INT_ECONOMIC_BONUS)) continue;
      NewImprovement made(record.Record());
      if (made.Get() == nullptr) continue;
      const PlanetTile tile = surface.FindBestTile(record.Record());
      if (IsTile(tile)) surface.QueueImprovementFirstAt(tile, made.Get());
      // Ends the search even when no tile was found, so the colony may get nothing this turn. Only
      // a failed creation moves on to the next record.
      break;
    }
    return true;
  });
}

}  // namespace

void RunColonyProjects(classCivilization& civ, ProjectChooser chooser, PropertyReads reads) {
  if (g_pGalaxy == nullptr) return;
  // Taken before any planet's surface lock (re-entrant: the worker already
  // holds it), so a lease or a finished project that takes it again keeps
  // the lock order.
  GameStateGuard guard;
  if (!guard.Locked()) return;
  // Built once under the guard and shared by all colonies of this run; the choosers keep a
  // reference to it, so it has to outlive them.
  const RecordList records(g_pGalaxy->Improvements().GetPlanetImpDatabase(), reads);
  if (!records.Valid()) return;
  switch (chooser) {
    case ProjectChooser::General:
      ScoredChooser(civ, kGeneralRules, records).Run();
      return;
    case ProjectChooser::Vorkash:
      ScoredChooser(civ, kVorkashRules, records).Run();
      return;
    case ProjectChooser::Diplomat:
      ScoredChooser(civ, kDiplomatRules, records).Run();
      return;
    case ProjectChooser::Crazy:
      ScoredChooser(civ, kCrazyRules, records).Run();
      return;
    case ProjectChooser::MorVane:
      QuotaChooser(civ, kMorVaneRules, records).Run();
      return;
    case ProjectChooser::MinorRace:
      QuotaChooser(civ, kMinorRaceRules, records).Run();
      return;
    case ProjectChooser::FirstFit:
      RunFirstFit(civ, records);
      return;
  }
}

// The colony argument is ignored here and in the overrides below: one call walks all colonies of
// the civilization. Calling it once per colony would repeat the whole planning, with its draws,
// boosts and purchases.
void CivAI::ChooseColonyProject(classColony*) {
  RunColonyProjects(Civ(), ProjectChooser::FirstFit, PropertyReads::ById);
}
void classAICivilization_General::ChooseColonyProject(classColony*) {
  RunColonyProjects(*this, ProjectChooser::General, PropertyReads::ById);
}
void classAICivilization_Vorkash::ChooseColonyProject(classColony*) {
  RunColonyProjects(*this, ProjectChooser::Vorkash, PropertyReads::ById);
}
void classAICivilization_Diplomat::ChooseColonyProject(classColony*) {
  RunColonyProjects(*this, ProjectChooser::Diplomat, PropertyReads::ById);
}
void classAICivilization_Crazy::ChooseColonyProject(classColony*) {
  RunColonyProjects(*this, ProjectChooser::Crazy, PropertyReads::ById);
}
void classAICivilization_MorVane::ChooseColonyProject(classColony*) {
  RunColonyProjects(*this, ProjectChooser::MorVane, PropertyReads::ById);
}
void classAICivilization_MinorRace::ChooseColonyProject(classColony*) {
  RunColonyProjects(*this, ProjectChooser::MinorRace, PropertyReads::ById);
}
