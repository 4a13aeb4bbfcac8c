// Pieces shared by the saved-record descriptions (core/saved_record.h) of
// the map objects and their type records: the nested QVObject record that
// opens every map object's record, a text kept to its field's length, and
// the Load that runs a description over one record body.
//
// Private to the objects/*_save.cpp units. Threads: as the records.
#pragma once

#include <string>

#include "core/membuffer.h"
#include "core/saved_record.h"
#include "data/record_io.h"
#include "platform/win_types.h"

namespace saved_layouts {

// The map object's own QVObject record, nested (length-prefixed).
template <class T>
SavedField<T> MapObjectBase() {
  return SavedRecord<T>::Custom(
      [](const T& r, MemBuffer& out) { r.QVObject::Save(&out); },
      [](T& r, MemBuffer& in, DWORD version) { return r.LoadNestedRecord(in, version) == 0; });
}

// A text (u32 length, characters) of which at most Cap characters are kept
// and the rest skipped; a length past the record fails (logged with the
// record's name). Save writes at most Cap characters.
template <class T, auto M, DWORD Cap>
SavedField<T> CappedText(const char* record) {
  static const char* const name = record;
  return SavedRecord<T>::Custom(
      [](const T& r, MemBuffer& out) {
        const std::string& text = r.*M;
        const DWORD length = static_cast<DWORD>(text.size() > Cap ? Cap : text.size());
        out.WriteValue(length);
        if (length != 0) out.Write(text.data(), length);
      },
      [](T& r, MemBuffer& in, DWORD) { return ReadCappedText(in, r.*M, Cap, name); });
}

// Loads one record body with the description: 0 on success, 1 when the
// description refused it (it logged the field).
template <class T>
LONG Load(const SavedRecord<T>& layout, T& record, const void* data, DWORD size, DWORD* bytesRead,
          DWORD version) {
  DWORD consumed = 0;
  const bool ok = data != nullptr && layout.Load(record, data, size, consumed, version);
  if (bytesRead != nullptr) *bytesRead = consumed;
  return ok ? 0 : 1;
}

}  // namespace saved_layouts
