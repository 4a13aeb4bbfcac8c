/*
 * Shows one subject, either a ship or a ship design, in a pop-up window with figures, description,
 * turning model, pictures and order buttons. SetShip and SetDesign replace each other's subject,
 * and UpdateFields then picks the ship, the design or an empty view under the game-state lock.
 * Button presses arrive in OnMessage, which handles browsing and closing itself and passes the
 * rest to RunCommand for a ship that is not read-only. The package has to be loaded before fields
 * are filled, so UpdateFields calls Create first. CreateShipDetailsWindow sets up the window and
 * the handler that opens it on request.
 */
#include "ui/screens/fleet/ship_details_wnd.h"

#include <string>
#include <vector>

#include "control_ids/ShipDetailsEntryWnd.h"
#include "control_ids/ShipDetailsWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_descriptions.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "objects/fleet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "scene3d/scene_node.h"
#include "shell/ship_build_orders.h"
#include "ui/flow/scrap_prompts.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/ship_data_readout.h"
#include "ui/screens/fleet/ship_windows_common.h"
#include "ui/screens/fleet/starbase_details_wnd.h"
#include "ui/screens/game/galaxy_map.h"
#include "ui/screens/game/model_view.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

// Null until CreateShipDetailsWindow has registered a window, so the pop-up handler tests it
// before use.
CShipDetailsWnd* g_pShipDetailsWnd = nullptr;

namespace {

constexpr const char* kDetailsTable = "ShipDetailsWnd";

std::string DetailsText(const char* entry) { return PlanetTableText(kDetailsTable, entry); }

// The command buttons, in the order the rules name them.
const char* const kCommandButtons[] = {"Ship_Details_Sweep_Button",  "Ship_Details_Retreat_Button",
                                       "Ship_Details_Attack_Button", "Ship_Details_Rally_Button",
                                       "Ship_Details_Guard_Button",  "Ship_Details_Sentry_Button",
                                       "Ship_Details_Survey_Button", "Ship_Details_Disband_Button",
                                       "Ship_Details_Build_Button",  "Ship_Details_Upgrade_Button"};

// Attack and defence controls by weapon type 1, 2, 0.
const LONG kValueTypes[] = {1, 2, 0};
// These arrays go in step with kValueTypes: index 0 reads type 1 and fills the beam and shield
// fields, index 2 reads type 0 and fills mass and armor. Reordering one alone would put a figure
// under the wrong icon.
const char* const kAttackFields[] = {"ShipDetails_Beam_Value", "ShipDetails_Missile_Value",
                                     "ShipDetails_Mass_Value"};
const char* const kDefenseFields[] = {"ShipDetails_Shield_Value", "ShipDetails_Point_Value",
                                      "ShipDetails_Armor_Value"};

std::string MoneyUnit() { return PlanetTableText("GalaxySetup", "bc"); }

}  // namespace

// ---- Row ----------------------------------------------------------------------

CShipDetailsEntryWnd::CShipDetailsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* rowDefinitions)
    : CCustomListBoxEntry(list) {
  SetName("ShipDetailsEntryWnd");
  if (!LoadRowPackage(*this, "screens\\ShipDetailsEntryWnd.dxpack", rowDefinitions,
                      ids::ShipDetailsEntryWnd::Ship_Details_List_Entry_Back))
    return;
}

void CShipDetailsEntryWnd::SetRow(const char* title, const char* value) {
  SetFieldText(GetFieldId(ids::ShipDetailsEntryWnd::Ship_Details_Entry_Title), title);
  SetFieldText(GetFieldId(ids::ShipDetailsEntryWnd::Ship_Details_List_Entry_Value), value);
}

std::string CShipDetailsEntryWnd::Title() const {
  return ShipWindowText(*this, ids::ShipDetailsEntryWnd::Ship_Details_Entry_Title);
}
std::string CShipDetailsEntryWnd::Value() const {
  return ShipWindowText(*this, ids::ShipDetailsEntryWnd::Ship_Details_List_Entry_Value);
}

// ---- Window ---------------------------------------------------------------------

CShipDetailsWnd::CShipDetailsWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  // The model view's type has to be known to the control group before Create loads the package,
  // because LoadScreen then looks for a control of that class.
  RegisterModelViewType(*controlGroup);
  SetName("ShipDetailsWnd");
}

CShipDetailsWnd::~CShipDetailsWnd() = default;

void CShipDetailsWnd::Create() {
  // UpdateFields calls Create on every refresh. Without this guard each refresh would load the
  // package again and append another set of rows.
  if (!CreateOnce(m_created)) return;
  LoadScreen();
}

void CShipDetailsWnd::LoadScreen() {
  // After a failed load m_rows stays empty, and SetRow then ignores what it is given.
  if (!LoadScreenPackage(*this, "screens\\ShipDetailsWnd.dxpack")) return;
  FitToBackControl(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Screen_Back));
  static constexpr ShipWindowCaption kCaptions[] = {{"Ship_Details_Sweep_Button", "SweepBtn"},
                                                    {"Ship_Details_Retreat_Button", "RetreatBtn"},
                                                    {"Ship_Details_Attack_Button", "AttackBtn"},
                                                    {"Ship_Details_Survey_Button", "SurveyBtn"},
                                                    {"Ship_Details_Guard_Button", "GuardBtn"},
                                                    {"Ship_Details_Sentry_Button", "SentryBtn"},
                                                    {"Ship_Details_Rally_Button", "RallyBtn"},
                                                    {"Ship_Details_Build_Button", "ConstructBtn"},
                                                    {"Ship_Details_Upgrade_Button", "UpgradeBtn"},
                                                    {"Ship_Details_Disband_Button", "DisbandBtn"},
                                                    {"Ship_Details_Report_Button", "IntelBtn"},
                                                    {"Ship_Details_Done_Button", "DoneBtn"},
                                                    {"Ship_Details_Description_Title", "DescriptionTitle"},
                                                    {"Ship_Details_Diologue_Title", "DialogTitle"},
                                                    {"Ship_Details_Destination_Title", "DestinationTitle"}};
  SetShipWindowCaptions(*this, kDetailsTable, kCaptions);
  // The base game has no ship report for the Report button to open.
  if (IsBaseEdition())
    SetFieldHidden(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Report_Button), true, false);
  // Both icon arrays follow the order of kValueTypes, like the value fields they stand beside.
  const char* const attackIcons[] = {"ShipDetails_Beam_Image", "ShipDetails_Missile_Image",
                                     "ShipDetails_Mass_Image"};
  const char* const defenseIcons[] = {"ShipDetails_Shield_Image", "ShipDetails_Point_Image",
                                      "ShipDetails_Armor_Image"};
  for (int i = 0; i < 3; ++i) {
    ShowCombatIcon(*this, attackIcons[i], false, static_cast<int>(kValueTypes[i]));
    ShowCombatIcon(*this, defenseIcons[i], true, static_cast<int>(kValueTypes[i]));
  }
  const WORD model = GetFieldId(ids::ShipDetailsWnd::Ship_Details_3D_Window);
  SetFieldHidden(model, false, false);
  // The result can be null when the control is not there, so later uses of m_modelView test it
  // first.
  m_modelView = FieldAs<CModelViewWindow>(model);
  if (m_modelView != nullptr) m_modelView->InitCamera();
  m_statList = FieldAs<CustomListBox>(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Listbox));
  if (m_statList == nullptr) return;
  // One vector serves all the rows. It is declared outside the loop so that what one row's load
  // leaves in it is there for the next.
  std::vector<EFDXObjectDef> definitions;
  // ShowShip and ShowDesign fill rows 0 to 6. With a kRowCount below seven the last ones would
  // silently go missing, since SetRow drops an index past the end.
  for (int i = 0; i < kRowCount; ++i) {
    auto* row = new CShipDetailsEntryWnd(m_statList, &definitions);
    // The same pointer is kept here and in the list box, so a row taken out of one must leave the
    // other too.
    m_rows.push_back(row);
    m_statList->AddEntry(row, 0, false);
  }
  m_statList->Relayout();
}

// Looks the ship up again on each call instead of keeping a pointer, so callers must test for
// null. UpdateFields, ShowOtherShip and OnMessage take the game-state lock before calling it. The
// identifier is -1 while a design or nothing is shown.
classStarShip* CShipDetailsWnd::GetShip() const {
  return m_shipId >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(m_shipId) : nullptr;
}

// A ship that is not the local player's makes the window read-only, which both greys the command
// buttons and stops OnMessage from running commands. While the window is hidden only the subject
// changes, and the fields wait for the next UpdateFields.
void CShipDetailsWnd::SetShip(classStarShip* ship) {
  m_readOnly = ship != nullptr && !IsLocalShip(*ship);
  m_shipId = ship != nullptr ? ship->GetIndex() : -1;
  // UpdateFields falls back to the design when the ship is not found, so a design left here would
  // appear in place of a ship that has gone.
  m_design = nullptr;
  if (!IsHidden()) UpdateFields();
}

// Unlike a ship, the design is held by pointer and must stay valid for as long as it is the
// subject.
void CShipDetailsWnd::SetDesign(classShipTypes* design) {
  m_design = design;
  // UpdateFields tries the ship first, so an old identifier would hide the new design.
  m_shipId = -1;
  m_readOnly = false;
  if (!IsHidden()) UpdateFields();
}

// Steps to the neighbouring ship of the same owner in the galaxy's ship order. The current ship is
// left out of the candidates and only its place is noted. With ships A, B, C, D and C current, the
// candidates are A, B, D and at is 2: forward takes index 2, D, and backward takes index 1, B.
// From D, at is 3, equal to the size, so forward goes round to A.
void CShipDetailsWnd::ShowOtherShip(int direction) {
  classStarShip* found = nullptr;
  {
    GameStateGuard lock;
    classStarShip* current = GetShip();
    if (current == nullptr || g_pGalaxy == nullptr) return;
    const LONG owner = current->GetOwner();
    std::vector<classStarShip*> candidates;
    size_t at = 0;
    bool seen = false;
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext())) {
      // Tested before the filter below, so the place is noted even when the current ship is itself
      // a fleet or a starbase that the filter would reject.
      if (ship == current) {
        at = candidates.size();
        seen = true;
        continue;
      }
      if (ship->GetOwner() != owner || ship->IsFleet() || ship->IsStarbase() || ship->IsRemoved()) continue;
      candidates.push_back(ship);
    }
    // Without a noted place there is no neighbour to speak of, and with no other candidate the
    // window keeps its ship.
    if (!seen || candidates.empty()) return;
    if (direction < 0) {
      // No wrapping backwards: the first ship stays.
      if (at == 0) return;
      found = candidates[at - 1];
    } else {
      found = at < candidates.size() ? candidates[at] : candidates.front();
    }
  }
  SetShip(found);
}

void CShipDetailsWnd::SetRow(int index, const char* titleEntry, const std::string& value) {
  // An index without a row is ignored, which covers a package or list box that did not load.
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return;
  // The title is a temporary string that lives only until this statement ends, so the row must not
  // hold on to the pointer.
  m_rows[static_cast<size_t>(index)]->SetRow(DetailsText(titleEntry).c_str(), value.c_str());
}

// Covers only the buttons in kCommandButtons. Report, Done and the two arrows are not among them
// and keep their state. ShowShip enables everything here first and then disables what the ship
// cannot do, so the call has to come before those single settings.
void CShipDetailsWnd::SetCommandButtons(bool enabled) {
  for (const char* objId : kCommandButtons) SetFieldDisabled(GetFieldId(objId), enabled ? 0 : 1, 1);
}

// The fields and states arrays are matched by position, so an entry added to one needs its partner
// at the same place in the other. A null ship clears all the checks.
void CShipDetailsWnd::ShowChecks(const classStarShip* ship) {
  const WORD fields[] = {GetFieldId(ids::ShipDetailsWnd::Ship_Details_Sweep_Button),
                         GetFieldId(ids::ShipDetailsWnd::Ship_Details_Retreat_Button),
                         GetFieldId(ids::ShipDetailsWnd::Ship_Details_Attack_Button),
                         GetFieldId(ids::ShipDetailsWnd::Ship_Details_Guard_Button),
                         GetFieldId(ids::ShipDetailsWnd::Ship_Details_Sentry_Button),
                         GetFieldId(ids::ShipDetailsWnd::Ship_Details_Survey_Button),
                         GetFieldId(ids::ShipDetailsWnd::Ship_Details_Rally_Button)};
  const bool states[] = {ship != nullptr && ship->m_lSectorSweep != 0,
                         ship != nullptr && ship->m_lAutoRetreat != 0,
                         ship != nullptr && ship->m_lAutoAttack != 0,
                         ship != nullptr && ship->m_lGuard != 0,
                         ship != nullptr && ship->m_lSentry != 0,
                         ship != nullptr && ship->m_lAutoSurvey != 0,
                         ship != nullptr && ship->m_pTargetRallyPoint != nullptr};
  // The count comes from fields alone, so states must have at least as many entries.
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) SetFieldChecked(fields[i], states[i]);
}

// Fills the whole window from the current subject. The lock is held from the lookup to the last
// field, so the ship found is the one that is shown throughout.
void CShipDetailsWnd::UpdateFields() {
  Create();
  GameStateGuard lock;
  if (classStarShip* ship = GetShip())
    ShowShip(*ship);
  else if (m_design != nullptr)
    ShowDesign(*m_design);
  else
    ShowNothing();
}

// Reached when no subject was set, and also when the shown ship can no longer be found and there
// is no design to fall back on.
void CShipDetailsWnd::ShowNothing() {
  SetFieldFormattedText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Description_Text), "");
  if (m_modelView != nullptr) m_modelView->LoadModel("", false, nullptr);
  SetPictureFrame(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Type_Picture), nullptr);
  SetPictureFrame(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Race_Logo), nullptr);
  SetFieldText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Name_Title), "");
  SetFieldText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Type_Title), "");
  ShowChecks(nullptr);
}

void CShipDetailsWnd::ShowShip(classStarShip& ship) {
  // The rows.
  SetRow(0, "HPTitle",
         PlanetFormat("%ld/%ld", static_cast<long>(ship.UpdateHitPoints()),
                      static_cast<long>(ship.CalcMaxHitPoints())));
  // The sensor range below is given in the same unit as the speed.
  const std::string speedUnit = DetailsText("SpeedUnit");
  SetRow(1, "SpeedTitle", PlanetFormat("%ld %s", static_cast<long>(ship.m_lMovesPerTurn), speedUnit.c_str()));
  SetRow(2, "SensorRangeTitle",
         PlanetFormat("%ld %s", static_cast<long>(ship.GetSensorRange()), speedUnit.c_str()));
  // The stored range is divided by 15 to show parsecs: 100 appears as 6.7. The cast comes before
  // the division, which would otherwise drop the fraction if the range is a whole number.
  SetRow(3, "RangeTitle",
         PlanetFormat("%3.1f %s", static_cast<double>(ship.GetRange()) / 15.0,
                      PlanetTableText("ShipStr", "ParsecAbbreviation").c_str()));
  SetRow(4, "XPTitle", PlanetFormat("%ld", static_cast<long>(ship.m_lExperience)));
  SetRow(5, "LevelTitle", PlanetFormat("%ld", static_cast<long>(ship.m_lLevel)));
  // Row 6 has two uses. A ship that can colonize or invade shows its colonists or troops while it
  // carries some, with colonists winning if it can do both. With an empty hold, or for other
  // ships, the row shows the upkeep instead.
  const char* cargo = ship.CanColonizeShip() ? "ColonistsTitle" : ship.CanInvade() ? "TroopsTitle" : nullptr;
  if (cargo != nullptr && ship.m_lCargoCount > 0)
    SetRow(6, cargo,
           PlanetFormat("%ld %s", static_cast<long>(ship.m_lCargoCount), DetailsText("Mil").c_str()));
  else
    SetRow(6, "MaintenanceTitle",
           PlanetFormat("%ld %s", static_cast<long>(ship.GetUpkeep()), MoneyUnit().c_str()));
  for (int i = 0; i < 3; ++i) {
    SetFieldNumber(GetFieldId(kAttackFields[i]), ship.GetAttack(kValueTypes[i]), false, nullptr);
    SetFieldNumber(GetFieldId(kDefenseFields[i]), ship.GetDefense(kValueTypes[i]), false, nullptr);
  }

  // Description and destination.
  const WORD destination = GetFieldId(ids::ShipDetailsWnd::Ship_Details_Destination_Value);
  const WORD report = GetFieldId(ids::ShipDetailsWnd::Ship_Details_Report_Button);
  std::string description;
  if (ship.IsStarbase()) {
    // The record can be null, in which case the module line reads 0 / 0. With 3 modules built and
    // 5 available it ends in 3 / 5.
    const classStarbase* record = ship.GetStarbase();
    if (g_pGalaxy != nullptr) g_pGalaxy->Descriptions().GetStarbaseAbilitiesText(description, &ship);
    // Appended, because the abilities text fetched just before must stay in front.
    description +=
        "\n\n" + PlanetFormat("%s %lu / %lu", PlanetTableText("StarbaseWnd", "InstalledModules").c_str(),
                              static_cast<unsigned long>(record != nullptr ? record->m_dwBuiltCount : 0),
                              static_cast<unsigned long>(
                                  record != nullptr ? record->CountAvailableModules(false) : 0));
    SetFieldText(destination, PlanetTableText("Common", "NotApplicable").c_str());
    SetFieldDisabled(report, 0, 1);
  } else if (ship.IsFleet()) {
    SetFieldText(destination, ship.GetDestinationText(false).c_str());
    // A fleet has no single design to describe, so its description is one line per member with
    // current and maximum hit points.
    description = DetailsText("ShipsInFleet") + "\n";
    const std::string hp = PlanetTableText("Units", "HPUnit");
    for (classStarShip* member : static_cast<CFleet&>(ship).GetMembers())
      if (member != nullptr)
        description += PlanetFormat("+ %s (%s %ld/%ld)\n", member->GetName().c_str(), hp.c_str(),
                                    static_cast<long>(member->UpdateHitPoints()),
                                    static_cast<long>(member->CalcMaxHitPoints()));
    SetFieldDisabled(report, 1, 1);
  } else {
    SetFieldText(destination, ship.GetDestinationText(false).c_str());
    // The readout replaces the whole description, so anything to be added for a single ship has to
    // follow this call.
    BuildShipDataReadout(ship.GetDesign(), description);
    SetFieldDisabled(report, 0, 1);
  }
  SetFieldFormattedText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Description_Text), description.c_str());

  // Model, pictures and names.
  if (CGalaxyMapWnd* map = GetGalaxyMap(); map != nullptr && m_modelView != nullptr) {
    // The node comes with a reference that is given up here. The release has to follow SetModel,
    // since before it the view has not yet been handed the node.
    if (ISceneNode* node = BuildShipWindowModel(*map, ship)) {
      m_modelView->SetModel(node);
      node->Release();
    }
  }
  // Kept in a named string so that the pointer passed below stays valid during the call. An empty
  // path is passed as null, meaning no picture.
  const std::string picture = ShipTypePicture(ship);
  SetPictureFrame(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Type_Picture),
                  picture.empty() ? nullptr : picture.c_str());
  classCivilization* owner = ship.GetOwnerCiv();
  SetPictureFrame(
      GetFieldId(ids::ShipDetailsWnd::Ship_Details_Race_Logo),
      owner != nullptr && !owner->Banner().m_Logo.empty() ? owner->Banner().m_Logo.c_str() : nullptr);
  SetFieldText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Name_Title), ship.GetName().c_str());
  SetFieldText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Type_Title), ship.GetDesignDisplayName().c_str());
  ShowChecks(&ship);

  // The buttons.
  if (m_readOnly || !IsLocalShip(ship)) {
    SetCommandButtons(false);
    return;
  }
  SetCommandButtons(true);
  // Of the ten command buttons a starbase keeps only rally and disband.
  if (ship.IsStarbase()) {
    for (const char* objId :
         {"Ship_Details_Sweep_Button", "Ship_Details_Retreat_Button", "Ship_Details_Attack_Button",
          "Ship_Details_Guard_Button", "Ship_Details_Sentry_Button", "Ship_Details_Survey_Button",
          "Ship_Details_Build_Button", "Ship_Details_Upgrade_Button"})
      SetFieldDisabled(GetFieldId(objId), 1, 1);
    return;
  }
  // A ship whose attack figure is 0 has no use for the automatic attack order.
  SetFieldDisabled(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Attack_Button),
                   ship.GetAttack(-1) > 0 ? 0 : 1, 1);
  SetFieldDisabled(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Survey_Button),
                   ship.HasAbilityFlags(SHIP_ABILITY_SURVEY) ? 0 : 1, 1);
  // The button's caption and its enabled state come from the same shared build rules that carry
  // out the press, RunShipBuildCommand in RunCommand, so the text follows the action on offer.
  const ShipBuildButton button = GetShipBuildButton(ship);
  const WORD build = GetFieldId(ids::ShipDetailsWnd::Ship_Details_Build_Button);
  const ShipBuildCaption caption = GetShipBuildCaption(button.action, ShipBuildCaptionSite::DetailsWindow);
  SetFieldText(build, PlanetTableText(caption.table, caption.entry).c_str());
  SetFieldDisabled(build, button.enabled ? 0 : 1, 1);
}

// Shows a design as the local player would have it: that civilization gives the ship style, the
// race for the thumbnail and the logo. Without one the style prefix is empty and both pictures are
// passed as null. The figures are the design's own, since there is no ship with damage, experience
// or cargo to read.
void CShipDetailsWnd::ShowDesign(classShipTypes& design) {
  SetFieldText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Name_Title), design.GetDisplayName());
  SetFieldText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Type_Title), "");
  classCivilization* local = g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
  const char* prefix = local != nullptr ? local->Ships().GetShipStylePrefix() : "";
  // The map's model of the type: no ship is made for a look at a design.
  if (CGalaxyMapWnd* map = GetGalaxyMap(); map != nullptr && m_modelView != nullptr) {
    if (ISceneNode* node = map->BuildShipTypeModel(&design, prefix, 0, local)) {
      // The same reference rule as in ShowShip: hand the node over first, then release it.
      m_modelView->SetModel(node);
      node->Release();
    }
  }
  std::string thumbnail;
  if (local != nullptr) design.GetThumbnailPath(prefix, local->Banner().m_RaceID, thumbnail);
  SetPictureFrame(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Type_Picture),
                  thumbnail.empty() ? nullptr : thumbnail.c_str());
  SetPictureFrame(
      GetFieldId(ids::ShipDetailsWnd::Ship_Details_Race_Logo),
      local != nullptr && !local->Banner().m_Logo.empty() ? local->Banner().m_Logo.c_str() : nullptr);
  ShowChecks(nullptr);
  SetCommandButtons(false);
  const std::string speedUnit = DetailsText("SpeedUnit");
  const ShipStats& stats = design.GetBaseStats();
  // A single number, not the current and maximum pair a ship gets, because a design takes no
  // damage.
  SetRow(0, "HPTitle", PlanetFormat("%ld", static_cast<long>(stats.lHitPoints)));
  SetRow(1, "SpeedTitle", PlanetFormat("%ld %s", static_cast<long>(stats.lSpeed), speedUnit.c_str()));
  SetRow(2, "SensorRangeTitle",
         PlanetFormat("%ld %s", static_cast<long>(stats.lSensorRange), speedUnit.c_str()));
  // The same division by 15 as for a ship, so both views can be compared directly.
  SetRow(3, "RangeTitle",
         PlanetFormat("%3.1f %s", static_cast<double>(design.GetRange()) / 15.0,
                      PlanetTableText("ShipStr", "ParsecAbbreviation").c_str()));
  const std::string notApplicable = PlanetTableText("Common", "NotApplicable");
  SetRow(4, "XPTitle", notApplicable);
  SetRow(5, "LevelTitle", notApplicable);
  SetRow(6, "MaintenanceTitle",
         PlanetFormat("%ld %s", static_cast<long>(design.GetMaintenance()), MoneyUnit().c_str()));
  for (int i = 0; i < 3; ++i) {
    SetFieldNumber(GetFieldId(kAttackFields[i]), static_cast<LONG>(design.GetAttack(kValueTypes[i])), false,
                   nullptr);
    SetFieldNumber(GetFieldId(kDefenseFields[i]), static_cast<LONG>(design.GetDefense(kValueTypes[i])), false,
                   nullptr);
  }
  std::string readout;
  BuildShipDataReadout(&design, readout);
  SetFieldFormattedText(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Description_Text), readout.c_str());
  // The report command needs a ship, and a design has none to give it.
  SetFieldDisabled(GetFieldId(ids::ShipDetailsWnd::Ship_Details_Report_Button), 1, 1);
}

// The message packs its kind in the high 16 bits and the control in the low 16: 0x0003000A is kind
// 3 from control 10.
LONG CShipDetailsWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = message >> 16;
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_MOUSE_MOVE || kind == MWIN_MSG_LCLICK || kind == MWIN_MSG_RCLICK) return 1;
  if (kind != MWIN_MSG_ACTIVATE) return 0;
  // Browsing is handled ahead of the read-only test, so it also works on another player's ships.
  // With a design shown it does nothing, because ShowOtherShip finds no current ship.
  if (field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Last_Ship) ||
      field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Next_Ship)) {
    ShowOtherShip(field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Last_Ship) ? -1 : 1);
    return 0;
  }
  // Closing needs no ship either, so it too comes before the lookup.
  if (field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Done_Button)) {
    if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(4);
    Hide(0);
    return 0;
  }
  // The lock covers both the lookup and the command, since RunCommand works on the reference found
  // here. With a design shown the lookup gives null and the press is dropped.
  GameStateGuard lock;
  if (classStarShip* ship = GetShip(); ship != nullptr && !m_readOnly) RunCommand(*ship, field);
  return 0;
}

// Takes a ship that the caller has already found and cleared for commands. The standing orders are
// matched first through a table, and the remaining buttons by the chain below it. A control that
// matches neither does nothing.
void CShipDetailsWnd::RunCommand(classStarShip& ship, WORD field) {
  // The standing orders: each to the opposite, the check showing the mode after.
  struct Toggle {
    const char* objId;
    LONG classStarShip::*mode;
    void (classStarShip::*set)(bool);
  };
  // Each entry ties a button to the field that holds the mode and the setter that changes it. With
  // m_lGuard at 0 a press on guard calls SetGuard(true), and the next press calls SetGuard(false).
  // A new order also needs its place in ShowChecks to be right after a refresh.
  static const Toggle kToggles[] = {
      {"Ship_Details_Sweep_Button", &classStarShip::m_lSectorSweep, &classStarShip::SetSectorSweep},
      {"Ship_Details_Retreat_Button", &classStarShip::m_lAutoRetreat, &classStarShip::SetAutoRetreat},
      {"Ship_Details_Attack_Button", &classStarShip::m_lAutoAttack, &classStarShip::SetAutoAttack},
      {"Ship_Details_Guard_Button", &classStarShip::m_lGuard, &classStarShip::SetGuard},
      {"Ship_Details_Sentry_Button", &classStarShip::m_lSentry, &classStarShip::SetSentry},
      {"Ship_Details_Survey_Button", &classStarShip::m_lAutoSurvey, &classStarShip::SetAutoSurvey}};
  for (const Toggle& toggle : kToggles) {
    if (field != GetFieldId(toggle.objId)) continue;
    (ship.*toggle.set)(ship.*toggle.mode == 0);
    // The mode is read back from the ship instead of assumed, so the check stays correct if the
    // setter leaves the mode as it was.
    SetFieldChecked(field, ship.*toggle.mode != 0);
    return;
  }
  if (field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Rally_Button)) {
    // The present rally point is passed along. The check on the button is not touched here, as it
    // follows the ship's target at the next ShowChecks.
    UIShowRallyPoints(ship.m_pTargetRallyPoint, nullptr, &ship, 0);
    Hide(0);
  } else if (field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Upgrade_Button)) {
    Hide(0);
    UIShowUpgradeShip(&ship);
  } else if (field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Build_Button)) {
    Hide(0);
    const ShipBuildResult result = RunShipBuildCommand(ship);
    // Once automatic improvement is on, the caption offers to stop it, and the other way round.
    // Other results leave the caption as it is.
    if (result == ShipBuildResult::AutoImproveOn || result == ShipBuildResult::AutoImproveOff)
      SetFieldText(
          field,
          DetailsText(result == ShipBuildResult::AutoImproveOn ? "StopAutoImprove" : "AutoImprove").c_str());
  } else if (field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Disband_Button)) {
    // A ship about to attack cannot be disbanded. The return comes before Hide, so the window
    // stays open.
    if (ship.IsAboutToAttack()) return;
    if (ship.IsFleet()) {
      // The fleet goes first; then the question whether to scrap its ships.
      std::vector<classStarShip*> members;
      // The members are gathered by the same call that ends the fleet, because they cannot be
      // asked of it afterwards. From here on ship must not be used; only the collected list is.
      static_cast<CFleet&>(ship).DisbandAndCollect(members);
      PromptDeleteShips(members);
    } else {
      PromptDeleteShip(&ship);
    }
    Hide(0);
  } else if (field == GetFieldId(ids::ShipDetailsWnd::Ship_Details_Report_Button)) {
    UIShowShipReport(&ship, 0);
    Hide(0);
  }
}

// ---- For tests

WORD CShipDetailsWnd::Field(const char* objId) const { return ShipWindowField(*this, objId); }
std::string CShipDetailsWnd::FieldText(const char* objId) const { return ShipWindowText(*this, objId); }
bool CShipDetailsWnd::IsFieldDisabled(const char* objId) const { return ShipWindowDisabled(*this, objId); }
bool CShipDetailsWnd::IsFieldChecked(const char* objId) const {
  // The base class has to be named, because the function of the same name here, which takes a text
  // identifier, hides the one that takes a field number.
  return classEditFieldWin::IsFieldChecked(ShipWindowField(*this, objId));
}
// Null for an index without a row, including when the rows were never made.
const CShipDetailsEntryWnd* CShipDetailsWnd::Row(int index) const {
  return index >= 0 && index < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(index)] : nullptr;
}

// ---- Opening

CShipDetailsWnd* CreateShipDetailsWindow(MWin* parent) {
  auto* window = new CShipDetailsWnd(parent);
  window->registration.Register(window, g_pShipDetailsWnd)
      .PopupKind(CShipDetailsWnd::kPopupKind, [](PopupRequest& request) -> MWin* {
        CShipDetailsWnd* details = g_pShipDetailsWnd;
        if (details == nullptr) return nullptr;
        // A request without an object, or with one that is no ship, gives null here and is then
        // read as a request for a design.
        if (auto* ship = dynamic_cast<classStarShip*>(request.pObject)) {
          // A starbase is the starbase details' to show.
          if (ship->IsStarbase()) return OpenStarbaseDetailsPopup(ship);
          details->SetShip(ship);
        } else {
          // Without a ship, a design by its identifier (a design gone since
          // the request was queued opens nothing).
          classShipTypes* design = request.nDesignID >= 0 && g_pGalaxy != nullptr
                                       ? g_pGalaxy->Ships().FindShipTypeById(request.nDesignID, true)
                                       : nullptr;
          // Returned before SetDesign, so a failed request leaves the window and its present
          // subject untouched.
          if (design == nullptr) return nullptr;
          details->SetDesign(design);
        }
        // SetShip and SetDesign fill nothing while the window is hidden, so the fields are filled
        // explicitly once it has been shown.
        details->SetPopup(1);
        details->Show();
        details->UpdateFields();
        return details;
      });
  // The package is loaded now, not at the first request, and the window then waits hidden until
  // the handler shows it.
  window->Create();
  window->Hide(0);
  return window;
}
