// One row of the domestic espionage page's list of the local player's agents
// abroad ("screens\EspionageAgentsEntryWnd.dxpack"): the improvement the
// agent sits in, red when it sits in one, and the planet, in the interface
// colour of the planet's owner.
//
// The espionage page makes the rows, hands each its agent and hears their
// clicks (OnMessage is the page's part); the row reads its agent and never
// changes it.
//
// Threads: main thread only; the agent is read under the game-state lock.
// Ownership: the list owns its rows; the agent is borrowed from its empire's
// list, which outlives the row while the page shows it.
#pragma once

#include <vector>

#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"

class classPlanet;
class classSpyAgent;

using EspionageAgentRowCache = std::vector<EFDXObjectDef>;

class CEspionageAgentListEntry : public CCustomListBoxEntry {
 public:
  // The improvement name of an agent that sits in none.
  static constexpr const char* kNoImprovement = "No Improvement";

  // Builds the row from its package through the cache (the list owner's,
  // shared by its rows) and takes the local empire's interface colour; a
  // package that does not load is logged and leaves the row empty.
  CEspionageAgentListEntry(MWin* list, EspionageAgentRowCache* cache);
  ~CEspionageAgentListEntry() override;

  // Null changes nothing. Else the row keeps the agent and shows its
  // improvement (red unless it is exactly kNoImprovement) and, when the
  // agent is on a planet, the planet's name in its owner's interface
  // colour; without a planet the planet title stays as it was.
  void SetAgent(classSpyAgent* agent);
  classSpyAgent* GetAgent() const { return m_agent; }
  // The agent's planet; null without an agent or when it is on none.
  classPlanet* GetAgentPlanet() const;

  WORD ImprovementField() const { return m_improvement; }
  WORD PlanetField() const { return m_planet; }

 private:
  classSpyAgent* m_agent = nullptr;  // borrowed
  WORD m_improvement = 0;
  WORD m_planet = 0;
};
