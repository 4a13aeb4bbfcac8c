// The research choice of the AI empires (slot 20, ChooseResearch): the rule
// tables of the four personalities that share one framework, the framework
// itself, and the short chooser of the MorVane and minor-race empires.
//
// A candidate technology gets a random base weight from its AI value; the
// rows of its personality's table multiply it (or set it to 0) in table
// order; the weight is divided by a research-time term and turned into a
// random score; the highest score wins and becomes the research target.
// Weights and scores are single-precision and rounded after every row.
//
// Each personality's table is the default table changed by a short list of
// differences (rows removed, factors changed, rows added at a place), so
// what a personality does differently reads in one place. The rows compare a
// technology's category, branch and identifier by the small keys that
// InternTechRuleKeys gives every technology when the tree is loaded; the
// names themselves are in kTechCategoryNames and kTechBranchNames below.
//
// Threads: the AI worker in the research phase, under the game-state lock
// the round holds for the empire; every draw comes from the round's
// crt_rand stream. The tables are built once and never change.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

class classCivilization;
class classTech;

// The categories the rows compare, exactly as the tree spells them. 0 is
// every other category.
enum TechCategoryKey : std::uint8_t {
  TECH_CAT_OTHER = 0,
  TECH_CAT_SPACE_MINING,
  TECH_CAT_COLONIZATION,
  TECH_CAT_BIOLOGY,
  TECH_CAT_AQUATIC_TERRAFORMING,
  TECH_CAT_TOXIC_TERRAFORMING,
  TECH_CAT_BARREN_TERRAFORMING,
  TECH_CAT_RADIOACTIVE_TERRAFORMING,
  TECH_CAT_GRAVITY_TERRAFORMING,
  TECH_CAT_BIOLOGICAL_WARFARE,
  TECH_CAT_COMMUNICATIONS,
  TECH_CAT_PROPULSION,
  TECH_CAT_CURE,
  TECH_CAT_LOGISTICS,
  TECH_CAT_RANGE,
  TECH_CAT_HULL,
  TECH_CAT_MANUFACTURING,
  TECH_CAT_INVASION,
  TECH_CAT_ECONOMICS,
  TECH_CAT_ENTERTAINMENT,
  TECH_CAT_CULTURE,
  TECH_CAT_PURE_RESEARCH,
  TECH_CAT_GOVERNMENT,
  TECH_CAT_MINIATURIZATION,
  TECH_CAT_DIPLOMACY,
  TECH_CAT_TERRAFORMING,
  TECH_CAT_TRADE,
  TECH_CAT_MILITARY,
  TECH_CAT_MD,
  TECH_CAT_MISSILE,
  TECH_CAT_BEAM,
  TECH_CAT_ARMOR,
  TECH_CAT_PD,
  TECH_CAT_SHIELDS,
  TECH_CAT_STARBASE,
  TECH_CAT_ETHICS,
  TECH_CAT_COUNT
};

// The branches (the element a technology is read from) the rows compare.
enum TechBranchKey : std::uint8_t {
  TECH_BRANCH_OTHER = 0,
  TECH_BRANCH_WEAPONS,
  TECH_BRANCH_DEFENSES,
  TECH_BRANCH_BIOLOGY,
  TECH_BRANCH_CULTURE,
  TECH_BRANCH_ENTERTAINMENT,
  TECH_BRANCH_INDUSTRY,
  TECH_BRANCH_COUNT
};

// The identifiers (and, for the short chooser, models) the rows name.
enum TechNameKey : std::uint8_t {
  TECH_NAME_OTHER = 0,
  TECH_NAME_PLANETARY_INVASION,
  TECH_NAME_UNIVERSAL_TRANSLATOR,
  TECH_NAME_DIPLOMATIC_RELATIONS,
  TECH_NAME_COUNT
};

// Index = key; entry 0 (other) is null.
extern const char* const kTechCategoryNames[TECH_CAT_COUNT];
extern const char* const kTechBranchNames[TECH_BRANCH_COUNT];
extern const char* const kTechRuleIdNames[TECH_NAME_COUNT];

// Gives the technology its category, branch, identifier and model keys from
// its texts (exact, case counts). The galaxy calls it for every technology
// whenever its tree is loaded.
void InternTechRuleKeys(classTech& tech);

// The personalities with a rule table of their own.
enum class ResearchPersonality { Default, Crazy, Diplomat, Vorkash };

// The ids of a personality's rows in evaluation order ("G17", "C5", ...).
std::vector<const char*> ResearchRuleIds(ResearchPersonality personality);
// The factor of a row that multiplies by a constant; 0 for a row that sets
// the weight to 0 and -1 for a row whose factor is computed, or one the
// personality does not have.
float ResearchRuleFactor(ResearchPersonality personality, const char* id);

// The framework's choice for one personality. byNames compares the
// technologies' texts in every row instead of their keys: the benchmark's
// reference, which must choose exactly as the keys do.
void ChooseResearchFor(classCivilization& civ, ResearchPersonality personality, bool byNames = false);

// The short choice of the MorVane (addend 5) and minor-race (addend 200)
// empires.
void ChooseResearchShort(classCivilization& civ, LONG baseAddend);

// The log line of the short choice, cut to fit out (always terminated).
void FormatResearchLogLine(char* out, std::size_t size, const char* empire, LONG slot, const char* tech);
