// Shared set-up of the ship data tests: a live galaxy, an empty component
// registry and private install and user folders.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/property_bucket.h"
#include "data/component_def.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy.h"
#include "galaxy/galaxy_scope.h"
#include "galaxy/galaxy_ships.h"
#include "support/test_support.h"

class ShipDataTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearComponentDefs(); }
  void TearDown() override {
    m_Galaxy.Ships().ClearShipDefinitions();
    ClearComponentDefs();
  }

  // Registers a definition from "Key=Value" pairs.
  CComponentDef* Def(std::initializer_list<std::pair<const char*, const char*>> values) {
    CPropertyBucket bucket;
    for (const auto& v : values) bucket.AddValue(v.first, v.second);
    return RegisterComponentDef(bucket);
  }

  qvtest::TempFolders m_Folders;
  GalaxyState m_Galaxy;
  GalaxyScope m_Scope{m_Galaxy};
};
