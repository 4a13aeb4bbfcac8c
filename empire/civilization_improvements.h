// CivImprovements: the unique improvements the empire owns and the improvements its
// technologies make obsolete.
//
// Reached as classCivilization::Improvements(); its state lives in the classCivilization object.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class IPlanetImpDBRecord;
class IPlanetImprovement;
class classColony;
class classPlanet;
class classTech;
class classTradeGoodSlot;

class CivImprovements : public CivPart {
 public:
  classTradeGoodSlot* GetTradeGoodSlot(int index) const;

  // Special ids of the unique improvements this empire has placed: super
  // projects, galaxy achievements and trade goods. The planet surfaces insert
  // an id when they place such an improvement and erase it when it no longer
  // counts.
  std::set<DWORD> m_SuperProjectIds;
  std::set<DWORD> m_GalaxyAchievementIds;
  std::set<DWORD> m_TradeGoodIds;

  // The empire-unique improvements by internal name: planet number and
  // tile.
  struct NamedRecord {
    LONG planet = -1;
    LONG column = 0;
    LONG row = 0;
  };
  std::multimap<std::string, NamedRecord> m_NamedRecords;

  // The completed improvements on this empire's planets that the rules look
  // up by name. The colony code registers an improvement when it completes
  // on an owned planet and unregisters it when it is destroyed or the planet
  // changes hands; the list holds a reference (CCoreRef) on each.
  void AddOwnedImprovement(IPlanetImprovement* improvement);
  void RemoveOwnedImprovement(IPlanetImprovement* improvement);
  void ClearOwnedImprovements();
  // The first completed improvement of that internal name, null when none.
  IPlanetImprovement* FindOwnedImprovement(const char* internalName) const;
  // The galaxy-unique improvement (wonder) of that name that this empire
  // owns, null when none.
  IPlanetImprovement* GetOwnedWonder(const char* internalName) const;
  // A unique improvement of the empire was built (or came with a planet):
  // the local player's screens rebuild what its "S_DataUpdateRequired"
  // names, then RegisterEmpireImprovement, ApplyWonder or ApplyTradeGood by
  // its kind, and it joins the owned list. Other kinds change nothing.
  void OnUniqueImprovementActivated(IPlanetImprovement* improvement);

  // Gives every colony of the empire the terraforming level of its best
  // terraforming technology (3 "Terraforming", 2 "Habitat Improvement", 1
  // "Soil Enhancement", else 0) and adds the tiles gained to the planet's
  // usable tiles.
  void ApplyTerraformingLevelToAll();
  // The level of the empire's best terraforming technology (3, 2, 1 or 0).
  LONG GetTerraformingLevel();
  // The same for one colony of the empire (a colony whose planet changed
  // hands). The flag says whether it came by conquest; both forms apply
  // the level alike.
  void ApplyTerraformingLevel(classColony* colony, bool byConquest);

  // True when the empire has a technology that makes the improvement
  // obsolete; also true without a database, for an unknown name or a record
  // past the end of the flags.
  bool IsImprovementObsolete(const char* internalName) const;
  // Sizes the flags for a database of count record indexes, all clear (done
  // when the empire is set up; records past the flags count as obsolete).
  void ResetImprovementObsolescence(LONG count);
  // Marks the record of that database index obsolete for this empire.
  void SetImprovementObsolete(LONG recordIndex, bool obsolete);
  // Marks the named record obsolete (or not) when its position lies within
  // the flags; nothing otherwise.
  void SetImprovementObsolete(const char* internalName, bool obsolete);
  // What a granted technology unlocks at once (GiveTech without deferral):
  // improvements that it enhances are enhanced on every colony (a neutral
  // empire gets its terraforming level instead), and those it upgrades
  // become obsolete and are replaced on every colony.
  void ApplyTechUnlocksForTech(const classTech* tech);
  // Every colony's surface replaces the record's upgrade target by it, or
  // enhances its improvements by it (and the planet is redrawn).
  void UpgradeImprovementsOnColonies(IPlanetImpDBRecord* record);
  void EnhanceImprovementsOnColonies(IPlanetImpDBRecord* record);
  // The turn step after technologies were granted with deferral: every
  // known enhancement on every colony.
  void ApplyEnhancements();
  // The upgrades the empire's technologies unlock, on one colony of the
  // empire (one that changed hands) or on all (null); an AI empire still
  // undecided that knows "Xeno Ethics" commits by its alignment, paying.
  // Clears m_NewTechAcquired.
  void ApplyTechUnlocks(classColony* colony);
  // The three unique kinds once active for this empire: an empire-unique
  // improvement adds its ability amount and joins m_NamedRecords; a wonder
  // adds its amount (the "OrbitalTerraformer" terraforms every colony); a
  // trade good fills the trade-good slot of its special id.
  void RegisterEmpireImprovement(IPlanetImprovement* improvement);
  void ApplyWonder(IPlanetImprovement* improvement);
  void ApplyTradeGood(IPlanetImprovement* improvement);
  // A planet changed hands; run for the old and for the new owner. The
  // loser's unique improvements there stop counting at once (a trade good's
  // slot passes to the new owner and stops counting); the winner's active
  // ones activate for it. pendingValue: see the note in the .cpp.
  void TransferUniqueImprovements(classPlanet* planet, LONG pendingValue);
  // The empire-unique improvement of that name this empire owns, found
  // through m_NamedRecords; null when none.
  IPlanetImprovement* FindEmpireImprovement(const char* name) const;
  // The galaxy's wonder (trade good) of that name when this empire owns
  // it; null otherwise.
  IPlanetImprovement* FindOwnedWonderByName(const char* name) const;
  IPlanetImprovement* FindOwnedTradeGood(const char* name) const;
  IPlanetImprovement* GetOwnedTradeGood(const char* name) const;
  // After the empire gains a technology: every improvement that the
  // technology makes available and that upgrades another one makes that
  // other one obsolete. The number of records marked.
  int MarkImprovementsObsoletedBy(LONG techId);
  LONG GetNumObsoleteImprovements() const { return static_cast<LONG>(m_ObsoleteImprovements.size()); }

  // Set once an AI colony's surface has tiles (its colonies then take
  // unlock notices).
  LONG m_ColonySurfacesReady = 0;

 private:
  friend class CivAbilities;
  friend class CivRecords;
  friend class CivSaveRecord;
  friend class CivilizationState;
  explicit CivImprovements(classCivilization& civ);
  ~CivImprovements();

  std::unique_ptr<classTradeGoodSlot[]> m_TradeGoods;  // NUM_TRADE_GOOD_SLOTS records

  std::vector<CCoreRef<IPlanetImprovement>> m_OwnedImprovements;
  std::vector<BYTE> m_ObsoleteImprovements;
};
