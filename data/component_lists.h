// Component definitions gathered for every class at once
// (data/component_def.cpp, beside the one-class collection).
#pragma once

#include <vector>

class CComponentDef;

// Fills lists[0..count-1] each with the definitions of its own class, sorted
// by name, as CollectComponentDefsOfClass(k, lists[k]) on emptied lists
// would, in one walk of the registry.
void CollectComponentDefsByClass(std::vector<CComponentDef*>* lists, int count);
