// The improvement database in the saved game ("ImprovementDB" of the
// definitions section): a magic word, the next index and one chunk per
// record, each record its index and its properties with their type codes.
//
// Saved games are outside input: every count and length is checked against
// the bytes left before anything is allocated, and a malformed record fails
// the whole load (logged) so no half-read database is kept.
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "data/name_tables.h"
#include "data/planet_imp_database.h"
#include "platform/safeguards.h"

namespace {

// Saves up to version 33 wrapped the properties in a block of their own.
constexpr DWORD kLastVersionWithPropertyBlock = 33;

// Bytes of one element of a saved type; the one- and two-byte codes are
// saved at their own width.
DWORD SavedWidth(DWORD type) {
  switch (type) {
    case kCoreVariantBlock:
    case kCoreVariantString:
      return 1;
    case kCoreVariantEmpty:
    case kCoreVariantUnknown:
      return 0;
    default:
      return static_cast<DWORD>(CCoreVariant::ElementWidth(type));
  }
}

struct SaveContext {
  MemBufferChunk* chunk;
};

void SaveProperty(const char* name, CCoreVariant* value, void* user) {
  MemBufferChunk& chunk = *static_cast<SaveContext*>(user)->chunk;
  const DWORD nameLength = static_cast<DWORD>(std::strlen(name));
  chunk.WriteValue(nameLength);
  chunk.Write(name, nameLength);
  DWORD type = value->GetType();
  if (type == kCoreVariantUnknown) type = kCoreVariantEmpty;  // pointers mean nothing in a file
  const DWORD count = value->GetCount();
  chunk.WriteValue(count);
  chunk.WriteValue(type);
  const DWORD bytes = count * SavedWidth(type);
  if (bytes != 0 && value->GetData() != nullptr) chunk.Write(value->GetData(), bytes);
}

// Sets value from count elements of a saved type at data.
void SetFromSaved(CCoreVariant& value, DWORD type, DWORD count, const void* data) {
  const bool array = count >= 2;
  switch (type) {
    case kCoreVariantBlock:
      value.SetBlock(data, count);
      break;
    case kCoreVariantString:
      value.SetString(std::string(static_cast<const char*>(data), count));
      break;
    case kCoreVariantChar:
      array ? value.SetCharArray(static_cast<const signed char*>(data), count)
            : value.SetChar(*static_cast<const signed char*>(data));
      break;
    case kCoreVariantUChar:
      array ? value.SetUCharArray(static_cast<const unsigned char*>(data), count)
            : value.SetUChar(*static_cast<const unsigned char*>(data));
      break;
    case kCoreVariantByte:
      array ? value.SetByteArray(static_cast<const BYTE*>(data), count)
            : value.SetByte(*static_cast<const BYTE*>(data));
      break;
    default: {
      // The wider scalars: copied out first, the saved bytes need no
      // alignment.
      const std::size_t width = CCoreVariant::ElementWidth(type);
      std::string copy(static_cast<const char*>(data), count * width);
      const void* p = copy.data();
      switch (type) {
        case kCoreVariantShort:
          array ? value.SetShortArray(static_cast<const SHORT*>(p), count)
                : value.SetShort(*static_cast<const SHORT*>(p));
          break;
        case kCoreVariantUShort:
          array ? value.SetUShortArray(static_cast<const WORD*>(p), count)
                : value.SetUShort(*static_cast<const WORD*>(p));
          break;
        case kCoreVariantInt:
          array ? value.SetIntArray(static_cast<const LONG*>(p), count)
                : value.SetInt(*static_cast<const LONG*>(p));
          break;
        case kCoreVariantUInt:
          array ? value.SetUIntArray(static_cast<const DWORD*>(p), count)
                : value.SetUInt(*static_cast<const DWORD*>(p));
          break;
        case kCoreVariantInt64:
          array ? value.SetInt64Array(static_cast<const LONGLONG*>(p), count)
                : value.SetInt64(*static_cast<const LONGLONG*>(p));
          break;
        case kCoreVariantUInt64:
          array ? value.SetUInt64Array(static_cast<const ULONGLONG*>(p), count)
                : value.SetUInt64(*static_cast<const ULONGLONG*>(p));
          break;
        case kCoreVariantFloat:
          array ? value.SetFloatArray(static_cast<const float*>(p), count)
                : value.SetFloat(*static_cast<const float*>(p));
          break;
        case kCoreVariantDouble:
          array ? value.SetDoubleArray(static_cast<const double*>(p), count)
                : value.SetDouble(*static_cast<const double*>(p));
          break;
        case kCoreVariantGuid:
          array ? value.SetGuidArray(static_cast<const GUID*>(p), count)
                : value.SetGuid(static_cast<const GUID*>(p));
          break;
        default:
          break;
      }
    }
  }
}

bool ReadU32(MemBuffer& in, DWORD& value) {
  value = 0;
  return in.ReadValue(value) != 0;
}

}  // namespace

DWORD CPlanetImpDBRecord::Save(MemBuffer& buffer) {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<DWORD>(m_Index));
  chunk.WriteValue(static_cast<DWORD>(GetPropertyCount()));
  SaveContext context{&chunk};
  ForEachProperty(&SaveProperty, &context);
  return chunk.End();
}

bool CPlanetImpDBRecord::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  RemoveAllProperties();
  DWORD index = 0, count = 0;
  bool ok = ReadU32(in, index) && ReadU32(in, count);
  m_Index = static_cast<LONG>(index);
  if (ok && version <= kLastVersionWithPropertyBlock) {
    DWORD blockLength = 0;
    ok = ReadU32(in, blockLength) && blockLength <= in.BytesLeft();
  }
  // Each property takes at least its three length and type words.
  if (ok && count > in.BytesLeft() / 12) ok = false;
  for (DWORD i = 0; ok && i < count; ++i) {
    DWORD nameLength = 0, elements = 0, type = 0;
    if (!ReadU32(in, nameLength) || nameLength > in.BytesLeft()) {
      ok = false;
      break;
    }
    const char* name = static_cast<const char*>(nameLength != 0 ? in.ReadPointer(nameLength) : "");
    if (name == nullptr || !ReadU32(in, elements) || !ReadU32(in, type)) {
      ok = false;
      break;
    }
    const std::string propertyName(name, nameLength);
    const DWORD width = SavedWidth(type);
    const bool known = type <= kCoreVariantString && (width != 0 || type == kCoreVariantEmpty);
    CCoreVariant value;
    if (known && width != 0 && elements != 0) {
      if (elements > in.BytesLeft() / width) {
        ok = false;
        break;
      }
      const void* payload = in.ReadPointer(elements * width);
      if (payload == nullptr) {
        ok = false;
        break;
      }
      SetFromSaved(value, type, elements, payload);
    } else if (type == kCoreVariantString) {
      value.SetString("");  // an empty text stays a text
    }
    // An unknown type code has no payload and leaves the property empty.
    SetProperty(propertyName.c_str(), value);
  }
  consumed = in.GetBytesRead();
  SetInternalName(GetString(kPropInternalName).c_str());
  if (!ok || in.GetError() != 0) {
    DebugError("Improvement record %ld is damaged: it ends before its %lu properties do",
               static_cast<long>(m_Index), static_cast<unsigned long>(count));
    return false;
  }
  return true;
}

DWORD CPlanetImpDatabase::Save(MemBuffer& buffer) {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(PLANETIMP_DB_MAGIC);
  chunk.WriteValue(m_NextIndex);
  chunk.WriteValue(static_cast<DWORD>(m_Records.size()));
  for (const CCoreRef<IPlanetImpDBRecord>& record : m_Records) record->Save(buffer);
  return chunk.End();
}

bool CPlanetImpDatabase::Load(const void* data, DWORD size, DWORD& consumed, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  ClearRecords();
  DWORD magic = 0;
  ReadU32(in, magic);
  if (magic != PLANETIMP_DB_MAGIC) {
    DebugError("Improvement database in the saved game has the wrong magic number 0x%08lX",
               static_cast<unsigned long>(magic));
    consumed = in.GetBytesRead();
    return false;
  }
  DWORD count = 0;
  bool ok = ReadU32(in, m_NextIndex) && ReadU32(in, count) && count <= in.BytesLeft() / 4;
  for (DWORD i = 0; ok && i < count; ++i) {
    DWORD length = 0;
    if (!ReadU32(in, length) || length > in.BytesLeft()) {
      ok = false;
      break;
    }
    const void* bytes = length != 0 ? in.ReadPointer(length) : nullptr;
    CCoreRef<CPlanetImpDBRecord> record(new CPlanetImpDBRecord(this));
    DWORD used = 0;
    ok = record->Load(bytes != nullptr ? bytes : "", length, used, version);
    if (ok) AddRecord(record.Get(), false);  // the record keeps its saved SpecialID
  }
  consumed = in.GetBytesRead();
  if (!ok || in.GetError() != 0) {
    DebugError("Improvement database in the saved game is damaged; it was not loaded");
    ClearRecords();
    return false;
  }
  ReportUpgradeCycles();
  return true;
}
