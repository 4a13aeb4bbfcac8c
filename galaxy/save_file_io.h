// Bounded reads and the section tags shared by the saved-game sections
// (galaxy_save_file.cpp, galaxy_save_sections.cpp,
// galaxy_data_defs_section.cpp).
//
// A tag is a name of at most 19 characters zero-padded to 20 bytes; it is
// compared up to its first zero byte, so bytes after it never matter. Every
// reader here checks a stored length against the bytes left before it copies
// anything; a failed read leaves the buffer's error set. Any thread, one
// buffer per thread.
#pragma once

#include <string>
#include <vector>

#include "core/membuffer.h"
#include "platform/win_types.h"

constexpr DWORD SAVE_TAG_SIZE = 20;

// The tag: the name, then zero bytes up to 20.
void WriteSaveTag(MemBuffer& out, const char* name);
// True when the 20 bytes at tag hold name followed by a zero byte.
bool SaveTagIs(const unsigned char* tag, const char* name);
// The tag's name (up to its first zero byte, at most 20 characters), for
// the log.
std::string SaveTagName(const unsigned char* tag);

// n bytes (the caller checked they are left) into a field of fieldSize: the
// field's share kept, the rest of the field zeroed, the excess skipped.
void SkipIntoField(MemBuffer& in, void* field, DWORD fieldSize, DWORD n);
// u32 n and n bytes of text into a character field: at most fieldSize - 1
// (and at most limit) characters kept, always terminated, the rest skipped;
// cut tells whether anything was left out. False when n runs past the
// bytes left (nothing copied, the field emptied).
bool ReadTextIntoField(MemBuffer& in, char* field, DWORD fieldSize, DWORD limit, bool& cut);
// u32 n and n bytes into a string, n checked against the bytes left first.
bool ReadBoundedString(MemBuffer& in, std::string& out);
// u32 length and a record body of that many bytes, in place. False (the
// buffer's error set) when the length runs past the bytes left.
bool ReadSaveRecord(MemBuffer& in, const void*& body, DWORD& size);

// The count in front of a list of records: false (logged with where) when
// it is above limit or more than the bytes left could hold (a record takes
// at least its length word).
bool ReadSectionCount(MemBuffer& in, const char* where, DWORD limit, DWORD& n);
// Record i of a list; false (logged) when it runs past the bytes left.
bool ReadSectionRecord(MemBuffer& in, const char* where, DWORD i, const void*& body, DWORD& size);

// One record through its owner's Save. An owner that writes nothing (an
// empty definition) still gets an empty record, which keeps the entry's
// place, so the file stays readable.
template <typename Fn>
void SaveRecordOrEmpty(MemBuffer& out, Fn&& save) {
  const DWORD before = out.GetPosition();
  save();
  if (out.GetPosition() == before) {
    const DWORD empty = 0;
    out.Write(&empty, sizeof empty);
  }
}

// The sections a saved game may hold, in the order a save writes them, then
// the older ones a reader still accepts.
enum SaveSection : int {
  SAVE_CAMPAIGN_DATA,
  SAVE_SCENARIO_DATA,
  SAVE_CUSTOM_MAP,
  SAVE_DATA_DEFS,
  SAVE_GAME,
  SAVE_GALAXY,
  SAVE_FOW_MAP,
  SAVE_ZOC_MAP,
  SAVE_PLANETS,
  SAVE_STARS,
  SAVE_ANOMALIES,
  SAVE_RESOURCES,
  SAVE_ASTEROID_FIELDS,
  SAVE_MINING_BASES,
  SAVE_CIVS,
  SAVE_COLONIES,
  SAVE_RALLY_POINTS,
  SAVE_SHIPS,
  SAVE_FLEETS,
  SAVE_TURN_EVENT_LOG,
  SAVE_TREATIES,
  SAVE_LEGACY_CAMPAIGN,
  SAVE_LEGACY_SCENARIO,
  SAVE_LEGACY_INFLUENCE,
  SAVE_LEGACY_TECH_ORDER,
  SAVE_WORK_STATE,
  // The edition that made the save: written by the base game only (u32 1),
  // so an expansion save has none and keeps its bytes.
  SAVE_EDITION,
  SAVE_SECTION_COUNT,
  SAVE_UNKNOWN = SAVE_SECTION_COUNT,
  SAVE_END,
};

// The tag of a section ("ENDGALAXYDATA" for SAVE_END).
const char* SaveSectionTag(int section);
// The section a tag names; SAVE_UNKNOWN when none.
int FindSaveSection(const unsigned char* tag);

// Where a section of a saved game lies: its kind and its content (the bytes
// after its tag up to the next tag).
struct SaveSectionSpan {
  int kind = SAVE_UNKNOWN;
  DWORD start = 0;
  DWORD size = 0;
};
// The sections of a saved game in file order, walked as a load walks them
// (galaxy_save_file.cpp); empty (logged) for a file a load would refuse
// before reading any section.
std::vector<SaveSectionSpan> ListSaveSections(const void* data, DWORD size);

// Versions that change the envelope.
constexpr DWORD SAVE_DATA_DEFS_FOLDER_SINCE = 30;
constexpr DWORD SAVE_ANOMALY_COUNT_SINCE = 28;
constexpr DWORD SAVE_FIELD_COUNTS_SINCE = 39;
constexpr DWORD SAVE_INFLUENCE_BLOCK_BEFORE = 31;
constexpr DWORD SAVE_DESIGN_TURNS_SINCE = 49;
