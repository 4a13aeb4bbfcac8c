// classGalaxy::CreateStartingShips: the three ships every empire starts a
// random galaxy with.
#include <cstring>
#include <memory>
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_saves.h"
#include "galaxy/galaxy_ship_registry.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/sector_mapper.h"
#include "objects/planet.h"
#include "objects/starship.h"
#include "platform/safeguards.h"

namespace {

struct StartingShip {
  const char* design;     // the shared design's class name
  DWORD templateType;     // the ship style's AI template type
  const char* nameEntry;  // "GalaxySetup" entry of the ship's name
  LONG aiRole;
  bool fullCargo;  // the cargo count becomes 100
};

constexpr StartingShip kStartingShips[] = {
    {"ColonyShip", 0, "ColonyShip", 7, true},
    {"SurveyShip", 24, "Flagship", 6, true},
    {"SpaceMiner", 23, "SpaceMiner", 18, false},
};
constexpr LONG kFullCargo = 100;

// A copy of a design through its saved record, so that every part of it
// (texts, components, abilities, statistics) comes along; null when the
// record does not read back.
std::unique_ptr<classShipTypes> CopyDesign(const classShipTypes& design) {
  MemBuffer buffer(nullptr);
  design.Save(buffer);
  void* bytes = nullptr;
  DWORD written = 0;
  buffer.GetData(bytes, written);
  if (bytes == nullptr || written < sizeof(DWORD)) return nullptr;
  auto copy = std::make_unique<classShipTypes>();
  DWORD consumed = 0;
  if (copy->Load(static_cast<const BYTE*>(bytes) + sizeof(DWORD), written - sizeof(DWORD), consumed,
                 GalaxySaves::GetSaveVersion()) < 0)
    return nullptr;
  return copy;
}

}  // namespace

void GalaxyCreation::CreateStartingShips(classCivilization* civ, classPlanet* home) {
  if (civ == nullptr) return;
  const LONG slot = civ->m_PlayerID;
  const bool local = IsCivSlot(g_ulLocalPlayerID) && static_cast<ULONG>(slot) == g_ulLocalPlayerID;
  for (const StartingShip& kind : kStartingShips) {
    classStarShip* ship = nullptr;
    const classShipTypes* shared = nullptr;
    if (!local)
      for (const classShipTypes* d = Galaxy().Ships().GetFirstShipType(); d != nullptr && shared == nullptr;
           d = static_cast<const classShipTypes*>(d->GetNext()))
        if (d->IsObsolete() == 0 && std::strcmp(d->GetName(), kind.design) == 0) shared = d;

    std::string model;
    if (shared != nullptr) civ->Identity().GetAIShipTemplateModel(model, kind.templateType, 0);
    if (shared == nullptr || model == shared->GetModel()) {
      ship = Galaxy().ShipRegistry().NewShip(kind.design, slot, home);
    } else {
      // The AI empire's own look: a private copy that carries its style's
      // model. Obsolete, so no search by name ever returns it.
      std::unique_ptr<classShipTypes> copy = CopyDesign(*shared);
      if (copy) {
        copy->SetModel(model.c_str());
        copy->SetAIDesigned(1);
        copy->SetOwner(civ->Ships().GetNameHash());
        copy->SetObsolete(1);
        copy->SetName((std::string(shared->GetName()) + "_" + civ->Banner().m_DisplayName).c_str());
        copy->SetIdentifier(Galaxy().Ships().m_lNextDesignId++);
        classShipTypes* registered = copy.release();
        Galaxy().Ships().AddShipType(registered);
        ship = Galaxy().ShipRegistry().NewShipOfType(registered, slot, home);
      } else {
        DebugMessage("Could not copy the design %s for %s", kind.design,
                     civ->Banner().m_DisplayName.c_str());
        ship = Galaxy().ShipRegistry().NewShip(kind.design, slot, home);
      }
    }
    if (ship == nullptr) continue;

    ship->SetActive(true);
    const char* word =
        g_pStringTable != nullptr ? g_pStringTable->GetString("GalaxySetup", kind.nameEntry) : kind.nameEntry;
    std::string name;
    FormatString(name, "%s %s", civ->Banner().m_DisplayName.c_str(), word);
    ship->SetName(name.c_str());
    ship->m_lPaysUpkeep = 1;
    ship->m_lAiRole = kind.aiRole;
    // A ship without a home colony has no planet to stand beside; it keeps
    // the place it was made at.
    if (classPlanet* planet = ship->GetHomePlanet()) Galaxy().Generation().PlaceShipNearPlanet(ship, planet, 0);
    ship->RegisterWithSectorMapper();
    if (kind.fullCargo) ship->m_lCargoCount = kFullCargo;
    ship->UpdateSensorReveal(0);
  }
}
