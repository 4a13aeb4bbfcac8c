// The scenario's record inside a saved game ("Scenario Data").
//
// Layout (integers 32-bit little-endian, text = u32 length + bytes):
//   u32 n + n bytes base name; text file path; int32 player race;
//   u32 event count, each event (scenario_event.h);
//   texts title, image, intro scene, victory scene, conversation (versions
//   above 47 only), description, victory text, defeat text;
//   bytes minor invade, minor colonize;
//   u32 count + int32 team numbers; u32 count + texts of team names,
//   starting technologies, restricted technologies;
//   six blocks of u32 byte count + bytes: universe settings, relations,
//   victory rules, active, morality, intelligence;
//   bytes disable range, disable minor, disable espionage.
#include <algorithm>
#include <array>
#include <type_traits>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/scenario.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kRecord = "Scenario Data";
constexpr DWORD kLastVersionWithoutScenes = 47;
constexpr DWORD kMaxBaseNameLength = 259;
// The smallest saved event: kind, race, outcome and an empty text.
constexpr DWORD kMinEventBytes = 16;

// The six blocks in saved order, for writing (const state) and reading.
template <typename State>
auto BlocksOf(State& s) {
  using Pointer = std::conditional_t<std::is_const_v<State>, const void*, void*>;
  struct Block {
    Pointer data;
    DWORD size;
  };
  return std::array<Block, 6>{{{s.universe, sizeof s.universe},
                               {s.relations, sizeof s.relations},
                               {s.victoryRules, sizeof s.victoryRules},
                               {s.active, sizeof s.active},
                               {s.morality, sizeof s.morality},
                               {s.intelligence, sizeof s.intelligence}}};
}

bool Fail(const char* what, DWORD value) {
  DebugError("%s: %s (%u)", kRecord, what, value);
  return false;
}

// A u32 count of items that take at least itemBytes each: more than the
// record can still hold fails before anything is allocated.
bool ReadCount(MemBuffer& in, DWORD itemBytes, DWORD& count, const char* what) {
  if (!in.ReadValue(count)) return Fail(what, 0);
  if (count > in.BytesLeft() / itemBytes) return Fail(what, count);
  return true;
}

bool ReadTexts(MemBuffer& in, std::vector<std::string>& out, const char* what) {
  DWORD count = 0;
  if (!ReadCount(in, sizeof(DWORD), count, what)) return false;
  for (DWORD i = 0; i < count; ++i) {
    std::string text;
    if (!in.ReadString(text) && in.GetError() != 0) return Fail(what, count);
    out.push_back(std::move(text));
  }
  return true;
}

void WriteTexts(MemBuffer& out, const std::vector<std::string>& texts) {
  out.WriteValue(static_cast<DWORD>(texts.size()));
  for (const std::string& text : texts) out.WriteString(text);
}

}  // namespace

DWORD CScenario::SaveState(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  const SavedState& s = m_Saved;
  const DWORD nameLength = static_cast<DWORD>(std::min<std::size_t>(s.baseName.size(), kMaxBaseNameLength));
  buffer.WriteValue(nameLength);
  buffer.Write(s.baseName.data(), nameLength);
  buffer.WriteString(s.filePath);
  buffer.WriteValue(s.playerRace);
  buffer.WriteValue(static_cast<DWORD>(m_Events.size()));
  for (const std::unique_ptr<CQVEvent>& event : m_Events) event->Save(buffer);
  for (const std::string* text : {&s.title, &s.image, &s.introScenePath, &s.victoryScenePath, &s.conversation,
                                  &s.description, &s.victoryText, &s.defeatText})
    buffer.WriteString(*text);
  buffer.WriteValue(s.minorInvade);
  buffer.WriteValue(s.minorColonize);
  buffer.WriteValue(static_cast<DWORD>(s.teamNumbers.size()));
  for (LONG team : s.teamNumbers) buffer.WriteValue(team);
  WriteTexts(buffer, s.teamNames);
  WriteTexts(buffer, s.startingTechs);
  WriteTexts(buffer, s.restrictedTechs);
  for (const auto& block : BlocksOf(s)) {
    buffer.WriteValue(block.size);
    buffer.Write(block.data, block.size);
  }
  buffer.WriteValue(s.disableRange);
  buffer.WriteValue(s.disableMinor);
  buffer.WriteValue(s.disableEspionage);
  return chunk.End();
}

bool CScenario::ReadRecord(MemBuffer& in, DWORD saveVersion, SavedState& s,
                           std::vector<std::unique_ptr<CQVEvent>>& events) {
  DWORD nameLength = 0;
  in.ReadValue(nameLength);
  if (nameLength > kMaxBaseNameLength || nameLength > in.BytesLeft())
    return Fail("base name longer than its field of 259 characters", nameLength);
  s.baseName.assign(static_cast<const char*>(nameLength ? in.ReadPointer(nameLength) : ""), nameLength);
  in.ReadString(s.filePath);
  in.ReadValue(s.playerRace);
  if (s.playerRace < 0 || s.playerRace >= NUM_SCENARIO_RACES)
    return Fail("player race outside the race table", static_cast<DWORD>(s.playerRace));

  DWORD eventCount = 0;
  if (!ReadCount(in, kMinEventBytes, eventCount, "event count larger than the record")) return false;
  for (DWORD i = 0; i < eventCount; ++i) {
    std::unique_ptr<CQVEvent> event = CQVEvent::Load(in, kRecord);
    if (!event) return false;
    events.push_back(std::move(event));
  }

  if (saveVersion > kLastVersionWithoutScenes)
    for (std::string* text : {&s.title, &s.image, &s.introScenePath, &s.victoryScenePath, &s.conversation})
      in.ReadString(*text);
  for (std::string* text : {&s.description, &s.victoryText, &s.defeatText}) in.ReadString(*text);
  in.ReadValue(s.minorInvade);
  in.ReadValue(s.minorColonize);

  DWORD teamCount = 0;
  if (!ReadCount(in, sizeof(LONG), teamCount, "team count larger than the record")) return false;
  for (DWORD i = 0; i < teamCount; ++i) {
    LONG team = 0;
    in.ReadValue(team);
    s.teamNumbers.push_back(team);
  }
  if (!ReadTexts(in, s.teamNames, "team name count larger than the record") ||
      !ReadTexts(in, s.startingTechs, "starting technology count larger than the record") ||
      !ReadTexts(in, s.restrictedTechs, "restricted technology count larger than the record"))
    return false;

  for (const auto& block : BlocksOf(s)) {
    DWORD size = 0;
    in.ReadValue(size);
    // A block may hold fewer bytes than its field (the rest stays), never
    // more.
    if (size > block.size) return Fail("block larger than its field", size);
    if (size > 0 && !in.Read(block.data, size)) return Fail("record ends inside a block", size);
  }
  in.ReadValue(s.disableRange);
  in.ReadValue(s.disableMinor);
  in.ReadValue(s.disableEspionage);
  if (in.GetError() != 0) return Fail("record ends early", in.GetPosition());
  return true;
}

int CScenario::LoadState(const void* data, DWORD size, DWORD& consumed, DWORD saveVersion) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  SavedState staged = m_Saved;
  std::vector<std::unique_ptr<CQVEvent>> events;
  const bool ok = ReadRecord(in, saveVersion, staged, events);
  consumed = in.GetPosition();
  if (!ok) return 0;
  m_Saved = std::move(staged);
  for (std::unique_ptr<CQVEvent>& event : events) AddEvent(std::move(event));
  return 1;
}
