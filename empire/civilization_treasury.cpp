// The treasury: the income terms, the expense and charge terms, the
// senate's laws on money, and the turn's money step.
//
// Every sum is made in 64 bits and held to the 32-bit range where it is
// stored: a long game must not wrap a treasury from rich to bankrupt.
#include "empire/civilization_treasury.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/string_table.h"
#include "data/empire_records.h"
#include "data/planet_improvement.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treaties.h"
#include "empire/empire_walks.h"
#include "empire/ship_upkeep.h"
#include "empire/treaty.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_events.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ratings.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/galaxy_wonders.h"
#include "galaxy/story_log.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "objects/spy_agent.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

using empire_walks::ForEachLiveShip;
using empire_walks::ForEachOwnColony;

// The senate's laws on money.
constexpr LONG kLawWarTax = 3;           // value per empire at war with
constexpr LONG kLawPlanetTax = 4;        // value per planet in another's zone
constexpr LONG kLawMemberIncome = 6;     // 20 BC for each flagged member
constexpr LONG kLawStarbaseTax = 28;     // value per starbase in another's zone
constexpr LONG kLawReparations = 31;     // the flagged empire pays the others
constexpr LONG kLawTourismDoubled = 36;  // tourism twice
constexpr LONG kMemberIncome = 20;
// Law 31: the payer gives value percent of its income; each receiver gets
// value / 1100 of it.
constexpr ULONGLONG kReparationsPaid = 100;
constexpr LONGLONG kReparationsReceived = 1100;
constexpr LONG kStarbaseUpkeep = 5;
// A good empire's most populous colonies keep their initial colony free.
constexpr size_t kFreeInitialColonies = 5;
// Below this average intelligence of the AI empires, debts stop at the floor.
constexpr LONG kEasyIntelligence = 50;
// Tourism multipliers of the mega events.
constexpr LONGLONG kTourismFactor = 5;
constexpr LONGLONG kSuperTourismFactor = 10;

LONG Clamp(LONGLONG value) { return ClampToLong(value); }

// Saturates rather than wraps, so 40000 is stored as 32767 and a huge income can't turn up as a
// negative average.
SHORT ClampToShort(LONGLONG value) { return static_cast<SHORT>(std::clamp<LONGLONG>(value, -32768, 32767)); }

// Negative slots are stopped before the cast, since -1 would become a huge unsigned index. The
// result may be null, so callers pass it through IsLivingEmpire before reading it.
classCivilization* EmpireAtSlot(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// Null counts as not living, so the result of EmpireAtSlot can be passed in unchecked.
bool IsLivingEmpire(const classCivilization* civ) {
  return civ != nullptr && civ->Banner().m_Eliminated == 0;
}

// Without a string table the entry's own name is returned, so the text of a popup is not null for
// that reason.
const char* TableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

// The zone-of-control owner of an object's tile.
LONG ZOCOwnerAt(const QVObject& object) {
  // There is no null test on the galaxy here; each caller returns early without one. The callers
  // read -1 as a tile in nobody's zone.
  return g_pGalaxy->Map().GetZOCOwner(object.GetTileX(), object.GetTileY());
}

// The slot owning the planet a placed improvement stands on, -1 for none.
LONG ImprovementOwner(IPlanetImprovement* improvement) {
  IPlanetSurface* surface = improvement->GetSurface();
  classPlanet* planet = surface != nullptr ? surface->GetPlanet() : nullptr;
  return planet != nullptr ? planet->GetOwner() : -1;
}

// A placed improvement works unless an enemy agent holds its tile.
bool IsDisabled(IPlanetImprovement* improvement) {
  IPlanetSurface* surface = improvement->GetSurface();
  const PlanetTile tile = improvement->GetTile();
  // Without a surface there is no tile to ask about, so the improvement counts as disabled and a
  // temple on it yields nothing.
  return surface == nullptr || surface->HasAgent(tile.row, tile.column);
}

// The "Maintenance" of the colony's initial colony, 0 without one.
LONGLONG InitialColonyUpkeep(const classColony& colony) {
  IPlanetSurface* surface = colony.GetPlanetSurface();
  IPlanetImprovement* initial =
      surface != nullptr ? surface->FindImprovementByName("InitialColony", true) : nullptr;
  return initial != nullptr ? initial->GetInt("Maintenance") : 0;
}

// What a good empire saves: the initial colony upkeep of its most populous
// colonies.
LONGLONG GoodEmpireRelief(const classCivilization& civ) {
  // CalcColonyMaintenance and CalcExpenses each subtract this from their own colony sum, so a
  // change here moves both figures.
  LONGLONG relief = 0;
  for (const classColony* colony : civ.Treasury().MostPopulousColonies())
    relief += InitialColonyUpkeep(*colony);
  return relief;
}

// The running payments of one sign.
LONGLONG SumAgreements(const KXOwnedList<classLease>& agreements, bool positive) {
  // Entries are summed in 64 bits and keep their sign: with positive false the result is zero or
  // negative. A payment of exactly 0 belongs to neither side.
  LONGLONG sum = 0;
  for (const classLease* entry = agreements.First(); entry != nullptr; entry = agreements.Next(entry))
    if (positive ? entry->m_PerTurnPayment > 0 : entry->m_PerTurnPayment < 0) sum += entry->m_PerTurnPayment;
  return sum;
}

}  // namespace

// Widens before adding and saturates the result, so the treasury stops at the 32-bit limit instead
// of changing sign. Returns the new balance.
LONG CivTreasury::AddTreasury(LONGLONG amount) {
  const LONG before = m_Treasury;
  m_Treasury = Clamp(static_cast<LONGLONG>(m_Treasury) + amount);
  if (CStoryGenerator* story = GalaxyStoryGenerator()) {
    // Both tests are strict on either side: going from 5 to -3 records the fall below zero, while
    // going from 5 to exactly 0 records nothing.
    const LONG code = before > 0 && m_Treasury < 0   ? STORY_TREASURY_BELOW_ZERO
                      : before < 0 && m_Treasury > 0 ? STORY_OUT_OF_DEBT
                                                     : 0;
    if (code != 0)
      story->Record(code, g_pGalaxy->Calendar().GetTurnNumber(), {Civ().m_PlayerID},
                    {m_Treasury, Clamp(amount)});
  }
  return m_Treasury;
}

// ---- Income

LONG CivTreasury::CalcColonyIncome() {
  // Besides returning the tax sum, this stores it in m_ColonyIncome, which CalcIncome reads back
  // afterwards.
  LONGLONG sum = 0;
  ForEachOwnColony(Civ().m_PlayerID, [&sum](LONG, classColony& colony) { sum += colony.CalcTaxRevenue(); });
  return m_ColonyIncome = Clamp(sum);
}

// Gives a signed correction to the empire's territory share, not money; CalcTempleIncome adds it
// before turning the share into tourism. The owner gains from other empires in the temple's
// alignment band, and a non-owner in that band loses part of its own share.
LONG CivTreasury::CalcTempleTerm(const char* name, LONG territory) {
  if (g_pGalaxy == nullptr || name == nullptr) return 0;
  IPlanetImprovement* temple =
      g_pGalaxy->Wonders().FindPlacedImprovement(name, g_pGalaxy->Wonders().WonderLocations());
  // An unbuilt or disabled temple has no effect on either side: the owner gets no bonus and the
  // others pay no penalty.
  if (temple == nullptr || IsDisabled(temple)) return 0;
  const float ownerBonus = temple->GetFloat("F_OwnerBonus");
  const float penalty = temple->GetFloat("F_NonOwnerPenalty");
  const LONG minAlignment = temple->GetInt("MinAlignment");
  LONG maxAlignment = temple->GetInt("MaxAlignment");
  // A maximum of 0 is taken as no upper limit given and becomes 100; otherwise a temple with only
  // a minimum above 0 would have an empty band.
  if (maxAlignment == 0) maxAlignment = 100;
  const auto inBand = [&](LONG alignment) { return alignment >= minAlignment && alignment <= maxAlignment; };

  // The penalty scales with the empire's own territory: a share of 20 with a penalty of 0.25 gives
  // -5. An empire outside the band is left alone.
  if (ImprovementOwner(temple) != Civ().m_PlayerID)
    return inBand(Civ().Ethics().m_Alignment) ? -TruncToLong(static_cast<double>(penalty * static_cast<float>(territory)))
                               : 0;
  // The owner draws tourists from every empire of its band, truncated at
  // each addition.
  LONG term = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* other = EmpireAtSlot(slot);
    // The living test comes before the alignment is read because an empty slot gives null. The
    // owner is skipped so that it draws nothing from itself.
    if (other == &Civ() || !IsLivingEmpire(other) || !inBand(other->Ethics().m_Alignment)) continue;
    // Truncating at each step makes the total depend on the single shares: with a bonus of 0.5 and
    // shares of 15 and 9 the term goes 7.5 to 7, then 11.5 to 11, not 12. Summing first and
    // truncating once would change incomes.
    term = TruncToLong(
        static_cast<double>(term) +
        static_cast<double>(ownerBonus * static_cast<float>(other->Statistics().m_TerritoryShare)));
  }
  return term;
}

// Tourism is the corrected territory share in percent of the population in thousands. A share of
// 30 with temple terms of +11 and -5 is 36; with 250000 people that is 36 * 250 / 100 = 90.
LONG CivTreasury::CalcTempleIncome() {
  if (g_pGalaxy == nullptr) return 0;
  // A total under 1000 would divide down to 0 people, so it is counted afresh first. A larger
  // stored total is used as it stands.
  if (g_pGalaxy->CivTurns().m_lTotalPopulation < 1000) g_pGalaxy->CivTurns().CalcTotalPopulation();
  const LONGLONG people = g_pGalaxy->CivTurns().m_lTotalPopulation / 1000;
  const LONGLONG share = static_cast<LONGLONG>(Civ().Statistics().m_TerritoryShare) +
                         CalcTempleTerm("TempleofNeutrality", Civ().Statistics().m_TerritoryShare) +
                         CalcTempleTerm("TempleOfRighteousness", Civ().Statistics().m_TerritoryShare) +
                         CalcTempleTerm("TempleOfEvil", Civ().Statistics().m_TerritoryShare);
  // Temple penalties can outweigh the territory share; holding the sum at 0 keeps tourism from
  // becoming a cost. Multiplying before dividing by 100 keeps small shares from being lost.
  LONGLONG tourism = std::max<LONGLONG>(share, 0) * people / 100;
  // The two events don't stack: the super event is tested first and wins with its factor of 10.
  // The law's doubling below applies on top of either, so 90 can become 1800.
  if (g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_SUPER_TOURISM))
    tourism *= kSuperTourismFactor;
  else if (g_pGalaxy->Events().IsEventInForce(classGalaxy::EVENT_TOURISM))
    tourism *= kTourismFactor;
  if (g_pGalaxy->Senate().IsRZLawActive(kLawTourismDoubled)) tourism *= 2;
  return Clamp(tourism);
}

// The income is simply the number of foreign ships on trade routes inside this empire's zone, 1
// for each. Only an evil empire collects it.
LONG CivTreasury::CalcProtectionMoneyIncome() {
  if (Civ().Ethics().m_EthicalType != ETHICS_EVIL || g_pGalaxy == nullptr) return 0;
  LONG freighters = 0;
  ForEachLiveShip([&](const classStarShip& ship) {
    if (ship.IsOnTradeRoute() && ship.GetOwner() != Civ().m_PlayerID && ZOCOwnerAt(ship) == Civ().m_PlayerID)
      ++freighters;
  });
  if (freighters > 0)
    DebugTrace("EVIL ALIGNMENT BONUS APPLIED -- protection money in CalcProtectionMoneyIncome");
  return freighters;
}

LONG CivTreasury::CalcLawIncome() {
  // Membership gates everything below, including the starbase and planet taxes, so an empire
  // outside the Rovere Zavozuz gets no money from the laws.
  if (Civ().TradeRoutes().m_RZMember == 0 || g_pGalaxy == nullptr) return 0;
  const classGalaxy& galaxy = *g_pGalaxy;
  LONGLONG income = 0;
  // The law must be in force, flag this empire and not have run out; the expiry year itself still
  // pays.
  if (galaxy.Senate().IsRZLawActive(kLawMemberIncome) &&
      galaxy.Senate().GetRZLawFlag(kLawMemberIncome, Civ().m_PlayerID) == 1 &&
      galaxy.Senate().GetRZLawExpiryYear(kLawMemberIncome) >= galaxy.Calendar().m_lYear)
    income += kMemberIncome;
  // Only empires with flag 0 receive; the flagged payer is charged in CalcCharges instead.
  if (galaxy.Senate().IsRZLawActive(kLawReparations) &&
      galaxy.Senate().GetRZLawFlag(kLawReparations, Civ().m_PlayerID) == 0) {
    // The last flagged major empire pays.
    const classCivilization* payer = nullptr;
    for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot)
      if (galaxy.Senate().GetRZLawFlag(kLawReparations, slot) == 1) payer = EmpireAtSlot(slot);
    // Uses the gross income the payer last stored and doesn't recalculate it, so the amount
    // depends on when the payer's CalcIncome last ran. A value of 10 and an income of 5500 give 10
    // * 5500 / 1100 = 50.
    if (IsLivingEmpire(payer))
      income += static_cast<LONGLONG>(galaxy.Senate().GetRZLawValue(kLawReparations)) *
                payer->Treasury().m_GrossIncome / kReparationsReceived;
  }
  income += CalcStarbaseTaxReceived();
  income += CalcPlanetTaxReceived();
  return Clamp(income);
}

// Collects what is neither tax, trade nor tourism: incoming agreement payments, money from the
// laws and protection money.
LONG CivTreasury::CalcOtherIncome() {
  const LONGLONG sum = SumAgreements(Civ().Leases().m_Agreements, true) + CalcLawIncome() + CalcProtectionMoneyIncome();
  return m_OtherIncome = Clamp(sum);
}

LONG CivTreasury::CalcIncome(LONG flags) {
  // This call and the next are made for the fields they store, m_ColonyIncome and m_TradeIncome,
  // which the sum below reads. Moving them after the sum would add up figures from an earlier
  // calculation.
  CalcColonyIncome();
  Civ().TradeRoutes().CalcTradeIncome();
  const LONGLONG tribute = CalcOtherIncome();
  const LONGLONG tourism = CalcTempleIncome();
  LONGLONG income = tribute + tourism + m_TradeIncome + m_ColonyIncome;
  // Returns before m_GrossIncome is written, so asking for the figure without the treaty share
  // leaves the stored income alone. CalcDestabilization and other empires' reparations read that
  // field.
  if (flags == INCOME_WITHOUT_SHARE) return Clamp(income);
  income += Civ().Treaties().GetTreatyShareBonus(TREATY_SHARE_ECONOMY);
  return m_GrossIncome = Clamp(income);
}

// A narrower measure than CalcIncome: colonies, trade and the treaty share, without tourism,
// agreements or law money. It doesn't touch m_GrossIncome but does refresh the stored colony
// income.
LONG CivTreasury::CalcEconomicOutput() {
  const LONGLONG output = static_cast<LONGLONG>(Civ().Treaties().GetTreatyShareBonus(TREATY_SHARE_ECONOMY)) +
                          CalcColonyIncome() + Civ().TradeRoutes().CalcTradeIncome();
  return m_EconomicOutput = Clamp(output);
}

// ---- Expenses and charges

LONG CivTreasury::CalcShipMaintenance() {
  // The walk covers every live ship, not just this empire's; PaysShipUpkeep decides which ones
  // this empire pays for.
  LONGLONG sum = 0;
  ForEachLiveShip([&](classStarShip& ship) {
    if (PaysShipUpkeep(ship, Civ().m_PlayerID)) sum += ship.GetUpkeep();
  });
  return Clamp(sum);
}

// A flat 5 per starbase, whatever its equipment, so four starbases cost 20. CalcExpenses adds it
// beside the ship maintenance.
LONG CivTreasury::CalcStarbaseMaintenance() {
  LONGLONG sum = 0;
  ForEachLiveShip([&](const classStarShip& ship) {
    if (ship.GetOwner() == Civ().m_PlayerID && ship.IsStarbase()) sum += kStarbaseUpkeep;
  });
  return Clamp(sum);
}

// The pointers refer to the live colony objects and own nothing, so use the list at once and don't
// keep it across changes to the colonies.
std::vector<const classColony*> CivTreasury::MostPopulousColonies() const {
  std::vector<const classColony*> colonies;
  ForEachOwnColony(Civ().m_PlayerID, [&colonies](LONG, const classColony& colony) { colonies.push_back(&colony); });
  // The stable sort leaves colonies of equal population in walk order, so a tie for the fifth
  // place is settled the same way on each call. The relief and IsAmongMostPopulousColonies
  // therefore agree on the same colonies.
  std::stable_sort(colonies.begin(), colonies.end(), [](const classColony* a, const classColony* b) {
    return a->GetPopulation() > b->GetPopulation();
  });
  if (colonies.size() > kFreeInitialColonies) colonies.resize(kFreeInitialColonies);
  return colonies;
}

// Builds and sorts the whole list on each call; when testing many colonies, fetch
// MostPopulousColonies once instead. Null is not among them.
bool CivTreasury::IsAmongMostPopulousColonies(const classColony* colony) const {
  if (colony == nullptr) return false;
  const std::vector<const classColony*> colonies = MostPopulousColonies();
  return std::find(colonies.begin(), colonies.end(), colony) != colonies.end();
}

// Covers improvements and propaganda only and stores nothing. CalcExpenses doesn't call it but
// starts from each colony's own CalcExpenses and takes off the same relief.
LONG CivTreasury::CalcColonyMaintenance() {
  LONGLONG sum = 0;
  ForEachOwnColony(Civ().m_PlayerID, [&sum](LONG, classColony& colony) {
    sum += static_cast<LONGLONG>(colony.CalcImprovementMaintenance()) + colony.CalcPropagandaCost();
  });
  if (Civ().Ethics().m_EthicalType == ETHICS_GOOD) {
    sum -= GoodEmpireRelief(Civ());
    DebugTrace("GOOD ETHICAL BONUS -- Populous Planets Free Initial Colony Maintenance");
  }
  return Clamp(sum);
}

// Returns the turn's total and, on the way, refreshes the stored breakdown, the research points
// from colony bonuses and, through the calls below, the charge and destabilization totals. Calling
// it just to read a number therefore rewrites those fields.
LONG CivTreasury::CalcExpenses() {
  LONGLONG colonies = 0;
  LONGLONG military = 0;
  LONGLONG social = 0;
  LONGLONG research = 0;
  LONGLONG bonusUpkeep = 0;
  LONGLONG colonyResearch = 0;
  ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    colonies += colony.CalcExpenses();
    military += colony.m_lMilitarySpending;
    social += colony.m_lSocialProduction;
    research += colony.m_lResearchPoints;
    const LONGLONG researchBonus = colony.CalcResearchBonus(false);
    // Half of the three bonuses is charged as upkeep, rounded down for each colony: bonuses of 3,
    // 2 and 2 cost 7 / 2 = 3, and two such colonies cost 6, not 7.
    bonusUpkeep += (researchBonus + colony.CalcSocialProductionBonus(false) +
                    colony.CalcMilitaryProductionBonus(false)) /
                   2;
    colonyResearch += researchBonus;
  });
  // The military, social and research sums are kept as a breakdown only and don't enter the total
  // below; of the fields stored here, the total uses m_BonusUpkeep.
  m_MilitaryExpenses = Clamp(military);
  m_SocialExpenses = Clamp(social);
  m_ResearchExpenses = Clamp(research);
  m_BonusUpkeep = Clamp(bonusUpkeep);
  Civ().Research().m_ColonyResearch = Clamp(colonyResearch);
  if (Civ().Ethics().m_EthicalType == ETHICS_GOOD) colonies -= GoodEmpireRelief(Civ());

  const LONGLONG charges = CalcCharges();
  const LONGLONG expenses = colonies + CalcShipMaintenance() + CalcStarbaseMaintenance() + m_LeasePayments +
                            (charges < 0 ? -charges : charges) + Civ().Espionage().GetEspionageBudget() +
                            CalcDestabilization(-1) + m_BonusUpkeep;
  return m_Expenses = Clamp(expenses);
}

LONG CivTreasury::CalcCharges() {
  LONGLONG charges = SumAgreements(Civ().Leases().m_Agreements, false);
  if (g_pGalaxy != nullptr && g_pGalaxy->Senate().IsRZLawActive(kLawReparations) &&
      g_pGalaxy->Senate().GetRZLawFlag(kLawReparations, Civ().m_PlayerID) == 1) {
    // Unsigned, as the law has always charged (an income is never below 0),
    // and in 64 bits, so a large income cannot wrap the product.
    const ULONGLONG value = static_cast<DWORD>(g_pGalaxy->Senate().GetRZLawValue(kLawReparations));
    // CalcIncome is run anew here, with all the fields it stores, rather than reading the last
    // m_GrossIncome. With a value of 10 an income of 5500 costs the payer 10 * 5500 / 100 = 550.
    const ULONGLONG income = static_cast<DWORD>(CalcIncome(0));
    charges += static_cast<LONGLONG>(value * income / kReparationsPaid);
  }
  charges += CalcStarbaseTaxPaid();
  charges += CalcWarTax();
  charges += CalcPlanetTax(-1);
  m_ChargesNegated = Clamp(-charges);
  return Clamp(charges);
}

// Counts own starbases standing in another empire's zone; those in unclaimed space (-1) or at home
// are free. Three such bases at a law value of 10 cost 30.
LONG CivTreasury::CalcStarbaseTaxPaid() {
  if (g_pGalaxy == nullptr || !g_pGalaxy->Senate().IsRZLawActive(kLawStarbaseTax)) return 0;
  LONGLONG count = 0;
  ForEachLiveShip([&](const classStarShip& ship) {
    if (ship.GetOwner() != Civ().m_PlayerID || !ship.IsStarbase()) return;
    const LONG zone = ZOCOwnerAt(ship);
    if (zone != -1 && zone != Civ().m_PlayerID) ++count;
  });
  return Clamp(count * g_pGalaxy->Senate().GetRZLawValue(kLawStarbaseTax));
}

LONG CivTreasury::CalcStarbaseTaxReceived() {
  // An empire whose statistics show no starbase of its own collects nothing, and the walk over the
  // ships is skipped.
  if (g_pGalaxy == nullptr || !g_pGalaxy->Senate().IsRZLawActive(kLawStarbaseTax) ||
      Civ().Statistics().m_NumStarbases < 1)
    return 0;
  LONGLONG count = 0;
  ForEachLiveShip([&](const classStarShip& ship) {
    if (ship.GetOwner() != Civ().m_PlayerID && ship.IsStarbase() && ZOCOwnerAt(ship) == Civ().m_PlayerID) ++count;
  });
  return Clamp(count * g_pGalaxy->Senate().GetRZLawValue(kLawStarbaseTax));
}

// Only members pay, and only for wars with living major empires. Two such wars at a law value of
// 25 cost 50.
LONG CivTreasury::CalcWarTax() {
  if (g_pGalaxy == nullptr || !g_pGalaxy->Senate().IsRZLawActive(kLawWarTax) ||
      Civ().TradeRoutes().m_RZMember == 0)
    return 0;
  LONGLONG wars = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    const classCivilization* other = EmpireAtSlot(slot);
    if (other != &Civ() && IsLivingEmpire(other) && Civ().Relations().GetRelation(static_cast<ULONG>(slot)) == RELATION_WAR)
      ++wars;
  }
  return Clamp(wars * g_pGalaxy->Senate().GetRZLawValue(kLawWarTax));
}

// With -1 this is all the empire owes for planets in foreign zones; with a slot, only the part for
// that empire's zone. With three planets in slot 2's zone and one in slot 4's, -1 counts 4 and
// slot 2 counts 3.
LONG CivTreasury::CalcPlanetTax(LONG toward) {
  if (g_pGalaxy == nullptr || !g_pGalaxy->Senate().IsRZLawActive(kLawPlanetTax)) return 0;
  // The membership tested changes with the question: the payer's own for the total, the receiver's
  // when a slot is given.
  const classCivilization* member = toward == -1 ? &Civ() : EmpireAtSlot(toward);
  if (!IsLivingEmpire(member) || member->TradeRoutes().m_RZMember == 0) return 0;
  LONGLONG count = 0;
  const LONG planets = g_pGalaxy->Objects().GetPlanetCount();
  // The loop stops at the smaller of the reported count and MAX_PLANETS, and empty entries are
  // skipped.
  for (LONG i = 0; i < planets && i < MAX_PLANETS; ++i) {
    const classPlanet* planet = g_pGalaxy->Objects().GetPlanet(i);
    if (planet == nullptr || planet->GetOwner() != Civ().m_PlayerID) continue;
    const LONG zone = ZOCOwnerAt(*planet);
    if (zone == -1 || zone == planet->GetOwner()) continue;
    if (toward != -1 && zone != toward) continue;
    ++count;
  }
  return Clamp(count * g_pGalaxy->Senate().GetRZLawValue(kLawPlanetTax));
}

// Asks each other living major empire what it owes toward this slot, so the receiver's figure
// comes from the same count as the payer's. It is 0 when this empire is not a member.
LONG CivTreasury::CalcPlanetTaxReceived() {
  LONGLONG sum = 0;
  for (LONG slot = 0; slot < NUM_MAJOR_CIV_SLOTS; ++slot) {
    classCivilization* other = EmpireAtSlot(slot);
    if (other != &Civ() && IsLivingEmpire(other)) sum += other->Treasury().CalcPlanetTax(Civ().m_PlayerID);
  }
  return Clamp(sum);
}

LONG CivTreasury::CalcDestabilization(LONG slot) {
  // A negative income would make the cost negative and so add money. The total is zeroed as well,
  // so that no figure from a better turn stays behind.
  if (m_GrossIncome < 0) {
    if (slot == -1) m_DestabilizationTotal = 0;
    return 0;
  }
  // The percent set against an eliminated empire stays stored but costs nothing. Each target is
  // truncated alone: 5 and 3 percent of 1250 cost 62 + 37 = 99, not 100.
  const auto against = [this](LONG target) -> LONGLONG {
    if (target == Civ().m_PlayerID || !IsLivingEmpire(EmpireAtSlot(target))) return 0;
    return static_cast<LONGLONG>(m_DestabilizationPercent[target]) * m_GrossIncome / 100;
  };
  // A single slot is range-checked before it indexes the percent table and leaves the stored total
  // untouched; only -1 updates that total.
  if (slot != -1) return slot >= 0 && slot < NUM_CIV_SLOTS ? Clamp(against(slot)) : 0;
  LONGLONG total = 0;
  for (LONG target = 0; target < NUM_CIV_SLOTS; ++target) total += against(target);
  return m_DestabilizationTotal = Clamp(total);
}

LONG CivTreasury::GetDestabilizationPercent(LONG slot) const {
  return slot >= 0 && slot < NUM_CIV_SLOTS ? m_DestabilizationPercent[slot] : 0;
}

// The limit holds for each target separately; nothing here bounds the sum over all slots. A slot
// out of range is ignored.
void CivTreasury::SetDestabilizationPercent(LONG slot, LONG percent) {
  if (slot < 0 || slot >= NUM_CIV_SLOTS) return;
  m_DestabilizationPercent[slot] = std::clamp<LONG>(percent, 0, MAX_DESTABILIZATION_PERCENT);
}

// ---- Agents and the espionage money

DWORD CivEspionage::GetAgentCost() const {
  // The cost is 10 * made^1.5 plus a base that jumps in steps. The first agent costs 100; after 4
  // agents it is 80 + 100 = 180, after 5 it is 111.8 + 600, truncated to 711. A negative count is
  // held at 0, as its power would not be a number.
  const LONG made = std::max<LONG>(m_AgentsMade, 0);
  const double base = made <= 4 ? 100.0 : made <= 8 ? 600.0 : made <= 16 ? 900.0 : 1800.0;
  return static_cast<DWORD>(TruncToLong(std::pow(static_cast<double>(made), 1.5) * 10.0 + base));
}

LONG CivEspionage::GetTurnsToNextAgent() {
  const LONGLONG budget = GetEspionageBudget();
  // -1 means never at this budget; the test also keeps the division below from dividing by zero.
  if (budget == 0) return -1;
  const LONGLONG cost = GetAgentCost();
  if (m_AgentProgress > cost) return 0;
  const LONGLONG left = cost - m_AgentProgress;
  // Rounds up, since a part of a turn's budget still takes a whole turn: 250 left at 100 a turn
  // gives (250 + 99) / 100 = 3.
  return Clamp((left + budget - 1) / budget);
}

LONG CivEspionage::GetAgentProgressPercent() const {
  const double base = m_EspionageBudget <= 100 ? 100.0 : m_EspionageBudget <= 300 ? 300.0 : 1200.0;
  return TruncToLong(static_cast<double>(m_AgentProgress) / (base + 10.0 * m_AgentsMade) * 100.0);
}

// The list keeps ownership; the pointer returned is only borrowed. An index outside the list gives
// null, so callers can probe without knowing the size.
classSpyAgent* CivEspionage::GetAgentListEntry(LONG index) const {
  return index >= 0 && static_cast<size_t>(index) < m_Agents.size()
             ? m_Agents[static_cast<size_t>(index)].get()
             : nullptr;
}

// The same borrowed access for m_ForeignAgents, again null outside the list.
classSpyAgent* CivEspionage::GetPlacedAgent(LONG index) const {
  return index >= 0 && static_cast<size_t>(index) < m_ForeignAgents.size()
             ? m_ForeignAgents[static_cast<size_t>(index)].get()
             : nullptr;
}

void CivTreasury::RunEspionageMoney() {
  const LONGLONG budget = Civ().Espionage().GetEspionageBudget();
  const LONGLONG ability = Civ().Abilities().GetAbility(ABILITY_ESPIONAGE);
  for (LONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    // The budget is not split: every slot is credited with the full amount plus the ability's
    // percentage. A budget of 200 with an ability of 25 adds 250 to each.
    Civ().Espionage().m_EspionagePoints[slot] = Clamp(Civ().Espionage().m_EspionagePoints[slot] + budget + budget * ability / 100);
    m_DestabilizationPoints[slot] =
        Clamp(static_cast<LONGLONG>(m_DestabilizationPoints[slot]) + CalcDestabilization(slot));
  }
  // Agents are made from the plain budget, without the ability's percentage.
  Civ().Espionage().MakeAgentsFromBudget(budget);
}

// ---- The turn's money

void CivTreasury::ProcessTurnMoney() {
  if (g_pGalaxy == nullptr) return;
  const LONGLONG net = static_cast<LONGLONG>(CalcIncome(0)) - CalcExpenses();
  RunEspionageMoney();
  AddTreasury(net);
  // The floor is written directly, not through AddTreasury, so lifting the balance records no
  // story event. It comes before the debt notices, which then judge the lifted balance.
  if (g_pGalaxy->Ratings().GetAverageAIIntelligence() < kEasyIntelligence && m_Treasury < EASY_DEBT_FLOOR)
    m_Treasury = EASY_DEBT_FLOOR;

  // The sign is tested before the cast because a negative id would turn into a large unsigned
  // number. Other empires skip both notices.
  if (Civ().m_PlayerID >= 0 && static_cast<ULONG>(Civ().m_PlayerID) == g_ulLocalPlayerID) {
    // A reference to the galaxy's own flag: setting it to 1 below is what keeps the notice from
    // coming back next turn.
    LONG& firstDebt = g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_DEBT];
    if (firstDebt == 0 && m_Treasury <= FIRST_DEBT_TREASURY) {
      g_pGalaxy->Messages().QueueMessagePopup(Civ().Identity().GetRobotImage(false),
                                              TableText("EventScreen", "FirstDebt"), nullptr, -1, -1, 0);
      firstDebt = 1;
    }
    LONG& angryDebt = g_pGalaxy->Events().m_FirstTimeEvents[classGalaxy::FIRST_TIME_ANGRY_DEBT];
    // Goes by m_DebtTurns and not by the balance, with a flag of its own, so both notices can
    // appear in the same turn.
    if (angryDebt == 0 && m_DebtTurns >= DEEP_DEBT_TURNS) {
      g_pGalaxy->Messages().QueueMessagePopup(Civ().Identity().GetRobotImage(false),
                                              TableText("EventScreen", "FirstAngryDebt"), nullptr, -1, -1, 0);
      angryDebt = 1;
    }
  }

  // Running averages, kept in 16 bits for the summary.
  const bool firstTurn = g_pGalaxy->Calendar().GetTurnNumber() == 1;
  // Seeding with this turn's net makes the averaging below return it unchanged on turn 1, instead
  // of halving it against an old value.
  if (firstTurn) m_AvgNetIncome = ClampToShort(net);
  // The latest turn always weighs half and older ones fade: an average of 100 followed by two
  // turns of 200 goes to 150, then 175.
  m_AvgNetIncome = ClampToShort((static_cast<LONGLONG>(m_AvgNetIncome) + net) / 2);
  // Strictly greater, so an equal result later keeps the date of the first one. The full net is
  // compared, before any clamping.
  if (net > m_BestNetIncome) {
    m_BestNetIncome = Clamp(net);
    m_BestNetIncomeYear = ClampToShort(g_pGalaxy->Calendar().m_lYear);
    const char* month = g_pGalaxy->Calendar().GetMonthName(0);
    m_BestNetIncomeMonth = month != nullptr ? month : "";
  }
  // Seeded on turn 1 like the income average. Integer division drops the half: an average of 30
  // and a rate of 35 give 32.
  if (firstTurn) m_AvgTaxRate = ClampToShort(m_TaxRate);
  m_AvgTaxRate = ClampToShort((static_cast<LONGLONG>(m_AvgTaxRate) + m_TaxRate) / 2);
}
