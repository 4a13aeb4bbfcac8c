// The AI's automatic ship designer: the component lists of one empire, the
// hull choice, the sort orders and the assembly of one design.
//
// Threads: the caller's (see ai/ship_designer.h); every draw comes from the
// calling thread's crt_rand stream.
#include "ai/ship_designer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/component_def.h"
#include "data/component_lists.h"
#include "data/game_types.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// The tuning of the assembly.
constexpr float kDefenceSpaceFactor = 1.1f;
constexpr LONG kRangeLimit = 60;
constexpr LONG kSpeedLimit = 10;
constexpr float kDominanceRatio = 5.0f;
constexpr float kWeightSumPad = 0.001f;
// The menace gets far less room for its parts on big hulls.
constexpr LONG kMenaceSpaceThreshold = 10;
constexpr float kMenaceSpaceBase = 15.0f;
constexpr float kMenaceDefenceExponent = 0.6f;

classCivilization* CivilizationInSlot(LONG slot) {
  if (g_pGalaxy == nullptr || slot < 0 || slot >= NUM_CIV_SLOTS) return nullptr;
  return g_pGalaxy->GetCivilization(static_cast<ULONG>(slot));
}

float AsFloat(LONG value) { return static_cast<float>(value); }

// One greedy fill: the first component of the list with a positive size is
// added while its size fits the budget. Components of size 0 or below are
// left out (they would never use the budget up), and no fill adds more
// components than the hull has units of capacity. Returns the leftover.
template <typename SizeOf>
float FillWith(classShipTypes& design, const std::vector<CComponentDef*>& list, float budget, LONG capacity,
               SizeOf sizeOf) {
  auto it = std::find_if(list.begin(), list.end(), [&](const CComponentDef* c) { return sizeOf(c) > 0; });
  if (it == list.end()) return budget;
  CComponentDef* c = *it;
  const LONG size = sizeOf(c);
  for (LONG added = 0; added < capacity && AsFloat(size) <= budget; ++added) {
    design.AddComponent(c);
    budget -= AsFloat(size);
  }
  return budget;
}

LONG PlainSize(const CComponentDef* c) { return c->GetSize(); }

// Fill one weapon or defence class: only with a positive weight and a part
// of that class; otherwise the budget passes on unchanged.
void FillClass(classShipTypes& design, const std::vector<CComponentDef*>& parts, float weight, float& budget,
               LONG capacity) {
  if (weight > 0.0f && !parts.empty()) budget = FillWith(design, parts, budget, capacity, PlainSize);
}

// The three-class fill in the order first, second, third: half of what the
// first leaves goes to each other class, then what the second leaves goes
// to the third.
void FillThreeClasses(classShipTypes& design, const std::vector<CComponentDef*> (&parts)[3],
                      const float (&weights)[3], float (&budget)[3], int first, int second, int third,
                      LONG capacity) {
  FillClass(design, parts[first], weights[first], budget[first], capacity);
  budget[second] += budget[first] / 2.0f;
  budget[third] += budget[first] / 2.0f;
  FillClass(design, parts[second], weights[second], budget[second], capacity);
  budget[third] += budget[second];
  FillClass(design, parts[third], weights[third], budget[third], capacity);
}

LONG FreeSpace(const classShipTypes& design, LONG capacity) { return capacity - design.GetStats().lUsedSize; }

// The weapon class whose priority tops both others strictly; -1 on a tie.
// The empire's priorities run beam, missile, mass driver.
int TopWeaponClass(const classCivilization& civ) {
  const DWORD p[3] = {civ.AI().m_WeaponClassPriority[2], civ.AI().m_WeaponClassPriority[0],
                      civ.AI().m_WeaponClassPriority[1]};
  for (int k = 0; k < 3; ++k)
    if (p[k] > p[(k + 1) % 3] && p[k] > p[(k + 2) % 3]) return k;
  return -1;
}

}  // namespace

const char* HullCategoryName(DWORD category) {
  static const char* const kNames[HULL_CATEGORY_COUNT] = {"Tiny", "Small",    "Medium", "Large",
                                                          "Huge", "Gigantic", "Cargo"};
  return category < HULL_CATEGORY_COUNT ? kNames[category] : nullptr;
}

DesignWeights NormalizeDesignWeights(const DesignWeights& weights) {
  const float sum = weights.speed + weights.range + weights.sensor + weights.weapon + weights.defense;
  DesignWeights out;
  out.costFirst = weights.costFirst;
  if (sum == 0.0f) return out;
  const float inverse = 1.0f / sum;
  out.speed = weights.speed * inverse;
  out.range = weights.range * inverse;
  out.sensor = weights.sensor * inverse;
  out.weapon = weights.weapon * inverse;
  out.defense = weights.defense * inverse;
  return out;
}

void CShipDesigner::LoadComponentLists(LONG civId) {
  classCivilization* civ = CivilizationInSlot(civId);
  CollectComponentDefsByClass(m_Lists, kListCount);
  for (std::vector<CComponentDef*>& list : m_Lists) {
    if (civ != nullptr)
      list.erase(
          std::remove_if(list.begin(), list.end(),
                         [civ](const CComponentDef* c) { return !civ->Research().CanUseComponent(c); }),
          list.end());
  }
}

CComponentDef* CShipDesigner::SelectHull(DWORD category) {
  const char* name = HullCategoryName(category);
  std::vector<CComponentDef*> candidates;
  for (CComponentDef* hull : m_Lists[COMPONENT_HULL]) {
    if (name == nullptr) {
      candidates.push_back(hull);
      continue;
    }
    const char* own = hull->GetValueText("Category");
    if (own != nullptr && std::string(own) == name) candidates.push_back(hull);
  }
  if (candidates.empty()) return nullptr;
  // The C runtime's shuffle: one draw for each position after the first.
  for (size_t i = 1; i < candidates.size(); ++i)
    std::swap(candidates[i], candidates[static_cast<size_t>(crt_rand()) % (i + 1)]);
  return candidates.front();
}

namespace {

template <typename Key>
void SortList(std::vector<CComponentDef*>& list, bool reverse, Key key) {
  std::stable_sort(list.begin(), list.end(),
                   [&key](const CComponentDef* a, const CComponentDef* b) { return key(a) < key(b); });
  if (reverse) std::reverse(list.begin(), list.end());
}

}  // namespace

void CShipDesigner::SortBySpeed(int k, bool reverse) {
  SortList(m_Lists[k], reverse, [](const CComponentDef* c) { return c->GetSpeed(); });
}
void CShipDesigner::SortByRange(int k, bool reverse) {
  SortList(m_Lists[k], reverse, [](const CComponentDef* c) { return c->GetRange(); });
}
void CShipDesigner::SortByCostPerSpeed(int k, bool reverse) {
  SortList(m_Lists[k], reverse, [](const CComponentDef* c) { return c->GetCostPerSpeed(); });
}
void CShipDesigner::SortByCostPerRange(int k, bool reverse) {
  SortList(m_Lists[k], reverse, [](const CComponentDef* c) { return c->GetCostPerRange(); });
}
void CShipDesigner::SortByCostPerStrength(int k, bool reverse) {
  SortList(m_Lists[k], reverse, [](const CComponentDef* c) { return c->GetCostPerStrength(); });
}
void CShipDesigner::SortByStrengthPerSize(int k, bool reverse) {
  SortList(m_Lists[k], reverse, [](const CComponentDef* c) { return c->GetStrengthPerSize(); });
}

void CShipDesigner::CollectWeaponsOfClass(LONG weaponClass, std::vector<CComponentDef*>& out) const {
  for (CComponentDef* c : m_Lists[COMPONENT_WEAPON])
    if (c->GetWeaponClass() == weaponClass) out.push_back(c);
}

void CShipDesigner::CollectDefensesOfClass(LONG defenseClass, std::vector<CComponentDef*>& out) const {
  for (CComponentDef* c : m_Lists[COMPONENT_DEFENSE])
    if (c->GetDefenseClass() == defenseClass) out.push_back(c);
}

classShipTypes* CShipDesigner::Assemble(ShipDesignRequest& request) {
  // 1. Name and hull.
  if (request.Name.empty()) return nullptr;
  CComponentDef* hull = SelectHull(request.HullCategory);
  if (hull == nullptr) return nullptr;

  // 2. The new design, not in the galaxy's list; it takes over the
  // identifier of a current design of the same name.
  classShipTypes* design = g_pGalaxy != nullptr
                               ? g_pGalaxy->Ships().GetOrCreateShipType(request.Name.c_str(), false, false)
                               : new classShipTypes();
  design->SetDisplayName(request.DisplayName.c_str());
  design->SetName(request.Name.c_str());
  classCivilization* civ = CivilizationInSlot(request.CivId);
  // The owner first: the parts' cost for this empire depends on it.
  if (civ != nullptr) design->SetOwner(civ->Ships().GetNameHash());
  const bool costFirst = request.CostFirst > 0.0f;
  auto canUse = [civ](const CComponentDef* c) {
    return civ != nullptr && civ->Research().CanUseComponent(c);
  };

  // 3. The hull.
  float money = AsFloat(request.CostBudget) - AsFloat(hull->GetCost());
  design->AddComponent(hull);
  LONG moduleSpace = 0;

  // 4. The role's special module.
  auto addModule = [&](CComponentDef* module, int copies, int reservedCopies) {
    for (int i = 0; i < copies; ++i) design->AddComponent(module);
    money -= AsFloat(copies * module->GetCost());
    moduleSpace = reservedCopies * module->GetSize();
  };
  switch (request.Role) {
    case 3: {
      CComponentDef* advanced = FindComponentDef("AdvTroopsModule");
      CComponentDef* plain = FindComponentDef("TroopsModule");
      if (advanced == nullptr || plain == nullptr) return design;
      // Three advanced modules in the room of two: kept as tuned.
      if (canUse(advanced))
        addModule(advanced, 3, 2);
      else if (canUse(plain))
        addModule(plain, 2, 2);
      break;
    }
    case 7:
    case 10:
    case 18: {
      const char* name = request.Role == 7    ? "ColonyModule"
                         : request.Role == 10 ? "ConstructorModule"
                                              : "SpaceTruckModule";
      if (CComponentDef* module = FindComponentDef(name)) addModule(module, 1, 1);
      break;
    }
    case 8:
      if (CComponentDef* module = FindComponentDef("TradeModuleLeft")) {
        if (!canUse(module)) return design;
        addModule(module, 1, 0);
      }
      break;
    case 19: {
      CComponentDef* module = FindComponentDef("SporeModule");
      if (module == nullptr) return design;
      if (canUse(module)) addModule(module, 1, 0);
      break;
    }
    default:
      break;
  }

  // 5. Shares of space and money. With money 0 every share is 0 (nothing
  // is added in the steps that use them) instead of 0 / 0.
  const DesignWeights w =
      NormalizeDesignWeights({request.SpeedWeight, request.RangeWeight, request.SensorWeight,
                              request.WeaponWeight, request.DefenseWeight, request.CostFirst});
  const float sigma = w.speed + w.range + w.sensor + w.weapon + w.defense;
  const float total =
      money * w.defense + money * w.weapon + money * w.sensor + money * w.range + money * w.speed;
  auto share = [&](float weight) { return total != 0.0f ? money * weight / total : 0.0f; };
  auto moneyShare = [&](float weight) { return sigma != 0.0f ? money * weight / sigma : 0.0f; };
  const float speedShare = share(w.speed);
  const float rangeShare = share(w.range);
  const float sensorShare = share(w.sensor);
  const float defenceShare = share(w.defense);
  float speedMoney = moneyShare(w.speed);
  float rangeMoney = moneyShare(w.range);

  // 6. Space.
  const LONG capacity = design->GetCapacityFor(static_cast<ULONG>(request.CivId));
  const LONG fillBound = std::max<LONG>(capacity, 0);
  LONG space = capacity - moduleSpace;
  if (request.CivId == CIV_SLOT_MENACE && space > kMenaceSpaceThreshold)
    space = static_cast<LONG>(std::sqrt(AsFloat(space)) + kMenaceSpaceBase);
  if (space < 0) return design;
  float speedSpace = AsFloat(space) * speedShare;
  float rangeSpace = AsFloat(space) * rangeShare;
  float sensorSpace = AsFloat(space) * sensorShare;
  const float defenceSpace = AsFloat(space) * defenceShare * kDefenceSpaceFactor;
  const LONG hullSize = design->GetStats().lCapacity;
  auto effectiveSize = [hullSize](const CComponentDef* c) {
    return c->GetSize() + c->GetSizeForHull(hullSize);
  };

  // 7. Sensors, bounded by space only.
  if (costFirst)
    SortByCostPerRange(COMPONENT_SENSOR, true);
  else
    SortByRange(COMPONENT_SENSOR, true);
  sensorSpace = FillWith(*design, m_Lists[COMPONENT_SENSOR], sensorSpace, fillBound, PlainSize);

  // 8. Range components, bounded by space, money (strictly) and the range
  // limit.
  std::vector<CComponentDef*>& ranges = m_Lists[COMPONENT_LIFESUPPORT];
  if (costFirst)
    SortByCostPerRange(COMPONENT_LIFESUPPORT, true);
  else
    SortByRange(COMPONENT_LIFESUPPORT, true);
  if (!ranges.empty()) {
    auto it = std::find_if(ranges.begin(), ranges.end(),
                           [&](const CComponentDef* c) { return effectiveSize(c) > 0; });
    if (it != ranges.end()) {
      CComponentDef* c = *it;
      const LONG size = effectiveSize(c);
      for (LONG added = 0; added < fillBound && AsFloat(size) <= rangeSpace &&
                           AsFloat(c->GetCost()) < rangeMoney && design->GetRange() < kRangeLimit;
           ++added) {
        design->AddComponent(c);
        rangeSpace -= AsFloat(size);
        rangeMoney -= AsFloat(c->GetCost());
      }
    }
    if (rangeSpace > 0.0f) speedSpace += sensorSpace + rangeSpace;
    if (speedMoney > 0.0f) speedMoney += rangeMoney;
  }

  // 9. Engines, bounded by space, money (strictly) and the speed limit.
  std::vector<CComponentDef*>& engines = m_Lists[COMPONENT_DRIVE];
  if (costFirst)
    SortByCostPerSpeed(COMPONENT_DRIVE, true);
  else
    SortBySpeed(COMPONENT_DRIVE, true);
  {
    auto it = std::find_if(engines.begin(), engines.end(),
                           [&](const CComponentDef* c) { return effectiveSize(c) > 0; });
    if (it != engines.end()) {
      CComponentDef* c = *it;
      const LONG size = effectiveSize(c);
      for (LONG added = 0; added < fillBound && AsFloat(size) <= speedSpace &&
                           AsFloat(c->GetCost()) < speedMoney && design->GetStats().lSpeed < kSpeedLimit;
           ++added) {
        design->AddComponent(c);
        speedSpace -= AsFloat(size);
        speedMoney -= AsFloat(c->GetCost());
      }
    }
  }

  // 10. Weapons and defences by class.
  if (costFirst) {
    SortByCostPerStrength(COMPONENT_WEAPON, true);
    SortByCostPerStrength(COMPONENT_DEFENSE, true);
  } else {
    SortByStrengthPerSize(COMPONENT_WEAPON, true);
    SortByStrengthPerSize(COMPONENT_DEFENSE, true);
  }
  std::vector<CComponentDef*> weapons[3];
  std::vector<CComponentDef*> defences[3];
  for (int k = 0; k < 3; ++k) {
    CollectWeaponsOfClass(k, weapons[k]);
    CollectDefensesOfClass(k, defences[k]);
    if (weapons[k].empty()) request.WeaponClassWeight[k] = 0.0f;
    if (defences[k].empty()) request.DefenseClassWeight[k] = 0.0f;
  }

  // 11. A class far weaker per unit of room than another gets no weapons.
  float density[3];
  for (int k = 0; k < 3; ++k)
    density[k] = weapons[k].empty() ? 0.0f : weapons[k].front()->GetStrengthPerSize();
  bool dominated[3];
  for (int k = 0; k < 3; ++k)
    dominated[k] = density[(k + 1) % 3] > kDominanceRatio * density[k] ||
                   density[(k + 2) % 3] > kDominanceRatio * density[k];
  for (int k = 0; k < 3; ++k)
    if (dominated[k]) request.WeaponClassWeight[k] = 0.0f;

  // 12. First defence pass.
  float a = defenceSpace;
  if (request.CivId == CIV_SLOT_MENACE) a = std::pow(a, kMenaceDefenceExponent);
  {
    const float* dw = request.DefenseClassWeight;
    const float q = a / (dw[0] + dw[1] + dw[2] + kWeightSumPad);
    float d[3] = {q * dw[0], q * dw[1], q * dw[2]};
    if (crt_rand() % 2 == 0)
      FillThreeClasses(*design, defences, request.DefenseClassWeight, d, 2, 0, 1, fillBound);
    else
      FillThreeClasses(*design, defences, request.DefenseClassWeight, d, 1, 0, 2, fillBound);
  }

  // 13. Weapons in the room that is left, in a drawn order.
  {
    const float* ww = request.WeaponClassWeight;
    const float q = AsFloat(FreeSpace(*design, capacity)) / (ww[0] + ww[1] + ww[2] + kWeightSumPad);
    float b[3] = {q * ww[0], q * ww[1], q * ww[2]};
    static constexpr int kOrders[4][3] = {{0, 1, 2}, {2, 1, 0}, {0, 2, 1}, {1, 0, 2}};
    const int* order = kOrders[crt_rand() % 4];
    FillThreeClasses(*design, weapons, request.WeaponClassWeight, b, order[0], order[1], order[2], fillBound);
  }

  // 14. Defence top-up: point defence first, then armour and shields.
  {
    float d[3] = {0.0f, 0.0f, AsFloat(FreeSpace(*design, capacity))};
    FillClass(*design, defences[2], request.DefenseClassWeight[2], d[2], fillBound);
    d[0] = d[1] = d[2] / 2.0f;
    FillClass(*design, defences[0], request.DefenseClassWeight[0], d[0], fillBound);
    d[1] += d[0];
    FillClass(*design, defences[1], request.DefenseClassWeight[1], d[1], fillBound);
  }

  // 15. Weapon top-up for the class the empire clearly favours; its weight
  // is not tested.
  if (civ != nullptr) {
    const int top = TopWeaponClass(*civ);
    const float free = AsFloat(FreeSpace(*design, capacity));
    if (top >= 0 && free != 0.0f && !weapons[top].empty())
      FillWith(*design, weapons[top], free, fillBound, PlainSize);
  }
  return design;
}
