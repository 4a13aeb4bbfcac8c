/*
 * Builds and updates two kinds of list row for the battle viewer. A ship row keeps a damage
 * percentage, and each change of it goes through UpdateBar, which turns it into a quarter step and
 * resizes the bar control against the shared full rectangle. A log row gets its icons once at
 * construction; SetShot then fills in names and damage and switches icons on or off. Weapons and
 * defences share one index order throughout, which pairs each weapon with the defence that answers
 * it.
 */
#include "ui/screens/fleet/battle_panel_rows.h"

#include <algorithm>
#include <string>

#include "control_ids/CombatLogEntryWnd.h"
#include "core/safe_format.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_topics.h"
#include "objects/starship.h"
#include "ports/interface_color.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

// Stays empty until a ship row with a bar control has been built; an empty rectangle gives height
// 0, which UpdateBar hides.
RECT CFleetCombatShipsEntryWnd::s_fullBar = {0, 0, 0, 0};

namespace {

constexpr const char* kShipPicture = "FleetCombat_Ships_Entry_Picture";
constexpr const char* kShipBar = "FleetCombat_Ships_Entry_Status";
constexpr const char* kShipBack = "FleetCombat_Ships_Entry_Back";

// The quarter of the full bar a percentage shows: a ship is drawn as
// damaged only by whole quarters, and as destroyed only at 100.
float BarFraction(int percent) {
  // Rounds down to the quarter: 74 gives 0.5 and 24 gives 0. Values above 100 or below 0 fall into
  // the end cases, so callers need not clamp for drawing.
  if (percent >= 100) return 1.0f;
  if (percent >= 75) return 0.75f;
  if (percent >= 50) return 0.5f;
  if (percent >= 25) return 0.25f;
  return 0.0f;
}

// The log's icons by weapon type, and the matching defences'.
constexpr const char* kWeapons[3] = {"Combat_Log_Mass", "Combat_Log_Beam", "Combat_Log_Missile"};
// Index 0 pairs mass with armor, 1 beam with shield, 2 missile with point. CombatValueIcon and the
// used array in SetShot follow the same order, so all of them must change together.
constexpr const char* kDefenses[3] = {"Combat_Log_Armor", "Combat_Log_Shield", "Combat_Log_Point"};

// The sum of a defence and the starbases' part of it, as the log asks
// whether the target had that defence at all.
bool HasDefense(classStarShip* target, LONG type) {
  float assist[3] = {};
  target->GetStarbaseDefenseAssist(assist);
  // The sum is cut to a whole number before the test: a defence of 0 with an assist of 0.6 counts
  // as none, with 1.2 as present.
  return static_cast<LONG>(static_cast<float>(target->GetDefense(type)) + assist[type]) != 0;
}

void ShowName(classEditFieldWin& row, WORD field, classStarShip* ship) {
  row.SetFieldText(field, ship->GetName().c_str());
  const classCivilization* owner = g_pGalaxy != nullptr && ship->GetOwner() >= 0
                                       ? g_pGalaxy->GetCivilization(static_cast<ULONG>(ship->GetOwner()))
                                       : nullptr;
  // A ship without a known owner keeps the text colour the field already has.
  if (owner != nullptr) row.SetFieldTextColour(field, owner->Banner().m_RaceColor);
}

}  // namespace

const char* CombatValueIcon(bool defense, int type) {
  static constexpr const char* kWeaponPictures[3] = {".\\gfx\\Interface\\Stat_Mass.png", ".\\gfx\\Interface\\Stat_Beam.png",
                                              ".\\gfx\\Interface\\Stat_Missile.png"};
  static constexpr const char* kDefensePictures[3] = {".\\gfx\\Interface\\Stat_Armor.png",
                                               ".\\gfx\\Interface\\Stat_Shield.png",
                                               ".\\gfx\\Interface\\Stat_Point.png"};
  // Any type outside 0 to 2 gives null instead of reading past the tables. The returned paths are
  // static, so the caller must not free them.
  if (type < 0 || type > 2) return nullptr;
  return defense ? kDefensePictures[type] : kWeaponPictures[type];
}

// ---- Ship rows --------------------------------------------------------------------

CFleetCombatShipsEntryWnd::CFleetCombatShipsEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, LONG key)
    : CCustomListBoxEntry(list), m_key(key) {
  // The package is loaded first because the field lookups below need its controls.
  LoadPlanetRow(*this, "FleetCombatShipsEntryWnd", "screens\\FleetCombatShipsEntry.dxpack", kShipBack, rowTemplate);
  SetColourARGB(GetInterfaceColor());
  const WORD bar = GetFieldId(kShipBar);
  SetFieldDisabled(GetFieldId(kShipPicture), 1, 0);
  SetFieldDisabled(bar, 1, 0);
  if (MWin* control = GetFieldWindow(bar)) {
    control->flags |= MWF_MOUSE_TRANSPARENT;
    // A status bar tints its fill only with colourising on, and the row's
    // package leaves it off: without it the damage bar would keep the
    // fill picture's own green instead of the damage red.
    control->EnableColourize(1);
    control->SetColourARGB(kBarColour);
    // Taken before UpdateBar can resize this control; read later, it could be a shortened bar and
    // every row would then scale from it.
    s_fullBar = control->GetRect();
  }
  // The bar's own value stays at 100 of 100; damage is shown by the height of the control, not by
  // its fill.
  SetFieldValue(bar, 100, 100);
  m_percent = 0;
}

CFleetCombatShipsEntryWnd::~CFleetCombatShipsEntryWnd() = default;

void CFleetCombatShipsEntryWnd::Setup(const std::string& imagePath, int percent) {
  // An empty path is passed as null, not as an empty file name.
  SetPictureFrameTexture(GetFieldId(kShipPicture), imagePath.empty() ? nullptr : imagePath.c_str(), nullptr, true,
                         false);
  m_percent = percent;
  UpdateBar();
}

void CFleetCombatShipsEntryWnd::SetTooltip(const std::string& text) {
  SetFieldToolTip(GetFieldId(kShipPicture), text.c_str());
  SetFieldToolTip(GetFieldId(kShipBack), text.c_str());
}

void CFleetCombatShipsEntryWnd::SetPercent(int percent) {
  m_percent = percent;
  UpdateBar();
}

void CFleetCombatShipsEntryWnd::AddPercent(int percent) {
  // Only the upper end is capped: 90 plus 20 gives 100. The exact sum is kept, so small hits add
  // up even while the drawn quarter does not change.
  m_percent = std::min(m_percent + percent, 100);
  UpdateBar();
}

void CFleetCombatShipsEntryWnd::UpdateBar() {
  const WORD field = GetFieldId(kShipBar);
  MWin* bar = GetFieldWindow(field);
  if (bar == nullptr) return;
  const int fullHeight = static_cast<int>(s_fullBar.bottom - s_fullBar.top);
  const int height = static_cast<int>(BarFraction(m_percent) * static_cast<float>(fullHeight));
  // Covers 0 percent and also quarters that come out too small: a full height of 40 at 25 percent
  // gives 10, below the minimum of 12.
  if (height < kMinimumBarHeight) {
    SetFieldHidden(field, true, false);
    return;
  }
  SetFieldHidden(field, false, false);
  // Moves the top down by the missing height so the bottom edge stays put: with top 10 and full
  // height 60, 50 percent gives height 30 at top 40, still ending at 70.
  bar->SetPosition(s_fullBar.left, s_fullBar.top + fullHeight - height);
  bar->SetSize(s_fullBar.right - s_fullBar.left, height);
}

// ---- Log rows ---------------------------------------------------------------------

CCombatLogEntryWnd::CCombatLogEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate) : CCustomListBoxEntry(list) {
  LoadPlanetRow(*this, "CombatLogEntryWnd", "screens\\CombatLogEntryWnd.dxpack", "Combat_Log_Entry_Back",
                rowTemplate);
  SetColourARGB(GetInterfaceColor());
  for (int type = 0; type < 3; ++type) {
    // The pictures never change after this; SetShot only enables or disables them.
    SetPictureFrame(GetFieldId(kWeapons[type]), CombatValueIcon(false, type));
    SetPictureFrame(GetFieldId(kDefenses[type]), CombatValueIcon(true, type));
  }
}

CCombatLogEntryWnd::~CCombatLogEntryWnd() = default;

void CCombatLogEntryWnd::SetShot(classStarShip* attacker, classStarShip* target, LONG damage, bool killed, bool beam,
                                 bool massDriver, bool missile) {
  // Reordered from the parameters, which come as beam, mass driver, missile, into the index order
  // of kWeapons.
  const bool used[3] = {massDriver, beam, missile};
  // With no attacker the name field and the weapon icons are left as they were.
  if (attacker != nullptr) {
    ShowName(*this, GetFieldId(ids::CombatLogEntryWnd::Combat_Log_Entry_Name_Title_1), attacker);
    for (int type = 0; type < 3; ++type) SetFieldDisabled(GetFieldId(kWeapons[type]), used[type] ? 0 : 1, 1);
  }
  if (target != nullptr) {
    ShowName(*this, GetFieldId(ids::CombatLogEntryWnd::Combat_Log_Entry_Name_Title_2), target);
    for (int type = 0; type < 3; ++type) {
      // A defence lights up when it met a weapon of its kind; without a
      // known shooter, whenever the target has it.
      const bool met = (attacker == nullptr || used[type]) && HasDefense(target, type);
      // A beam shot at a target with both armor and shield lights only the shield; with no
      // attacker both light up.
      SetFieldDisabled(GetFieldId(kDefenses[type]), met ? 0 : 1, 1);
    }
  }
  const WORD value = GetFieldId(ids::CombatLogEntryWnd::Combat_Log_Damage_Value);
  SetFieldText(value, PlanetFormat("%d", static_cast<int>(damage)).c_str());
  if (!killed) return;
  SetFieldTextColour(value, kKillColour);
  const char* format = g_pStringTable != nullptr ? g_pStringTable->GetString("CombatLogEntryWnd", "ShipKilled", 1)
                                                 : nullptr;
  std::string tip;
  // The attacker's name goes in before the target's, and a missing ship gives an empty string so
  // that no null reaches a %s.
  FormatTableText(tip, format, "%s %s", attacker != nullptr ? attacker->GetName().c_str() : "",
                  target != nullptr ? target->GetName().c_str() : "");
  SetFieldToolTip(value, tip.c_str());
}
