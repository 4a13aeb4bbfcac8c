// The node interface's special members, exported so that nodes compiled into
// the programs can derive from the interface. Only the library defines them.
#include "scene3d/scene_node.h"

#include "platform/safeguards.h"

ISceneNode::ISceneNode() = default;
ISceneNode::ISceneNode(const ISceneNode&) = default;
ISceneNode& ISceneNode::operator=(const ISceneNode&) { return *this; }
