// The empire's saved record: a fully populated empire saves, loads and
// saves the same bytes; records of older versions, written field by field
// from the format by the writer below (not by the code under test), load
// with their defaults; history is sampled from turn 1000 on; damaged
// records fail with a log line and never crash.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "data/empire_records.h"
#include "data/political_party.h"
#include "data/race_config.h"
#include "data/save_version.h"
#include "data/ship_style.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_espionage.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_improvements.h"
#include "empire/civilization_influence.h"
#include "empire/civilization_leases.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_race.h"
#include "empire/civilization_records.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/election.h"
#include "empire/trade_route.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_improvements.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "objects/planet.h"
#include "objects/spy_agent.h"
#include "objects/starship.h"
#include "platform/format.h"
#include "tests/game/small_galaxy.h"
#include "tests/game/test_ships.h"
#include "tests/support/local_player_scope.h"

namespace {

using SavedBytes = std::vector<unsigned char>;

// Copies the buffer's bytes from skip to the end, so the result outlives the buffer, which in
// SaveBody is a local. The skip must not be larger than the buffer, or the range would run
// backwards.
SavedBytes Contents(const MemBuffer& out, size_t skip) {
  void* data = nullptr;
  DWORD size = 0;
  out.GetData(data, size);
  const auto* bytes = static_cast<const unsigned char*>(data);
  return SavedBytes(bytes + skip, bytes + size);
}

// The record's body, past its length word.
SavedBytes SaveBody(const classCivilization& civ) {
  // Saving puts a length word in front, while loading takes the body without it. Dropping the word
  // here lets the result go straight into LoadBody and be compared with what FormatWriter builds.
  MemBuffer out(nullptr);
  civ.Records().SaveCivRecord(out);
  return Contents(out, sizeof(DWORD));
}

// Returns the loader's result, 0 for a record accepted and 1 for one refused. Without a version
// the body is read as the newest one. The value left in used is not passed on.
int LoadBody(classCivilization& civ, const SavedBytes& body, DWORD version = SAVE_VERSION) {
  DWORD used = 0;
  return civ.Records().LoadCivRecord(body.data(), static_cast<DWORD>(body.size()), used, version);
}

using qvtest::LocalPlayerScope;

// Gives the offset of the first match, or the size when the text is missing, so a missing text
// compares as later than any text found. Adding the lengths in the condition, instead of
// subtracting them, keeps the unsigned arithmetic from wrapping when the text is longer than the
// record.
size_t Find(const SavedBytes& bytes, const std::string& text) {
  for (size_t i = 0; i + text.size() <= bytes.size(); ++i)
    if (std::memcmp(bytes.data() + i, text.data(), text.size()) == 0) return i;
  return bytes.size();
}

// Fills the empire with values that differ from one another, saves it, loads the bytes into a
// second empire and saves that one too. Equal bytes alone would not reveal a field that both saves
// leave out, so the loaded state is also checked member by member.
TEST(CivilizationSave, AFullyPopulatedEmpireSavesLoadsAndSavesTheSameBytes) {
  qvtest::ShipWorld w;
  classGalaxy& g = w.Galaxy();
  LocalPlayerScope local(2);
  g.Calendar().SetTurnNumber(40);
  g.Settings().m_lBaseTradeRoutes = 3;
  classCivilization* civ = w.World().AddEmpire(2);
  // Slot 5 is the other side of the relations, the war, the agents and the trade route set up
  // below.
  w.World().AddEmpire(5);
  // The style is registered with the galaxy before the empire uses it. After loading, the second
  // empire must point to this very object, which is checked by address.
  auto* style = new CShipStyle();
  style->SetName("Spires");
  g.Ships().AddShipStyle(style);
  civ->Ships().SetShipStyle(style);
  civ->Elections().m_PoliticalParty = g.Registries().GetOrCreatePoliticalParty("Unity")->m_ID;

  civ->Banner().m_DisplayName = "The Exceedingly Long-Winded Realm of Names";  // cut to 31
  civ->Banner().m_RaceLeader = "Ovo";
  civ->Banner().m_Logo = "Gfx\\Race\\Logo.png";
  civ->Identity().m_RaceMusic = "Race09";
  civ->Identity().m_DialogueTag = "Generic";
  civ->Identity().m_Description = "A careful people.";
  civ->Identity().m_ResearchAdvantage = "Lasers";
  civ->Treasury().m_Treasury = 4321;
  civ->Research().ResetResearch(4);
  civ->Research().m_TechPoints[2] = 70;
  civ->Relations().m_Relation[5] = 6;
  civ->Treasury().m_CombatLevel = 2;
  civ->Treasury().m_EconomyBlockRest[7] = 8;
  civ->Ethics().m_Alignment = 61;
  // Entry 39 belongs to the last turn before the current turn 40, so it tests the far end of the
  // history that matters at this point of the game.
  civ->Statistics().GetHistory(3)[39] = 1234;
  civ->Statistics().m_LongestResearchName = "Hyperlattice";
  civ->Statistics().m_AvgApproval = 77;
  civ->Abilities().m_AbilityAdjust[8] = 5;
  civ->AI().m_ThreatAnnoyance[5] = 3;
  civ->AI().m_TradeDeals[5] = 2;
  civ->Improvements().m_SuperProjectIds = {4, 9};
  civ->Improvements().m_TradeGoodIds = {1};
  civ->Improvements().m_GalaxyAchievementIds = {6};
  // The two names go in against the order in which the record must hold them; the last check of
  // the test compares their offsets.
  civ->Improvements().m_NamedRecords.emplace("beta", CivImprovements::NamedRecord{7, 1, 2});
  civ->Improvements().m_NamedRecords.emplace("Alpha", CivImprovements::NamedRecord{8, 3, 4});
  // The sign matters to the reader of this test: from -12 here the loaded empire is expected to
  // show 12 as the last diplomacy turn with slot 5.
  civ->Relations().m_WarDeclaredTurn[5] = -12;
  civ->AI().m_Grievance[5] = 1.5f;
  civ->AI().m_AITraits[6] = 9;
  // Slots 0 to 2 are not filled, yet the loaded message is expected in slot 0. As both saves must
  // still give equal bytes, the slot's number cannot be part of the record.
  civ->Messages().GetMessageSlot(3)->m_InUse = 1;
  plat::CopyString(civ->Messages().GetMessageSlot(3)->m_Headline, ONNMessage::TEXT_SIZE, "Hello");
  auto* lease = new classLease();
  lease->m_Name = "Dock";
  civ->Leases().m_Leases.Append(lease);
  // Three parties are set up first, so that party 1, given its seats next, is within the count.
  civ->Elections().GetElection()->SetPartyCount(3);
  civ->Elections().GetElection()->SetSeats(1, 60);
  civ->Improvements().ResetImprovementObsolescence(3);
  civ->Improvements().SetImprovementObsolete(1, true);
  civ->Ethics().m_EthicalType = ETHICS_GOOD;
  civ->Relations().m_PendingWar[5] = 2;
  civ->AI().m_WeaponBasePreference[1] = 3;
  civ->Espionage().m_AgentsAvailable = 2;
  civ->Espionage().m_AgentsOnCiv[5] = 1;
  civ->Espionage().m_EspionageLevel[0] = 3;  // the 37th word of field 74
  civ->Relations().m_LastDiplomacyTurn[0] = 44;
  civ->Influence().m_InfluenceTotal = 321;
  auto* agent = new classSpyAgent();
  agent->SetOwnerIndex(2);
  agent->SetTargetIndex(5);
  agent->SetPlanetIndex(1);
  agent->SetTile(nullptr, 3, 4);
  civ->Espionage().AddOwnAgent(agent);
  civ->Abilities().m_RaceAbility[12] = 10;
  civ->Espionage().m_IntelTotal[5] = 60;
  // Kind 5 is kept by a load, unlike kind 21, which the test of older records expects to be
  // dropped.
  ONNMessage queued;
  queued.m_Kind = 5;
  plat::CopyString(queued.m_Headline, sizeof queued.m_Headline, "Queued");
  civ->Messages().PostMessage(queued, true);
  civ->AI().m_RoleDesignVersion[19] = 33;
  civ->Relations().m_CivMet[2] = civ->Relations().m_CivMet[5] = 1;
  civ->AI().m_AICensus.weight[3] = 4;
  civ->AI().m_WarTarget = 5;
  civ->Research().m_LastResearchBranch = "Hulls";
  // A route to slot 5's planet, served by a freighter.
  classPlanet* source = w.World().AddPlanet(5, 5, 2);
  classPlanet* destination = w.World().AddPlanet(20, 5, 5);
  classStarShip* freighter = w.World().AddShip(5, 5, 2);
  // The route has to be consistent from both ends. It names the freighter by pointer and by index,
  // while the ship itself is put on route duty and sent to the same planet as the route's current
  // target.
  CTradeRoute* route = civ->TradeRoutes().GetTradeRoute(0);
  route->m_pSource = source;
  route->m_pDestination = destination;
  route->m_pFreighter = freighter;
  route->m_lFreighterId = freighter->GetIndex();
  route->m_pCurrentTarget = destination;
  freighter->SetTradeRouteDuty(true);
  freighter->m_pTargetPlanet = destination;

  const SavedBytes first = SaveBody(*civ);
  // The second empire starts as slot 0, so whatever ties it to slot 2 has to come from the record.
  CivilizationState back(0);
  ASSERT_EQ(LoadBody(back, first), 0) << w.World().Log();
  // Loading alone does not finish the routes. This step has to come before the second save and
  // before the check of m_pFreighter, which expects the same ship object as in the first empire.
  back.Records().ResolveTradeRoutesAfterLoad();
  const SavedBytes second = SaveBody(back);
  EXPECT_TRUE(first == second);

  // State, not only bytes.
  EXPECT_EQ(back.Banner().m_DisplayName, "The Exceedingly Long-Winded Rea");
  EXPECT_EQ(back.Treasury().m_Treasury, 4321);
  EXPECT_EQ(back.Research().GetTechPoints(2), 70);
  EXPECT_EQ(back.Statistics().GetHistory(3)[39], 1234);
  EXPECT_EQ(back.Treasury().m_EconomyBlockRest[7], 8);
  EXPECT_EQ(back.Elections().m_PoliticalParty, civ->Elections().m_PoliticalParty);
  EXPECT_EQ(back.Ships().GetShipStyle(), style);
  EXPECT_EQ(back.Espionage().m_EspionageLevel[0], 3);
  EXPECT_EQ(back.Relations().m_LastDiplomacyTurn[0], 44);
  EXPECT_EQ(back.Relations().m_LastDiplomacyTurn[1], 0);
  EXPECT_EQ(back.Relations().m_LastDiplomacyTurn[5], 12);  // not saved: the turn of the war with slot 5
  EXPECT_EQ(back.Influence().m_InfluenceTotal, 321);
  EXPECT_EQ(back.AI().m_Grievance[5], 1.5f);
  EXPECT_EQ(back.Improvements().m_SuperProjectIds, (std::set<DWORD>{4, 9}));
  EXPECT_EQ(back.Relations().m_CivMet[5], 1);
  EXPECT_EQ(back.Relations().m_CivMet[2], 1);
  EXPECT_EQ(back.Relations().m_CivMet[6], 0);
  EXPECT_EQ(back.AI().m_AICensus.weight[3], 4);
  EXPECT_EQ(back.AI().m_WarTarget, 5);
  EXPECT_EQ(back.Research().m_LastResearchBranch, "Hulls");
  // Messages come back into the first slots.
  EXPECT_EQ(back.Messages().GetMessageSlot(0)->m_InUse, 1);
  EXPECT_STREQ(back.Messages().GetMessageSlot(0)->m_Headline, "Hello");
  EXPECT_EQ(back.Leases().m_Leases.Count(), 1);
  EXPECT_EQ(back.Elections().GetElection()->GetSeats(1), 60);
  ASSERT_EQ(back.Espionage().GetOwnAgents().size(), 1u);
  EXPECT_EQ(back.Espionage().GetOwnAgents()[0]->GetTargetIndex(), 5);
  EXPECT_EQ(back.Messages().GetQueuedMessageCount(), 1u);
  EXPECT_EQ(back.TradeRoutes().GetTradeRoute(0)->m_pFreighter, freighter);
  EXPECT_EQ(back.TradeRoutes().m_NumTradeRoutes, 1);
  // The unique improvements are stored by name without case.
  EXPECT_LT(Find(first, "Alpha"), Find(first, "beta"));
}

// Field by field as the format gives it, for the version asked; the
// oldest layouts end after the obsolete improvements (field 69).
struct FormatWriter {
  // The version picks the layout that Write produces. Bytes and marks pile up in the object, so
  // one writer serves for one record.
  explicit FormatWriter(DWORD v) : version(v) {}

  // The parameter's type sets the width in the record, four bytes for U and two for H, so the two
  // cannot be swapped even when the value is 0.
  void U(LONG x) { out.WriteValue(x); }
  void H(SHORT x) { out.WriteValue(x); }
  // The length comes first and no terminating zero follows: Ovo takes 4 + 3 = 7 bytes.
  void T(const std::string& s) {
    U(static_cast<LONG>(s.size()));
    out.Write(s.data(), static_cast<DWORD>(s.size()));
  }
  // Writes no count, for blocks whose count has been written separately or that have none.
  void Raw(const void* data, DWORD n) { out.Write(data, n); }
  // A counted block of words.
  void Words(const std::vector<LONG>& words) {
    U(static_cast<LONG>(words.size() * 4));
    Raw(words.data(), static_cast<DWORD>(words.size() * 4));
  }
  // One byte for each possible id, so 100 flags with {4} give the count 100 and then 100 bytes of
  // which only byte 4 is 1. The ids must be below n.
  void Flags(DWORD n, std::initializer_list<DWORD> set) {
    std::vector<unsigned char> flags(n, 0);
    for (DWORD i : set) flags[i] = 1;
    U(static_cast<LONG>(n));
    Raw(flags.data(), n);
  }
  // Before version 3 a set is a row of flags, from then on a count and the ids themselves.
  // Set(100, {3, 7}) takes 104 bytes in version 2 and 12 in version 3, as 2, 3, 7. The ids should
  // be given in ascending order, because the loaded std::set is saved in that order and compared
  // byte by byte.
  void Set(DWORD flagCount, std::initializer_list<DWORD> set) {
    if (version < 3) return Flags(flagCount, set);
    U(static_cast<LONG>(set.size()));
    for (DWORD i : set) U(static_cast<LONG>(i));
  }
  // Builds a table of 36 entries in which only entry 0 may differ: Slots(0, 12) is 12 followed by
  // 35 zeros.
  std::vector<LONG> Slots(LONG value, LONG first = 0) {
    std::vector<LONG> t(36, value);
    t[0] = first;
    return t;
  }
  // Remembers where the next field begins, so a mark has to be set just before the field is
  // written.
  void Mark(const char* name) { marks.emplace_back(name, out.GetPosition()); }
  // An unknown name, or a field the version does not have, gives 0. No real mark lies there, since
  // the first is set only after several fields have been written.
  size_t At(const char* name) const {
    for (const auto& [n, at] : marks)
      if (n == name) return at;
    return 0;
  }

  // The numbers at the ends of the lines are the format's field numbers. The turn and the
  // technology count should be those of the galaxy that will load the record; the comparison of
  // bytes for version 53 depends on it.
  SavedBytes Write(LONG turn, LONG techCount) {
    U(3), U(11), U(0), U(5);                                                        // 1-4
    for (const char* name : {"Old Realm", "Realm", "Ovo", "Home", "Sun"}) T(name);  // 5
    for (int i = 0; i < 9; ++i) T("Gfx\\p.png");                                    // 6
    if (version >= 44) T("Race44");                                                 // 7
    U(1), T(version >= 52 ? "Generic" : ""), U(4), U(-1), T("skills");              // 8-12
    // Only the tenth word differs from the rest, and it is the one expected back as the module
    // style 2.
    for (int i = 0; i < 10; ++i) U(i == 9 ? 2 : 0x11223344);                        // 13
    // Loading is expected to give 7, 9 and 10 for the AI abilities, the financial resources and
    // the CPU usage. Without these words they become 50, 100 and 0.
    if (version >= 41) U(7), U(8), U(9), U(10);                                     // 14
    if (version >= 43) T("Lasers");                                                 // 15
    U(500);                                                                         // 16
    Mark("techs");
    U(3);                                // 17
    // The points come before the technology: 20 points for technology 2.
    U(20), U(2);                         // 18, 19
    if (version >= 27) U(77);            // 20
    U(4);                                // 21
    Words(std::vector<LONG>(5000, -1));  // 22
    // Slot 1 has the only relation that is not zero. Records before version 53 carry no list of
    // empires met, and slot 1 must still load as met.
    std::vector<LONG> relations(36, 0);
    relations[1] = 5;
    Words(relations);                                                    // 23
    Words({33, 33, 34}), U(33), U(67), Words(std::vector<LONG>(10, 0));  // 24-26
    for (int i = 0; i < 5; ++i) U(0);                                    // 27
    U(50), Raw(std::string(50, '\0').data(), 50);                        // 28
    U(40), U(55), U(0), U(turn);                                         // 29, 30
    Mark("history");
    U(4000);  // 31
    std::vector<LONG> series(1000, 0);
    // The 4000 written above is the size of one series of 1000 words, yet eleven series follow it,
    // 44000 bytes in all.
    for (int s = 0; s < 11; ++s) Raw(series.data(), 4000);                // 32
    for (int i = 0; i < 9; ++i) U(0);                                     // 33-35
    Words(std::vector<LONG>(6, 0)), U(828), U(-1), U(-1), U(-1);          // 36-38
    H(0), H(0), H(0), H(0), T(""), U(-1), U(0), U(0), U(0), U(0), T("");  // 39-42
    H(0), U(0), H(0), T(""), U(0), H(0);                                  // 43-45
    // Here too the count covers one table only: 144 is 36 words, and two such tables follow.
    U(144), Raw(std::vector<LONG>(72, 0).data(), 288);                    // 46
    U(techCount), Words(Slots(0)), U(5), Words(Slots(0));                 // 47-50
    U(144);
    for (int i = 0; i < 6; ++i) Raw(Slots(0).data(), 144);            // 51
    // The oldest records end before field 80, where 99 occurs again, so for them the expected
    // influence total of 99 has to come from here.
    U(99);                                                            // 52
    // In version 2 this is the only place that holds achievement 4, as set C is not written before
    // version 3. Versions 3 to 7 have a shorter row of 12 flags instead, whose id 1 must not turn
    // up in any of the three sets.
    if (version < 8) version < 3 ? Flags(100, {4}) : Flags(12, {1});  // 53
    Mark("setB");
    Set(100, {3, 7});  // 54
    Mark("named");
    U(0), U(1), U(25);  // 55, 56
    U(144);
    for (int i = 0; i < 3; ++i) Raw(Slots(0).data(), 144);  // 57
    if (version >= 47) {
      T("New words");  // 58
    } else {
      // sizeof counts the final zero as well, so 15 bytes are written: nine letters and spaces, a
      // zero, four letters and another zero. The loaded description must end at the first zero and
      // drop what follows.
      const char old[] = "Old words\0junk";
      U(sizeof old), Raw(old, sizeof old);
    }
    const std::vector<float> grievance(36, 1.0f);
    U(144), Raw(grievance.data(), 144);  // 59
    Words(std::vector<LONG>(7, 0));      // 60
    Set(50, {2});                        // 61, set A
    // Version 2 has already given this set in field 53, so it must not appear a second time.
    if (version >= 3) Set(100, {4});     //     set C
    Words({-1, 10, 20});                 // 62
    U(50);
    // The slots write themselves, as does the election below, so for these two the inner layout is
    // taken from the classes and not spelled out here.
    for (int i = 0; i < 50; ++i) classTradeGoodSlot().Save(out);  // 63
    U(0), U(0);                                                   // 65, 66
    Mark("routes");
    U(0);  // 67
    Mark("election");
    // Older records hold a single zero for no election. From version 52 it is a chunk that starts
    // with its length, so the election must be written between Begin and End and nothing else may
    // be.
    if (version < 52) {
      U(0);  // 68: none
    } else {
      MemBufferChunk chunk;
      chunk.Begin(&out, MemBufferChunk::kWrite, 0);
      classElection().Save(out);
      chunk.End();
    }
    Mark("obsolete");
    // Two entries, of which the second is set. The loaded number is expected to be 2, the count of
    // entries and not of those marked.
    const unsigned char obsolete[] = {0, 1};
    U(2), Raw(obsolete, 2);  // 69
    Mark("ethics");
    // Records before version 44 are complete at this point. The mark set just before also tells
    // the damage test from where on a shortened record may still be valid.
    if (version < 44) return Contents(out, 0);
    U(1);                   // 70
    Words(Slots(0)), U(2);  // 71, 72
    Raw(std::vector<LONG>(6, 0).data(), 24);
    U(0), U(0), U(1);  // 73
    // This table goes out word by word with no size in front, unlike those written with Words.
    for (LONG x : Slots(0)) U(x);
    U(2);  // 74
    for (LONG x : Slots(0, 2)) U(x);
    // This 30 is expected back as the last diplomacy turn of slot 0, which stays 0 for records
    // that end earlier.
    U(30);  // 75
    U(0);   // 76
    Mark("agents");
    // A count of one, then the five words of that agent. The damage test overwrites the count in
    // one case and the first of the five words in another.
    U(1), U(3), U(1), U(0), U(4), U(6);      // 77
    U(-1);                                   // 78
    if (version >= 46) Words(Slots(0, 12));  // 79
    for (LONG x : Slots(0)) U(x);
    U(99);  // 80
    if (version >= 51) {
      Mark("queue");
      // 81: kind 21 is never queued; the newest record holds only the kept one.
      U(version == 51 ? 2 : 1);
      // The message to be dropped stands in front of the kept one, so the loader has to read it to
      // its end; otherwise the kept one would be read from the wrong place.
      if (version == 51) U(21), U(10), U(-1), T("spy");
      U(5), U(11), U(-1), T("kept");
    }
    T("");  // 82
    if (version >= 49) {
      // Only the last of the twenty entries is set, which shows that the whole table is read. For
      // records before version 49 all that is written is an empty block, and the entries are
      // expected to become 40, the turn set in the calendar.
      std::vector<LONG> versions(20, 0);
      versions[19] = 33;
      Words(versions);  // 83
    } else {
      U(0);
    }
    if (version >= 53) {
      // 84: the AI's working state, its 274 words in the format's order,
      // the last research branch, the colony ranks and the ship map.
      std::vector<LONG> words(274);
      // Each word carries its own position, so a value read from the wrong place shows up as a
      // wrong number. Word 0 is 1000, expected as notYet in the census.
      for (size_t k = 0; k < words.size(); ++k) words[k] = static_cast<LONG>(1000 + k);
      // The war target, a slot; met: slots 1 and 3.
      words[17] = 4;
      // Words 220 to 255 are one flag for each of the 36 slots, so 221 stands for slot 1 and 223
      // for slot 3. They need real flags in place of the running numbers.
      for (size_t k = 220; k < 256; ++k) words[k] = k == 221 || k == 223 ? 1 : 0;
      // The size has to cover everything that follows: 1096 bytes of words, 4 + 5 for the text, 4
      // + 8 for one colony rank and 4 + 12 for one ship, 1133 in all. Adding an entry below means
      // raising it.
      U(static_cast<LONG>(words.size() * 4 + 4 + 5 + 4 + 8 + 4 + 12));
      Raw(words.data(), static_cast<DWORD>(words.size() * 4));
      T("Hulls");
      U(1), U(17), U(2);        // planet 17 ranks second
      U(1), U(6), U(9), U(42);  // ship 42 on tile (6, 9)
    }
    return Contents(out, 0);
  }

  DWORD version;
  MemBuffer out{nullptr};
  // Names with the byte offsets at which their fields begin, in the order of writing.
  std::vector<std::pair<std::string, size_t>> marks;
};

// The race-definition key is not in the record: a load finds it in the race
// lists by race id and display name, else by race id alone where that names
// one race, else keeps the display name (the race file's own fallback).
TEST(CivilizationSave, TheInternalRaceNameComesBackFromTheRaceLists) {
  qvtest::ShipWorld w;
  const auto store = [](const char* name, const char* display, int id) {
    RaceConfig race;
    race.AddValue("Name", name);
    race.AddValue("DisplayName", display);
    race.SetInt("RaceID", id);
    StoreRaceConfig(race, true, -1);
  };
  // Id 3 belongs to one race and id 7 to two. This is what separates the cases: an unknown display
  // name is settled by id 3 alone, but under id 7 it stays ambiguous and is kept as the name.
  store("Tillan", "Tillan Reach", 3);
  store("Vey", "Vey Union", 7);
  store("Wen", "Wen Host", 7);
  const struct {
    const char* display;
    LONG raceId;
    const char* expected;
  } cases[] = {
      {"Tillan Reach", 3, "Tillan"},  // id and display name
      {"Free Tillan", 3, "Tillan"},   // renamed: the only race of id 3
      {"Wen Host", 7, "Wen"},         // the display name picks among races of one id
      {"Seven Suns", 7, "Seven Suns"}, {"Own Kind", 12, "Own Kind"},  // a custom race the lists do not hold
  };
  for (const auto& c : cases) {
    classCivilization* civ = w.World().AddEmpire(1);
    // The key is set on the saving side only to have something to compare with. It does not go
    // into the record, so the loaded name must have been looked up.
    civ->Banner().m_Name = c.expected;
    civ->Banner().m_DisplayName = c.display;
    civ->Banner().m_RaceID = c.raceId;
    CivilizationState back(0);
    ASSERT_EQ(LoadBody(back, SaveBody(*civ)), 0) << c.display;
    EXPECT_EQ(back.Banner().m_Name, civ->Banner().m_Name) << c.display;
  }
}

// The versions lie at and next to those where the layout changes, such as 43 and 44 or 51, 52 and
// 53, so a limit that is off by one shows up as a wrong default or a shifted read.
TEST(CivilizationSave, RecordsOfOlderVersionsLoadWithTheirDefaults) {
  qvtest::SmallGalaxy world;
  // The same turn 40 is passed to the writer below, which keeps the record and the calendar in
  // step.
  world.Galaxy().Calendar().SetTurnNumber(40);
  const LONG techs = world.Galaxy().Techs().GetTechCount();
  for (DWORD version : {2u, 3u, 8u, 27u, 41u, 43u, 44u, 46u, 47u, 49u, 51u, 52u, 53u}) {
    SCOPED_TRACE(version);
    FormatWriter writer(version);
    const SavedBytes body = writer.Write(40, techs);
    CivilizationState civ(0);
    ASSERT_EQ(LoadBody(civ, body, version), 0) << world.Log();
    EXPECT_EQ(civ.m_PlayerID, 3);
    EXPECT_EQ(civ.Identity().m_RaceMusic, version < 44 ? "Race05" : "Race44");
    EXPECT_EQ(civ.Race().m_AIAbilities, version < 41 ? 50 : 7);
    EXPECT_EQ(civ.Race().m_FinancialResources, version < 41 ? 100 : 9);
    EXPECT_EQ(civ.Race().m_CPUUsage, version < 41 ? 0 : 10);
    EXPECT_EQ(civ.Identity().m_ResearchAdvantage, version < 43 ? "" : "Lasers");
    EXPECT_EQ(civ.Research().m_ResearchCarry, version < 27 ? 0 : 77);
    EXPECT_EQ(civ.Identity().m_DialogueTag, "Generic");
    EXPECT_EQ(civ.Improvements().m_SuperProjectIds, (std::set<DWORD>{3, 7}));
    EXPECT_EQ(civ.Improvements().m_TradeGoodIds, (std::set<DWORD>{2}));
    EXPECT_EQ(civ.Improvements().m_GalaxyAchievementIds, (std::set<DWORD>{4}));
    EXPECT_EQ(civ.Identity().m_Description, version < 47 ? "Old words" : "New words");
    EXPECT_EQ(civ.Research().GetTechPoints(2), 20);
    EXPECT_EQ(civ.Banner().m_ModuleStyle, 2);
    EXPECT_EQ(civ.Relations().m_CivMet[1], 1);
    // Slot 3 is the empire itself, as its player id is 3. It counts as met even in the versions
    // that have no such list.
    EXPECT_EQ(civ.Relations().m_CivMet[3], 1);
    EXPECT_EQ(civ.Relations().m_CivMet[2], 0);
    EXPECT_EQ(civ.Improvements().GetNumObsoleteImprovements(), 2);
    // The oldest records end before the ethical type.
    EXPECT_EQ(civ.Ethics().m_EthicalType, version < 44 ? ETHICS_UNDECIDED : 1);
    EXPECT_EQ(civ.Abilities().m_RaceAbility[0], version < 46 ? 0 : 12);
    EXPECT_EQ(civ.Espionage().m_EspionageLevel[0], version < 44 ? 0 : 2);
    EXPECT_EQ(civ.Relations().m_LastDiplomacyTurn[0], version < 44 ? 0 : 30);
    EXPECT_EQ(civ.Espionage().GetOwnAgents().size(), version < 44 ? 0u : 1u);
    EXPECT_EQ(civ.Influence().m_InfluenceTotal, 99);
    EXPECT_EQ(civ.AI().m_RoleDesignVersion[0], version < 49 ? 40 : 0);
    EXPECT_EQ(civ.AI().m_RoleDesignVersion[19], version < 49 ? 40 : 33);
    // A queued message of kind 21 is read and dropped.
    ASSERT_EQ(civ.Messages().GetQueuedMessageCount(), version < 51 ? 0u : 1u);
    if (version >= 51) {
      EXPECT_STREQ(civ.Messages().GetQueuedMessage(0)->m_Headline, "kept");
    }
    // From version 53 the AI's working state; before it the defaults.
    EXPECT_EQ(civ.AI().m_AICensus.notYet, version < 53 ? 0 : 1000);
    EXPECT_EQ(civ.AI().m_WarTarget, version < 53 ? -1 : 4);
    EXPECT_EQ(civ.Research().m_LastResearchBranch, version < 53 ? "" : "Hulls");
    EXPECT_EQ(civ.Statistics().m_ColonyRank[17], version < 53 ? 0 : 2);
    EXPECT_EQ(civ.AI().m_ShipMap.count({6, 9}), version < 53 ? 0u : 1u);
    // The newest record saves back to the bytes the format gives.
    if (version == 53) {
      // The expected bytes come from the writer above, so this compares the save with the format
      // itself, not with another save.
      EXPECT_TRUE(SaveBody(civ) == body);
    }
  }
}

// A record has room for 1000 entries in each series, so longer games keep only every k-th turn.
// Entry t is filled with t + 1, which lets each loaded value tell the turn it was taken from.
TEST(CivilizationSave, HistoryIsSampledFromTurn1000On) {
  qvtest::SmallGalaxy world;
  CivilizationState civ(0);
  for (LONG t = 0; t < classCivilization::NUM_HISTORY_TURNS; ++t) civ.Statistics().GetHistory(0)[t] = t + 1;
  // At turn 2501 the step of 3 takes turns 0 to 2499, which is 834 samples, and the next entry
  // holds turn 2500 with its value 2501. At turns 1000 and 2500 the entry after the samples stays
  // 0.
  const struct {
    LONG turn;
    LONG step;       // k: every k-th turn is kept
    LONG samples;    // entries holding samples
    LONG lastEntry;  // the value after them: the turn before T, or 0
  } cases[] = {{999, 1, 1000, 0}, {1000, 2, 500, 0}, {2500, 3, 834, 0}, {2501, 3, 834, 2501}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turn);
    // The history stays the same in all cases; only the calendar changes, and with it the
    // sampling.
    world.Galaxy().Calendar().SetTurnNumber(c.turn);
    CivilizationState back(0);
    ASSERT_EQ(LoadBody(back, SaveBody(civ)), 0);
    const LONG* series = back.Statistics().GetHistory(0);
    // Entry j holds turn j times the step: with a step of 3, entry 833 is turn 2499 and its value
    // 2500.
    for (LONG j = 0; j < c.samples; ++j) ASSERT_EQ(series[j], j * c.step + 1) << j;
    // With all 1000 entries in use there is none left after the samples to look at.
    if (c.samples < 1000) {
      EXPECT_EQ(series[c.samples], c.lastEntry);
    }
    for (LONG j = c.samples + 1; j < 1000; ++j) ASSERT_EQ(series[j], 0) << j;
  }
}

TEST(CivilizationSave, DamagedRecordsFailWithTheFieldNamedAndNeverCrash) {
  qvtest::SmallGalaxy world;
  // The body is laid out as version 52 but is loaded below as the newest version. Its lack of the
  // AI's working state must not make it fail.
  FormatWriter writer(52);
  const SavedBytes body = writer.Write(0, world.Galaxy().Techs().GetTechCount());
  CivilizationState civ(0);
  // The whole body has to load first, so that the failures below can be put down to the damage.
  ASSERT_EQ(LoadBody(civ, body), 0);

  // Cut anywhere before the fields an older record may lack: refused.
  const size_t optional = writer.At("ethics");
  // Every length is tried in the first 600 bytes and in the last 3000, where the short fields lie.
  // In between, where long tables fill the record, steps of 53 keep the number of loads small.
  for (size_t cut = 0; cut < body.size(); cut += cut < 600 || cut + 3000 > body.size() ? 1 : 53) {
    const SavedBytes part(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
    // The same empire takes all the loads, so each one also starts from whatever the refused load
    // before it left behind.
    const int result = LoadBody(civ, part);
    // Past this mark a shorter body may pass for an older record, so either result is accepted
    // there and the load only has to return.
    if (cut < optional) {
      ASSERT_EQ(result, 1) << "cut at " << cut;
    }
  }

  // The offset counts from the mark; 4 steps over the agent count to the agent's first word.
  // Several values are chosen for their size: 0x40000000 ids of four bytes come to 0 in 32 bits,
  // and 0xFFFFFFF0 is -16 when signed. The values 13 and 36 are small but must be refused as well,
  // so a range check is needed, not only a check against the bytes left.
  const struct {
    const char* field;
    size_t offset;
    DWORD value;
    const char* logged;
  } cases[] = {
      {"techs", 0, 0x7FFFFFFF, "technology count"},
      {"history", 0, 0xFFFFFFF0, "history block size"},
      {"setB", 0, 0x40000000, "super-project set"},
      {"named", 0, 0x10000000, "unique-improvement count"},
      {"routes", 0, 13, "trade route count"},
      {"election", 0, 0x7FFFFFFF, "election's length"},
      {"obsolete", 0, 0x7FFFFFFF, "obsolete-improvement count"},
      {"agents", 0, 0x10000000, "agent count"},
      {"agents", 4, 36, "agent's empire or planet"},
      {"queue", 0, 0x10000000, "queued message count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    // Each case damages its own copy, so exactly one field is wrong at a time.
    SavedBytes bad = body;
    const size_t at = writer.At(c.field) + c.offset;
    ASSERT_GT(at, 0u);
    // Copied as bytes because the texts before a field have odd lengths and the position need not
    // be a multiple of four.
    std::memcpy(bad.data() + at, &c.value, sizeof c.value);
    CivilizationState damaged(0);
    EXPECT_EQ(LoadBody(damaged, bad), 1);
    // The refusal must also name the field in the log, so that a damaged save can be traced to its
    // place.
    EXPECT_NE(world.Log().find(c.logged), std::string::npos) << world.Log();
  }
}

}  // namespace
