// The ship parts the battle and military benchmarks design their ships
// from: a component definition registered from name and value pairs, as a
// data file's block would give them.
#pragma once

#include <initializer_list>
#include <utility>

#include "core/property_bucket.h"
#include "data/component_def.h"

namespace qvbench {

inline CComponentDef* Part(std::initializer_list<std::pair<const char*, const char*>> values) {
  CPropertyBucket bucket;
  for (const auto& v : values) bucket.AddValue(v.first, v.second);
  return RegisterComponentDef(bucket);
}

}  // namespace qvbench
