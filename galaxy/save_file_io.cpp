/*
 * Writes the section tags of a saved game and reads its tags, counts, texts and records out of a
 * MemBuffer. Loading a list starts with ReadSectionCount and then takes each entry through
 * ReadSectionRecord, which wraps ReadSaveRecord and adds a log line. The read position lives in
 * the buffer, so calls must follow the order of the stored data. The tag lookups in both
 * directions share kSectionTags, indexed by SaveSection.
 */
#include "galaxy/save_file_io.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "platform/safeguards.h"

void WriteSaveTag(MemBuffer& out, const char* name) {
  char tag[SAVE_TAG_SIZE] = {};
  // Every name of the format is shorter than the tag: one zero byte always follows.
  std::strncpy(tag, name, SAVE_TAG_SIZE - 1);
  out.Write(tag, SAVE_TAG_SIZE);
}

bool SaveTagIs(const unsigned char* tag, const char* name) {
  const size_t n = std::strlen(name);
  // The length test comes first so that tag[n] stays inside the 20 bytes. The zero test keeps a
  // prefix from matching: "Campaign" fails against "Campaign Data" because tag[8] is a space.
  return n < SAVE_TAG_SIZE && std::memcmp(tag, name, n) == 0 && tag[n] == 0;
}

std::string SaveTagName(const unsigned char* tag) {
  const char* text = reinterpret_cast<const char*>(tag);
  return std::string(text, strnlen(text, SAVE_TAG_SIZE));
}

void SkipIntoField(MemBuffer& in, void* field, DWORD fieldSize, DWORD n) {
  std::memset(field, 0, fieldSize);
  const DWORD keep = std::min(n, fieldSize);
  if (keep != 0) in.Read(field, keep);
  if (n > keep) in.ReadPointer(n - keep);
}

bool ReadTextIntoField(MemBuffer& in, char* field, DWORD fieldSize, DWORD limit, bool& cut) {
  std::memset(field, 0, fieldSize);
  cut = false;
  DWORD n = 0;
  if (!in.ReadValue(n)) return false;
  if (n > in.BytesLeft()) {
    in.ReadPointer(n);  // marks the buffer failed, as every overrun does
    return false;
  }
  // fieldSize must be at least 1, or the subtraction wraps. With a field of 32, a limit of 20 and
  // 25 characters stored, 20 are kept and cut becomes true.
  const DWORD room = std::min(fieldSize - 1, limit);
  const auto* bytes = static_cast<const char*>(n != 0 ? in.ReadPointer(n) : "");
  // Only text is cut: the zero bytes that pad a fixed field never count.
  const DWORD length = static_cast<DWORD>(strnlen(bytes, n));
  const DWORD keep = std::min(length, room);
  std::memcpy(field, bytes, keep);
  cut = length > keep;
  return true;
}

bool ReadBoundedString(MemBuffer& in, std::string& out) { return in.ReadString(out) != 0; }

bool ReadSaveRecord(MemBuffer& in, const void*& body, DWORD& size) {
  body = nullptr;
  size = 0;
  if (!in.ReadValue(size)) return false;
  if (size > in.BytesLeft()) {
    in.ReadPointer(size);
    size = 0;
    return false;
  }
  // An empty record still gets a non-null body, so a null body means the read failed.
  static const unsigned char kEmpty = 0;
  body = size != 0 ? in.ReadPointer(size) : &kEmpty;
  return true;
}

bool ReadSectionCount(MemBuffer& in, const char* where, DWORD limit, DWORD& n) {
  if (!in.ReadValue(n)) {
    DebugError("Loading %s: the section ends before its count", where);
    return false;
  }
  // Dividing the bytes left avoids the overflow a product with n could have: 40 bytes left allow
  // at most 10 records.
  if (n > in.BytesLeft() / sizeof(DWORD) || n > limit) {
    DebugError("Loading %s: a count of %u is more than the section or the table holds", where, n);
    return false;
  }
  return true;
}

bool ReadSectionRecord(MemBuffer& in, const char* where, DWORD i, const void*& body, DWORD& size) {
  if (ReadSaveRecord(in, body, size)) return true;
  DebugError("Loading %s: record %u runs past the section", where, i);
  return false;
}

namespace {

// The order must follow SaveSection; the assert below checks the number of tags, not their order.
const char* const kSectionTags[] = {
    "Campaign Data",  "Scenario Data",  "Custom Map", "Data Defs", "Game",        "Galaxy",
    "FOW Map",        "ZOC Map",        "Planets",    "Stars",     "Anomalies",   "Resources",
    "AsteroidFields", "AFMiningBases",  "Civs",       "Colonies",  "RallyPoints", "Ships",
    "Fleets",         "Turn Event Log", "Treaties",   "Campaign",  "Scenario",    "Influence",
    "Tech Order",     "Work State",     "Edition",
};
static_assert(sizeof kSectionTags / sizeof kSectionTags[0] == SAVE_SECTION_COUNT, "one tag per section");

}  // namespace

const char* SaveSectionTag(int section) {
  if (section == SAVE_END) return "ENDGALAXYDATA";
  return section >= 0 && section < SAVE_SECTION_COUNT ? kSectionTags[section] : "?";
}

int FindSaveSection(const unsigned char* tag) {
  for (int i = 0; i < SAVE_SECTION_COUNT; ++i)
    if (SaveTagIs(tag, kSectionTags[i])) return i;
  return SaveTagIs(tag, "ENDGALAXYDATA") ? SAVE_END : SAVE_UNKNOWN;
}
