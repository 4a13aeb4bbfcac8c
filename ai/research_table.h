// The pieces of the research choice that its rule tables and its framework
// share (ai/ only): the empire's situation, one candidate, one row, the
// framework constants of a personality, and the tables themselves.
//
// Threads: as research_rules.h.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/research_rules.h"
#include "platform/win_types.h"

class classCivilization;
class classTech;

namespace research_rules {

// The super ability whose empires spread spores.
constexpr LONG kSporeSuperAbility = 10;

// What the rows read of the empire and the galaxy, computed once per call.
struct Situation {
  classCivilization* civ = nullptr;
  // The empire of g_ulLocalPlayerID as the rules look it up (in a game
  // nobody plays, the viewed one); localPlays only when someone plays.
  classCivilization* local = nullptr;
  bool localPlays = false;
  DWORD rate = 1;
  LONG friends = 0;
  DWORD share = 0;
  LONG might = 0;
  LONG enemyMight = 0;
  LONG civs = 0;
  LONG half = 0;
  LONG rankMilitary = 0;
  LONG rankEconomy = 0;
  LONG rankProduction = 0;
  LONG rankTechnology = 0;
  LONG humanLogistics = 0;
  LONG routes = 0;
  LONG routeLimit = 0;
  LONG turn = 0;
  LONG galaxySize = 0;
  LONG blocked = 0;
  LONG kindCount[7] = {};
  LONG population = 0;
  bool plague = false;   // active, and the empire lacks its cure
  bool disease = false;  // the same for the disease
  LONG logistics = 0;
  LONG miniaturization = 0;
  LONG speed = 0;
  LONG range = 0;
  LONG morale = 0;
  LONG superAbility = 0;
  bool lacksSpore = true;
  bool lacksHabitat = true;
  bool lacksSoil = true;
  bool hasTrade = false;
  LONG outGunned = 0;
  DWORD humanThreat = 0;
  LONG aiAbilities = 0;
  LONG intelligence = 0;
  LONG government = 0;
  LONG idleShare = 0;
  DWORD weapons[3] = {};   // beam, missile, mass driver, after normalising
  DWORD defenses[3] = {};  // shields, point defence, armour
  // Diplomat.
  LONG techScore = 0;
  LONG lowestRelation = 9;
  LONG warTargetLogistics = 0;
  // Vorkash.
  LONG relativeTechScore = 0;
  classCivilization* leader = nullptr;  // only a leading local player
  LONG leaderMiniaturization = 0;
  bool leaderLarge = false;
  bool leaderMedium = false;
  bool ownLarge = false;
  bool ownMedium = false;
};

struct Candidate {
  LONG index = 0;
  const classTech* tech = nullptr;
  std::uint8_t category = 0;
  std::uint8_t branch = 0;
  std::uint8_t id = 0;
  DWORD t1 = 1;  // research turns + 1
};

using Test = bool (*)(const Situation&, const Candidate&);
using Factor = float (*)(const Situation&, const Candidate&);

// Every mask that is not 0 must hold: the category is one of categories and
// none of notCategories, the branch one of branches and none of
// notBranches, and the identifier is id unless that is TECH_NAME_OTHER.
struct TechMatch {
  std::uint64_t categories = 0;
  std::uint64_t notCategories = 0;
  std::uint8_t branches = 0;
  std::uint8_t notBranches = 0;
  std::uint8_t id = TECH_NAME_OTHER;
};

// rand % n == k; n 0 is no chance term.
struct Chance {
  int n = 0;
  int k = 0;
};

struct Effect {
  enum Kind : std::uint8_t { Multiply, Zero, Computed } kind = Multiply;
  float factor = 1.0f;
  Factor fn = nullptr;
};

// A second way a technology meets a row: its own match, test and chance.
struct Alternative {
  TechMatch match;
  Test when = nullptr;
  Chance chance;
};

struct Row {
  const char* id = "";
  TechMatch match;
  Test when = nullptr;
  Chance chance;
  Effect effect;
  Alternative alts[2];
  int altCount = 0;
};

struct TrioRule {
  bool setWinner = false;  // the winner becomes amount instead of growing by it
  DWORD amount = 0;
  DWORD othersDivisor = 0;  // 0: the others become 0
};

enum Needs : unsigned { NEEDS_NONE = 0, NEEDS_DIPLOMAT = 1, NEEDS_VORKASH = 2 };

struct Framework {
  float baseExponent = 1.4f;
  LONG baseAddend = 5;
  TrioRule weapons;
  TrioRule defenses;
  unsigned needs = NEEDS_NONE;
};

const Framework& FrameworkOf(ResearchPersonality personality);
const std::vector<Row>& RowsOf(ResearchPersonality personality);

// Shared with the short chooser.
void FillSituation(classCivilization& civ, const Framework& fw, Situation& s);
// rand modulo trunc((AIValue + 1)^exponent), at least 1, plus addend; from
// rand modulo 1000 instead for an empire of low AI abilities.
float BaseWeight(const classTech& tech, bool fromThousand, float exponent, LONG addend);
DWORD DrawScore(float w, float scale);
int TrioWinner(const DWORD (&trio)[3]);
void NormaliseTrio(DWORD (&trio)[3], const TrioRule& rule);

}  // namespace research_rules
