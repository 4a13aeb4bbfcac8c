// The start of a turn for every empire: the order in which the galaxy runs
// the empires' own turn rules, and the colony ranking it does for each.
#include "galaxy/galaxy_civ_turn.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/ini_file.h"
#include "data/rz_issue.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/civilization_turn.h"
#include "empire/empire_walks.h"
#include "empire/treaty.h"
#include "galaxy/civ_turn_steps.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/visibility_grid.h"
#include "platform/crt_rand.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

using empire_walks::ForEachOwnColony;

bool IsLocalPlayer(const classCivilization& civ) {
  return static_cast<ULONG>(civ.m_PlayerID) == g_ulLocalPlayerID;
}

}  // namespace

// Runs a single step for a single empire and keeps no order itself. EndTurnForCivs decides which
// steps run, in what order and for whom, so a new step needs a case here and a place in that
// sequence.
void CivTurnSteps::Run(CivTurnStep step, classCivilization& civ) {
  switch (step) {
    case CivTurnStep::CALC_INCOME:
      civ.Treasury().CalcIncome(0);
      break;
    case CivTurnStep::CALC_EXPENSES:
      civ.Treasury().CalcExpenses();
      break;
    case CivTurnStep::AGE_MESSAGES:
      civ.Messages().AgeMessages();
      break;
    case CivTurnStep::APPLY_TECH_UNLOCKS:
      // The empire's enhancements are applied before its colonies are visited one by one for their
      // unlocks.
      civ.Improvements().ApplyEnhancements();
      ForEachOwnColony(civ.m_PlayerID,
                       [&civ](LONG, classColony& colony) { civ.Improvements().ApplyTechUnlocks(&colony); });
      break;
    case CivTurnStep::COLONY_TURNS:
      // Reset before the colonies take their turns, so last turn's colony research does not carry
      // over into this one.
      civ.Research().m_ColonyResearch = 0;
      ForEachOwnColony(civ.m_PlayerID, [](LONG, classColony& colony) { colony.UpdateTurn(); });
      break;
    case CivTurnStep::PLACE_RALLY_POINTS:
      civ.AI().PlaceRallyPoints();
      break;
    case CivTurnStep::CALC_TERRITORY_SHARE:
      civ.Statistics().CalcTerritoryShare();
      break;
    case CivTurnStep::CALC_TOTAL_POPULATION:
      civ.Statistics().CalcTotalPopulation();
      break;
    case CivTurnStep::CALC_TOTAL_PRODUCTION:
      civ.Statistics().CalcTotalProduction();
      break;
    case CivTurnStep::ADD_INFLUENCE:
      // This adds to a running total, so running the step twice in a turn would credit the
      // influence twice.
      civ.Influence().m_InfluenceTotal += civ.Influence().CalcInfluencePerTurn();
      break;
    case CivTurnStep::COUNT_SHIPS:
      civ.Statistics().CountShips();
      break;
    case CivTurnStep::CALC_MILITARY_MIGHT:
      civ.Statistics().CalcMilitaryMight();
      break;
    case CivTurnStep::CALC_ENEMY_MIGHT:
      civ.AI().CalcEnemyMight();
      break;
    case CivTurnStep::UPDATE_LEASES:
      civ.TurnUpkeep().UpdateLeases();
      break;
    case CivTurnStep::RANK_COLONIES:
      g_pGalaxy->CivTurns().RankCivColonies(civ.m_PlayerID);
      break;
    case CivTurnStep::PROCESS_TURN_MONEY:
      civ.Treasury().ProcessTurnMoney();
      break;
    case CivTurnStep::UPDATE_PAYMENTS:
      civ.TurnUpkeep().UpdatePayments();
      break;
    case CivTurnStep::APPLY_CREATIVE_ABILITY:
      civ.Research().ApplyCreativeAbility();
      break;
    case CivTurnStep::ADD_SHARED_RESEARCH:
      civ.Research().AddResearchPoints(civ.Treaties().GetTreatyShareBonus(TREATY_SHARE_RESEARCH));
      break;
    case CivTurnStep::TRY_STEAL_TECH:
      civ.Research().TryStealTech();
      break;
    case CivTurnStep::CHECK_FIRST_CONTACTS:
      civ.Contact().CheckFirstContacts();
      break;
    case CivTurnStep::UPDATE_TURN_SCORES:
      civ.Statistics().UpdateTurnScores();
      break;
    case CivTurnStep::HOLD_ELECTION:
      // The local player's election is held by the senate screen's vote;
      // an AI empire holds its own.
      if (IsLocalPlayer(civ))
        GetUiPort().ShowElection(&civ);
      else
        civ.Elections().HoldElection();
      break;
    case CivTurnStep::RENEW_AUTOMATIC_ORDERS:
      civ.TurnUpkeep().RenewAutomaticOrders();
      break;
    case CivTurnStep::UPDATE_DEBT_TURNS:
      civ.TurnUpkeep().UpdateDebtTurns();
      break;
    case CivTurnStep::UPDATE_TREATIES:
      civ.Treaties().UpdateTreaties();
      break;
  }
}

void GalaxyCivTurn::EndTurnForCivs() {
  CivTurnSteps steps;
  EndTurnForCivs(steps);
}

// The galaxy's own share comes first, then the empires. A normal turn needs two passes: all
// colonies take their turns in the first, galaxy-wide totals and ranks are taken between the two,
// and the second runs the remaining steps. Within a pass one empire finishes its steps before the
// next slot begins.
void GalaxyCivTurn::EndTurnForCivs(CivTurnSteps& steps) {
  // Every pass goes over the living empires in slot order.
  const auto forEachLiving = [this](const std::function<void(classCivilization&)>& fn) {
    // The living test is repeated in each pass, so an empire eliminated during one pass is left
    // out of the next.
    for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
      classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
      if (civ != nullptr && civ->Banner().m_Eliminated == 0) fn(*civ);
    }
  };

  BeginTurnForGalaxy();

  // The opening turn works out starting figures only: no colony turns, money processing or
  // elections. The flag is not cleared here; AdvanceTurnCalendar does that, and until then each
  // call takes this short path.
  if (Self().m_lFirstTurn != 0) {
    forEachLiving([&steps](classCivilization& civ) {
      steps.Run(CivTurnStep::CALC_TOTAL_POPULATION, civ);
      // Only an empire still at zero gets a first share. One that already holds influence keeps
      // its total unchanged on the opening turn.
      if (civ.Influence().m_InfluenceTotal == 0) steps.Run(CivTurnStep::ADD_INFLUENCE, civ);
      steps.Run(CivTurnStep::CALC_INCOME, civ);
      steps.Run(CivTurnStep::CALC_EXPENSES, civ);
      steps.Run(CivTurnStep::CHECK_FIRST_CONTACTS, civ);
      steps.Run(CivTurnStep::CALC_MILITARY_MIGHT, civ);
      steps.Run(CivTurnStep::CALC_ENEMY_MIGHT, civ);
      steps.Run(CivTurnStep::UPDATE_TREATIES, civ);
    });
    Galaxy().Ratings().RateMilitaryStandings();
    Self().m_lMapRefresh = 1;
    return;
  }

  forEachLiving([&steps](classCivilization& civ) {
    steps.Run(CivTurnStep::AGE_MESSAGES, civ);
    // Unlocks come before the colony turns, so a colony takes its turn with the new technology
    // already applied.
    if (civ.Research().m_NewTechAcquired != 0) steps.Run(CivTurnStep::APPLY_TECH_UNLOCKS, civ);
    steps.Run(CivTurnStep::COLONY_TURNS, civ);
  });

  Self().m_lMapRefresh = 1;
  // These four calls wait until the colonies of every living empire have taken their turns. Moved
  // into the pass above, totals and ranks would mix colonies that have had their turn with
  // colonies that have not.
  CalcTotalPopulation();
  RankColonies();
  UpdateCivStatistics();
  RecalcColonyValues();

  // Read once, so all empires are tested against the same turn number for their elections.
  const LONG turn = Self().GetTurnNumber();
  forEachLiving([&steps, turn](classCivilization& civ) {
    // With nobody at this machine (an AI-only game) every empire places its
    // rally points.
    if (!IsLocalPlayer(civ)) steps.Run(CivTurnStep::PLACE_RALLY_POINTS, civ);
    steps.Run(CivTurnStep::CALC_TERRITORY_SHARE, civ);
    steps.Run(CivTurnStep::CALC_TOTAL_POPULATION, civ);
    steps.Run(CivTurnStep::CALC_TOTAL_PRODUCTION, civ);
    steps.Run(CivTurnStep::ADD_INFLUENCE, civ);
    steps.Run(CivTurnStep::COUNT_SHIPS, civ);
    steps.Run(CivTurnStep::CALC_MILITARY_MIGHT, civ);
    steps.Run(CivTurnStep::CALC_ENEMY_MIGHT, civ);
    steps.Run(CivTurnStep::UPDATE_LEASES, civ);
    steps.Run(CivTurnStep::RANK_COLONIES, civ);
    steps.Run(CivTurnStep::PROCESS_TURN_MONEY, civ);
    steps.Run(CivTurnStep::UPDATE_PAYMENTS, civ);
    steps.Run(CivTurnStep::APPLY_CREATIVE_ABILITY, civ);
    steps.Run(CivTurnStep::ADD_SHARED_RESEARCH, civ);
    steps.Run(CivTurnStep::TRY_STEAL_TECH, civ);
    steps.Run(CivTurnStep::CHECK_FIRST_CONTACTS, civ);
    steps.Run(CivTurnStep::UPDATE_TURN_SCORES, civ);
    // Compared unsigned: a next election turn of -1 (none due) is never
    // reached.
    if (static_cast<DWORD>(turn) >= static_cast<DWORD>(civ.Elections().m_NextElectionTurn))
      steps.Run(CivTurnStep::HOLD_ELECTION, civ);
    if (IsLocalPlayer(civ)) steps.Run(CivTurnStep::RENEW_AUTOMATIC_ORDERS, civ);
    steps.Run(CivTurnStep::UPDATE_DEBT_TURNS, civ);
    steps.Run(CivTurnStep::UPDATE_TREATIES, civ);
  });
  // Every empire's standing among the empires it knows, from this turn's
  // might and relations: the AI's next production round plans by it.
  Galaxy().Ratings().RateMilitaryStandings();
}

// Ranks an empire's colonies among themselves, while RankColonies further down ranks all colonies
// of the galaxy together. The values are sorted from high to low, and each colony's rank is read
// off its value's first position in that list. Values 50, 40, 40 and 10 give ranks 1, 2, 2 and 4.
void GalaxyCivTurn::RankCivColonies(LONG slot) {
  classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
  if (civ == nullptr || civ->Banner().m_Eliminated != 0) return;
  std::vector<LONG> values;
  ForEachOwnColony(civ->m_PlayerID,
                   [&values](LONG, classColony& colony) { values.push_back(colony.m_lRankValue); });
  // The search below must use the same descending comparison as this sort, or its positions mean
  // nothing.
  std::sort(values.begin(), values.end(), std::greater<LONG>());
  // A colony's rank is 1 + the number of the empire's colonies of a higher
  // value, so equal values share a rank.
  ForEachOwnColony(civ->m_PlayerID, [&](LONG planet, classColony& colony) {
    const auto higher =
        std::lower_bound(values.begin(), values.end(), colony.m_lRankValue, std::greater<LONG>());
    // Indexed by planet, not by position in the sorted list. Only the entries of the empire's own
    // colonies are written.
    civ->Statistics().m_ColonyRank[planet] = 1 + static_cast<LONG>(higher - values.begin());
  });
}

// Summed in 64 bits and clamped at the end, so a very large galaxy cannot wrap the stored 32-bit
// total.
LONG GalaxyCivTurn::CalcTotalPopulation() {
  LONGLONG total = 0;
  for (LONG i = 0; i < Self().GetColonyEnd(); ++i)
    if (const classColony* colony = Self().GetColony(i)) total += colony->GetPopulation();
  return m_lTotalPopulation = ClampToLong(total);
}

// ---- The galaxy's own share of the start of a turn

namespace {

// Race ability 18 ("PlanetQualityAbility") above this is out of reach of
// every race the setup offers.
constexpr int kPlanetQualityAbility = 18;
constexpr LONG kPlanetQualityLimit = 40;
// Index into m_EventState. The value kept there is an empire's slot, and a negative value means
// none.
constexpr LONG kEventReturningEmpire = 10;
// The law whose expiry year still counts as in force.
constexpr LONG kLawExpiringAfterItsYear = 6;
// Influence below this does not count toward owning a sector.
constexpr LONG kSectorOwnerThreshold = 30;

// A law is named by the first senate question that enacts it.
const char* LawNameForStory(const classGalaxy& galaxy, LONG law) {
  // Registry order decides when several questions share a law: the first match gives the name. A
  // law without a match gets an empty name, not null.
  for (LONG i = 0; i < galaxy.Registries().GetRZIssueCount(); ++i)
    if (const classRZIssueType* issue = galaxy.Registries().GetRZIssue(i);
        issue != nullptr && issue->m_Attribute == law)
      return issue->m_InternalName;
  return "";
}

}  // namespace

// Runs before any empire's steps. On later turns it handles the returning empire's bonus, the
// autosave countdown and expiring laws; on every turn, the first included, it refreshes sector
// owners and what has been seen of the sectors.
void GalaxyCivTurn::BeginTurnForGalaxy() {
  // The flag is set above the limit, so 40 passes and 41 does not. This step does not clear it
  // again when the ability drops.
  if (const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID))
    if (local->Abilities().GetRaceAbility(kPlanetQualityAbility) > kPlanetQualityLimit) Self().m_lCheater = 1;

  if (Self().m_lFirstTurn == 0) {
    const LONG returning = Self().m_EventState[kEventReturningEmpire];
    classCivilization* comeback = returning >= 0 ? Galaxy().GetCivilization(static_cast<ULONG>(returning)) : nullptr;
    // With an intelligence rating of 0 the draw is 0..99 and succeeds from 21 up, 79 times in 100.
    // A rating of 20 widens it to 0..119, or 99 in 120. The number is drawn only for a living
    // empire, so the tests before it also decide whether the random stream moves on.
    if (comeback != nullptr && comeback->Banner().m_Eliminated == 0 &&
        crt_rand() % (comeback->Race().m_IntelligenceRating + 100) > 20) {
      // One ability picked at random goes up by 1, and the recalculation that follows brings the
      // adjustment into the empire's abilities at once.
      comeback->Abilities().AddAbilityAdjustment(crt_rand() % NUM_ABILITIES, 1);
      comeback->Abilities().RecalcAllAbilities();
    }

    // Counts down before testing, so a counter of 1 is due now and an interval of 5 comes due on
    // every fifth call. The counter restarts even when saving is switched off. This only sets the
    // due flag; GalaxySaves::StartAutosave clears it.
    if (--Self().m_lTurnsUntilAutosave < 1) {
      // An AI-only game saves only when its run asks for it.
      const bool wanted =
          GetPreferenceInt("GameOptions", "AutoSave", 1) != 0 && (!g_bAITestMode || Self().m_bAITestAllowsSaving);
      Self().m_lAutosaveDue = wanted ? 1 : 0;
      Self().m_lTurnsUntilAutosave = Self().m_lAutosaveInterval;
    }

    for (LONG law = 0; law < NUM_RZ_LAWS; ++law) {
      LONG* words = Self().m_RZLaws[law];
      // A zero first word marks a law that is not in force, which is also how an expired law is
      // left below.
      if (words[0] == 0) continue;
      const LONG expiry = words[RZ_LAW_EXPIRY_WORD];
      // Take an expiry year of 2230. An ordinary law ends on the first check made in 2230, by an
      // exact match of the year. Law 6 stays in force through 2230 and ends once the year is 2231.
      const bool expired = law == kLawExpiringAfterItsYear ? expiry < Self().m_lYear : expiry == Self().m_lYear;
      if (!expired) continue;
      // Recorded before the words are cleared, because the record takes the law's last word as a
      // value.
      if (Self().m_pStoryGenerator)
        Self().m_pStoryGenerator->RecordWithTexts(STORY_LAW_TIMED_OUT, Self().GetTurnNumber(), {},
                                           {words[RZ_LAW_WORDS - 1]}, {LawNameForStory(Galaxy(), law)});
      words[0] = 0;
      words[RZ_LAW_EXPIRY_WORD] = 0;
      words[RZ_LAW_WORDS - 1] = 0;
    }
  }

  // The map's size is capped at the size of the sector arrays, so the loops stay within them even
  // if the setting is larger.
  const LONG across = std::min<LONG>(Self().m_SectorsAcross, MAX_SECTORS_ACROSS);
  for (LONG i = 0; i < across; ++i)
    for (LONG j = 0; j < across; ++j) {
      // Owners follow the influence last stored by ComputeSectorInfluence; nothing is recomputed
      // here.
      m_SectorOwner[i][j] = GetSectorOwner(i, j);
      NoteSectorSeen(i, j);
    }
  // Needs the finished loop above: a sector's neighbours to the right and below are not yet marked
  // while that loop is still running.
  NoteSectorsNearSeen();
}

// A sector weighs an empire's own value there eight times and each adjoining sector, diagonals
// included, once. A value of 5 with eight neighbours of 2 gives 40 + 16 = 56. At the map's edge
// the absent neighbours add nothing.
void GalaxyCivTurn::ComputeSectorInfluence(LONG i, LONG j) {
  const LONG across = std::min<LONG>(Self().m_SectorsAcross, MAX_SECTORS_ACROSS);
  if (i < 0 || j < 0 || i >= across || j >= across) return;
  LONG best = -1;
  LONG bestValue = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
    if (civ == nullptr ||
        (civ->Banner().m_CivType != CIV_TYPE_LEAGUE && civ->Banner().m_CivType != CIV_TYPE_MAJOR))
      continue;
    LONG value = 0;
    // An eliminated empire keeps the value 0, which is still stored below and so wipes out its
    // former influence.
    if (civ->Banner().m_Eliminated == 0) {
      value = 8 * civ->Influence().GetSectorValue(i, j);
      for (LONG di = -1; di <= 1; ++di)
        for (LONG dj = -1; dj <= 1; ++dj) {
          const LONG ni = i + di;
          const LONG nj = j + dj;
          if ((di != 0 || dj != 0) && ni >= 0 && nj >= 0 && ni < across && nj < across)
            value += civ->Influence().GetSectorValue(ni, nj);
        }
    }
    m_SectorInfluence[i][j][slot] = value;
    // The strict comparison gives a tie to the lower slot and keeps a value of 0 from leading.
    if (value > bestValue) {
      bestValue = value;
      best = slot;
    }
  }
  // When no empire has influence here, the previous entry stays as it was.
  if (best >= 0) m_BestEmpireInSector[i][j] = best;
}

// Ownership needs at least 30: a value of 29 counts as nothing, 30 can win. A sector value of 4
// without neighbours weighs 32 and is enough, while 3 weighs 24 and is not. The leader in
// m_BestEmpireInSector needs only more than 0, so a sector can have a leader and no owner. Ties go
// to the lower slot, and -1 means unowned.
LONG GalaxyCivTurn::GetSectorOwner(LONG i, LONG j) const {
  if (i < 0 || j < 0 || i >= MAX_SECTORS_ACROSS || j >= MAX_SECTORS_ACROSS) return -1;
  LONG owner = -1;
  LONG best = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const LONG value =
        m_SectorInfluence[i][j][slot] < kSectorOwnerThreshold ? 0 : m_SectorInfluence[i][j][slot];
    if (value > best) {
      best = value;
      owner = slot;
    }
  }
  return owner;
}

// One seen tile is enough, and the search stops there. When none is seen the stored knowledge is
// left alone, so a sector once marked as seen is not downgraded here.
bool GalaxyCivTurn::NoteSectorSeen(LONG i, LONG j) {
  if (g_pSectorMapper == nullptr || i < 0 || j < 0 || i >= MAX_SECTORS_ACROSS || j >= MAX_SECTORS_ACROSS)
    return false;
  const classVisibilityGrid& grid = g_pSectorMapper->GetVisibilityGrid();
  for (LONG col = i * TILES_PER_SECTOR; col < (i + 1) * TILES_PER_SECTOR; ++col)
    for (LONG row = j * TILES_PER_SECTOR; row < (j + 1) * TILES_PER_SECTOR; ++row)
      if (grid.IsSeen(col, row)) {
        m_SectorKnowledge[i][j] = SECTOR_SEEN;
        return true;
      }
  return false;
}

void GalaxyCivTurn::NoteSectorsNearSeen() {
  const LONG across = std::min<LONG>(Self().m_SectorsAcross, MAX_SECTORS_ACROSS);
  // The bounds are tested before the array is read, so callers may ask about neighbours beyond the
  // edge and get false.
  const auto seen = [&](LONG i, LONG j) {
    return i >= 0 && j >= 0 && i < across && j < across && m_SectorKnowledge[i][j] == SECTOR_SEEN;
  };
  // Only fully seen sectors spread to their neighbours, so marks made during the loop do not run
  // on: seen, unseen, unseen in a row becomes seen, near, unseen. Diagonal neighbours do not
  // count, and sectors already seen are not touched.
  for (LONG i = 0; i < across; ++i)
    for (LONG j = 0; j < across; ++j)
      if (m_SectorKnowledge[i][j] == SECTOR_UNSEEN &&
          (seen(i - 1, j) || seen(i + 1, j) || seen(i, j - 1) || seen(i, j + 1)))
        m_SectorKnowledge[i][j] = SECTOR_NEAR_SEEN;
}

void GalaxyCivTurn::UpdateCivStatistics() {
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
        civ && civ->Banner().m_Eliminated == 0)
      civ->Statistics().UpdateStatistics();
  // A second loop, so that rankings start only after all living empires in the major slots have
  // this turn's statistics. In a single loop, early slots would be ranked beside old figures.
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
    if (classCivilization* civ = Galaxy().GetCivilization(static_cast<ULONG>(slot));
        civ && civ->Banner().m_Eliminated == 0)
      civ->Statistics().CalcRankings();
  // The standings every reader shares: the allied-war event reads them in
  // every game, and the foreign-relations screen shows them without
  // computing anything itself.
  Self().RateEmpiresEconomy(NUM_MAJOR_CIV_SLOTS);
  Self().RateEmpiresMilitary(NUM_MAJOR_CIV_SLOTS);
}

// Ranks every colony of the galaxy by value, with equal values sharing a rank: 70, 70 and 20 give
// 1, 1 and 3. Despite its name, m_PlanetAdjacency holds these ranks here.
void GalaxyCivTurn::RankColonies() {
  // Cleared first, so an index without a colony reads 0 and cannot keep an old rank; real ranks
  // start at 1.
  std::fill(std::begin(m_PlanetAdjacency), std::end(m_PlanetAdjacency), 0);
  std::vector<LONG> values;
  for (LONG i = 0; i < Self().GetColonyEnd(); ++i)
    if (const classColony* colony = Self().GetColony(i)) values.push_back(colony->m_lRankValue);
  std::sort(values.begin(), values.end(), std::greater<LONG>());
  for (LONG i = 0; i < Self().GetColonyEnd(); ++i) {
    const classColony* colony = Self().GetColony(i);
    if (colony == nullptr) continue;
    const auto higher =
        std::lower_bound(values.begin(), values.end(), colony->m_lRankValue, std::greater<LONG>());
    m_PlanetAdjacency[i] = 1 + static_cast<LONG>(higher - values.begin());
  }
}

// EndTurnForCivs calls this after RankColonies, so what CalcColonyValue changes does not affect
// that turn's galaxy-wide ranks. The per-empire ranking runs later and works with the state left
// here.
void GalaxyCivTurn::RecalcColonyValues() {
  for (LONG i = 0; i < Self().GetColonyEnd(); ++i)
    if (classColony* colony = Self().GetColony(i)) colony->CalcColonyValue();
}
