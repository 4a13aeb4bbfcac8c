// Letting go of scene nodes a window or graphic holds a reference of: the
// node leaves its parent first, so that the parent's reference is dropped
// too and nothing of it is drawn again.
//
// Threads: main thread, under the render lock where the scene is drawn by
// another thread.
#pragma once

#include <vector>

#include "scene3d/scene_node.h"

// Takes the node out of its parent (when it has one) and gives up the
// holder's reference; the pointer becomes null. Nothing for a null node.
template <class Node>
void DetachAndRelease(Node*& node) {
  if (node == nullptr) return;
  if (ISceneNode* parent = node->GetParent()) parent->RemoveChild(node);
  node->Release();
  node = nullptr;
}

// Every node of the list so (null entries are passed over); the list is
// emptied.
template <class Node>
void ReleaseNodeList(std::vector<Node*>& list) {
  for (Node*& node : list) DetachAndRelease(node);
  list.clear();
}
