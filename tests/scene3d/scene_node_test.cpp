/*
 * Checks the scene node: its place in a tree, its reference counts, its matrices, its bounding
 * boxes and its flags. A parent holds one reference on each child, while a child's link to its
 * parent holds none, so dropping the last outside reference to a parent destroys it and frees its
 * children. Boxes are cached: a change below marks the ancestors dirty, and the next GetBounds
 * rebuilds them. The tests read counts through Count, where 1 means that only the test's own
 * reference is left.
 */
#include <gtest/gtest.h>

#include <string>

#include "scene3d/scene_node.h"
#include "scene_test_support.h"

using scene3d_test::Translation;

namespace {

// A node made with one reference, as a factory hands it out.
CCoreRef<ISceneNode> MakeNode(const char* name) {
  auto* node = new CSceneNode;
  node->SetName(name);
  return CCoreRef<ISceneNode>(node);
}

// Release returns the count that remains, so the pair reads it and leaves it unchanged.
LONG Count(ISceneNode* node) {
  node->AddRef();
  return node->Release();
}

TEST(SceneNode, NewNode) {
  auto n = MakeNode("");
  EXPECT_STREQ(n->GetName(), "");
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // A null argument is allowed here and yields a pointer to the node's own matrix.
  EXPECT_EQ(*n->GetLocalMatrix(nullptr), identity);
  EXPECT_EQ(n->GetParent(), nullptr);
  EXPECT_EQ(n->GetChildCount(), 0);
  EXPECT_FALSE(n->IsHidden());
  EXPECT_FALSE(n->IsPaused());
  EXPECT_FALSE(n->IsTransparent());
  EXPECT_TRUE(n->GetBounds(nullptr)->IsEmpty());
  EXPECT_EQ(n->GetPolyCount(), 0);
}

TEST(SceneNode, QueryInterfaceLeavesTheOutPointerOnNoMatch) {
  auto n = MakeNode("a");
  // The pointer holds its own address as a marker, so an untouched output can be told from one set
  // to null.
  void* out = &out;
  EXPECT_FALSE(n->QueryInterface(IID_IMotionPath, &out));
  EXPECT_EQ(out, &out);
  EXPECT_TRUE(n->QueryInterface(IID_ICoreUnknown, &out));
  EXPECT_EQ(out, static_cast<void*>(n.Get()));
  EXPECT_EQ(Count(n.Get()), 2);
  // Returns the reference that the successful query added.
  n->Release();
}

TEST(SceneNode, AddChildTable) {
  auto p = MakeNode("p");
  auto q = MakeNode("q");
  auto a = MakeNode("a");
  auto b = MakeNode("b");
  ASSERT_EQ(p->AddChild(a.Get()), S_OK);
  ASSERT_EQ(p->AddChild(b.Get()), S_OK);
  EXPECT_EQ(Count(a.Get()), 2);

  // An existing child moves to the end.
  EXPECT_EQ(p->AddChild(a.Get()), S_OK);
  // The order was a, b and is now b, a. The count of a stays 2, so adding a child again takes no
  // second reference.
  EXPECT_EQ(p->GetChild(0), b.Get());
  EXPECT_EQ(p->GetChild(1), a.Get());
  EXPECT_EQ(Count(a.Get()), 2);

  // A child of another parent moves; its count is unchanged overall.
  EXPECT_EQ(q->AddChild(a.Get()), S_OK);
  EXPECT_EQ(p->GetChildCount(), 1);
  EXPECT_EQ(a->GetParent(), q.Get());
  EXPECT_EQ(Count(a.Get()), 2);

  // Refusals: null, the node itself, an ancestor (which would make a cycle).
  EXPECT_EQ(p->AddChild(nullptr), E_POINTER);
  EXPECT_EQ(p->AddChild(p.Get()), E_INVALIDARG);
  q->AddChild(p.Get());
  // q holds p and p holds b, so placing q under b would close the loop q, p, b, q.
  EXPECT_EQ(b->AddChild(q.Get()), E_INVALIDARG);
  EXPECT_EQ(b->GetChildCount(), 0);

  // Index past the end: null.
  EXPECT_EQ(q->GetChild(2), nullptr);
  EXPECT_EQ(q->GetChild(-1), nullptr);
  // q took a first and p second, so p has index 1.
  EXPECT_EQ(static_cast<CSceneNode*>(q.Get())->IndexOf(p.Get()), 1);
}

TEST(SceneNode, RemovalsAndSearches) {
  auto root = MakeNode("root");
  auto child = MakeNode("child");
  auto grand = MakeNode("grand");
  auto deep = MakeNode("deep");
  auto stranger = MakeNode("child");
  root->AddChild(child.Get());
  child->AddChild(grand.Get());
  grand->AddChild(deep.Get());

  // FindNode tests the starting node too and searches at every depth, while FindChild looks one
  // level down.
  EXPECT_EQ(root->FindNode("root"), root.Get());
  EXPECT_EQ(root->FindNode("deep"), deep.Get());
  EXPECT_EQ(root->FindChild("grand"), nullptr);  // grandchildren are not children
  EXPECT_EQ(root->FindChild("child"), child.Get());
  EXPECT_TRUE(child->HasSameName(stranger.Get()));

  // The stranger shares the child's name but is another object: removal goes by identity, not by
  // name.
  EXPECT_EQ(root->RemoveChild(stranger.Get()), E_FAIL);
  EXPECT_EQ(root->GetChildCount(), 1);
  // Children and grandchildren only.
  EXPECT_EQ(root->RemoveDescendant(deep.Get()), E_FAIL);
  EXPECT_EQ(root->RemoveDescendant(grand.Get()), S_OK);
  EXPECT_EQ(grand->GetParent(), nullptr);
  EXPECT_EQ(Count(grand.Get()), 1);

  // RemoveAllChildren empties the whole subtree below.
  child->AddChild(grand.Get());
  EXPECT_EQ(root->RemoveAllChildren(), S_OK);
  EXPECT_EQ(root->GetChildCount(), 0);
  EXPECT_EQ(child->GetChildCount(), 0);
  EXPECT_EQ(grand->GetChildCount(), 0);
  // Removing grand earlier left deep attached to it, so this shows the clearing reaches the third
  // level.
  EXPECT_EQ(deep->GetParent(), nullptr);
  EXPECT_EQ(Count(deep.Get()), 1);
}

TEST(SceneNode, DestroyingAParentReleasesItsChildren) {
  auto child = MakeNode("child");
  {
    auto parent = MakeNode("parent");
    parent->AddChild(child.Get());
    EXPECT_EQ(Count(child.Get()), 2);
  }
  EXPECT_EQ(Count(child.Get()), 1);
  // The child outlives its parent, so the parent must clear this link as it dies or it would
  // dangle.
  EXPECT_EQ(child->GetParent(), nullptr);
}

TEST(SceneNode, WorldMatrix) {
  auto parent = MakeNode("p");
  auto child = MakeNode("c");
  parent->AddChild(child.Get());
  const D3DXMATRIX tp = Translation(1, 0, 0);
  const D3DXMATRIX tc = Translation(0, 2, 0);
  parent->SetLocalMatrix(&tp);
  child->SetLocalMatrix(&tc);
  D3DXMATRIX world;
  EXPECT_EQ(child->GetWorldMatrix(&world), &world);
  // The local offset (0, 2, 0) and the parent's (1, 0, 0) combine to (1, 2, 0).
  EXPECT_EQ(world, Translation(1, 2, 0));
  // Unlike GetLocalMatrix, a null argument gives null here.
  EXPECT_EQ(child->GetWorldMatrix(nullptr), nullptr);
  // Null resets the local matrix to identity, leaving only the parent's offset.
  child->SetLocalMatrix(nullptr);
  child->GetWorldMatrix(&world);
  EXPECT_EQ(world, tp);
}

TEST(SceneNode, SubtreeBounds) {
  auto parent = MakeNode("p");
  auto child = MakeNode("c");
  auto empty = MakeNode("e");
  parent->AddChild(empty.Get());
  parent->AddChild(child.Get());
  CBoundBox own;
  own.Set(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
  parent->SetBounds(&own);
  const D3DXMATRIX t = Translation(10, 0, 0);
  child->SetLocalMatrix(&t);
  child->SetBounds(&own);
  // The empty child adds nothing; the other is carried by its local matrix.
  CBoundBox b;
  parent->GetBounds(&b);
  EXPECT_EQ(b.Lo(), D3DXVECTOR3(0, 0, 0));
  // The child's box 0..1 moves by 10 to 10..11 in x, and joined with the parent's own 0..1 it ends
  // at 11.
  EXPECT_EQ(b.Hi(), D3DXVECTOR3(11, 1, 1));
  EXPECT_FALSE(parent->IsBoundsDirty());

  // A child's change marks every box above it, and the next read takes it.
  auto top = MakeNode("t");
  top->AddChild(parent.Get());
  EXPECT_EQ(top->GetBounds(nullptr)->Hi(), D3DXVECTOR3(11, 1, 1));
  CBoundBox bigger;
  bigger.Set(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(5, 5, 5));
  child->SetBounds(&bigger);
  EXPECT_TRUE(parent->IsBoundsDirty());
  EXPECT_TRUE(top->IsBoundsDirty());
  // The offset 10 plus the new size 5 gives 15; after the move to 20 it gives 25.
  EXPECT_EQ(top->GetBounds(nullptr)->Hi(), D3DXVECTOR3(15, 5, 5));
  const D3DXMATRIX moved = Translation(20, 0, 0);
  child->SetLocalMatrix(&moved);
  EXPECT_EQ(top->GetBounds(nullptr)->Hi(), D3DXVECTOR3(25, 5, 5));
  child->SetLocalMatrix(&moved);  // the same matrix again changes no box
  EXPECT_FALSE(top->IsBoundsDirty());
  parent->RemoveChild(child.Get());
  // Removing a child also marks the boxes above, so only the parent's own unit box remains.
  EXPECT_EQ(top->GetBounds(nullptr)->Hi(), D3DXVECTOR3(1, 1, 1));
  parent->AddChild(child.Get());
  EXPECT_EQ(top->GetBounds(nullptr)->Hi(), D3DXVECTOR3(25, 5, 5));

  parent->SetBounds(nullptr);
  // Both boxes must be cleared, because the parent's result joins its own box with the child's.
  child->SetBounds(nullptr);
  EXPECT_TRUE(parent->GetBounds(nullptr)->IsEmpty());
}

TEST(SceneNode, Flags) {
  auto n = MakeNode("n");
  n->SetHidden(true);
  n->SetPaused(true);
  n->SetTransparent(true);
  EXPECT_TRUE(n->IsHidden());
  EXPECT_TRUE(n->IsPaused());
  EXPECT_TRUE(n->IsTransparent());
  // A null name is stored as an empty one, so GetName still returns a usable string.
  n->SetName(nullptr);
  EXPECT_STREQ(n->GetName(), "");
}

}  // namespace
