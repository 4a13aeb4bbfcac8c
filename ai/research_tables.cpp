// The rule tables of the research choice: the default table (G1..G105),
// and the Crazy, Diplomat and Vorkash tables as their differences from it;
// the names the rows compare and the keys every technology gets for them.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/research_table.h"
#include "data/tech.h"
#include "empire/civilization_research.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_treasury.h"
#include "platform/safeguards.h"

// Turns the strings of a technology into small number keys and supplies the ordered rule rows that
// are compared with them. InternTechRuleKeys finds each key as a position in the three name tables
// here, while the rows build bit masks from the enum values, so a name must stand at the position
// of its enum value. RowsOf builds the four row lists once: DefaultRows as it stands, and three
// copies that Apply edits with a TableChanges. FrameworkOf picks the matching constants for a
// personality, and ResearchRuleIds and ResearchRuleFactor read the finished lists.
const char* const kTechCategoryNames[TECH_CAT_COUNT] = {
    nullptr, "Space Mining", "Colonization", "Biology", "Aquatic Terraforming", "Toxic Terraforming",
    "Barren Terraforming", "Radioactive Terraforming", "Gravity Terraforming", "Biological Warfare",
    // The spelling the tree and the rows share.
    "Communiations", "Propulsion", "Cure", "Logistics", "Range", "Hull", "Manufacturing", "Invasion",
    "Economics", "Entertainment", "Culture", "Pure Research", "Government", "Miniaturization", "Diplomacy",
    "Terraforming", "Trade", "Military", "MD", "Missile", "Beam", "Armor", "PD", "Shields", "Starbase",
    "Ethics"};

// Same layout as the categories: position is the key, and slot 0 stays null for "no branch". Br
// turns such a key into a bit of an 8-bit mask, so keys above 7 would not fit.
const char* const kTechBranchNames[TECH_BRANCH_COUNT] = {nullptr,   "Weapons",       "Defenses", "Biology",
                                                         "Culture", "Entertainment", "Industry"};

// The comparison is exact, so the spacing counts: "UniversalTranslator" is one word while its
// neighbours are two. Both the ID and the model of a technology are looked up in this table.
const char* const kTechRuleIdNames[TECH_NAME_COUNT] = {nullptr, "Planetary Invasion", "UniversalTranslator",
                                                       "Diplomatic Relations"};

namespace {

// Deduces the length of the table from the array itself, so one function serves all three name
// tables. It scans from the front and gives the position of the first exact, case-sensitive match,
// or 0 when nothing matches. The result is one byte, so a table must stay below 257 entries.
template <std::size_t N>
std::uint8_t KeyOf(const std::string& text, const char* const (&names)[N]) {
  // Starts at 1 because slot 0 is null, and comparing a std::string with a null pointer is
  // undefined. For the same reason no later slot may be null: raising a COUNT constant without
  // adding the name would leave a null at the end, which any unmatched text would reach.
  for (std::size_t k = 1; k < N; ++k)
    if (text == names[k]) return static_cast<std::uint8_t>(k);
  // Key 0 stands for every unknown or empty text, so a misspelt category gives no error, just a
  // technology whose category key is 0.
  return 0;
}

}  // namespace

// Caches four string lookups as byte keys on the technology, so that rules can compare numbers.
// The keys are a snapshot: if one of the four strings changes afterwards, this must run again or
// the key keeps its old value.
void InternTechRuleKeys(classTech& tech) {
  tech.m_RuleCategory = KeyOf(tech.m_Category, kTechCategoryNames);
  tech.m_RuleBranch = KeyOf(tech.m_KindTag, kTechBranchNames);
  tech.m_RuleId = KeyOf(tech.m_ID, kTechRuleIdNames);
  // Uses the same table as m_RuleId, so a model called "Planetary Invasion" gets the same key
  // number as an ID of that text.
  tech.m_RuleModel = KeyOf(tech.m_Model, kTechRuleIdNames);
}

namespace research_rules {

namespace {

using enum TechCategoryKey;
using enum TechBranchKey;
using S = Situation;
using C = Candidate;

// Ends the recursion of the overload below; with no keys left the mask is empty.
constexpr std::uint64_t Bits() { return 0; }
template <typename... Rest>
constexpr std::uint64_t Bits(TechCategoryKey first, Rest... rest) {
  // The shifted 1 must be 64 bits wide: the category table runs to position 35, and shifting a
  // 32-bit 1 that far is undefined. Keys 2 and 5, for example, give 4 | 32 = 36. Repeating a key
  // changes nothing, since the bits are joined with OR.
  return (std::uint64_t{1} << first) | Bits(rest...);
}

// Takes any number of category keys and leaves every other field of the match in its default
// state. Listing several keys sets several bits of one mask, so their order in a row does not
// matter.
template <typename... K>
TechMatch Cat(K... keys) {
  TechMatch m;
  m.categories = Bits(keys...);
  return m;
}

TechMatch Br(TechBranchKey branch) {
  TechMatch m;
  // The cast cuts the mask to 8 bits without a warning. The seven branch slots use bits 0 to 6, so
  // they fit.
  m.branches = static_cast<std::uint8_t>(1u << branch);
  return m;
}

// Fills the excluding mask instead of the including one. A technology whose branch is unknown has
// key 0, which is neither of the two bits set here.
TechMatch NotWeaponsOrDefenses() {
  TechMatch m;
  m.notBranches = static_cast<std::uint8_t>((1u << TECH_BRANCH_WEAPONS) | (1u << TECH_BRANCH_DEFENSES));
  return m;
}

// Restricts by name key, and leaves the category and branch masks at their defaults.
TechMatch IdIs(TechNameKey id) {
  TechMatch m;
  m.id = id;
  return m;
}

// A match with nothing filled in sets no restriction of its own. D35 uses it and leaves the whole
// choice to its test.
TechMatch AnyTech() { return TechMatch{}; }

// The three makers keep kind, factor and function consistent: the function is null unless the kind
// is Computed, and the factor is a plain 0 unless the kind is Multiply. Whole numbers in the rows,
// such as Mul(5), become floats here.
Effect Mul(float factor) { return Effect{Effect::Multiply, factor, nullptr}; }
Effect Zero() { return Effect{Effect::Zero, 0.0f, nullptr}; }
// Stores the address of a function, so the factor is worked out from the situation when the row is
// used and not when the table is built. The 0.0f is a filler, which is why ResearchRuleFactor does
// not report it for such rows.
Effect By(Factor fn) { return Effect{Effect::Computed, 0.0f, fn}; }

// The id is kept as a pointer, not copied, so it has to outlive the tables; the rows pass string
// literals. A null test marks a row with no condition beyond its match, and a chance left out
// keeps its default value.
Row R(const char* id, TechMatch match, Test when, Effect effect, Chance chance = {}) {
  Row row;
  row.id = id;
  row.match = match;
  row.when = when;
  row.effect = effect;
  row.chance = chance;
  return row;
}

// Adds another way to qualify for the same effect. The alternative carries its own match, test and
// chance, and the first test of the row is not copied to it: G80 has no test for Pure Research but
// one for Economics. It works on a copy and returns it, so calls can be nested, as C12 does to get
// two alternatives.
Row Or(Row row, TechMatch match, Test when = nullptr, Chance chance = {}) {
  // The increment happens after the slot is chosen, so the first alternative lands in alts[0]. The
  // size of alts limits how many calls can be nested.
  row.alts[row.altCount++] = Alternative{match, when, chance};
  return row;
}

// The rows' further conditions. s is the situation, c the candidate.
#define IF(expr)                         \
  (+[](const S& s, const C& c) -> bool { \
    (void)s;                             \
    (void)c;                             \
    return (expr);                       \
  })

// The null test must come first, because there may be no local player; the answer is then false,
// and the rows that use it do not apply.
bool LocalKnows(const S& s, const C& c) { return s.local != nullptr && s.local->Research().HasTech(c.index); }

// ---- Computed factors

template <int kKind, int kTenths>
float KindPlus(const S& s, const C&) {
  // The added part is given in tenths so that it can be a whole-number template argument.
  // KindPlus<3, 65> with a count of 2 gives 2 + 6.5 = 8.5, and the Vorkash KindPlus<3, 165> gives
  // 18.5.
  return static_cast<float>(s.kindCount[kKind]) + static_cast<float>(kTenths) / 10.0f;
}

// With nothing blocked the factor would be 0 and wipe out the score, so every row that uses this
// also tests s.blocked != 0. TimesBlocked<10> with 3 blocked gives 30.
template <int kTimes>
float TimesBlocked(const S& s, const C&) {
  return static_cast<float>(kTimes * s.blocked);
}

// The weapon (trio 0) or defence (trio 1) priority of a class, plus kPlus,
// raised to kMilli / 1000.
template <int kTrio, int kIndex, int kMilli, int kPlus>
float PriorityPower(const S& s, const C&) {
  // The trio chooses the array and the index chooses the class in it, so the same index means
  // different things: 2 is mass driver among weapons and armour among defences.
  const DWORD p = kTrio == 0 ? s.weapons[kIndex] : s.defenses[kIndex];
  // A priority of 0 gives a factor of 0 when kPlus is 0, but 1 when kPlus is 1. A priority of 10
  // gives 10^0.85, about 7.1, in the default table and 11^0.7, about 5.4, in the Crazy one. The
  // exponent is rounded to float before it is widened again, so dropping that cast would shift the
  // last digits of the result.
  return static_cast<float>(
      std::pow(static_cast<double>(p) + kPlus, static_cast<double>(static_cast<float>(kMilli) / 1000.0f)));
}

float ThreatPower(const S& s, const C&) {
  // Grows a little faster than the threat itself: a threat of 100 gives 2^1.2, about 2.3, and a
  // threat of 0 would give exactly 1. Adding 1 before the power keeps a small threat from
  // shrinking a weapon score.
  return static_cast<float>(std::pow(static_cast<double>(s.humanThreat) * 0.01 + 1.0, 1.2));
}

// Trio indexes: weapons beam 0, missile 1, mass driver 2; defences shields
// 0, point defence 1, armour 2.
constexpr int kBeam = 0, kMissile = 1, kMD = 2, kShields = 0, kPD = 1, kArmor = 2;

// The weapon and defence categories G84..G89 weigh, in that order.
template <int kWMilli, int kDMilli, int kPlus>
struct PriorityRows {
  // Weapons take kWMilli and defences kDMilli, so a table can flatten one group without the other.
  // A lower exponent narrows the gap between classes: priorities 16 and 4 differ by a factor of
  // 4^0.85, about 3.2, in the default table, but by 4^0.6, about 2.3, in the Diplomat one.
  static Effect Md() { return By(&PriorityPower<0, kMD, kWMilli, kPlus>); }
  static Effect Missile() { return By(&PriorityPower<0, kMissile, kWMilli, kPlus>); }
  static Effect Beam() { return By(&PriorityPower<0, kBeam, kWMilli, kPlus>); }
  // From here on the trio argument is 1 and the exponent is kDMilli; both have to change together
  // when a category is moved between the groups.
  static Effect Armor() { return By(&PriorityPower<1, kArmor, kDMilli, kPlus>); }
  static Effect Pd() { return By(&PriorityPower<1, kPD, kDMilli, kPlus>); }
  static Effect Shields() { return By(&PriorityPower<1, kShields, kDMilli, kPlus>); }
};

// Holds TECH_CAT_BIOLOGY beside the five special kinds, but not the general TECH_CAT_TERRAFORMING,
// which has rows of its own.
constexpr std::uint64_t kTerraformingKinds =
    Bits(TECH_CAT_BIOLOGY, TECH_CAT_AQUATIC_TERRAFORMING, TECH_CAT_TOXIC_TERRAFORMING,
         TECH_CAT_BARREN_TERRAFORMING, TECH_CAT_RADIOACTIVE_TERRAFORMING, TECH_CAT_GRAVITY_TERRAFORMING);

// Fills the branch mask and the category mask of one match; G4 and V9 share it, so a change here
// moves both the default and the Vorkash behaviour.
TechMatch BiologyTerraforming() {
  TechMatch m = Br(TECH_BRANCH_BIOLOGY);
  m.categories = kTerraformingKinds;
  return m;
}

// G68's test, which D35 needs too.
bool TradeRoutesOpen(const S& s) { return s.hasTrade && s.routeLimit > 1 && s.routes < s.routeLimit; }

// clang-format off
std::vector<Row> DefaultRows() {
  using P = PriorityRows<850, 660, 0>;
  // Rows for the same category add up by multiplying. With might 300 and enemy might 100,
  // Propulsion gets 3.5 (G18), 2.5 (G19), 2 (G20) and 2 (G21), together 35, before any chance row.
  // Pairs such as G7 and G8 split on a count being zero or not, so exactly one of the two tests
  // holds. G72 and G103 ask for routes equal to the limit, so they cannot hold together with G68,
  // which asks for fewer. The ids are the handles of the change lists below: renaming a row here
  // means renaming it there too.
  return {
    R("G1", NotWeaponsOrDefenses(), IF(s.aiAbilities >= 100 && LocalKnows(s, c)), Mul(5)),
    R("G2", Cat(TECH_CAT_SPACE_MINING), IF(s.enemyMight < s.might), Mul(15)),
    R("G3", Cat(TECH_CAT_COLONIZATION), IF(s.blocked == 0), Zero()),
    R("G4", BiologyTerraforming(), IF(s.blocked != 0), By(&TimesBlocked<10>)),
    R("G5", Cat(TECH_CAT_BIOLOGICAL_WARFARE), IF(s.superAbility == kSporeSuperAbility && s.lacksSpore && s.share > 50), Mul(200)),
    R("G6", Cat(TECH_CAT_COMMUNICATIONS), nullptr, Mul(10)),
    R("G7", Cat(TECH_CAT_AQUATIC_TERRAFORMING), IF(s.kindCount[3] != 0), By(&KindPlus<3, 65>)),
    R("G8", Cat(TECH_CAT_AQUATIC_TERRAFORMING), IF(s.kindCount[3] == 0), Zero()),
    R("G9", Cat(TECH_CAT_TOXIC_TERRAFORMING), IF(s.kindCount[4] != 0), By(&KindPlus<4, 65>)),
    R("G10", Cat(TECH_CAT_TOXIC_TERRAFORMING), IF(s.kindCount[4] == 0), Zero()),
    R("G11", Cat(TECH_CAT_BARREN_TERRAFORMING), IF(s.kindCount[5] != 0), By(&KindPlus<5, 65>)),
    R("G12", Cat(TECH_CAT_BARREN_TERRAFORMING), IF(s.kindCount[5] == 0), Zero()),
    R("G13", Cat(TECH_CAT_RADIOACTIVE_TERRAFORMING), IF(s.kindCount[6] != 0), By(&KindPlus<6, 65>)),
    R("G14", Cat(TECH_CAT_RADIOACTIVE_TERRAFORMING), IF(s.kindCount[6] == 0), Zero()),
    R("G15", Cat(TECH_CAT_GRAVITY_TERRAFORMING), IF(s.kindCount[2] != 0), By(&KindPlus<2, 65>)),
    R("G16", Cat(TECH_CAT_GRAVITY_TERRAFORMING), IF(s.kindCount[2] == 0), Zero()),
    R("G17", Br(TECH_BRANCH_WEAPONS), IF(s.share < 50 && s.turn > 30), Mul(10)),
    R("G18", Cat(TECH_CAT_PROPULSION), nullptr, Mul(3.5f)),
    R("G19", Cat(TECH_CAT_PROPULSION), IF(s.might != 0), Mul(2.5f)),
    R("G20", Cat(TECH_CAT_PROPULSION), IF(s.might > 250), Mul(2)),
    R("G21", Cat(TECH_CAT_PROPULSION), IF(s.might > s.enemyMight), Mul(2)),
    R("G22", Cat(TECH_CAT_BIOLOGY), IF(s.plague), Mul(550)),
    R("G23", Cat(TECH_CAT_CURE), IF(s.plague), Mul(550)),
    R("G24", Cat(TECH_CAT_BIOLOGY), IF(s.disease), Mul(550)),
    R("G25", Cat(TECH_CAT_CURE), IF(s.disease), Mul(550)),
    R("G26", Cat(TECH_CAT_LOGISTICS), IF(s.logistics < s.humanLogistics && s.might > 50), Mul(3)),
    R("G27", Cat(TECH_CAT_LOGISTICS), IF(s.enemyMight < 50 && s.might > 200), Mul(1.5f)),
    R("G28", Cat(TECH_CAT_LOGISTICS), IF(s.enemyMight > 50 && s.might > 200), Mul(2.5f)),
    R("G29", Cat(TECH_CAT_RANGE), IF(s.might > 250), Mul(2)),
    R("G30", Cat(TECH_CAT_RANGE), IF(s.galaxySize > 4), Mul(2)),
    R("G31", Cat(TECH_CAT_RANGE), IF(s.galaxySize > 4 && s.share > 150), Mul(4)),
    R("G32", Cat(TECH_CAT_RANGE), IF(s.galaxySize > 4 && s.share > 250), Mul(4)),
    R("G33", Cat(TECH_CAT_RANGE), IF(s.galaxySize > 6), Mul(2)),
    R("G34", Cat(TECH_CAT_RANGE), IF(s.galaxySize > 8), Mul(2)),
    R("G35", Cat(TECH_CAT_RANGE), IF(s.galaxySize > 10), Mul(3)),
    R("G36", Cat(TECH_CAT_PROPULSION), IF(s.might > 550 && s.rankMilitary == 1), Mul(2)),
    R("G37", Cat(TECH_CAT_RANGE), IF(s.might > 350 && s.rankMilitary == 1), Mul(3)),
    R("G38", Cat(TECH_CAT_HULL), IF(s.might > 50), Mul(3.2f)),
    R("G39", Cat(TECH_CAT_HULL), IF(s.might > 250), Mul(2)),
    R("G40", Cat(TECH_CAT_MANUFACTURING), nullptr, Mul(10), {8, 3}),
    R("G41", Cat(TECH_CAT_INVASION), IF(s.turn > 100), Mul(500), {6, 4}),
    R("G42", Cat(TECH_CAT_ECONOMICS), IF(s.turn > 100), Mul(500), {6, 4}),
    R("G43", Cat(TECH_CAT_PROPULSION), IF(s.turn > 100), Mul(200), {15, 4}),
    R("G44", Cat(TECH_CAT_ENTERTAINMENT), IF(s.turn > 100), Mul(20), {6, 3}),
    R("G45", Cat(TECH_CAT_LOGISTICS), nullptr, Mul(10), {12, 3}),
    R("G46", Cat(TECH_CAT_HULL), nullptr, Mul(10), {12, 3}),
    R("G47", Cat(TECH_CAT_CULTURE), nullptr, Mul(10), {12, 3}),
    R("G48", Cat(TECH_CAT_PURE_RESEARCH), nullptr, Mul(10), {12, 3}),
    R("G49", Cat(TECH_CAT_HULL), IF(s.enemyMight < 50 && s.might > 100), Mul(2)),
    R("G50", Cat(TECH_CAT_CULTURE), IF(s.might > 50), Mul(2)),
    R("G51", Cat(TECH_CAT_ENTERTAINMENT), IF(s.enemyMight == 0 && s.might > 50), Mul(5)),
    R("G52", Cat(TECH_CAT_CULTURE), IF(s.might > 250 && s.rankMilitary < 3), Mul(2)),
    R("G53", Cat(TECH_CAT_ECONOMICS), IF(s.enemyMight == 0 && s.share > 50), Mul(5)),
    R("G54", Cat(TECH_CAT_CULTURE), IF(s.enemyMight == 0 && s.share > 100), Mul(5)),
    R("G55", Cat(TECH_CAT_HULL), IF(s.might > 850 && s.rankMilitary == 1), Mul(2)),
    R("G56", Cat(TECH_CAT_GOVERNMENT), IF(s.might > 20), Mul(1.25f)),
    R("G57", Cat(TECH_CAT_MINIATURIZATION), nullptr, Mul(4.5f)),
    R("G58", Cat(TECH_CAT_MINIATURIZATION), IF(s.miniaturization < 30 && s.might > 10), Mul(2.5f)),
    R("G59", Cat(TECH_CAT_MINIATURIZATION), IF(s.miniaturization < 40 && s.might > 300), Mul(3.5f)),
    R("G60", Cat(TECH_CAT_MINIATURIZATION), IF(s.miniaturization < 50 && s.might > 600), Mul(2.5f)),
    R("G61", Cat(TECH_CAT_INVASION), IF(s.might > 20), Mul(2.5f)),
    R("G62", Cat(TECH_CAT_DIPLOMACY), IF(s.might > 100), Mul(2)),
    R("G63", Cat(TECH_CAT_MANUFACTURING, TECH_CAT_TERRAFORMING), IF(s.lacksHabitat), Mul(2)),
    R("G64", Cat(TECH_CAT_MANUFACTURING, TECH_CAT_TERRAFORMING), IF(s.enemyMight < 100 && s.lacksHabitat), Mul(2)),
    R("G65", Cat(TECH_CAT_DIPLOMACY), IF(s.might > 500 && s.rankMilitary < 3), Mul(4)),
    R("G66", Cat(TECH_CAT_INVASION), IF(s.might > 100 && s.rankMilitary == 1), Mul(5.5f)),
    R("G67", Cat(TECH_CAT_DIPLOMACY, TECH_CAT_TRADE), IF(s.friends != 0 && s.civs > 3 && !s.hasTrade), Mul(8)),
    R("G68", Cat(TECH_CAT_TRADE), IF(TradeRoutesOpen(s)), Zero()),
    R("G69", Cat(TECH_CAT_LOGISTICS), IF(s.might > 20), Mul(4)),
    R("G70", Cat(TECH_CAT_LOGISTICS), IF(s.rankMilitary == 1), Mul(2)),
    R("G71", Cat(TECH_CAT_LOGISTICS), IF(s.share > 200), Mul(2)),
    R("G72", Cat(TECH_CAT_TRADE), IF(s.enemyMight < 100 && s.outGunned == 0 && s.friends != 0 && s.routes == s.routeLimit), Mul(2)),
    R("G73", Cat(TECH_CAT_MILITARY), nullptr, Mul(10)),
    R("G74", Cat(TECH_CAT_TERRAFORMING), IF(s.might > 20), Mul(2)),
    R("G75", Cat(TECH_CAT_TERRAFORMING), IF(s.share > 150), Mul(2)),
    R("G76", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 50), Mul(1.5f)),
    R("G77", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 150), Mul(2)),
    R("G78", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 200), Mul(2)),
    R("G79", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 100), Mul(2)),
    Or(R("G80", Cat(TECH_CAT_PURE_RESEARCH), nullptr, Mul(2)),
       Cat(TECH_CAT_ECONOMICS), IF(s.share > 100 && (s.enemyMight < 200 || s.outGunned == 0))),
    Or(R("G81", Cat(TECH_CAT_ECONOMICS, TECH_CAT_MANUFACTURING, TECH_CAT_PURE_RESEARCH), nullptr, Mul(2)),
       Cat(TECH_CAT_TERRAFORMING), IF(s.outGunned == 0 && s.share > 250)),
    Or(R("G82", Cat(TECH_CAT_ECONOMICS, TECH_CAT_MANUFACTURING, TECH_CAT_PURE_RESEARCH), nullptr, Mul(2)),
       Cat(TECH_CAT_TERRAFORMING), IF(s.share > 350)),
    R("G83", IdIs(TECH_NAME_PLANETARY_INVASION), IF(s.might > 20), Mul(10)),
    R("G84", Cat(TECH_CAT_MD), nullptr, P::Md()),
    R("G85", Cat(TECH_CAT_MISSILE), nullptr, P::Missile()),
    R("G86", Cat(TECH_CAT_BEAM), nullptr, P::Beam()),
    R("G87", Cat(TECH_CAT_ARMOR), nullptr, P::Armor()),
    R("G88", Cat(TECH_CAT_PD), nullptr, P::Pd()),
    R("G89", Cat(TECH_CAT_SHIELDS), nullptr, P::Shields()),
    R("G90", Cat(TECH_CAT_ARMOR, TECH_CAT_BEAM, TECH_CAT_HULL, TECH_CAT_LOGISTICS, TECH_CAT_MD, TECH_CAT_MINIATURIZATION,
                 TECH_CAT_MISSILE, TECH_CAT_PD, TECH_CAT_SHIELDS), IF(s.outGunned != 0), Mul(3.5f)),
    R("G91", Cat(TECH_CAT_ARMOR, TECH_CAT_BEAM, TECH_CAT_HULL, TECH_CAT_LOGISTICS, TECH_CAT_MD, TECH_CAT_MISSILE,
                 TECH_CAT_PD, TECH_CAT_SHIELDS), IF(s.friends == 0), Mul(3.5f)),
    R("G92", Cat(TECH_CAT_ARMOR, TECH_CAT_PD, TECH_CAT_SHIELDS), IF(s.might == 0), Mul(0.5f)),
    R("G93", Cat(TECH_CAT_ARMOR, TECH_CAT_BEAM, TECH_CAT_MD, TECH_CAT_MISSILE, TECH_CAT_PD, TECH_CAT_SHIELDS),
      IF(s.rankMilitary > s.half), Mul(2.5f)),
    R("G94", Cat(TECH_CAT_BEAM, TECH_CAT_MD, TECH_CAT_MISSILE), IF(s.enemyMight != 0 && s.might == 0), Mul(1.5f)),
    R("G95", Cat(TECH_CAT_BEAM, TECH_CAT_MD, TECH_CAT_MISSILE), IF(s.enemyMight > 10), Mul(1.25f)),
    R("G96", Cat(TECH_CAT_BEAM, TECH_CAT_MD, TECH_CAT_MISSILE), IF(s.humanThreat != 0), By(&ThreatPower)),
    R("G97", Cat(TECH_CAT_BEAM, TECH_CAT_MD, TECH_CAT_MISSILE), IF(s.enemyMight != 0 || s.outGunned != 0), Mul(1.5f)),
    R("G98", Cat(TECH_CAT_BEAM, TECH_CAT_MD, TECH_CAT_MISSILE), IF(s.friends == 0 && s.might == 0 && s.turn > 25), Mul(1.5f)),
    R("G99", Cat(TECH_CAT_PURE_RESEARCH), IF(s.might > 20 && s.rankTechnology > s.half), Mul(2)),
    R("G100", Cat(TECH_CAT_PURE_RESEARCH), IF(s.enemyMight < 100 && s.share > 200 && s.rankMilitary == 1), Mul(2)),
    R("G101", Cat(TECH_CAT_MANUFACTURING), IF(s.might > 20 && s.rankProduction > s.half), Mul(1.5f)),
    R("G102", Cat(TECH_CAT_ECONOMICS), IF(s.might > 20 && s.rankEconomy > s.half + 1), Mul(6.5f)),
    R("G103", Cat(TECH_CAT_TRADE), IF(s.friends != 0 && s.might > 20 && s.rankEconomy > s.half + 1 && s.routes == s.routeLimit), Mul(1.5f)),
    R("G104", IdIs(TECH_NAME_UNIVERSAL_TRANSLATOR), nullptr, Mul(5)),
    R("G105", IdIs(TECH_NAME_DIPLOMATIC_RELATIONS), nullptr, Mul(5)),
  };
}
// clang-format on

// Where an added row goes: before every default row (kFront), right after
// the named row, or (null) after the last one.
constexpr const char* kFront = "^";

// The anchor is the id of a default row. If that row is removed from the table, or the id is
// misspelt, the added row is silently left out, so D35 depends on G68 staying in the Diplomat
// table and V79 to V83 on G95 staying in the Vorkash one.
struct AddedRow {
  const char* after;
  Row row;
};

// Replaces the effect and nothing else; match, test, chance and alternatives stay as in the
// default row. To alter a test, the row is removed and a new one added: Crazy drops G41 with its
// turn > 100 and adds C8 with might > 50, at the same factor and chance.
struct ChangedRow {
  const char* id;
  Effect effect;
};

// Ids that name no default row are ignored in each of the three lists, with no error. An id that
// is both removed and changed is simply removed.
struct TableChanges {
  std::vector<const char*> removed;
  std::vector<ChangedRow> changed;
  std::vector<AddedRow> added;
};

// Works in two passes: first it drops and changes default rows into kept, then it weaves the added
// rows between them. The order of the default rows that stay is never altered. The Vorkash result,
// for instance, runs V1 to V6, then G3, and later G95, V79 to V83, G96, and after G105 it goes on
// with V7.
std::vector<Row> Apply(std::vector<Row> rows, const TableChanges& changes) {
  std::vector<Row> kept;
  for (const Row& row : rows) {
    bool removed = false;
    for (const char* id : changes.removed) removed = removed || std::strcmp(id, row.id) == 0;
    // Skipping before the push means that changes are not even looked up for a removed row.
    if (removed) continue;
    kept.push_back(row);
    // Runs through all changes without stopping, so if an id is listed twice the later entry wins.
    // The change is made to the copy in kept, never to the row being read.
    for (const ChangedRow& change : changes.changed)
      if (std::strcmp(change.id, row.id) == 0) kept.back().effect = change.effect;
  }
  std::vector<Row> out;
  // kFront is recognised by its address and not by its text, so front rows must use the constant
  // itself; another "^" literal need not have the same address. Several front rows keep the order
  // of the list.
  for (const AddedRow& added : changes.added)
    if (added.after == kFront) out.push_back(added.row);
  for (const Row& row : kept) {
    out.push_back(row);
    // The null check has to come before strcmp, which may not be given a null pointer. Rows with
    // the same anchor come out in list order, directly after it. An added row cannot serve as an
    // anchor for another, since only the kept default rows are walked here.
    for (const AddedRow& added : changes.added)
      if (added.after != nullptr && added.after != kFront && std::strcmp(added.after, row.id) == 0)
        out.push_back(added.row);
  }
  // Last pass, for the rows without an anchor: they follow the whole default part, again in list
  // order.
  for (const AddedRow& added : changes.added)
    if (added.after == nullptr) out.push_back(added.row);
  return out;
}

// All six parameters have the same type, so swapping two compiles without complaint and gives one
// category the weight of another. The order has to stay that of G84 to G89.
std::vector<ChangedRow> PriorityChanges(Effect md, Effect missile, Effect beam, Effect armor, Effect pd,
                                        Effect shields) {
  return {{"G84", md}, {"G85", missile}, {"G86", beam}, {"G87", armor}, {"G88", pd}, {"G89", shields}};
}

// P is a PriorityRows type, so a table states its two exponents and its offset once and gets all
// six changes. The list is taken by value and returned with those six at the end, where they
// override an earlier entry for the same id.
template <typename P>
std::vector<ChangedRow> WithPriorities(std::vector<ChangedRow> changes) {
  for (const ChangedRow& change :
       PriorityChanges(P::Md(), P::Missile(), P::Beam(), P::Armor(), P::Pd(), P::Shields()))
    changes.push_back(change);
  return changes;
}

// clang-format off
TableChanges CrazyChanges() {
  TableChanges t;
  // Several of these come back in altered form below: G43, for example, returns as C10, which
  // waits for turn 200 instead of 100.
  t.removed = {"G1", "G2", "G17", "G21", "G27", "G28", "G31", "G32", "G40", "G41", "G42", "G43", "G48", "G51",
               "G53", "G54", "G63", "G64", "G76", "G78"};
  // The offset of 1 means that a weapon or defence class with priority 0 keeps a factor of 1,
  // where the default table would multiply its score by 0.
  t.changed = WithPriorities<PriorityRows<700, 660, 1>>(
      {{"G6", Mul(5)}, {"G22", Mul(650)}, {"G23", Mul(650)}, {"G26", Mul(6)}, {"G44", Mul(30)}});
  // The added rows stack with the default rows that stay. At a share of 250, Manufacturing gets
  // 1.5 (C3), 2 (C4) and the kept 2 of G79, together 6, besides its other rows. C1 takes the place
  // of G1 but tests intelligence >= 80 instead of aiAbilities. In C12 each of the three categories
  // has its own condition: the idle share applies to Manufacturing, a chance to Pure Research, and
  // the turn to Terraforming.
  t.added = {
    {kFront, R("C1", NotWeaponsOrDefenses(), IF(s.intelligence >= 80 && LocalKnows(s, c)), Mul(5))},
    {nullptr, R("C2", Cat(TECH_CAT_SPACE_MINING), nullptr, Mul(10))},
    {nullptr, R("C3", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 50), Mul(1.5f))},
    {nullptr, R("C4", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 200), Mul(2))},
    {nullptr, R("C5", Br(TECH_BRANCH_WEAPONS), IF(s.turn > 40 && s.might < 30), Mul(200))},
    {nullptr, R("C6", Cat(TECH_CAT_MANUFACTURING, TECH_CAT_TERRAFORMING), IF(s.turn > 100 && s.idleShare > 20), Mul(30), {8, 3})},
    {nullptr, R("C7", Cat(TECH_CAT_MANUFACTURING), IF(s.idleShare > 30), Mul(10), {10, 3})},
    {nullptr, R("C8", Cat(TECH_CAT_INVASION), IF(s.might > 50), Mul(500), {6, 4})},
    {nullptr, R("C9", Cat(TECH_CAT_ECONOMICS), IF(s.turn > 200), Mul(500), {9, 4})},
    {nullptr, R("C10", Cat(TECH_CAT_PROPULSION), IF(s.turn > 200), Mul(200), {15, 4})},
    {nullptr, Or(R("C11", Cat(TECH_CAT_ENTERTAINMENT), nullptr, Mul(10)), Cat(TECH_CAT_DIPLOMACY), IF(s.turn < 10))},
    {nullptr, Or(Or(R("C12", Cat(TECH_CAT_MANUFACTURING), IF(s.idleShare > 20), Mul(30)),
                    Cat(TECH_CAT_PURE_RESEARCH), nullptr, {6, 3}),
                 Cat(TECH_CAT_TERRAFORMING), IF(s.turn > 200))},
    {nullptr, R("C13", Br(TECH_BRANCH_WEAPONS), IF(s.share < 50 && s.turn > 20 && s.might < 150), Mul(5))},
    {nullptr, R("C14", Cat(TECH_CAT_LOGISTICS), IF(s.turn > 100), Mul(2))},
    {nullptr, R("C15", Cat(TECH_CAT_LOGISTICS), IF(s.might > 300 && s.enemyMight < 50), Mul(2.5f))},
    {nullptr, R("C16", Cat(TECH_CAT_CULTURE), IF(s.might > 150 && s.enemyMight == 0), Mul(12))},
    {nullptr, R("C17", Cat(TECH_CAT_ENTERTAINMENT), IF(s.might > 150 && s.enemyMight == 0), Mul(5))},
    {nullptr, R("C18", Cat(TECH_CAT_DIPLOMACY), IF(s.might > 0 && s.turn < 150), Mul(5))},
    {nullptr, R("C19", Cat(TECH_CAT_MANUFACTURING, TECH_CAT_TERRAFORMING), IF(s.idleShare > 20 && s.lacksHabitat), Mul(2))},
    {nullptr, R("C20", Cat(TECH_CAT_MANUFACTURING, TECH_CAT_TERRAFORMING),
                IF(s.idleShare > 20 && s.enemyMight < 100 && s.lacksHabitat), Mul(2))},
  };
  return t;
}

// Both comparisons are strict: a population of exactly 20000, or equal might on both sides, does
// not pass. The Government rows of the Diplomat and Vorkash tables share it, so a new limit
// affects both.
bool PopulousAndStronger(const S& s) { return s.population > 20000 && s.enemyMight < s.might; }

TableChanges DiplomatChanges() {
  TableChanges t;
  // G41 and G42 return as D9 and D10 with the same factor and chance but without the wait for turn
  // 100. G24 and G25 return as D25 and D26 at the end of the table, with far larger factors.
  t.removed = {"G1", "G2", "G17", "G20", "G21", "G24", "G25", "G27", "G28", "G31", "G32", "G41", "G42",
               "G43", "G44", "G51", "G53", "G54", "G69", "G78", "G90", "G92", "G97", "G98", "G105"};
  // The offset is 0 here, so a class with priority 0 gets a factor of 0, as in the default table.
  t.changed = WithPriorities<PriorityRows<600, 600, 0>>(
      {{"G22", Mul(15000)}, {"G23", Mul(45000)}, {"G26", Mul(4)}, {"G38", Mul(8.2f)}, {"G46", Mul(20)},
       {"G49", Mul(4)}, {"G77", Mul(3)}, {"G91", Mul(2.5f)}, {"G93", Mul(1.5f)}});
  // Built by hand because no helper sets both an included branch and an excluded category; D24 is
  // the one row that uses it.
  TechMatch weaponsNotStarbase = Br(TECH_BRANCH_WEAPONS);
  weaponsNotStarbase.notCategories = Bits(TECH_CAT_STARBASE);
  // D1 and D2 overlap: with intelligence 80 at turn 10 a known technology gets 2 and then 8, so
  // 16. D29 to D31 also stack, and government 0 gets 7.25 * 10.25 * 3.25, about 241. D35 stands
  // right after G68 and uses the same test: with trade, a limit of 4 and 2 routes, Trade has been
  // set to 0 and every other candidate gets 10. When the routes are not open, Trade gets the 10
  // too. D32 and D33 together multiply Trade by 20 * 500 = 10000 after turn 30.
  t.added = {
    {kFront, R("D1", NotWeaponsOrDefenses(), IF(s.intelligence >= 80 && LocalKnows(s, c)), Mul(2))},
    {kFront, R("D2", NotWeaponsOrDefenses(), IF(s.intelligence >= 80 && s.turn < 55 && LocalKnows(s, c)), Mul(8))},
    {nullptr, R("D3", Cat(TECH_CAT_LOGISTICS), IF(s.logistics < s.warTargetLogistics), Mul(5))},
    {nullptr, R("D4", Cat(TECH_CAT_SPACE_MINING), nullptr, Mul(10))},
    {nullptr, R("D5", Cat(TECH_CAT_COLONIZATION), IF(s.blocked != 0 && s.might != 0), By(&TimesBlocked<1>))},
    {nullptr, R("D6", Cat(TECH_CAT_PURE_RESEARCH), IF(s.techScore < 100), Mul(2))},
    {nullptr, R("D7", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 70 && s.enemyMight == 0), Mul(3.5f))},
    {nullptr, R("D8", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 200), Mul(2))},
    {nullptr, R("D9", Cat(TECH_CAT_INVASION), nullptr, Mul(500), {6, 4})},
    {nullptr, R("D10", Cat(TECH_CAT_ECONOMICS), nullptr, Mul(500), {6, 4})},
    {nullptr, R("D11", Cat(TECH_CAT_RANGE), IF(s.turn > 100 && s.range < 20), Mul(100))},
    {nullptr, R("D12", Cat(TECH_CAT_PROPULSION), IF(s.turn > 30), Mul(200), {10, 4})},
    {nullptr, R("D13", Cat(TECH_CAT_ENTERTAINMENT), nullptr, Mul(10), {12, 3})},
    {nullptr, R("D14", Br(TECH_BRANCH_WEAPONS), IF(s.turn > 120 && s.share < 200), Mul(50), {3, 1})},
    {nullptr, R("D15", Cat(TECH_CAT_PROPULSION, TECH_CAT_PURE_RESEARCH), IF(s.turn < 50), Mul(4.5f))},
    {nullptr, R("D16", Cat(TECH_CAT_PURE_RESEARCH, TECH_CAT_TERRAFORMING, TECH_CAT_MANUFACTURING, TECH_CAT_ECONOMICS),
                IF(s.lowestRelation > 5 && s.share > 50), Mul(10))},
    {nullptr, R("D17", Cat(TECH_CAT_PROPULSION), IF(s.might != 0 && s.speed < 20), Mul(4.5f))},
    {nullptr, R("D18", Cat(TECH_CAT_PROPULSION), IF(s.might > 150), Mul(2))},
    {nullptr, R("D19", Br(TECH_BRANCH_CULTURE), IF(s.share > 80 && s.enemyMight == 0), Mul(3))},
    {nullptr, R("D20", Br(TECH_BRANCH_ENTERTAINMENT), IF(s.share > 80 && s.enemyMight == 0), Mul(10))},
    {nullptr, R("D21", Br(TECH_BRANCH_INDUSTRY), IF(s.share > 80 && s.enemyMight == 0), Mul(3))},
    {nullptr, R("D22", Br(TECH_BRANCH_CULTURE), IF(s.share > 80 && s.enemyMight == 0), Mul(3))},
    {nullptr, R("D23", Br(TECH_BRANCH_WEAPONS), IF(s.share < 60 && s.turn > 30), Mul(2))},
    {nullptr, R("D24", weaponsNotStarbase, IF(s.share < 70 && s.enemyMight != 0), Mul(3))},
    {nullptr, R("D25", Cat(TECH_CAT_BIOLOGY), IF(s.disease), Mul(15000))},
    {nullptr, R("D26", Cat(TECH_CAT_CURE), IF(s.disease), Mul(45000))},
    {nullptr, R("D27", Cat(TECH_CAT_LOGISTICS), IF(s.might > 50 && s.logistics < 16), Mul(2))},
    {nullptr, R("D28", Cat(TECH_CAT_LOGISTICS), IF(s.might > 300 && s.enemyMight < 50), Mul(1.2f))},
    {nullptr, R("D29", Cat(TECH_CAT_GOVERNMENT), IF(PopulousAndStronger(s)), Mul(7.25f))},
    {nullptr, R("D30", Cat(TECH_CAT_GOVERNMENT), IF(PopulousAndStronger(s) && s.government == 0), Mul(10.25f))},
    {nullptr, R("D31", Cat(TECH_CAT_GOVERNMENT), IF(PopulousAndStronger(s) && s.government < 3), Mul(3.25f))},
    {nullptr, R("D32", Cat(TECH_CAT_TRADE, TECH_CAT_DIPLOMACY), IF(!s.hasTrade && s.friends != 0 && s.civs > 2), Mul(20))},
    {nullptr, R("D33", Cat(TECH_CAT_TRADE), IF(!s.hasTrade && s.friends != 0 && s.civs > 2 && s.turn > 30), Mul(500))},
    {nullptr, R("D34", Cat(TECH_CAT_TRADE), IF(s.routes >= s.routeLimit && s.turn > 100 && s.routes > 0), Mul(50))},
    // Every candidate G68 has not just set to 0.
    {"G68", R("D35", AnyTech(), IF(!(c.category == TECH_CAT_TRADE && TradeRoutesOpen(s))), Mul(10))},
    {nullptr, R("D36", Cat(TECH_CAT_LOGISTICS), IF(s.might > 200 && s.enemyMight != 0), Mul(4))},
    {nullptr, R("D37", Cat(TECH_CAT_ARMOR, TECH_CAT_PD, TECH_CAT_SHIELDS), IF(s.might < 100), Mul(0.1f))},
    {nullptr, R("D38", IdIs(TECH_NAME_DIPLOMATIC_RELATIONS), IF(s.might > s.enemyMight), Mul(5))},
  };
  return t;
}

// Tests the turn alone, despite the name; V26 to V29 each add their own condition on idleShare.
// Turn 20 itself does not pass.
bool IdleAfterTurn20(const S& s) { return s.turn > 20; }

TableChanges VorkashChanges() {
  TableChanges t;
  // G90 and G91 come back as V77 and V78 with changed conditions. In V77 the TECH_CAT_MD
  // alternative asks for might > 0 and does not repeat the outGunned test of the other categories.
  t.removed = {"G1",  "G2",  "G4",  "G5",  "G6",  "G17", "G21", "G24", "G25", "G26", "G27", "G28", "G36", "G39",
               "G40", "G41", "G42", "G43", "G44", "G45", "G46", "G47", "G48", "G49", "G50", "G51", "G52", "G53",
               "G54", "G55", "G59", "G60", "G64", "G70", "G71", "G76", "G77", "G78", "G79", "G90", "G91"};
  // The 165 raises the fixed part of the five terraforming factors from 6.5 to 16.5, while the
  // rows that zero those categories at a count of 0 (G8 to G16) stay in force.
  t.changed = WithPriorities<PriorityRows<750, 600, 0>>(
      {{"G7", By(&KindPlus<3, 165>)}, {"G9", By(&KindPlus<4, 165>)}, {"G11", By(&KindPlus<5, 165>)},
       {"G13", By(&KindPlus<6, 165>)}, {"G15", By(&KindPlus<2, 165>)}, {"G20", Mul(3)}, {"G22", Mul(50000)},
       {"G23", Mul(250000)}, {"G31", Mul(3)}, {"G57", Mul(2.5f)}, {"G58", Mul(4.5f)}, {"G62", Mul(5)},
       {"G63", Mul(3)}, {"G66", Mul(15.5f)}, {"G73", Mul(20)}, {"G83", Mul(50)}, {"G93", Mul(1.5f)},
       {"G97", Mul(1.25f)}});
  // One match copied into V26 to V29, so the four stay aligned. They form steps over idleShare
  // after turn 20: 0 gives 0, 10 gives 0.25, 30 to 35 changes nothing, 40 gives 2, and 95 gives 2
  // * 10 = 20. Between 1 and 29 just V27 applies.
  const TechMatch manufacturingOrResearch = Cat(TECH_CAT_MANUFACTURING, TECH_CAT_PURE_RESEARCH);
  // Many rows form a ladder, where a later step multiplies the earlier one: morale 40 at turn 210
  // gives Entertainment 20 (V30) times 40 (V31), so 800. At turn 100 with might 80, V33 and V34
  // both hold and weapons get 1.25 * 3 = 3.75, besides the 3 of V36. V64 and V65 overlap on turns
  // 51 to 59, where the zero of V64 prevails, because multiplying 0 by 20 leaves 0. V79 to V83
  // test s.leader first, since the rest of V79 and V80 reads through that pointer.
  t.added = {
    {kFront, R("V1", NotWeaponsOrDefenses(), IF(s.intelligence >= 80 && LocalKnows(s, c)), Mul(2))},
    {kFront, R("V2", NotWeaponsOrDefenses(), IF(s.intelligence >= 80 && s.turn < 25 && LocalKnows(s, c)), Mul(25))},
    {kFront, Or(R("V3", Cat(TECH_CAT_INVASION, TECH_CAT_MINIATURIZATION), IF(s.friends == 0 && s.turn > 20), Mul(2)),
                Br(TECH_BRANCH_WEAPONS))},
    {kFront, Or(R("V4", Br(TECH_BRANCH_WEAPONS), IF(s.turn < 30), Mul(0.2f)), Cat(TECH_CAT_MINIATURIZATION))},
    {kFront, R("V5", Cat(TECH_CAT_SPACE_MINING), IF(s.turn > 100), Mul(10))},
    {kFront, R("V6", Br(TECH_BRANCH_DEFENSES), IF(s.might < 200), Zero())},
    {nullptr, R("V7", Cat(TECH_CAT_COLONIZATION), IF(s.blocked != 0 && s.might != 0), By(&TimesBlocked<1>))},
    {nullptr, R("V8", Cat(TECH_CAT_COLONIZATION), IF(s.blocked != 0 && s.share > 150), By(&TimesBlocked<1>))},
    {nullptr, R("V9", BiologyTerraforming(), IF(s.blocked != 0 && s.turn > 10), By(&TimesBlocked<25>))},
    {nullptr, R("V10", Br(TECH_BRANCH_BIOLOGY), IF(s.blocked == 0), Mul(1.0f / 3.0f))},
    {nullptr, R("V11", Cat(TECH_CAT_BIOLOGICAL_WARFARE), IF(s.superAbility == kSporeSuperAbility && s.lacksSpore && s.share > 25), Mul(1000))},
    {nullptr, R("V12", Cat(TECH_CAT_BIOLOGICAL_WARFARE), IF(s.superAbility == kSporeSuperAbility && s.lacksSpore && s.might > 100), Mul(1000))},
    {nullptr, R("V13", Cat(TECH_CAT_INVASION), IF(s.superAbility == kSporeSuperAbility), Zero())},
    {nullptr, R("V14", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 50), Mul(1.5f))},
    {nullptr, R("V15", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 50 && s.turn > 30 && s.turn < 300), Mul(3.5f), {5, 2})},
    {nullptr, R("V16", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 100), Mul(3))},
    {nullptr, R("V17", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 100 && s.turn > 300), Mul(4))},
    {nullptr, R("V18", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 120), Mul(3))},
    {nullptr, R("V19", Cat(TECH_CAT_MANUFACTURING), IF(s.turn > 220), Mul(10), {5, 3})},
    {nullptr, R("V20", Cat(TECH_CAT_PURE_RESEARCH), IF(s.turn > 150), Mul(10), {5, 3})},
    {nullptr, R("V21", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 150 && s.turn > 160), Mul(10), {5, 3})},
    {nullptr, R("V22", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 150 && s.turn > 160), Mul(10), {5, 3})},
    {nullptr, R("V23", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 150), Mul(2))},
    {nullptr, R("V24", Cat(TECH_CAT_MANUFACTURING), IF(s.share > 100), Mul(2), {5, 3})},
    {nullptr, R("V25", Br(TECH_BRANCH_WEAPONS), IF(s.might < 30 && s.turn > 10), Mul(2))},
    {nullptr, R("V26", manufacturingOrResearch, IF(s.idleShare == 0 && IdleAfterTurn20(s)), Zero())},
    {nullptr, R("V27", manufacturingOrResearch, IF(s.idleShare < 30 && IdleAfterTurn20(s)), Mul(0.25f))},
    {nullptr, R("V28", manufacturingOrResearch, IF(s.idleShare > 35 && IdleAfterTurn20(s)), Mul(2))},
    {nullptr, R("V29", manufacturingOrResearch, IF(s.idleShare > 90 && IdleAfterTurn20(s)), Mul(10))},
    {nullptr, R("V30", Cat(TECH_CAT_ENTERTAINMENT), IF(s.morale < 50 && s.turn > 150), Mul(20))},
    {nullptr, R("V31", Cat(TECH_CAT_ENTERTAINMENT), IF(s.morale < 50 && s.turn > 200), Mul(40))},
    {nullptr, R("V32", Cat(TECH_CAT_PROPULSION), IF(s.turn > 50), Mul(26.5f), {5, 2})},
    {nullptr, R("V33", Br(TECH_BRANCH_WEAPONS), IF(s.might < 2 * s.turn && s.turn > 50), Mul(1.25f))},
    {nullptr, R("V34", Br(TECH_BRANCH_WEAPONS), IF(s.might < s.turn && s.turn > 50), Mul(3))},
    {nullptr, R("V35", Br(TECH_BRANCH_WEAPONS), IF(s.turn > 200), Mul(1.5f))},
    {nullptr, Or(R("V36", Br(TECH_BRANCH_WEAPONS), nullptr, Mul(3)), Cat(TECH_CAT_HULL), IF(s.friends == 0))},
    {nullptr, R("V37", Cat(TECH_CAT_PURE_RESEARCH), IF(s.share > 100 && s.relativeTechScore < 100), Mul(2))},
    {nullptr, R("V38", Cat(TECH_CAT_ETHICS), IF(s.turn > 150), Mul(5150), {10, 4})},
    {nullptr, R("V39", Cat(TECH_CAT_BIOLOGY), IF(s.disease), Mul(55000))},
    {nullptr, R("V40", Cat(TECH_CAT_CURE), IF(s.disease), Mul(250000))},
    // Only a local player has Logistics to be compared with.
    {nullptr, R("V41", Cat(TECH_CAT_LOGISTICS), IF(s.localPlays && s.logistics < s.humanLogistics && s.might > 50 && s.turn > 50), Mul(4))},
    {nullptr, R("V42", Cat(TECH_CAT_LOGISTICS), IF(s.enemyMight < 50 && s.might > 300), Mul(2.5f))},
    {nullptr, R("V43", Cat(TECH_CAT_LOGISTICS), IF(s.might > 50 && s.share > 120 && s.turn > 120), Mul(3.5f))},
    {nullptr, R("V44", Cat(TECH_CAT_LOGISTICS), IF(s.might > 50 && s.turn / 12 > s.logistics && s.turn > 50), Mul(5))},
    {nullptr, R("V45", Cat(TECH_CAT_RANGE), IF(s.might > 250 && s.turn > 150), Mul(4))},
    {nullptr, R("V46", Cat(TECH_CAT_PROPULSION), IF(s.might > 150 && s.rankMilitary == 1), Mul(3))},
    {nullptr, R("V47", Cat(TECH_CAT_PROPULSION), IF(s.might > 150 && s.rankMilitary == 1 && s.share > 150), Mul(50), {4, 1})},
    {nullptr, R("V48", Cat(TECH_CAT_RANGE), IF(s.range < 20 && s.turn > 50), Mul(300))},
    {nullptr, R("V49", Cat(TECH_CAT_GOVERNMENT), IF(s.government < 3 && s.turn > 250), Mul(25))},
    {nullptr, R("V50", Cat(TECH_CAT_HULL), IF(s.might > 150), Mul(3))},
    {nullptr, R("V51", Cat(TECH_CAT_HULL), IF(s.enemyMight < 50 && s.might > 100 && s.turn > 100), Mul(5))},
    {nullptr, R("V52", Cat(TECH_CAT_ENTERTAINMENT), IF(s.might > 50), Mul(2))},
    {nullptr, R("V53", Cat(TECH_CAT_HULL), IF(s.turn > 150), Mul(500), {5, 2})},
    {nullptr, R("V54", Cat(TECH_CAT_ENTERTAINMENT), IF(s.might > 150 && s.rankMilitary < 3), Mul(2))},
    {nullptr, R("V55", Cat(TECH_CAT_ENTERTAINMENT), IF(s.might > 100 && s.rankMilitary == 1), Mul(4))},
    {nullptr, R("V56", Cat(TECH_CAT_ENTERTAINMENT), IF(s.might > 100 && s.rankMilitary == 1 && s.turn > 200), Mul(10))},
    {nullptr, R("V57", Cat(TECH_CAT_HULL), IF(s.might > 250 && s.rankMilitary == 1), Mul(2))},
    // V58 and V59 are the same row twice: such a candidate gets 4.25 twice.
    {nullptr, R("V58", Cat(TECH_CAT_GOVERNMENT), IF(PopulousAndStronger(s)), Mul(4.25f))},
    {nullptr, R("V59", Cat(TECH_CAT_GOVERNMENT), IF(PopulousAndStronger(s)), Mul(4.25f))},
    {nullptr, R("V60", Cat(TECH_CAT_GOVERNMENT), IF(PopulousAndStronger(s) && s.government == 0), Mul(8.25f))},
    {nullptr, R("V61", Cat(TECH_CAT_MINIATURIZATION), IF(s.miniaturization < 40 && s.might > 100), Mul(3.5f))},
    {nullptr, R("V62", Cat(TECH_CAT_MINIATURIZATION), IF(s.miniaturization < 50 && s.might > 300), Mul(2.5f))},
    {nullptr, R("V63", Cat(TECH_CAT_COMMUNICATIONS), IF(s.turn > 10), Mul(20))},
    {nullptr, R("V64", Cat(TECH_CAT_TERRAFORMING), IF(s.turn < 60), Zero())},
    {nullptr, R("V65", Cat(TECH_CAT_TERRAFORMING), IF(s.lacksSoil && s.turn > 50), Mul(20))},
    {nullptr, R("V66", Cat(TECH_CAT_TERRAFORMING), IF(s.turn > 300), Mul(30))},
    {nullptr, R("V67", Cat(TECH_CAT_TERRAFORMING), IF(s.lacksSoil && s.might != 0 && s.turn > 150), Mul(100))},
    {nullptr, R("V68", Cat(TECH_CAT_TERRAFORMING), IF(s.lacksHabitat && s.turn > 120), Mul(5))},
    {nullptr, R("V69", Cat(TECH_CAT_TERRAFORMING), IF(s.enemyMight < 100 && s.lacksHabitat && s.turn > 180), Mul(2))},
    {nullptr, R("V70", Cat(TECH_CAT_ECONOMICS, TECH_CAT_ENTERTAINMENT), IF(s.might != 0 && s.enemyMight == 0), Mul(5))},
    {nullptr, R("V71", Cat(TECH_CAT_ECONOMICS, TECH_CAT_ENTERTAINMENT), IF(s.might != 0 && s.enemyMight == 0 && s.turn > 100), Mul(5))},
    {nullptr, R("V72", Cat(TECH_CAT_DIPLOMACY, TECH_CAT_TRADE), IF(s.friends != 0 && s.civs > 2 && !s.hasTrade && s.turn > 100), Mul(200))},
    {nullptr, R("V73", Cat(TECH_CAT_TRADE), IF(s.routes > 0 && s.routes >= s.routeLimit && s.turn > 100), Mul(20))},
    {nullptr, R("V74", Cat(TECH_CAT_INVASION), IF(s.turn > 150), Mul(500), {6, 4})},
    {nullptr, R("V75", Cat(TECH_CAT_LOGISTICS), IF(s.might > 20 && s.rankMilitary == 1), Mul(2))},
    {nullptr, R("V76", Cat(TECH_CAT_LOGISTICS), IF(s.share > 500), Mul(2))},
    {nullptr, Or(R("V77", Cat(TECH_CAT_MINIATURIZATION, TECH_CAT_PD, TECH_CAT_SHIELDS, TECH_CAT_ARMOR, TECH_CAT_LOGISTICS,
                          TECH_CAT_HULL, TECH_CAT_BEAM, TECH_CAT_MISSILE), IF(s.outGunned != 0), Mul(3.5f)),
                 Cat(TECH_CAT_MD), IF(s.might > 0))},
    {nullptr, R("V78", Cat(TECH_CAT_ARMOR, TECH_CAT_BEAM, TECH_CAT_HULL, TECH_CAT_MD, TECH_CAT_MISSILE, TECH_CAT_PD,
                       TECH_CAT_SHIELDS), IF(s.friends == 0), Mul(3.5f))},
    // The leader rows watch a local player who leads the galaxy; s.leader
    // is null otherwise.
    {"G95", R("V79", Br(TECH_BRANCH_WEAPONS), IF(s.leader != nullptr && s.leader->Statistics().m_MilitaryMight > s.might), Mul(5))},
    {"G95", R("V80", Cat(TECH_CAT_ECONOMICS), IF(s.leader != nullptr && s.leader->Treasury().m_ColonyIncome > s.civ->Treasury().m_ColonyIncome &&
                                                  s.leader->Statistics().m_Population < s.population), Mul(5))},
    {"G95", R("V81", Cat(TECH_CAT_MINIATURIZATION), IF(s.leader != nullptr && s.leaderMiniaturization > s.miniaturization), Mul(5))},
    {"G95", R("V82", Cat(TECH_CAT_HULL), IF(s.leader != nullptr && s.leaderLarge && !s.ownLarge), Mul(10))},
    {"G95", R("V83", Cat(TECH_CAT_HULL), IF(s.leader != nullptr && s.leaderMedium && !s.ownMedium), Mul(10))},
  };
  return t;
}
// clang-format on

#undef IF

}  // namespace

namespace {

// Hands back one of its arguments by reference, so the arguments must outlive the result; both
// callers pass static objects, and a temporary would leave the reference dangling. The four share
// one type, so their order at the call is what ties each to its personality.
template <typename T>
const T& Pick(ResearchPersonality personality, const T& byDefault, const T& crazy, const T& diplomat,
              const T& vorkash) {
  // Has no default label, which lets a compiler warn when a new personality is added without a
  // case. A value outside the enum falls through to byDefault.
  switch (personality) {
    case ResearchPersonality::Crazy:
      return crazy;
    case ResearchPersonality::Diplomat:
      return diplomat;
    case ResearchPersonality::Vorkash:
      return vorkash;
    case ResearchPersonality::Default:
      break;
  }
  return byDefault;
}

}  // namespace

// The values are filled in by position, so reordering the fields of Framework would silently
// change their meaning here. The statics are set up on the first call and never change, which
// makes the returned reference good for the rest of the program.
const Framework& FrameworkOf(ResearchPersonality personality) {
  static const Framework kDefault{1.4f, 5, {false, 74, 0}, {false, 42, 5}, NEEDS_NONE};
  // Differs from kDefault in the first braced group alone, where the flag is true and 74 becomes
  // 174.
  static const Framework kCrazy{1.4f, 5, {true, 174, 0}, {false, 42, 5}, NEEDS_NONE};
  static const Framework kDiplomat{1.3f, 10, {false, 180, 0}, {false, 174, 0}, NEEDS_DIPLOMAT};
  static const Framework kVorkash{1.2f, 5, {false, 128, 0}, {false, 64, 15}, NEEDS_VORKASH};
  return Pick(personality, kDefault, kCrazy, kDiplomat, kVorkash);
}

// The first call builds all four tables, whichever one is asked for; later calls just return a
// reference. As the tables are const and live as long as the program, callers may keep pointers to
// rows. Building them on first use also avoids depending on the order in which globals of
// different source files are initialised.
const std::vector<Row>& RowsOf(ResearchPersonality personality) {
  static const std::vector<Row> kDefault = DefaultRows();
  // Each variant starts from a fresh set of default rows, so the edits of one table cannot leak
  // into another.
  static const std::vector<Row> kCrazy = Apply(DefaultRows(), CrazyChanges());
  static const std::vector<Row> kDiplomat = Apply(DefaultRows(), DiplomatChanges());
  static const std::vector<Row> kVorkash = Apply(DefaultRows(), VorkashChanges());
  return Pick(personality, kDefault, kCrazy, kDiplomat, kVorkash);
}

}  // namespace research_rules

// Lists the ids in table order after all edits, so the Crazy list starts C1, G3 and ends with C20.
// The vector is new for each call, but its pointers refer to the literals in the rows and must not
// be freed.
std::vector<const char*> ResearchRuleIds(ResearchPersonality personality) {
  std::vector<const char*> ids;
  for (const research_rules::Row& row : research_rules::RowsOf(personality)) ids.push_back(row.id);
  return ids;
}

// Looks an id up in the finished table, so edits show: G20 gives 2 for the default personality and
// 3 for Vorkash. It reports the plain factor without looking at the test or chance of the row. The
// id may not be null, since it goes to strcmp.
float ResearchRuleFactor(ResearchPersonality personality, const char* id) {
  for (const research_rules::Row& row : research_rules::RowsOf(personality)) {
    if (std::strcmp(row.id, id) != 0) continue;
    switch (row.effect.kind) {
      case research_rules::Effect::Zero:
        return 0.0f;
      case research_rules::Effect::Multiply:
        return row.effect.factor;
      case research_rules::Effect::Computed:
        // A computed factor needs a situation, which is not available here, so -1 marks it. No
        // fixed factor in the tables is negative, so the marker cannot be mistaken for one.
        return -1.0f;
    }
  }
  // An id that is not in the table gives the same -1 as a computed row: G4 returns -1 both for the
  // default table, where it is computed, and for Vorkash, where it is removed. A caller that needs
  // to tell them apart can check ResearchRuleIds.
  return -1.0f;
}
