/*
 * Answers what the research screen asks of a tree node: how many of its technologies the local
 * empire knows, whether one can be researched now, whether the node is hidden and how many rows
 * its branch takes. Knowledge is asked of the empire anew on each call, except that completion is
 * remembered once reached. ResetCompleteFlags must therefore run when knowledge may have been lost
 * or the local empire has changed.
 */
#include "ui/screens/research/tech_tree_node.h"

#include <algorithm>

#include "data/game_types.h"
#include "data/tech.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_topics.h"
#include "platform/safeguards.h"

classCivilization* TechTreeLocalEmpire() {
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return nullptr;
  return g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
}

// Deleting a node deletes its whole branch, but not the technology records it points to.
CTechTreeNode::~CTechTreeNode() {
  for (CTechTreeNode* child : m_items) delete child;
}

HRESULT CTechTreeNode::Add(CTechTreeNode* child) {
  m_rowCount = 0;
  return CHierarchical::Add(child);
}

HRESULT CTechTreeNode::Remove(CTechTreeNode* child) {
  m_rowCount = 0;
  return CHierarchical::Remove(child);
}

// The first call fills the empty list, even with null. Later calls only swap in a new record for
// an entry with the same identifier; they add nothing.
void CTechTreeNode::SetTech(classTech* tech) {
  if (m_techs.empty()) {
    m_techs.push_back(tech);
    return;
  }
  if (tech == nullptr) return;
  for (classTech*& entry : m_techs)
    if (entry != nullptr && entry->m_Id == tech->m_Id) entry = tech;
}

classTech* CTechTreeNode::GetTech(int index) const {
  return index >= 0 && index < GetTechCount() ? m_techs[static_cast<size_t>(index)] : nullptr;
}

void CTechTreeNode::SetSelectedIndex(int index) {
  if (index >= 0 && index < GetTechCount()) m_selected = index;
}

int CTechTreeNode::CountKnown(classCivilization* local) const {
  if (local == nullptr) return 0;
  int known = 0;
  // What the screen shows must not promote points to knowledge, so it asks
  // the non-writing question.
  for (const classTech* tech : m_techs)
    if (tech != nullptr && local->Research().KnowsTech(tech->m_Id)) ++known;
  return known;
}

bool CTechTreeNode::IsComplete() {
  if (m_complete) return true;
  m_researchedCount = CountKnown(TechTreeLocalEmpire());
  // Without an empire the count is 0, which would equal the size of a node with no technologies;
  // the second test keeps that from being remembered as complete.
  if (m_researchedCount == GetTechCount() && TechTreeLocalEmpire() != nullptr) m_complete = true;
  return m_complete;
}

int CTechTreeNode::GetResearchedCount() {
  // IsComplete has to run first, because it refreshes m_researchedCount for a node that is not
  // complete.
  if (IsComplete()) return GetTechCount();
  return m_researchedCount;
}

bool CTechTreeNode::IsAvailable() {
  if (FirstTech() == nullptr || IsComplete()) return false;
  classCivilization* local = TechTreeLocalEmpire();
  if (local == nullptr) return false;
  for (const classTech* tech : m_techs)
    if (tech != nullptr && !local->Research().KnowsTech(tech->m_Id) &&
        local->Research().CanResearchTech(tech->m_Id))
      return true;
  return false;
}

bool CTechTreeNode::IsHidden() {
  const classTech* first = FirstTech();
  if (first == nullptr) return true;
  if (first->m_Disabled != 0 || first->m_Researchable == 0) return true;
  classCivilization* local = TechTreeLocalEmpire();
  return local != nullptr && !local->Research().CanUseTech(first->m_Id);
}

bool CTechTreeNode::IsTechResearched(int index) {
  const classTech* tech = GetTech(index);
  classCivilization* local = TechTreeLocalEmpire();
  return tech != nullptr && local != nullptr && local->Research().KnowsTech(tech->m_Id);
}

// In a node of four the second technology gives 2/4 = 0.5; one the node does not hold gives 1.
float CTechTreeNode::GetTechFraction(LONG techId) const {
  const int n = GetTechCount();
  for (int i = 0; i < n; ++i) {
    const classTech* tech = m_techs[static_cast<size_t>(i)];
    if (tech != nullptr && tech->m_Id == techId) return static_cast<float>(i + 1) / static_cast<float>(n);
  }
  return 1.0f;
}

classTech* CTechTreeNode::GetFirstUnresearchedTech() {
  if (m_techs.empty()) return nullptr;
  classCivilization* local = TechTreeLocalEmpire();
  if (local != nullptr)
    for (classTech* tech : m_techs)
      if (tech != nullptr && !local->Research().KnowsTech(tech->m_Id)) return tech;
  // With everything known, or without an empire, the last technology stands for the node.
  return m_techs.back();
}

// Counts from the leaves up. A shown leaf takes 1 row; a shown node over three such leaves takes
// max(3, 1) = 3, adding none of its own; a hidden node gives just its children's sum, 0 for a
// leaf.
LONG CTechTreeNode::GetRowCount(bool showFuture) {
  // The roots keep what they had when nothing hangs under them.
  if (m_items.empty() && FirstTech() == nullptr) return m_rowCount;
  LONG sum = 0;
  for (CTechTreeNode* child : m_items)
    if (child != nullptr) sum += child->GetRowCount(showFuture);
  if (IsHidden())
    m_rowCount = sum;
  else if (showFuture || IsAvailable() || IsComplete())
    m_rowCount = std::max<LONG>(sum, 1);
  else
    // A future node filtered out takes no row of its own.
    m_rowCount = sum;
  return m_rowCount;
}

void CTechTreeNode::ResetCompleteFlags() {
  m_complete = false;
  m_researchedCount = 0;
  for (CTechTreeNode* child : m_items)
    if (child != nullptr) child->ResetCompleteFlags();
}

// Looks at the node before its children, depth first, so a technology with several nodes yields
// the first one met.
CTechTreeNode* CTechTreeNode::FindNodeWithTech(CTechTreeNode* node, LONG techId) {
  if (node == nullptr) return nullptr;
  for (const classTech* tech : node->m_techs)
    if (tech != nullptr && tech->m_Id == techId) return node;
  for (CTechTreeNode* child : node->m_items)
    if (CTechTreeNode* found = FindNodeWithTech(child, techId)) return found;
  return nullptr;
}
