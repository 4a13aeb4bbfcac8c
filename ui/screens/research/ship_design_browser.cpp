/*
 * Turns the press of a category button into a filled, filtered parts list and a detail panel.
 * SelectCategory makes a series of FillPartsList calls, the first emptying the list and the rest
 * appending to it. Each fill takes the component definitions of one class, drops those the empire
 * or the design cannot use, fetches or makes the row for the style and links it under a filter
 * number, which ApplyFilter later selects. UpdateEntrySizes has to follow a fill, because
 * GetPartDescription reads the size from the row. ReleaseEntryCache must empty the list before the
 * rows are released.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "control_ids/ShipDesignWnd.h"
#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/render_lock.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/game_types.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "graphics/ship_graphic.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ports/interface_color.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/push_button.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/research/component_entry_wnd.h"
#include "ui/screens/research/ship_design_screen.h"
#include "ui/screens/research/ship_design_window.h"
#include "platform/safeguards.h"

// The component browser: which parts each category lists and in which
// order, the filters, the row cache the designer keeps for the whole game,
// the texts that describe a part and the detail panel. The same list
// service fills the shipyard's and the starport's design lists.
//
// Rows are built once per component and style and kept in the cache; a fill
// only links cached rows into a list. Lists never own these rows.

namespace {

constexpr const char* kBrowserDesignTable = "SDesignWnd";
constexpr const char* kBrowserEntryTable = "SDesignEntryWnd";
constexpr int kBrowserCategoryCount = 6;
constexpr int kBrowserFilterCount = 6;
constexpr int kBrowserExtrasCategory = 5;

// The six category buttons, their caption keys and what each lists.
struct BrowserCategory {
  const char* button;
  const char* caption;
};
// A category's number is its place in this table. kBrowserCaptionKeys, kBrowserExtrasCategory,
// m_rememberedFilters and the switch in SelectCategory go by the same number, so a change of order
// here has to be made there too.
constexpr BrowserCategory kBrowserCategories[kBrowserCategoryCount] = {
    {"SDesign_Hull_Button", "Hulls"},       {"SDesign_Weapons_Button", "Weapons"},
    {"SDesign_Defense_Button", "Defenses"}, {"SDesign_Propulsion_Button", "Engines"},
    {"SDesign_Modules_Button", "Modules"},  {"SDesign_Bling_Button", "Extras"},
};
// The text of string table "SDesignWnd" a caption stands for.
constexpr const char* kBrowserCaptionKeys[kBrowserCategoryCount] = {"AvailableHulls",    "AvailableWeapons",
                                                                    "AvailableDefenses", "AvailableEngines",
                                                                    "AvailableModules",  "AvailableExtras"};

std::string BrowserText(const char* table, const char* entry) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return text != nullptr ? text : std::string();
}

// The index counts from zero, the button names from one: 0 gives "SDesign_Button_Filter_1".
std::string BrowserFilterButtonName(int index) { return plat::Format("SDesign_Button_Filter_%d", index + 1); }

// The abilities of parts that decide which modules a design may take.
enum : unsigned {
  // One bit for each ability, so the abilities of a part or a whole design fit in one number:
  // Colonize and Troops together give 1 | 4 = 5.
  kBrowserColonize = 1,
  kBrowserTrade = 2,
  kBrowserTroops = 4,
  kBrowserConstructStarbase = 8,
  kBrowserSpaceTruck = 16,
};
constexpr unsigned kBrowserSpecialModules =
    kBrowserColonize | kBrowserTrade | kBrowserTroops | kBrowserConstructStarbase | kBrowserSpaceTruck;

// Ability names must match exactly, case included; a name not listed here adds no bit.
unsigned BrowserAbilityFlags(const CComponentDef* component) {
  unsigned flags = 0;
  if (component == nullptr) return flags;
  std::vector<std::string> abilities;
  component->GetValues("Ability", abilities);
  for (const std::string& ability : abilities) {
    if (ability == "Colonize") flags |= kBrowserColonize;
    if (ability == "Trade") flags |= kBrowserTrade;
    if (ability == "Troops") flags |= kBrowserTroops;
    if (ability == "ConstructStarbase") flags |= kBrowserConstructStarbase;
    if (ability == "SpaceTruck") flags |= kBrowserSpaceTruck;
  }
  return flags;
}

// One trade module is enough to mark the whole design. Without a design the result is 0, and
// BrowserModuleFits then accepts any module.
unsigned BrowserDesignAbilityFlags(const classShipTypes* design) {
  unsigned flags = 0;
  if (design != nullptr)
    for (const CComponentDef* component : design->GetComponents()) flags |= BrowserAbilityFlags(component);
  return flags;
}

// Whether a design may take one more module of these abilities: a trade,
// starbase or transport ship takes no special module; a colony or troop
// ship takes no trade, starbase or transport module.
bool BrowserModuleFits(unsigned design, unsigned module) {
  // Tested first, so the stricter rule wins when a design has both kinds: Colonize with Trade is 1
  // | 2 = 3 and takes no further special module, not even another Colonize.
  if ((design & (kBrowserTrade | kBrowserConstructStarbase | kBrowserSpaceTruck)) != 0)
    return (module & kBrowserSpecialModules) == 0;
  // Colony and troop modules may be mixed: for a design of 1 and a module of 4, 4 & (2 | 8 | 16)
  // is 0, so the module fits.
  if ((design & (kBrowserColonize | kBrowserTroops)) != 0)
    return (module & (kBrowserTrade | kBrowserConstructStarbase | kBrowserSpaceTruck)) == 0;
  return true;
}

// The fills use this to learn which styles a part comes in: a style without a model file gives no
// row.
bool BrowserModelKnown(const CComponentDef* component, const char* stylePrefix) {
  const std::string file = GetComponentModelFile(component, stylePrefix);
  return !file.empty() && ResourceManagerFileExists(("Gfx\\Models\\" + file).c_str()) != 0;
}

// The record is found by name alone, among the ship types for COMPONENT_SHIP and among the
// templates for any other class, so callers ask only for the two design classes.
classShipTypes* BrowserFindDesignRecord(const CComponentDef* component, LONG componentClass) {
  if (g_pGalaxy == nullptr || component == nullptr || component->GetName() == nullptr) return nullptr;
  return componentClass == COMPONENT_SHIP
             ? g_pGalaxy->Ships().FindShipTypeByName(component->GetName(), false)
             : g_pGalaxy->Ships().FindShipTemplateByName(component->GetName(), 0, 0);
}

// Any negative slot means the local player, which is why -1 is passed for the player's own empire.
classCivilization* BrowserEmpireOf(LONG slot) {
  if (g_pGalaxy == nullptr) return nullptr;
  return g_pGalaxy->GetCivilization(slot < 0 ? g_ulLocalPlayerID : static_cast<ULONG>(slot));
}

}  // namespace

// ---- Small operations -------------------------------------------------------------

bool CShipDesignScreen::IsSpecialModule(const CComponentDef* component) {
  return component != nullptr && component->GetComponentClass() == COMPONENT_MODULE &&
         (BrowserAbilityFlags(component) & kBrowserSpecialModules) != 0;
}

bool CShipDesignScreen::IsCategoryButton(WORD id) const {
  for (const BrowserCategory& category : kBrowserCategories)
    if (id == GetFieldId(category.button)) return true;
  return false;
}

bool CShipDesignScreen::IsFilterButton(WORD id) const {
  for (int i = 0; i < kBrowserFilterCount; ++i)
    if (id == GetFieldId(BrowserFilterButtonName(i).c_str())) return true;
  return false;
}

// The index counts from one here, like the numbers handed out in FillPartsList; one outside 1 to 6
// is ignored.
void CShipDesignScreen::SetFilterButton(int index, const char* label) {
  if (index < 1 || index > kBrowserFilterCount) return;
  const WORD id = GetFieldId(BrowserFilterButtonName(index - 1).c_str());
  SetFieldText(id, label != nullptr ? label : "");
  SetFieldHidden(id, false, false);
}

void CShipDesignScreen::HideFilterButtons() {
  for (int i = 0; i < kBrowserFilterCount; ++i)
    SetFieldHidden(GetFieldId(BrowserFilterButtonName(i).c_str()), true, false);
}

CComponentDef* CShipDesignScreen::GetDesignHull() const {
  if (m_pDesign == nullptr) return nullptr;
  for (CComponentDef* component : m_pDesign->GetComponents())
    if (component != nullptr && component->GetComponentClass() == COMPONENT_HULL) return component;
  return nullptr;
}

// ---- The row cache ----------------------------------------------------------------

CComponentEntryWnd* CShipDesignScreen::FindPartEntry(CComponentDef* component, const char* stylePrefix,
                                                     LONG styleNumber) {
  // A component can have several rows, one for each style. All are searched for the exact number
  // before the prefix is tried, so a row that merely shares the prefix cannot be returned in place
  // of the exact one.
  const auto range = m_entryCache.equal_range(component);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second->GetEntryValue() == styleNumber) return it->second;
  if (stylePrefix != nullptr)
    for (auto it = range.first; it != range.second; ++it)
      if (plat::EqualsNoCase(it->second->GetStylePrefix(), stylePrefix)) return it->second;
  return nullptr;
}

namespace {

// A row made outside a list fill (no owner list), filled for the style,
// with its design attached; the cache takes its one reference.
CComponentEntryWnd* BrowserMakeCachedRow(std::multimap<CComponentDef*, CComponentEntryWnd*>& cache,
                                         PlanetRowTemplate* rowTemplate, CComponentDef* component,
                                         const char* stylePrefix, LONG styleNumber) {
  // Makes a row without looking for an existing one. Callers try FindPartEntry first, since the
  // multimap would accept a second row for the same style.
  auto* row = new CComponentEntryWnd(nullptr, rowTemplate);
  row->AddRef();
  row->FillComponentEntry(component, stylePrefix, styleNumber);
  const LONG componentClass = component->GetComponentClass();
  if (componentClass == COMPONENT_SHIP || componentClass == COMPONENT_SHIPTEMPLATE)
    row->SetRecord(BrowserFindDesignRecord(component, componentClass));
  cache.emplace(component, row);
  return row;
}

}  // namespace

// Null means an unknown component name, or a part without a model in that style. The returned row
// belongs to the cache and carries no reference for the caller, so it must not be kept past
// ReleaseEntryCache.
CComponentEntryWnd* CShipDesignScreen::EnsurePartEntry(const char* componentName, const char* stylePrefix,
                                                       LONG styleNumber) {
  CComponentDef* component = FindComponentDef(componentName);
  if (component == nullptr) return nullptr;
  std::string prefix = stylePrefix != nullptr ? stylePrefix : "";
  if (stylePrefix == nullptr && m_pShipStyle != nullptr) {
    // Without a style the player's own serves, its module style picking the row.
    prefix = m_pShipStyle->GetPrefix();
    // Replaced together with the prefix: FindPartEntry tries the number first, so the caller's
    // number could pick a row of another style.
    styleNumber = m_pShipStyle->GetModuleStyle();
  }
  const LONG componentClass = component->GetComponentClass();
  if (componentClass != COMPONENT_SHIP && componentClass != COMPONENT_SHIPTEMPLATE &&
      !BrowserModelKnown(component, prefix.c_str()))
    return nullptr;
  if (CComponentEntryWnd* row = FindPartEntry(component, prefix.c_str(), styleNumber)) return row;
  return BrowserMakeCachedRow(m_entryCache, &m_componentRowTemplate, component, prefix.c_str(), styleNumber);
}

void CShipDesignScreen::BuildStyleEntries(LONG componentClass, const char* stylePrefix, LONG styleNumber) {
  // Pairs outside these bounds have no place in m_built. For them each call walks the components
  // again, and FindPartEntry alone prevents double rows.
  const bool tabled = componentClass >= 0 && componentClass < 10 && styleNumber >= 0 && styleNumber <= 100;
  if (tabled) {
    if (m_built[componentClass][styleNumber]) return;
    // Marked before the work, so a part skipped below for want of a model is not tried again here
    // for this pair until ReleaseEntryCache clears the mark. FillPartsList does not consult the
    // mark and can still make a row.
    m_built[componentClass][styleNumber] = true;
  }
  std::vector<CComponentDef*> components;
  CollectComponentDefsOfClass(componentClass, components);
  for (CComponentDef* component : components) {
    if (FindPartEntry(component, stylePrefix, styleNumber) != nullptr) continue;
    if (componentClass != COMPONENT_SHIP && !BrowserModelKnown(component, stylePrefix)) continue;
    // Making a row loads textures and may render a thumbnail while frames
    // are drawn.
    RenderLockGuard lock;
    // The guard lives for one pass of the loop, so the lock is given up between rows and a long
    // build does not hold it throughout.
    BrowserMakeCachedRow(m_entryCache, &m_componentRowTemplate, component, stylePrefix, styleNumber)
        ->LoadThumbnail();
  }
}

// Makes rows ahead of the first fill for what the empire can use now. What it gains later gets its
// row when FillPartsList first meets it. Without an empire or its ship style nothing is made.
void CShipDesignScreen::PrebuildEntries(classCivilization* empire) {
  if (empire == nullptr || empire->Ships().GetShipStyle() == nullptr) return;
  const CShipStyle* style = empire->Ships().GetShipStyle();
  const LONG styleNumber = style->GetStyleNumber();
  for (LONG componentClass = 0; componentClass <= COMPONENT_SHIPTEMPLATE; ++componentClass) {
    // Ordinary parts are made in style 0. Hulls take the empire's style number, so 3 gives "S3"
    // and 3; designs take the style's own prefix and the ship style's ID.
    std::string prefix = "S0";
    LONG number = 0;
    if (componentClass == COMPONENT_HULL) {
      prefix = plat::Format("S%lu", static_cast<unsigned long>(styleNumber));
      number = styleNumber;
    } else if (componentClass == COMPONENT_SHIP || componentClass == COMPONENT_SHIPTEMPLATE) {
      prefix = style->GetPrefix();
      number = empire->Ships().GetShipStyleID();
    }
    std::vector<CComponentDef*> components;
    CollectComponentDefsOfClass(componentClass, components);
    for (CComponentDef* component : components) {
      const bool design = componentClass == COMPONENT_SHIP || componentClass == COMPONENT_SHIPTEMPLATE;
      if (design) {
        classShipTypes* record = BrowserFindDesignRecord(component, componentClass);
        if (record == nullptr || !empire->Research().CanBuildShipDesign(record) ||
            !empire->Ships().CanUseShipDesign(record))
          continue;
      } else if (!empire->Research().CanUseComponent(component) ||
                 !BrowserModelKnown(component, prefix.c_str())) {
        continue;
      }
      // Checked before the lock is taken, so rows already cached cost no waiting for the renderer.
      if (FindPartEntry(component, prefix.c_str(), number) != nullptr) continue;
      RenderLockGuard lock;
      CComponentEntryWnd* row =
          BrowserMakeCachedRow(m_entryCache, &m_componentRowTemplate, component, prefix.c_str(), number);
      if (design) row->LoadThumbnail();
    }
  }
  // Structures are made in all these styles because the Extras category also lists styles other
  // than the player's. No research test is made here; FillPartsList applies it when it lists them.
  for (LONG i = 0; i <= 5; ++i)
    BuildStyleEntries(COMPONENT_STRUCTURE, plat::Format("S%ld", static_cast<long>(i)).c_str(), i);
  BuildStyleEntries(COMPONENT_STRUCTURE, "S99", 99);
  BuildStyleEntries(COMPONENT_STRUCTURE, "S100", 100);
}

void CShipDesignScreen::ReleaseEntryCache() {
  // The list lets go of its links first, then the references of the shown rows are dropped, then
  // those of the cache. Releasing first could leave the list pointing at destroyed rows.
  if (m_pPartsList != nullptr) m_pPartsList->ClearEntries();
  for (CComponentEntryWnd* row : m_shownRows) row->Release();
  m_shownRows.clear();
  // The selection points into the cache.
  m_pSelectedEntry = nullptr;
  for (auto& [component, row] : m_entryCache) row->Release();
  m_entryCache.clear();
  // With the marks left set, BuildStyleEntries would return at once and not make these rows again.
  for (auto& styles : m_built)
    for (bool& built : styles) built = false;
}

// ---- The list service ----------------------------------------------------------------

void CShipDesignScreen::FillPartsListLogged(LONG componentClass, const char* stylePrefix, LONG styleNumber,
                                            bool keep) {
  if (styleNumber < 0) DebugMessage("Ship Design Screen: Uninitialized Style Data.");
  FillPartsList(m_pPartsList, componentClass, &m_shownRows, stylePrefix, styleNumber, keep);
}

void CShipDesignScreen::FillPartsList(CustomListBox* list, LONG componentClass,
                                      std::vector<CComponentEntryWnd*>* shownRows, const char* stylePrefix,
                                      LONG styleNumber, bool keep, LONG slot) {
  if (styleNumber < 0) DebugMessage("Ship Design Screen: Uninitialized ship style Data.");
  if (list == nullptr) return;
  const std::string prefix = stylePrefix != nullptr ? stylePrefix : "";
  // The cache owns these rows; a list only links them.
  list->ownsRows = 0;
  // A fresh fill resets the rows, the label numbers and the filter buttons together. With keep,
  // rows are appended and the numbering goes on, so several classes and styles share one set of
  // filters.
  if (!keep) {
    list->ClearEntries();
    m_categoryFilters.clear();
    m_nextFilterIndex = 1;
    HideFilterButtons();
    if (shownRows != nullptr) {
      for (CComponentEntryWnd* row : *shownRows) row->Release();
      shownRows->clear();
    }
  }
  list->SetGroupFilter(0, false);
  const LONG playerSlot = slot < 0 ? static_cast<LONG>(g_ulLocalPlayerID) : slot;
  // The slot decides whose research and designs are consulted. If no empire is found, the tests
  // for use are skipped and the remaining tests alone decide.
  classCivilization* empire = BrowserEmpireOf(slot);
  const bool local = static_cast<ULONG>(playerSlot) == g_ulLocalPlayerID;
  const bool design = componentClass == COMPONENT_SHIP || componentClass == COMPONENT_SHIPTEMPLATE;
  const unsigned designAbilities = BrowserDesignAbilityFlags(m_pDesign);
  const classCivilization* localEmpire = BrowserEmpireOf(-1);
  const LONG localStyle = localEmpire != nullptr ? localEmpire->Ships().GetShipStyleID() : -1;

  std::vector<CComponentDef*> components;
  CollectComponentDefsOfClass(componentClass, components);
  for (CComponentDef* component : components) {
    if (component->GetInt("Hidden", 0) == 1) continue;
    classShipTypes* record = nullptr;
    DWORD key = 0;
    if (design) {
      record = BrowserFindDesignRecord(component, componentClass);
      // A design of another empire that the galaxy does not find by name is asked of that empire's
      // AI. The local player's designs get no such second search.
      if (record == nullptr && !local && empire != nullptr)
        record = empire->AI().FindRoleDesignByName(component->GetName());
      if (record == nullptr || record->IsObsolete() != 0 || record->IsDeleted() != 0) continue;
      if (empire != nullptr &&
          (!empire->Research().CanBuildShipDesign(record) || !empire->Ships().CanUseShipDesign(record)))
        continue;
      // Designs have two fixed groups, 2 for those made by a player or the AI and 1 for the rest.
      // They take no number from m_nextFilterIndex and bring up no filter button.
      key = record->IsUserDefined() != 0 || record->IsAIDesigned() != 0 ? 2 : 1;
    } else {
      if (empire != nullptr && !empire->Research().CanUseComponent(component)) continue;
      if (!BrowserModelKnown(component, prefix.c_str())) continue;
      if (componentClass == COMPONENT_MODULE && m_pDesign != nullptr &&
          !BrowserModuleFits(designAbilities, BrowserAbilityFlags(component)))
        continue;
      std::string label;
      // Structures are grouped by whose style they have, not by their category, so all foreign
      // styles share one label and one filter.
      if (componentClass == COMPONENT_STRUCTURE) {
        label = BrowserText(kBrowserDesignTable, styleNumber == localStyle ? "StructureStyleYou"
                                                 : styleNumber == 99 || styleNumber == 100
                                                     ? "StructureStyleGeneric"
                                                     : "StructureStyleOther");
      } else if (const char* category = component->GetString("Category", nullptr)) {
        const char* text =
            g_pStringTable != nullptr ? g_pStringTable->GetString(kBrowserDesignTable, category, 1) : nullptr;
        // A category without a table text keeps its raw name, so its parts can still be filtered.
        label = text != nullptr ? text : category;
      }
      // Labels compare without case: the map's key is the lower-case form.
      std::string labelKey;
      for (char c : label) labelKey += plat::ToLowerAscii(c);
      auto found = m_categoryFilters.find(labelKey);
      if (found == m_categoryFilters.end()) {
        // Numbers follow the order of first appearance: the labels Beam, Missile, beam get 1, 2, 1
        // and leave m_nextFilterIndex at 3. A seventh label still gets 7 but no button, so its
        // rows show only while no filter is set.
        found = m_categoryFilters.emplace(labelKey, m_nextFilterIndex++).first;
        if (found->second >= 1 && found->second <= kBrowserFilterCount)
          SetFilterButton(found->second, label.c_str());
      }
      key = static_cast<DWORD>(found->second);
    }

    CComponentEntryWnd* row = FindPartEntry(component, prefix.c_str(), styleNumber);
    if (row == nullptr) {
      row =
          BrowserMakeCachedRow(m_entryCache, &m_componentRowTemplate, component, prefix.c_str(), styleNumber);
      // The new row was made without a list, and only the galaxy was searched for its design; a
      // record found through the AI is attached here.
      row->parent = list;
      if (record != nullptr) row->SetRecord(record);
    }
    // Set at each fill, not just when the row is made, so a cached row shows the design's present
    // cost.
    if (record != nullptr) row->SetCost(record->GetStats().lCost);
    const std::string model = row->GetModelFile();
    if (!design && (model.empty() || ResourceManagerFileExists(("./gfx/models/" + model).c_str()) == 0))
      continue;
    row->LoadThumbnail();
    // This key is the group the filter compares. It is not row->key, which is set below.
    list->AddEntry(row, key, false);
    if (shownRows != nullptr) {
      // A second reference beside the cache's, given back by the next fill without keep or by
      // ReleaseEntryCache.
      row->AddRef();
      shownRows->push_back(row);
    }
    // A cached row can be linked by different lists in turn, so its owner is set at every fill and
    // names the latest one.
    row->owner = list;
    row->ownerList = list;
    row->key = row->id;
    if (componentClass == COMPONENT_SHIP) {
      row->ShowSuffixedName(true);
      // A ship's row goes by its design's identifier instead of the row's id. The record cannot be
      // null here, because designs without one were skipped above.
      row->key = static_cast<DWORD>(record->GetIdentifier());
    }
  }
  const DWORD colour = empire != nullptr ? empire->Banner().m_InterfaceColor : DEFAULT_INTERFACE_COLOR;
  list->SetColourARGB(colour);
  // Parts are sorted together with the rows kept from earlier fills. Designs and structures stay
  // in the order they were added.
  if (componentClass != COMPONENT_SHIP && componentClass != COMPONENT_SHIPTEMPLATE &&
      componentClass != COMPONENT_STRUCTURE)
    list->SortEntries(
        [](const CCustomListBoxEntry* a, const CCustomListBoxEntry* b) {
          return CompareComponentEntries(static_cast<const CComponentEntryWnd*>(a),
                                         static_cast<const CComponentEntryWnd*>(b)) < 0;
        },
        true);
  list->Relayout();
  // The preview and the panel are emptied so that they do not go on describing a part from before
  // the fill.
  if (m_pDesignView != nullptr) m_pDesignView->SetPreviewComponent(nullptr, false);
  ShowPartDetails(nullptr, nullptr);
}

// ---- Categories and filters ---------------------------------------------------------

namespace {

PushButton* BrowserButtonOf(const classEditFieldWin& screen, const char* name) {
  return screen.FieldAs<PushButton>(screen.GetFieldId(name));
}

bool BrowserIsLatched(const PushButton* button) {
  return button != nullptr && (button->flags & MWF_LATCHED) != 0;
}

void BrowserLatch(PushButton* button, bool latched) {
  if (button != nullptr) button->SetLatched(latched ? 1 : 0);
}

}  // namespace

void CShipDesignScreen::SelectCategory(WORD buttonId) {
  int pressed = -1;
  for (int i = 0; i < kBrowserCategoryCount; ++i)
    if (buttonId == GetFieldId(kBrowserCategories[i].button)) pressed = i;
  // An id that is no category button leaves before any state changes.
  if (pressed < 0) return;
  // The filter latched in the category being left is noted, -1 for none, so that coming back
  // restores it.
  if (m_currentCategory >= 0) {
    int latched = -1;
    for (int i = 0; i < kBrowserFilterCount; ++i) {
      PushButton* filter = BrowserButtonOf(*this, BrowserFilterButtonName(i).c_str());
      if (BrowserIsLatched(filter)) latched = i;
      BrowserLatch(filter, false);
    }
    m_rememberedFilters[m_currentCategory] = latched;
  } else {
    // No category was chosen before: Extras gets filter index 0 in advance, so its first showing
    // is narrowed to the first label its fills meet.
    m_rememberedFilters[kBrowserExtrasCategory] = 0;
  }
  for (int i = 0; i < kBrowserCategoryCount; ++i)
    BrowserLatch(BrowserButtonOf(*this, kBrowserCategories[i].button), i == pressed);
  // Must be compared before the next line overwrites m_currentCategory.
  const bool again = pressed == m_currentCategory;
  m_currentCategory = pressed;
  const LONG n = m_styleNumber;
  const std::string own = plat::Format("S%ld", static_cast<long>(n));

  if (again) {
    // Pressing the current category again shows it whole: the filter remembered a moment ago is
    // dropped and the rows stay, without a new fill.
    m_rememberedFilters[pressed] = -1;
    if (m_pPartsList != nullptr) m_pPartsList->SetGroupFilter(0, true);
  } else {
    const auto caption = m_categoryCaptions.find(kBrowserCategories[pressed].caption);
    const std::string text = caption != m_categoryCaptions.end()
                                 ? caption->second
                                 : BrowserText(kBrowserDesignTable, kBrowserCaptionKeys[pressed]);
    SetFieldText(GetFieldId(ids::ShipDesignWnd::SDesign_Parts_Title), text.c_str());
    auto fill = [&](LONG componentClass, const char* prefix, LONG number, bool keep) {
      FillPartsList(m_pPartsList, componentClass, &m_shownRows, prefix, number, keep);
    };
    // Every fill with the player's own style first logs a style not set up.
    auto own_fill = [&](LONG componentClass, bool keep) {
      if (n < 0) DebugMessage("Ship Design Screen: Uninitialized Style Data.");
      fill(componentClass, own.c_str(), n, keep);
    };
    switch (pressed) {
      case 0:
        own_fill(COMPONENT_HULL, false);
        fill(COMPONENT_HULL, "S99", 99, true);
        break;
      case 1:
      case 2:
      case 3: {
        const LONG componentClass = pressed == 1   ? COMPONENT_WEAPON
                                    : pressed == 2 ? COMPONENT_DEFENSE
                                                   : COMPONENT_DRIVE;
        own_fill(componentClass, false);
        // With an own style of 0 the fill above has already listed S0, and a second one would link
        // the same rows twice.
        if (n != 0) fill(componentClass, "S0", 0, true);
        fill(componentClass, "S99", 99, true);
        break;
      }
      case 4: {
        const LONG classes[] = {COMPONENT_SENSOR, COMPONENT_LIFESUPPORT, COMPONENT_MODULE};
        // Sensors come first and alone pass keep as false, so they empty the list and the other
        // two classes append.
        for (LONG componentClass : classes)
          FillPartsListLogged(componentClass, own.c_str(), n, componentClass != COMPONENT_SENSOR);
        if (n != 0)
          for (LONG componentClass : classes) fill(componentClass, "S0", 0, true);
        for (LONG componentClass : classes) fill(componentClass, "S99", 99, true);
        break;
      }
      default:
        FillPartsListLogged(COMPONENT_STRUCTURE, own.c_str(), n, false);
        fill(COMPONENT_STRUCTURE, "S99", 99, true);
        fill(COMPONENT_STRUCTURE, "S100", 100, true);
        // The own style is already listed and is left out: with n = 2 this adds 0, 1, 3, 4 and 5.
        for (LONG i = 0; i <= 5; ++i)
          if (i != n) fill(COMPONENT_STRUCTURE, plat::Format("S%ld", static_cast<long>(i)).c_str(), i, true);
        break;
    }
  }
  // Numbering starts at 1, so 2 means that a single label was met, and filtering by it would
  // change nothing.
  if (m_nextFilterIndex == 2) HideFilterButtons();
  // Has to follow the fill, since rows from the cache may still carry sizes worked out for another
  // hull.
  UpdateEntrySizes();
  for (int i = 0; i < kBrowserFilterCount; ++i) {
    const std::string name = BrowserFilterButtonName(i);
    // A remembered -1 matches no button, and the list stays unfiltered as the fill left it.
    if (i == m_rememberedFilters[pressed]) {
      BrowserLatch(BrowserButtonOf(*this, name.c_str()), false);
      ApplyFilter(GetFieldId(name.c_str()), true);
    } else {
      BrowserLatch(BrowserButtonOf(*this, name.c_str()), false);
    }
  }
}

void CShipDesignScreen::ApplyFilter(WORD buttonId, bool force) {
  for (int i = 0; i < kBrowserFilterCount; ++i) {
    const std::string name = BrowserFilterButtonName(i);
    PushButton* button = BrowserButtonOf(*this, name.c_str());
    if (GetFieldId(name.c_str()) != buttonId) {
      BrowserLatch(button, false);
      continue;
    }
    DWORD filter = 0;
    // Without force a press toggles: a latched button is released and the filter stays 0, which
    // shows every group. SelectCategory passes force to restore a filter whatever the button's
    // state.
    if (force || !BrowserIsLatched(button)) {
      // A button without a caption stands for no label: it shows everything.
      const bool captioned =
          button != nullptr && button->GetText() != nullptr && button->GetText()[0] != '\0';
      BrowserLatch(button, captioned);
      // Button i stands for label number i + 1, so "SDesign_Button_Filter_2" is i = 1 and shows
      // group 2.
      filter = captioned ? static_cast<DWORD>(i + 1) : 0;
    } else {
      BrowserLatch(button, false);
    }
    if (m_pPartsList != nullptr) m_pPartsList->SetGroupFilter(filter, true);
  }
}

void CShipDesignScreen::UpdateEntrySizes() {
  if (m_pPartsList == nullptr) return;
  // A part's size is a fixed share plus one that depends on the hull: 10 fixed and 5 for this hull
  // give 15. Without a design the hull's capacity counts as 0.
  const LONG hullSize = m_pDesign != nullptr ? m_pDesign->GetStats().lCapacity : 0;
  for (CCustomListBoxEntry* entry : m_pPartsList->rows) {
    auto* row = static_cast<CComponentEntryWnd*>(entry);
    if (const CComponentDef* component = row->GetComponent())
      row->SetSizeValue(component->GetInt("Size", 0) + component->GetSizeForHull(hullSize));
  }
}

// ---- Texts and the detail panel -----------------------------------------------------

std::string CShipDesignScreen::GetPartDescription(CComponentEntryWnd* entry) {
  if (entry == nullptr || entry->GetComponent() == nullptr) return {};
  const CComponentDef& part = *entry->GetComponent();
  // Each call returns a temporary string that lives until the whole Format call ends, so the
  // c_str() pointers passed to it stay valid.
  auto label = [](const char* key) { return BrowserText(kBrowserEntryTable, key); };
  // Taken from the row, not the definition, because the row holds the size UpdateEntrySizes worked
  // out for the present hull.
  const long size = entry->GetSizeValue();
  const int cost = part.GetInt("Cost", 0);
  // The labels are table texts; they go in as arguments, never as formats.
  switch (part.GetComponentClass()) {
    case COMPONENT_WEAPON:
    case COMPONENT_DEFENSE: {
      const bool weapon = part.GetComponentClass() == COMPONENT_WEAPON;
      const std::string className = PartClassName(part);
      return plat::Format("%s: %s\n%s: %ld\n%s: %d\n%s: %d", label("Class").c_str(), className.c_str(),
                          label("Size").c_str(), size, label("Cost").c_str(), cost,
                          label(weapon ? "Damage" : "Defense").c_str(),
                          part.GetInt(weapon ? "Damage" : "Absorption", 0));
    }
    case COMPONENT_DRIVE:
      return plat::Format("%s: %ld\n%s: %d\n%s: %d", label("Size").c_str(), size, label("Cost").c_str(), cost,
                          label("Speed").c_str(), part.GetInt("Speed", 0));
    case COMPONENT_SENSOR:
      // The cost of a sensor is worked out for the local player's empire, while the other classes
      // that show a cost use the plain "Cost" value.
      return plat::Format("%s: %ld\n%s: %ld\n%s: %ld", label("Size").c_str(), size, label("Cost").c_str(),
                          static_cast<long>(part.GetCostFor(BrowserEmpireOf(-1))), label("Sensors").c_str(),
                          static_cast<long>(part.GetSensorRange()));
    case COMPONENT_LIFESUPPORT:
      // The factor is one fifteenth, so a range of 30 is shown as 2.0.
      return plat::Format("%s: %ld\n%s: %d\n%s: %2.1f%s", label("Size").c_str(), size, label("Cost").c_str(),
                          cost, label("Range").c_str(), part.GetRange() * 0.06666667,
                          BrowserText("ShipStr", "ParsecAbbreviation").c_str());
    case COMPONENT_HULL:
      return plat::Format("%s: %ld\n%s: %d\n%s: %d", label("Capacity").c_str(), size, label("Cost").c_str(),
                          cost, label("HitPoints").c_str(), part.GetInt("HP", 0));
    case COMPONENT_SHIP:
      return part.GetString("Description", "");
    default:
      return plat::Format("%s: %ld\n%s", label("Size").c_str(), size, part.GetString("Description", ""));
  }
}

void CShipDesignScreen::ShowPartDetails(CComponentDef* component, const char* modelFile) {
  auto* preview = FieldAs<CModelViewWindow>(GetFieldId(ids::ShipDesignWnd::SDesign_Part_Picture_Static));
  if (preview == nullptr) return;
  const WORD title = GetFieldId(ids::ShipDesignWnd::SDesign_Part_Details_Title);
  const WORD text = GetFieldId(ids::ShipDesignWnd::SDesign_Part_Details_Text);
  // A missing component or model clears the picture, the title and the text together;
  // FillPartsList passes two nulls for this.
  if (component == nullptr || modelFile == nullptr || modelFile[0] == '\0') {
    preview->LoadModel(nullptr, false, nullptr);
    SetFieldText(title, "");
    SetFieldFormattedText(text, "");
    return;
  }
  const bool design = component->GetComponentClass() == COMPONENT_SHIP;
  std::string folder;
  // Only a ship design has a configuration folder. For other parts, or when no record is found,
  // the folder stays empty.
  if (design && g_pGalaxy != nullptr)
    if (const classShipTypes* record = BrowserFindDesignRecord(component, COMPONENT_SHIP))
      folder = g_pGalaxy->Ships().GetShipConfigDir(record);
  preview->LoadModel(modelFile, design, folder.c_str());
  SetFieldText(title, component->GetString("DisplayName", ""));
  // The empire's logo goes on a part that carries it.
  const classCivilization* local = BrowserEmpireOf(-1);
  if (component->GetApplyCivLogo() != 0 && local != nullptr) {
    // GetModel hands out a reference of its own: the holder gives it back.
    const CCoreRef<ISceneNode> model = CCoreRef<ISceneNode>::Adopt(preview->GetModel());
    ShipGraphicOf ship(model.Get());
    // A model that is not a ship graphic keeps the look it was loaded with.
    if (ship) {
      char drive[plat::MAX_DRIVE] = "", folderPart[plat::MAX_DIR] = "", file[plat::MAX_FNAME] = "",
           extension[plat::MAX_EXT] = "";
      plat::SplitPath(local->Banner().m_Logo.c_str(), drive, folderPart, file, extension);
      ship->SetCivLogo((std::string(drive) + folderPart).c_str(), file, extension);
      ship->ApplyLogoToAllFrames();
    }
  }
  // The figures come from the list's selected row, not from the component passed in, so that
  // component's row has to be selected before this call. With no selection they are empty.
  const std::string figures = GetPartDescription(
      m_pPartsList != nullptr ? static_cast<CComponentEntryWnd*>(m_pPartsList->GetSelectedEntry()) : nullptr);
  const std::string description = component->GetString("Description", "");
  const std::string shown = description.empty() ? figures : description + "\n\n" + figures;
  SetFieldFormattedText(text, shown.c_str());
}
