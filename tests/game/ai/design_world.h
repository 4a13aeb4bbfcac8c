// A small component registry for the AI designer's tests: a few hulls of
// each category used, two engines, two range parts, a sensor, one weapon and
// one defence per class and the role modules, none behind a technology. An
// AI empire of the class asked for sits in slot 0 of a SmallGalaxy (3 x 3
// sectors) in the year 2226, with weapon priorities favouring beams.
//
//   hulls    TinyA (12), SmallA (30), SmallB (36), MediumA (50),
//            LargeA (80, SizeMod 5), HugeA (130), CargoA (40)
//   engines  Thruster (speed 1, size 2, cost 5),
//            Ion (speed 2, size 3 + 2 % of the hull, cost 12)
//   range    Tanks (range 1, size 2, cost 4), Cells (range 2, size 3, cost 10)
//   sensor   Scope (size 1, cost 2)
//   weapons  Driver (class 0, 4/2, cost 6), Beam (class 1, 6/3, cost 12),
//            Missile (class 2, 5/2, cost 10)
//   defences Armor (class 0, 4/2, cost 5), Shield (class 1, 5/2, cost 9),
//            PointDefense (class 2, 3/1, cost 6)
//   modules  ColonyModule, TroopsModule, AdvTroopsModule, TradeModuleLeft,
//            ConstructorModule, SpaceTruckModule, SporeModule
//
// One thread; the registry is cleared when the world goes.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "ai/ai_civilization.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_race.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_clear.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"

namespace qvtest {

using PartValues = std::initializer_list<std::pair<const char*, const char*>>;

inline CComponentDef* Hull(const char* name, const char* category, const char* size, const char* cost,
                           const char* sizeMod = nullptr) {
  CComponentDef* hull = TestPart({{"Name", name},
                                  {"ComponentClass", "6"},
                                  {"Model", name},
                                  {"Category", category},
                                  {"Size", size},
                                  {"HP", "20"},
                                  {"Speed", "1"},
                                  {"Range", "1"},
                                  {"Logistics", "1"},
                                  {"Cost", cost}});
  if (sizeMod != nullptr) {
    CPropertyBucket bucket = *hull;
    bucket.AddValue("SizeMod", sizeMod);
    hull = RegisterComponentDef(bucket);
  }
  return hull;
}

inline void RegisterDesignParts() {
  Hull("TinyA", "Tiny", "12", "8");
  Hull("SmallA", "Small", "30", "20");
  Hull("SmallB", "Small", "36", "30");
  Hull("MediumA", "Medium", "50", "40");
  Hull("LargeA", "Large", "80", "80", "5");
  Hull("HugeA", "Huge", "130", "150");
  Hull("CargoA", "Cargo", "40", "25");
  TestPart({{"Name", "Thruster"}, {"ComponentClass", "3"}, {"Speed", "1"}, {"Size", "2"}, {"Cost", "5"}});
  TestPart({{"Name", "Ion"},
            {"ComponentClass", "3"},
            {"Speed", "2"},
            {"Size", "3"},
            {"SizeMod", "2"},
            {"Cost", "12"}});
  TestPart({{"Name", "Tanks"}, {"ComponentClass", "5"}, {"Range", "1"}, {"Size", "2"}, {"Cost", "4"}});
  TestPart({{"Name", "Cells"}, {"ComponentClass", "5"}, {"Range", "2"}, {"Size", "3"}, {"Cost", "10"}});
  TestPart({{"Name", "Scope"}, {"ComponentClass", "4"}, {"SensorRange", "1"}, {"Size", "1"}, {"Cost", "2"}});
  TestPart({{"Name", "Driver"},
            {"ComponentClass", "1"},
            {"Class", "0"},
            {"Damage", "4"},
            {"Size", "2"},
            {"Cost", "6"}});
  TestPart({{"Name", "Beam"},
            {"ComponentClass", "1"},
            {"Class", "1"},
            {"Damage", "6"},
            {"Size", "3"},
            {"Cost", "12"}});
  TestPart({{"Name", "Missile"},
            {"ComponentClass", "1"},
            {"Class", "2"},
            {"Damage", "5"},
            {"Size", "2"},
            {"Cost", "10"}});
  TestPart({{"Name", "Armor"},
            {"ComponentClass", "2"},
            {"Class", "0"},
            {"Absorption", "4"},
            {"Size", "2"},
            {"Cost", "5"}});
  TestPart({{"Name", "Shield"},
            {"ComponentClass", "2"},
            {"Class", "1"},
            {"Absorption", "5"},
            {"Size", "2"},
            {"Cost", "9"}});
  TestPart({{"Name", "PointDefense"},
            {"ComponentClass", "2"},
            {"Class", "2"},
            {"Absorption", "3"},
            {"Size", "1"},
            {"Cost", "6"}});
  const struct {
    const char* name;
    const char* ability;
    const char* size;
    const char* cost;
  } modules[] = {{"ColonyModule", "Colonize", "10", "40"},
                 {"TroopsModule", "Troops", "6", "20"},
                 {"AdvTroopsModule", "Troops", "8", "35"},
                 {"TradeModuleLeft", "Trade", "8", "30"},
                 {"ConstructorModule", "ConstructStarbase", "10", "50"},
                 {"SpaceTruckModule", "SpaceTruck", "8", "30"},
                 {"SporeModule", "Spore", "6", "25"}};
  for (const auto& m : modules)
    TestPart({{"Name", m.name},
              {"ComponentClass", "0"},
              {"Ability", m.ability},
              {"Size", m.size},
              {"Cost", m.cost}});
}

// The design's parts in order, runs of one part written "Name*n".
inline std::string PartList(const classShipTypes* design) {
  if (design == nullptr) return "-";
  std::string out;
  const auto& parts = design->GetComponents();
  for (size_t i = 0; i < parts.size();) {
    size_t j = i;
    while (j < parts.size() && parts[j] == parts[i]) ++j;
    if (!out.empty()) out += ' ';
    out += parts[i]->GetName();
    if (j - i > 1) out += "*" + std::to_string(j - i);
    i = j;
  }
  return out;
}

class DesignWorld {
 public:
  explicit DesignWorld(unsigned seed = 1) : m_world(seed) {
    ClearComponentDefs();
    RegisterDesignParts();
    Galaxy().Calendar().m_lYear = 2226;
  }
  ~DesignWorld() {
    Galaxy().Clearing().KillGalaxyObjects();
    ClearComponentDefs();
  }
  DesignWorld(const DesignWorld&) = delete;
  DesignWorld& operator=(const DesignWorld&) = delete;

  template <typename T = classAICivilization_General>
  T* Civ(LONG slot = 0) {
    auto* civ = new T();
    civ->m_PlayerID = slot;
    civ->Banner().m_CivType = CIV_TYPE_MAJOR;
    civ->Race().m_IntelligenceRating = 70;
    civ->Banner().m_ShortEmpireName = "Xan";
    // Beam, missile, mass driver: beams are favoured.
    civ->AI().m_WeaponClassPriority[0] = 10;
    civ->AI().m_WeaponClassPriority[1] = 5;
    civ->AI().m_WeaponClassPriority[2] = 3;
    for (DWORD& p : civ->AI().m_DefenseClassPriority) p = 4;
    Galaxy().SetCivilization(static_cast<ULONG>(slot), civ);
    return civ;
  }

  SmallGalaxy& World() { return m_world; }
  classGalaxy& Galaxy() { return m_world.Galaxy(); }

 private:
  SmallGalaxy m_world;
};

}  // namespace qvtest
