// CShipDesigner: the AI's automatic ship designer. Given a request (a role,
// a hull category, a cost budget, five weights for the parts of a ship and
// the empire's weapon-class and defence-class preferences) it assembles a
// new design from the component definitions the empire can use: a random
// hull of the category, the role's special module, then sensors, range
// components, engines, defences and weapons, each filled greedily with the
// best component of its kind within the share of hull space (and, for
// engines and range components, of money) that the weights give it.
//
// Ownership: the designer's lists borrow definitions of the global component
// registry, which must outlive the designer and must not change while it is
// used. Assemble hands back a new design the caller owns; it is not in the
// galaxy's design list.
//
// Bounds: data and mods supply the components, so every fill loop leaves out
// a component whose (effective) size is 0 or below and adds at most as many
// components as the hull has units of capacity: Assemble always ends.
//
// Threads: the thread of its caller (the AI worker inside an empire's
// planning, or the main thread for a galaxy event). It reads the registry
// and the empire and draws from the calling thread's crt_rand stream; it
// takes no lock.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

class CComponentDef;
class classShipTypes;

// The hull categories a request names (the hulls' "Category" text); any
// other number means any hull.
enum EHullCategory : DWORD {
  HULL_TINY = 0,
  HULL_SMALL = 1,
  HULL_MEDIUM = 2,
  HULL_LARGE = 3,
  HULL_HUGE = 4,
  HULL_GIGANTIC = 5,
  HULL_CARGO = 6,
  HULL_CATEGORY_COUNT = 7,
};
// "Tiny" .. "Cargo"; null for any other number.
const char* HullCategoryName(DWORD category);

// What DesignShipForRole asks of the designer. Assemble changes the class
// weights of classes without components (and the dominated weapon class) in
// place.
struct ShipDesignRequest {
  std::string Name;         // the new design's Name; empty: no design
  std::string DisplayName;  // its display name
  DWORD HullCategory = HULL_CATEGORY_COUNT;
  LONG CostBudget = 0;  // money for hull, module, engines and range components
  DWORD Role = 0;       // role slot 0..19; selects the special module
  LONG CivId = -1;      // the empire's player slot
  float SpeedWeight = 0.0f;
  float RangeWeight = 0.0f;
  float SensorWeight = 0.0f;
  float WeaponWeight = 0.0f;
  float DefenseWeight = 0.0f;
  float CostFirst = 0.0f;  // above 0: rank by cost per unit of effect
  // Weapon classes 0 mass driver, 1 beam, 2 missile; defence classes 0
  // armour, 1 shields, 2 point defence.
  float WeaponClassWeight[3] = {};
  float DefenseClassWeight[3] = {};
};

// The five part weights of a request and its cost-first value.
struct DesignWeights {
  float speed = 0.0f;
  float range = 0.0f;
  float sensor = 0.0f;
  float weapon = 0.0f;
  float defense = 0.0f;
  float costFirst = 0.0f;
};
// Each part weight divided by the sum of the five (the reciprocal formed
// once); costFirst copied. A sum of 0 gives five zero weights instead of
// NaN.
DesignWeights NormalizeDesignWeights(const DesignWeights& weights);

class CShipDesigner {
 public:
  // The component classes 0..9 (EComponentClass), one list each.
  static constexpr int kListCount = 10;

  CShipDesigner() = default;
  virtual ~CShipDesigner() = default;
  CShipDesigner(const CShipDesigner&) = default;
  CShipDesigner& operator=(const CShipDesigner&) = default;

  // Each list k refilled with the registry's definitions of class k sorted
  // by name; with an empire in slot civId only those it can use.
  void LoadComponentLists(LONG civId);
  const std::vector<CComponentDef*>& List(int k) const { return m_Lists[k]; }

  // A hull of list 6 whose "Category" is the category's name exactly (any
  // hull above 6), each candidate with the same chance (a shuffle drawing
  // from crt_rand; no draw without a candidate); null for none.
  CComponentDef* SelectHull(DWORD category);

  // Sort list k ascending by the key, then reverse it when asked (the
  // designer always asks). Stable, so equal keys keep a fixed order.
  void SortBySpeed(int k, bool reverse);
  void SortByRange(int k, bool reverse);
  void SortByCostPerSpeed(int k, bool reverse);
  void SortByCostPerRange(int k, bool reverse);
  void SortByCostPerStrength(int k, bool reverse);
  void SortByStrengthPerSize(int k, bool reverse);

  // Append, in list order, the weapons (defences) of that class.
  void CollectWeaponsOfClass(LONG weaponClass, std::vector<CComponentDef*>& out) const;
  void CollectDefensesOfClass(LONG defenseClass, std::vector<CComponentDef*>& out) const;

  // The new design, owned by the caller, or null (empty name, no hull of
  // the category). Sorts the lists.
  classShipTypes* Assemble(ShipDesignRequest& request);

 private:
  std::vector<CComponentDef*> m_Lists[kListCount];
};
