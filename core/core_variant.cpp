/*
 * Stores one value whose type is known only at run time: a small number inside the object, or a
 * pointer to a heap copy or a counted interface. HoldsPointer makes that distinction for Clear,
 * Assign and GetData, so the three must agree with the setters on how each type is stored. The
 * setters drop the old value through Clear before they store the new payload, type and count. The
 * scalar getters compare the type, convert nothing and copy out of what GetData returns.
 */
#include "core/core_variant.h"

#include <cstring>

#include "core/core_unknown.h"
#include "platform/safeguards.h"

namespace {

// Relies on kCoreVariantString being the highest base type; Assign turns a value with a higher
// type number into an empty variant.
bool IsValidBaseType(DWORD type) { return type <= kCoreVariantString; }

}  // namespace

CCoreVariant::~CCoreVariant() { Clear(); }

std::size_t CCoreVariant::ElementWidth(DWORD type) {
  // The array flag is masked off, so an array type gives the width of one element.
  switch (type & ~kCoreVariantArray) {
    case kCoreVariantBlock:
    case kCoreVariantChar:
    case kCoreVariantUChar:
    case kCoreVariantByte:
      return 1;
    case kCoreVariantShort:
    case kCoreVariantUShort:
      return 2;
    case kCoreVariantInt:
    case kCoreVariantUInt:
    case kCoreVariantFloat:
      return 4;
    case kCoreVariantInt64:
    case kCoreVariantUInt64:
    case kCoreVariantDouble:
      return 8;
    case kCoreVariantGuid:
      return sizeof(GUID);
    case kCoreVariantUnknown:
      return sizeof(void*);  // one interface pointer
    default:
      // Empty values and strings end here, as they have no fixed element width.
      return 0;
  }
}

// True when the payload is a pointer that Clear has to release. A type stored through a pointer
// must be listed here, or its memory or reference would leak and GetData would return the
// pointer's own bytes.
bool CCoreVariant::HoldsPointer() const {
  if (IsArray()) return true;
  const DWORD type = GetType();
  return type == kCoreVariantBlock || type == kCoreVariantGuid || type == kCoreVariantUnknown ||
         type == kCoreVariantString;
}

// Each kind is released the way it was obtained: raw blocks with delete[] as unsigned char,
// strings with delete as std::string, interfaces with Release.
void CCoreVariant::Clear() {
  if (HoldsPointer() && m_Payload.ptr != nullptr) {
    const DWORD type = GetType();
    if (IsArray()) {
      // The array holds one reference for each non-null item; these go back before the block with
      // the pointers is freed.
      if (type == kCoreVariantUnknown) {
        ICoreUnknown** items = static_cast<ICoreUnknown**>(m_Payload.ptr);
        for (DWORD i = 0; i < m_dwCount; ++i)
          if (items[i] != nullptr) items[i]->Release();
      }
      delete[] static_cast<unsigned char*>(m_Payload.ptr);
    } else if (type == kCoreVariantString) {
      delete static_cast<std::string*>(m_Payload.ptr);
    } else if (type == kCoreVariantUnknown) {
      static_cast<ICoreUnknown*>(m_Payload.ptr)->Release();
    } else {
      delete[] static_cast<unsigned char*>(m_Payload.ptr);
    }
  }
  // Resetting all three fields makes a repeated call harmless, such as the destructor's after an
  // explicit Clear.
  m_Payload = {};
  m_dwType = kCoreVariantEmpty;
  m_dwCount = 0;
}

CCoreVariant& CCoreVariant::Assign(const CCoreVariant& other) {
  // Without this test, Clear would destroy the source before it is copied.
  if (this == &other) return *this;
  Clear();
  if (!IsValidBaseType(other.GetType())) return *this;
  if (!other.HoldsPointer()) {
    m_Payload = other.m_Payload;
    m_dwType = other.m_dwType;
    m_dwCount = other.m_dwCount;
    return *this;
  }
  if (other.m_Payload.ptr == nullptr) return *this;  // nothing to copy: empty

  const DWORD type = other.GetType();
  if (other.IsArray()) {
    const std::size_t bytes = ElementWidth(type) * other.m_dwCount;
    unsigned char* block = new unsigned char[bytes > 0 ? bytes : 1];
    std::memcpy(block, other.m_Payload.ptr, bytes);
    // The byte copy duplicated the pointers without counting them, so each non-null one gets a
    // reference here to match the Release in Clear.
    if (type == kCoreVariantUnknown) {
      ICoreUnknown** items = reinterpret_cast<ICoreUnknown**>(block);
      for (DWORD i = 0; i < other.m_dwCount; ++i)
        if (items[i] != nullptr) items[i]->AddRef();
    }
    m_Payload.ptr = block;
  } else if (type == kCoreVariantString) {
    m_Payload.ptr = new std::string(*static_cast<const std::string*>(other.m_Payload.ptr));
  } else if (type == kCoreVariantUnknown) {
    // The object itself is shared, not copied; both variants then hold a reference of their own.
    ICoreUnknown* unknown = static_cast<ICoreUnknown*>(other.m_Payload.ptr);
    unknown->AddRef();
    m_Payload.ptr = unknown;
  } else {
    // A block's count is its length in bytes, whereas a single GUID has count 1 and needs its full
    // size.
    const std::size_t bytes = type == kCoreVariantBlock ? other.m_dwCount : sizeof(GUID);
    unsigned char* block = new unsigned char[bytes > 0 ? bytes : 1];
    std::memcpy(block, other.m_Payload.ptr, bytes);
    m_Payload.ptr = block;
  }
  // Written last: if an allocation above throws, the variant is still the empty one Clear left,
  // with no payload to free.
  m_dwType = other.m_dwType;
  m_dwCount = other.m_dwCount;
  return *this;
}

// The result points into storage of this variant, possibly into the object itself, and is valid
// only until the value changes or the variant is destroyed.
const void* CCoreVariant::GetData() const {
  if (IsEmpty()) return nullptr;
  if (!HoldsPointer()) return m_Payload.bytes;
  if (GetType() == kCoreVariantString && !IsArray())
    return m_Payload.ptr != nullptr ? static_cast<const std::string*>(m_Payload.ptr)->data() : nullptr;
  // Returns the address of the pointer, not the interface, so a single interface reads like an
  // array with one element.
  if (GetType() == kCoreVariantUnknown && !IsArray()) return &m_Payload.ptr;
  return m_Payload.ptr;
}

// The width is not checked, so it must fit the inline payload; the callers here pass 8 bytes at
// most.
void CCoreVariant::SetScalar(DWORD type, const void* value, std::size_t width) {
  Clear();
  std::memcpy(m_Payload.bytes, value, width);
  m_dwType = type;
  m_dwCount = 1;
}

// Values must not point into this variant's own data, which Clear frees before the copy. The
// elements are copied as raw bytes, so interface pointers would get no references of their own.
void CCoreVariant::SetArray(DWORD type, const void* values, DWORD count) {
  Clear();
  if (values == nullptr || count == 0) return;
  const std::size_t width = ElementWidth(type);
  // One element is stored as a plain value without the array flag: one LONG becomes a
  // kCoreVariantInt, two become an 8-byte block flagged as an array.
  if (count == 1) {
    // A GUID cannot go through SetScalar: HoldsPointer reports it as a heap pointer, so Clear
    // would free its inline bytes as an address.
    if (type == kCoreVariantGuid) {
      SetGuid(static_cast<const GUID*>(values));
    } else {
      SetScalar(type, values, width);
    }
    return;
  }
  unsigned char* block = new unsigned char[width * count];
  std::memcpy(block, values, width * count);
  m_Payload.ptr = block;
  m_dwType = type | kCoreVariantArray;
  m_dwCount = count;
}

// In this group v is the setter's own copy, so its address stays valid while SetScalar clears the
// old value.
void CCoreVariant::SetChar(signed char v) { SetScalar(kCoreVariantChar, &v, sizeof(v)); }
void CCoreVariant::SetUChar(unsigned char v) { SetScalar(kCoreVariantUChar, &v, sizeof(v)); }
void CCoreVariant::SetByte(BYTE v) { SetScalar(kCoreVariantByte, &v, sizeof(v)); }
void CCoreVariant::SetShort(SHORT v) { SetScalar(kCoreVariantShort, &v, sizeof(v)); }
void CCoreVariant::SetUShort(WORD v) { SetScalar(kCoreVariantUShort, &v, sizeof(v)); }
void CCoreVariant::SetInt(LONG v) { SetScalar(kCoreVariantInt, &v, sizeof(v)); }
void CCoreVariant::SetUInt(DWORD v) { SetScalar(kCoreVariantUInt, &v, sizeof(v)); }
void CCoreVariant::SetInt64(LONGLONG v) { SetScalar(kCoreVariantInt64, &v, sizeof(v)); }
void CCoreVariant::SetUInt64(ULONGLONG v) { SetScalar(kCoreVariantUInt64, &v, sizeof(v)); }
void CCoreVariant::SetFloat(float v) { SetScalar(kCoreVariantFloat, &v, sizeof(v)); }
void CCoreVariant::SetDouble(double v) { SetScalar(kCoreVariantDouble, &v, sizeof(v)); }

void CCoreVariant::SetCharArray(const signed char* v, DWORD n) { SetArray(kCoreVariantChar, v, n); }
void CCoreVariant::SetUCharArray(const unsigned char* v, DWORD n) { SetArray(kCoreVariantUChar, v, n); }
void CCoreVariant::SetByteArray(const BYTE* v, DWORD n) { SetArray(kCoreVariantByte, v, n); }
void CCoreVariant::SetShortArray(const SHORT* v, DWORD n) { SetArray(kCoreVariantShort, v, n); }
void CCoreVariant::SetUShortArray(const WORD* v, DWORD n) { SetArray(kCoreVariantUShort, v, n); }
void CCoreVariant::SetIntArray(const LONG* v, DWORD n) { SetArray(kCoreVariantInt, v, n); }
void CCoreVariant::SetUIntArray(const DWORD* v, DWORD n) { SetArray(kCoreVariantUInt, v, n); }
void CCoreVariant::SetInt64Array(const LONGLONG* v, DWORD n) { SetArray(kCoreVariantInt64, v, n); }
void CCoreVariant::SetUInt64Array(const ULONGLONG* v, DWORD n) { SetArray(kCoreVariantUInt64, v, n); }
void CCoreVariant::SetFloatArray(const float* v, DWORD n) { SetArray(kCoreVariantFloat, v, n); }
void CCoreVariant::SetDoubleArray(const double* v, DWORD n) { SetArray(kCoreVariantDouble, v, n); }

void CCoreVariant::SetGuid(const GUID* guid) {
  Clear();
  if (guid == nullptr) return;
  unsigned char* copy = new unsigned char[sizeof(GUID)];
  std::memcpy(copy, guid, sizeof(GUID));
  m_Payload.ptr = copy;
  m_dwType = kCoreVariantGuid;
  m_dwCount = 1;
}

void CCoreVariant::SetGuidArray(const GUID* guids, DWORD count) {
  // Null is tested before the count, so a null pointer clears the value even with count 0.
  if (guids == nullptr) {
    Clear();
    return;
  }
  if (count == 0) return;  // keeps the old value, unlike the other array setters
  SetArray(kCoreVariantGuid, guids, count);
}

void CCoreVariant::SetBlock(const void* bytes, DWORD length) {
  Clear();
  if (bytes == nullptr) return;
  // A length of 0 still gives a value of block type with a non-null payload, while null bytes
  // leave the variant empty.
  unsigned char* block = new unsigned char[length > 0 ? length : 1];
  std::memcpy(block, bytes, length);
  m_Payload.ptr = block;
  m_dwType = kCoreVariantBlock;
  m_dwCount = length;
}

// Null becomes an empty string, not an empty variant. The temporary is built before the old value
// is cleared, so text may point into this variant's current string.
void CCoreVariant::SetString(const char* text) { SetString(std::string(text != nullptr ? text : "")); }

// Here text must not be the string this variant holds, because Clear deletes it before the copy is
// made.
void CCoreVariant::SetString(const std::string& text) {
  Clear();
  m_Payload.ptr = new std::string(text);
  m_dwType = kCoreVariantString;
  m_dwCount = static_cast<DWORD>(text.size());
}

bool CCoreVariant::GetString(std::string& out) const {
  if (m_dwType != kCoreVariantString || m_Payload.ptr == nullptr) return false;
  out = *static_cast<const std::string*>(m_Payload.ptr);
  return true;
}

// GetType leaves out the array flag, so an array passes too and yields its first element: GetInt
// on {7, 8} gives 7. On failure out is untouched.
bool CCoreVariant::GetScalar(DWORD type, void* out, std::size_t width) const {
  if (GetType() != type || m_dwCount == 0) return false;
  const void* data = GetData();
  if (data == nullptr) return false;
  std::memcpy(out, data, width);
  return true;
}

bool CCoreVariant::GetInt(LONG& out) const { return GetScalar(kCoreVariantInt, &out, sizeof(out)); }
bool CCoreVariant::GetUInt(DWORD& out) const { return GetScalar(kCoreVariantUInt, &out, sizeof(out)); }
bool CCoreVariant::GetFloat(float& out) const { return GetScalar(kCoreVariantFloat, &out, sizeof(out)); }
bool CCoreVariant::GetDouble(double& out) const { return GetScalar(kCoreVariantDouble, &out, sizeof(out)); }
bool CCoreVariant::GetGuid(GUID& out) const { return GetScalar(kCoreVariantGuid, &out, sizeof(out)); }

// No reference is added, so a caller that keeps the pointer beyond this value's life must add one.
// An array of interfaces gives null, since the whole type is compared with its flag.
ICoreUnknown* CCoreVariant::GetUnknown() const {
  if (m_dwType != kCoreVariantUnknown) return nullptr;
  return static_cast<ICoreUnknown*>(m_Payload.ptr);
}
