// The turn event log: typed records of what happened in a turn (ship
// moves, ship combats, invasions, starbase construction and upgrades), with
// their saved record and a debug dump.
//
// The galaxy holds at most one log and empties it at the end of every AI
// turn. The recording operations store nothing, so no log exists while a
// game runs; the classes and the record below let a saved game that holds
// events be read (the loader then drops the log).
//
// Record (little-endian 32-bit values):
//   u32 length   bytes that follow (written by Save; Load gets the body)
//   u32 count    entries
//   per entry:   u32 type (0xFFFFFFFF: an empty entry, nothing follows),
//                u32 payload length, then the payload: the event's members
//                in the order of its class, 4 bytes each
// An entry of an unknown type becomes a bare event (type 0) with a warning;
// its payload is skipped. An entry whose payload length is 0 is not kept.
//
// Ownership: the log owns its events. Threads: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/win_types.h"

class MemBuffer;

enum : LONG {
  TURN_EVENT_BASE = 0,
  TURN_EVENT_MOVE_SHIP = 2,
  TURN_EVENT_SHIP_COMBAT = 3,
  TURN_EVENT_PLANETARY_INVASION = 4,
  TURN_EVENT_CONSTRUCT_STARBASE = 5,
  TURN_EVENT_UPGRADE_STARBASE = 6,
};

class CTurnEvent {
 public:
  explicit CTurnEvent(LONG type = TURN_EVENT_BASE) : m_lType(type) {}
  virtual ~CTurnEvent() = default;
  LONG GetType() const { return m_lType; }
  // One debug-log line naming the objects; with toDebugger also to the
  // debugger output.
  virtual void Dump(bool toDebugger) const;
  // The members, 4 bytes each.
  void Save(MemBuffer& out) const;
  // Reads the members from a payload of size bytes; false (nothing
  // changed) when the payload is shorter than the members. Bytes past the
  // members are skipped.
  bool Load(const void* data, DWORD size, DWORD& consumed);

  // The members after the type, in their saved order.
  virtual LONG* Members() { return nullptr; }
  virtual const LONG* Members() const { return nullptr; }
  virtual DWORD MemberCount() const { return 0; }

 protected:
  void DumpLine(bool toDebugger, const char* text) const;

 private:
  LONG m_lType;
};

// A turn event of one kind with N members, all -1 unless said.
template <LONG Type, DWORD N>
class CTurnEventOf : public CTurnEvent {
 public:
  CTurnEventOf() : CTurnEvent(Type) {
    for (LONG& value : m_Values) value = -1;
  }
  LONG* Members() override { return m_Values; }
  const LONG* Members() const override { return m_Values; }
  DWORD MemberCount() const override { return N; }
  LONG m_Values[N];
};

// Ship identifier, from x, from y, to x, to y.
class CTurnEventMoveShip : public CTurnEventOf<TURN_EVENT_MOVE_SHIP, 5> {
 public:
  void Dump(bool toDebugger) const override;
};
// Attacker ship identifier, defender ship identifier, winner.
class CTurnEventShipCombat : public CTurnEventOf<TURN_EVENT_SHIP_COMBAT, 3> {
 public:
  void Dump(bool toDebugger) const override;
};
// Ship identifier, planet index, success (0 at first).
class CTurnEventPlanetaryInvasion : public CTurnEventOf<TURN_EVENT_PLANETARY_INVASION, 3> {
 public:
  CTurnEventPlanetaryInvasion() { m_Values[2] = 0; }
  void Dump(bool toDebugger) const override;
};
// Starbase ship identifier.
class CTurnEventConstructStarbase : public CTurnEventOf<TURN_EVENT_CONSTRUCT_STARBASE, 1> {
 public:
  void Dump(bool toDebugger) const override;
};
// Starbase ship identifier, starbase module identifier.
class CTurnEventUpgradeStarbase : public CTurnEventOf<TURN_EVENT_UPGRADE_STARBASE, 2> {
 public:
  void Dump(bool toDebugger) const override;
};

class CTurnEventLog {
 public:
  CTurnEventLog() = default;
  virtual ~CTurnEventLog() = default;
  CTurnEventLog(const CTurnEventLog&) = delete;
  CTurnEventLog& operator=(const CTurnEventLog&) = delete;

  // -1 gives none; any other type a bare event, with a warning.
  virtual std::unique_ptr<CTurnEvent> CreateNewEvent(LONG type);

  // The recording operations of the ship and battle code. They store
  // nothing: no rule reads the log.
  void RecordMove(LONG ship, LONG fromX, LONG fromY, LONG toX, LONG toY) {}
  void RecordShipCombat(LONG attacker, LONG defender, LONG winner) {}
  void RecordInvasion(LONG ship, LONG planet, LONG success) {}
  void RecordConstructStarbase(LONG starbase) {}
  void RecordUpgradeStarbase(LONG starbase, LONG module) {}

  // Writes the whole record, its length first.
  void Save(MemBuffer& out) const;
  // Reads a record body (after its length) of size bytes; consumed gets
  // the bytes read. 0 on success; 1, logged, when the record is damaged:
  // the log then keeps the events it had before.
  int Load(const void* data, DWORD size, DWORD& consumed);
  void Dump(bool toDebugger) const;
  // With deleteEvents the events are deleted; the list is empty either way.
  void Clear(bool deleteEvents);

  const std::vector<std::unique_ptr<CTurnEvent>>& Events() const { return m_Events; }
  void Append(std::unique_ptr<CTurnEvent> event) { m_Events.push_back(std::move(event)); }

 private:
  std::vector<std::unique_ptr<CTurnEvent>> m_Events;
};

class CQV2TurnEventLog : public CTurnEventLog {
 public:
  // Types 2..6 make their records; any other goes to the base.
  std::unique_ptr<CTurnEvent> CreateNewEvent(LONG type) override;
};
