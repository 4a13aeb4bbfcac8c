// CCoreVariant: one typed value of a property holder: a scalar, an array of
// scalars, a byte block, a GUID, a counted interface pointer or a text.
//
// A variant owns whatever its payload points to (blocks, GUID copies, texts,
// arrays) and holds one reference on an interface pointer; copies are deep
// (an interface pointer gains one more reference). Every setter clears the
// old value first. No locking: a variant belongs to one thread at a time.
// Pointers returned by GetData stay valid until the next change.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

class ICoreUnknown;

// Type codes; kCoreVariantArray marks an array of the base type. These codes
// are written into saved games.
enum : DWORD {
  kCoreVariantEmpty = 0,
  kCoreVariantBlock = 1,
  kCoreVariantChar = 2,
  kCoreVariantUChar = 3,
  kCoreVariantByte = 4,
  kCoreVariantShort = 5,
  kCoreVariantUShort = 6,
  kCoreVariantInt = 7,
  kCoreVariantUInt = 8,
  kCoreVariantInt64 = 9,
  kCoreVariantUInt64 = 10,
  kCoreVariantFloat = 11,
  kCoreVariantDouble = 12,
  kCoreVariantGuid = 13,
  kCoreVariantUnknown = 14,
  kCoreVariantString = 15,
  kCoreVariantArray = 0x80000000u,
};

class CCoreVariant {
 public:
  CCoreVariant() = default;
  CCoreVariant(const CCoreVariant& other) { Assign(other); }
  explicit CCoreVariant(const std::string& text) { SetString(text); }
  explicit CCoreVariant(const char* text) { SetString(text); }
  CCoreVariant& operator=(const CCoreVariant& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  virtual ~CCoreVariant();

  // Frees the payload (releases interface pointers) and leaves type 0.
  void Clear();
  // Deep copy of other.
  CCoreVariant& Assign(const CCoreVariant& other);

  // Base type code, without the array flag.
  DWORD GetType() const { return m_dwType & ~kCoreVariantArray; }
  bool IsArray() const { return (m_dwType & kCoreVariantArray) != 0; }
  bool IsEmpty() const { return m_dwType == kCoreVariantEmpty; }
  // Elements (1 for a scalar), bytes for a block, characters for a text.
  DWORD GetCount() const { return m_dwCount; }
  // Width in bytes of one element of a type; 0 for empty and text.
  static std::size_t ElementWidth(DWORD type);
  // The value's bytes: the scalar in place, or the block, array, GUID or
  // text characters; null when empty.
  const void* GetData() const;

  void SetChar(signed char v);
  void SetUChar(unsigned char v);
  void SetByte(BYTE v);
  void SetShort(SHORT v);
  void SetUShort(WORD v);
  void SetInt(LONG v);
  void SetUInt(DWORD v);
  void SetInt64(LONGLONG v);
  void SetUInt64(ULONGLONG v);
  void SetFloat(float v);
  void SetDouble(double v);

  // A null source or a count of 0 leaves the variant empty; a count of 1 makes
  // a scalar; more makes an array.
  void SetCharArray(const signed char* v, DWORD count);
  void SetUCharArray(const unsigned char* v, DWORD count);
  void SetByteArray(const BYTE* v, DWORD count);
  void SetShortArray(const SHORT* v, DWORD count);
  void SetUShortArray(const WORD* v, DWORD count);
  void SetIntArray(const LONG* v, DWORD count);
  void SetUIntArray(const DWORD* v, DWORD count);
  void SetInt64Array(const LONGLONG* v, DWORD count);
  void SetUInt64Array(const ULONGLONG* v, DWORD count);
  void SetFloatArray(const float* v, DWORD count);
  void SetDoubleArray(const double* v, DWORD count);

  // A null GUID clears. An array count of 0 leaves the variant as it was.
  void SetGuid(const GUID* guid);
  void SetGuidArray(const GUID* guids, DWORD count);
  // Copies length bytes; a null pointer leaves the variant empty.
  void SetBlock(const void* bytes, DWORD length);
  void SetString(const char* text);  // null is the empty text
  void SetString(const std::string& text);

  // Exact type only (the array flag ignored: an array answers its first
  // element). false and out untouched otherwise.
  bool GetString(std::string& out) const;
  bool GetInt(LONG& out) const;
  bool GetUInt(DWORD& out) const;
  bool GetFloat(float& out) const;
  bool GetDouble(double& out) const;
  bool GetGuid(GUID& out) const;
  // The held interface pointer without a new reference; null for other types.
  ICoreUnknown* GetUnknown() const;

 private:
  void SetScalar(DWORD type, const void* value, std::size_t width);
  void SetArray(DWORD type, const void* values, DWORD count);
  bool GetScalar(DWORD type, void* out, std::size_t width) const;
  bool HoldsPointer() const;

  union {
    unsigned char bytes[8];
    void* ptr;
  } m_Payload = {};
  DWORD m_dwType = kCoreVariantEmpty;
  DWORD m_dwCount = 0;
};
