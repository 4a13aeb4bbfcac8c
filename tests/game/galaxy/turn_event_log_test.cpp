/*
 * Checks the saved form of the turn event log in both directions, and what loading does with odd
 * or damaged records. A saved log is a run of 32-bit words: a length in bytes, the number of
 * entries, then for each event its type, its payload size in bytes and the payload. Saved yields
 * the whole run, while Load is given only what follows the length word. The round trip therefore
 * skips one word, and the table of hand-written records starts at the count.
 */
#include "galaxy/turn_event_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "galaxy/galaxy_events.h"
#include "tests/game/small_galaxy.h"

namespace {

using Words = std::vector<DWORD>;

Words Saved(const CTurnEventLog& log) {
  MemBuffer buffer(nullptr);
  log.Save(buffer);
  void* data = nullptr;
  DWORD size = 0;
  buffer.GetData(data, size);
  Words out(size / 4);
  std::memcpy(out.data(), data, out.size() * 4);
  return out;
}

TEST(TurnEventLog, AnEmptyLogSavesItsLengthAndACountOfZero) {
  CQV2TurnEventLog log;
  // The length does not count itself: 4 is the size of the count word alone.
  EXPECT_EQ(Saved(log), (Words{4, 0}));
}

TEST(TurnEventLog, EveryKindSavesAndLoadsItsMembers) {
  qvtest::SmallGalaxy world;
  CQV2TurnEventLog log;
  for (LONG type = TURN_EVENT_MOVE_SHIP; type <= TURN_EVENT_UPGRADE_STARBASE; ++type) {
    std::unique_ptr<CTurnEvent> event = log.CreateNewEvent(type);
    ASSERT_EQ(event->GetType(), type);
    // Each value names its type and position, so a member that is swapped or lands in another
    // event shows up. Member 3 of type 2 holds 203, which the dump below prints as part of the
    // ship's destination.
    for (DWORD i = 0; i < event->MemberCount(); ++i) event->Members()[i] = type * 100 + static_cast<LONG>(i);
    log.Append(std::move(event));
  }
  const Words saved = Saved(log);
  CQV2TurnEventLog loaded;
  DWORD consumed = 0;
  ASSERT_EQ(loaded.Load(saved.data() + 1, (static_cast<DWORD>(saved.size()) - 1) * 4, consumed), 0);
  EXPECT_EQ(consumed, saved[0]);
  // Saving the loaded log again compares every type and member at once.
  EXPECT_EQ(Saved(loaded), saved);
  loaded.Dump(false);
  EXPECT_NE(world.Log().find("5 Events are stored in the turn event log."), std::string::npos);
  EXPECT_NE(world.Log().find("Move Ship Event: Ship with ID: 200 could not be found, Dest = 203, 204"),
            std::string::npos);
}

// Records as a save may hold them (the body after the length word).
TEST(TurnEventLog, LoadKeepsWhatTheRecordHoldsAndRefusesDamage) {
  const struct {
    const char* name;
    Words body;
    int result;
    std::vector<LONG> types;  // of the events kept
    bool warned;
  } cases[] = {
      {"unknown type with a payload", {1, 7, 4, 9}, 0, {0}, true},
      {"unknown type without a payload", {1, 7, 0}, 0, {}, true},
      {"empty entry then a ship move", {2, 0xFFFFFFFFu, 2, 20, 1, 2, 3, 4, 5}, 0, {2}, false},
      {"payload longer than its members", {1, 5, 8, 77, 88}, 0, {5}, false},
      {"count beyond the record", {1000000}, 1, {}, false},
      {"payload beyond the record", {1, 2, 400, 1}, 1, {}, false},
      {"payload shorter than its members", {1, 3, 4, 1}, 1, {}, false},
      {"record cut inside an entry", {2, 5, 4, 1}, 1, {}, false},
  };
  for (const auto& c : cases) {
    qvtest::SmallGalaxy world;
    CQV2TurnEventLog log;
    // An event already in the log tells the outcomes apart: an accepted record replaces it, even
    // when nothing is kept from that record, and a refused one leaves it alone.
    log.Append(log.CreateNewEvent(TURN_EVENT_CONSTRUCT_STARBASE));
    DWORD consumed = 0;
    EXPECT_EQ(log.Load(c.body.data(), static_cast<DWORD>(c.body.size() * 4), consumed), c.result) << c.name;
    std::vector<LONG> types;
    for (const auto& event : log.Events()) types.push_back(event->GetType());
    // A damaged record leaves the log as it was.
    EXPECT_EQ(types, c.result == 0 ? c.types : std::vector<LONG>{TURN_EVENT_CONSTRUCT_STARBASE}) << c.name;
    EXPECT_EQ(world.Log().find("UNKNOWN event with type = 7") != std::string::npos, c.warned) << c.name;
  }
}

}  // namespace
