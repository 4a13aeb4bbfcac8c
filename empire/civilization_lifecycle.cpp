// An empire's construction, new-game reset, copy and destruction, and the
// identity operations that go with the record.
#include "empire/civilization_lifecycle.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "data/empire_records.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_contact.h"
#include "empire/civilization_defeat.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_race.h"
#include "empire/civilization_records.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/civilization_treaties.h"
#include "empire/civilization_turn.h"
#include "empire/election.h"
#include "empire/trade_route.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "platform/crt_rand.h"
#include "platform/format.h"
#include "ports/graphics_port.h"
#include "platform/safeguards.h"

namespace {

// Race kind codes from this one on are minor races: the picture sets 3..7.
constexpr DWORD kFirstMinorRaceKind = 13;
constexpr LONG kFirstMinorPictureSet = 3;
constexpr LONG kMinorPictureSets = 5;

// Alignment bands of the robot variants.
constexpr LONG kEvilAlignmentMax = 39;
// Both limits are inclusive: alignments up to 39 are evil, 40 to 60 neutral, and 61 upward good.
// AlignmentBand turns them into indexes.
constexpr LONG kNeutralAlignmentMax = 60;

// The array length N is part of both parameter types, so copying between tables of different sizes
// does not compile.
template <typename T, size_t N>
void CopyTable(T (&to)[N], const T (&from)[N]) {
  std::copy(std::begin(from), std::end(from), std::begin(to));
}

// T is deduced from the table and from the value, and the two must agree. That is why callers
// write 0u or cast -1 to DWORD for unsigned tables.
template <typename T, size_t N>
void FillTable(T (&table)[N], T value) {
  std::fill(std::begin(table), std::end(table), value);
}

// The root of the empire being made, for its topics' constructors (a
// CivilizationState would also match their deleted copy constructors).
classCivilization& RootOf(CivilizationState& civ) { return civ; }

// The news slots of every empire are over 200 KB. A load or a new game
// replaces all the empires at once, so the slots of the empires just
// destroyed are kept for the next ones: memory already in use, set back to
// fresh records, instead of new pages that every replacement would take
// from the system and touch again.
class NewsSlotShelf {
 public:
  // Hands out a full array of NUM_MESSAGE_SLOTS fresh records, taken from the shelf when one is
  // kept there and newly allocated otherwise. The caller owns it either way.
  std::unique_ptr<ONNMessage[]> Take() {
    std::unique_ptr<ONNMessage[]> slots;
    {
      // The lock covers only the access to m_Kept. Once popped, the array belongs to this call
      // alone, so the long reset below runs without holding up other threads.
      std::lock_guard<std::mutex> lock(m_Lock);
      if (!m_Kept.empty()) {
        slots = std::move(m_Kept.back());
        m_Kept.pop_back();
      }
    }
    // make_unique value-initialises the elements, so a new array starts out as fresh as one that
    // went through the reset below.
    if (!slots) return std::make_unique<ONNMessage[]>(classCivilization::NUM_MESSAGE_SLOTS);
    std::fill_n(slots.get(), classCivilization::NUM_MESSAGE_SLOTS, ONNMessage{});
    return slots;
  }
  // Takes ownership in every case. A null pointer is ignored, and an array that finds the shelf
  // full is freed when the parameter goes out of scope, so the shelf never holds more than
  // NUM_CIV_SLOTS arrays.
  void Put(std::unique_ptr<ONNMessage[]> slots) {
    if (!slots) return;
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Kept.size() < static_cast<size_t>(NUM_CIV_SLOTS)) m_Kept.push_back(std::move(slots));
  }

 private:
  std::mutex m_Lock;
  std::vector<std::unique_ptr<ONNMessage[]>> m_Kept;
};

// Never destroyed, so that an empire destroyed while the program ends
// still finds it.
NewsSlotShelf& TheNewsSlotShelf() {
  // The language makes the initialisation of a local static thread-safe, so two first callers
  // still get one shelf.
  static NewsSlotShelf* shelf = new NewsSlotShelf;
  return *shelf;
}

}  // namespace

classCivilization::~classCivilization() = default;

// The topics start empty but for the tables every empire has from its first
// day; CivilizationState fills in the empire around them.
CivAI::CivAI(classCivilization& civ) : CivPart(civ) {}
CivAI::~CivAI() = default;
CivAbilities::CivAbilities(classCivilization& civ) : CivPart(civ) {}
CivAbilities::~CivAbilities() = default;
CivContact::CivContact(classCivilization& civ) : CivPart(civ) {}
CivContact::~CivContact() = default;
CivDefeat::CivDefeat(classCivilization& civ) : CivPart(civ) {}
CivDefeat::~CivDefeat() = default;
// operator= dereferences m_Election on both sides without a null test, so the object has to exist
// from construction on.
CivElections::CivElections(classCivilization& civ) : CivPart(civ), m_Election(std::make_unique<classElection>()) {}
CivElections::~CivElections() = default;
CivEspionage::CivEspionage(classCivilization& civ) : CivPart(civ) {}
CivEspionage::~CivEspionage() = default;
CivEthics::CivEthics(classCivilization& civ) : CivPart(civ) {}
CivEthics::~CivEthics() = default;
CivIdentity::CivIdentity(classCivilization& civ) : CivPart(civ) {}
CivIdentity::~CivIdentity() = default;
// The array has a fixed length and value-initialised records. operator= indexes it up to
// NUM_TRADE_GOOD_SLOTS without a check, so the size here and the loop there must stay the same.
CivImprovements::CivImprovements(classCivilization& civ) : CivPart(civ), m_TradeGoods(std::make_unique<classTradeGoodSlot[]>(NUM_TRADE_GOOD_SLOTS)) {}
// The header only forward-declares classTradeGoodSlot, while deleting the array needs the full
// type, so this destructor is defined here and not in the class.
CivImprovements::~CivImprovements() = default;
CivInfluence::CivInfluence(classCivilization& civ) : CivPart(civ) {}
CivInfluence::~CivInfluence() = default;
CivLeases::CivLeases(classCivilization& civ) : CivPart(civ) {}
CivLeases::~CivLeases() = default;
CivLifecycle::CivLifecycle(classCivilization& civ) : CivPart(civ) {}
CivLifecycle::~CivLifecycle() = default;
// The slots come from the shelf and go back to it in ~CivilizationState. By the time ~CivMessages
// runs for such an empire, m_Messages is already empty and frees nothing.
CivMessages::CivMessages(classCivilization& civ) : CivPart(civ), m_Messages(TheNewsSlotShelf().Take()) {}
CivMessages::~CivMessages() = default;
CivOrders::CivOrders(classCivilization& civ) : CivPart(civ) {}
CivOrders::~CivOrders() = default;
CivPlanets::CivPlanets(classCivilization& civ) : CivPart(civ) {}
CivPlanets::~CivPlanets() = default;
CivRace::CivRace(classCivilization& civ) : CivPart(civ) {}
CivRace::~CivRace() = default;
CivRecords::CivRecords(classCivilization& civ) : CivPart(civ) {}
CivRecords::~CivRecords() = default;
CivRelations::CivRelations(classCivilization& civ) : CivPart(civ) {}
CivRelations::~CivRelations() = default;
CivResearch::CivResearch(classCivilization& civ) : CivPart(civ) {}
CivResearch::~CivResearch() = default;
CivShips::CivShips(classCivilization& civ) : CivPart(civ) {}
CivShips::~CivShips() = default;
// One flat vector holds all series one after another, NUM_HISTORY_TURNS values each; GetHistory
// relies on this layout. The cast makes the product a size_t before it is multiplied out.
CivStatistics::CivStatistics(classCivilization& civ) : CivPart(civ), m_History(static_cast<size_t>(NUM_HISTORY_SERIES) * NUM_HISTORY_TURNS) {}
CivStatistics::~CivStatistics() = default;
CivTradeRoutes::CivTradeRoutes(classCivilization& civ) : CivPart(civ), m_TradeRoutes(std::make_unique<CTradeRoute[]>(NUM_TRADE_ROUTE_SLOTS)) {}
CivTradeRoutes::~CivTradeRoutes() = default;
CivTreasury::CivTreasury(classCivilization& civ) : CivPart(civ) {}
CivTreasury::~CivTreasury() = default;
CivTreaties::CivTreaties(classCivilization& civ) : CivPart(civ) {}
CivTreaties::~CivTreaties() = default;
CivTurnUpkeep::CivTurnUpkeep(classCivilization& civ) : CivPart(civ) {}
CivTurnUpkeep::~CivTurnUpkeep() = default;

// Builds one object that is the root and all of its topics at once. Each topic receives a
// reference to the object while other bases may not be constructed yet, so the topic constructors
// pass it on to CivPart and read nothing through it. Bases are initialised in the order the class
// declares them, whatever the order of this list.
CivilizationState::CivilizationState(DWORD raceKind)
    : CivIdentity(RootOf(*this)),
      CivResearch(RootOf(*this)),
      CivTreaties(RootOf(*this)),
      CivEthics(RootOf(*this)),
      CivLeases(RootOf(*this)),
      CivMessages(RootOf(*this)),
      CivImprovements(RootOf(*this)),
      CivRace(RootOf(*this)),
      CivShips(RootOf(*this)),
      CivElections(RootOf(*this)),
      CivAbilities(RootOf(*this)),
      CivRelations(RootOf(*this)),
      CivStatistics(RootOf(*this)),
      CivTradeRoutes(RootOf(*this)),
      CivPlanets(RootOf(*this)),
      CivTreasury(RootOf(*this)),
      CivEspionage(RootOf(*this)),
      CivInfluence(RootOf(*this)),
      CivAI(RootOf(*this)),
      CivLifecycle(RootOf(*this)),
      CivTurnUpkeep(RootOf(*this)),
      CivRecords(RootOf(*this)),
      CivOrders(RootOf(*this)),
      CivContact(RootOf(*this)),
      CivDefeat(RootOf(*this)) {
  // Each assignment converts this to a different base class, so the pointers can hold different
  // addresses although they all lead into the same object. They belong to this object alone, and
  // operator= must not copy them.
  m_pIdentityTopic = this;
  m_pBannerTopic = this;
  m_pResearchTopic = this;
  m_pTreatiesTopic = this;
  m_pEthicsTopic = this;
  m_pLeasesTopic = this;
  m_pMessagesTopic = this;
  m_pImprovementsTopic = this;
  m_pRaceTopic = this;
  m_pShipsTopic = this;
  m_pElectionsTopic = this;
  m_pAbilitiesTopic = this;
  m_pRelationsTopic = this;
  m_pStatisticsTopic = this;
  m_pTradeRoutesTopic = this;
  m_pPlanetsTopic = this;
  m_pTreasuryTopic = this;
  m_pEspionageTopic = this;
  m_pInfluenceTopic = this;
  m_pAITopic = this;
  m_pLifecycleTopic = this;
  m_pTurnUpkeepTopic = this;
  m_pRecordsTopic = this;
  m_pOrdersTopic = this;
  m_pContactTopic = this;
  m_pDefeatTopic = this;
  if (raceKind < kFirstMinorRaceKind) {
    m_RaceID = RACE_ID_CUSTOM;
    m_Portrait = "Gfx\\Race\\Race_Custom.png";
    m_Logo = "Gfx\\Race\\RaceLogo_default.png";
  } else {
    // The remainder is 0..4, so the set is 3..7. One draw serves the race id and all three file
    // names, which keeps the pictures matched: set 4 gives RaceImage54.png, Trade_Minor4.png and
    // RaceLogo14.png. Making a minor race therefore also advances the shared random sequence by
    // one step.
    const LONG set = kFirstMinorPictureSet + crt_rand() % kMinorPictureSets;
    m_RaceID = set;
    // The %lu in the formats below expects an unsigned long, so the value is converted before it
    // is passed.
    const auto number = static_cast<unsigned long>(set);
    m_Portrait = plat::Format("Gfx\\Race\\RaceImage5%lu.png", number);
    m_DefaultTradePortrait = plat::Format("Gfx\\Race\\Trade_Minor%lu.png", number);
    m_Logo = plat::Format("Gfx\\Race\\RaceLogo1%lu.png", number);
  }
  FillTable(m_ReservedSaved, -1);
  FillTable(m_ReservedWords, -1);
  // An empty target list (first entry -1), not eighteen entries of sector
  // (0, 0), for an empire that never went through InitNewGame.
  FillTable(m_TargetSectors, -1);
  // Without a galaxy the empire starts with no technologies and an empty point table. m_TechPoints
  // always gets one entry per counted technology here, so the count and the table have to change
  // together.
  m_NumTechs = g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0;
  m_TechPoints.assign(static_cast<size_t>(m_NumTechs), 0);
}

// The body runs before any base is destroyed, so every topic is still usable here. The news slots
// are given away last and are thus still present while the treaties end.
CivilizationState::~CivilizationState() {
  DeletePendingRoleDesigns();
  EndAllTreaties();
  TheNewsSlotShelf().Put(std::move(m_Messages));
}

// Drops all role designs of the empire and frees those it still owns. A nonzero pending flag marks
// ownership; a design without it has been published, so only the pointer is forgotten. Both
// InitNewGame and the destructor call this, and a second call does nothing.
void CivLifecycle::DeletePendingRoleDesigns() {
  // This flag guards the whole cleanup: it must be nonzero whenever a pending design exists, or
  // that design would never be freed.
  if (Self().m_RoleDesignsMade == 0) return;
  for (int i = 0; i < NUM_ROLE_SLOTS; ++i) {
    // A design still waiting for publication is not in the galaxy's list
    // yet, so nobody else will free it.
    if (Self().m_RoleDesignPending[i] != 0) delete Self().m_RoleDesign[i];
    // Clearing the pointer and the flag together keeps a later call from deleting the same design
    // twice.
    Self().m_RoleDesign[i] = nullptr;
    Self().m_RoleDesignPending[i] = 0;
  }
  Self().m_RoleDesignsMade = 0;
}

// Ends the active treaties with Execute(false), passes over the inactive ones, and then lets
// UpdateTreaties run on the result. Used when an empire is reset and when it is destroyed.
void CivLifecycle::EndAllTreaties() {
  for (const CCoreRef<ITreaty>& treaty : Self().m_Treaties)
    if (treaty->IsActive()) treaty->Execute(false);
  // This waits until the loop is over, because removing the entry being visited would break the
  // iterator of the range-for.
  Self().UpdateTreaties();
}

// Puts an existing empire back to its first-day state. m_PlayerID must be set beforehand, since
// the relation loop uses it to recognise the empire's own slot. The galaxy and its improvement
// database should be there too: without them the planets are skipped and the obsolescence flags
// get size 0.
void CivLifecycle::InitNewGame() {
  Self().m_AgentsAvailable = 0;
  Self().m_AgentsMade = 0;
  Self().m_ShipyardColony = -1;
  Self().m_ShipMap.clear();
  Self().m_AICensus = CivAI::AICensus{};
  Self().m_CapitalPlanet = nullptr;
  Self().m_DominatorFleetTurn = -1;

  // Filling in place keeps the vector's size and storage, so the offsets that GetHistory computes
  // stay inside it.
  std::fill(Self().m_History.begin(), Self().m_History.end(), 0);

  FillTable(Self().m_TradeGoodwill, 0);
  FillTable(Self().m_TradeDeals, 0);
  FillTable(Self().m_NumStarbasesOfType, 0);
  FillTable(Self().m_RaceAbility, 0);
  FillTable(Self().m_AbilityAdjust, 0);
  FillTable(Self().m_Ability, 0);
  // Zeroing the slots would lose a design still waiting for publication.
  DeletePendingRoleDesigns();
  // DeletePendingRoleDesigns returns early when no designs were made, so the tables are cleared
  // here regardless. The cast gives nullptr the element type that FillTable has to deduce.
  FillTable(Self().m_RoleDesign, static_cast<classShipTypes*>(nullptr));
  FillTable(Self().m_RoleDesignPending, 0);
  FillTable(Self().m_RoleDesignVersion, 0);
  Self().m_EspionageSpending = 0;

  for (LONG i = 0; i < NUM_CIV_SLOTS; ++i) {
    // The empire's relation to itself keeps its value; the other tables in this loop are reset for
    // its own slot as well.
    if (i != Civ().m_PlayerID) Self().m_Relation[i] = RELATION_NONE;
    Self().m_DestabilizationPercent[i] = 0;
    Self().m_EspionagePoints[i] = 0;
    Self().m_DestabilizationPoints[i] = 0;
    Self().m_TradeEmbargo[i] = 0;
    Self().m_ThreatAnnoyance[i] = 0;
    Self().m_HelpGratitude[i] = 0.0f;
    Self().m_PendingWar[i] = 0;
    Self().m_PlanetsLostTo[i] = 0;
    // This table starts at 1.0 while its neighbours start at 0, so it cannot be folded into a
    // general zero fill.
    Self().m_Grievance[i] = 1.0f;
  }

  FillTable(Self().m_TargetSectors, -1);
  Self().m_NamedRecords.clear();
  // As a DWORD, -1 becomes 4294967295, so a test for a negative value would never match an entry
  // of these two tables.
  FillTable(Self().m_WeaponBasePreference, static_cast<DWORD>(-1));
  FillTable(Self().m_WeaponClassPriority, static_cast<DWORD>(-1));
  FillTable(Self().m_WeaponBaseCounters, 0u);
  FillTable(Self().m_DefenseClassPriority, 0u);
  Self().m_CombatLevel = 0;
  Self().m_EconomyLevel = 0;
  FillTable(Self().m_EconomyBlockRest, 0);
  FillTable(Self().m_Scores, 0);
  Self().m_SurrenderedTo = nullptr;
  Self().m_CivsDestroyed = 0;
  Self().m_TotalProduction = 0;

  Self().m_IntelligenceRating = 1;
  Self().m_Government = 0;
  Self().m_DebtTurns = 0;
  // Both lists are emptied together with the per-turn sum below, because RecalcLeasePayments is
  // not called here and the old sum would outlive its leases. m_LeaseCommitted follows in
  // ResetRecordHolders.
  Self().m_Leases.Clear();
  Self().m_Agreements.Clear();
  Self().m_LeasePayments = 0;
  Self().m_InfluencePerTurn = 0;
  Self().m_TerritoryShare = 0;
  Self().m_WarTarget = -1;

  if (g_pGalaxy != nullptr) {
    // This reaches beyond the empire: the whole attack table of every planet in the galaxy is
    // cleared, whoever owns the planet. Empty planet slots are skipped.
    for (LONG i = 0; i < MAX_PLANETS; ++i)
      if (classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i)) FillTable(planet->m_AttackCount, 0);
  }

  // The statistics have their own method, which also resets the lease total that RegisterLease
  // builds up.
  ResetRecordHolders();
  Self().m_ResearchTurns = 0;
  Self().m_NextElectionTurn = -1;
  FillTable(Self().m_WarDeclaredTurn, 0);
  FillTable(Self().m_SavedSlotTurns, 0);
  FillTable(Self().m_PeaceTurn, 0);
  // Ship counts; the total and the two module counts are kept.
  Self().m_NumAttackers = 0;
  Self().m_NumDefenders = 0;
  Self().m_NumSpecialized = 0;
  Self().m_NumStarbases = 0;
  Self().m_NumUndefendedColonies = 0;
  Self().m_NumTransports = 0;
  Self().m_NumTradeShips = 0;
  Self().m_EnemyMight = 0;
  Self().m_Population = 0;

  // The treaties end after the tables above were reset, so whatever their ending changes in those
  // fields stays and is not wiped.
  EndAllTreaties();

  Self().ClearNameHash();
  CPlanetImpDatabase* database =
      g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  // Sizes the flags to one per database record, all clear. With no database the count is 0, and
  // every improvement then counts as obsolete, because records past the flags do.
  Self().ResetImprovementObsolescence(database != nullptr ? database->GetRecordCount() : 0);
}

// Clears the records and averages of the empire's statistics. The planet holders become -1 and not
// 0, because planet indexes start at 0 and a zero would name a real planet.
void CivLifecycle::ResetRecordHolders() {
  Self().m_MostPopulousPlanet = -1;
  Self().m_HappiestPlanet = -1;
  Self().m_TopInfluencePlanet = -1;
  Self().m_MostProductivePlanet = -1;
  Self().m_AvgApproval = 0;
  Self().m_TechsResearchedStat = 0;
  Self().m_TechsStolenStat = 0;
  Self().m_LongestResearchTurns = 0;
  Self().m_LongestResearchName.clear();
  Self().m_EnemyShipsDestroyed = 0;
  Self().m_OwnShipsLost = 0;
  Self().m_SoldiersKilled = 0;
  Self().m_StrongestShipValue = 0;
  Self().m_StrongestShipName.clear();
  Self().m_AvgNetIncome = 0;
  Self().m_BestNetIncome = 0;
  Self().m_BestNetIncomeYear = 0;
  Self().m_BestNetIncomeMonth.clear();
  // RegisterLease adds the full payments of each new lease to this total and PayOffLease takes
  // nothing off, so it counts everything ever committed and starts over only with a reset such as
  // this.
  Self().m_LeaseCommitted = 0;
  Self().m_AvgTaxRate = 0;
}

// Copies the empire's values field by field; a new field is carried over only when it is added
// here. The topic pointers stay untouched, and so do things each empire holds for itself: its
// lease lists, treaties, role designs and owned improvements.
CivilizationState& CivilizationState::operator=(const CivilizationState& other) {
  // Beyond saving work, this keeps std::copy below from being given a target inside its own source
  // range, which it does not allow.
  if (this == &other) return *this;

  // Identity.
  m_PlayerID = other.m_PlayerID;
  m_AIPersonality = other.m_AIPersonality;
  m_LeaderGender = other.m_LeaderGender;
  m_DialogueTagID = other.m_DialogueTagID;
  m_DisplayName = other.m_DisplayName;
  m_ShortEmpireName = other.m_ShortEmpireName;
  m_RaceLeader = other.m_RaceLeader;
  m_Homeworld = other.m_Homeworld;
  m_Homestar = other.m_Homestar;
  m_Portrait = other.m_Portrait;
  m_Logo = other.m_Logo;
  m_DefaultTradePortrait = other.m_DefaultTradePortrait;
  m_DefaultTradeMovie = other.m_DefaultTradeMovie;
  m_FriendlyTradeMovie = other.m_FriendlyTradeMovie;
  m_UnfriendlyTradeMovie = other.m_UnfriendlyTradeMovie;
  m_RovereZavozuzMovie = other.m_RovereZavozuzMovie;
  m_RobotImage = other.m_RobotImage;
  m_RobotMovie = other.m_RobotMovie;
  m_RaceMusic = other.m_RaceMusic;
  m_RaceColor = other.m_RaceColor;
  m_ShadowColor = other.m_ShadowColor;
  m_UndefendedStarColor = other.m_UndefendedStarColor;
  m_DefendedStarColor = other.m_DefendedStarColor;
  m_SectorColor = other.m_SectorColor;
  m_ModuleStyle = other.m_ModuleStyle;
  m_BaseColor = other.m_BaseColor;
  m_TrimColor = other.m_TrimColor;
  m_EngineColor = other.m_EngineColor;
  m_InterfaceColor = other.m_InterfaceColor;
  m_Reserved = other.m_Reserved;
  m_Retired = other.m_Retired;
  m_RaceID = other.m_RaceID;
  m_CivType = other.m_CivType;
  m_Description = other.m_Description;
  // The pointer is copied and not the style, so both empires use the same style object afterwards.
  m_pShipStyle = other.m_pShipStyle;
  m_ShipStyleName = other.m_ShipStyleName;

  // Research and population.
  m_NumTechs = other.m_NumTechs;
  m_TechPoints = other.m_TechPoints;
  m_ResearchTarget = other.m_ResearchTarget;
  m_ResearchTurns = other.m_ResearchTurns;
  m_ResearchCarry = other.m_ResearchCarry;
  m_ColonyResearch = other.m_ColonyResearch;
  m_Population = other.m_Population;

  // Treasury, economy and espionage.
  m_Treasury = other.m_Treasury;
  CopyTable(m_SpendingShare, other.m_SpendingShare);
  m_TaxRate = other.m_TaxRate;
  m_SpendingRate = other.m_SpendingRate;
  m_CombatLevel = other.m_CombatLevel;
  m_EconomyLevel = other.m_EconomyLevel;
  CopyTable(m_EconomyBlockRest, other.m_EconomyBlockRest);
  m_DebtTurns = other.m_DebtTurns;
  m_LeasePayments = other.m_LeasePayments;
  m_AgreementTotal = other.m_AgreementTotal;
  m_ColonyIncome = other.m_ColonyIncome;
  m_Expenses = other.m_Expenses;
  m_GrossIncome = other.m_GrossIncome;
  m_OtherIncome = other.m_OtherIncome;
  m_ChargesNegated = other.m_ChargesNegated;
  CopyTable(m_DestabilizationPercent, other.m_DestabilizationPercent);
  CopyTable(m_TradeEmbargo, other.m_TradeEmbargo);
  CopyTable(m_EspionagePoints, other.m_EspionagePoints);
  CopyTable(m_DestabilizationPoints, other.m_DestabilizationPoints);
  CopyTable(m_IntelTotal, other.m_IntelTotal);

  // Ships, statistics, scores, rankings and the summary.
  m_NumMessages = other.m_NumMessages;
  m_NumShips = other.m_NumShips;
  m_NumAttackers = other.m_NumAttackers;
  m_NumDefenders = other.m_NumDefenders;
  m_NumSpecialized = other.m_NumSpecialized;
  m_NumStarbases = other.m_NumStarbases;
  CopyTable(m_NumStarbasesOfType, other.m_NumStarbasesOfType);
  m_NumModulesBuilt = other.m_NumModulesBuilt;
  m_NumModulesPossible = other.m_NumModulesPossible;
  m_NumUndefendedColonies = other.m_NumUndefendedColonies;
  m_NumTransports = other.m_NumTransports;
  m_NumTradeShips = other.m_NumTradeShips;
  m_NumInvasionShips = other.m_NumInvasionShips;
  m_NumMission13Ships = other.m_NumMission13Ships;
  m_EnemyMight = other.m_EnemyMight;
  m_MilitaryMight = other.m_MilitaryMight;
  m_EconomicOutput = other.m_EconomicOutput;
  m_TotalProduction = other.m_TotalProduction;
  m_DesignYear = other.m_DesignYear;
  m_BonusUpkeep = other.m_BonusUpkeep;
  m_MilitaryExpenses = other.m_MilitaryExpenses;
  m_SocialExpenses = other.m_SocialExpenses;
  m_ResearchExpenses = other.m_ResearchExpenses;
  CopyTable(m_FurtherTotals, other.m_FurtherTotals);
  CopyTable(m_Scores, other.m_Scores);
  CopyTable(m_Statistics, other.m_Statistics);
  CopyTable(m_Rank, other.m_Rank);
  CopyTable(m_ColonyRank, other.m_ColonyRank);
  m_MostPopulousPlanet = other.m_MostPopulousPlanet;
  m_HappiestPlanet = other.m_HappiestPlanet;
  m_TopInfluencePlanet = other.m_TopInfluencePlanet;
  m_MostProductivePlanet = other.m_MostProductivePlanet;
  m_AvgApproval = other.m_AvgApproval;
  m_TechsResearchedStat = other.m_TechsResearchedStat;
  m_TechsStolenStat = other.m_TechsStolenStat;
  m_LongestResearchTurns = other.m_LongestResearchTurns;
  m_LongestResearchName = other.m_LongestResearchName;
  m_EnemyShipsDestroyed = other.m_EnemyShipsDestroyed;
  m_OwnShipsLost = other.m_OwnShipsLost;
  m_SoldiersKilled = other.m_SoldiersKilled;
  m_StrongestShipValue = other.m_StrongestShipValue;
  m_StrongestShipName = other.m_StrongestShipName;
  m_AvgNetIncome = other.m_AvgNetIncome;
  m_BestNetIncome = other.m_BestNetIncome;
  m_BestNetIncomeYear = other.m_BestNetIncomeYear;
  m_BestNetIncomeMonth = other.m_BestNetIncomeMonth;
  m_LeaseCommitted = other.m_LeaseCommitted;
  m_AvgTaxRate = other.m_AvgTaxRate;
  m_History = other.m_History;

  // Relations, war and peace.
  CopyTable(m_ReservedSaved, other.m_ReservedSaved);
  CopyTable(m_ReservedWords, other.m_ReservedWords);
  CopyTable(m_PendingWar, other.m_PendingWar);
  CopyTable(m_Relation, other.m_Relation);
  m_DominatorFleetTurn = other.m_DominatorFleetTurn;
  CopyTable(m_WarDeclaredTurn, other.m_WarDeclaredTurn);
  CopyTable(m_SavedSlotTurns, other.m_SavedSlotTurns);
  CopyTable(m_PeaceTurn, other.m_PeaceTurn);

  // Abilities, alignment, living state.
  CopyTable(m_RaceAbility, other.m_RaceAbility);
  CopyTable(m_AbilityAdjust, other.m_AbilityAdjust);
  CopyTable(m_Ability, other.m_Ability);
  m_IntelligenceRating = other.m_IntelligenceRating;
  // Applies the same upper limit as SetAlignment, so a larger value written directly into the
  // other empire's field does not spread.
  m_Alignment = std::min(other.m_Alignment, ALIGNMENT_MAX);
  m_EthicalType = other.m_EthicalType;
  m_Eliminated = other.m_Eliminated;

  // Improvements by name, trade routes, the senate.
  m_NamedRecords = other.m_NamedRecords;
  m_NumTradeRoutes = other.m_NumTradeRoutes;
  m_NextElectionTurn = other.m_NextElectionTurn;
  // The records are copied into this empire's own array. The array itself stays, so pointers
  // obtained from GetTradeRoute remain valid and see the new contents.
  std::copy(other.m_TradeRoutes.get(), other.m_TradeRoutes.get() + NUM_TRADE_ROUTE_SLOTS,
            m_TradeRoutes.get());
  *m_Election = *other.m_Election;

  // The contents of the slot records.
  for (int i = 0; i < NUM_TRADE_GOOD_SLOTS; ++i) m_TradeGoods[i] = other.m_TradeGoods[i];
  // Copies record by record into the slots this empire already has, so each empire keeps its own
  // array to return to the shelf. The number of messages is copied separately above.
  for (int i = 0; i < NUM_MESSAGE_SLOTS; ++i) m_Messages[i].CopyFrom(other.m_Messages[i]);
  return *this;
}

// A null text is stored as an empty one, since a std::string must not be assigned from a null
// pointer. The other setters that take a const char* do the same.
void CivIdentity::SetDescription(const char* text) { m_Description = text != nullptr ? text : ""; }

void CivIdentity::SetAbilitiesDescription(const char* text) {
  m_AbilitiesDescription = text != nullptr ? text : "";
}

void CivIdentity::SetDialogueTag(const std::string& tag) { m_DialogueTag = tag; }

void CivIdentity::SetResearchAdvantage(const char* text) {
  m_ResearchAdvantage = text != nullptr ? text : "";
}

void CivIdentity::SetAIPersonality(DWORD code) {
  // Codes outside the range are ignored and the old personality stays. The parameter is unsigned,
  // so a caller's -1 arrives as 4294967295 and is refused too.
  if (code < static_cast<DWORD>(NUM_AI_PERSONALITIES)) m_AIPersonality = static_cast<LONG>(code);
}

namespace {

// 0 evil, 1 neutral, 2 good.
int AlignmentBand(LONG alignment) {
  // The result indexes the suffix tables of GetRobotImage and GetRobotMovie, so their entries must
  // stay in the order evil, neutral, good.
  if (alignment <= kEvilAlignmentMax) return 0;
  return alignment <= kNeutralAlignmentMax ? 1 : 2;
}

}  // namespace

// Without the flag this gives the plain stored name. With it, the name for the alignment is worked
// out on the first call and kept in m_RobotImageAligned, so a later change of alignment has no
// effect until that string is emptied. The returned pointer belongs to the member string.
const char* CivIdentity::GetRobotImage(bool aligned) {
  if (!aligned) return m_RobotImage.c_str();
  if (m_RobotImageAligned.empty()) {
    static const char* const kSuffixes[] = {"Evil.png", "Neutral.png", "Good.png"};
    m_RobotImageAligned = m_RobotImage + kSuffixes[AlignmentBand(Self().m_Alignment)];
    // The variant is used only when its file can be found. With alignment 50 and the name Bot, the
    // choice is BotNeutral.png, or Bot.png when the search comes back empty.
    if (GetGraphicsPort().FindResourceFile(m_RobotImageAligned.c_str()).empty())
      m_RobotImageAligned = m_RobotImage + ".png";
  }
  return m_RobotImageAligned.c_str();
}

// Works and caches like GetRobotImage, but its suffixes begin with an underscore and the file is
// not looked up, so there is no fallback name. Alignment 39 appends _Evil.bik and 61 appends
// _Good.bik.
const char* CivIdentity::GetRobotMovie(bool aligned) {
  if (!aligned) return m_RobotMovie.c_str();
  if (m_RobotMovieAligned.empty()) {
    static const char* const kSuffixes[] = {"_Evil.bik", "_Neutral.bik", "_Good.bik"};
    m_RobotMovieAligned = m_RobotMovie + kSuffixes[AlignmentBand(Self().m_Alignment)];
  }
  return m_RobotMovieAligned.c_str();
}

const char* CivIdentity::GetLeaderPronoun() const {
  // Without a string table the English word itself is returned, so the result is usable before the
  // texts are loaded.
  return g_pStringTable != nullptr ? g_pStringTable->GetString("Units", "His") : "His";
}

void CivIdentity::GetAIShipTemplateModel(std::string& out, DWORD type, DWORD index) const {
  if (Self().m_pShipStyle == nullptr) {
    // On this path out is left as it was, so a caller that needs to notice the failure has to
    // clear it first.
    DebugError("No ship style for civilization: %s", m_DisplayName.c_str());
    return;
  }
  Self().m_pShipStyle->GetAIShipTemplateConfig(out, type, index);
}

void CivEthics::SetAlignment(DWORD alignment) {
  // The comparison is unsigned: a negative number passed in becomes a huge one and ends at
  // ALIGNMENT_MAX, not at 0.
  m_Alignment = static_cast<LONG>(std::min<DWORD>(alignment, ALIGNMENT_MAX));
}

bool CivIdentity::IsResearchAdvantageTech(LONG techIndex) const {
  const classTech* tech = g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTech(techIndex, true) : nullptr;
  // Compares the technology's m_ID, not its index, with the stored advantage. An index for which
  // no technology is found gives false, as does a call without a galaxy.
  return tech != nullptr && tech->m_ID == m_ResearchAdvantage;
}

LONG* CivStatistics::GetHistory(int series) {
  // The last series has room in m_History but is not given out here: asking for it returns null,
  // like any index out of range.
  if (series < 0 || series >= NUM_HISTORY_SERIES - 1) return nullptr;
  // Series 2, for example, starts 2 * NUM_HISTORY_TURNS values into the vector. The pointer is
  // good for NUM_HISTORY_TURNS values, and going past them runs into the next series.
  return m_History.data() + static_cast<size_t>(series) * NUM_HISTORY_TURNS;
}

const LONG* CivStatistics::GetHistory(int series) const {
  // Reuses the other overload so that the range check exists once. Casting away const is
  // acceptable because that overload only computes a pointer and changes nothing.
  return const_cast<classCivilization*>(&Civ())->Statistics().GetHistory(series);
}

CTradeRoute* CivTradeRoutes::GetTradeRoute(int slot) const {
  // A const unique_ptr still gives access to modifiable elements, so callers can change the route
  // through this const method. The array stays owned by the empire.
  return slot >= 0 && slot < NUM_TRADE_ROUTE_SLOTS ? &m_TradeRoutes[slot] : nullptr;
}

classShipTypes* CivAI::GetRoleDesign(LONG role) const {
  // Null can also come back for a valid role, as after a reset. The caller must not delete the
  // design: a pending one is freed by DeletePendingRoleDesigns.
  return role >= 0 && role < NUM_ROLE_SLOTS ? m_RoleDesign[role] : nullptr;
}
