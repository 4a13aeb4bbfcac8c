// The AI's role designs (slot 1): each personality's tuning rows, the
// template model, the acceptance rules against the slot's current design
// and the registration of a kept design as a component definition.
//
// Threads: the AI worker under the game-state lock the round holds for the
// empire, or the main thread for a galaxy event (see ai/role_designs.h).
// The template draws come from the calling thread's crt_rand stream, role
// 2's parity draw first.
#include "ai/role_designs.h"

#include <cmath>
#include <string>
#include <vector>

#include "ai/ai_civilization.h"
#include "ai/ship_designer.h"
#include "core/property_bucket.h"
#include "core/string_table.h"
#include "data/component_def.h"
#include "data/ship_style.h"
#include "data/ship_types.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// Selects a tuning table in RowsOf and the exceptions in DrawTemplateSlot and Accepts. An empire
// of none of the three special classes counts as Base, so a new personality needs a case in
// RowsOf, a test in PersonalityOf and its own DesignShipForRole.
enum class Personality { Base, Diplomat, MorVane, Vorkash };

// How a row sets the request's six class weights.
enum class ClassWeights { Priorities, PrioritiesPlusTenth, None };

// RowsOf fills these by position, so moving a field here silently shifts the numbers of every
// table.
struct RoleRow {
  DWORD role;
  DWORD hull;
  // Assemble subtracts the hull's cost from this before it shares the rest among the parts.
  LONG budget;
  // Only the ratios of the five weights count, because Assemble divides them by their sum: weapons
  // 8 and defenses 2 with zeros elsewhere become 0.8 and 0.2.
  float speed, range, sensors, weapons, defenses;
  // Makes Assemble sort the parts by its cost-based keys instead of by plain speed, range or
  // strength per size.
  bool costFirst;
  ClassWeights classes;
};

constexpr ClassWeights kPri = ClassWeights::Priorities;
// The extra tenth keeps a class with priority 0 above zero. Assemble's class fills skip a weight
// of 0, so plain priorities would leave that class out.
constexpr ClassWeights kPri1 = ClassWeights::PrioritiesPlusTenth;
// Leaves all six class weights at 0, which skips the class fills. Assemble's last weapon top-up
// does not test the weight, so such a design can still end up armed.
constexpr ClassWeights kNone = ClassWeights::None;

// The numbers the rows derive from the galaxy's size S (sectors across).
struct Derived {
  float a, b, p, q, p2, q2, x, y, z, s;
};

// Turns the map size into weights that shift from speed towards range as the galaxy grows.
// MorVane's rows use none of them.
Derived DeriveFrom(LONG sectors) {
  const float s = static_cast<float>(sectors);
  LONG g = 20 - sectors;
  // Above 20 sectors the difference would be negative and its square root NaN. With 16 sectors g
  // is 4, giving a = 2 and b = 4; with 25 it is set to 1, giving a = 1 and b of about 4.36.
  if (g < 0) g = 1;
  Derived d{};
  d.s = s;
  d.a = std::sqrt(static_cast<float>(g));
  d.b = std::sqrt(static_cast<float>(20 - g));
  // p and q add up to 6 at any size, so they only move weight between speed and range. With 32
  // sectors the power is 4 and both are 3; smaller maps favour speed.
  d.p = 7.0f - std::pow(s, 0.4f);
  d.q = std::pow(s, 0.4f) - 1.0f;
  // The same trade with a square root, which moves to range sooner: with 9 sectors p2 is 4 and q2
  // is 2, with 16 both are 3.
  d.p2 = 7.0f - std::pow(s, 0.5f);
  d.q2 = std::pow(s, 0.5f) - 1.0f;
  d.x = s / 3.0f + 2.0f;
  if (d.x < 0.0f) d.x = 1.0f;
  // The cap is reached at 7.5 sectors, so y is 4 on larger maps while z keeps growing.
  d.y = std::min(s / 3.0f + 1.5f, 4.0f);
  d.z = (s / 3.0f + 1.5f) / 6.0f;
  if (d.z < 0.0f) d.z = 0.0f;
  return d;
}

// Built anew on each call because many weights depend on the galaxy's size. A role without a row
// in the personality's table is one DesignForRole refuses to design.
std::vector<RoleRow> RowsOf(Personality who, const Derived& d) {
  const float P = d.p, Q = d.q;
  switch (who) {
    case Personality::Base:
      return {
          {1, HULL_SMALL, 300, 0, 0, 0, 8, 2, false, kPri},
          {2, HULL_MEDIUM, 500, P, Q, 0, 9, 5, false, kPri},
          {3, HULL_CARGO, 500, 2 * P, Q, 0, 0, 0, true, kNone},
          {4, HULL_TINY, 200, P, Q, 0, 4, 0, false, kPri},
          {5, HULL_LARGE, 1000, P, Q, 0.2f, 10, 8, false, kPri},
          {7, HULL_CARGO, 475, d.a, d.b, 0, 0, 0, false, kNone},
          {8, HULL_CARGO, 300, 1, 1, 0, 0, 0, false, kPri},
          {10, HULL_CARGO, 300, P, 3 * Q, 0, 0, 0, true, kNone},
          {11, HULL_MEDIUM, 1000, 0, 0, 0, 2, 4, false, kPri},
          {12, HULL_SMALL, 500, P, P, 0.1f, 2, 0, false, kPri},
          {15, HULL_HUGE, 2000, P, Q, 0.2f, 12, 9, false, kPri},
          {16, HULL_SMALL, 400, P, Q, 0, 7, 3, false, kPri},
          {17, HULL_SMALL, 500, P, P, 3, 0, 0, false, kNone},
      };
    case Personality::Diplomat:
      return {
          {1, HULL_SMALL, 300, 0, 0, 0, 4, 2, false, kPri},
          {2, HULL_MEDIUM, 500, d.p2, d.q2, 0, 7, 7, false, kPri},
          {3, HULL_CARGO, 500, 2, 1, 0, 0, 0, false, kNone},
          {4, HULL_TINY, 200, d.p2, d.q2, 0, 12, 0, false, kPri},
          {5, HULL_LARGE, 1000, d.p2, d.q2, 0.2f, 7, 7, false, kPri},
          {7, HULL_CARGO, 475, d.a, d.b, 0, 0, 0, false, kNone},
          {8, HULL_CARGO, 200, 1, 1, 0, 0, 0, true, kPri},
          {10, HULL_CARGO, 300, 2.5f, 2, 0, 0, 0, true, kNone},
          {11, HULL_MEDIUM, 1000, 0, 0, 0, 6, 2, false, kPri},
          {12, HULL_SMALL, 500, 3, 2, 0.3f, 2, 0, false, kPri},
          {15, HULL_HUGE, 2000, 4, 1, 0.25f, 6, 8, false, kPri},
          {16, HULL_SMALL, 400, d.p2, d.q2, 0, 8, 3, false, kPri},
          {17, HULL_SMALL, 500, 2, 2, 2, 0, 0, false, kNone},
          {18, HULL_CARGO, 300, 2.5f, 2, 0, 0, 0, true, kNone},
      };
    // All weights here are constants, so the galaxy's size has no effect on these designs.
    case Personality::MorVane:
      return {
          {1, HULL_SMALL, 500, 0, 0, 0, 8, 4, false, kPri},
          {2, HULL_MEDIUM, 500, 2.5f, 3.5f, 0, 4, 2, false, kPri},
          {3, HULL_CARGO, 500, 4, 2, 0, 0, 0, true, kNone},
          {4, HULL_TINY, 200, 2, 1, 0, 4, 1, false, kPri},
          {5, HULL_LARGE, 1000, 2, 1, 0, 3, 2, false, kPri},
          {7, HULL_CARGO, 275, 0.75f, 0.5f, 0, 0, 0, false, kNone},
          {8, HULL_CARGO, 200, 1, 1, 0, 0, 0, true, kPri},
          {10, HULL_CARGO, 300, 1.5f, 2, 0, 0, 0, true, kNone},
          {11, HULL_MEDIUM, 1000, 0, 0, 0, 3, 1, false, kPri},
          {12, HULL_SMALL, 500, 2, 1, 0.1f, 2, 1, false, kPri},
          {15, HULL_HUGE, 2000, 1, 1, 0.1f, 3, 1, false, kPri},
          {16, HULL_SMALL, 400, 1.5f, 1, 0, 3, 1, false, kPri},
          {17, HULL_SMALL, 500, 2, 2, 0, 0, 0, false, kNone},
      };
    // With 9 sectors y is 4 and z is 0.75, and the role 7 row gets speed 3 * sqrt(5), about 6.7,
    // and range 1 + 2 * 1.5 = 4.
    case Personality::Vorkash:
      return {
          {1, HULL_SMALL, 200, 0, 0, 0, 4, 2, true, kPri1},
          {2, HULL_MEDIUM, 500, d.y, d.z, 0, 7, 3, false, kPri1},
          {3, HULL_CARGO, 500, 2, 1, 0, 0, 0, false, kPri1},
          {4, HULL_TINY, 200, d.y, d.z, 0, 12, 0, false, kPri1},
          {5, HULL_LARGE, 1000, d.y + 2, d.z, 0.2f, 12, 3, false, kPri1},
          {7, HULL_CARGO, 475, 3 * std::sqrt(d.x), 1 + 2 * std::sqrt(d.s / 4), 0, 0, 0, false, kNone},
          {8, HULL_CARGO, 200, 1, 1, 0, 0, 0, true, kPri},
          {10, HULL_CARGO, 300, 2.5f, 2, 0, 0, 0, true, kNone},
          {11, HULL_MEDIUM, 1000, 0, 0, 0, 3, 5, false, kPri1},
          {12, HULL_SMALL, 500, 3, 2, 0.3f, 2, 0, false, kPri},
          {15, HULL_HUGE, 2000, 4, 1, 0.25f, 12, 3, false, kPri1},
          {16, HULL_SMALL, 400, d.y / 2, d.z, 0, 8, 2, false, kPri1},
          {17, HULL_SMALL, 500, 2, 4, 1, 0, 0, false, kNone},
          {18, HULL_CARGO, 300, 2.5f, 2, 0, 0, 0, true, kNone},
          {19, HULL_CARGO, 500, 2, 1, 0, 0, 0, false, kPri1},
      };
  }
  return {};
}

enum class Acceptance { Combat, Transport, Colony, Freighter, Constructor, Escort, Scout, None, Spore };

// Any role not listed, unknown numbers included, falls under the combat rule.
Acceptance KindOf(DWORD role) {
  switch (role) {
    case 3:
      return Acceptance::Transport;
    case 7:
      return Acceptance::Colony;
    case 8:
      return Acceptance::Freighter;
    case 10:
      return Acceptance::Constructor;
    case 12:
      return Acceptance::Escort;
    case 17:
      return Acceptance::Scout;
    case 18:
      return Acceptance::None;
    case 19:
      return Acceptance::Spore;
    default:
      return Acceptance::Combat;
  }
}

// The family is only the default: DrawTemplateSlot replaces it for role 2 and for some pairs of
// personality and role.
struct RoleInfo {
  DWORD role;
  const char* key;
  DWORD family;         // first ship-style slot of the template family
  bool threeTemplates;  // the family has three slots: one is drawn
};

constexpr RoleInfo kRoles[] = {
    {1, "Defender", AISHIP_DEFENDER, false},       {2, "Frigate", AISHIP_FRIGATE, true},
    {3, "Transport", AISHIP_TRANSPORT, false},     {4, "Fighter", AISHIP_FIGHTER, true},
    {5, "Battleship", AISHIP_BATTLESHIP, true},    {7, "ColonyShip", AISHIP_COLONY, false},
    {8, "Freighter", AISHIP_FREIGHTER, false},     {10, "Constructor", AISHIP_CONSTRUCTOR, false},
    {11, "Cruiser", AISHIP_FRIGATE, true},         {12, "Escort", AISHIP_FIGHTER, true},
    {15, "Dreadnought", AISHIP_DREADNOUGHT, true}, {16, "HeavyFighter", AISHIP_HEAVYFIGHTER, true},
    {17, "Scout", AISHIP_FIGHTER, true},           {18, "SpaceMiner", AISHIP_SPACEMINER, false},
    {19, "SporeShip", AISHIP_SPORE, false},
};

// The pointer refers to the constant table and stays valid; it is null for a role without an
// entry, such as 6 or 9.
const RoleInfo* InfoOf(DWORD role) {
  for (const RoleInfo& info : kRoles)
    if (info.role == role) return &info;
  return nullptr;
}

// The template family of the role for the personality, with the draws of a
// three-slot family: role 2 draws its family by parity first.
DWORD DrawTemplateSlot(Personality who, const RoleInfo& info, DWORD& index) {
  DWORD family = info.family;
  bool three = info.threeTemplates;
  // Role 2 takes two draws, the parity here and the index below; other three-slot families take
  // one and single-slot families none. Assemble continues on the same stream, so adding, dropping
  // or reordering a draw changes the hulls and parts that follow.
  if (info.role == 2) family = crt_rand() % 2 != 0 ? AISHIP_ATTACKER : AISHIP_FRIGATE;
  if (who == Personality::MorVane && info.role == 11) {
    family = AISHIP_DEFENDER;
    // With the flag cleared no index is drawn and slot 0 of the family is used.
    three = false;
  }
  if (who == Personality::Vorkash && info.role == 12) family = AISHIP_ATTACKER;
  if (who == Personality::MorVane && info.role == 15) family = AISHIP_BATTLESHIP;
  index = three ? static_cast<DWORD>(crt_rand() % 3) : 0;
  return family;
}

bool Has(const classShipTypes& design, DWORD ability) {
  return (design.GetStats().dwAbilities & ability) != 0;
}
// The cast drops the fraction, so strengths of 6.2 and 6.9 count as equal wherever this is used.
LONG Floor(float value) { return static_cast<LONG>(value); }
float Attack(const classShipTypes& design) { return design.GetAttack(-1); }
float Defense(const classShipTypes& design) { return design.GetDefense(-1); }
LONG Speed(const classShipTypes& design) { return design.GetStats().lSpeed; }
LONG Capacity(const classShipTypes& design) { return design.GetStats().lTransportCapacity; }

// True when the new design is kept against the slot's current one (d, may
// be null) by the role's rule for the personality.
bool Accepts(Personality who, DWORD role, const classShipTypes& made, const classShipTypes* d, LONG year) {
  const bool unarmed = Attack(made) == 0.0f;
  const bool diplomatOrVorkash = who == Personality::Diplomat || who == Personality::Vorkash;
  switch (KindOf(role)) {
    case Acceptance::Combat: {
      // MorVane ignores defence: an armed design is kept whenever its whole-number attack differs
      // from the current one, lower values included.
      if (who == Personality::MorVane)
        return !unarmed && !(d != nullptr && Floor(Attack(*d)) == Floor(Attack(made)));
      // Only Diplomat and Vorkash may keep an unarmed design, and only in role 1.
      if (unarmed && !(diplomatOrVorkash && role == 1)) return false;
      if (d == nullptr) return true;
      const double defenceFactor = diplomatOrVorkash ? 1.3 : 1.5;
      // The candidate loses only if the current design leads clearly in both values. Against a new
      // 10 attack and 10 defence, the current one needs at least 13 attack and 15 defence for
      // Base, or 13 and 13 for Diplomat and Vorkash; 30 attack with 12 defence does not hold the
      // slot.
      const bool stronger = Floor(Attack(*d)) >= 1.3 * Floor(Attack(made)) &&
                            Floor(Defense(*d)) >= defenceFactor * Floor(Defense(made));
      return !stronger;
    }
    case Acceptance::Transport:
      // Assemble can return a transport without a troop module when the empire can use neither
      // kind, so the ability has to be tested here.
      if (!Has(made, SHIP_ABILITY_TROOPS)) return false;
      return !(d != nullptr && Attack(*d) == Attack(made) && Speed(*d) == Speed(made) &&
               Capacity(*d) == Capacity(made));
    case Acceptance::Colony:
      return !(d != nullptr && d->GetRange() == made.GetRange() && Speed(*d) == Speed(made));
    case Acceptance::Freighter:
      // When the empire cannot use the trade module, Assemble returns the bare hull; this test
      // turns it away.
      if (!Has(made, SHIP_ABILITY_TRADE)) return false;
      return !(d != nullptr && Attack(*d) == Attack(made) && Speed(*d) == Speed(made));
    case Acceptance::Constructor:
      if (!Has(made, SHIP_ABILITY_CONSTRUCT_STARBASE)) return false;
      return !(d != nullptr && Attack(*d) == Attack(made) && Speed(*d) == Speed(made));
    case Acceptance::Escort:
      if (unarmed) return false;
      if (d == nullptr) return true;
      // Vorkash wants a gain in either value, even at the other's expense; the other personalities
      // accept any change of defence, up or down.
      if (who == Personality::Vorkash) return Defense(made) > Defense(*d) || Attack(made) > Attack(*d);
      return Defense(*d) != Defense(made);
    case Acceptance::Scout:
      // The current design plays no part here. DesignForRole's separate comparison of stats can
      // still reject a scout.
      return year <= kFirstDesignYear;
    case Acceptance::None:
      return true;
    case Acceptance::Spore:
      if (!Has(made, SHIP_ABILITY_SPORE)) return false;
      return !(d != nullptr && Attack(*d) == Attack(made) && Speed(*d) == Speed(made) &&
               Capacity(*d) == Capacity(made));
  }
  return false;
}

// The request's weight of class c from the empire's priorities, which run
// beam, missile, mass driver (classes 1, 2, 0).
float PriorityOfClass(const DWORD (&priorities)[3], int weaponClass) {
  static constexpr int kPosition[3] = {2, 0, 1};
  return static_cast<float>(priorities[kPosition[weaponClass]]);
}

// Finds the personality from the object's dynamic type, for callers that hold only the base class.
// The result has to match the value each DesignShipForRole passes for its own class.
Personality PersonalityOf(const classCivilization& civ) {
  if (dynamic_cast<const classAICivilization_Diplomat*>(&civ) != nullptr) return Personality::Diplomat;
  if (dynamic_cast<const classAICivilization_MorVane*>(&civ) != nullptr) return Personality::MorVane;
  if (dynamic_cast<const classAICivilization_Vorkash*>(&civ) != nullptr) return Personality::Vorkash;
  return Personality::Base;
}

// The lists a refresh loaded for one empire on this thread.
thread_local const classCivilization* t_listsCiv = nullptr;
// Not owned: it points into the innermost live CRoleDesignListsScope of this thread and is set and
// restored together with t_listsCiv.
thread_local const CShipDesigner* t_lists = nullptr;

// Returns a kept design, or null when the role has no row, no hull fits or the candidate is
// rejected. It marks the role as pending but does not put the design into the slot; that is left
// to the caller.
classShipTypes* DesignForRole(classCivilization& civ, Personality who, DWORD role, LONG currentDesignId) {
  classGalaxy& galaxy = *g_pGalaxy;
  // 1. The current design the new one must differ from.
  const classShipTypes* current =
      currentDesignId != -1 ? galaxy.Ships().FindShipTypeById(currentDesignId, false) : nullptr;
  // 2, 3. The row.
  const std::vector<RoleRow> rows = RowsOf(who, DeriveFrom(galaxy.Settings().GetSectorsAcross()));
  const RoleRow* row = nullptr;
  for (const RoleRow& r : rows)
    if (r.role == role) row = &r;
  const RoleInfo* info = InfoOf(role);
  // Leaves before any random draw, for example for role 18 with Base. It also limits the role to
  // numbers in the tables, at most 19, which keeps the later index into m_RoleDesignPending within
  // the 20 slots.
  if (row == nullptr || info == nullptr) return nullptr;

  // 4. Texts.
  const char* text =
      g_pStringTable != nullptr ? g_pStringTable->GetString("ShipTypes", info->key) : info->key;
  ShipDesignRequest request;
  civ.AI().FormatDesignVersionName(request.DisplayName, text, role);
  civ.AI().FormatDesignName(request.Name, text, role);

  // 5. The request from the row.
  request.HullCategory = row->hull;
  request.CostBudget = row->budget;
  request.Role = role;
  request.CivId = civ.m_PlayerID;
  request.SpeedWeight = row->speed;
  request.RangeWeight = row->range;
  request.SensorWeight = row->sensors;
  request.WeaponWeight = row->weapons;
  request.DefenseWeight = row->defenses;
  request.CostFirst = row->costFirst ? 1.0f : 0.0f;
  // c is the weapon or defence class, not the position in the empire's priority array;
  // PriorityOfClass converts between them.
  for (int c = 0; c < 3; ++c) {
    float weapon = 0.0f;
    float defence = 0.0f;
    if (row->classes != ClassWeights::None) {
      weapon = PriorityOfClass(civ.AI().m_WeaponClassPriority, c);
      defence = PriorityOfClass(civ.AI().m_DefenseClassPriority, c);
    }
    if (row->classes == ClassWeights::PrioritiesPlusTenth) {
      weapon += 0.1f;
      defence += 0.1f;
    }
    // Assemble may set these back to 0, for a class without usable parts or, for weapons, one far
    // weaker than another. The request is local, so this does not carry over to the next role.
    request.WeaponClassWeight[c] = weapon;
    request.DefenseClassWeight[c] = defence;
  }

  // 6. The template model; drawn before the assembly, hull or not.
  DWORD index = 0;
  const DWORD family = DrawTemplateSlot(who, *info, index);
  std::string model;
  civ.Identity().GetAIShipTemplateModel(model, family, index);

  // 7. Assembly, from the refresh's lists when it loaded them.
  CShipDesigner designer;
  // The loaded lists are copied because Assemble sorts its lists in place with a stable sort.
  // Sharing them would let the order left by one role decide ties in the next.
  if (const CShipDesigner* loaded = CRoleDesignListsScope::ListsFor(civ))
    designer = *loaded;
  else
    designer.LoadComponentLists(civ.m_PlayerID);
  // Null means an empty name or no usable hull of the category. The result is outside the galaxy's
  // design list, which is why a rejected one can simply be deleted below.
  classShipTypes* made = designer.Assemble(request);
  if (made == nullptr) return nullptr;

  // 8, 9. Acceptance against the slot's design and sameness with the
  // current one.
  if (!Accepts(who, role, *made, civ.AI().GetRoleDesign(static_cast<LONG>(role)),
               galaxy.Calendar().m_lYear) ||
      (current != nullptr && made->HasSameStats(*current))) {
    delete made;
    return nullptr;
  }

  // 10. Kept.
  civ.AI().m_RoleDesignPending[role] = 1;
  civ.AI().m_RoleDesignsMade = 1;
  made->SetAIDesigned(1);
  // Has to come before RegisterDesignComponent, which copies the model into the definition.
  made->SetModel(model.c_str());
  made->SetOwner(civ.Ships().GetNameHash());
  RegisterDesignComponent(made);
  return made;
}

}  // namespace

bool AcceptsRoleDesign(const classCivilization& civ, DWORD role, const classShipTypes& made,
                       const classShipTypes* current, LONG year) {
  return Accepts(PersonalityOf(civ), role, made, current, year);
}

const char* RoleTextKey(DWORD role) {
  const RoleInfo* info = InfoOf(role);
  return info != nullptr ? info->key : nullptr;
}

// Does nothing for null. The design should already have its final name, model and description,
// since the bucket is filled from them here and later changes to the design are not passed on by
// this code.
void RegisterDesignComponent(classShipTypes* design) {
  if (design == nullptr) return;
  CPropertyBucket bucket;
  bucket.AddValue("Name", design->GetName());
  bucket.AddValue("DisplayName", design->GetName());
  for (const char* key : {"Model", "Image", "Thumbnail"}) bucket.AddValue(key, design->GetModel());
  bucket.AddValue("Description", design->GetDescription());
  bucket.AddInt("ComponentClass", COMPONENT_SHIP);
  RegisterComponentDef(bucket);
  // Looked up by name after registering, so the design links to the stored definition and not to
  // the local bucket, which is gone on return.
  design->SetSourceDefinition(FindComponentDef(design->GetName()));
}

// Remembers the thread's previous pair, so scopes can nest if they end in reverse order on the
// thread that made them.
CRoleDesignListsScope::CRoleDesignListsScope(const classCivilization& civ)
    : m_pLists(new CShipDesigner()), m_pPreviousCiv(t_listsCiv), m_pPreviousLists(t_lists) {
  // Loads before the thread's pointers change: if this throws, the destructor does not run and the
  // pointers would otherwise be left on freed lists.
  m_pLists->LoadComponentLists(civ.m_PlayerID);
  t_listsCiv = &civ;
  t_lists = m_pLists.get();
}

// The body runs before m_pLists is destroyed, so the thread's pointer is moved away before the
// lists are freed.
CRoleDesignListsScope::~CRoleDesignListsScope() {
  t_listsCiv = m_pPreviousCiv;
  t_lists = m_pPreviousLists;
}

// Matches the empire object by address and sees only the innermost scope. Inside a scope for B
// nested in one for A, asking for A gives null and DesignForRole loads the lists afresh.
const CShipDesigner* CRoleDesignListsScope::ListsFor(const classCivilization& civ) {
  return t_listsCiv == &civ ? t_lists : nullptr;
}

// The four versions differ only in the personality they pass on; the caller gets the kept design
// or null.
classShipTypes* CivAI::DesignShipForRole(DWORD role, LONG currentDesignId) {
  return DesignForRole(Civ(), Personality::Base, role, currentDesignId);
}
classShipTypes* classAICivilization_Diplomat::DesignShipForRole(DWORD role, LONG currentDesignId) {
  return DesignForRole(*this, Personality::Diplomat, role, currentDesignId);
}
classShipTypes* classAICivilization_MorVane::DesignShipForRole(DWORD role, LONG currentDesignId) {
  return DesignForRole(*this, Personality::MorVane, role, currentDesignId);
}
// Vorkash is the only personality with a row for role 19; the others return null for it.
classShipTypes* classAICivilization_Vorkash::DesignShipForRole(DWORD role, LONG currentDesignId) {
  return DesignForRole(*this, Personality::Vorkash, role, currentDesignId);
}
