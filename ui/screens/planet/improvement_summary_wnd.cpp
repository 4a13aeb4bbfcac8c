/*
 * Lists what one planet's finished improvements and mining bases contribute and adds the figures
 * up below. UpdateFields drives a rebuild: it zeroes m_totals, makes and fills a row per
 * improvement, adds the mining base rows, sorts the list, and then has BuildTotals turn the sums
 * into lines. The sums are gathered while the rows are built, so the rows have to come before the
 * totals. OpenImprovementSummary hands over the planet before it shows the window, because a
 * rebuild without a planet returns at once.
 */
#include "ui/screens/planet/improvement_summary_wnd.h"

#include <cstring>
#include <string>
#include <vector>

#include "control_ids/ImprovmentSummaryWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/render_lock.h"
#include "data/game_types.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/asteroid_field.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/text.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/planet/improvement_figures.h"
#include "ui/screens/planet/local_colour.h"
#include "ui/screens/planet/planet_texts.h"
#include "ui/screens/planet/summary_rows.h"
#include "platform/safeguards.h"

CImprovementSummaryWnd* g_pImprovementSummaryWnd = nullptr;

namespace {

constexpr const char* kSummaryTable = "ImprovementSummaryWnd";
constexpr const char* kPlanetTable = "PlanetWnd";
constexpr const char* kDoneButton = "Improvments_Done_Button";

std::string PlanetText(const char* entry) { return PlanetTableText(kPlanetTable, entry); }

// A null or empty file gives an empty path instead of the bare folder. Both occur: AbilityIcon
// returns "" outside its table, and the population mining base has a null icon.
std::string Icon(const char* file) {
  return file != nullptr && *file != '\0' ? kImprovementStatFolder + std::string(file) : std::string();
}

// A figure and its unit: a percent sign follows the number, a word comes
// after a space, and a figure without unit is the bare number.
std::string FormatSummaryValue(LONG value, const std::string& unit) {
  const long number = static_cast<long>(value);
  if (unit.empty()) return PlanetFormat("%ld", number);
  // The unit arrives as text already looked up, so it is compared with the table's own percent
  // entry. 25 with that entry gives "25%", while 3 with the unit "bc" gives "3 bc".
  if (unit == PlanetText(kPercentUnit)) return PlanetFormat("%ld%s", number, unit.c_str());
  return PlanetFormat("%ld %s", number, unit.c_str());
}

// As FormatSummaryValue, but with the sign written out for positive numbers too: 200 gives
// "+200%", and 0 gives "+0%". There is no branch for an empty unit, so a caller has to pass one;
// the tile looks below all name a unit.
std::string SignedValue(LONG value, const std::string& unit) {
  const long number = static_cast<long>(value);
  if (unit == PlanetText(kPercentUnit)) return PlanetFormat("%+ld%s", number, unit.c_str());
  return PlanetFormat("%+ld %s", number, unit.c_str());
}

// The rows name two figures differently from the totals and the other
// planet windows.
const char* RowLabel(const ImprovementFigure& figure) {
  // Matched by property name, with strcmp because equal string literals need not share an address.
  // BuildTotals reads figure.title directly, so the other names stay out of the totals.
  if (std::strcmp(figure.value, "PlanetaryDefenseBonus") == 0) return "BuildMenuDefenseBonusLabel";
  if (std::strcmp(figure.value, "ResistBonus") == 0) return "BuildMenuResistanceBonusLabel";
  return figure.title;
}

// The bonus of an improvement's tile, by bonus kind 1 to 10: its label, the
// definition's property (and the one read when that is 0), the total it
// raises and its unit.
struct TileBonusLook {
  const char* label;
  const char* property;
  // Null where there is no second property to read.
  const char* fallback;
  // An index into m_totals, given as a Total value.
  int total;
  const char* unit;
};
constexpr TileBonusLook kResearchTile = {"BonusResearch", "ResearchBonus", "Research",
                                         CImprovementSummaryWnd::kResearch, "ResearchUnit"};
constexpr TileBonusLook kFoodTile = {"BonusFoodProduction", "Food", nullptr, CImprovementSummaryWnd::kFood,
                                     "FoodProductionPointsUnit"};
constexpr TileBonusLook kIndustryTile = {"BonusManufacturing", "ManufactureBonus", "Industry",
                                         CImprovementSummaryWnd::kIndustry, "ManufacturingUnit"};
constexpr TileBonusLook kApprovalTile = {"BonusApproval", "MoraleBonus", nullptr,
                                         CImprovementSummaryWnd::kMoraleBonus, kPercentUnit};
constexpr TileBonusLook kInfluenceTile = {"BonusInfluence", "PrestigeBonus", nullptr,
                                          CImprovementSummaryWnd::kPrestigeBonus, kPercentUnit};
// Indexed by bonus kind less 1: kinds 1, 6 and 9 are research, 2 and 7 food, 3, 8 and 10 industry,
// 4 approval and 5 influence. The range check in BuildImprovementRow has to match the ten entries.
const TileBonusLook* const kTileBonusLooks[] = {
    &kResearchTile, &kFoodTile, &kIndustryTile, &kApprovalTile, &kInfluenceTile,
    &kResearchTile, &kFoodTile, &kIndustryTile, &kResearchTile, &kIndustryTile};

// A mining base's figure by base type 1 to 4: icon, unit (table, entry),
// tooltip entry in "MiningBaseContextWnd", and the total it raises (-1:
// none).
struct MiningBaseLook {
  const char* icon;
  // Named per entry because the population unit comes from "MiningBaseWnd" while the others are in
  // "PlanetWnd".
  const char* unitTable;
  const char* unit;
  const char* tooltip;
  int total;
};
// Indexed by base type less 1, so the order is fixed. The third entry, population growth, has no
// icon and no total: its bonus appears in the base's row alone.
constexpr MiningBaseLook kMiningBaseLooks[] = {
    {"ImpStat_Research.png", kPlanetTable, "ResearchUnit", "Research", CImprovementSummaryWnd::kResearch},
    {"ImpStat_Morale.png", kPlanetTable, "MoraleUnit", "Morale", CImprovementSummaryWnd::kMoraleBonus},
    {nullptr, "MiningBaseWnd", "PopulationGrowth", "PopulationGrowth", -1},
    {"ImpStat_Manufacturing.png", kPlanetTable, "ManufacturingUnit", "Industrial", CImprovementSummaryWnd::kIndustry},
};

// Rows in the byte order of their names: upper-case letters before
// lower-case ones, and letters beyond ASCII after both.
bool CompareSummaryRowNames(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
  // An entry of another class, or one without a name, counts as "" and sorts to the top. Equal
  // names compare as not less in both directions, which a sort needs from its comparison.
  const auto* left = dynamic_cast<const CSummaryEntryWnd*>(a);
  const auto* right = dynamic_cast<const CSummaryEntryWnd*>(b);
  const char* x = left != nullptr && left->GetName() != nullptr ? left->GetName() : "";
  const char* y = right != nullptr && right->GetName() != nullptr ? right->GetName() : "";
  return std::strcmp(x, y) < 0;  // strcmp compares as unsigned bytes
}

}  // namespace

CImprovementSummaryWnd::CImprovementSummaryWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  SetName("ImprovementSummaryWnd");
}

CImprovementSummaryWnd::~CImprovementSummaryWnd() = default;

void CImprovementSummaryWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CImprovementSummaryWnd::LoadScreen() {
  // When the package does not load, both list pointers stay null; UpdateFields tests each before
  // it uses it.
  if (!LoadScreenPackage(*this, "screens\\ImprovmentSummaryWnd.dxpack")) return;
  FitToBackControl(Field(ids::ImprovmentSummaryWnd::Improvments_Window_Back));
  // These control names are also the entries of their texts in the window's table, so one string
  // serves both lookups.
  for (const char* objId : {kDoneButton, "Improvments_Totals_Title", "Improvemts_Title"})
    SetFieldText(Field(objId), PlanetTableText(kSummaryTable, objId).c_str());
  m_improvementList = FieldAs<CustomListBox>(Field(ids::ImprovmentSummaryWnd::Improvments_ListBox_Back));
  m_totalsList = FieldAs<CustomListBox>(Field(ids::ImprovmentSummaryWnd::Improvments_Totals_List_Back));
}

void CImprovementSummaryWnd::Show() {
  if (!m_created) Create();
  classEditFieldWin::Show();
}

// The base class's Refresh is left out, and that is what keeps the refresh flag set. Adding the
// call would end the tint at each showing.
void CImprovementSummaryWnd::Refresh() {
  if (!m_created) Create();
  ApplyLocalPlayerColour(*this);
}

WORD CImprovementSummaryWnd::Field(const char* objId) const { return GetFieldId(objId); }

std::string CImprovementSummaryWnd::FieldText(const char* objId) const {
  // A std::string must not be built from a null pointer, so a missing text becomes an empty one.
  const char* text = GetFieldText(Field(objId));
  return text != nullptr ? text : "";
}

// True when the owner's ethics are good, the improvement's internal name is "InitialColony" in any
// letter case, and the treasury counts the colony among the most populous. m_planet must be set;
// UpdateFields has checked it before the rows are built.
bool CImprovementSummaryWnd::IsUpkeepWaived(IPlanetImprovement* improvement) const {
  const classColony* colony = m_planet->GetColony();
  // An unowned planet has a negative owner. It is sorted out before the cast, which would turn -1
  // into a huge unsigned index.
  const classCivilization* owner =
      g_pGalaxy != nullptr && m_planet->GetOwner() >= 0
          ? g_pGalaxy->GetCivilization(static_cast<ULONG>(m_planet->GetOwner()))
          : nullptr;
  // Without an owner or a colony nothing is waived, so the upkeep is listed and summed.
  if (owner == nullptr || colony == nullptr || owner->Ethics().GetEthicalType() != ETHICS_GOOD) return false;
  std::string name;
  return improvement->GetInternalName(name) && plat::StrICmp(name.c_str(), "InitialColony") == 0 &&
         owner->Treasury().IsAmongMostPopulousColonies(colony);
}

void CImprovementSummaryWnd::UpdateFields() {
  if (!m_created || m_planet == nullptr) return;
  // BuildImprovementRow and AddMiningBaseRows add to these sums, so without the reset each rebuild
  // would pile onto the last one.
  m_totals.fill(0);
  // Held to the end of the method, so the rows and the totals describe the same state of the game
  // and the improvement pointers collected below stay usable meanwhile.
  GameStateGuard state;
  if (m_improvementList != nullptr) {
    m_improvementList->ClearEntries();
    // The template is handed to each new row; emptying it along with the list keeps the last
    // rebuild's contents out of this one.
    m_rowTemplate.clear();
    if (IPlanetSurface* surface = m_planet->GetSurface()) {
      std::vector<IPlanetImprovement*> finished;
      surface->CollectCompletedImprovements(finished, true);
      for (IPlanetImprovement* improvement : finished) {
        const PlanetTile tile = improvement->GetTile();
        // Applies to the ability and the figures, not to upkeep or the tile's bonus.
        const bool nullified = surface->HasAgent(tile.row, tile.column);
        IPlanetImpDBRecord* record = improvement->GetRecord();
        std::string title;
        std::string icon;
        // An improvement without a definition still gets a row. Its name is empty, so it sorts to
        // the top, and BuildImprovementRow gives it no figures.
        if (record != nullptr) {
          record->FindString("S_Name", title);
          record->FindString("S_IconName", icon);
        }
        CSummaryEntryWnd* row = nullptr;
        {
          // The braces end the render lock as soon as the row exists. The game-state lock is
          // already held, so the order is game state first, render second; a thread taking the two
          // the other way round could deadlock with this one.
          RenderLockGuard render;
          row = new CSummaryEntryWnd(m_improvementList, &m_rowTemplate);
        }
        row->SetName(title, icon.empty() ? std::string() : kImprovementIconFolder + icon);
        BuildImprovementRow(row, surface, improvement, nullified);
        m_improvementList->AddEntry(row, 0, true);
      }
    }
    AddMiningBaseRows();
    // Sorted after the mining bases are in, so that they mix with the improvements by name.
    m_improvementList->SortEntries(&CompareSummaryRowNames, true);
  }
  if (m_totalsList != nullptr) BuildTotals();
}

// Fills the slots in a fixed order: upkeep, ability, the figure table's entries, the tile's bonus.
// Absent figures take no slot, so the rest close up. With upkeep 2, Industry 8, MoraleBonus 10 and
// no agent, slots 0, 1 and 2 are used and m_totals[0], [37] and [41] rise by those amounts.
void CImprovementSummaryWnd::BuildImprovementRow(CSummaryEntryWnd* row, IPlanetSurface* surface,
                                                 IPlanetImprovement* improvement, bool nullified) {
  if (row == nullptr || surface == nullptr || improvement == nullptr) return;
  IPlanetImpDBRecord* record = improvement->GetRecord();
  if (record == nullptr) return;
  // Figures past the fifth slot are not shown but still counted.
  int index = 0;
  if (const ImprovementKindBadge* badge = FindKindBadge(record->GetType()))
    row->SetIcon6(Icon(badge->picture), PlanetText(badge->title));

  // Upkeep is paid whoever spies on the tile.
  const LONG maintenance = ImprovementRecordInt(record, "Maintenance");
  // Waived upkeep is neither shown nor summed.
  if (maintenance > 0 && !IsUpkeepWaived(improvement)) {
    row->SetSlot(index++, Icon("ImpStat_Maintenance.png"),
                 FormatSummaryValue(maintenance, PlanetTableText("Common", "bc")), PlanetText("BuildMenuMaintLabel"),
                 false);
    m_totals[kMaintenance] += maintenance;
  }

  const LONG amount = ImprovementRecordInt(record, "AbilityAmount");
  if (amount > 0) {
    const LONG ability = ImprovementRecordInt(record, "AbilityType");
    // An ability number outside the range is still shown, without an icon, but not summed: its
    // index would land in another total or outside the array. This relies on NUM_ABILITIES being
    // no more than the 36 sums reserved in Total.
    const bool known = ability >= 0 && ability < NUM_ABILITIES;
    const char* unit = AbilityUnit(ability);
    row->SetSlot(index++, known ? Icon(AbilityIcon(ability)) : std::string(),
                 FormatSummaryValue(amount, unit != nullptr ? PlanetText(unit) : std::string()),
                 PlanetText(PlanetFormat("Ability%ld", static_cast<long>(ability)).c_str()), nullified);
    if (!nullified && known) m_totals[kAbility0 + ability] += amount;
  }

  for (int i = 0; i < kImprovementFigureCount; ++i) {
    const ImprovementFigure& figure = kImprovementFigures[i];
    const LONG value = ImprovementRecordInt(record, figure.value);
    if (value <= 0) continue;
    row->SetSlot(index++, Icon(figure.picture),
                 FormatSummaryValue(value, figure.unit != nullptr ? PlanetText(figure.unit) : std::string()),
                 PlanetText(RowLabel(figure)), nullified);
    // Works because Total lists its last fourteen values in the order of kImprovementFigures. A
    // figure inserted in one has to be inserted at the same place in the other.
    if (!nullified) m_totals[kIndustry + i] += value;
  }

  // The tile's bonus multiplies the improvement's own figure; only whole
  // multiples count. It is the tile's, so it counts under an agent too.
  const PlanetTile tile = improvement->GetTile();
  const LONG kind = surface->GetBonusKind(tile.row, tile.column);
  // A strength of 2.9 counts as 2, and one below 1 becomes 0 or less and ends the method below.
  const LONG multiplier = TruncToLong(surface->GetBonusStrength(tile.row, tile.column));
  // Also keeps kind - 1 inside the ten looks.
  if (kind < 1 || kind > 10 || multiplier <= 0) return;
  const TileBonusLook& look = *kTileBonusLooks[kind - 1];
  LONG base = ImprovementRecordInt(record, look.property);
  if (base == 0 && look.fallback != nullptr) base = ImprovementRecordInt(record, look.fallback);
  // The figure itself was counted above, so the bonus adds the remaining multiples. Food 4 on a
  // tile with multiplier 3 gives extra 2 and gained 8: the slot shows "+8" with the food unit, the
  // tooltip "+200%", and the food total reaches 4 + 8 = 12. Multiplier 1 shows a bonus of +0.
  const LONG extra = multiplier - 1;
  // Multiplied in 64 bits and then clamped, so a large figure cannot overflow LONG.
  const LONG gained = ClampToLong(static_cast<long long>(extra) * base);
  m_totals[look.total] += gained;
  // Comparing pointers is enough here: kPercentUnit is one inline array, and the percentage looks
  // store its address. Those looks show the added percentage, the others the amount gained.
  const std::string value = look.unit == kPercentUnit ? SignedValue(ClampToLong(extra * 100LL), PlanetText(kPercentUnit))
                                                      : SignedValue(gained, PlanetText(look.unit));
  const std::string tooltip =
      PlanetFormat("%s %+ld%%", PlanetText(look.label).c_str(), static_cast<long>(ClampToLong(extra * 100LL)));
  row->SetSlot(index++, surface->GetBonusImage(tile.row, tile.column), value, tooltip, false);
}

void CImprovementSummaryWnd::AddMiningBaseRows() {
  if (g_pGalaxy == nullptr) return;
  const LONG count = g_pGalaxy->Objects().GetAsteroidFieldCount();
  // Slots may be empty, so the loop goes by slot number and skips the gaps. It stops at the
  // smaller of the field count and MAX_MINING_BASES.
  for (LONG i = 0; i < count && i < MAX_MINING_BASES; ++i) {
    CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(i);
    // A base without a bonus planet gives no planet anything: it is listed
    // nowhere.
    if (base == nullptr || base->IsRemoved() || base->GetBonusPlanet() != m_planet) continue;
    const LONG type = base->GetType();
    CSummaryEntryWnd* row = nullptr;
    {
      RenderLockGuard render;
      row = new CSummaryEntryWnd(m_improvementList, &m_rowTemplate);
    }
    row->SetName(base->GetName(), base->GetThumbnailPath());
    // A base of another type keeps its row, with name and picture but no figure.
    if (type >= 1 && type <= 4) {
      const MiningBaseLook& look = kMiningBaseLooks[type - 1];
      // Unlike an improvement's figures, a value of 0 is shown as well.
      const LONG value = base->GetPlanetBonus(m_planet, type, true);
      if (look.total >= 0) m_totals[look.total] += value;
      const std::string unit = PlanetTableText(look.unitTable, look.unit);
      row->SetSlot(0, Icon(look.icon), PlanetFormat("%ld %s", static_cast<long>(value), unit.c_str()),
                   PlanetTableText("MiningBaseContextWnd", look.tooltip), false);
    }
    m_improvementList->AddEntry(row, 0, true);
  }
}

void CImprovementSummaryWnd::AddTotalsRow(const std::string& text, const std::string& icon) {
  CSummaryTotalsEntryWnd* row = nullptr;
  {
    RenderLockGuard render;
    row = new CSummaryTotalsEntryWnd(m_totalsList, &m_totalsRowTemplate);
  }
  row->SetTexts(text, icon);
  m_totalsList->AddEntry(row, 0, true);
}

void CImprovementSummaryWnd::BuildTotals() {
  m_totalsList->ClearEntries();
  m_totalsRowTemplate.clear();
  const std::string percent = PlanetText(kPercentUnit);
  // Writes one line as label, number and unit: "Label 5" without a unit, "Label 5%" for the
  // percent entry, "Label 5 unit" for a word.
  auto line = [&](const char* label, LONG total, const std::string& unit, const char* icon) {
    const int value = static_cast<int>(total);
    const std::string title = PlanetText(label);
    std::string text;
    if (unit.empty())
      text = PlanetFormat("%s %d", title.c_str(), value);
    else if (unit == percent)
      text = PlanetFormat("%s %d%s", title.c_str(), value, unit.c_str());
    else
      text = PlanetFormat("%s %d %s", title.c_str(), value, unit.c_str());
    AddTotalsRow(text, Icon(icon));
  };
  if (m_totals[kMaintenance] > 0)
    line("BuildMenuMaintLabel", m_totals[kMaintenance], PlanetTableText("Common", "bc"), "ImpStat_Maintenance.png");
  // The sums gathered by ability number; an ability that nothing contributed to gets no line.
  for (int ability = 0; ability < NUM_ABILITIES; ++ability) {
    const LONG sum = m_totals[kAbility0 + ability];
    if (sum == 0) continue;
    const char* unit = AbilityUnit(ability);
    const std::string label = PlanetFormat("Ability%d", ability);
    line(label.c_str(), sum, unit != nullptr ? PlanetText(unit) : std::string(), AbilityIcon(ability));
  }
  // Industry, research and food, then the percentage bonuses: the
  // figure table's order, labels and icons, every bonus as a percentage
  // (ship speed included).
  for (int i = 0; i < kImprovementFigureCount; ++i) {
    const ImprovementFigure& figure = kImprovementFigures[i];
    const LONG total = m_totals[kIndustry + i];
    // The first three table entries alone read figure.unit. That keeps the null unit of ship speed
    // away from PlanetText.
    const bool production = i < 3;
    // Industry and research show when positive; food and the bonuses
    // whenever they are not 0.
    const bool shown = i <= 1 ? total > 0 : total != 0;
    if (!shown) continue;
    line(figure.title, total, production ? PlanetText(figure.unit) : percent, figure.picture);
  }
}

LONG CImprovementSummaryWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // The low 16 bits of the message carry the control's id and MWinKind gives the kind. Kinds
  // outside this range are answered with 0.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_ACTIVATE) return 0;
  if (kind == MWIN_MSG_ACTIVATE) {
    if (field == Field(kDoneButton)) {
      if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(kClickSound);
      Hide(1);
    }
    // Any activation is answered with 1, whether or not it came from the Done button.
    return 1;
  }
  return kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK ? 1 : 0;
}

CImprovementSummaryWnd* CreateImprovementSummaryWindow(MWin* parent) {
  auto* window = new CImprovementSummaryWnd(parent);
  // Registered before the package loads, and hidden afterwards, so a later OpenImprovementSummary
  // has a finished window to show.
  window->registration.Register(window, g_pImprovementSummaryWnd);
  window->Create();
  window->Hide(0);
  return window;
}

void OpenImprovementSummary(classPlanet* planet) {
  CImprovementSummaryWnd* window = g_pImprovementSummaryWnd;
  if (window == nullptr || planet == nullptr) return;
  window->SetPopup(1);
  window->SetPlanet(planet);
  window->Show();
}
