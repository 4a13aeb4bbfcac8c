// The description texts the screens show: what a technology grants and
// unlocks, what a party changes, what a design, a ship, a fleet or a
// starbase can do and what its values are, and what an improvement yields.
// Labels come from the string tables; they are arguments of the literal
// formats here, never formats themselves.
#include "galaxy/galaxy_descriptions.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/political_party.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/anomaly.h"
#include "objects/fleet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/text.h"
#include "platform/safeguards.h"

namespace {

// Falls back to the table's own not-found text when no string table exists, so callers can pass
// the result straight to a %s or a std::string without testing for one.
const char* DescriptionText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : StringTable::NOT_FOUND_TEXT;
}

// "Abilities"/"Ability<n>".
std::string AbilityText(LONG n) {
  // The number goes into the key unpadded: n = 9 looks up "Ability9". The text is returned as a
  // copy, so a c_str() taken from the call holds only until the end of the statement that made it,
  // which is enough for the FormatString calls below.
  std::string key;
  FormatString(key, "Ability%lu", static_cast<unsigned long>(n));
  return DescriptionText("Abilities", key.c_str());
}

void Append(std::string& out, const std::string& piece) { out += piece; }

// "<ability>: +5" and the like; the sign is always shown.
void AbilityLine(std::string& out, LONG index, LONG value) {
  std::string line;
  FormatString(line, "%s: %+ld\n", AbilityText(index).c_str(), static_cast<long>(value));
  Append(out, line);
}

// The ship abilities in the order the lists show them; Survey comes after
// Monster, not in bit order.
struct AbilityKey {
  // Mask tested against a design's, ship's or fleet's ability word.
  DWORD bit;
  const char* key;
};
// Row order is display order. A bit without a row here is skipped silently by the lists, so a new
// ability needs a row as well as its text in "Abilities".
const AbilityKey kShipAbilities[] = {
    {0x1, "ShipAbilityColonize"},      {0x2, "ShipAbilityTrade"},
    {0x4, "ShipAbilityTroops"},        {0x8, "ShipAbilityStealth"},
    {0x10, "ShipAbilityDetStealth"},   {0x40, "ShipAbilityConstructStarbase"},
    {0x80, "ShipAbilityDockShips"},    {0x100, "ShipAbilityAttack"},
    {0x200, "ShipAbilityDetonate"},    {0x400, "ShipAbilityBombard"},
    {0x800, "ShipAbilityMissile"},     {0x1000, "ShipAbilityVampire"},
    {0x2000, "ShipAbilityHeal"},       {0x4000, "ShipAbilityWraith"},
    {0x8000, "ShipAbilityAntiWraith"}, {0x10000, "ShipAbilityStarbase"},
    {0x20000, "ShipAbilityFleet"},     {0x40000, "ShipAbilityMonster"},
    {0x20, "ShipAbilitySurvey"},       {0x1000000, "ShipAbilitySpaceTruck"},
    {0x2000000, "ShipAbilitySpore"},
};

// Adds to what out already holds, one line for each set bit that has a row. For example 0x21 gives
// the Colonize line first and the Survey line after it, because the walk follows the table and not
// the bits.
void AppendAbilityList(std::string& out, DWORD bits) {
  for (const AbilityKey& ability : kShipAbilities)
    if ((bits & ability.bit) != 0) Append(out, std::string(DescriptionText("Abilities", ability.key)) + "\n");
}

// "Cost         12": the label left-justified in 12 columns.
void ValueLine(std::string& out, const char* label, LONG value) {
  std::string line;
  // The width pads but never cuts: a label longer than 12 characters stays whole and pushes its
  // number to the right.
  FormatString(line, "%-12s %ld\n", DescriptionText("GameScrStrings", label), static_cast<long>(value));
  Append(out, line);
}

// The range in sectors of 15 tiles, as a single-precision product.
void RangeLine(std::string& out, LONG tiles) {
  // For example 40 tiles are 2.67 sectors and print as 2.7. The count is converted as unsigned, so
  // it has to be zero or more.
  const float sectors = static_cast<float>(static_cast<DWORD>(tiles)) * (1.0f / 15.0f);
  std::string line;
  FormatString(line, "%-12s %2.1f%s\n", DescriptionText("GameScrStrings", "Range"),
               static_cast<double>(sectors), DescriptionText("ShipStr", "ParsecAbbreviation"));
  Append(out, line);
}

// One section of a technology's description: its title, then one item a
// line; nothing at all without items.
class Section {
 public:
  // The title is stored at once but reaches the output only through AppendTo, so a section can be
  // built before it is known whether anything belongs in it.
  explicit Section(const char* titleKey)
      : m_Text(std::string(DescriptionText("ResearchScrStrings", titleKey)) + "\n") {}
  void Add(const std::string& item) {
    m_Text += item;
    m_Text += "\n";
    ++m_Items;
  }
  // For lines that already end in a newline, as those of AbilityLine do; Add would leave a blank
  // line after each.
  void AddRaw(const std::string& line) {
    m_Text += line;
    ++m_Items;
  }
  void AppendTo(std::string& out) const {
    // The last item has ended its own line, so the two extra newlines leave two blank lines before
    // the next section.
    if (m_Items > 0) out += m_Text + "\n\n";
  }

 private:
  std::string m_Text;
  // Counted separately because m_Text holds the title from the start and so can't show by being
  // empty that there are no items.
  int m_Items = 0;
};

// Starbase abilities by index, as their texts are keyed.
const char* const kStarbaseAbilityNames[SB_ABILITY_COUNT] = {
    "RepairAssist",   "AttackAssist",    "DefenseAssist",   "SpeedAssist", "SlowEnemies", "ProductionAssist",
    "Trade",          "Culture",         "Mining",          "Range",       "RuinStar",    "DockShips",
    "StarbaseAttack", "StarbaseDefense", "StarbaseSensors", "RepairSB"};
// Position of "Mining" in kStarbaseAbilityNames; the two must change together.
constexpr LONG kMiningIndex = 8;

// What a resource starbase mines, by the category of its resource's type.
std::string MiningKindText(const classGalaxy& galaxy, const classStarbase& starbase) {
  // Stays null without a resource or when its type id isn't registered. Both cases then count as
  // category 0 below and get the general "Mining" text.
  const classResourceType* type =
      starbase.m_pResource != nullptr
          ? galaxy.Registries().FindResourceTypeById(starbase.m_pResource->m_lResourceType)
          : nullptr;
  switch (type != nullptr ? type->m_lType : 0) {
    case 1:
      return AbilityText(9);
    case 2:
      return DescriptionText("StarbaseAbilities", "Military");
    case 3:
      return AbilityText(0);
    case 4:
      return AbilityText(4);
    case 5:
      return AbilityText(8);
    default:
      return DescriptionText("StarbaseAbilities", "Mining");
  }
}

}  // namespace

// Replaces out with the name and description, then adds up to four sections: abilities granted,
// ship designs, improvements and further technologies. Each section is gathered by scanning a
// whole registry or table for entries that refer to this technology. A null technology leaves out
// as it was.
void GalaxyDescriptions::GetTechDescription(std::string& out, const classTech* tech) const {
  if (tech == nullptr) return;
  out = tech->m_DisplayName + "\n\n" + tech->m_Description + "\n\n";

  Section abilities("Ability");
  for (LONG i = 0; i < NUM_ABILITIES; ++i) {
    if (tech->m_Abilities[i] == 0) continue;
    std::string line;
    AbilityLine(line, i, tech->m_Abilities[i]);
    abilities.AddRaw(line);
  }
  abilities.AppendTo(out);

  Section ships("NewShips");
  // Designs are listed from the local player's point of view; without that civilization the loop
  // ends at once and the section is dropped.
  const classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID);
  for (const classShipTypes* design = Galaxy().Ships().GetFirstShipType(); design != nullptr && local != nullptr;
       design = KXOwnedList<classShipTypes>::Next(design)) {
    const std::vector<LONG>& required = design->GetRequiredTechs();
    // A design that requires several technologies is listed under each of them, since one match in
    // its required list is enough.
    if (local->Ships().CanUseShipDesign(design) &&
        std::find(required.begin(), required.end(), tech->m_Id) != required.end())
      ships.Add(design->GetDisplayName());
  }
  ships.AppendTo(out);

  Section improvements("NewImprovements");
  if (CPlanetImpDatabase* db = Galaxy().Improvements().GetPlanetImpDatabase()) {
    for (LONG i = 0; i < db->GetRecordCount(); ++i) {
      IPlanetImpDBRecord* record = db->GetRecordAt(i);
      std::string techName;
      // A record without either names the technology of identifier 0.
      const bool byId = static_cast<LONG>(record->GetInt("TechRequirementID")) == tech->m_Id;
      // The numeric id is tried first, and the name is looked up only when it differs. Mind the
      // case of the members: m_Id is the number, m_ID the text that S_TechRequirement is compared
      // with.
      if (byId || (record->FindString("S_TechRequirement", techName) && techName == tech->m_ID))
        improvements.Add(record->GetString("S_Name"));
    }
  }
  improvements.AppendTo(out);

  Section techs("NewTechs");
  for (LONG i = 0; i < Galaxy().Techs().GetTechCount(); ++i) {
    const classTech* other = Galaxy().Techs().GetTech(i, true);
    if (other != nullptr && !other->m_Disabled && other->RequiresTech(tech->m_Id, false))
      techs.Add(other->m_DisplayName);
  }
  techs.AppendTo(out);
}

// Appends one line for each non-zero bonus and doesn't clear out first, so a caller can put a
// heading before the list.
void GalaxyDescriptions::GetPartyAbilitiesText(std::string& out, const classPoliticalPartyType* party) const {
  if (party == nullptr) return;
  for (LONG i = 0; i < NUM_ABILITIES; ++i)
    if (party->GetBonus(i) != 0) AbilityLine(out, i, party->GetBonus(i));
}

// Cleared before the null test, so no design gives an empty text and not the previous one.
void GalaxyDescriptions::GetShipAbilitiesText(std::string& out, const classShipTypes* design) const {
  out.clear();
  if (design != nullptr) AppendAbilityList(out, design->GetStats().dwAbilities);
}

// Reads the ability word of the ship itself, not the one in its design's stats.
void GalaxyDescriptions::GetStarShipAbilitiesText(std::string& out, const classStarShip* ship) const {
  out.clear();
  if (ship != nullptr) AppendAbilityList(out, ship->m_dwAbilities);
}

void GalaxyDescriptions::GetShipDesignStatsText(std::string& out, const classShipTypes* design) const {
  out.clear();
  if (design == nullptr) return;
  const ShipStats& stats = design->GetStats();
  out = std::string(design->GetDisplayName()) + "\n\n";
  ValueLine(out, "string_cost", stats.lCost);
  ValueLine(out, "Maintenance", design->GetMaintenance());
  ValueLine(out, "string_TotalAttack", static_cast<LONG>(design->GetAttack(-1)));
  ValueLine(out, "string_TotalDefense", static_cast<LONG>(design->GetDefense(-1)));
  ValueLine(out, "string_Hitpoints", stats.lHitPoints);
  ValueLine(out, "string_Speed", stats.lSpeed);
  RangeLine(out, design->GetRange());
  ValueLine(out, "Sensor", stats.lSensorRange);
  ValueLine(out, "Logistics", design->GetLogistics());
  AppendAbilityList(out, stats.dwAbilities);
}

// The rows are appended to out, so it should come in empty when only the fleet's values are
// wanted. No name line is written, unlike for designs and starbases.
void GalaxyDescriptions::GetFleetStatsText(std::string& out, CFleet* fleet) const {
  if (fleet == nullptr) {
    out.clear();
    return;
  }
  ValueLine(out, "string_cost", fleet->GetCost());
  ValueLine(out, "Maintenance", fleet->GetUpkeep());
  ValueLine(out, "string_Attack", fleet->GetAttack(-1));
  ValueLine(out, "string_Defense", fleet->GetDefense(-1));
  ValueLine(out, "string_Hitpoints", fleet->CalcMaxHitPoints());
  ValueLine(out, "string_Speed", fleet->m_lMovesPerTurn);
  RangeLine(out, fleet->GetRange());
  ValueLine(out, "Sensor", fleet->GetSensorRange());
  AppendAbilityList(out, fleet->m_dwAbilities);
}

void GalaxyDescriptions::GetShipStatsText(std::string& out, classStarShip* ship) const {
  if (ship == nullptr) return;
  // The cast to CFleet is unchecked and rests on IsFleet alone, so this test must stay in front of
  // it.
  if (ship->IsFleet()) {
    GetFleetStatsText(out, static_cast<CFleet*>(ship));
    return;
  }
  if (ship->IsStarbase()) {
    // Starbases get their own shorter list, without speed, range, logistics or ability rows.
    out = ship->GetName() + "\n\n";
    ValueLine(out, "string_cost", ship->GetCost());
    ValueLine(out, "Maintenance", ship->GetUpkeep());
    ValueLine(out, "string_TotalAttack", ship->GetAttack(-1));
    ValueLine(out, "string_TotalDefense", ship->GetDefense(-1));
    ValueLine(out, "string_Hitpoints", ship->CalcMaxHitPoints());
    ValueLine(out, "Sensor", ship->GetSensorRange());
    return;
  }
  // A single ship shows the values of its design, not its own current ones. A ship without a
  // design leaves out unchanged.
  if (ship->GetDesign() != nullptr) GetShipDesignStatsText(out, ship->GetDesign());
}

void GalaxyDescriptions::GetImprovementDescription(std::string& out, IPlanetImprovement* improvement) const {
  if (improvement == nullptr) return;
  improvement->GetString(out, "S_Description");
  if (!out.empty()) out += "\n\n";
  const char* currency = DescriptionText("GalaxySetup", "bc");
  std::string line;
  // Maintenance and cost are printed even when zero, unlike the yields further down.
  FormatString(line, "%s %d %s\n", DescriptionText("Improvements", "MaintenanceLabel"),
               static_cast<int>(improvement->GetMaintenance()), currency);
  out += line;
  FormatString(line, "%s %d %s\n", DescriptionText("Improvements", "CostLabel"),
               static_cast<int>(improvement->GetCost()), currency);
  out += line;

  // The property is read from the improvement, the label comes from the "Improvements" table and
  // the unit from "PlanetWnd". Rows print in table order.
  struct Yield {
    const char* property;
    const char* label;
    const char* unit;
  };
  static const Yield kYields[] = {
      {"Industry", "IndustryLabel", "ManufacturingUnit"},
      {"Research", "ResearchLabel", "ResearchUnit"},
      {"Food", "FoodLabel", "FoodProductionPointsUnit"},
      {"ManufactureBonus", "ManufacturingBonusLabel", "Percent"},
      {"MoraleBonus", "MoraleBonusLabel", "Percent"},
      {"EconomicBonus", "EconomicBonusLabel", "Percent"},
      {"PrestigeBonus", "PrestigeBonusLabel", "InfluencePointsUnit"},
      {"PlanetaryDefenseBonus", "PlanetaryDefenseBonusLabel", "Percent"},
      {"StarshipQualityBonus", "StarshipQualityBonusLabel", "Percent"},
      {"ResearchBonus", "ResearchBonusLabel", "Percent"},
      {"ResistBonus", "ResistBonusLabel", "Percent"},
  };
  for (const Yield& yield : kYields) {
    const LONG value = improvement->GetInt(yield.property);
    // Only zero is left out; a negative yield is printed with its minus sign, while a positive one
    // gets no plus.
    if (value == 0) continue;
    FormatString(line, "%s %d %s\n", DescriptionText("Improvements", yield.label), static_cast<int>(value),
                 DescriptionText("PlanetWnd", yield.unit));
    out += line;
  }
  // The amount decides whether there is a line, because type 0 is a valid ability index
  // ("Ability0") and can't stand for none.
  const LONG amount = improvement->GetInt("AbilityAmount");
  if (amount != 0) {
    FormatString(line, "%s: %d %s\n", AbilityText(improvement->GetInt("AbilityType")).c_str(),
                 static_cast<int>(amount), DescriptionText("PlanetWnd", "Percent"));
    out += line;
  }
}

// Appends to out, and adds nothing when the ship is null or has no starbase behind it.
void GalaxyDescriptions::GetStarbaseAbilitiesText(std::string& out, const classStarShip* ship) const {
  const classStarbase* starbase = ship != nullptr ? ship->GetStarbase() : nullptr;
  if (starbase == nullptr) return;
  // By name, in byte order, as the window lists them.
  std::map<std::string, LONG> values;
  for (LONG i = 0; i < SB_ABILITY_COUNT; ++i) {
    const LONG v = starbase->GetAbilityValue(i);
    // A resource starbase keeps its mining entry even at 0, because the line below shows 5 more
    // than the stored value.
    if (v != 0 || (i == kMiningIndex && starbase->m_lType == STARBASE_TYPE_RESOURCE))
      values[kStarbaseAbilityNames[i]] = v;
  }
  // The order follows the internal names, not the translated labels, so it is the same in every
  // language: AttackAssist comes before Culture whatever their texts say.
  for (const auto& [name, value] : values) {
    std::string line;
    if (plat::EqualsNoCase(name, "Mining") && starbase->m_pResource != nullptr) {
      // With a resource attached, a stored 0 prints as +5 and a stored 3 as +8, with the kind of
      // resource in brackets. Without one, mining takes the plain branch and shows the stored
      // value as it is.
      FormatString(line, "%s (%s): %+ld\n", DescriptionText("StarbaseAbilities", "Mining"),
                   MiningKindText(Galaxy(), *starbase).c_str(), static_cast<long>(value + 5));
    } else {
      FormatString(line, "%s: %+ld\n", DescriptionText("StarbaseAbilities", name.c_str()),
                   static_cast<long>(value));
    }
    out += line;
  }
}
