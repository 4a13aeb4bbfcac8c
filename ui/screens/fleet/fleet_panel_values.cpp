/*
 * Reads display figures off ships and fleets and writes them into the controls of whichever window
 * the caller passes. The six combat values run through one table that ties each control's name to
 * its side and type index, so one loop serves attack and defence alike. The lookups at the end
 * turn an owner slot or an object id into a pointer, with null or 0 when the galaxy or the object
 * is absent. Nothing is kept here between calls.
 */
#include "ui/screens/fleet/fleet_panel_values.h"

#include "core/safe_format.h"
#include "data/game_types.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "objects/fleet.h"
#include "objects/starship.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/named_textures.h"
#include "ui/screens/fleet/battle_panel_rows.h"
#include "ui/screens/game/galaxy_map_thumbnails.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

namespace {

// One value: its controls' middle name, whether it is a defence, its type
// (0 mass driver / armour, 1 beam / shield, 2 missile / point defence) and
// its title in "FleetCombatWnd".
struct CombatValue {
  const char* name;
  bool defense;
  int type;
  const char* title;
};
// The type index is written out in each row, so the rows can be reordered without changing which
// figure is read. An attack and the defence against it share an index: Beam and Shield are both 1.
constexpr CombatValue kValues[6] = {{"Beam", false, 1, "BeamTitle"},    {"Mass", false, 0, "MassTitle"},
                                    {"Missile", false, 2, "MissileTitle"}, {"Shield", true, 1, "ShieldTitle"},
                                    {"Armor", true, 0, "ArmorTitle"},     {"Point", true, 2, "PointTitle"}};

// Fills both arrays with one figure per type. A single ship answers directly. A fleet's arrays are
// zeroed first because its members' shares are added on top. The fractions survive the summing:
// two members with 1.5 each make 3.0, where truncating per member would make 2.
void Assists(classStarShip& ship, float attack[3], float defense[3]) {
  if (!ship.IsFleet()) {
    ship.GetStarbaseAttackAssist(attack);
    ship.GetStarbaseDefenseAssist(defense);
    return;
  }
  for (int t = 0; t < 3; ++t) attack[t] = defense[t] = 0.0f;
  for (classStarShip* member : static_cast<CFleet&>(ship).GetMembers()) {
    float a[3] = {};
    float d[3] = {};
    member->GetStarbaseAttackAssist(a);
    member->GetStarbaseDefenseAssist(d);
    for (int t = 0; t < 3; ++t) {
      attack[t] += a[t];
      defense[t] += d[t];
    }
  }
}

}  // namespace

std::string FleetPanelText(const char* table, const char* entry) { return PlanetTableText(table, entry); }

void ShowFleetCombatValues(classEditFieldWin& window, const std::string& prefix, classStarShip* ship) {
  float attackAssist[3] = {};
  float defenseAssist[3] = {};
  if (ship != nullptr) Assists(*ship, attackAssist, defenseAssist);
  const std::string breakdown = FleetPanelText("FleetCombatWnd", "StatBreakdown");
  for (const CombatValue& value : kValues) {
    const WORD field = window.GetFieldId((prefix + value.name + "_Value").c_str());
    const WORD image = window.GetFieldId((prefix + value.name + "_Image").c_str());
    const long base = ship == nullptr ? 0
                      : value.defense ? static_cast<long>(ship->GetDefense(value.type))
                                      : static_cast<long>(ship->GetAttack(value.type));
    // The assist loses its fraction before it is added, so the total in the tooltip agrees with
    // the parts beside it: a base of 10 and an assist of 2.9 read 12, 10 and 2.
    const long assist = static_cast<long>(value.defense ? defenseAssist[value.type] : attackAssist[value.type]);
    window.SetFieldText(field, PlanetFormat("%ld", base + assist).c_str());
    window.SetPictureFrame(image, CombatValueIcon(value.defense, value.type));
    std::string tip;
    FormatTableText(tip, breakdown.c_str(), "%s %ld %ld %ld", FleetPanelText("FleetCombatWnd", value.title).c_str(),
                    base + assist, base, assist);
    window.SetFieldToolTip(field, tip.c_str());
    window.SetFieldToolTip(image, tip.c_str());
  }
}

void ShowFleetShipPicture(classEditFieldWin& window, WORD field, classStarShip* ship) {
  // From here on ship means the first member, whose design, owner and own picture are used. The
  // null checks below also cover a fleet that yields no member.
  if (ship != nullptr && ship->IsFleet()) ship = static_cast<CFleet*>(ship)->GetFirstMember();
  std::string key;
  const classShipTypes* design = ship != nullptr ? ship->GetDesign() : nullptr;
  if (design != nullptr) {
    const classCivilization* owner = ship->GetOwnerCiv();
    const LONG slot = ship->GetOwner();
    EnsureShipThumbnail(design, owner != nullptr ? owner->Ships().GetShipStylePrefix() : "", slot, slot,
                        &key);
  }
  // The key stays empty when there is no design, and then no texture is looked up.
  IDirect3DTexture9* texture = key.empty() ? nullptr : FindNamedTexture(key.c_str());
  if (texture == nullptr) {
    // Until the map has drawn the design, the ship's own picture stands in.
    const bool own = ship != nullptr && !ship->GetImagePath().empty();
    window.SetPictureFrame(field, own ? ship->GetImagePath().c_str() : nullptr);
    return;
  }
  window.SetPictureFrameTexture(field, key.c_str(), texture, true, false);
  // Gives up the reference that came with the lookup. The return above is reached only with a null
  // texture, so it has nothing to release.
  texture->Release();
}

LONG StoredHitPoints(const classStarShip& ship) { return ship.m_lHitPoints; }

// A fleet's maximum is its stored total (CFleet::CalcMaxHitPoints reads
// it); a ship's maximum would be worked out afresh from its empire and
// orbit, so the stored current value plus the damage stands for it.
LONG StoredMaxHitPoints(classStarShip& ship) {
  // For a ship with 70 hit points stored and 30 damage this gives 100.
  return ship.IsFleet() ? ship.CalcMaxHitPoints() : ship.m_lHitPoints + ship.m_lDamage;
}

LONG FleetLogisticsLimit(LONG slot) {
  // The slot is tested before the cast, which would turn a negative one into a very large index.
  classCivilization* civ =
      g_pGalaxy != nullptr && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  return civ != nullptr ? civ->Abilities().GetAbility(ABILITY_LOGISTICS) : 0;
}

bool IsLocalPlayers(const classStarShip& ship) { return static_cast<ULONG>(ship.GetOwner()) == g_ulLocalPlayerID; }

classCivilization* OwnerCiv(const classStarShip& ship) {
  return g_pGalaxy != nullptr && ship.GetOwner() >= 0
             ? g_pGalaxy->GetCivilization(static_cast<ULONG>(ship.GetOwner()))
             : nullptr;
}

classStarShip* ShipById(LONG id) {
  return id >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(id) : nullptr;
}

CFleet* LiveFleetById(LONG id) {
  classStarShip* ship = ShipById(id);
  // IsFleet has to be asked before the cast to CFleet. A fleet marked removed may still be found
  // by its id, so it is turned away separately.
  return ship != nullptr && ship->IsFleet() && !ship->IsRemoved() ? static_cast<CFleet*>(ship) : nullptr;
}

// Both conditions must hold to refuse: with the flag set, a fleet that is not about to attack may
// still be disbanded.
bool MayDisbandFleet(const CFleet& fleet) { return !(g_bPreventMoveShip && fleet.IsAboutToAttack()); }

void FleetClick() {
  if (g_pGalaxy != nullptr) g_pGalaxy->Messages().PlayClickSound(2);
}
