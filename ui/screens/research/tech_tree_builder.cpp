/*
 * Builds the research tree by placing the galaxy's technologies one at a time. BuildTree makes the
 * master root, records the table and calls AddTechToTree for each identifier; that method calls
 * itself for a prerequisite not yet in the tree, so the table need not list prerequisites first.
 * The two maps tell whether a kind or a group already has its node, and m_placing stops the
 * recursion when requirements form a cycle.
 */
#include "ui/screens/research/tech_tree_builder.h"

#include <vector>

#include "core/debug_log.h"
#include "data/tech.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_techs.h"
#include "ui/screens/research/tech_category_colours.h"
#include "ui/screens/research/tech_tree_node.h"
#include "platform/safeguards.h"

namespace {

CTechTreeNode* MakeRoot(const std::string& kind) {
  auto* root = new CTechTreeNode();
  // On a new node SetTech stores the null as its one entry; FindNodeWithTech skips it and goes on
  // to the children.
  root->SetTech(nullptr);
  root->SetName(kind);
  root->SetColour(TechCategoryColour(kind));
  return root;
}

}  // namespace

void CTechTreeBuilder::Clear() {
  m_kindRoots.clear();
  m_groupNodes.clear();
  m_placing.clear();
}

CTechTreeNode* CTechTreeBuilder::MasterRoot() const { return KindRoot(std::string()); }

CTechTreeNode* CTechTreeBuilder::KindRoot(const std::string& kind) const {
  const auto found = m_kindRoots.find(kind);
  return found != m_kindRoots.end() ? found->second : nullptr;
}

CTechTreeNode* CTechTreeBuilder::GroupNode(const std::string& group) const {
  const auto found = m_groupNodes.find(group);
  return found != m_groupNodes.end() ? found->second : nullptr;
}

CTechTreeNode* CTechTreeBuilder::BuildTree() {
  Clear();
  // The master root exists before the first technology whatever that
  // technology's kind, so data whose first record has a kind still gets
  // one tree.
  CTechTreeNode* master = MakeRoot(std::string());
  m_kindRoots.emplace(std::string(), master);
  const LONG count = g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0;
  // Clear leaves this list alone, so the old records are dropped here. Null records are kept too,
  // so that each index stays equal to the identifier BuiltFromGalaxyTable compares.
  m_builtFrom.clear();
  for (LONG id = 0; id < count; ++id) m_builtFrom.push_back(g_pGalaxy->Techs().GetTech(id, false));
  for (LONG id = 0; id < count; ++id) AddTechToTree(id);
  return master;
}

bool CTechTreeBuilder::BuiltFromGalaxyTable() const {
  const LONG count = g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0;
  if (static_cast<size_t>(count) != m_builtFrom.size()) return false;
  for (LONG id = 0; id < count; ++id)
    if (g_pGalaxy->Techs().GetTech(id, false) != m_builtFrom[static_cast<size_t>(id)]) return false;
  return true;
}

CTechTreeNode* CTechTreeBuilder::MakeNode(classTech* tech, CTechTreeNode* parent) {
  auto* node = new CTechTreeNode();
  node->SetTech(tech);
  node->SetName(tech->m_DisplayName);
  node->SetColour(TechCategoryColour(tech->m_KindTag));
  node->SetParent(parent);
  parent->Add(node);
  return node;
}

CTechTreeNode* CTechTreeBuilder::MakeGroupNode(classTech* tech, CTechTreeNode* parent) {
  std::vector<classTech*> members;
  g_pGalaxy->Techs().GetTechsInGroup(tech->m_Group.c_str(), members, false);
  auto* node = new CTechTreeNode();
  // The technology being placed goes in first, and the loop skips it so that it is not entered
  // twice.
  node->AddTech(tech);
  for (classTech* member : members)
    if (member != tech) node->AddTech(member);
  // A group of one shows its technology's own name.
  node->SetName(node->GetTechCount() >= 2 ? tech->m_Group : tech->m_DisplayName);
  node->SetColour(TechCategoryColour(tech->m_KindTag));
  node->SetParent(parent);
  parent->Add(node);
  m_groupNodes.emplace(tech->m_Group, node);
  return node;
}

CTechTreeNode* CTechTreeBuilder::PlaceUnder(classTech* tech, CTechTreeNode* parent) {
  if (tech->m_Group.empty()) return MakeNode(tech, parent);
  // The group's one node already stands, perhaps under another parent, so no second one is made.
  if (GroupNode(tech->m_Group) != nullptr) return nullptr;
  return MakeGroupNode(tech, parent);
}

CTechTreeNode* CTechTreeBuilder::AddTechToTree(LONG techId) {
  if (g_pGalaxy == nullptr) return nullptr;
  classTech* tech = g_pGalaxy->Techs().GetTech(techId, false);
  if (tech == nullptr) return nullptr;
  classCivilization* local = TechTreeLocalEmpire();
  if (tech->m_Researchable == 0 && (local == nullptr || !local->Research().KnowsTech(techId))) return nullptr;

  CTechTreeNode* master = MasterRoot();
  if (master == nullptr) {
    DebugError("Research tree: %s placed before the tree has a root", tech->m_ID.c_str());
    return nullptr;
  }
  // An empty kind finds the master root here, so such a technology gets no kind root of its own.
  CTechTreeNode* kindRoot = KindRoot(tech->m_KindTag);
  if (kindRoot == nullptr) {
    kindRoot = MakeRoot(tech->m_KindTag);
    kindRoot->SetParent(master);
    master->Add(kindRoot);
    m_kindRoots.emplace(tech->m_KindTag, kindRoot);
  }

  if (CTechTreeNode* placed = CTechTreeNode::FindNodeWithTech(kindRoot, techId)) {
    placed->SetTech(tech);
    return nullptr;
  }
  // The first search covers the technology's own kind. This one covers the whole tree, since a
  // node hangs under its prerequisite, which may be of another kind.
  if (CTechTreeNode* placed = CTechTreeNode::FindNodeWithTech(master, techId)) {
    placed->SetTech(tech);
    return nullptr;
  }

  const int requirements = tech->GetRequirementCount();
  if (requirements == 0) return PlaceUnder(tech, kindRoot);

  m_placing.insert(techId);
  CTechTreeNode* result = nullptr;
  for (int i = 0; i < requirements; ++i) {
    const LONG required = tech->m_Requirements[i];
    CTechTreeNode* parent = CTechTreeNode::FindNodeWithTech(kindRoot, required);
    if (parent == nullptr) {
      // When A and B require only each other, placing A asks for B, B finds A in m_placing and
      // gets no parent, and then A gets none either: neither appears in the tree.
      if (m_placing.count(required) != 0) {
        DebugError("Research tree: %s and its prerequisite %ld require each other; that prerequisite is skipped",
                   tech->m_ID.c_str(), static_cast<long>(required));
        continue;
      }
      parent = AddTechToTree(required);
      // Null from AddTechToTree can also mean that the prerequisite already stands under another
      // kind, so the whole tree is searched before it is given up.
      if (parent == nullptr) parent = CTechTreeNode::FindNodeWithTech(master, required);
    }
    if (parent == nullptr) continue;
    // Placing a prerequisite on demand may already have placed this one
    // (a cycle through a third technology); a group gets one node.
    if (tech->m_Group.empty()) {
      // Runs once for each prerequisite that has a node: with two, two nodes are made and the
      // later one is returned.
      result = MakeNode(tech, parent);
    } else if (GroupNode(tech->m_Group) == nullptr) {
      result = MakeGroupNode(tech, parent);
    }
  }
  m_placing.erase(techId);
  return result;
}
