/*
 * Turns constructors into a starbase or into modules of one, through a popup that lists what can
 * be built. A popup request calls SetUp, which stores the constructors and the starbase as ids,
 * finds the resource and raises m_refill; UpdateFields then refills the list and redraws texts and
 * the 3D view. Accept goes to BuildStarbase while no starbase resolves, and to BuildSelectedModule
 * otherwise. Both take constructors from the back of m_constructorIds, and a finished build leads
 * back to UpdateFields, so several can be spent in one opening.
 */
#include "ui/screens/fleet/starbase_wnd.h"

#include <string>
#include <vector>

#include "control_ids/StarbaseEntryWnd.h"
#include "control_ids/StarbaseWnd.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_research.h"
#include "empire/civilization_treasury.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_senate.h"
#include "galaxy/sector_mapper.h"
#include "graphics/starbox.h"
#include "objects/anomaly.h"
#include "objects/encounter_rules.h"
#include "objects/fleet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "scene3d/scene_node.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/fleet_panel_values.h"
#include "ui/screens/fleet/ship_windows_common.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CStarbaseWnd* g_pStarbaseWnd = nullptr;

namespace {

constexpr const char* kWindowTable = "StarbaseWnd";

// The starbase types as choices: name, description and picture by type.
struct StarbaseChoice {
  const char* name;
  const char* description;
  const char* picture;
};
// The order has to match the numeric values of the STARBASE_TYPE constants, because FillChoiceList
// indexes this table directly with the type.
const StarbaseChoice kChoices[] = {
    {"MilitaryStarbase", "MilitaryStarbaseDescription", "Gfx\\Overlays\\Starbase_Mill_48.png"},
    {"EconomyStarbase", "EconomyStarbaseDescription", "Gfx\\Overlays\\Starbase_Res_48.png"},
    {"CultureStarbase", "CultureStarbaseDescription", "Gfx\\Overlays\\Starbase_So_48.png"},
    {"ResourceStarbase", "ResourceStarbaseDescription", "Gfx\\Overlays\\Starbase_Mine_48.png"},
};

std::string WindowText(const char* entry) { return PlanetTableText(kWindowTable, entry); }

// One bonus of three named after the last positive one, or all three when
// each is positive (with the first value): "%s +%ld".
std::string BonusText(const float values[3], const char* const names[3], const char* all) {
  // Whether a bonus counts is decided on the float, but the printed number is cut to a whole one:
  // 2.7 shows as +2.
  const LONG v[3] = {static_cast<LONG>(values[0]), static_cast<LONG>(values[1]),
                     static_cast<LONG>(values[2])};
  const char* name = nullptr;
  LONG value = 0;
  if (values[0] > 0 && values[1] > 0 && values[2] > 0) {
    name = all;
    value = v[0];
  } else {
    // The loop has no break, so a later positive value replaces an earlier one: {0, 3, 5} gives
    // the third name with +5. {2, 3, 5} never gets here and gives the common name with +2.
    for (int i = 0; i < 3; ++i)
      if (values[i] > 0) {
        name = names[i];
        value = v[i];
      }
  }
  // With no positive value the text is empty, and SetModule then shows at most the cost part.
  if (name == nullptr) return std::string();
  return PlanetFormat("%s +%ld", PlanetTableText(kStarbaseAbilityTable, name).c_str(),
                      static_cast<long>(value));
}

// Splits a packed ARGB value into four floats from 0 to 1. Alpha sits in the top byte but goes
// last, as D3DXCOLOR takes red, green, blue, alpha: 0xFF804000 becomes about (0.50, 0.25, 0, 1).
D3DXCOLOR Colour(DWORD argb) {
  return D3DXCOLOR(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                   ((argb >> 24) & 0xFF) / 255.0f);
}

}  // namespace

// ---- Row ----------------------------------------------------------------------

CStarbaseEntryWnd::CStarbaseEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions)
    : CCustomListBoxEntry(list) {
  SetName("StarbaseEntryWnd");
  // The definitions vector belongs to the window and is passed to each row it makes. If the
  // package does not load, the constructor stops before touching any field.
  if (!LoadRowPackage(*this, "screens\\StarbaseEntryWnd.dxpack", rowDefinitions,
                      ids::StarbaseEntryWnd::StarBase_Entry_Back))
    return;
  // The icons never change; SetModule shows, hides and greys them.
  static constexpr struct {
    const char* objId;
    bool defense;
    int type;
  } kIcons[] = {{"Starbase_Entry_Beam", false, 1}, {"Starbase_Entry_Missile", false, 2},
                {"Starbase_Entry_Mass", false, 0}, {"Starbase_Entry_Shield", true, 1},
                {"Starbase_Entry_Point", true, 2}, {"Starbase_Entry_Armor", true, 0}};
  for (const auto& icon : kIcons) ShowCombatIcon(*this, icon.objId, icon.defense, icon.type);
  SetPictureFrame(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Ship_Assist_Icon), kAssistIconPicture);
  // Both icon groups and the assist icon start hidden. SetChoice never touches them, so a
  // starbase-type row shows none; SetModule reveals what a module needs.
  SetFieldHidden(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Wep_Back), true, false);
  SetFieldHidden(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Def_Back), true, false);
  SetFieldHidden(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Ship_Assist_Icon), true, false);
}

void CStarbaseEntryWnd::SetChoice(const char* picture, const char* name, const char* description) {
  // A type row carries no module, so GetModule returns null and BuildSelectedModule does nothing
  // for it.
  m_module = nullptr;
  SetPictureFrame(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Image), picture);
  SetFieldText(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Name_Title), name);
  SetFieldText(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Details_Title), description);
}

// Picks text and icons by the module's ability, then adds the cost. The pointer is kept for
// GetModule, so the definition must outlive the row. A null module hides the icons and leaves the
// texts and picture as they were.
void CStarbaseEntryWnd::SetModule(const classStarbaseModule* module, classCivilization* civ) {
  m_module = module;
  const WORD weapons = GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Wep_Back);
  const WORD defences = GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Def_Back);
  // Hidden first for each module, because only the two assist cases below show it again.
  SetFieldHidden(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Ship_Assist_Icon), true, false);
  if (module == nullptr) {
    SetFieldHidden(weapons, true, false);
    SetFieldHidden(defences, true, false);
    return;
  }
  // The four name tables follow the reordered value arrays below, not the order stored in the
  // module, since BonusText pairs them by index. A stored attack of {4, 0, 0} becomes {0, 0, 4}
  // and is named MassDrivers with +4.
  static const char* const kAttack[] = {"Beam", "Missiles", "MassDrivers"};
  static const char* const kDefense[] = {"Shields", "PointDefense", "Armor"};
  static const char* const kAttackAssist[] = {"BeamAssist", "MissileAssist", "MassDriverAssist"};
  static const char* const kDefenseAssist[] = {"ShieldAssist", "PointDefenseAssist", "ArmorAssist"};
  // Beam, missile, mass driver; shield, point defence, armour.
  const float attack[3] = {module->m_Attack[1], module->m_Attack[2], module->m_Attack[0]};
  const float defense[3] = {module->m_Defense[1], module->m_Defense[2], module->m_Defense[0]};
  const std::string abilityText = PlanetTableText(kStarbaseAbilityTable, module->m_AbilityText.c_str());
  std::string details;
  bool weaponIcons = false;
  bool defenceIcons = false;
  switch (module->m_lAbility) {
    case SB_ATTACK_ASSIST:
      details = BonusText(attack, kAttackAssist, "OverallAssist");
      weaponIcons = true;
      SetFieldHidden(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Ship_Assist_Icon), false, false);
      break;
    case SB_DEFENSE_ASSIST:
      details = BonusText(defense, kDefenseAssist, "OverallDefenseAssist");
      weaponIcons = true;
      SetFieldHidden(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Ship_Assist_Icon), false, false);
      break;
    case SB_DEFENSE:
      details = BonusText(defense, kDefense, "OverallDefense");
      defenceIcons = true;
      break;
    case SB_ATTACK:
      details = BonusText(attack, kAttack, "OverallAttack");
      weaponIcons = true;
      break;
    // These abilities show a plain signed number, while the default case adds a percent sign: a
    // value of 5 reads "+5" here and "+5%" there.
    case SB_SPEED_ASSIST:
    case SB_SLOW_ENEMIES:
    case SB_SENSORS:
    case SB_REPAIR_SB:
      details = PlanetFormat("%s: %+ld", abilityText.c_str(), static_cast<long>(module->m_lAbilityValue));
      break;
    default:
      details = PlanetFormat("%s: %+ld%%", abilityText.c_str(), static_cast<long>(module->m_lAbilityValue));
      break;
  }
  SetFieldHidden(weapons, !weaponIcons, false);
  SetFieldHidden(defences, !defenceIcons, false);
  if (weaponIcons) {
    const char* const icons[] = {"Starbase_Entry_Beam", "Starbase_Entry_Missile", "Starbase_Entry_Mass"};
    for (int i = 0; i < 3; ++i) {
      // Either array can light an icon, because the defence assist case also uses the weapon
      // icons: a shield bonus lights the beam icon. Values are cut to whole numbers first, so 0.6
      // leaves the icon greyed.
      const bool on = static_cast<LONG>(attack[i]) > 0 || static_cast<LONG>(defense[i]) > 0;
      SetFieldDisabled(GetFieldId(icons[i]), on ? 0 : 1, 1);
    }
  }
  if (defenceIcons) {
    const char* const icons[] = {"Starbase_Entry_Shield", "Starbase_Entry_Point", "Starbase_Entry_Armor"};
    // The same whole-number rule as for the weapons: a defence below 1 greys its icon.
    for (int i = 0; i < 3; ++i)
      SetFieldDisabled(GetFieldId(icons[i]), static_cast<LONG>(defense[i]) < 1 ? 1 : 0, 1);
  }
  SetFieldText(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Name_Title), module->m_Name.c_str());
  SetPictureFrame(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Image),
                  StarbaseTypePicture(module->m_lStarbaseType));
  // The cost depends on the civilization passed in. Zero or less adds nothing; a cost of 500 puts
  // a separator, the ExtraCost label, 500 and the money unit after the bonus.
  const LONG cost = module->GetModuleCost(civ);
  if (cost > 0) {
    details = PlanetFormat("%s  |  %s %d %s", details.c_str(),
                           PlanetTableText(kStarbaseAbilityTable, "ExtraCost").c_str(),
                           static_cast<int>(cost), PlanetTableText("Units", "Money").c_str());
  }
  SetFieldText(GetFieldId(ids::StarbaseEntryWnd::Starbase_Entry_Details_Title), details.c_str());
}

std::string CStarbaseEntryWnd::FieldText(const char* objId) const { return ShipWindowText(*this, objId); }
bool CStarbaseEntryWnd::IsFieldShown(const char* objId) const { return ShipWindowShown(*this, objId); }
bool CStarbaseEntryWnd::IsFieldDisabled(const char* objId) const { return ShipWindowDisabled(*this, objId); }

// ---- Window ---------------------------------------------------------------------

CStarbaseWnd::CStarbaseWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // This has to come before Create loads the package, whose StarBase_3D_Window field LoadScreen
  // takes as a CModelViewWindow.
  RegisterModelViewType(*controlGroup);
  SetName("StarbaseWnd");
}

CStarbaseWnd::~CStarbaseWnd() = default;

void CStarbaseWnd::Create() {
  // Refresh and UpdateFields call Create each time they run, so the m_created guard is what limits
  // the package load to one attempt.
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CStarbaseWnd::LoadScreen() {
  // When the load fails, m_list and m_modelView stay null. The methods that fill the list or show
  // the model test for that.
  if (!LoadScreenPackage(*this, "screens\\StarbaseWnd.dxpack")) return;
  FitToBackControl(GetFieldId(ids::StarbaseWnd::StarBase_Back));
  static constexpr ShipWindowCaption kCaptions[] = {
      {"StarBase_Accept_Button", "AcceptBtn"},           {"StarBase_Cancel_Button", "CancelBtn"},
      {"StarBase_List_Title", "WhatDoYouWantToBuild"},   {"StarBase_Diologue_Title", "ScreenTitle"},
      {"StarBase_Stat_Title_1", "MaxModules"},           {"StarBase_Stat_Title_2", "InstalledModules"},
      {"StarBase_Stat_Title_3", "AvailableConstructors"}};
  SetShipWindowCaptions(*this, kWindowTable, kCaptions);
  m_list = FieldAs<CustomListBox>(GetFieldId(ids::StarbaseWnd::StarBase_CustomList_Back));
  m_modelView = FieldAs<CModelViewWindow>(GetFieldId(ids::StarbaseWnd::StarBase_3D_Window));
  if (m_modelView == nullptr) return;
  m_modelView->Show();
  m_modelView->InitCamera();
  m_modelView->SetAutoRotation(0.0f);
  m_modelView->SetLight(D3DXVECTOR3(0.0f, -1.0f, 0.0f), D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
  // The starbox comes with a reference held here. It is released only after the view has been
  // given the starbox as its background; a missing scene or starbox just leaves the background
  // unset.
  if (IScene* scene = m_modelView->GetScene()) {
    if (CStarbox* starbox = CreateStarbox(scene, 2000, 50, false)) {
      m_modelView->SetBackground(starbox);
      starbox->Release();
    }
  }
}

void CStarbaseWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// The ship is looked up again at each call instead of being kept as a pointer between messages, so
// callers test the result for null. The id is -1 when there is no starbase.
classStarShip* CStarbaseWnd::GetStarbase() const { return ShipById(m_starbaseId); }

std::vector<classStarShip*> CStarbaseWnd::GetConstructors() const {
  std::vector<classStarShip*> out;
  // Ids that no longer resolve to a ship are skipped, so the result can be shorter than
  // GetConstructorCount, which counts the ids.
  for (LONG shipId : m_constructorIds)
    if (classStarShip* ship = ShipById(shipId)) out.push_back(ship);
  return out;
}

// Constructors are spent from the back of the list: this names the next one to use, and
// PopConstructor drops its id. The result is null for an empty list or an id that no longer
// resolves.
classStarShip* CStarbaseWnd::LastConstructor() const {
  return m_constructorIds.empty() ? nullptr : ShipById(m_constructorIds.back());
}

void CStarbaseWnd::PopConstructor() {
  // Only the id is dropped; the ship itself is not touched. Callers therefore fetch the pointer
  // through LastConstructor before popping and go on using it.
  if (!m_constructorIds.empty()) m_constructorIds.pop_back();
}

// The owner of the next constructor comes first; the local player's civilization stands in when no
// constructor resolves. Without a galaxy the result is null, which UpdateFields and ShowModel
// allow for.
classCivilization* CStarbaseWnd::CostCivilization() const {
  if (classStarShip* last = LastConstructor()) return last->GetOwnerCiv();
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

// Asks the constructor at the front of the list, whereas the build methods take theirs from the
// back; the two are the same ship when one is left. It takes the lock itself because the
// confirmation prompt calls it from outside this window.
bool CStarbaseWnd::CanFirstConstructorUpgrade() {
  GameStateGuard lock;
  classStarShip* first = m_constructorIds.empty() ? nullptr : ShipById(m_constructorIds.front());
  return first != nullptr && first->CanUpgradeStarbase(GetStarbase());
}

// Replaces the whole state of an earlier opening: starbase id, constructors and resource. A null
// ship leaves the constructor list empty, and a null starbase sets the id to -1, which leads to
// the choice of a starbase type.
void CStarbaseWnd::SetUp(classStarShip* ship, classStarShip* starbase) {
  GameStateGuard lock;
  m_starbaseId = starbase != nullptr ? starbase->GetIndex() : -1;
  m_constructorIds.clear();
  m_resource = nullptr;
  if (ship != nullptr && g_pSectorMapper != nullptr) {
    // The tile's ships are gathered into a local list before any fleet is broken up, so taking
    // members out of a fleet does not change the list being walked.
    std::vector<classStarShip*> ships;
    g_pSectorMapper->GetShipsAtPoint(ship->GetPosition(), ships, static_cast<LONG>(g_ulLocalPlayerID), false);
    for (classStarShip* found : ships) {
      if (found->IsFleet()) {
        // The fleet gives its constructors up (even when the player then
        // cancels): they stand on the map beside it.
        std::vector<classStarShip*> released;
        static_cast<CFleet*>(found)->ExtractWithAbility(SHIP_ABILITY_CONSTRUCT_STARBASE, released);
        for (classStarShip* member : released) m_constructorIds.push_back(member->GetIndex());
      } else if (found->HasAbilityFlags(SHIP_ABILITY_CONSTRUCT_STARBASE)) {
        m_constructorIds.push_back(found->GetIndex());
      }
    }
  }
  // An existing starbase brings its own resource, even when that is null. Otherwise the ship's
  // first target is used if it is a resource at most one tile away; at distance 2, or with another
  // kind of target, the resource at the ship's own position is looked up instead.
  if (starbase != nullptr && starbase->GetStarbase() != nullptr) {
    m_resource = starbase->GetStarbase()->m_pResource;
  } else if (ship != nullptr) {
    auto* target = dynamic_cast<classResource*>(ship->GetFirstTarget());
    if (target != nullptr && ship->TileDistanceToObject(target, TILE_METRIC_MAX) <= 1) {
      m_resource = target;
    } else if (g_pSectorMapper != nullptr) {
      LONG first = 1;
      m_resource = g_pSectorMapper->GetResourceAtPoint(ship->GetPosition(), first, false);
    }
  }
  // The controls are not touched here. The next UpdateFields sees the flag and fills the list from
  // the new state.
  m_refill = true;
}

// Decides whether a module gets a row. The starbase must have its starbase record, which is
// dereferenced at once; FillChoiceList checks that before calling.
bool CStarbaseWnd::Offers(const classStarbaseModule& module, classStarShip& starbase,
                          classCivilization* owner) const {
  const classStarbase& record = *starbase.GetStarbase();
  // The research check comes before the repair case, so the repair module also needs its
  // technology. Without an owner nothing is offered.
  if (owner == nullptr || !owner->Research().MeetsTechRequirements(&module)) return false;
  // The repair module is offered to a damaged starbase, also once built.
  if (module.m_lAbility == SB_REPAIR_SB) return starbase.UpdateHitPoints() < starbase.CalcMaxHitPoints();
  // Any other module needs its prerequisite present and must not be built yet, so it is offered at
  // most once.
  return record.HasRequiredModule(&module) && !record.HasModule(module.m_lModuleNumber);
}

void CStarbaseWnd::AddModuleRow(const classStarbaseModule& module, classCivilization* civ) {
  auto* row = new CStarbaseEntryWnd(m_list, &m_rowDefinitions);
  // The row keeps a pointer to the module, so the caller has to pass an entry of the galaxy's
  // registry and not a temporary copy.
  row->SetModule(&module, civ);
  row->key = static_cast<DWORD>(module.m_lModuleNumber);
  m_list->AddEntry(row, 0, false);
}

void CStarbaseWnd::FillChoiceList() {
  m_moduleCount = 0;
  // Cleared before the list is tested, so each request for a refill is used up by one call.
  m_refill = false;
  if (m_list == nullptr) return;
  m_list->ClearEntries();
  classStarShip* starbase = GetStarbase();
  const WORD title = GetFieldId(ids::StarbaseWnd::StarBase_List_Title);
  // A ship that resolves but has no starbase record is treated like no starbase, and the list then
  // offers starbase types.
  if (starbase == nullptr || starbase->GetStarbase() == nullptr) {
    SetFieldText(title, WindowText("WhatDoYouWantToBuild").c_str());
    auto addChoice = [this](LONG type) {
      auto* row = new CStarbaseEntryWnd(m_list, &m_rowDefinitions);
      const StarbaseChoice& choice = kChoices[type];
      row->SetChoice(choice.picture, WindowText(choice.name).c_str(), WindowText(choice.description).c_str());
      // The key carries the type to BuildStarbase, which reads it back from the selected row.
      row->key = static_cast<DWORD>(type);
      m_list->AddEntry(row, 0, false);
    };
    // A known resource leaves the resource type as the single choice; without one the other three
    // are offered. The resource type is thus never listed without a resource to harvest.
    if (m_resource != nullptr) {
      addChoice(STARBASE_TYPE_RESOURCE);
    } else {
      for (LONG type : {STARBASE_TYPE_MILITARY, STARBASE_TYPE_ECONOMIC, STARBASE_TYPE_CULTURE})
        addChoice(type);
    }
  } else {
    // Without constructors the list only informs: the title says which modules are available, and
    // Accept just closes the window.
    SetFieldText(title,
                 WindowText(m_constructorIds.empty() ? "AvailableModules" : "ChooseModuleToBuild").c_str());
    classCivilization* owner = starbase->GetOwnerCiv();
    const LONG type = starbase->GetStarbase()->m_lType;
    for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules()) {
      if (module == nullptr ||
          (module->m_lStarbaseType != type && module->m_lStarbaseType != STARBASE_TYPE_ANY))
        continue;
      // Counts the modules that fit this starbase's type, before Offers filters them. With 12
      // fitting modules of which 3 can be built now, the list has 3 rows while the counter shows
      // 12.
      ++m_moduleCount;
      // A healthy starbase is not offered repairs, nor counts them.
      if (module->m_lAbility == SB_REPAIR_SB && starbase->UpdateHitPoints() >= starbase->CalcMaxHitPoints())
        --m_moduleCount;
      if (Offers(*module, *starbase, owner)) AddModuleRow(*module, owner);
    }
  }
  m_list->Relayout();
  // Selecting the first row lets Accept work without a click in the list.
  m_list->SelectFirstEntry();
  m_list->SetColourARGB(GetInterfaceColor());
}

// Adds the rows that a newly built module makes possible and leaves the others in place, so the
// list need not be refilled. It must run after AddStarbaseModule, because it asks the starbase's
// record what is already built.
void CStarbaseWnd::AddModulesUnlockedBy(const classStarbaseModule* unlocking) {
  classStarShip* starbase = GetStarbase();
  if (unlocking == nullptr || m_list == nullptr || starbase == nullptr || starbase->GetStarbase() == nullptr)
    return;
  const classStarbase& record = *starbase->GetStarbase();
  classCivilization* owner = starbase->GetOwnerCiv();
  for (const auto& module : g_pGalaxy->Registries().GetStarbaseModules()) {
    // Only direct followers are considered: after module 7 is built, just the modules whose
    // m_lRequiredModule is 7 are looked at.
    if (module == nullptr || module->m_lRequiredModule != unlocking->m_lModuleNumber) continue;
    if (module->m_lStarbaseType != record.m_lType && module->m_lStarbaseType != STARBASE_TYPE_ANY) continue;
    if (record.HasModule(module->m_lModuleNumber) || owner == nullptr ||
        !owner->Research().MeetsTechRequirements(module.get()) || !record.HasRequiredModule(module.get()))
      continue;
    AddModuleRow(*module, owner);
  }
  m_list->Relayout();
  m_list->SelectFirstEntry();
}

// Shows the starbase with its resource attached, the resource alone when there is no starbase, or
// an empty view when no graphic could be made. Each call makes new graphics through the galaxy
// map, so without the map the view is emptied.
void CStarbaseWnd::ShowModel(classStarShip* starbase, classCivilization* civ) {
  if (m_modelView == nullptr) return;
  CGalaxyMapWnd* map = GetGalaxyMap();
  ISceneNode* node = nullptr;
  if (map != nullptr && starbase != nullptr) {
    node = map->CreateStarbaseGraphic(starbase, true);
    if (node != nullptr) {
      node->SetName("Model");
      D3DXMATRIX identity;
      D3DXMatrixIdentity(&identity);
      // An identity matrix puts the starbase at the origin of the view in place of any position
      // set for the map.
      node->SetLocalMatrix(&identity);
      if (m_resource != nullptr)
        if (ISceneNode* resource = map->CreateResourceGraphic(m_resource, true)) {
          // As a child node the resource belongs to the starbase's model, so the view gets one
          // node for both. The local reference is given up once the child is attached.
          node->AddChild(resource);
          resource->Release();
        }
    }
  } else if (map != nullptr && m_resource != nullptr) {
    node = map->CreateResourceGraphic(m_resource, true);
  }
  if (node == nullptr) {
    m_modelView->LoadModel("", false, nullptr);
    return;
  }
  // The view gets the node before the local reference is released; in the other order the node
  // could be gone before the view has it.
  m_modelView->SetModel(node);
  node->Release();
  // The banner colours go on after SetModel, since they apply to the model the view holds. A
  // resource shown alone keeps its own colours.
  if (starbase != nullptr && civ != nullptr) {
    m_modelView->SetModelColor(0, Colour(civ->Banner().m_BaseColor));
    m_modelView->SetModelColor(1, Colour(civ->Banner().m_TrimColor));
    m_modelView->SetModelColor(2, Colour(civ->Banner().m_EngineColor));
  }
}

void CStarbaseWnd::UpdateFields() {
  Create();
  GameStateGuard lock;
  classCivilization* civ = CostCivilization();
  SetFieldText(GetFieldId(ids::StarbaseWnd::StarBase_Stat_Value_3),
               PlanetFormat("%ld", static_cast<long>(m_constructorIds.size())).c_str());
  // This must come before the counters are written, because FillChoiceList sets m_moduleCount.
  // When the flag is down the list stays, with the rows that a purchase has just removed or added.
  if (m_refill) FillChoiceList();
  classStarShip* starbase = GetStarbase();
  const WORD details = GetFieldId(ids::StarbaseWnd::Starbase_Details_Text);
  if (starbase != nullptr && starbase->GetStarbase() != nullptr) {
    SetFieldText(GetFieldId(ids::StarbaseWnd::Starbase_Name_Title), starbase->GetName().c_str());
    std::string abilities;
    if (g_pGalaxy != nullptr) g_pGalaxy->Descriptions().GetStarbaseAbilitiesText(abilities, starbase);
    SetFieldFormattedText(details, abilities.c_str());
    SetFieldText(GetFieldId(ids::StarbaseWnd::StarBase_Stat_Value_1),
                 PlanetFormat("%ld", static_cast<long>(m_moduleCount)).c_str());
    SetFieldText(
        GetFieldId(ids::StarbaseWnd::StarBase_Stat_Value_2),
        PlanetFormat("%lu", static_cast<unsigned long>(starbase->GetStarbase()->m_dwBuiltCount)).c_str());
    ShowModel(starbase, civ);
    const std::string picture = ShipTypePicture(*starbase);
    SetPictureFrame(GetFieldId(ids::StarbaseWnd::Starbase_Type_Picture),
                    picture.empty() ? nullptr : picture.c_str());
    return;
  }
  classStarShip* last = LastConstructor();
  // With neither a starbase nor a constructor there is nothing to describe, and the remaining
  // fields keep their contents.
  if (last == nullptr) return;
  std::string text;
  // The three numbers are the civilization's logistics ability, the starbases its owner already
  // has, and the fee for the next one, which takes the resource into account.
  FormatTableText(text, PlanetTableText("Dialog", "BuildStarbase").c_str(), "%ld %ld %ld",
                  static_cast<long>(civ != nullptr ? civ->Abilities().GetAbility(ABILITY_LOGISTICS) : 0),
                  static_cast<long>(last->CountOwnerStarbases()),
                  static_cast<long>(last->CalcStarbaseFee(m_resource)));
  SetFieldFormattedText(details, text.c_str());
  SetFieldText(GetFieldId(ids::StarbaseWnd::Starbase_Name_Title), "");
  const std::string notApplicable = PlanetTableText("Common", "NotApplicable");
  SetFieldText(GetFieldId(ids::StarbaseWnd::StarBase_Stat_Value_1), notApplicable.c_str());
  SetFieldText(GetFieldId(ids::StarbaseWnd::StarBase_Stat_Value_2), notApplicable.c_str());
  // A null starbase makes the view show the resource to be harvested, or nothing when there is
  // none.
  ShowModel(nullptr, civ);
}

// Spends the last constructor on the selected starbase type. The inner block releases the lock
// before UpdateFields, which takes its own.
void CStarbaseWnd::BuildStarbase() {
  {
    GameStateGuard lock;
    const CCustomListBoxEntry* selected = m_list != nullptr ? m_list->GetSelectedEntry() : nullptr;
    // Without a selected row the military type is built.
    const LONG type = selected != nullptr ? static_cast<LONG>(selected->key) : STARBASE_TYPE_MILITARY;
    classStarShip* constructor = LastConstructor();
    if (constructor == nullptr) return;
    // The id is dropped before the outcome is known, so a refused constructor also leaves this
    // window's list, though the ship itself may still exist.
    PopConstructor();
    // The game model checks the limits, fees and neighbours itself and
    // tells the player why it refuses.
    constructor->ConstructStarbase(type, m_resource);
    // The constructor itself becomes the starbase, so success is read from the same object and its
    // id turns into m_starbaseId. The refill then swaps the starbase types for modules, ready for
    // the remaining constructors.
    if (constructor->IsStarbase() && constructor->GetStarbase() != nullptr) {
      m_starbaseId = constructor->GetIndex();
      m_refill = true;
    } else {
      m_starbaseId = -1;
      Hide(0);
    }
    UIRefreshContextPanel(true);
  }
  UpdateFields();
}

// Has three outcomes: buy at once, ask first, or report missing funds. Only the first keeps the
// window open and updates it; the other two hide it.
void CStarbaseWnd::BuildSelectedModule() {
  bool update = false;
  {
    GameStateGuard lock;
    const CCustomListBoxEntry* selected = m_list != nullptr ? m_list->GetSelectedEntry() : nullptr;
    classStarShip* constructor = LastConstructor();
    classStarShip* starbase = GetStarbase();
    const auto* row = dynamic_cast<const CStarbaseEntryWnd*>(selected);
    const classStarbaseModule* module = row != nullptr ? row->GetModule() : nullptr;
    if (module == nullptr || constructor == nullptr || starbase == nullptr) return;
    classCivilization* civ = constructor->GetOwnerCiv();
    const LONG cost = module->GetModuleCost(civ);
    const LONG treasury = civ != nullptr ? civ->Treasury().GetTreasury() : 0;
    // A free module is bought at once. A paid one skips the question only if the preference is off
    // and the treasury is strictly larger than the cost: with a cost of 500, a treasury of 501
    // buys directly and exactly 500 still asks.
    if (cost == 0 || (GetPreferenceInt("Prompts", "PromptToPayForUpgrade", 1) == 0 && treasury > cost)) {
      PopConstructor();
      starbase->AddStarbaseModule(module, constructor);
      // The module pointer stays usable after its row is removed, because it points into the
      // galaxy's registry and not into the row. AddModulesUnlockedBy relies on that in the next
      // step.
      m_list->RemoveEntry(const_cast<CCustomListBoxEntry*>(selected));
      AddModulesUnlockedBy(module);
      update = true;
      UIRefreshContextPanel(false);
      if (cost > 0) UIRequestTreasuryUpdate();
    } else if (treasury > 0) {
      PopConstructor();
      // The question comes right after this window; its "No" opens the
      // window again for the constructor.
      UIPromptBuyStarbaseModule(constructor, starbase, module);
      // The answer may change what can be built. SetUp is skipped when the window is reopened
      // without a ship, so the flag is raised here to get a fresh list in that case too.
      m_refill = true;
      Hide(0);
    } else {
      // No constructor is popped here, so the window can be shown again later with the same
      // constructors and starbase.
      UIShowInsufficientFunds();
      Hide(0);
    }
  }
  if (update) UpdateFields();
}

void CStarbaseWnd::Accept() {
  // With nothing to spend or nothing to choose, Accept only closes the window.
  if (m_constructorIds.empty() || m_list == nullptr || m_list->rowCount == 0) {
    Hide(0);
    return;
  }
  if (GetStarbase() == nullptr) {
    BuildStarbase();
  } else {
    BuildSelectedModule();
    // Taken after BuildSelectedModule has released its own lock. The starbase is then looked up
    // again, so the limit is compared with the count after the purchase.
    GameStateGuard lock;
    classStarShip* starbase = GetStarbase();
    const LONG limit =
        g_pGalaxy != nullptr ? g_pGalaxy->Senate().GetRZLawValue(encounter::kLawRestrictModules) : 0;
    // The limit matters only while constructors are left to spend. With a limit of 5, a starbase
    // that has just reached 5 modules brings the message and closes the window; at 4 it stays open
    // for the next one.
    if (starbase != nullptr && starbase->GetStarbase() != nullptr &&
        g_pGalaxy->Senate().IsRZLawActive(encounter::kLawRestrictModules) && !m_constructorIds.empty() &&
        static_cast<LONG>(starbase->GetStarbase()->m_dwBuiltCount) >= limit) {
      std::string text;
      FormatTableText(text, PlanetTableText("RZLaws", "RestrictModules").c_str(), "%lu",
                      static_cast<unsigned long>(limit));
      g_pGalaxy->Messages().QueueMessagePopup(encounter::kSenatePicture, text.c_str(), "",
                                              static_cast<LONG>(starbase->GetPosition().x),
                                              static_cast<LONG>(starbase->GetPosition().y), 0);
      Hide(0);
    }
  }
  // Closes the window after the last constructor or the last row is used up; otherwise it stays
  // open for another purchase.
  if (m_constructorIds.empty() || m_list == nullptr || m_list->rowCount == 0) Hide(0);
}

LONG CStarbaseWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The high word of the message is its kind and the low word the field it concerns: 0x0003000A is
  // kind 3 for field 10.
  const DWORD kind = message >> 16;
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // Mouse moves and clicks return 1, the same answer as for a handled button, so they count as
  // dealt with here. The buttons act on the activate message alone.
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  if (kind != MWIN_MSG_ACTIVATE) return 0;
  if (field == GetFieldId(ids::StarbaseWnd::StarBase_Cancel_Button)) {
    Hide(0);
    return 1;
  }
  if (field == GetFieldId(ids::StarbaseWnd::StarBase_Accept_Button)) {
    Accept();
    return 1;
  }
  return 0;
}

WORD CStarbaseWnd::Field(const char* objId) const { return ShipWindowField(*this, objId); }
std::string CStarbaseWnd::FieldText(const char* objId) const { return ShipWindowText(*this, objId); }

// ---- Opening

CStarbaseWnd* CreateStarbaseWindow(MWin* parent) {
  auto* window = new CStarbaseWnd(parent);
  // Shared by both popup kinds. It captures nothing, so the copies kept in the registration stay
  // valid after this function returns.
  auto open = [](PopupRequest& request, bool constructorMode) -> MWin* {
    // The global is read when a request arrives, not when the opener is registered, so a null
    // pointer simply opens nothing.
    CStarbaseWnd* starbaseWnd = g_pStarbaseWnd;
    if (starbaseWnd == nullptr) return nullptr;
    // A null or unrelated object gives a null ship. Kind 9 calls SetUp even then and takes the
    // starbase from the second object; kind 8 passes no starbase.
    auto* ship = dynamic_cast<classStarShip*>(request.pObject);
    // Kind 8 without a ship shows the window as it was (after a funds message).
    if (constructorMode || ship != nullptr)
      starbaseWnd->SetUp(ship, constructorMode ? dynamic_cast<classStarShip*>(request.pObject2) : nullptr);
    starbaseWnd->SetPopup(1);
    starbaseWnd->Show();
    // Must follow SetUp, whose refill flag makes this call rebuild the list for the new request.
    starbaseWnd->UpdateFields();
    return starbaseWnd;
  };
  window->registration.Register(window, g_pStarbaseWnd)
      .PopupKind(CStarbaseWnd::kPopupKind, [open](PopupRequest& request) { return open(request, false); })
      .PopupKind(CStarbaseWnd::kConstructorPopupKind,
                 [open](PopupRequest& request) { return open(request, true); });
  // The controls are made ahead of the first request, and the window stays hidden until one of the
  // two popup kinds opens it.
  window->Create();
  window->Hide(0);
  return window;
}
