// The "Component Defs" section of a saved game and the bucket record of one
// definition. Saved games are outside input: every count and length is
// checked against the bytes that are really there before anything is read
// or allocated, and a damaged section fails the load with a log line.
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/component_def.h"
#include "platform/safeguards.h"

namespace {

// A text is at least its length word; a pair is two texts.
constexpr DWORD kMinPairBytes = 8;
// An entry is at least its key's length word and its bucket record length.
constexpr DWORD kMinEntryBytes = 8;

}  // namespace

void CComponentDef::SaveBucket(MemBuffer& buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<DWORD>(m_Values.size()));
  // The multimap's order: names ascending, equal names in insertion order.
  for (const auto& pair : m_Values) {
    chunk.WriteString(pair.first);
    chunk.WriteString(pair.second);
  }
  chunk.End();
}

int CComponentDef::LoadBucket(const void* data, DWORD size, DWORD& consumed) {
  Clear();
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  DWORD count = 0;
  in.ReadValue(count);
  if (in.GetError() || count > in.BytesLeft() / kMinPairBytes) {
    consumed = in.GetBytesRead();
    CacheFields();
    return 0;
  }
  std::string name, value;
  for (DWORD i = 0; i < count; ++i) {
    in.ReadString(name);
    in.ReadString(value);
    if (in.GetError()) break;
    AddValue(name.c_str(), value.c_str());
  }
  consumed = in.GetBytesRead();
  if (in.GetError()) {
    Clear();
    CacheFields();
    return 0;
  }
  CacheFields();
  return 1;
}

DWORD SaveComponentDefs(MemBuffer& buffer) {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  const ComponentDefMap* registry = GetComponentDefs();
  chunk.WriteValue(static_cast<DWORD>(registry ? registry->size() : 0));
  if (registry) {
    for (const auto& entry : *registry) {
      chunk.WriteString(entry.first);
      entry.second.SaveBucket(buffer);
    }
  }
  return chunk.End();
}

int LoadComponentDefs(const void* data, DWORD size, DWORD& consumed) {
  ClearComponentDefs();
  ComponentDefMap* registry = GetComponentDefs();
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  auto fail = [&](const char* what) {
    DebugError("Component Defs: damaged section (%s); no definitions loaded.", what);
    ClearComponentDefs();
    consumed = in.GetBytesRead();
    return 0;
  };
  if (!registry) return fail("no galaxy to hold them");
  DWORD count = 0;
  in.ReadValue(count);
  if (in.GetError()) return fail("no entry count");
  if (count > in.BytesLeft() / kMinEntryBytes) return fail("entry count larger than the section");
  std::string key;
  for (DWORD i = 0; i < count; ++i) {
    DWORD length = 0;
    in.ReadString(key);
    in.ReadValue(length);
    if (in.GetError()) return fail("entry cut short");
    if (length == 0) continue;  // an empty record stands for no definition
    if (length > in.BytesLeft()) return fail("bucket record longer than the section");
    const void* record = in.ReadPointer(length);
    CComponentDef def;
    DWORD used = 0;
    if (!record || !def.LoadBucket(record, length, used)) return fail("bucket record damaged");
    std::string why;
    if (!ComponentValuesInRange(def, why)) {
      DebugError("Component Defs: \"%s\": %s.", key.c_str(), why.c_str());
      return fail("a statistic out of range");
    }
    // The first definition of a key wins, as the registry always held one.
    registry->emplace(key, def);
  }
  consumed = in.GetBytesRead();
  return 1;
}
