// Planet and mining-base defections: a holding deep inside another empire's
// cultural influence is warned first and may change sides on a later turn.
//
// The pass runs once a turn on the AI worker, after the AI round. It takes
// the game-state lock (re-entrant, so an inline caller that holds it already
// is fine) because it changes owners that the main thread reads. What the
// player must see leaves through the UI port (whose screens queue to the
// main thread) and through the pending flags that the next turn start
// flushes into map refreshes.
//
// The draws follow the rule's order exactly: a roll is made only when every
// condition before it in the same test holds, so a scripted sequence of
// crt_rand values replays the same outcome.
#include <algorithm>
#include <string>

#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/planet_improvement.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_civ_turn.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/sector_mapper.h"
#include "galaxy/story_log.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/crt_rand.h"
#include "platform/thread.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

// A ratio of foreign to own influence above this is pressure.
constexpr float kPressure = 4.0f;
// The resistance term without a mind-control wonder, and its ceiling.
constexpr LONG kBaseResistance = 2;
constexpr LONG kMaxResistance = 100;
// A mining base defects at 1 in this many once warned.
constexpr int kMiningBaseOdds = 17;

const char* Text(const char* key) {
  const char* text = g_pStringTable != nullptr ? g_pStringTable->GetString("SocialNews", key) : nullptr;
  return text != nullptr ? text : key;
}

const char* NameOf(const classCivilization* civ) {
  return civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "";
}

// An improvement works when it stands on a surface with no agent on its
// tile.
bool WorksUnsabotaged(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return false;
  IPlanetSurface* surface = improvement->GetSurface();
  if (surface == nullptr) return false;
  const PlanetTile tile = improvement->GetTile();
  return !surface->HasAgent(tile.row, tile.column);
}

// The pass's view of one turn: who plays here and what the popups show.
struct DefectionPass {
  classGalaxy& galaxy;
  CSectorMapper* mapper;
  LONG local;
  std::string picture;

  bool IsLocal(LONG slot) const { return slot >= 0 && slot == local; }

  // The empire of the tile's zone, or null.
  classCivilization* ZoneHolder(LONG col, LONG row) const {
    const LONG slot = mapper != nullptr ? mapper->GetZOCOwner(col, row) : -1;
    return slot >= 0 ? galaxy.GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  }

  // The divisor term of the defection roll for the gaining empire. The
  // data's "AbilityAmount" is clamped so the term never drops below 0 and
  // the roll's divisor below 15.
  static LONG Resistance(const classCivilization& gainer) {
    IPlanetImprovement* wonder = gainer.Improvements().GetOwnedWonder("MindControlCenter");
    if (!WorksUnsabotaged(wonder)) return kBaseResistance;
    return std::clamp<LONG>(wonder->GetAbilityAmount() + kBaseResistance, 0, kMaxResistance);
  }

  void Popup(const std::string& text, const char* cue, const QVObject& holding) const {
    const WorldPoint& at = holding.GetPosition();
    GetUiPort().QueuePictureMessage(picture.c_str(), text.c_str(), cue, static_cast<LONG>(at.x),
                                    static_cast<LONG>(at.y), -1);
  }

  // The warning of a holding still under pressure: the local player's is
  // warned on one pass in ten, shown the first time and then one pass in
  // five; an AI holding is warned at once. Returns the new warned state.
  bool Warn(bool warned, LONG owner, const char* key, const QVObject& holding, const char* gainer) const {
    if (IsLocal(owner)) {
      if (crt_rand() % 10 != 4) return warned;
      std::string text;
      FormatTableText(text, Text(key), "%s %s %s", holding.GetName().c_str(), gainer,
                      NameOf(galaxy.GetCivilization(static_cast<ULONG>(owner))));
      if (!warned || crt_rand() % 5 == 1) Popup(text, "spy", holding);
      return true;
    }
    return true;
  }

  // The defection's announcement, to the owner or to the gainer.
  void Announce(const char* ownKey, const char* alienKey, const QVObject& holding, LONG owner,
                const classCivilization& gainer) const {
    std::string text;
    if (IsLocal(owner))
      FormatTableText(text, Text(ownKey), "%s %s", holding.GetName().c_str(), NameOf(&gainer));
    else
      FormatTableText(text, Text(alienKey), "%s %s %s", holding.GetName().c_str(),
                      NameOf(galaxy.GetCivilization(static_cast<ULONG>(owner))), NameOf(&gainer));
    if (!IsLocal(gainer.m_PlayerID)) Popup(text, "invasion", holding);
  }

  bool IsMajorHolding(const QVObject& holding) const {
    if (!holding.IsActive() || holding.GetOwner() < 0) return false;
    const classCivilization* owner = galaxy.GetCivilization(static_cast<ULONG>(holding.GetOwner()));
    return owner != nullptr && owner->Banner().m_CivType == CIV_TYPE_MAJOR;
  }

  void Planet(classPlanet& planet) const;
  void MiningBase(CAsteroidFieldMiningBase& base) const;
};

void DefectionPass::Planet(classPlanet& planet) const {
  if (!IsMajorHolding(planet)) return;
  const LONG owner = planet.GetOwner();
  const float pressure = planet.GetInfluenceRatio();
  const bool warned = planet.m_lDefectionWarned != 0;
  // A working Reeducation Center keeps the planet loyal. Only a planet
  // under pressure asks for its surface (asking may build one).
  const auto isProtected = [&planet] {
    IPlanetSurface* surface = planet.GetSurface();
    return surface != nullptr && WorksUnsabotaged(surface->FindImprovement("ReeducationCenter", true));
  };
  if (pressure <= kPressure || isProtected()) {
    if (warned) planet.m_lPendingChange = 1;
    planet.SetDefectionWarned(false);
    return;
  }
  classCivilization* gainer = ZoneHolder(planet.GetTileX(), planet.GetTileY());
  if (gainer == nullptr) return;
  if (warned && crt_rand() % (Resistance(*gainer) + 15) == 1) {
    Announce("Defection", "Defection_Alien", planet, owner, *gainer);
    if (CStoryGenerator* story = galaxy.DataLoad().GetStoryGenerator())
      story->RecordPlanetRevolt(galaxy.Calendar().GetTurnNumber(), planet.GetColony(), gainer->m_PlayerID);
    if (IsLocal(gainer->m_PlayerID)) UINotifyPlanetDefection(&planet, gainer->m_PlayerID);
    planet.ChangeOwner(gainer->m_PlayerID, false, true, OWNER_CHANGE_DEFECTION);
    return;
  }
  const bool nowWarned = Warn(warned, owner, "Defection_Warning", planet, NameOf(gainer));
  if (CStoryGenerator* story = galaxy.DataLoad().GetStoryGenerator();
      story != nullptr && nowWarned && !warned)
    story->RecordCultureFlipDanger(galaxy, &planet, gainer->m_PlayerID);
  planet.SetDefectionWarned(nowWarned);
  planet.m_lPendingChange = 1;
}

void DefectionPass::MiningBase(CAsteroidFieldMiningBase& base) const {
  if (!IsMajorHolding(base)) return;
  const LONG owner = base.GetOwner();
  const float pressure = base.GetInfluenceRatio();
  CAsteroidField* field = galaxy.Objects().GetAsteroidField(base.m_lFieldIndex);
  const auto fieldChanged = [field] {
    if (field != nullptr) field->m_lPendingChange = 1;
  };
  const bool warned = base.WasWarnedOfDefection();
  if (pressure <= kPressure) {
    base.SetWarnedOfDefection(false);
    if (warned) fieldChanged();
    return;
  }
  classCivilization* gainer = ZoneHolder(base.GetTileX(), base.GetTileY());
  if (gainer == nullptr) return;
  // A field being mined holds its base.
  if (warned && !galaxy.Objects().HasShipAtAsteroidField(base.m_lFieldIndex) &&
      crt_rand() % kMiningBaseOdds == 1) {
    const LONG slot = gainer->m_PlayerID;
    Announce("Defection_MiningBase", "Defection_MiningBase_Alien", base, owner, *gainer);
    if (IsLocal(slot)) UINotifyMiningBaseDefection(&base, slot);
    base.SetOwner(slot);
    base.UpdateBonusPlanet(slot);
    base.SetWarnedOfDefection(false);
    base.m_lPendingChange = MINING_BASE_PENDING_REBUILD | MINING_BASE_PENDING_GRAPHICS;
    if (field != nullptr) {
      field->SetOwner(slot);
      field->EvictForeignShips();
      fieldChanged();
    }
    return;
  }
  base.SetWarnedOfDefection(Warn(warned, owner, "Defection_MiningBase_Warning", base, NameOf(gainer)));
  fieldChanged();
}

}  // namespace

void GalaxyCivTurn::ProcessDefections() {
  // Nothing changes in the first year of a game.
  if (Galaxy().Calendar().m_lYear <= FIRST_YEAR) return;
  GameStateGuard guard;
  if (!guard.Locked()) return;
  DefectionPass pass{Galaxy(), g_pSectorMapper, static_cast<LONG>(g_ulLocalPlayerID), {}};
  if (classCivilization* local = Galaxy().GetCivilization(g_ulLocalPlayerID))
    if (const char* picture = local->Identity().GetRobotImage(false)) pass.picture = picture;
  // A worker being stopped leaves between holdings; each holding is dealt
  // with whole.
  for (LONG i = 0; i < Galaxy().Objects().GetPlanetCount() && !plat::CurrentThreadCancelRequested(); ++i)
    if (classPlanet* planet = Galaxy().Objects().GetPlanet(i)) pass.Planet(*planet);
  for (LONG i = 0; i < Galaxy().Objects().GetAsteroidFieldCount() && !plat::CurrentThreadCancelRequested(); ++i)
    if (CAsteroidFieldMiningBase* base = Galaxy().Objects().GetMiningBase(i)) pass.MiningBase(*base);
}
