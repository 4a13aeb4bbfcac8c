// CTechTreeBuilder: turns the galaxy's flat technology table into the tree
// the research screen's tree view draws. Every technology hangs under the
// node of each of its prerequisites that can be placed (so a technology of
// two prerequisites appears twice); the technologies of one group share one
// node; a technology without prerequisites hangs under the root of its
// kind, and the kind roots under the master root (the root of the empty
// kind), in the order their kinds are first met. Nothing is sorted:
// children come in the order of the AddTechToTree calls that placed them.
//
// The builder keeps two maps keyed by text without regard to case: kind ->
// kind root, group name -> group node. They point into the tree, which the
// builder does not own: BuildTree hands the master root to the caller (the
// research screen gives it to the tree view, which owns it from then on).
// Clear the maps before the tree they point into is deleted.
//
// Threads: main thread, under the game-state lock (it reads the galaxy's
// table and the local empire).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/win_types.h"

class CTechTreeNode;
class classTech;

class CTechTreeBuilder {
 public:
  CTechTreeBuilder() = default;
  CTechTreeBuilder(const CTechTreeBuilder&) = delete;
  CTechTreeBuilder& operator=(const CTechTreeBuilder&) = delete;

  // Forgets both maps (the nodes stay where they are).
  void Clear();
  // Clear, a new master root, then AddTechToTree for every identifier from
  // 0 to the table's count - 1. The caller owns the returned master root.
  CTechTreeNode* BuildTree();
  // Places one technology (see the header); the node this call created for
  // it (the last when several), or null when it created none: no record, an
  // impossible technology the local empire does not own, one already in the
  // tree (its stored record is refreshed), or none of its prerequisites
  // placeable. Needs a master root (BuildTree made one).
  CTechTreeNode* AddTechToTree(LONG techId);
  // Whether the galaxy's table holds the very records the last BuildTree
  // placed (compared by address, never read): a load or a new game's data
  // replaces them, and the tree's nodes must not be read after that.
  bool BuiltFromGalaxyTable() const;

  CTechTreeNode* MasterRoot() const;
  CTechTreeNode* KindRoot(const std::string& kind) const;
  CTechTreeNode* GroupNode(const std::string& group) const;

 private:
  CTechTreeNode* MakeNode(classTech* tech, CTechTreeNode* parent);
  CTechTreeNode* MakeGroupNode(classTech* tech, CTechTreeNode* parent);
  CTechTreeNode* PlaceUnder(classTech* tech, CTechTreeNode* parent);

  std::map<std::string, CTechTreeNode*, plat::KeyLessNoCase> m_kindRoots;
  std::map<std::string, CTechTreeNode*, plat::KeyLessNoCase> m_groupNodes;
  // The technologies whose prerequisites are being placed: a requirement
  // cycle in a mod's data stops here instead of recursing without end.
  std::set<LONG> m_placing;
  // The table's records, by identifier, when BuildTree ran.
  std::vector<const classTech*> m_builtFrom;
};
