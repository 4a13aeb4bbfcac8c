// CDomesticEspionageWnd: page 2 of the domestic screen (the expansion only).
// It shows the agents the local empire has ready, its agents on other
// empires' planets, other empires' agents on its own, its espionage
// spending and the time to the next agent; from it the player starts
// placing (or removing) an agent on the map, recalls an agent, eliminates a
// foreign one and sets the spending.
//
// A row names its agent by planet index, tile and owner, never by pointer:
// the AI worker may remove an agent between two frames. Recall and
// Eliminate find the agent again under the game-state lock; a planet
// without a surface, or a tile without that agent, does nothing.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/diplomacy/espionage_agent_entry.h"

class CustomListBox;
class classSpyAgent;

// Where an agent sits and whose it is.
struct DomesticAgentRef {
  LONG planet = -1;
  LONG row = -1;
  LONG column = -1;
  LONG owner = -1;
};

// The page's agent row: the shared agent row, plus the agent's place and
// its planet's name as they were when the row was filled.
class CDomesticAgentRow : public CEspionageAgentListEntry {
 public:
  CDomesticAgentRow(MWin* list, EspionageAgentRowCache* cache) : CEspionageAgentListEntry(list, cache) {}
  DomesticAgentRef ref;
  std::string planetName;
};

class CDomesticEspionageWnd : public classEditFieldWin {
 public:
  static constexpr LONG kSpendingCap = 25;
  static constexpr LONG kSpendingCapSuper = 35;
  static constexpr LONG kSuperAbility = 11;
  static constexpr int kIconLevels = 3;

  explicit CDomesticEspionageWnd(MWin* parent);
  ~CDomesticEspionageWnd() override;
  CDomesticEspionageWnd(const CDomesticEspionageWnd&) = delete;
  CDomesticEspionageWnd& operator=(const CDomesticEspionageWnd&) = delete;

  void Create() override;
  void UpdateFields() override;
  void Refresh() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void UpdateSpendingTexts();
  void OnButton(WORD controlId);
  // Names of the two rows' planets compared byte by byte.
  static int CompareAgentRows(const CCustomListBoxEntry* a, const CCustomListBoxEntry* b);

  CustomListBox* ForeignList() const { return m_foreignList; }
  CustomListBox* OwnList() const { return m_ownList; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void FillList(CustomListBox* list, const std::vector<classSpyAgent*>& agents);
  void Recall();
  void Eliminate();
  void AfterAgentRemoved(LONG planetIndex);

  bool m_created = false;
  CustomListBox* m_foreignList = nullptr;
  CustomListBox* m_ownList = nullptr;
  WORD m_place = 0, m_recall = 0, m_eliminate = 0, m_slider = 0;
  EspionageAgentRowCache m_rowCache;
};

extern CDomesticEspionageWnd* g_pDomesticEspionageWnd;
