/*
 * Keeps the galaxy's lists of ship designs, templates and styles, and answers questions that
 * design code asks of the running game. Designs and templates sit in separate lists but draw
 * identifiers from one counter, and registering a replacement renames the old entry so that name
 * lookups move to the new one. Deleting a design also drops its cached graphics, the refits under
 * way to it and its component definition, in an order that leaves no pointer to freed data. The
 * ShipRules functions at the end go through the global galaxy pointer and give neutral answers
 * while there is no galaxy.
 */
#include "galaxy/galaxy_ships.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "data/component_def.h"
#include "data/hardpoint_prefs.h"
#include "data/planet_improvement.h"
#include "data/ship_definition_file.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "data/ship_types_services.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "empire/civilization_ships.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/galaxy_wonders.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ports/graphics_port.h"
#include "platform/safeguards.h"

namespace {

classShipTypes* NextDesign(const classShipTypes* design) { return KXOwnedList<classShipTypes>::Next(design); }

// A version as the renamed design's suffix prints it: a 32-bit unsigned.
unsigned long VersionText(const classShipTypes* design) {
  // Going through DWORD first keeps the text the same where unsigned long is 64 bits wide: version
  // -1 prints as 4294967295 on either width.
  return static_cast<unsigned long>(static_cast<DWORD>(design->GetVersion()));
}

}  // namespace

classShipTypes* GalaxyShips::GetFirstShipType() const { return m_ShipTypes.First(); }

classShipTypes* GalaxyShips::GetFirstShipTemplate() const { return m_ShipTemplates.First(); }

// ---- designs

void GalaxyShips::AddShipType(classShipTypes* design) {
  if (!design) return;
  // Identifier -1 marks a design that was never registered: it just takes the next number, and no
  // existing entry is renamed, even one of the same name.
  if (design->GetIdentifier() == -1) {
    design->SetIdentifier(m_lNextDesignId++);
  } else {
    // The entry to replace must be found before the new identifier is set, since the incoming
    // design's old identifier is the only link to it.
    classShipTypes* replaced = nullptr;
    for (classShipTypes* d = m_ShipTypes.First(); d; d = NextDesign(d))
      if (d->GetIdentifier() == design->GetIdentifier()) {
        replaced = d;
        break;
      }
    // The replacement gets a fresh identifier and the old design keeps its own, so what refers to
    // the old one by identifier still finds it.
    design->SetIdentifier(m_lNextDesignId++);
    if (replaced && replaced != design) {
      // Renaming frees the plain name for the newcomer, because name lookups go in list order and
      // would otherwise stop at the older entry. With "Scout" at version 2 registered, the old
      // design becomes "Scout*2" and the new "Scout" gets version 3.
      replaced->SetName(plat::Format("%s*%lu", replaced->GetName(), VersionText(replaced)).c_str());
      design->SetVersion(replaced->GetVersion() + 1);
    }
  }
  m_ShipTypes.Append(design);
}

void GalaxyShips::AddShipTemplate(classShipTypes* design) {
  if (!design) return;
  // Set before the null-identifier case is told apart, so whatever enters this list is flagged as
  // a template.
  design->SetTemplate(1);
  if (design->GetIdentifier() == -1) {
    design->SetIdentifier(m_lNextDesignId++);
  } else {
    classShipTypes* replaced = nullptr;
    for (classShipTypes* d = m_ShipTemplates.First(); d; d = NextDesign(d))
      if (d->GetIdentifier() == design->GetIdentifier()) {
        replaced = d;
        break;
      }
    // Templates have a second way to match: when no entry carries the identifier, the current one
    // of the same name is replaced instead. Obsolete and hidden templates are passed over by this
    // lookup.
    if (!replaced) replaced = FindShipTemplateByName(design->GetName(), 0, 0);
    design->SetIdentifier(m_lNextDesignId++);
    if (replaced && replaced != design) {
      // The suffix differs from the one for designs: a template "Scout" at version 2 becomes
      // "Scout_t2".
      replaced->SetName(plat::Format("%s_t%lu", replaced->GetName(), VersionText(replaced)).c_str());
      design->SetVersion(replaced->GetVersion() + 1);
    }
  }
  m_ShipTemplates.Append(design);
}

namespace {

// Shared by designs and templates. A found entry is returned itself when registerIt is set,
// otherwise a new object is made. The galaxy's list owns the result when registerIt is set;
// without it the caller does.
classShipTypes* GetOrCreateDesign(classGalaxy& galaxy, classShipTypes* found, const char* name,
                                  bool registerIt, bool reset, bool isTemplate) {
  if (found && registerIt) {
    DebugMessage(isTemplate ? "Found existing ship template type with class name: %s"
                            : "Found existing ship type with class name: %s",
                 name);
    if (reset) {
      // Reset would lose the identifier and name by which others know this entry, so both are put
      // back. The object stays at its place in the list and pointers to it remain valid.
      const LONG id = found->GetIdentifier();
      found->Reset();
      found->SetName(name);
      found->SetIdentifier(id);
    }
    return found;
  }
  classShipTypes* design = new classShipTypes();
  design->SetName(name);
  if (isTemplate) design->SetTemplate(1);
  if (found) {
    // Not registered: a stand-alone design that carries the current one's
    // identifier, so registering it later replaces that design.
    design->SetIdentifier(found->GetIdentifier());
    return design;
  }
  // Nothing of that name was found. Registration hands the new design to the galaxy's list, which
  // also settles its identifier.
  if (registerIt) {
    if (isTemplate)
      galaxy.Ships().AddShipTemplate(design);
    else
      galaxy.Ships().AddShipType(design);
  }
  return design;
}

}  // namespace

classShipTypes* GalaxyShips::GetOrCreateShipType(const char* name, bool registerIt, bool reset) {
  // Obsolete designs are not looked at, so a name held only by an obsolete design yields a new
  // one.
  classShipTypes* found = FindShipTypeByName(name, false);
  return GetOrCreateDesign(Galaxy(), found, name ? name : "", registerIt, reset, false);
}

classShipTypes* GalaxyShips::GetOrCreateShipTemplate(const char* name, bool registerIt, bool reset) {
  classShipTypes* found = FindShipTemplateByName(name, 0, 0);
  return GetOrCreateDesign(Galaxy(), found, name ? name : "", registerIt, reset, true);
}

void GalaxyShips::ClearShipDesigns() {
  m_ShipTypes.Clear();
  m_ShipTemplates.Clear();
  // Restarting at 0 is possible only because both lists that share the counter have just been
  // emptied.
  m_lNextDesignId = 0;
}

namespace {

// Drops what the graphics cached for a design of the owner's: the first of
// its ship configurations in the hard-point cache (user folder, ranked data,
// the install's data, mod; the later names are not looked at) and, always,
// its thumbnail. A name is looked for under the keys the graphics cache it
// by: the file the configuration index registered for it, and the name.
void UncacheDesignGraphics(const classGalaxy& galaxy, const classShipTypes& design, bool isTemplate) {
  // The design stores its owner as a hash. That hash leads to a civilization, and its race ID then
  // leads to the one whose style and banner name the cached files.
  const classCivilization* maker = galaxy.Empires().FindCivByRaceHash(design.GetOwner());
  const classCivilization* owner =
      maker != nullptr ? galaxy.Empires().FindCivOfRace(maker->Banner().m_RaceID) : nullptr;
  // Without an owner neither file name can be built, so the thumbnail stays cached as well.
  if (owner == nullptr) return;
  const char* prefix = owner->Ships().GetShipStylePrefix();
  if (prefix == nullptr) prefix = "";
  // The configuration's name carries the style as the ship graphics name it
  // ("S<number>" in the base game); the thumbnail keeps the style's prefix.
  const std::string filePrefixText =
      owner->Ships().GetShipStyle() != nullptr ? owner->Ships().GetShipStyle()->GetFilePrefix() : "";
  const char* filePrefix = filePrefixText.c_str();
  const char* model = design.GetModel();
  const std::string userFolder = isTemplate ? GetShipTemplatesDirectory() : GetShipsDirectory();
  const std::string modFolder = galaxy.DataLoad().m_szLoadedDataFolder;
  auto inData = [&](const char* folder) {
    return isTemplate ? plat::Format("%s/shiptemplates/\\%s_%s.shipcfg", folder, filePrefix, model)
                      : plat::Format("%s/ShipCfg/\\%s_%s.shipcfg", folder, filePrefix, model);
  };
  const std::string installFolder = isTemplate ? InstallShipTemplateFolder() : InstallShipConfigFolder();
  // The order is the search order, and the separators are part of the cache keys: a key spelled
  // with other slashes would not match.
  const std::string names[] = {
      plat::Format("%s\\\\%s_%s.shipcfg", userFolder.c_str(), filePrefix, model),
      plat::Format("%s/\\%s_%s.shipcfg", "./OmnirankData/", filePrefix, model),
      plat::Format("%s\\%s_%s.shipcfg", installFolder.c_str(), filePrefix, model),
      inData(modFolder.c_str()),
  };
  auto uncache = [](const std::string& key) {
    if (!HasHardpointPrefs(key)) return false;
    RemoveHardpointPrefs(key);
    return true;
  };
  // The registered file is tried before the plain name, and the loop ends at the first key that
  // was really cached, leaving later folders' entries in place.
  for (const std::string& name : names) {
    const char* registered = galaxy.DataLoad().ShipConfigIndex().FindFile(name.c_str());
    if ((registered != nullptr && uncache(registered)) || uncache(name)) break;
  }
  GraphicsPort& graphics = GetGraphicsPort();
  std::string thumbnail;
  design.GetThumbnailPath(prefix, owner->Banner().m_RaceID, thumbnail);
  graphics.RemoveNamedTexture(thumbnail.c_str());
}

}  // namespace

void GalaxyShips::DeleteShipDesign(classShipTypes* design) {
  if (design == nullptr) return;
  // Done first, because the file names are built from the design's owner and model.
  UncacheDesignGraphics(Galaxy(), *design, false);
  m_ShipTypes.Remove(design);
  // Name and registration are noted now, as the design can no longer be asked once it is deleted.
  const bool registered = FindComponentDef(design->GetName()) != nullptr;
  const std::string name = design->GetName();
  if (g_pGameSession != nullptr && g_pGameSession->IsInGame()) {
    // Refits hold the design by identifier, so they are matched and cancelled while the design
    // still exists to supply it. Ships with no refit turns left are not touched, even if the
    // identifier matches.
    for (classStarShip* ship = Galaxy().Objects().GetFirstShip(); ship != nullptr;
         ship = static_cast<classStarShip*>(ship->GetNext()))
      if (ship->m_lRefitTurns > 0 && ship->m_lRefitDesignId == design->GetIdentifier()) ship->CancelRefit();
  }
  delete design;
  // The design may point at its definition until it is gone; the
  // definition goes after it, so nothing is left unowned or dangling.
  if (registered) RemoveComponentDef(FindComponentDef(name.c_str()));
}

void GalaxyShips::DeleteShipTemplate(classShipTypes* design) {
  if (design == nullptr) return;
  UncacheDesignGraphics(Galaxy(), *design, true);
  m_ShipTemplates.Remove(design);
  delete design;
}

// ---- styles

void GalaxyShips::AddShipStyle(CShipStyle* style) {
  if (!style) return;
  bool replaced = false;
  for (std::unique_ptr<CShipStyle>& s : m_ShipStyles) {
    if (std::strcmp(s->GetName(), style->GetName()) == 0) {
      // Civilizations pointing at the old style follow it to the new one.
      for (ULONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
        classCivilization* civ = Galaxy().GetCivilization(slot);
        if (civ && civ->Ships().GetShipStyle() == s.get()) civ->Ships().SetShipStyle(style);
      }
      // The old style is destroyed only after the civilizations have been moved off it. Adding the
      // very object already stored must skip the reset, which would delete it and keep the dead
      // pointer.
      if (s.get() != style) s.reset(style);
      replaced = true;
      break;
    }
  }
  if (!replaced) m_ShipStyles.emplace_back(style);
  // A replacement keeps its predecessor's place and a new style goes last; renumbering them all
  // keeps number and index equal, as GetShipStyle expects.
  for (std::size_t i = 0; i < m_ShipStyles.size(); ++i) m_ShipStyles[i]->SetStyleNumber(static_cast<LONG>(i));
}

CShipStyle* GalaxyShips::FindShipStyle(const char* name) const {
  if (!name) return nullptr;
  for (const std::unique_ptr<CShipStyle>& s : m_ShipStyles)
    if (std::strcmp(s->GetName(), name) == 0) return s.get();
  return nullptr;
}

CShipStyle* GalaxyShips::GetShipStyle(DWORD index) const {
  return index < m_ShipStyles.size() ? m_ShipStyles[index].get() : nullptr;
}

void GalaxyShips::ResolveShipStyleTemplates() {
  for (const std::unique_ptr<CShipStyle>& s : m_ShipStyles) s->ResolveTemplates();
}

void GalaxyShips::ClearShipStyles() { m_ShipStyles.clear(); }

// The lowest slot wins if several civilizations share a hash; null when none has it.
classCivilization* GalaxyEmpires::FindCivByRaceHash(LONG hash) const {
  for (ULONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = Galaxy().GetCivilization(slot);
    if (civ && civ->Ships().GetNameHash() == hash) return civ;
  }
  return nullptr;
}

// ---- loading

void GalaxyShips::BuildTechComponentIndex() {
  // Technology names ignoring case; a later technology of a name wins.
  std::map<std::string, const classTech*> byName;
  for (LONG i = 0; i < Galaxy().Techs().GetTechCount(); ++i) {
    const classTech* tech = Galaxy().Techs().GetTech(i, true);
    if (!tech) continue;
    std::string key = tech->m_ID;
    for (char& c : key) c = plat::ToLowerAscii(c);
    byName[key] = tech;
  }
  std::vector<CComponentDef*> defs;
  CollectAllComponentDefs(defs, 0);
  // Emptied before refilling, so running this again does not double the entries.
  Galaxy().Techs().ClearDefinitionsRequiringTech();
  std::vector<std::string> names;
  for (const CComponentDef* def : defs) {
    def->GetValues("Tech_Requirement", names);
    for (std::string name : names) {
      for (char& c : name) c = plat::ToLowerAscii(c);
      auto it = byName.find(name);
      // Requirements that name no known technology are skipped without a message.
      if (it != byName.end()) Galaxy().Techs().AddDefinitionRequiringTech(it->second->m_Id, def);
    }
  }
}

void GalaxyShips::ClearShipDefinitions() {
  Galaxy().Techs().ClearDefinitionsRequiringTech();  // its entries point at the definitions
  ClearComponentDefs();
  ClearShipDesigns();
  DebugMessage("Killing ship styles:");
  ClearShipStyles();
}

// ---- what designs ask of the game

namespace ShipRules {

LONG CurrentTurn() { return g_pGalaxy ? g_pGalaxy->Calendar().GetTurnNumber() : 0; }

LONG RangeUnit() { return g_pGalaxy ? g_pGalaxy->Settings().GetRangeUnit() : 0; }

// The slot is checked before it is used, so callers may pass an unset player number and get null.
classCivilization* Civilization(ULONG slot) {
  if (!g_pGalaxy || !IsCivSlot(slot)) return nullptr;
  return g_pGalaxy->GetCivilization(slot);
}

LONG LocalPlayerNameHash() {
  classCivilization* civ = Civilization(g_ulLocalPlayerID);
  return civ ? civ->Ships().GetNameHash() : -1;
}

classCivilization* CivilizationOfRaceHash(LONG hash) {
  return g_pGalaxy ? g_pGalaxy->Empires().FindCivByRaceHash(hash) : nullptr;
}

// Goes through Civilization, so without a galaxy each slot comes back null and the result is -1.
LONG SlotOfRaceHash(LONG hash) {
  for (ULONG slot = 0; slot < NUM_CIV_SLOTS; ++slot) {
    classCivilization* civ = Civilization(slot);
    if (civ && civ->Ships().GetNameHash() == hash) return static_cast<LONG>(slot);
  }
  return -1;
}

LONG NameHash(const classCivilization* civ) { return civ ? civ->Ships().GetNameHash() : -1; }

// The race's miniaturization and its adjustment; technology and event
// bonuses join here when the empire sums its abilities itself.
LONG MiniaturizationAbility(classCivilization* civ) {
  return civ ? civ->Abilities().GetRaceAbility(ABILITY_MINIATURIZATION) +
                   civ->Abilities().GetAbilityAdjustment(ABILITY_MINIATURIZATION)
             : 0;
}

DWORD AIIntelligence(const classCivilization* civ) { return civ ? civ->Race().GetAIIntelligenceRating() : 0; }

LONG FindTechForDesign(const char* name, LONG& alignment) {
  // Set before the search, so the caller's alignment is defined even when -1 is returned.
  alignment = TECH_ALIGN_NONE;
  const classTech* tech = g_pGalaxy ? g_pGalaxy->Techs().FindTech(name, true) : nullptr;
  if (!tech || tech->m_Id == -1) return -1;
  alignment = tech->m_Alignment;
  return tech->m_Id;
}

bool ShipConfigExists(const classShipTypes* design, const classCivilization* civ) {
  if (!g_pGalaxy || !civ) return false;
  const CShipStyle* style = civ->Ships().GetShipStyle();
  // A civilization without a style passes a null prefix on.
  return g_pGalaxy->Ships().ShipConfigExists(design, style ? style->GetPrefix() : nullptr);
}

classShipTypes* FindShipTemplate(const char* name) {
  return g_pGalaxy ? g_pGalaxy->Ships().FindShipTemplateByName(name, 0, 0) : nullptr;
}

// Existence is not enough: the improvement's planet must belong to this very civilization.
bool OwnsPlacedImprovement(const classCivilization* civ, bool tradeGood, const std::string& name) {
  if (!g_pGalaxy || !civ) return false;
  IPlanetImprovement* improvement =
      tradeGood ? g_pGalaxy->Wonders().FindTradeGood(name) : g_pGalaxy->Wonders().FindWonderByName(name);
  return improvement != nullptr && improvement->GetPlanetOwner() == civ->m_PlayerID;
}

void AddShipStyle(CShipStyle* style) {
  if (g_pGalaxy)
    g_pGalaxy->Ships().AddShipStyle(style);
  else
    delete style;
}

}  // namespace ShipRules
