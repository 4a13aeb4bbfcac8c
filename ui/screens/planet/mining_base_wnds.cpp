/*
 * Runs two windows for asteroid mining bases: a side panel describing a base, or a field where a
 * ship is building one, and a popup for choosing which type to build. The panel holds either a
 * base or a field with its ship, and setting one clears the other; UpdateFields then writes out
 * the one that is set. The chooser starts with Setup; its first UpdateFields builds the 3D scene,
 * picks from the list swap the model in it, and Accept or Cancel releases the preview. Module data
 * come from the galaxy's registries, and both UpdateFields methods read the game under the
 * game-state lock.
 */
#include "ui/screens/planet/mining_base_wnds.h"

#include <algorithm>
#include <cstdio>

#include "control_ids/MainWnd.h"
#include "control_ids/MiningBaseContextWnd.h"
#include "control_ids/MiningBaseEntryWnd.h"
#include "control_ids/MiningBaseWnd.h"
#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "data/tech.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_map.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "graphics/asteroid_field.h"
#include "graphics/lit_node.h"
#include "graphics/scene_node_release.h"
#include "graphics/starbox.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ports/ui_port.h"
#include "scene3d/bound_box.h"
#include "scene3d/camera.h"
#include "scene3d/scene.h"
#include "scene3d/scene_node.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/scene_view.h"
#include "ui/screens/game/ui_commands_map.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

CMiningBaseContextWnd* g_pMiningBaseContextWnd = nullptr;
CMiningBaseWnd* g_pMiningBaseWnd = nullptr;

namespace {

constexpr const char* kMiningPanelTable = "MiningBaseContextWnd";
constexpr const char* kMiningChooserTable = "MiningBaseWnd";
constexpr const char* kMiningRowTable = "MiningBaseEntryWnd";
constexpr const char* kMiningUnitsTable = "Units";
// The map's notification that has it build an object's look again.
constexpr DWORD kMiningMapRebuild = 1031;
constexpr const char* kMiningWarnedPicture = "./gfx/RevoltWarning.png";
constexpr const char* kMiningNotWarnedPicture = "./gfx/Revolt_Yellow.png";
// The base types' entries in both windows' tables, by type 1 to 4.
const char* const kMiningTypeEntries[] = {"Research", "Morale", "PopulationGrowth", "Industrial"};
// How far above the field's core rock the preview's camera looks down from.
constexpr float kMiningPreviewEyeHeight = 55.0f;
// The preview model's size on the rock.
constexpr float kMiningPreviewModelScale = 0.1f;
constexpr float kMiningPreviewSceneExtent = 10000.0f;
constexpr int kMiningPreviewStars = 2000;
constexpr int kMiningPreviewNebulae = 50;

// Looks the name up without adding it to the map and answers 0xFFFF for an unknown one. The
// helpers below check for the null text or window that such an id can lead to.
WORD MiningFieldOf(const classEditFieldWin& window, const char* objId) {
  const auto found = window.objIdMap.find(objId);
  return found != window.objIdMap.end() ? found->second : 0xFFFF;
}

std::string MiningTextOf(const classEditFieldWin& window, const char* objId) {
  const char* text = window.GetFieldText(MiningFieldOf(window, objId));
  return text != nullptr ? text : "";
}

// A missing control counts as disabled, so a caller does not take it for a usable one.
bool MiningFieldDisabled(const classEditFieldWin& window, const char* objId) {
  const MWin* control = window.GetFieldWindow(MiningFieldOf(window, objId));
  return control == nullptr || control->disabled != 0;
}

// The window takes the size of its background control, which moves to its
// corner.
void SizeMiningWindow(classEditFieldWin& window, const char* background) {
  // The rectangle is copied before the control moves. One spanning 100 to 420 across makes the
  // window 320 wide; without the control the window keeps its size.
  if (MWin* back = window.GetFieldWindow(window.GetFieldId(background))) {
    const RECT r = back->GetRect();
    window.SetSize(r.right - r.left, r.bottom - r.top);
    back->SetPosition(0, 0);
  }
}

// A control's text from the window's table.
struct MiningCaption {
  const char* objId;
  const char* entry;
};

// N is taken from the array, so a caption added to a list needs no count changed.
template <size_t N>
void SetMiningCaptions(classEditFieldWin& window, const char* table, const MiningCaption (&captions)[N]) {
  for (const MiningCaption& caption : captions)
    window.SetFieldText(window.GetFieldId(caption.objId), PlanetTableText(table, caption.entry).c_str());
}

// The base type's name in a table, empty for another type.
std::string MiningTypeText(const char* table, LONG type) {
  // The check protects the index below: type 4 reads entry 3, "Industrial".
  if (type < 1 || type > 4) return std::string();
  return PlanetTableText(table, kMiningTypeEntries[type - 1]);
}

std::string MiningUnitText(const char* entry) { return PlanetTableText(kMiningUnitsTable, entry); }

// A negative slot stands for no owner and gives null. Cast to ULONG unchecked, -1 would become a
// huge index.
classCivilization* MiningEmpireOf(LONG slot) {
  return g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

// The sign is tested first because an owner of -1, cast to ULONG, could equal a player id that
// holds the largest value.
bool IsLocalPlayersBase(const QVObject& object) {
  return object.GetOwner() >= 0 && static_cast<ULONG>(object.GetOwner()) == g_ulLocalPlayerID;
}

// Null when there is no main map or when it is of another class; the callers test for that before
// they ask it for graphics.
CGalaxyMapWnd* MiningGalaxyMap() { return dynamic_cast<CGalaxyMapWnd*>(g_pMainMap); }

}  // namespace

// ---- Level in a module chain --------------------------------------------------------

MiningBaseLevel CountMiningBaseLevel(LONG type, const CAsteroidFieldMiningBaseModule* current) {
  // Walks the type's chain from its first module, counting the modules and noting where the
  // current one stands. In a chain A, B, C with B current, count ends at 3 and position at 2.
  // Without a current module or a galaxy the level is returned as constructed.
  MiningBaseLevel level;
  if (current == nullptr || g_pGalaxy == nullptr) return level;
  // The chain comes from the data, and a mod's modules may name each other
  // in a circle: no chain is longer than the table of modules.
  const LONG limit = g_pGalaxy->Registries().GetMiningBaseModuleCount();
  const CAsteroidFieldMiningBaseModule* module = g_pGalaxy->Registries().GetBaseMiningBaseModule(type);
  // Each step looks up the module named as next, and the walk ends when that lookup finds none.
  // The limit also ends a circular chain.
  for (; module != nullptr && level.count < limit;
       module = g_pGalaxy->Registries().FindMiningBaseModule(module->GetNextModuleName().c_str())) {
    ++level.count;
    // Position 0 means not found yet, so the first match is kept even when a circular chain passes
    // the module again.
    if (level.position == 0 && module->GetInternalName() == current->GetInternalName())
      level.position = level.count;
  }
  // A module left over here means the limit stopped the walk. A chain exactly as long as the table
  // ends with null and is not reported.
  if (module != nullptr)
    DebugError(
        "The module chain of mining-base type %ld does not end within the %ld modules; counted that many",
        static_cast<long>(type), static_cast<long>(limit));
  // A current module that its own chain does not contain is shown at the top level, such as 3 of
  // 3.
  if (level.position == 0) level.position = level.count;
  return level;
}

// ---- Row ----------------------------------------------------------------------

CMiningBaseEntryWnd::CMiningBaseEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions)
    : CCustomListBoxEntry(list) {
  SetName("MiningBaseEntryWnd");
  // The definitions belong to the chooser and are passed to all its rows. If the package does not
  // load, the row stays without captions and colour.
  if (!LoadRowPackage(*this, "screens\\MiningBaseEntryWnd.dxpack", rowDefinitions,
                      ids::MiningBaseEntryWnd::MiningBase_Entry_Back))
    return;
  SetFieldText(GetFieldId(ids::MiningBaseEntryWnd::MiningBase_Entry_Bonus_Title),
               PlanetTableText(kMiningRowTable, "Bonus").c_str());
  SetFieldText(GetFieldId(ids::MiningBaseEntryWnd::MiningBase_Entry_Cost_Title),
               PlanetTableText(kMiningRowTable, "Cost").c_str());
  SetColourARGB(GetInterfaceColor());
}

// The description goes through the formatted-text setter and the other texts through the plain
// one. The thumbnail may be null: FillTypeList passes that for a module without a picture.
void CMiningBaseEntryWnd::SetTexts(const char* name, const char* description, const char* bonus,
                                   const char* cost, const char* thumbnail) {
  SetFieldText(GetFieldId(ids::MiningBaseEntryWnd::MiningBase_Entry_Name_Title), name);
  SetFieldFormattedText(GetFieldId(ids::MiningBaseEntryWnd::MiningBase_Entry_Discription_Title), description);
  SetFieldText(GetFieldId(ids::MiningBaseEntryWnd::MiningBase_Entry_Bonus_Vlaue), bonus);
  SetFieldText(GetFieldId(ids::MiningBaseEntryWnd::MiningBase_Entry_Cost_Value), cost);
  SetPictureFrame(GetFieldId(ids::MiningBaseEntryWnd::MiningBase_Entry_Thumbnail), thumbnail);
}

std::string CMiningBaseEntryWnd::FieldText(const char* objId) const { return MiningTextOf(*this, objId); }

// ---- Side panel -----------------------------------------------------------------

CMiningBaseContextWnd::CMiningBaseContextWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Must come before LoadScreen: the package holds a control of this type, and LoadScreen looks it
  // up as a CModelViewWindow.
  RegisterModelViewType(*controlGroup);
  SetName("MiningBaseContextWnd");
}

CMiningBaseContextWnd::~CMiningBaseContextWnd() {
  // The game screen holds a plain pointer to its panel, which would dangle after this. The entry
  // is cleared only if it still names this window, so a panel registered later is left in place.
  if (g_pGameScreen != nullptr && g_pGameScreen->Panel(CGameScreen::PANEL_MINING_BASE) == this)
    g_pGameScreen->RegisterContextPanel(CGameScreen::PANEL_MINING_BASE, nullptr);
}

void CMiningBaseContextWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CMiningBaseContextWnd::LoadScreen() {
  // If this fails, m_modelView stays null; ShowModel, ShowBase and ShowField test it before use.
  if (!LoadScreenPackage(*this, "screens\\MiningBaseContextWnd.dxpack")) return;
  SizeMiningWindow(*this, "Miningbase_Context_Back");
  SetPosition(0, 0);
  static constexpr MiningCaption kCaptions[] = {{"Miningbase_Name_Decom_Button", "DecommissionBtn"},
                                                {"Miningbase_Time_Title", "ConstructionTime"},
                                                {"Miningbase_Cost_Title", "Cost"},
                                                {"Miningbase_Bonus_Title", "Bonus"},
                                                {"Miningbase_Level_Title", "Level"},
                                                {"Miningbase_Colony_Title", "NearestColony"},
                                                {"Miningbase_Distance_Title", "Distance"},
                                                {"Miningbase_Colony_Change_Button", "ChangeColony"}};
  SetMiningCaptions(*this, kMiningPanelTable, kCaptions);
  m_modelView = FieldAs<CModelViewWindow>(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Modelview));
  if (m_modelView != nullptr) {
    m_modelView->Show();
    m_modelView->InitCamera();
  }
  // The name takes the pointer: a click on it renames the base.
  if (MWin* name = GetFieldWindow(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Title))) {
    name->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
    // The flag change has to reach the window's hit testing, so this follows it.
    UpdateHitTestFlags();
  }
}

void CMiningBaseContextWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Clears the field and its ship before the update, so the two subjects are not mixed. The base is
// borrowed, not owned.
void CMiningBaseContextWnd::SetMiningBase(CAsteroidFieldMiningBase* base) {
  m_ship = nullptr;
  m_asteroidField = nullptr;
  m_miningBase = base;
  Create();
  UpdateFields();
}

// The ship matters even though its data are not printed: with a null ship UpdateFields writes
// nothing, and the panel keeps what it showed before.
void CMiningBaseContextWnd::SetAsteroidField(CAsteroidField* field, classStarShip* ship) {
  m_miningBase = nullptr;
  m_asteroidField = field;
  m_ship = ship;
  Create();
  UpdateFields();
}

CAsteroidFieldMiningBase* CMiningBaseContextWnd::GetFieldMiningBase() const {
  if (m_asteroidField == nullptr || g_pGalaxy == nullptr) return nullptr;
  return g_pGalaxy->Objects().GetMiningBase(m_asteroidField->GetMiningBaseID());
}

QVObject* CMiningBaseContextWnd::GetShownObject() const {
  if (m_miningBase != nullptr) return m_miningBase;
  return m_asteroidField;
}

// Takes over one reference to the graphic and gives it back on each path, so a caller must not
// release it as well. A null graphic empties the view.
void CMiningBaseContextWnd::ShowModel(ISceneNode* graphic) {
  if (m_modelView == nullptr) {
    if (graphic != nullptr) graphic->Release();
    return;
  }
  m_modelView->ReleaseModel();
  if (graphic == nullptr) return;
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // Drops the placement the graphic was given, so that the model stands at the origin of the
  // preview.
  graphic->SetLocalMatrix(&identity);
  m_modelView->SetModel(graphic);
  m_modelView->SetAutoRotation(0.0f);
  // The view keeps the model by its own reference from here on; this gives back the one handed in.
  graphic->Release();
}

// Create is called first because the panel may be updated before its package was loaded. A base
// takes precedence; with neither subject set, the controls keep their contents.
void CMiningBaseContextWnd::UpdateFields() {
  Create();
  GameStateGuard lock;
  if (m_miningBase != nullptr)
    ShowBase(*m_miningBase);
  else if (m_asteroidField != nullptr && m_ship != nullptr)
    ShowField(*m_asteroidField);
}

// Writes the name, time, progress and cost of one module. ShowBase uses it for the next upgrade
// and ShowField for the first module being built, so turnsLeft comes from the base in one case and
// from the field in the other.
void CMiningBaseContextWnd::ShowNextModule(const CAsteroidFieldMiningBaseModule& module, LONG turnsLeft) {
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Fleet_Context_Stats_Title3),
               module.m_DisplayName.c_str());
  SetFieldText(
      GetFieldId(ids::MiningBaseContextWnd::Miningbase_Time_Value),
      PlanetFormat("%ld %s", static_cast<long>(turnsLeft), MiningUnitText("TimeUnit").c_str()).c_str());
  // The bar counts turns done, not turns left: a module of 10 turns with 4 left fills 6 of 10.
  SetFieldValue(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Statusbar),
                module.GetTurnsToComplete() - turnsLeft, module.GetTurnsToComplete());
  // A module costing less than 1 hides both the caption and the value. The same calls show them
  // again when the panel moves on to a module with a price.
  const bool free = module.GetCost() < 1;
  SetFieldHidden(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Cost_Title), free, false);
  SetFieldHidden(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Cost_Value), free, false);
  if (!free)
    SetFieldText(
        GetFieldId(ids::MiningBaseContextWnd::Miningbase_Cost_Value),
        PlanetFormat("%ld %s", static_cast<long>(module.GetCost()), MiningUnitText("Money").c_str()).c_str());
}

void CMiningBaseContextWnd::ShowBase(CAsteroidFieldMiningBase& base) {
  // The graphic's reference passes to ShowModel. Without a galaxy map the old model is removed, so
  // that it does not stay beside another base's data.
  if (CGalaxyMapWnd* map = MiningGalaxyMap(); map != nullptr && m_modelView != nullptr)
    ShowModel(map->CreateMiningBaseGraphic(&base, true));
  else if (m_modelView != nullptr)
    m_modelView->ReleaseModel();

  classCivilization* owner = MiningEmpireOf(base.GetOwner());
  classPlanet* bonusPlanet = base.GetBonusPlanet();
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Title), base.GetName().c_str());
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Colony_Value),
               bonusPlanet != nullptr ? bonusPlanet->GetName() : "");
  if (owner != nullptr)
    SetPictureFrame(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Race_Logo),
                    owner->Banner().m_Logo.empty() ? nullptr : owner->Banner().m_Logo.c_str());

  const LONG type = base.GetType();
  const std::string typeText = MiningTypeText(kMiningPanelTable, type);
  std::string bonus;
  std::string distance;
  // Without a bonus planet both texts stay empty and are still written below, which wipes those of
  // the base shown before.
  if (bonusPlanet != nullptr) {
    // Sets the planet's share beside the base's total, as in "+3 (of 5)" and the type's name.
    bonus = PlanetFormat("%+ld (of %ld) %s", static_cast<long>(base.GetPlanetBonus(bonusPlanet, type, true)),
                         static_cast<long>(base.m_lBonusTotal), typeText.c_str());
    distance =
        PlanetFormat("%ld %s", static_cast<long>(base.TileDistanceToObject(bonusPlanet, TILE_METRIC_MAX)),
                     MiningUnitText("SensorUnit").c_str());
  }
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Bonus_Value), bonus.c_str());
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Distance_Value), distance.c_str());

  const CAsteroidField* field = base.GetAsteroidField();
  // An upgrade is recognised by a ship being at the base's field. It changes just the caption; the
  // next module's figures appear either way.
  const bool upgrading = g_pGalaxy != nullptr && field != nullptr &&
                         g_pGalaxy->Objects().HasShipAtAsteroidField(field->GetIndex());
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Upgrade_Title),
               PlanetTableText(kMiningPanelTable, upgrading ? "UpgradingTo" : "NextModule").c_str());
  const CAsteroidFieldMiningBaseModule* current = base.GetCurrentModule();
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Type_Title),
               current != nullptr ? current->m_DisplayName.c_str() : "");

  // Position and count become a text such as "2 of 3", with the middle word from the panel's
  // table.
  const MiningBaseLevel level = CountMiningBaseLevel(type, current);
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Level_Value),
               PlanetFormat("%ld %s %ld", static_cast<long>(level.position),
                            PlanetTableText(kMiningPanelTable, "Of").c_str(), static_cast<long>(level.count))
                   .c_str());

  if (const CAsteroidFieldMiningBaseModule* next = base.GetNextModule()) {
    ShowNextModule(*next, base.GetUpgradeTurnsLeft());
    std::string description = next->m_Description;
    // An empty requirement, or a name the galaxy does not know, gives null, and then no
    // requirement is mentioned.
    const classTech* tech = g_pGalaxy != nullptr && !next->m_TechRequirement.empty()
                                ? g_pGalaxy->Techs().FindTech(next->m_TechRequirement.c_str())
                                : nullptr;
    // Without an owner there is nobody who could know the technology, so the requirement is listed
    // as well.
    if (tech != nullptr && (owner == nullptr || !owner->Research().KnowsTech(tech->m_Id))) {
      std::string needed;
      // The format comes from a text table, so the placeholder the call expects is passed along
      // with it.
      FormatTableText(needed, PlanetTableText(kMiningPanelTable, "Requires").c_str(), "%s",
                      tech->m_DisplayName.c_str());
      description += "\n" + needed;
    }
    SetFieldFormattedText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Discription_Title),
                          description.c_str());
  } else {
    for (const char* objId : {"Fleet_Context_Stats_Title3", "Miningbase_Time_Value", "Miningbase_Cost_Value"})
      SetFieldText(GetFieldId(objId), "");
    SetFieldFormattedText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Discription_Title), "");
    // Replaces the caption written further up, so it has to stay after that call.
    SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Upgrade_Title),
                 PlanetTableText(kMiningPanelTable, "NoModules").c_str());
  }

  // Set on each update in both directions, because the same panel shows the local player's bases
  // and those of others.
  const bool own = IsLocalPlayersBase(base);
  SetFieldDisabled(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Decom_Button), own ? 0 : 1, 1);
  SetFieldDisabled(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Colony_Change_Button), own ? 0 : 1, 1);
  SetFieldToolTip(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Title),
                  PlanetTableText(kMiningPanelTable, "RenameMiningBaseTip").c_str());
  // ShowField hides this button, so it has to be shown again when the panel returns to a base.
  SetFieldHidden(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Rename_Button), false, false);

  ShowInfluence(base);
}

// Shows the influence picture when the base's tile lies in a zone that is not its owner's. A
// warning of defection picks the picture and the tip, and ownership by the local player picks the
// tip's "Player" wording.
void CMiningBaseContextWnd::ShowInfluence(CAsteroidFieldMiningBase& base) {
  const WORD picture = GetFieldId(ids::MiningBaseContextWnd::Miningbase_Moral_Picture);
  const LONG zoneOwner =
      g_pGalaxy != nullptr ? g_pGalaxy->Map().GetZOCOwner(base.GetTileX(), base.GetTileY()) : -1;
  if (zoneOwner == base.GetOwner()) {
    SetFieldHidden(picture, true, false);
    return;
  }
  // An earlier base in its owner's own zone may have left the picture hidden.
  SetFieldHidden(picture, false, false);
  const bool warned = base.WasWarnedOfDefection();
  const bool own = IsLocalPlayersBase(base);
  SetPictureFrame(picture, warned ? kMiningWarnedPicture : kMiningNotWarnedPicture);
  const char* entry = warned ? (own ? "TipInfluenceWarningPlayer" : "TipInfluenceWarning")
                             : (own ? "TipInfluenceForeignPlayer" : "TipInfluenceForeign");
  std::string tip;
  // The tip's format takes a floating-point number, so the ratio is passed as a double.
  FormatTableText(tip, PlanetTableText(kMiningPanelTable, entry).c_str(), "%f",
                  static_cast<double>(base.GetInfluenceRatio()));
  SetFieldToolTip(picture, tip.c_str());
}

// Reuses the controls of ShowBase for a field on which a base is being built. What belongs to a
// finished base is blanked, disabled or hidden, since the panel may have shown one just before.
void CMiningBaseContextWnd::ShowField(CAsteroidField& field) {
  if (CGalaxyMapWnd* map = MiningGalaxyMap(); map != nullptr && m_modelView != nullptr)
    ShowModel(map->CreateAsteroidFieldGraphic(&field, true));
  else if (m_modelView != nullptr)
    m_modelView->ReleaseModel();

  const WORD name = GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Title);
  SetFieldToolTip(name, "");
  SetFieldHidden(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Rename_Button), true, false);
  SetFieldText(name, field.GetName().c_str());
  for (const char* objId : {"Miningbase_Colony_Value", "Miningbase_Bonus_Value", "Miningbase_Distance_Value",
                            "Miningbase_Level_Value", "Miningbase_Type_Title"})
    SetFieldText(GetFieldId(objId), "");
  // There is no base yet to give up or to assign to another colony.
  SetFieldDisabled(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Decom_Button), 1, 1);
  SetFieldDisabled(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Colony_Change_Button), 1, 1);

  // Construction begins with the first module of the field's type. If there is none, the time,
  // cost and description are not written.
  const CAsteroidFieldMiningBaseModule* first =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().GetBaseMiningBaseModule(field.GetMiningBaseType())
                           : nullptr;
  if (first != nullptr) {
    ShowNextModule(*first, field.GetBuildTurnsLeft());
    SetFieldFormattedText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Discription_Title),
                          first->m_Description.c_str());
  }
  SetFieldText(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Upgrade_Title),
               PlanetTableText(kMiningPanelTable, "Building").c_str());
  // The influence picture speaks of a finished base and would otherwise stay from the last one.
  SetFieldHidden(GetFieldId(ids::MiningBaseContextWnd::Miningbase_Moral_Picture), true, false);
}

LONG CMiningBaseContextWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  // Rejects other kinds before the button ids are looked up. Pointer moves and clicks inside the
  // panel are answered with 1.
  if (kind < MWIN_MSG_MOUSE_MOVE || kind > MWIN_MSG_STATIC_CLICK) return 0;
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  const WORD decommission = GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Decom_Button);
  const WORD rename = GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Rename_Button);
  const WORD change = GetFieldId(ids::MiningBaseContextWnd::Miningbase_Colony_Change_Button);
  switch (kind) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    case MWIN_MSG_ACTIVATE:
      if (field == decommission) {
        UIPromptDecommissionMiningBase(m_miningBase);
      } else if (field == rename) {
        UIPromptRenameMiningBase(m_miningBase);
        // Sent after the prompt call, so that the map builds the base's look again; a field under
        // construction has no base to send.
        if (m_miningBase != nullptr) UIUpdateObjectOnMap(kMiningMapRebuild, m_miningBase);
      } else if (field == change) {
        // Another empire's base keeps its colony, whatever message comes.
        if (m_miningBase != nullptr && IsLocalPlayersBase(*m_miningBase))
          UISetMoveAsteroidMode(true, m_miningBase->GetIndex());
      } else {
        return 0;
      }
      return 1;
    case MWIN_MSG_STATIC_CLICK:
      // Of the static texts, the name alone reacts to a click; LoadScreen made it take the
      // pointer.
      if (field != GetFieldId(ids::MiningBaseContextWnd::Miningbase_Name_Title)) return 0;
      UIPromptRenameMiningBase(m_miningBase);
      return 1;
    default:
      return 0;
  }
}

WORD CMiningBaseContextWnd::Field(const char* objId) const { return MiningFieldOf(*this, objId); }
std::string CMiningBaseContextWnd::FieldText(const char* objId) const { return MiningTextOf(*this, objId); }

std::string CMiningBaseContextWnd::FieldTip(const char* objId) const {
  // A missing control and one without a tip both give an empty string.
  const MWin* control = GetFieldWindow(Field(objId));
  const char* tip = control != nullptr ? control->GetToolTipText() : nullptr;
  return tip != nullptr ? tip : "";
}

bool CMiningBaseContextWnd::IsFieldDisabled(const char* objId) const {
  return MiningFieldDisabled(*this, objId);
}

bool CMiningBaseContextWnd::IsFieldShown(const char* objId) const {
  const MWin* control = GetFieldWindow(Field(objId));
  // A missing control counts as not shown.
  return control != nullptr && (control->flags & MWF_HIDDEN) == 0;
}

// ---- Chooser ------------------------------------------------------------------

CMiningBaseWnd::CMiningBaseWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // Like the panel's model view, this type has to be known before the package that contains such a
  // control is loaded.
  RegisterSceneViewType(*controlGroup);
  SetName("MiningBaseWnd");
}

CMiningBaseWnd::~CMiningBaseWnd() {
  // The controls (the scene view with its scene) went before this window:
  // only the references held here are given back. The preview model hangs
  // on the field graphic, which is still held.
  DetachAndRelease(m_previewModel);
  if (m_fieldGraphic != nullptr) m_fieldGraphic->Release();
}

void CMiningBaseWnd::Create() {
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CMiningBaseWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, "screens\\MiningBaseWnd.dxpack")) return;
  static constexpr MiningCaption kCaptions[] = {{"MiningBase_List_Title", "ListTitle"},
                                                {"MiningBase_Time_Title", "Time"},
                                                {"MiningBase_Diologue_Title", "Title"},
                                                {"MiningBase_Accept_Button", "Accept"},
                                                {"MiningBase_Cancel_Button", "Cancel"}};
  SetMiningCaptions(*this, kMiningChooserTable, kCaptions);
  SetFieldText(GetFieldId(ids::MiningBaseWnd::MiningBase_Time_Value), "");
  m_typeList = FieldAs<CustomListBox>(GetFieldId(ids::MiningBaseWnd::MiningBase_CustomList_Back));
  m_sceneView = FieldAs<CSceneViewWnd>(GetFieldId(ids::MiningBaseWnd::MiningBase_3D_Window));
  if (m_sceneView != nullptr) {
    m_sceneView->Show();
    m_sceneView->InitCamera();
    // The view must not turn by itself, because LookAt sets a fixed camera.
    m_sceneView->SetAutoRotation(0.0f);
  }
}

void CMiningBaseWnd::Refresh() {
  Create();
  SetColourARGB(GetInterfaceColor());
  classEditFieldWin::Refresh();
}

// Starts a new choice and has to run before the window is shown. Type 0 stands for nothing chosen,
// which keeps Accept disabled, and clearing m_sceneReady makes the next UpdateFields build the
// scene for this field.
void CMiningBaseWnd::Setup(classStarShip* ship, CAsteroidField* field) {
  Create();
  m_ship = ship;
  m_asteroidField = field;
  m_chosenType = 0;
  m_sceneReady = 0;
  if (m_typeList != nullptr) {
    // The rows outlive one opening of the window, so the last pick would otherwise still be
    // marked.
    m_typeList->SetHighlightedEntry(nullptr);
    m_typeList->ClearSelection();
  }
}

void CMiningBaseWnd::FillTypeList() {
  if (m_typeList == nullptr || g_pGalaxy == nullptr) return;
  // Another game (a mod, the ranked data set) brings other modules: the
  // list follows the galaxy's table of modules, not the first game's.
  const ULONG serial = g_pGalaxy->Registries().GetMiningBaseModulesSerial();
  // The flag covers the first call, when no serial has been noted yet. Afterwards an equal serial
  // means the same modules, and the rows are kept.
  if (m_listFilled && serial == m_listedSerial) return;
  m_listFilled = true;
  m_listedSerial = serial;
  m_typeList->ClearEntries();
  m_rowDefinitions.clear();
  for (LONG type = MINING_BASE_RESEARCH; type <= MINING_BASE_INDUSTRIAL; ++type) {
    const CAsteroidFieldMiningBaseModule* module = g_pGalaxy->Registries().GetBaseMiningBaseModule(type);
    // A type without a base module gets no row, so the list can be shorter than the range of
    // types. Rows are therefore found by key, not by position.
    if (module == nullptr) continue;
    auto* row = new CMiningBaseEntryWnd(m_typeList, &m_rowDefinitions);
    const std::string bonus = PlanetFormat("%+ld %s", static_cast<long>(module->GetBonusValue()),
                                           MiningTypeText(kMiningChooserTable, type).c_str());
    const std::string cost =
        PlanetFormat("%ld %s", static_cast<long>(module->GetCost()), MiningUnitText("Money").c_str());
    const std::string thumbnail = PlanetFormat("./gfx/thumbnails/%s.png", module->m_Thumbnail.c_str());
    row->SetTexts(module->m_DisplayName.c_str(), module->m_Description.c_str(), bonus.c_str(), cost.c_str(),
                  module->m_Thumbnail.empty() ? nullptr : thumbnail.c_str());
    // Read back later: OnMessage takes the chosen type from the row, and UpdateFields the building
    // time.
    row->baseType = type;
    row->turnsToComplete = module->GetTurnsToComplete();
    // Keyed by its type, so a pick finds its own row.
    row->key = static_cast<DWORD>(type);
    m_typeList->AddEntry(row, 0, false);
  }
  // Lays the list out once, after the last row is in.
  m_typeList->Relayout();
}

void CMiningBaseWnd::UpdateFields() {
  Create();
  GameStateGuard lock;
  // Runs once for each Setup. A pick calls UpdateFields too, and building the scene again then
  // would clear away the model just put on the rock.
  if (m_sceneReady == 0) {
    SetupPreviewScene();
    m_sceneReady = 1;
  }
  // Accept stays disabled until a pick sets a type from 1 upwards.
  SetFieldDisabled(GetFieldId(ids::MiningBaseWnd::MiningBase_Accept_Button), m_chosenType == 0 ? 1 : 0, 1);
  FillTypeList();
  std::string time;
  if (const auto* row = m_typeList != nullptr
                            ? dynamic_cast<const CMiningBaseEntryWnd*>(m_typeList->GetSelectedEntry())
                            : nullptr) {
    // Work already done on the field shortens the time: 12 turns with a progress of 5 leave 7.
    // Progress beyond the module's turns gives 0 instead of a negative number.
    const LONG progress = m_asteroidField != nullptr ? m_asteroidField->GetBuildProgress() : 0;
    time = PlanetFormat("%ld %s", static_cast<long>(std::max<LONG>(row->turnsToComplete - progress, 0)),
                        MiningUnitText("TimeUnit").c_str());
  }
  SetFieldText(GetFieldId(ids::MiningBaseWnd::MiningBase_Time_Value), time.c_str());
}

LONG CMiningBaseWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  // Cancel gives the preview back before the window hides and leaves the field as it was.
  if (kind == MWIN_MSG_ACTIVATE && field == GetFieldId(ids::MiningBaseWnd::MiningBase_Cancel_Button)) {
    ReleasePreview();
    Hide(0);
  } else if (kind == MWIN_MSG_ACTIVATE && field == GetFieldId(ids::MiningBaseWnd::MiningBase_Accept_Button)) {
    Accept();
  } else if (kind == MWIN_MSG_LIST_SELECT && m_typeList != nullptr) {
    // The message carries the row's key, which FillTypeList set to the base type. An unknown key
    // finds no row and changes nothing.
    if (const auto* row = dynamic_cast<const CMiningBaseEntryWnd*>(
            m_typeList->FindEntryByKey(static_cast<DWORD>(wparam)))) {
      // Set before UpdateFields runs, which enables Accept by it.
      m_chosenType = row->baseType;
      PreviewMiningBase(m_chosenType);
      UpdateFields();
    }
  }
  return 0;
}

// Gives the order to the ship, then closes the window whether or not there was a ship and a field.
// The lock covers the order alone and is released before the scene is taken down.
void CMiningBaseWnd::Accept() {
  if (m_ship != nullptr && m_asteroidField != nullptr) {
    GameStateGuard lock;
    m_ship->BuildMiningBase(m_asteroidField, m_chosenType);
  }
  ReleasePreview();
  Hide(0);
}

// Works out where a base stands on the rocks and where the camera goes. It returns false, with
// view untouched, when the graphic does not offer the asteroid field interface.
bool CMiningBaseWnd::PreviewViewOf(ISceneNode* fieldGraphic, PreviewView& view) {
  CCoreRef<IAsteroidFieldGraphic> rocks =
      CoreQueryInterface<IAsteroidFieldGraphic>(fieldGraphic, IID_IAsteroidFieldGraphic);
  if (!rocks) return false;
  rocks->GetAttachmentMatrix(&view.placement, 0);
  // With the library's row vectors the fourth row of the matrix is its translation, which is the
  // point where the base is attached.
  view.target = D3DXVECTOR3(view.placement._41, view.placement._42, view.placement._43);
  rocks->GetCoreRockPosition(&view.eye);
  // Raises the eye above the top of the rock: a position of 10 and a height of 20 give 10 + 20 +
  // 55 = 85.
  view.eye.y += rocks->GetCoreRockHeight() + kMiningPreviewEyeHeight;
  return true;
}

// Builds the scene in order: stars, the field at the origin with its light, the bounds, then the
// camera. Without a map or a field the stars remain and the camera keeps its position.
void CMiningBaseWnd::SetupPreviewScene() {
  if (m_sceneView == nullptr) return;
  m_sceneView->ClearScene();
  if (IScene* scene = m_sceneView->GetScene()) {
    if (CStarbox* starbox = CreateStarbox(scene, kMiningPreviewStars, kMiningPreviewNebulae, false)) {
      m_sceneView->SetBackground(starbox);
      // The view keeps the background by its own reference, so the one from CreateStarbox is given
      // back.
      starbox->Release();
    }
  }
  // Gives back the field of the last opening. The null test below relies on this clearing the
  // pointer, since without a map nothing new is assigned.
  DetachAndRelease(m_fieldGraphic);
  CGalaxyMapWnd* map = MiningGalaxyMap();
  if (map != nullptr && m_asteroidField != nullptr)
    m_fieldGraphic = map->CreateAsteroidFieldGraphic(m_asteroidField, true);
  PreviewView view;
  bool placed = false;
  if (m_fieldGraphic != nullptr) {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Done before PreviewViewOf reads the positions, so that they belong to a field standing at
    // the origin.
    m_fieldGraphic->SetLocalMatrix(&identity);
    if (CCoreRef<ILitNode> lit = CoreQueryInterface<ILitNode>(m_fieldGraphic, IID_ILitNode)) {
      const D3DXVECTOR3 light(1.0f, -1.0f, 1.0f);
      lit->SetLightDirection(&light);
    }
    placed = PreviewViewOf(m_fieldGraphic, view);
    // The scene holds its own reference; the window keeps one for the
    // preview model's parent.
    m_fieldGraphic->AddRef();
    m_sceneView->AddNode(m_fieldGraphic, nullptr);
  }
  IScene* scene = m_sceneView->GetScene();
  if (scene == nullptr) return;
  if (ISceneNode* root = scene->GetRoot()) {
    CBoundBox box;
    // A cube of 20000 units a side, centred on the origin, set by hand rather than worked out from
    // the nodes.
    box.Set(D3DXVECTOR3(-kMiningPreviewSceneExtent, -kMiningPreviewSceneExtent, -kMiningPreviewSceneExtent),
            D3DXVECTOR3(kMiningPreviewSceneExtent, kMiningPreviewSceneExtent, kMiningPreviewSceneExtent));
    root->SetBounds(&box);
  }
  if (placed) LookAt(view);
}

// Points the scene's camera from the eye to the target. With the eye at (0, 85, 0) and the target
// at (0, 10, 0), the difference (0, -75, 0) is normalised to (0, -1, 0), straight down. Without a
// camera, m_eye and m_direction keep their old values.
void CMiningBaseWnd::LookAt(const PreviewView& view) {
  IScene* scene = m_sceneView != nullptr ? m_sceneView->GetScene() : nullptr;
  ICamera* camera = scene != nullptr ? scene->GetCamera() : nullptr;
  if (camera == nullptr) return;
  D3DXVECTOR3 direction = view.target - view.eye;
  D3DXVec3Normalize(&direction, &direction);
  camera->SetFreeLook(true);
  camera->SetEyeAndDirection(view.eye, direction);
  m_eye = view.eye;
  m_direction = direction;
}

// Swaps the model on the rock for that of the given type. The old one goes first, so a type whose
// model cannot be made leaves the rock bare instead of showing the previous pick.
void CMiningBaseWnd::PreviewMiningBase(LONG type) {
  DetachAndRelease(m_previewModel);
  if (m_fieldGraphic == nullptr) return;
  PreviewView view;
  if (!PreviewViewOf(m_fieldGraphic, view)) return;
  const CAsteroidFieldMiningBaseModule* module =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().GetBaseMiningBaseModule(type) : nullptr;
  CGalaxyMapWnd* map = MiningGalaxyMap();
  if (module != nullptr && map != nullptr)
    m_previewModel = map->CreateModuleShipGraphic(module->m_Model.c_str(), type,
                                                  MiningEmpireOf(static_cast<LONG>(g_ulLocalPlayerID)));
  // Logged, but not the end of the method: the camera is still set on the empty place.
  if (m_previewModel == nullptr) {
    DebugError("PreviewMiningBase failed to load model for mining base");
  } else {
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, kMiningPreviewModelScale, kMiningPreviewModelScale, kMiningPreviewModelScale);
    D3DXMATRIX local;
    // Scaling has to come first. Row vectors meet the left matrix first, so the model shrinks
    // about its own origin and is then placed at full distance; in the other order a placement 30
    // units away would shrink to 3.
    D3DXMatrixMultiply(&local, &scale, &view.placement);
    m_previewModel->SetLocalMatrix(&local);
    // As a child of the field the model follows it, and the window keeps its own reference for the
    // next DetachAndRelease.
    m_fieldGraphic->AddChild(m_previewModel);
  }
  LookAt(view);
  DebugTrace("Cam Pos: (%f %f %f)  Cam Dir: (%f %f %f)", m_eye.x, m_eye.y, m_eye.z, m_direction.x,
             m_direction.y, m_direction.z);
}

// The model is detached before its parent, the field, is released. m_sceneReady is not reset here,
// so a new opening has to go through Setup to get a scene again.
void CMiningBaseWnd::ReleasePreview() {
  if (m_sceneView != nullptr) m_sceneView->ClearScene();
  DetachAndRelease(m_previewModel);
  DetachAndRelease(m_fieldGraphic);
}

WORD CMiningBaseWnd::Field(const char* objId) const { return MiningFieldOf(*this, objId); }
std::string CMiningBaseWnd::FieldText(const char* objId) const { return MiningTextOf(*this, objId); }
bool CMiningBaseWnd::IsFieldDisabled(const char* objId) const { return MiningFieldDisabled(*this, objId); }

// ---- Creation -------------------------------------------------------------------

CMiningBaseWnd* CreateMiningBaseWindow(MWin* parent) {
  // The base game has no mining bases.
  if (IsBaseEdition()) return nullptr;
  auto* window = new CMiningBaseWnd(parent);
  window->registration.Register(window, g_pMiningBaseWnd)
      .PopupKind(CMiningBaseWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        // Reads the global at the time of the request instead of capturing the window, so a
        // request arriving when there is no chooser gets null.
        CMiningBaseWnd* chooser = g_pMiningBaseWnd;
        if (chooser == nullptr) return nullptr;
        // An object of another class becomes null through the cast. Setup stores that, and Accept
        // then gives no order.
        chooser->Setup(dynamic_cast<classStarShip*>(request.pObject),
                       dynamic_cast<CAsteroidField*>(request.pObject4));
        chooser->SetPopup(1);
        chooser->Show();
        return chooser;
      });
  // Create is not called here; the first Setup, Refresh or UpdateFields loads the package.
  window->Hide(0);
  return window;
}

// Chooses the panel's subject by the object's class. An object that is neither a base nor a field
// leaves the panel as it is.
void CMiningBaseContextWnd::ShowInPanel(QVObject* object) {
  if (auto* base = dynamic_cast<CAsteroidFieldMiningBase*>(object)) {
    SetMiningBase(base);
  } else if (auto* field = dynamic_cast<CAsteroidField*>(object)) {
    // The game screen shows a field here for the ship building on it.
    SetAsteroidField(field, g_pGalaxy != nullptr
                                ? g_pGalaxy->Objects().GetShipAtAsteroidField(field->GetIndex())
                                : nullptr);
  }
}

CMiningBaseContextWnd* RegisterMiningBaseContextPanel(CGameScreen& screen) {
  MWin* area = screen.GetFieldWindow(screen.GetFieldId(ids::MainWnd::MainDisplay));
  // Without the display area there is no parent for the panel, so none is made and nothing is
  // registered.
  if (area == nullptr) return nullptr;
  auto* panel = new CMiningBaseContextWnd(area);
  panel->Create();
  panel->Hide(1);
  // The area was loaded empty, and so marked as taking no pointer: the
  // panel's buttons take it now.
  area->UpdateHitTestFlags();
  panel->registration.Register(panel, g_pMiningBaseContextWnd);
  // The game screen keeps this pointer, and the panel's destructor takes it back.
  screen.RegisterContextPanel(CGameScreen::PANEL_MINING_BASE, panel);
  return panel;
}
