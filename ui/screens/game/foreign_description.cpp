/*
 * Composes the text that describes one empire to another. ComposeForeignDescription picks a phrase
 * by the viewer's espionage level and replaces its bracketed placeholders with ship, planet,
 * ability and technology details and the relations report. That report reads attitude factors from
 * the described empire's AI through one slot table, and turns each value into a line by its band.
 * Reading can change cached game figures, so the composing runs under the game-state lock, with a
 * guard that puts them back and with random draws taken from the display stream.
 */
#include "ui/screens/game/foreign_description.h"

#include <limits>
#include <vector>

#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_orders.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_trade_routes.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_order_cleanup.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/display_random.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ui/screens/game/report_window_support.h"
#include "platform/safeguards.h"

namespace {

using FactorRead = LONG (CivAI::*)(classCivilization*);

// Which of the model's attitude factors each description factor is: the
// one place the slots are named.
struct FactorSlotEntry {
  ForeignFactor factor;
  // Equals the number in the name of the member function beside it; ForeignFactorSlot hands it
  // out.
  LONG slot;
  // A pointer to the CivAI member that works out the factor, called on the described empire's AI
  // with the viewer as argument.
  FactorRead read;
};
// A new factor needs a row here before it can be read: without one its slot and its value both
// come back as 0, which gives no report line.
constexpr FactorSlotEntry kFactorSlots[] = {
    {ForeignFactor::Military, 23, &CivAI::GetAttitudeFactor23},    // force comparison
    {ForeignFactor::OtherWar, 24, &CivAI::GetAttitudeFactor24},    // enemy of my enemy
    {ForeignFactor::Trade, 25, &CivAI::GetAttitudeFactor25},       // trade ties
    {ForeignFactor::Ethics, 29, &CivAI::GetAttitudeFactor29},      // alignment affinity
    {ForeignFactor::Friendship, 30, &CivAI::GetAttitudeFactor30},  // trade goodwill
    {ForeignFactor::Help, 31, &CivAI::GetAttitudeFactor31},        // gratitude for help
    {ForeignFactor::Distance, 32, &CivAI::GetAttitudeFactor32},    // distance
    {ForeignFactor::Influence, 33, &CivAI::GetAttitudeFactor33},   // colonies in the zone
    {ForeignFactor::Race, 35, &CivAI::GetAttitudeFactor35},        // racial enmity
    {ForeignFactor::Trust, 36, &CivAI::GetAttitudeFactor36},       // time since peace
    {ForeignFactor::Diplomacy, 37, &CivAI::GetAttitudeFactor37},   // diplomatic standing
    {ForeignFactor::Fear, 40, &CivAI::GetAttitudeFactor40},        // the player's understanding
    {ForeignFactor::Warmonger, 41, &CivAI::GetAttitudeFactor41},   // warmonger
    {ForeignFactor::Treaty, 42, &CivAI::GetAttitudeFactor42},      // shared wealth
    {ForeignFactor::Grudge, 43, &CivAI::GetAttitudeFactor43},      // grievance
    {ForeignFactor::Militarism, 44, &CivAI::GetAttitudeFactor44},  // own aggression
};

// Null for a factor without a row; both callers turn that into 0.
const FactorSlotEntry* FindSlot(ForeignFactor factor) {
  for (const FactorSlotEntry& entry : kFactorSlots)
    if (entry.factor == factor) return &entry;
  return nullptr;
}

// These four are entry names of the "ForeignReportWnd" table, not the words shown; the report
// looks them up.
constexpr const char* kPositive = "FactorPositive";
constexpr const char* kNegative = "FactorNegative";
constexpr const char* kVeryPositive = "FactorVeryPositive";
constexpr const char* kVeryNegative = "FactorVeryNegative";
// The two limits leave a band open at one end, so no factor value is too extreme to match.
constexpr LONG kFactorLow = std::numeric_limits<LONG>::min();
constexpr LONG kFactorHigh = std::numeric_limits<LONG>::max();

// A factor line: within lo..hi the qualifier and the factor's text.
struct FactorBand {
  // Both ends belong to the band: 1 to 2 covers exactly the values 1 and 2.
  LONG lo, hi;
  const char* qualifier;
  const char* text;
};
// Bands are tried in order and the first match wins. A value in none of them, as 0 is throughout
// the table below, adds no line.
struct FactorLine {
  ForeignFactor factor;
  std::vector<FactorBand> bands;
};
// The lines in the order the report lists them, each under its condition.
const std::vector<FactorLine>& FactorLines() {
  // Built once, on the first call. Military has two rows because its bad news stands at the top
  // while its good news comes after Help; for one value at most one of them matches. Trust is
  // reported only from -3 down, so -1 and -2 stay silent.
  static const std::vector<FactorLine> lines = {
      {ForeignFactor::Military,
       {{kFactorLow, -3, kVeryNegative, "Factor_Military"}, {-2, -1, kNegative, "Factor_Military"}}},
      {ForeignFactor::Treaty,
       {{1, 2, kPositive, "Factor_Treaty"}, {3, kFactorHigh, kVeryPositive, "Factor_Treaty"}}},
      {ForeignFactor::Grudge,
       {{kFactorLow, -3, kVeryNegative, "Factor_Grudge"}, {-2, -1, kNegative, "Factor_Grudge"}}},
      {ForeignFactor::Help,
       {{1, 2, kPositive, "Factor_Help"}, {3, kFactorHigh, kVeryPositive, "Factor_Help"}}},
      {ForeignFactor::Military,
       {{1, 2, kPositive, "Factor_Military"}, {3, kFactorHigh, kVeryPositive, "Factor_Military"}}},
      {ForeignFactor::Trade,
       {{1, 2, kPositive, "Factor_Trade"}, {3, kFactorHigh, kVeryPositive, "Factor_Trade"}}},
      {ForeignFactor::Ethics,
       {{1, kFactorHigh, kPositive, "Factor_Ethics"}, {kFactorLow, -1, kNegative, "Factor_Ethics"}}},
      {ForeignFactor::Diplomacy,
       {{1, kFactorHigh, kPositive, "Factor_Diplomacy"}, {kFactorLow, -1, kNegative, "Factor_Diplomacy"}}},
      {ForeignFactor::Influence, {{kFactorLow, -1, kNegative, "Factor_Influence"}}},
      {ForeignFactor::Distance, {{kFactorLow, -1, kNegative, "Factor_Distance"}}},
      {ForeignFactor::OtherWar, {{1, kFactorHigh, kPositive, "Factor_OtherWar"}}},
      {ForeignFactor::Militarism, {{kFactorLow, -1, kNegative, "Factor_Militaristic"}}},
      {ForeignFactor::Race, {{kFactorLow, -1, kNegative, "Factor_Racial"}}},
      {ForeignFactor::Trust, {{kFactorLow, -3, kNegative, "Factor_Trust"}}},
      {ForeignFactor::Friendship,
       {{1, 2, kPositive, "Factor_Friendship"},
        {3, kFactorHigh, kVeryPositive, "Factor_Friendship"},
        {-1, -1, kNegative, "Factor_Animosity"},
        {kFactorLow, -2, kVeryNegative, "Factor_Friendship"}}},
      {ForeignFactor::Warmonger,
       {{kFactorLow, -3, kVeryNegative, "Factor_Warmonger"},
        {-2, -1, kNegative, "Factor_Warmonger"},
        {1, 1, kPositive, "Factor_Peaceful"},
        {2, kFactorHigh, kVeryPositive, "Factor_Peaceful"}}},
      {ForeignFactor::Fear,
       {{kFactorLow, -3, kVeryNegative, "Factor_Fear"}, {-2, -1, kNegative, "Factor_Fear"}}},
  };
  return lines;
}

// The figures the factor operations cache while they run (the enemy
// might, the human threat, the trade incomes) and the technology entries a
// known-technology test may promote: kept before a description and put back
// after it, so that showing one leaves the game as it was.
class FactorCacheGuard {
 public:
  // Copies both technology lists whole, since a test may promote any entry. If both arguments are
  // the same empire the two copies are equal, so restoring both does no harm.
  FactorCacheGuard(classCivilization& described, classCivilization& viewer)
      : m_described(described),
        m_viewer(viewer),
        m_enemyMight(described.AI().m_EnemyMight),
        m_humanThreat(described.AI().m_HumanThreat),
        m_tradeTo(described.TradeRoutes().m_TradeIncomeTo),
        m_tradeWith(described.TradeRoutes().m_TradeIncomeWith),
        m_describedTechs(described.Research().m_TechPoints),
        m_viewerTechs(viewer.Research().m_TechPoints) {}
  // Running in the destructor, the restore covers every way out of the caller, including its
  // return when no phrase is found.
  ~FactorCacheGuard() {
    m_described.AI().m_EnemyMight = m_enemyMight;
    m_described.AI().m_HumanThreat = m_humanThreat;
    m_described.TradeRoutes().m_TradeIncomeTo = m_tradeTo;
    m_described.TradeRoutes().m_TradeIncomeWith = m_tradeWith;
    m_described.Research().m_TechPoints = m_describedTechs;
    m_viewer.Research().m_TechPoints = m_viewerTechs;
  }
  // Not copyable, because a second guard would write the old figures back a second time, at
  // another moment.
  FactorCacheGuard(const FactorCacheGuard&) = delete;
  FactorCacheGuard& operator=(const FactorCacheGuard&) = delete;

 private:
  // Held by reference, so both empires must outlive the guard.
  classCivilization& m_described;
  classCivilization& m_viewer;
  LONG m_enemyMight;
  DWORD m_humanThreat;
  LONG m_tradeTo, m_tradeWith;
  std::vector<LONG> m_describedTechs, m_viewerTechs;
};

// Describes one random ship with its empire, name, hit points and destination, or gives the error
// text when the empire offers no ship.
std::string ShipSentence(classCivilization& described) {
  classStarShip* ship = described.Orders().GetRandomShip();
  if (ship == nullptr) return ReportText("ForeignPolicy", "Esp_InfoError");
  // The maximum as the last hit-point update left it (current plus
  // damage): asking the ship for it anew would store a new figure.
  const LONG current = ship->m_lHitPoints;
  // A ship with 40 hit points and 10 damage reads as 40 of 50.
  const LONG most = ship->m_lHitPoints + ship->m_lDamage;
  const std::string destination = ship->GetDestinationText(false);
  std::string text;
  // A ship without a destination uses a table text of its own with one argument fewer. The list of
  // formats before the values must match them in number, type and order.
  if (!destination.empty())
    FormatTableText(text, ReportText("ForeignPolicy", "Esp_LowShipInfo"), "%s %s %ld %ld %s",
                    described.Banner().m_ShortEmpireName.c_str(), ship->GetName().c_str(),
                    static_cast<long>(current), static_cast<long>(most), destination.c_str());
  else
    FormatTableText(text, ReportText("ForeignPolicy", "Esp_LowShipInfoNoDest"), "%s %s %ld %ld",
                    described.Banner().m_ShortEmpireName.c_str(), ship->GetName().c_str(),
                    static_cast<long>(current), static_cast<long>(most));
  return text;
}

// Fills both sentences from a single random planet, so a phrase that uses the two speaks of the
// same place. The low one gives population, morale and expenses, the mid one influence, income and
// military project.
void PlanetSentences(classCivilization& described, std::string& low, std::string& mid) {
  classPlanet* planet = described.Planets().GetRandomPlanet();
  const classColony* colony = planet != nullptr ? planet->GetColony() : nullptr;
  // A missing planet and a planet without a colony end alike: both sentences become the error
  // text, and nothing below reads a null colony.
  if (colony == nullptr) {
    low = mid = ReportText("ForeignPolicy", "Esp_InfoError");
    return;
  }
  const std::string name = planet->GetName();
  FormatTableText(low, ReportText("ForeignPolicy", "Esp_LowPlanetInfo"), "%s %ld %ld %ld", name.c_str(),
                  static_cast<long>(colony->GetPopulation()), static_cast<long>(colony->m_lMorale),
                  static_cast<long>(colony->m_lExpenses));
  // The base influence is read as unsigned, as the planet's own figure is.
  const long influence = static_cast<long>(static_cast<DWORD>(planet->m_lBaseInfluence)) +
                         static_cast<long>(planet->GetPlanetBonus(PLANET_BONUS_INFLUENCE));
  FormatTableText(mid, ReportText("ForeignPolicy", "Esp_MidPlanetInfo"), "%s %ld %ld %s", name.c_str(),
                  influence, static_cast<long>(colony->m_lIncome), colony->GetMilitaryProject());
}

// The names of the technologies the described empire knows below the cost
// the local player's intelligence allows.
std::string TechList(const classGalaxy& galaxy, const classCivilization& described) {
  // Stays 0 for levels outside 2 to 4, which means no technology may be named.
  DWORD limit = 0;
  switch (galaxy.Ratings().GetLocalIntelLevel(static_cast<ULONG>(described.m_PlayerID))) {
    case 2:
      limit = 300;
      break;
    case 3:
      limit = 600;
      break;
    case 4:
      limit = 99999;
      break;
    default:
      break;
  }
  std::vector<std::string> names;
  // A limit of 0 skips the walk altogether, so the list ends as the "NoTechsKnown" text.
  for (LONG id = 0; limit != 0 && id < galaxy.Techs().GetTechCount(); ++id) {
    const classTech* tech = galaxy.Techs().GetTech(id);
    // The cost must lie strictly below the limit: a technology costing 300 is hidden at level 2
    // and appears at level 3. Knowledge is asked last, so only entries that pass the cheaper tests
    // reach it.
    if (tech != nullptr && tech->m_Cost < limit && described.Research().KnowsTech(id))
      names.push_back(tech->m_DisplayName);
  }
  if (names.empty()) return ReportText("SetupStrings", "NoTechsKnown");
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // Each name but the last is followed by a comma, and the last of several is preceded by the
    // "And" text. With "and" there, three names give "A, B, and C", two give "A, and B", and one
    // stands alone.
    if (i + 1 == names.size() && i > 0) list += std::string(ReportText("SetupStrings", "And")) + " ";
    list += names[i];
    if (i + 1 < names.size()) list += ", ";
  }
  return list;
}

}  // namespace

// Gives 0 for a factor without a row, so callers can take 0 as no slot.
LONG ForeignFactorSlot(ForeignFactor factor) {
  const FactorSlotEntry* entry = FindSlot(factor);
  return entry != nullptr ? entry->slot : 0;
}

// The value is the described empire's attitude towards the viewer; swapping the arguments asks the
// opposite question. The read may leave cached figures changed, so a caller that must not alter
// the game needs a FactorCacheGuard around it.
LONG ReadForeignFactor(classCivilization& described, classCivilization& viewer, ForeignFactor factor) {
  const FactorSlotEntry* entry = FindSlot(factor);
  return entry != nullptr ? (described.AI().*(entry->read))(&viewer) : 0;
}

// Joins the empire's own description, the state of relations and the factor lines. It takes
// neither the lock nor the guard itself; ComposeForeignDescription holds both around the call.
std::string ForeignRelationsReport(classCivilization& described, classCivilization& viewer) {
  std::string report = described.Identity().m_Description;
  report += "\n\n";
  report += ReportText("ForeignReportWnd", "RelationsStatus");
  report += "\n";
  std::string relation;
  // The relation's number becomes part of the entry name: 3 looks up "Relations_3". It is read
  // from the viewer's side, while the factors below are the described empire's.
  FormatString(relation, "Relations_%lu",
               static_cast<unsigned long>(viewer.Relations().GetRelationWithCiv(&described)));
  report += ReportText("ForeignPolicy", relation.c_str());
  report += "\n\n";
  report += ReportText("ForeignReportWnd", "Factors");
  report += "\n";
  for (const FactorLine& line : FactorLines()) {
    // Read anew for each row, so Military is worked out twice.
    const LONG value = ReadForeignFactor(described, viewer, line.factor);
    for (const FactorBand& band : line.bands) {
      // With Treaty at 3 the band 1 to 2 is passed over and the open one from 3 matches, giving
      // the very positive qualifier followed by the treaty text.
      if (value < band.lo || value > band.hi) continue;
      report += ReportText("ForeignReportWnd", band.qualifier);
      report += ReportText("ForeignReportWnd", band.text);
      report += "\n";
      break;
    }
  }
  return report;
}

void ComposeForeignDescription(classCivilization* described, classCivilization* viewer, std::string& out) {
  // Cleared before any test, so every early return leaves an empty description rather than the
  // caller's old text.
  out.clear();
  if (described == nullptr || viewer == nullptr || described->Banner().m_Eliminated != 0 ||
      g_pGalaxy == nullptr)
    return;
  GameStateGuard state;
  // Every draw of the description comes from the display stream, and the
  // factors' cached figures go back as they were.
  CrtStreamScope display(g_DisplayRandom);
  // Declared after the lock and therefore destroyed before it, so the figures are put back while
  // the game state is still locked.
  FactorCacheGuard keep(*described, *viewer);
  std::string topic;
  // Espionage level 2 asks for the topic "Foreign_Descriptions_Esp2".
  FormatString(topic, "Foreign_Descriptions_Esp%lu",
               static_cast<unsigned long>(viewer->Espionage().GetEspionageLevel(described->m_PlayerID)));
  // The choice also depends on who speaks of whom, through both dialogue tags, and on the viewer's
  // alignment.
  const CPhrase* phrase = FindPhrase(topic.c_str(), viewer->Identity().m_DialogueTagID,
                                     described->Identity().m_DialogueTagID, viewer->Ethics().m_Alignment);
  if (phrase == nullptr) return;  // no words for this level: no description
  const std::string ship = ShipSentence(*described);
  std::string lowPlanet, midPlanet;
  PlanetSentences(*described, lowPlanet, midPlanet);
  std::string abilityNames[2], abilityValues[2];
  // Takes the first two abilities above 0 in index order, not the two highest. With values 0, 5,
  // 0, 10, 20 it shows indexes 1 and 3 and never reaches 4. With fewer than two the strings stay
  // empty and their placeholders disappear from the text.
  for (int index = 0, found = 0; index < NUM_ABILITIES && found < 2; ++index) {
    const LONG value = described->Abilities().GetAbility(index);
    if (value <= 0) continue;
    std::string entry;
    FormatString(entry, "Ability%lu", static_cast<unsigned long>(index));
    abilityNames[found] = ReportText("Abilities", entry.c_str());
    FormatString(abilityValues[found], "%ld", static_cast<long>(value));
    ++found;
  }
  const std::string techs = TechList(*g_pGalaxy, *described);
  const std::string report = ForeignRelationsReport(*described, *viewer);

  out = phrase->GetRandomText();
  // The report goes in first because the replacements work on the same growing text: a placeholder
  // such as "[TheirLeaderName]" inside the empire's description is then filled by the lines that
  // follow.
  ReplaceAll(out, "[RaceDescription]", report);
  ReplaceAll(out, "[TheirRaceDescription]", report);
  ReplaceAll(out, "[TheirEmpireName]", described->Banner().m_DisplayName);
  ReplaceAll(out, "[TheirLeaderName]", described->Banner().m_RaceLeader);
  ReplaceAll(out, "[TheirShortCivName]", described->Banner().m_ShortEmpireName);
  // An empty homeworld shows the "NotApplicable" text, so the sentence keeps a word in that place.
  ReplaceAll(out, "[TheirHomeworld]",
             described->Banner().m_Homeworld.empty() ? ReportText("Common", "NotApplicable")
                                                       : described->Banner().m_Homeworld);
  ReplaceAll(out, "[LowShipInfo]", ship);
  ReplaceAll(out, "[LowPlanetInfo]", lowPlanet);
  ReplaceAll(out, "[MidPlanetInfo]", midPlanet);
  ReplaceAll(out, "[Ability1Name]", abilityNames[0]);
  ReplaceAll(out, "[Ability1Value]", abilityValues[0]);
  ReplaceAll(out, "[Ability2Name]", abilityNames[1]);
  ReplaceAll(out, "[Ability2Value]", abilityValues[1]);
  ReplaceAll(out, "[TechList]", techs);
  // The target may have no technology behind it, so the lookup is tested before its name is read.
  if (const classTech* wanted = g_pGalaxy->Techs().GetTech(described->Research().m_ResearchTarget))
    ReplaceAll(out, "[TechnologyName]", wanted->m_DisplayName);
}
