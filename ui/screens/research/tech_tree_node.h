// CTechTreeNode: one box of the research screen's technology tree. A node
// holds one technology, or every technology of a group (drawn as slices of
// one box), or, for the master root and the roots of the technology kinds,
// one null entry (no box). Its children are the technologies placed under
// it; the tree view lays them out one column to the right.
//
// The node caches what the view asks every frame: whether every technology
// of the node is known to the local empire (kept until ResetCompleteFlags:
// technologies are never lost), the known count, and how many layout rows
// the subtree takes (kept until the children change).
//
// Threads: main thread only; the queries read the local empire, so the
// caller holds the game-state lock (the tree view takes it once around a
// whole frame). Ownership: a node owns its children; deleting a node
// deletes its subtree. The technology records are the galaxy's.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "scene3d/hierarchical.h"

class classTech;
class classCivilization;

class CTechTreeNode : public CHierarchical<CTechTreeNode*> {
 public:
  CTechTreeNode() = default;
  CTechTreeNode(const CTechTreeNode&) = delete;
  CTechTreeNode& operator=(const CTechTreeNode&) = delete;
  // Deletes every child first, then the node.
  ~CTechTreeNode() override;

  // Both clear the cached row count of the node.
  HRESULT Add(CTechTreeNode* child) override;
  HRESULT Remove(CTechTreeNode* child) override;
  size_t GetChildCount() const { return m_items.size(); }
  const std::vector<CTechTreeNode*>& Children() const { return m_items; }

  // Replaces every entry with the technology's identifier by it; appends it
  // when the node holds no technology yet (null appends a null entry).
  void SetTech(classTech* tech);
  void AddTech(classTech* tech) { m_techs.push_back(tech); }
  void SetName(const std::string& name) { m_name = name; }
  void SetColour(DWORD argb) { m_colour = argb; }
  void SetParent(CTechTreeNode* parent) { m_parent = parent; }

  const std::string& GetName() const { return m_name; }
  DWORD GetColour() const { return m_colour; }
  CTechTreeNode* GetParent() const { return m_parent; }
  int GetTechCount() const { return static_cast<int>(m_techs.size()); }
  // Null past the end (or when the entry is null).
  classTech* GetTech(int index) const;
  // The first entry; null for an empty node or a root.
  classTech* FirstTech() const { return m_techs.empty() ? nullptr : m_techs.front(); }
  // Ignored out of range.
  void SetSelectedIndex(int index);
  int GetSelectedIndex() const { return m_selected; }
  classTech* GetSelectedTech() const { return GetTech(m_selected); }

  // ---- What the local empire knows (the caller holds the game-state lock)
  bool IsComplete();
  int GetResearchedCount();
  // Some technology of the node is unknown and all its prerequisites are
  // known; false for a root, a complete node or without a local empire.
  bool IsAvailable();
  // No box at all: a root, a disabled or impossible first technology, or
  // one the local empire may not use (false without a local empire).
  bool IsHidden();
  bool IsTechResearched(int index);
  // (i + 1) / n for the technology of that identifier at index i of n; 1
  // when absent or the node is empty.
  float GetTechFraction(LONG techId) const;
  // The first unknown technology; the last one when all are known (or
  // without a local empire); null for an empty node.
  classTech* GetFirstUnresearchedTech();
  // The rows the subtree takes, cached (see the tree view).
  LONG GetRowCount(bool showFuture);
  // The completion caches of the node and its whole subtree.
  void ResetCompleteFlags();

  // Depth first, the node before its children: the first node holding a
  // technology with that identifier, or null.
  static CTechTreeNode* FindNodeWithTech(CTechTreeNode* node, LONG techId);

 private:
  int CountKnown(classCivilization* local) const;

  CTechTreeNode* m_parent = nullptr;
  LONG m_rowCount = 0;
  DWORD m_colour = 0;
  std::string m_name;
  int m_selected = -1;
  std::vector<classTech*> m_techs;
  int m_researchedCount = 0;
  bool m_complete = false;
};

// The local player's empire, or null (no game, or nobody plays here).
classCivilization* TechTreeLocalEmpire();
