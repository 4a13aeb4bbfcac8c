/*
 * Keeps a list of turn events, writes it to and reads it from a binary record, and prints it as
 * readable lines. Saving puts a length word first, then the entry count, then a type word, a
 * payload size and the member values for each event. Loading reads the same layout from the count
 * onward, has CreateNewEvent pick the object for a type word, and lets that object decode its own
 * payload. The dump methods look up names in the current galaxy as they print, so the text depends
 * on what exists then, while the events themselves hold plain numbers.
 */
#include "galaxy/turn_event_log.h"

#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/text_helpers.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_registries.h"
#include "objects/planet.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "platform/debug_output.h"
#include "platform/safeguards.h"

namespace {

// An entry with this type word is the word alone, with no payload size after it. It equals -1 as a
// LONG.
constexpr DWORD kEmptyEntry = 0xFFFFFFFFu;

// Null stands both for no galaxy in use and for an id that is not found, and the dump methods then
// print the raw id. The starbase events look up their starbases here too.
const char* ShipName(LONG id) {
  classStarShip* ship = g_pGalaxy != nullptr ? g_pGalaxy->Objects().FindShipById(id) : nullptr;
  return ship != nullptr ? ship->GetName().c_str() : nullptr;
}

const char* PlanetName(LONG index) {
  classPlanet* planet = g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetPlanet(index) : nullptr;
  return planet != nullptr ? planet->GetName() : nullptr;
}

const char* ModuleName(LONG id) {
  classStarbaseModule* module =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindStarbaseModuleById(id) : nullptr;
  return module != nullptr ? module->m_Name.c_str() : nullptr;
}

// The step through DWORD keeps the value at 32 bits where unsigned long is wider: -1 prints as
// 4294967295, not as a sign-extended 64-bit number.
unsigned long U(LONG v) { return static_cast<unsigned long>(static_cast<DWORD>(v)); }
long L(LONG v) { return static_cast<long>(v); }

}  // namespace

// The text goes through "%s" because it can contain ship or planet names, and a percent sign in
// one must not be read as a format.
void CTurnEvent::DumpLine(bool toDebugger, const char* text) const {
  DebugMessage("%s", text);
  if (!toDebugger) return;
  plat::DebugOutput(text);
  plat::DebugOutput("\n");
}

void CTurnEvent::Dump(bool toDebugger) const {
  std::string line;
  FormatString(line, "CTurnEvent: Event Type = %lu", U(m_lType));
  DumpLine(toDebugger, line.c_str());
}

// Writes bare values with no type or size. CTurnEventLog::Save has already written MemberCount() *
// 4 as the payload size, so this must write exactly that many bytes or the following entries are
// misread.
void CTurnEvent::Save(MemBuffer& out) const {
  const LONG* values = Members();
  for (DWORD i = 0; i < MemberCount(); ++i) out.WriteValue(values[i]);
}

bool CTurnEvent::Load(const void* data, DWORD size, DWORD& consumed) {
  // The whole payload counts as consumed, even on failure or when it holds more than the members
  // need.
  consumed = size;
  const DWORD count = MemberCount();
  // Dividing the size avoids overflow in count * 4. With five members, 20 bytes pass and 19 fail,
  // since 19 / 4 is 4. Extra bytes at the end are accepted and ignored.
  if (size / 4 < count) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  LONG* values = Members();
  for (DWORD i = 0; i < count; ++i) {
    DWORD v = 0;
    // Builds the value from its highest byte down, so the data may be unaligned and the host's
    // byte order does not matter. Bytes 2C 01 00 00 give 0, 0, 1, then 1 * 256 + 44 = 300.
    for (int b = 3; b >= 0; --b) v = (v << 8) | bytes[i * 4 + static_cast<DWORD>(b)];
    values[i] = static_cast<LONG>(v);
  }
  return true;
}

// Value 0 is the ship's id, 1 and 2 the start, 3 and 4 the destination. The start is printed only
// when the ship is found.
void CTurnEventMoveShip::Dump(bool toDebugger) const {
  std::string line;
  if (const char* name = ShipName(m_Values[0]))
    FormatString(line, "Move Ship Event: Ship '%s' moves from %ld, %ld to %ld, %ld", name, L(m_Values[1]),
                 L(m_Values[2]), L(m_Values[3]), L(m_Values[4]));
  else
    FormatString(line, "Move Ship Event: Ship with ID: %lu could not be found, Dest = %ld, %ld",
                 U(m_Values[0]), L(m_Values[3]), L(m_Values[4]));
  DumpLine(toDebugger, line.c_str());
}

void CTurnEventShipCombat::Dump(bool toDebugger) const {
  std::string line;
  const char* attacker = ShipName(m_Values[0]);
  const char* defender = ShipName(m_Values[1]);
  const unsigned long winner = U(m_Values[2]);
  // Each side is looked up separately, so a ship that no longer exists costs only its own name and
  // the line still shows its id.
  if (attacker && defender)
    FormatString(line, "Ship Combat Event: Ship '%s' attacks ship '%s'  Winner=%lu", attacker, defender,
                 winner);
  else if (attacker)
    FormatString(line, "Ship Combat Event: Ship '%s' attacks ship with ID: %lu (not found)  Winner=%lu",
                 attacker, U(m_Values[1]), winner);
  else if (defender)
    FormatString(line, "Ship Combat Event: Ship with ID: %lu (not found) attacks ship '%s'  Winner=%lu",
                 U(m_Values[0]), defender, winner);
  else
    FormatString(line,
                 "Ship Combat Event: Ship with ID: %lu (not found) attacks ship with ID: %lu (not found)  "
                 "Winner=%lu",
                 U(m_Values[0]), U(m_Values[1]), winner);
  DumpLine(toDebugger, line.c_str());
}

void CTurnEventPlanetaryInvasion::Dump(bool toDebugger) const {
  std::string line;
  const char* ship = ShipName(m_Values[0]);
  const char* planet = PlanetName(m_Values[1]);
  if (ship && planet)
    FormatString(line, "Planetary Invasion Event: Ship '%s' invades planet '%s'  Success=%ld", ship, planet,
                 L(m_Values[2]));
  else if (ship)
    FormatString(line,
                 "Planetary Invasion Event: Ship '%s' invades planet with ID: %lu (not found)  Success=%lu",
                 ship, U(m_Values[1]), U(m_Values[2]));
  else if (planet)
    FormatString(line,
                 "Planetary Invasion Event: Ship with ID: %lu (not found) invades planet '%s'  Success=%lu",
                 U(m_Values[0]), planet, U(m_Values[2]));
  else
    FormatString(line,
                 "Planetary Invasion Event: Ship with ID: %lu (not found) invades planet with ID: %lu (not "
                 "found)  Winner=%lu",
                 U(m_Values[0]), U(m_Values[1]), U(m_Values[2]));
  DumpLine(toDebugger, line.c_str());
}

void CTurnEventConstructStarbase::Dump(bool toDebugger) const {
  std::string line;
  if (const char* name = ShipName(m_Values[0]))
    FormatString(line, "Construct Starbase Event: Starbase '%s'", name);
  else
    FormatString(line, "Construct Starbase Event: Starbase with ID: %lu (not found)", U(m_Values[0]));
  DumpLine(toDebugger, line.c_str());
}

void CTurnEventUpgradeStarbase::Dump(bool toDebugger) const {
  std::string line;
  const char* starbase = ShipName(m_Values[0]);
  // Modules come from the galaxy's registries, not its objects, so either lookup can fail without
  // the other.
  const char* module = ModuleName(m_Values[1]);
  if (starbase && module)
    FormatString(line, "Upgrade Starbase Event: Starbase '%s' Module = '%s'", starbase, module);
  else if (starbase)
    FormatString(line, "Upgrade Starbase Event: Starbase '%s' Module with ID: %ld (not found)", starbase,
                 L(m_Values[1]));
  else if (module)
    FormatString(line, "Upgrade Starbase Event: Starbase with ID: %lu (not found) Module = '%s'",
                 U(m_Values[0]), module);
  else
    FormatString(line, "Upgrade Starbase Event: Starbase with ID: %ld Module with ID: %ld (not found)",
                 L(m_Values[0]), L(m_Values[1]));
  DumpLine(toDebugger, line.c_str());
}

// Null comes back only for -1. An unknown type gets a plain base event, which lets a load carry on
// past it, but the type number survives only in the warning.
std::unique_ptr<CTurnEvent> CTurnEventLog::CreateNewEvent(LONG type) {
  if (type == -1) return nullptr;
  DebugMessage("WARNING: CreateNewEvent detected an UNKNOWN event with type = %ld", L(type));
  return std::make_unique<CTurnEvent>(TURN_EVENT_BASE);
}

std::unique_ptr<CTurnEvent> CQV2TurnEventLog::CreateNewEvent(LONG type) {
  switch (type) {
    case TURN_EVENT_MOVE_SHIP:
      return std::make_unique<CTurnEventMoveShip>();
    case TURN_EVENT_SHIP_COMBAT:
      return std::make_unique<CTurnEventShipCombat>();
    case TURN_EVENT_PLANETARY_INVASION:
      return std::make_unique<CTurnEventPlanetaryInvasion>();
    case TURN_EVENT_CONSTRUCT_STARBASE:
      return std::make_unique<CTurnEventConstructStarbase>();
    case TURN_EVENT_UPGRADE_STARBASE:
      return std::make_unique<CTurnEventUpgradeStarbase>();
    default:
      // The qualified call runs the base version; an unqualified one would call this method again
      // without end.
      return CTurnEventLog::CreateNewEvent(type);
  }
}

void CTurnEventLog::Save(MemBuffer& out) const {
  // Reserves the length word, which is filled in at the end once the size is known. The start is
  // taken after it, so the length does not count itself.
  const DWORD lengthAt = out.Write(nullptr, 4);
  const DWORD start = out.GetPosition();
  out.WriteValue(static_cast<DWORD>(m_Events.size()));
  for (const auto& event : m_Events) {
    out.WriteValue(static_cast<DWORD>(event->GetType()));
    out.WriteValue(event->MemberCount() * 4);
    event->Save(out);
  }
  void* data = nullptr;
  DWORD end = 0;
  out.GetData(data, end);
  // Covers the count word and all entries. One event with five members gives 4 + 4 + 4 + 20 = 32.
  const DWORD length = end - start;
  std::memcpy(static_cast<unsigned char*>(data) + lengthAt, &length, 4);
}

// Returns 0 on success and 1 on a damaged record. The data must begin at the count, so the length
// word that Save puts in front is not part of it.
int CTurnEventLog::Load(const void* data, DWORD size, DWORD& consumed) {
  consumed = 0;
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  DWORD count = 0;
  in.ReadValue(count);
  // Every entry takes at least its type word: a count beyond what the
  // record holds is damage, found before anything is made.
  if (in.GetError() != 0 || count > in.BytesLeft() / 4) {
    DebugError("Turn Event Log: damaged record (%lu entries in %lu bytes)", static_cast<unsigned long>(count),
               static_cast<unsigned long>(size));
    return 1;
  }
  // Events gather here first, so a failure part way leaves the log's present events as they were
  // and consumed at 0.
  std::vector<std::unique_ptr<CTurnEvent>> events;
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0;
    in.ReadValue(type);
    if (in.GetError() != 0) break;
    // Must come before the payload size is read, as an empty entry has none. It also keeps -1 away
    // from CreateNewEvent, so the event used below is not null.
    if (type == kEmptyEntry) continue;
    std::unique_ptr<CTurnEvent> event = CreateNewEvent(static_cast<LONG>(type));
    DWORD payload = 0;
    in.ReadValue(payload);
    if (in.GetError() != 0 || payload > in.BytesLeft()) {
      DebugError("Turn Event Log: entry %lu runs past the record", static_cast<unsigned long>(i));
      return 1;
    }
    // An entry without payload is dropped whatever its type, so the log can end up with fewer
    // events than the count says.
    if (payload == 0) continue;
    // Moves past the whole payload at once, so the next entry is found correctly however many
    // bytes the event uses.
    const void* bytes = in.ReadPointer(payload);
    DWORD used = 0;
    if (!event->Load(bytes, payload, used)) {
      DebugError("Turn Event Log: entry %lu of type %lu is cut short", static_cast<unsigned long>(i),
                 static_cast<unsigned long>(type));
      return 1;
    }
    events.push_back(std::move(event));
  }
  // Catches the break above, when a type word could not be read.
  if (in.GetError() != 0) {
    DebugError("Turn Event Log: the record is cut short");
    return 1;
  }
  // Replaces the earlier events rather than adding to them.
  m_Events = std::move(events);
  consumed = in.GetPosition();
  return 0;
}

void CTurnEventLog::Dump(bool toDebugger) const {
  std::string count;
  FormatString(count, "%lu Events are stored in the turn event log.",
               static_cast<unsigned long>(m_Events.size()));
  for (const char* line : {"Turn Event Log Data:", count.c_str()}) {
    DebugMessage("%s", line);
    if (toDebugger) {
      plat::DebugOutput(line);
      plat::DebugOutput("\n");
    }
  }
  for (const auto& event : m_Events) event->Dump(toDebugger);
}

// The argument has no effect. Pointers to events taken from the log are invalid afterwards.
void CTurnEventLog::Clear(bool) {
  // The log owns its events, so emptying it always deletes them.
  m_Events.clear();
}
