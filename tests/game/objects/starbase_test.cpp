/*
 * Checks starbase modules and the starbase's own record: reading a module from item text, settling
 * names that are defined later, its price, and what a starbase gains from the modules it builds.
 * Modules go through the galaxy's registry, which numbers them; a starbase keeps one slot per
 * number and running sums of what its modules give. The record tests save, cut or alter the bytes
 * at computed offsets, then load them into a fresh object to see which values are kept, defaulted
 * or summed again.
 */
#include "objects/starbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "core/property_bucket.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::SmallGalaxy;

// One module item as text. A null field leaves its key out altogether, which is not the same as an
// empty value. The extra pairs are a list because a key such as Tech_Requirement may occur more
// than once.
struct Item {
  const char* name;
  const char* type;
  const char* ability;
  const char* value;
  std::vector<std::pair<const char*, const char*>> more;
};

// Feeds the item to the registry's reader, so the keyword lookup and the adding up of values are
// tested too. The result is the registry's module, the earlier one if the name is already known.
classStarbaseModule* AddModule(classGalaxy& galaxy, const Item& item) {
  CPropertyBucket bucket;
  bucket.AddValue("InternalName", item.name);
  bucket.AddValue("Name", item.name);
  if (item.type) bucket.AddValue("Type", item.type);
  if (item.ability) bucket.AddValue("StarbaseAbility", item.ability);
  if (item.value) bucket.AddValue("StarbaseAbilityValue", item.value);
  for (const auto& kv : item.more) bucket.AddValue(kv.first, kv.second);
  return galaxy.Registries().OnStarbaseModuleItem(bucket);
}

// Record bytes of a saved chunk without its length word.
std::string Body(const MemBuffer& buffer) { return qvtest::WrittenText(buffer).substr(4); }

TEST(StarbaseModuleKeywords, AbilityCodesAndTypeLetters) {
  struct AbilityCase {
    const char* keyword;
    LONG code;
  };
  // Letter case does not matter, but the whole keyword must match: Repair alone gives no ability
  // although RepairAssist and RepairSB begin with it.
  const AbilityCase abilities[] = {{"RepairAssist", SB_REPAIR_ASSIST}, {"repairassist", SB_REPAIR_ASSIST},
                                   {"REPAIRSB", SB_REPAIR_SB},         {"StarbaseSensors", SB_SENSORS},
                                   {"Repair", SB_NO_ABILITY},          {"", SB_NO_ABILITY}};
  for (const AbilityCase& c : abilities)
    EXPECT_EQ(StarbaseAbilityFromKeyword(c.keyword), c.code) << c.keyword;

  struct TypeCase {
    const char* text;
    LONG type;
  };
  // The first letter alone does not decide: Militia and Mining give the resource type, Military
  // does not. The word Resource itself gives the reserved type, and empty text leaves the module
  // untyped.
  const TypeCase types[] = {{"Culture", STARBASE_TYPE_CULTURE},   {"economic", STARBASE_TYPE_ECONOMIC},
                            {"MILITARY", STARBASE_TYPE_MILITARY}, {"Militia", STARBASE_TYPE_RESOURCE},
                            {"Mining", STARBASE_TYPE_RESOURCE},   {"Resource", STARBASE_TYPE_RESERVED},
                            {"General", STARBASE_TYPE_ANY},       {"", STARBASE_TYPE_UNTYPED}};
  for (const TypeCase& c : types) EXPECT_EQ(StarbaseModuleTypeFromText(c.text), c.type) << c.text;
}

TEST(StarbaseModuleReader, ReadsAnItemAndResolvesLaterNames) {
  SmallGalaxy world;
  classGalaxy& galaxy = world.Galaxy();
  galaxy.Techs().GetOrCreateTech("Root");  // id 0 is known to everyone and means "none"
  galaxy.Techs().GetOrCreateTech("Optics");
  classStarbaseModule* lens = AddModule(galaxy, {"Lens",
                                                 "Military",
                                                 "attackassist",
                                                 "2",
                                                 {{"AttMassDriver", "3"},
                                                  {"AttBeam", "1.5"},
                                                  {"SensorRange", "4"},
                                                  {"ModuleCost", "75"},
                                                  {"Tech_Requirement", "Optics"},
                                                  {"Tech_Requirement", "Later Tech"},
                                                  {"Module_Requirement", "Base"}}});
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(lens->m_lModuleNumber, 0);
  EXPECT_EQ(lens->m_lAbility, SB_ATTACK_ASSIST);
  EXPECT_EQ(lens->m_lStarbaseType, STARBASE_TYPE_MILITARY);
  EXPECT_EQ(lens->m_lCost, 75);
  // The attack entry keeps the fraction of 1.5, but the ability value below counts only the whole
  // part, 1.
  EXPECT_FLOAT_EQ(lens->m_Attack[1], 1.5f);
  EXPECT_EQ(lens->m_lAbilityValue, 2 + 3 + 1 + 4);  // its own value, its combat values and its sensors
  EXPECT_EQ(lens->GetRequiredTech(0), galaxy.Techs().FindTechId("Optics"));
  EXPECT_EQ(lens->GetRequiredModule(), -1);  // not known yet: counts as met

  // Names defined later are resolved once every item is read.
  classStarbaseModule* base = AddModule(galaxy, {"Base", "Any", "Repair", nullptr, {}});
  EXPECT_EQ(base->m_lAbility, SB_NO_ABILITY);
  // The text is kept even when it names no known ability.
  EXPECT_EQ(base->m_AbilityText, "Repair");
  galaxy.Techs().GetOrCreateTech("Later Tech");
  // The result is the number of names still unresolved, so 0 means that both Base and Later Tech
  // were found.
  EXPECT_EQ(galaxy.Registries().ResolveStarbaseModuleReferences(), 0);
  EXPECT_EQ(lens->GetRequiredModule(), base->m_lModuleNumber);
  EXPECT_EQ(lens->GetRequiredTech(1), galaxy.Techs().FindTechId("Later Tech"));

  // A second item of the same name reads over the first; no new module.
  AddModule(galaxy, {"Lens", nullptr, nullptr, nullptr, {{"ModuleCost", "10"}}});
  // Lens and Base make two. The second Lens item landed in the existing module, so pointers and
  // numbers already handed out stay good.
  EXPECT_EQ(galaxy.Registries().GetStarbaseModuleCount(), 2);
  EXPECT_EQ(lens->m_lCost, 10);
  // The second item had no ability key, and an absent key leaves the earlier value alone.
  EXPECT_EQ(lens->m_lAbility, SB_ATTACK_ASSIST);

  // Names that never appear are reported.
  AddModule(galaxy, {"Orphan", "Any", nullptr, nullptr, {{"Module_Requirement", "Nowhere"}}});
  EXPECT_EQ(galaxy.Registries().ResolveStarbaseModuleReferences(), 1);
  EXPECT_NE(world.Log().find("requires unknown module Nowhere"), std::string::npos);
}

TEST(StarbaseModuleCost, AnEvilEmpirePaysNothing) {
  SmallGalaxy world;
  classStarbaseModule module("Dock");
  module.m_lCost = 120;
  classCivilization* civ = world.AddEmpire(1);
  civ->Ethics().SetEthicalType(0);
  EXPECT_EQ(module.GetModuleCost(civ), 120);
  // Without an empire the full price applies.
  EXPECT_EQ(module.GetModuleCost(nullptr), 120);
  civ->Ethics().SetEthicalType(2);
  EXPECT_EQ(module.GetModuleCost(civ), 0);
  // Asked twice, to show that the first question does not change the answer.
  EXPECT_EQ(module.GetModuleCost(civ), 0);
}

// Gives the tests six registered modules. They are numbered in the order they are added, from gun
// at 0 to plain at 5, and some tests rely on those numbers, so a new module belongs at the end.
class StarbaseRecord : public ::testing::Test {
 protected:
  StarbaseRecord() {
    classGalaxy& g = world.Galaxy();
    gun = AddModule(g, {"Gun", "Military", "StarbaseAttack", "5", {{"AttBeam", "6"}, {"AttMissile", "2"}}});
    aid = AddModule(g, {"Aid", "Military", "AttackAssist", "1", {{"AttMassDriver", "2"}}});
    shield = AddModule(g, {"Shield", "Any", "DefenseAssist", "0", {{"DefShields", "3"}}});
    // Of the type Any and with a repair ability: this is the module that a starbase accepts but
    // never records.
    repair = AddModule(g, {"Repair", "Any", "RepairSB", "40", {}});
    ruin = AddModule(g, {"Ruin", "Military", "RuinStar", "30", {}});
    plain = AddModule(g, {"Plain", "Military", nullptr, nullptr, {}});
  }

  SmallGalaxy world;
  classStarbaseModule* gun;
  classStarbaseModule* aid;
  classStarbaseModule* shield;
  classStarbaseModule* repair;
  classStarbaseModule* ruin;
  classStarbaseModule* plain;
};

TEST_F(StarbaseRecord, AddModuleSumsWhatItsAbilityGives) {
  // The constructor takes the number of module slots. It must cover the highest module number, as
  // a module beyond it is refused.
  classStarbase sb(static_cast<DWORD>(world.Galaxy().Registries().GetStarbaseModuleCount()));
  ASSERT_TRUE(sb.AddModule(gun));
  ASSERT_TRUE(sb.AddModule(aid));
  ASSERT_TRUE(sb.AddModule(shield));
  // An index of -1 adds up all weapon kinds; 0, 1 and 2 pick one. The gun gives 6 for beams at
  // index 1 and 2 for missiles.
  EXPECT_EQ(sb.GetStarbaseAttack(-1), 6 + 2);
  EXPECT_EQ(sb.GetStarbaseAttack(1), 6);
  EXPECT_EQ(sb.GetAttackAssist(0), 2);
  EXPECT_EQ(sb.GetDefenseAssist(1), 3);
  // The shield's ability is DefenseAssist, so its 3 goes to the assist values and the starbase's
  // own defense stays 0.
  EXPECT_EQ(sb.GetStarbaseDefense(-1), 0);
  EXPECT_EQ(sb.GetAbilityValue(SB_ATTACK), 5 + 6 + 2);  // its own value and its attack
  EXPECT_EQ(sb.GetAbilityValue(SB_ATTACK_ASSIST), 1 + 2);
  EXPECT_EQ(sb.m_dwBuiltCount, 3u);
  EXPECT_TRUE(sb.HasModule(gun->m_lModuleNumber));

  // A repair module is neither recorded nor adds to a value.
  ASSERT_TRUE(sb.AddModule(repair));
  // AddModule returned true all the same, so success does not mean that the module now shows up as
  // built.
  EXPECT_FALSE(sb.HasModule(repair->m_lModuleNumber));
  EXPECT_EQ(sb.m_dwBuiltCount, 3u);
  EXPECT_EQ(sb.GetAbilityValue(SB_REPAIR_SB), 0);

  // A module past the record's slots is refused and changes nothing.
  classStarbase small(2);
  EXPECT_FALSE(small.AddModule(shield));
  EXPECT_FALSE(small.AddModule(nullptr));
  EXPECT_EQ(small.m_dwBuiltCount, 0u);
  EXPECT_EQ(small.GetDefenseAssist(-1), 0);
}

TEST_F(StarbaseRecord, ModelNames) {
  classStarbase ruinStar(static_cast<DWORD>(world.Galaxy().Registries().GetStarbaseModuleCount()));
  ruinStar.AddModule(ruin);
  // AddModule has already refreshed the name, so no UpdateModelName call is needed here. The cases
  // below write the fields directly and must call it themselves.
  EXPECT_EQ(ruinStar.GetModelName(), "35battlebase02");  // RuinStar 30

  classStarbase military(1);
  military.UpdateModelName();
  EXPECT_EQ(military.GetModelName(), "MilitaryStarbase0");
  military.m_dwBuiltCount = 7;
  military.UpdateModelName();
  // Seven modules built give the number 4, not 7. The number depends on the count and the word
  // before it on the type, so changing the type below keeps the 4.
  EXPECT_EQ(military.GetModelName(), "MilitaryStarbase4");
  military.m_lType = STARBASE_TYPE_RESOURCE;
  military.UpdateModelName();
  EXPECT_EQ(military.GetModelName(), "ResourceStarbase4");
}

TEST_F(StarbaseRecord, RequiredModulesAndAvailableCount) {
  classCivilization* civ = world.AddEmpire(2);
  classStarbase sb(static_cast<DWORD>(world.Galaxy().Registries().GetStarbaseModuleCount()));
  sb.SetOwner(2);
  classStarbaseModule needsAid("NeedsAid");
  needsAid.SetRequiredModule(aid->m_lModuleNumber);
  // Aid is number 1 and has not been built. The module asked about is not registered itself, so it
  // plays no part in the counts below.
  EXPECT_FALSE(sb.HasRequiredModule(&needsAid));
  needsAid.SetRequiredModule(-1);  // an unknown name counts as met
  EXPECT_TRUE(sb.HasRequiredModule(&needsAid));
  needsAid.SetRequiredModule(0);  // none (so module 0 can never be required)
  EXPECT_TRUE(sb.HasRequiredModule(&needsAid));

  // Military starbase: gun, aid, shield (any), ruin, plain; never the repair module.
  EXPECT_EQ(sb.CountAvailableModules(true), 5);
  sb.AddModule(gun);
  // The gun is built now, and a built module is no longer available.
  EXPECT_EQ(sb.CountAvailableModules(true), 4);
  civ->Research().ResetResearch(4);
  aid->AddRequiredTech(3);  // not researched
  // Aid drops out for its unresearched tech, which leaves shield, ruin and plain.
  EXPECT_EQ(sb.CountAvailableModules(true), 3);
  sb.SetOwner(-1);
  // Without an owner there is no empire whose research could be asked, so nothing is available.
  EXPECT_EQ(sb.CountAvailableModules(true), 0);
}

TEST_F(StarbaseRecord, SaveLoadSaveIsIdentical) {
  classStarbase sb(static_cast<DWORD>(world.Galaxy().Registries().GetStarbaseModuleCount()));
  sb.m_lShipId = 17;
  sb.SetOwner(3);
  sb.m_lExtra = 9;
  // Fills the pair list, which is empty by default, so that the round trip covers its entries as
  // well as its count.
  sb.m_Pairs = {{1, 2}, {-3, 4}};
  // The automatic-build switch of the starbase details.
  sb.m_lStored1 = 1;
  sb.AddModule(gun);
  sb.AddModule(aid);
  MemBuffer first(nullptr);
  sb.Save(&first);
  const std::string bytes = Body(first);

  classStarbase back(static_cast<DWORD>(world.Galaxy().Registries().GetStarbaseModuleCount()));
  DWORD used = 0;
  ASSERT_EQ(back.Load(bytes.data(), static_cast<DWORD>(bytes.size()), &used, 52), 0);
  // Load must use up the body exactly; a caller reading several records in a row relies on this
  // count to find the next one.
  EXPECT_EQ(used, bytes.size());
  EXPECT_EQ(back.m_lOwner, 3);
  EXPECT_EQ(back.m_lStored1, 1);
  EXPECT_EQ(back.GetModelName(), sb.GetModelName());
  MemBuffer second(nullptr);
  back.Save(&second);
  // Covers the ship id, the extra value and the pairs, which are not compared one by one.
  EXPECT_EQ(Body(second), bytes);
}

TEST_F(StarbaseRecord, OlderVersionsAndTheVectorRebuild) {
  const DWORD slots = static_cast<DWORD>(world.Galaxy().Registries().GetStarbaseModuleCount());
  classStarbase sb(slots);
  sb.SetOwner(3);
  sb.AddModule(gun);
  sb.AddModule(aid);
  MemBuffer saved(nullptr);
  sb.Save(&saved);
  const std::string full = Body(saved);
  // The owner, the extra value and an empty pair count close the record.
  const size_t tail = 4 + 4 + 4;

  struct Case {
    DWORD version;
    size_t cut;  // bytes taken off the end
    LONG owner;
  };
  // Version 4 has none of the closing 12 bytes, so the owner stays -1. Version 49 is cut by 8 and
  // keeps the owner alone.
  for (const Case& c : {Case{4, tail, -1}, Case{49, tail - 4, 3}}) {
    const std::string bytes = full.substr(0, full.size() - c.cut);
    classStarbase back(slots);
    DWORD used = 0;
    EXPECT_EQ(back.Load(bytes.data(), static_cast<DWORD>(bytes.size()), &used, c.version), 0) << c.version;
    // For an older version Load must stop where that version's record ends and not look for the
    // later fields.
    EXPECT_EQ(used, bytes.size()) << c.version;
    EXPECT_EQ(back.m_lOwner, c.owner) << c.version;
    EXPECT_EQ(back.GetAttackAssist(0), 2) << c.version;
  }

  // Vector size 0: no vectors and no ability block in the record; both are
  // summed again from the modules built.
  const size_t vectorsAt = 4 * 4 + 4 + 4 + slots * 4 + 3 * 4;
  std::string rebuilt = full.substr(0, vectorsAt);
  const DWORD zero = 0;
  rebuilt.append(reinterpret_cast<const char*>(&zero), 4);
  // Leaves out 120 bytes: the vector size word, four vectors of 12 bytes, the ability count and
  // its block of 64. The closing fields then follow the zero word directly.
  rebuilt.append(full.substr(vectorsAt + 4 + 4 * 12 + 4 + 64));
  classStarbase back(slots);
  DWORD used = 0;
  ASSERT_EQ(back.Load(rebuilt.data(), static_cast<DWORD>(rebuilt.size()), &used, 52), 0);
  // The sums come out as in the original, 8 for the attack, because the registry still knows the
  // modules by their numbers.
  EXPECT_EQ(back.GetStarbaseAttack(-1), sb.GetStarbaseAttack(-1));
  EXPECT_EQ(back.GetAttackAssist(-1), sb.GetAttackAssist(-1));
  EXPECT_EQ(back.GetAbilityValue(SB_ATTACK), sb.GetAbilityValue(SB_ATTACK));
  EXPECT_EQ(back.m_lOwner, 3);
}

TEST_F(StarbaseRecord, StoredBlocksNeverWritePastTheirFields) {
  const DWORD slots = static_cast<DWORD>(world.Galaxy().Registries().GetStarbaseModuleCount());
  classStarbase wide(slots + 3);
  // Written straight into the slots, since the last three numbers have no module that AddModule
  // could take.
  for (DWORD i = 0; i < slots + 3; ++i) wide.m_BuiltModules[i] = 1;
  MemBuffer saved(nullptr);
  wide.Save(&saved);
  const std::string bytes = Body(saved);
  classStarbase narrow(2);
  DWORD used = 0;
  ASSERT_EQ(narrow.Load(bytes.data(), static_cast<DWORD>(bytes.size()), &used, 52), 0);
  EXPECT_EQ(used, bytes.size());
  // Only the two slots that exist are filled. The seven further entries are read past, which is
  // why the whole record still counts as used.
  EXPECT_EQ(narrow.m_BuiltModules, (std::vector<LONG>{1, 1}));

  // An ability block count past the end of the record fails the load.
  std::string broken = bytes;
  // Counted from the end, past 12 closing bytes, the block of 64 and the count itself, so the
  // number of slots does not matter.
  const size_t abilityCountAt = broken.size() - (4 + 4 + 4) - 64 - 4;
  const DWORD huge = 0x7FFFFFF0u;
  std::memcpy(&broken[abilityCountAt], &huge, 4);
  classStarbase back(slots);
  // The count must be compared with the bytes that remain before anything is read by it; the load
  // then returns 1 and logs the reason.
  EXPECT_EQ(back.Load(broken.data(), static_cast<DWORD>(broken.size()), &used, 52), 1);
  EXPECT_NE(world.Log().find("runs past the end"), std::string::npos);
}

TEST_F(StarbaseRecord, ModuleRecordRoundTrip) {
  // Gives the requirements and the model values of their own, so that a field lost on the way
  // shows up in the comparison.
  gun->AddRequiredTech(4);
  gun->SetRequiredModule(aid->m_lModuleNumber);
  gun->m_Model = "GunTurret";
  MemBuffer saved(nullptr);
  gun->Save(&saved);
  const std::string bytes = Body(saved);
  classStarbaseModule back;
  DWORD used = 0;
  ASSERT_EQ(back.Load(bytes.data(), static_cast<DWORD>(bytes.size()), &used, 52), 0);
  EXPECT_EQ(used, bytes.size());
  MemBuffer again(nullptr);
  back.Save(&again);
  EXPECT_EQ(Body(again), bytes);

  // A record that ends after the ability value takes its code from the text.
  const std::string older = bytes.substr(0, bytes.size() - (4 + 4 + 24));
  classStarbaseModule old;
  ASSERT_EQ(old.Load(older.data(), static_cast<DWORD>(older.size()), &used, 52), 0);
  // The text StarbaseAttack is still in the record and yields the code again. The beam value of 6
  // was in the part cut off, so it reads as 0.
  EXPECT_EQ(old.m_lAbility, SB_ATTACK);
  EXPECT_FLOAT_EQ(old.m_Attack[1], 0.0f);
}

}  // namespace
