// CivResearch: research and the technologies the empire knows.
//
// Reached as classCivilization::Research(); its state lives in the classCivilization object.
//
//
// Threads: the main thread runs the grants in its turn; the AI worker
// calls the tests while it plans, under the game-state lock. HasTech may
// write (it promotes reached points to known), and takes that lock for the
// write, so both sides may ask.
#pragma once

#include <string>
#include <vector>

#include "empire/civilization_topics.h"
#include "platform/win_types.h"

class CComponentDef;
class classShipTypes;
class classStarbaseModule;
class classTech;

class CivResearch : public CivPart {
 public:
  // 1 while the unlocks of granted technologies wait for the next turn.
  LONG m_NewTechAcquired = 0;

  // True when the empire knows the technology: id 0 always; false past the
  // table or for a missing or disabled record; points that reached the
  // research cost count as known (the entry becomes -1 for good).
  bool HasTech(LONG id);
  // HasTech's answer without the promotion: what screens ask, since showing
  // a window changes nothing.
  bool KnowsTech(LONG id) const;
  // HasTech of the technology of that name; false for an unknown name.
  bool HasTechNamed(const char* name);
  // HasTech; when it is false the technology becomes the research target.
  bool RequireTech(LONG id);
  // Whether the empire's ethics allow it to use the technology: a general
  // one when it is possible (an impossible one once known), an aligned one
  // only for the matching ethical type (none while undecided).
  bool IsTechAllowed(LONG id);
  bool CanUseTech(LONG id) { return IsTechAllowed(id); }
  bool IsTechAllowedNamed(const char* name);
  // HasTechNamed and IsTechAllowedNamed together, without promoting the
  // technology's entry: what a screen asks before it lists something that
  // needs the technology.
  bool KnowsAllowedTechNamed(const char* name) const;
  bool KnowsAllowedTech(LONG id) const;
  // The ethics part of IsTechAllowed, with whether the technology is known.
  bool EthicsAllowTech(const classTech& tech, bool known) const;
  // True for 0; true when every prerequisite is known; false past the table
  // or for a missing record.
  bool CanResearchTech(LONG id);
  // Every technology slot of the starbase module is known and allowed; true
  // for none.
  bool MeetsTechRequirements(const classStarbaseModule* module);
  // 0..100: 0 for -1, past the table or a missing record, 100 when known,
  // else points x 100 / cost (a cost below 2 counts as 1).
  LONG GetResearchPercent(LONG id);
  // Sizes the table to at least n entries and sets n of them to 0 (entry 0
  // known); m_NumTechs = n.
  void ResetResearch(LONG n);
  // A table smaller than the galaxy's technology count is reset to it;
  // otherwise its entries go back to 0 (entry 0 too).
  void ResetResearchForGalaxy();
  // A table smaller than the galaxy's technology count (a game saved before
  // the data gained technologies) grows to it; the points held so far stay
  // and the new entries start at 0. The grants call it before they write.
  void GrowResearchTable();
  // Marks a technology known without any other effect.
  void SetTechKnown(LONG id);
  // The custom race editor's starting technologies: ClearResearch zeroes
  // every entry (entry 0 too), growing the table to the galaxy's technology
  // count first when it is smaller; MarkTechResearched stores the known mark
  // (-1) in an entry of the table and ignores an index outside it.
  void ClearResearch();
  void MarkTechResearched(LONG id) { SetTechKnown(id); }
  LONG GetNumTechs() const { return m_NumTechs; }
  LONG GetTechPoints(LONG id) const;
  // The price of a technology for this empire (the local player's count of
  // finished targets prices it while a local player exists).
  LONG GetResearchCost(const classTech& tech) const;

  // Adds points (and the carry of the last completed target) to the
  // research target. 0 while there is none, or when the target turned out
  // known or past the table (the target is then dropped). Reaching the cost
  // grants the technology, keeps what is left over as the next carry and
  // answers 1. Points for a target whose record is missing go to the carry.
  LONG AddResearchPoints(LONG points);
  // Grants a technology (nothing for a missing record): with prerequisites
  // first those not yet known, last to first; its abilities, the research
  // statistics when it was the target, the unlocks (at once, or in the
  // next turn with deferUnlocks), the local player's windows (notify: the
  // researched window), an AI empire's ethics, and the news of kind 7.
  void GiveTech(LONG id, bool notify, bool withPrerequisites, bool deferUnlocks);
  // GiveTech of the named technology; nothing for an unknown name.
  void GiveTechNamed(const char* name, bool notify, bool withPrerequisites, bool deferUnlocks);
  // Adds the technology's 36 ability values to the adjustments; a positive
  // colonisation ability redraws the planets of its class.
  void ApplyTechAbilities(const classTech& tech);
  // The local player's next target after finishing one: the first
  // technology in table order, not known, researchable, enabled and allowed,
  // that directly requires the finished one; none leaves no target.
  void ChooseNextResearch(LONG finished);
  // Turns to finish a technology at this turn's research rate, a part turn
  // counting whole; -1 for a missing record or no research.
  LONG GetTurnsToResearch(LONG id);
  // This empire's research spending (with the treaties' share) in percent
  // of every empire's; 0 when nobody researches.
  LONG GetResearchShare();
  // The first technology in table order that this empire knows and other
  // does not; null for none.
  classTech* FindTechToOffer(classCivilization* other);
  // The summed costs of the known technologies (from id 1) / 100.
  LONG GetTechScore();
  // The tech score relative to the living empires of the shares.
  LONG GetRelativeTechScore();
  // Every technology the part names is known and allowed (an empty list
  // passes; a name of no technology fails).
  bool CanUseComponent(const CComponentDef* component);
  // Every technology of the design is known and allowed, and it fits the
  // hull; an oversized one only when the AI designer made it and no player.
  bool CanBuildShipDesign(const classShipTypes* design);
  // CanBuildShipDesign's answer without promoting a technology's entry:
  // what a screen asks before it offers a design.
  bool KnowsBuildableShipDesign(const classShipTypes* design) const;
  // Once a turn: a draw of another living major empire on which this one
  // has agents may steal one of its technologies.
  void TryStealTech();
  // One theft attempt on the slot's empire: 1 when an attempt was made
  // (whether or not the drawn technology could be taken), else 0.
  LONG StealTech(LONG slot);
  // Gives every other living major empire each tradeable technology this
  // one knows and it does not (at most count each, 0 for no limit). The
  // number given.
  LONG ShareTechsWithMajors(LONG count);
  // Takes every technology other knows that this empire may use, its
  // unlocks deferred to the next turn (an empire made by an event).
  void GiveAllTechsOf(classCivilization* other);
  // Once a turn: the Creativity ability may grant free research points
  // (a share of the target's cost, at most CREATIVE_POINTS_CAP).
  void ApplyCreativeAbility();

  // The count of technologies completed as research target (statistic 10).
  SHORT GetTechsResearchedStat() const { return m_TechsResearchedStat; }
  void SetTechsResearchedStat(SHORT count) { m_TechsResearchedStat = count; }

  LONG m_NumTechs = 0;
  // The research bonuses of the colonies, summed over the game.
  LONG m_ResearchBonusTotal = 0;
  // Research points per technology id; -1 (all bits set) means known.
  std::vector<LONG> m_TechPoints;
  LONG m_ResearchTarget = -1;
  // Contributions made to the current target.
  LONG m_ResearchTurns = 0;
  // Points left over from the last completed target.
  LONG m_ResearchCarry = 0;
  // The colonies' research of the turn.
  LONG m_ColonyResearch = 0;
  SHORT m_TechsResearchedStat = 0;

  // The branch the AI's last research choice took.
  std::string m_LastResearchBranch;

 private:
  friend class CivilizationState;
  explicit CivResearch(classCivilization& civ);
  ~CivResearch();

  // Writes "known" into an entry the table holds; an id outside it is logged
  // and ignored. what names the rule for the log.
  void MarkTechKnown(LONG id, const char* what);
  // GiveTech with the depth of the prerequisite walk.
  void GiveTechAt(LONG id, bool notify, bool withPrerequisites, bool deferUnlocks, int depth);
  // The hull test of the two design questions above.
  bool FitsBuildableHull(const classShipTypes& design) const;
};
