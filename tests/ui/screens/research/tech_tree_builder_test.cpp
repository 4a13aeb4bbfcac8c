// The technology tree built from the galaxy's table: a technology under
// every prerequisite, groups in one node, kind roots under a master root
// that exists whatever the first technology's kind, a requirement cycle
// placed without endless recursion, and the node's caches (completion and
// rows) as the tree view reads them.
#include "ui/screens/research/tech_tree_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "empire/civilization_research.h"
#include "tests/ui/screens/research/research_world.h"
#include "ui/screens/research/tech_category_colours.h"
#include "ui/screens/research/tech_tree_node.h"

namespace {

using qvtest::ResearchWorld;

// The children's names, in order.
std::vector<std::string> Names(const CTechTreeNode* node) {
  std::vector<std::string> out;
  for (const CTechTreeNode* child : node->Children()) out.push_back(child->GetName());
  return out;
}

int CountNodesWith(CTechTreeNode* node, LONG techId) {
  int count = 0;
  for (int i = 0; i < node->GetTechCount(); ++i)
    if (node->GetTech(i) != nullptr && node->GetTech(i)->m_Id == techId) ++count;
  for (CTechTreeNode* child : node->Children()) count += CountNodesWith(child, techId);
  return count;
}

class TechTreeBuilderTest : public ::testing::Test {
 protected:
  TechTreeBuilderTest() { ResetTechCategoryColours(); }
  ~TechTreeBuilderTest() override { ResetTechCategoryColours(); }

  CTechTreeNode* Build() {
    world.Ready();
    root.reset(builder.BuildTree());
    return root.get();
  }

  ResearchWorld world;
  CTechTreeBuilder builder;
  std::unique_ptr<CTechTreeNode> root;
};

TEST_F(TechTreeBuilderTest, KindsHangUnderTheMasterRootAndATechnologySitsUnderEachPrerequisite) {
  world.Tech("Root", "");
  classTech* lasers = world.Tech("Lasers", "Weapons");
  classTech* engines = world.Tech("Engines", "Propulsion");
  classTech* both = world.Tech("Beam Drive", "Propulsion", {lasers, engines});
  world.Tech("Masers", "Weapons", {lasers});
  CTechTreeNode* master = Build();

  EXPECT_EQ(master->GetTechCount(), 1);
  EXPECT_EQ(master->FirstTech(), nullptr);
  EXPECT_EQ(Names(master), (std::vector<std::string>{"Root Name", "Weapons", "Propulsion"}));
  CTechTreeNode* weapons = builder.KindRoot("weapons");  // keys ignore case
  ASSERT_NE(weapons, nullptr);
  EXPECT_EQ(weapons->GetColour(), 0xFFCE1010u);
  EXPECT_EQ(weapons->FirstTech(), nullptr);

  // Under Lasers: Beam Drive (placed in table order before Masers), Masers.
  CTechTreeNode* lasersNode = CTechTreeNode::FindNodeWithTech(weapons, lasers->m_Id);
  ASSERT_NE(lasersNode, nullptr);
  EXPECT_EQ(Names(lasersNode), (std::vector<std::string>{"Beam Drive Name", "Masers Name"}));
  // Twice, each copy in its own technology's colour, not its parent's.
  EXPECT_EQ(CountNodesWith(master, both->m_Id), 2);
  CTechTreeNode* underEngines = CTechTreeNode::FindNodeWithTech(builder.KindRoot("Propulsion"), both->m_Id);
  ASSERT_NE(underEngines, nullptr);
  EXPECT_EQ(underEngines->GetParent()->FirstTech(), engines);
  EXPECT_EQ(lasersNode->Children()[0]->GetColour(), 0xFF218AB5u);
  EXPECT_EQ(underEngines->GetColour(), 0xFF218AB5u);
  // A kind outside the colour table is transparent.
  EXPECT_EQ(TechCategoryColour("Unheard"), 0u);
}

TEST_F(TechTreeBuilderTest, GroupsShareOneNode) {
  struct Case {
    int members;
    const char* name;
  };
  for (const Case& c : {Case{3, "Hull Plating"}, Case{1, "Plate0 Name"}}) {
    SCOPED_TRACE(c.members);
    ResearchWorld fresh;
    fresh.Tech("Root", "");
    std::vector<classTech*> plates;
    for (int i = 0; i < c.members; ++i)
      plates.push_back(fresh.Tech(("Plate" + std::to_string(i)).c_str(), "Defenses", {}, "Hull Plating"));
    fresh.Ready();
    CTechTreeBuilder groups;
    std::unique_ptr<CTechTreeNode> tree(groups.BuildTree());
    CTechTreeNode* kind = groups.KindRoot("Defenses");
    ASSERT_NE(kind, nullptr);
    ASSERT_EQ(kind->GetChildCount(), 1u);
    CTechTreeNode* node = kind->Children()[0];
    EXPECT_EQ(node->GetName(), c.name);
    ASSERT_EQ(node->GetTechCount(), c.members);
    for (int i = 0; i < c.members; ++i) EXPECT_EQ(node->GetTech(i), plates[static_cast<size_t>(i)]);
    EXPECT_EQ(groups.GroupNode("hull plating"), node);
  }
}

TEST_F(TechTreeBuilderTest, AGroupFollowsItsFirstPlacedMemberIntoAnotherKindsSubtree) {
  world.Tech("Root", "");
  classTech* optics = world.Tech("Optics", "Computing");
  classTech* first = world.Tech("Scope A", "Weapons", {optics}, "Scopes");
  classTech* second = world.Tech("Scope B", "Weapons", {}, "Scopes");
  CTechTreeNode* master = Build();
  CTechTreeNode* opticsNode = CTechTreeNode::FindNodeWithTech(builder.KindRoot("Computing"), optics->m_Id);
  ASSERT_NE(opticsNode, nullptr);
  ASSERT_EQ(opticsNode->GetChildCount(), 1u);
  CTechTreeNode* group = opticsNode->Children()[0];
  EXPECT_EQ(group->GetTech(0), first);
  EXPECT_EQ(group->GetTech(1), second);
  // The later member added no node of its own, not even under its kind.
  EXPECT_EQ(CountNodesWith(master, second->m_Id), 1);
  EXPECT_EQ(builder.KindRoot("Weapons")->GetChildCount(), 0u);

  // Adding again: null, nothing new; the stored record is refreshed.
  EXPECT_EQ(builder.AddTechToTree(second->m_Id), nullptr);
  EXPECT_EQ(builder.AddTechToTree(optics->m_Id), nullptr);
  EXPECT_EQ(CountNodesWith(master, optics->m_Id), 1);
  EXPECT_EQ(opticsNode->GetChildCount(), 1u);
}

TEST_F(TechTreeBuilderTest, APrerequisiteIsPlacedOnDemandAndACycleEndsInTheLog) {
  world.Tech("Root", "");
  classTech* late = world.Tech("Late", "Biology");
  classTech* early = world.Tech("Early", "Biology");
  late->m_Requirements[0] = early->m_Id;  // a prerequisite later in the table
  classTech* chicken = world.Tech("Chicken", "Culture");
  classTech* egg = world.Tech("Egg", "Culture", {chicken});
  chicken->m_Requirements[0] = egg->m_Id;
  classTech* hatch = world.Tech("Hatch", "Culture", {egg, early});
  CTechTreeNode* master = Build();

  EXPECT_EQ(Names(builder.KindRoot("Biology")), (std::vector<std::string>{"Early Name"}));
  // Hatch's other prerequisite lies in the other kind's subtree: it hangs
  // there, after Late; neither half of the cycle can be placed.
  EXPECT_EQ(Names(builder.KindRoot("Biology")->Children()[0]),
            (std::vector<std::string>{"Late Name", "Hatch Name"}));
  EXPECT_EQ(CountNodesWith(master, chicken->m_Id), 0);
  EXPECT_EQ(CountNodesWith(master, egg->m_Id), 0);
  EXPECT_EQ(CountNodesWith(master, hatch->m_Id), 1);
  EXPECT_NE(world.Log().find("require each other"), std::string::npos) << world.Log();
}

TEST_F(TechTreeBuilderTest, DataWhoseFirstTechnologyHasAKindStillGetsAMasterRoot) {
  world.Tech("Lasers", "Weapons");
  world.Tech("Engines", "Propulsion");
  CTechTreeNode* master = Build();
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(builder.MasterRoot(), master);
  EXPECT_EQ(Names(master), (std::vector<std::string>{"Weapons", "Propulsion"}));
}

TEST_F(TechTreeBuilderTest, ImpossibleTechnologiesShowOnlyOnceOwned) {
  world.Tech("Root", "");
  classTech* relic = world.Tech("Relic", "Culture");
  relic->m_Researchable = 0;
  Build();
  EXPECT_EQ(builder.KindRoot("Culture"), nullptr);
  world.local->Research().SetTechKnown(relic->m_Id);
  builder.Clear();
  root.reset(builder.BuildTree());
  ASSERT_NE(builder.KindRoot("Culture"), nullptr);
  EXPECT_EQ(builder.KindRoot("Culture")->GetChildCount(), 1u);
}

// Rows: a future node filtered out takes no row unless a descendant does;
// a hidden one passes its children's rows through; completion sticks until
// the caches are reset.
TEST_F(TechTreeBuilderTest, RowCountsFollowTheFilterAndCompletionIsCached) {
  world.Tech("Root", "");
  classTech* a = world.Tech("A", "Weapons");
  classTech* b = world.Tech("B", "Weapons", {a});
  world.Tech("C", "Weapons", {b});
  world.Tech("D", "Weapons", {a});
  Build();
  CTechTreeNode* weapons = builder.KindRoot("Weapons");
  CTechTreeNode* aNode = weapons->Children()[0];
  // A is available, B, C and D lie in the future.
  EXPECT_TRUE(aNode->IsAvailable());
  EXPECT_EQ(weapons->GetRowCount(true), 2);  // B-C on one row, D on the next
  // Without the future: A keeps a row of its own, the rest take none.
  EXPECT_EQ(weapons->GetRowCount(false), 1);

  world.local->Research().SetTechKnown(a->m_Id);
  weapons->ResetCompleteFlags();
  EXPECT_TRUE(aNode->IsComplete());
  EXPECT_EQ(aNode->GetResearchedCount(), 1);
  // B and D are available now: one row each; C in the future adds none.
  EXPECT_EQ(weapons->GetRowCount(false), 2);
  EXPECT_EQ(aNode->GetFirstUnresearchedTech(), a) << "all known: the last";
}

}  // namespace
