// An empire's planet improvements: the completed ones it owns, which have
// become obsolete for it, and the rules that ask the empire about
// improvements (whether it may build one, what an invasion tactic costs it).
#include "empire/civilization_improvements.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

#include "data/empire_records.h"
#include "data/high_score.h"
#include "data/planet_imp_database.h"
#include "data/planet_improvement.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_research.h"
#include "empire/empire_texts.h"
#include "empire/empire_walks.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_wonders.h"
#include "objects/colony.h"
#include "objects/planet.h"
#include "objects/planet_surface.h"
#include "platform/format.h"
#include "platform/text.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

// Null and repeated entries are refused, so activating an improvement again leaves one entry, and
// RemoveOwnedImprovement may stop at the first match.
void CivImprovements::AddOwnedImprovement(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  for (const CCoreRef<IPlanetImprovement>& owned : m_OwnedImprovements)
    if (owned.Get() == improvement) return;
  m_OwnedImprovements.emplace_back(improvement);
}

void CivImprovements::RemoveOwnedImprovement(IPlanetImprovement* improvement) {
  const auto found = std::find_if(
      m_OwnedImprovements.begin(), m_OwnedImprovements.end(),
      [improvement](const CCoreRef<IPlanetImprovement>& owned) { return owned.Get() == improvement; });
  if (found != m_OwnedImprovements.end()) m_OwnedImprovements.erase(found);
}

void CivImprovements::ClearOwnedImprovements() {
  // Emptied before the references go: a release may run code that looks at
  // the list.
  std::vector<CCoreRef<IPlanetImprovement>> owned;
  // The references are released when the local vector goes out of scope, by which time the member
  // is already empty.
  owned.swap(m_OwnedImprovements);
}

// Answers for any type of improvement, but only for completed ones, and the name must match
// exactly, including case. The empire's list keeps its reference; the caller gets a plain pointer.
IPlanetImprovement* CivImprovements::FindOwnedImprovement(const char* internalName) const {
  if (internalName == nullptr) return nullptr;
  std::string name;
  for (const CCoreRef<IPlanetImprovement>& improvement : m_OwnedImprovements)
    if (improvement->IsCompleted() && improvement->GetInternalName(name) && name == internalName)
      return improvement.Get();
  return nullptr;
}

// Works like FindOwnedImprovement but accepts only the achievement type, so a super project of the
// same name is passed over.
IPlanetImprovement* CivImprovements::GetOwnedWonder(const char* internalName) const {
  if (internalName == nullptr) return nullptr;
  std::string name;
  for (const CCoreRef<IPlanetImprovement>& improvement : m_OwnedImprovements)
    if (improvement->GetType() == PLANETIMP_ACHIEVEMENT && improvement->IsCompleted() &&
        improvement->GetInternalName(name) && name == internalName)
      return improvement.Get();
  return nullptr;
}

// The technologies are tested from the strongest down, so an empire that has several of them gets
// the highest level.
LONG CivImprovements::GetTerraformingLevel() {
  if (Civ().Research().HasTechNamed("Terraforming")) return 3;
  if (Civ().Research().HasTechNamed("Habitat Improvement")) return 2;
  if (Civ().Research().HasTechNamed("Soil Enhancement")) return 1;
  return 0;
}

// Does nothing for a colony whose planet belongs to another empire. The unnamed flag has no
// effect.
void CivImprovements::ApplyTerraformingLevel(classColony* colony, bool) {
  classPlanet* planet = colony != nullptr ? colony->GetPlanet() : nullptr;
  if (planet == nullptr || planet->GetOwner() != Civ().m_PlayerID) return;
  IPlanetSurface* surface = planet->GetSurface();
  if (surface == nullptr) return;
  // Counted before the level is applied, because only the gain is added to the usable tiles: 5
  // tiles before and a result of 8 add 3. Adding the full result would count the old tiles again.
  const LONG before = surface->CountPrairieTiles();
  planet->m_lUsableTiles += surface->ApplyEnhancementLevel(GetTerraformingLevel()) - before;
}

void CivImprovements::ApplyTerraformingLevelToAll() {
  empire_walks::ForEachOwnColony(
      Civ().m_PlayerID, [this](LONG, classColony& colony) { ApplyTerraformingLevel(&colony, false); });
}

// Every failed lookup answers true: no galaxy or database, a null or unknown name, or an index
// outside the table. CanBuild therefore refuses such an improvement. Until the table has been
// sized, everything counts as obsolete.
bool CivImprovements::IsImprovementObsolete(const char* internalName) const {
  CPlanetImpDatabase* database =
      g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  if (database == nullptr || internalName == nullptr) return true;
  IPlanetImpDBRecord* record = database->FindRecord(internalName);
  if (record == nullptr) return true;
  const LONG index = record->GetIndex();
  if (index < 0 || static_cast<std::size_t>(index) >= m_ObsoleteImprovements.size()) return true;
  return m_ObsoleteImprovements[static_cast<std::size_t>(index)] != 0;
}

// Grows the table when the index lies beyond its end, filling the gap with entries that are not
// obsolete. The overload that takes a name never grows it.
void CivImprovements::SetImprovementObsolete(LONG recordIndex, bool obsolete) {
  if (recordIndex < 0) return;
  const std::size_t index = static_cast<std::size_t>(recordIndex);
  if (index >= m_ObsoleteImprovements.size()) m_ObsoleteImprovements.resize(index + 1, 0);
  m_ObsoleteImprovements[index] = obsolete ? 1 : 0;
}

// Clears all earlier marks as well as setting the size. A zero or negative count leaves an empty
// table.
void CivImprovements::ResetImprovementObsolescence(LONG count) {
  m_ObsoleteImprovements.assign(count > 0 ? static_cast<std::size_t>(count) : 0, 0);
}

// The record found by technology is the newer improvement; the one marked is its upgrade target,
// the older improvement it replaces. Matching is by number only, and no upgrades are queued on the
// colonies. Two records with the same target count as two in the result.
int CivImprovements::MarkImprovementsObsoletedBy(LONG techId) {
  CPlanetImpDatabase* database =
      g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  if (database == nullptr) return 0;
  int marked = 0;
  for (LONG i = 0; i < database->GetRecordCount(); ++i) {
    IPlanetImpDBRecord* record = database->GetRecordAt(i);
    DWORD tech = 0;
    if (!record->FindInt("TechRequirementID", tech) || static_cast<LONG>(tech) != techId) continue;
    IPlanetImpDBRecord* target = database->FindRecord(record->GetString("S_UpgradeTarget").c_str());
    if (target == nullptr) continue;
    SetImprovementObsolete(target->GetIndex(), true);
    ++marked;
  }
  return marked;
}

// An unknown name or an absent database leaves the table unchanged.
void CivImprovements::SetImprovementObsolete(const char* internalName, bool obsolete) {
  CPlanetImpDatabase* database =
      g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
  IPlanetImpDBRecord* record =
      database != nullptr && internalName != nullptr ? database->FindRecord(internalName) : nullptr;
  if (record == nullptr) return;
  const LONG index = record->GetIndex();
  // Only within the table: the table is sized to the database at a new game.
  if (index >= 0 && static_cast<std::size_t>(index) < m_ObsoleteImprovements.size())
    m_ObsoleteImprovements[static_cast<std::size_t>(index)] = obsolete ? 1 : 0;
}

namespace {

CPlanetImpDatabase* ImprovementDatabase() {
  return g_pGalaxy != nullptr ? g_pGalaxy->Improvements().GetPlanetImpDatabase() : nullptr;
}

LONG EnhanceLevelOf(IPlanetImpDBRecord& record) {
  DWORD level = 0;
  return record.FindInt("EnhanceLevel", level) ? static_cast<LONG>(level) : 0;
}

std::string UpgradeTargetOf(IPlanetImpDBRecord& record) {
  std::string target;
  record.FindString("S_UpgradeTarget", target);
  return target;
}

// The record's technology id, 0 when it names none.
LONG TechIdOf(IPlanetImpDBRecord& record) {
  DWORD tech = 0;
  return record.FindInt("TechRequirementID", tech) ? static_cast<LONG>(tech) : 0;
}

IPlanetSurface* SurfaceOf(classColony& colony) {
  return colony.GetPlanet() != nullptr ? colony.GetPlanet()->GetSurface() : nullptr;
}

// The improvement's ability index, or -1 when it names none of the
// abilities.
LONG AbilityOf(IPlanetImprovement& improvement) {
  const LONG ability = improvement.GetAbilityType();
  return ability >= 0 && ability < NUM_ABILITIES ? ability : -1;
}

std::string ImprovementInternalName(IPlanetImprovement& improvement) {
  std::string name;
  improvement.GetInternalName(name);
  return name;
}

// The owner slot of the planet the improvement stands on; -1 for none.
LONG OwnerOf(IPlanetImprovement& improvement) {
  IPlanetSurface* surface = improvement.GetSurface();
  classPlanet* planet = surface != nullptr ? surface->GetPlanet() : nullptr;
  return planet != nullptr ? planet->GetOwner() : -1;
}

}  // namespace

// The record is the newer improvement, the one that names an upgrade target; each surface is left
// to find what it can upgrade to it.
void CivImprovements::UpgradeImprovementsOnColonies(IPlanetImpDBRecord* record) {
  if (record == nullptr) return;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    if (IPlanetSurface* surface = SurfaceOf(colony)) surface->QueueUpgrades(record);
  });
}

void CivImprovements::EnhanceImprovementsOnColonies(IPlanetImpDBRecord* record) {
  if (record == nullptr) return;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    IPlanetSurface* surface = SurfaceOf(colony);
    if (surface == nullptr) return;
    // Queued before the map update below, so the redraw follows the change.
    surface->QueueEnhancement(record);
    UIUpdateObjectOnMap(MAP_MSG_CHANGED, colony.GetPlanet());
  });
}

// Handles one newly gained technology across the empire, while ApplyTechUnlocks goes through
// everything already known. A record can both enhance terrain and name an upgrade target, and then
// both parts run for it.
void CivImprovements::ApplyTechUnlocksForTech(const classTech* tech) {
  CPlanetImpDatabase* database = ImprovementDatabase();
  if (tech == nullptr || database == nullptr) return;
  for (LONG i = 0; i < database->GetRecordCount(); ++i) {
    IPlanetImpDBRecord* record = database->GetRecordAt(i);
    if (record == nullptr) continue;
    const std::string techName = record->GetString("S_TechRequirement");
    // Either match is enough: the number, or the technology name compared without regard to case.
    // A record that names no number reads as 0 and then depends on its name.
    if (TechIdOf(*record) != tech->m_Id && !plat::EqualsNoCase(techName.c_str(), tech->m_ID.c_str()))
      continue;
    if (EnhanceLevelOf(*record) > 0) {
      // A neutral empire's enhancements open its terrain instead.
      if (Civ().Ethics().m_EthicalType == ETHICS_NEUTRAL)
        ApplyTerraformingLevelToAll();
      else
        EnhanceImprovementsOnColonies(record);
    }
    const std::string target = UpgradeTargetOf(*record);
    if (!target.empty()) {
      // The older improvement is marked obsolete, which stops CanBuild from offering it, while the
      // existing ones are queued for upgrade to this record.
      SetImprovementObsolete(target.c_str(), true);
      UpgradeImprovementsOnColonies(record);
    }
  }
}

// Collects the enhancing records first and then walks the colonies once, so each colony gets a
// single map update however many records apply. Technologies are matched by number only.
void CivImprovements::ApplyEnhancements() {
  CPlanetImpDatabase* database = ImprovementDatabase();
  if (database == nullptr) return;
  std::vector<IPlanetImpDBRecord*> enhancing;
  for (LONG i = 0; i < database->GetRecordCount(); ++i) {
    IPlanetImpDBRecord* record = database->GetRecordAt(i);
    if (record != nullptr && EnhanceLevelOf(*record) > 0 && Civ().Research().HasTech(TechIdOf(*record)))
      enhancing.push_back(record);
  }
  // Leaving here spares the walk and its map updates when no known technology enhances anything.
  if (enhancing.empty()) return;
  empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& colony) {
    IPlanetSurface* surface = SurfaceOf(colony);
    if (surface == nullptr) return;
    for (IPlanetImpDBRecord* record : enhancing) surface->QueueEnhancement(record);
    UIUpdateObjectOnMap(MAP_MSG_CHANGED, colony.GetPlanet());
  });
}

// Brings colonies up to date with all technologies the empire has: the given colony if this empire
// owns it, or all own colonies when colony is null. The ethics step and the clearing of the
// new-technology flag run in either case, even without a database.
void CivImprovements::ApplyTechUnlocks(classColony* colony) {
  CPlanetImpDatabase* database = ImprovementDatabase();
  if (database != nullptr) {
    std::vector<IPlanetImpDBRecord*> upgrades;
    for (LONG i = 0; i < database->GetRecordCount(); ++i) {
      IPlanetImpDBRecord* record = database->GetRecordAt(i);
      // Records without an upgrade target are left out here, including those that only enhance
      // terrain; ApplyEnhancements covers the latter.
      if (record == nullptr || UpgradeTargetOf(*record).empty()) continue;
      const LONG techId = TechIdOf(*record);
      bool unlocked = false;
      // A record with a technology number is judged by that number alone. Only one without a
      // number falls back to the name, and it must then also not be obsolete itself.
      if (techId != 0) {
        unlocked = Civ().Research().HasTech(techId);
      } else {
        const std::string techName = record->GetString("S_TechRequirement");
        std::string name;
        const bool obsolete =
            record->FindString("S_InternalName", name) && IsImprovementObsolete(name.c_str());
        unlocked = !techName.empty() && Civ().Research().HasTechNamed(techName.c_str()) && !obsolete;
      }
      if (unlocked) upgrades.push_back(record);
    }
    auto apply = [&](classColony& target) {
      IPlanetSurface* surface = SurfaceOf(target);
      if (surface == nullptr) return;
      for (IPlanetImpDBRecord* record : upgrades) {
        // A record that does both has its enhancement queued before its upgrades.
        if (EnhanceLevelOf(*record) > 0) surface->QueueEnhancement(record);
        surface->QueueUpgrades(record);
      }
    };
    if (colony != nullptr) {
      if (colony->GetOwner() == Civ().m_PlayerID) apply(*colony);
    } else {
      empire_walks::ForEachOwnColony(Civ().m_PlayerID, [&](LONG, classColony& own) { apply(own); });
    }
  }
  // An AI empire that learned the ethics technology while undecided
  // commits by its alignment; the local player is asked by the ethics
  // window instead.
  if (Civ().Ethics().m_EthicalType == ETHICS_UNDECIDED && !empire_texts::IsLocalPlayer(Civ().m_PlayerID) &&
      Civ().Research().HasTechNamed("Xeno Ethics"))
    Civ().Ethics().SetEthics(Civ().Ethics().GetEthicalType(true), true);
  Civ().Research().m_NewTechAcquired = 0;
}

// Adds the ability, remembers where the improvement stands so FindEmpireImprovement can look it up
// by name, and then recalculates. A second call for the same improvement would add its ability
// again, since nothing here checks for repeats.
void CivImprovements::RegisterEmpireImprovement(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  const LONG ability = AbilityOf(*improvement);
  if (ability >= 0) Civ().Abilities().AddAbilityAdjustment(ability, improvement->GetAbilityAmount());
  IPlanetSurface* surface = improvement->GetSurface();
  classPlanet* planet = surface != nullptr ? surface->GetPlanet() : nullptr;
  NamedRecord entry;
  // A planet of -1 marks an improvement that stands on none; FindEmpireImprovement skips such
  // entries.
  entry.planet = planet != nullptr ? planet->GetIndex() : -1;
  entry.column = improvement->GetTile().column;
  entry.row = improvement->GetTile().row;
  m_NamedRecords.emplace(ImprovementInternalName(*improvement), entry);
  Civ().Abilities().RecalcAllAbilities();
}

// Keeps no tile record, unlike RegisterEmpireImprovement. The ability is added on every call, so
// this must run once per gain, and TransferUniqueImprovements takes the same amount back on loss.
void CivImprovements::ApplyWonder(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  const LONG ability = AbilityOf(*improvement);
  if (ability >= 0) Civ().Abilities().AddAbilityAdjustment(ability, improvement->GetAbilityAmount());
  // This wonder reapplies the empire's terraforming level to all its colonies at once.
  if (ImprovementInternalName(*improvement) == "OrbitalTerraformer") ApplyTerraformingLevelToAll();
  Civ().Abilities().RecalcAllAbilities();
}

// A trade good's ability goes through its slot, not through AddAbilityAdjustment. The fields are
// assigned and not added to, so a repeated call leaves the same values. All must be written before
// the recalculation at the end.
void CivImprovements::ApplyTradeGood(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  classTradeGoodSlot* slot = GetTradeGoodSlot(static_cast<int>(improvement->GetSpecialID()));
  if (slot == nullptr) return;
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] = classTradeGoodSlot::TRADE_GOOD_ACTIVE;
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER] = Civ().m_PlayerID;
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_ABILITY] = improvement->GetAbilityType();
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_AMOUNT] = improvement->GetAbilityAmount();
  const float factor = improvement->GetFloat("F_AbilityFactor");
  // Copies the bits of the float into the slot without converting them. A plain assignment to an
  // integer would turn 1.5 into 1, and a reader has to copy the bits back the same way.
  std::memcpy(&slot->m_Values[classTradeGoodSlot::TRADE_GOOD_FACTOR], &factor, sizeof factor);
  slot->m_Values[classTradeGoodSlot::TRADE_GOOD_SPARE] = 0;
  const std::string name = improvement->GetNameText();
  plat::CopyString(slot->m_Name, sizeof slot->m_Name, name.c_str());
  Civ().Abilities().RecalcAllAbilities();
}

// Serves both sides of a change of owner, telling them apart by the planet's current owner, so it
// must run after the owner has changed. The former owner takes the losing branch and the new owner
// the gaining one. Calling it for an uninvolved empire would subtract abilities that empire never
// received.
void CivImprovements::TransferUniqueImprovements(classPlanet* planet, LONG pendingValue) {
  IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
  if (surface == nullptr) return;
  (void)pendingValue;  // the surface keeps no pending tile changes of its own
  for (LONG row = 0; row < SURFACE_ROWS; ++row) {
    for (LONG column = 0; column < SURFACE_COLUMNS; ++column) {
      IPlanetImprovement* improvement = surface->GetImprovement(row, column);
      if (improvement == nullptr) continue;
      const LONG kind = improvement->GetType();
      if (kind != PLANETIMP_SUPER_PROJECT && kind != PLANETIMP_ACHIEVEMENT && kind != PLANETIMP_TRADE_GOOD)
        continue;
      // Losing side. An unfinished improvement is dropped from the records too, but has no ability
      // to give back.
      if (planet->GetOwner() != Civ().m_PlayerID) {
        if (kind == PLANETIMP_SUPER_PROJECT) {
          const std::string name = ImprovementInternalName(*improvement);
          // Entries can share a name, so the planet, column and row decide which one goes. The
          // loop must stop right after the erase, because the iterator is no longer valid.
          for (auto it = m_NamedRecords.lower_bound(name); it != m_NamedRecords.end() && it->first == name;
               ++it)
            if (it->second.planet == planet->GetIndex() && it->second.column == column &&
                it->second.row == row) {
              m_NamedRecords.erase(it);
              break;
            }
        }
        // Only a completed improvement has been activated, so only then is there an effect to
        // undo.
        if (improvement->IsCompleted()) {
          if (kind == PLANETIMP_TRADE_GOOD) {
            // The good stops counting for the loser at once; the winner
            // fills its own slot when the good activates for it.
            if (classTradeGoodSlot* slot = GetTradeGoodSlot(static_cast<int>(improvement->GetSpecialID()))) {
              slot->m_Values[classTradeGoodSlot::TRADE_GOOD_OWNER] = planet->GetOwner();
              slot->m_Values[classTradeGoodSlot::TRADE_GOOD_KIND] = -1;
            }
          } else if (const LONG ability = AbilityOf(*improvement); ability >= 0) {
            // The exact opposite of what RegisterEmpireImprovement or ApplyWonder added: a bonus
            // of 10 is cancelled by -10. The two amounts must stay equal, or a remainder would
            // stay with the loser.
            Civ().Abilities().AddAbilityAdjustment(ability, -improvement->GetAbilityAmount());
          }
        }
        // Comes after the last read of the improvement, since this gives up the empire's reference
        // to it.
        RemoveOwnedImprovement(improvement);
        Civ().Abilities().RecalcAllAbilities();
      } else if (improvement->IsCompleted()) {
        // The gaining side goes through the normal activation, so a captured improvement takes
        // effect just as a newly built one does.
        OnUniqueImprovementActivated(improvement);
      }
    }
  }
}

// The tile records are only hints and may be out of date. The improvement now on the tile must
// still have the name, be a super project and stand on a planet of this empire; otherwise the
// search goes on to the next entry of that name. Completion is not checked.
IPlanetImprovement* CivImprovements::FindEmpireImprovement(const char* name) const {
  if (g_pGalaxy == nullptr || name == nullptr) return nullptr;
  const auto range = m_NamedRecords.equal_range(name);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second.planet < 0 || it->second.planet >= MAX_PLANETS) continue;
    classPlanet* planet = g_pGalaxy->Objects().GetPlanet(it->second.planet);
    IPlanetSurface* surface = planet != nullptr ? planet->GetSurface() : nullptr;
    IPlanetImprovement* improvement =
        surface != nullptr ? surface->GetImprovement(it->second.row, it->second.column) : nullptr;
    if (improvement != nullptr && ImprovementInternalName(*improvement) == name &&
        improvement->GetType() == PLANETIMP_SUPER_PROJECT && OwnerOf(*improvement) == Civ().m_PlayerID)
      return improvement;
  }
  return nullptr;
}

// Asks the galaxy for the wonder and then checks who owns the planet it stands on. GetOwnedWonder
// searches the empire's own list instead and requires completion.
IPlanetImprovement* CivImprovements::FindOwnedWonderByName(const char* name) const {
  if (g_pGalaxy == nullptr || name == nullptr) return nullptr;
  IPlanetImprovement* wonder = g_pGalaxy->Wonders().FindWonderByName(name);
  return wonder != nullptr && OwnerOf(*wonder) == Civ().m_PlayerID ? wonder : nullptr;
}

IPlanetImprovement* CivImprovements::GetOwnedTradeGood(const char* name) const {
  return FindOwnedTradeGood(name);
}

// Ownership follows the planet the good stands on, so a good without a planet belongs to nobody
// and gives null.
IPlanetImprovement* CivImprovements::FindOwnedTradeGood(const char* name) const {
  if (g_pGalaxy == nullptr || name == nullptr) return nullptr;
  IPlanetImprovement* good = g_pGalaxy->Wonders().FindTradeGood(name);
  return good != nullptr && OwnerOf(*good) == Civ().m_PlayerID ? good : nullptr;
}

// ---- Rules that ask the empire about improvements ----

bool CDefaultPlanetImpFactory::CanBuild(IPlanetImpDBRecord* record, IPlanet* planet, LONG civIndex) {
  // The tests below run from the empire to the planet, and the first that fails decides. A
  // civIndex of -1 means no empire and can build nothing.
  if (record == nullptr || g_pGalaxy == nullptr || civIndex == -1) return false;
  classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(civIndex));
  if (civ == nullptr) return false;

  // Technologies: researched, and allowed by the empire's ethics.
  const LONG tech = static_cast<LONG>(record->GetInt("TechRequirementID"));
  const std::string techName = record->GetString("S_TechRequirement");
  // A record may name its technology by number, by name or both. Each one given must be researched
  // and also allowed; one that is absent is not tested.
  if (tech != 0 && !civ->Research().HasTech(tech)) return false;
  if (!techName.empty() && !civ->Research().HasTechNamed(techName.c_str())) return false;
  if (tech != 0 && !civ->Research().IsTechAllowed(tech)) return false;
  if (!techName.empty() && !civ->Research().IsTechAllowedNamed(techName.c_str())) return false;

  // Unique improvements: one per empire, or one in the galaxy.
  const DWORD id = record->GetInt("SpecialID");
  switch (record->GetType()) {
    case PLANETIMP_SUPER_PROJECT:
      // One per empire: refused when a completed one is owned, or when its id is already in the
      // empire's set.
      if (civ->Improvements().FindOwnedImprovement(record->GetString("S_InternalName").c_str()) != nullptr)
        return false;
      if (civ->Improvements().m_SuperProjectIds.count(id) != 0) return false;
      break;
    case PLANETIMP_ACHIEVEMENT:
      // Achievements and trade goods are open to major empires only and exist once in the galaxy,
      // so the galaxy's record is asked as well as the empire's own set.
      if (civ->Banner().m_CivType != CIV_TYPE_MAJOR ||
          g_pGalaxy->Wonders().IsWonderBuilt(static_cast<LONG>(id)) ||
          civ->Improvements().m_GalaxyAchievementIds.count(id) != 0)
        return false;
      break;
    case PLANETIMP_TRADE_GOOD:
      if (civ->Banner().m_CivType != CIV_TYPE_MAJOR ||
          g_pGalaxy->Wonders().IsTradeGoodBuilt(static_cast<LONG>(id)) ||
          civ->Improvements().m_TradeGoodIds.count(id) != 0)
        return false;
      break;
    default:
      break;
  }

  std::string name;
  // An improvement the obsolescence table does not cover also reads as obsolete and is refused
  // here.
  if (record->FindString("S_InternalName", name) && civ->Improvements().IsImprovementObsolete(name.c_str()))
    return false;

  // The planet is examined last, so a null planet always gives false, even when the empire meets
  // all the other conditions.
  if (planet == nullptr) return false;
  IPlanetSurface* surface = planet->GetSurface();
  return surface != nullptr && !surface->IsPlacementLimitReached(record);
}

// The tactic is free for an empire that owns the completed invasion center, and costs m_Cost
// otherwise, including for a null empire or a center without a surface.
LONG classInvasionTacticType::GetCostFor(classCivilization* civ) const {
  if (civ == nullptr) return m_Cost;
  IPlanetImprovement* center = civ->Improvements().GetOwnedWonder("NoMercyInvasionCenter");
  if (center == nullptr) return m_Cost;
  IPlanetSurface* surface = center->GetSurface();
  // An enemy agent on the academy's tile suspends its effect.
  if (surface != nullptr && !surface->HasAgent(center->GetTile().row, center->GetTile().column)) return 0;
  return m_Cost;
}

// Entry point for a completed unique improvement, whether just built or taken over. It applies the
// effect by type and then adds the improvement to the owned list. The list ignores repeats but the
// abilities do not, so activating a super project or an achievement twice would count its bonus
// twice.
void CivImprovements::OnUniqueImprovementActivated(IPlanetImprovement* improvement) {
  if (improvement == nullptr) return;
  if (empire_texts::IsLocalPlayer(Civ().m_PlayerID)) {
    // What the local player's screens must rebuild now that it stands.
    std::string updates;
    improvement->GetString(updates, "S_DataUpdateRequired");
    size_t start = 0;
    while (start < updates.size()) {
      // Splits at semicolons, commas, spaces and bars. Adjacent separators give empty names, which
      // match nothing: "MiniMap; X" yields "MiniMap", an empty name and "X".
      const size_t end = updates.find_first_of(";, |", start);
      const std::string name =
          updates.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (name == "MiniMap") GetUiPort().RefreshMiniMap();
      // The last name has no separator after it; without this exit, start would wrap to 0 and the
      // loop would never end.
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  switch (improvement->GetType()) {
    case PLANETIMP_SUPER_PROJECT:
      RegisterEmpireImprovement(improvement);
      break;
    case PLANETIMP_ACHIEVEMENT:
      ApplyWonder(improvement);
      break;
    case PLANETIMP_TRADE_GOOD:
      ApplyTradeGood(improvement);
      break;
    default:
      // Other types return before the list is touched, so ordinary improvements do not enter it
      // through here.
      return;
  }
  AddOwnedImprovement(improvement);
}
