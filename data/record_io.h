// Shared pieces of the definition records' hand-written save and load
// routines and of their data readers. Records described by a SavedRecord
// (core/saved_record.h) need none of these for their fields.
// Main thread only, like the routines that use them.
#pragma once

#include <string>

#include "core/membuffer.h"
#include "core/saved_record.h"  // ReadFixedWidthText
#include "platform/win_types.h"

// count bytes of which at most fieldSize go into the field: the rest of the
// field is zeroed and the bytes past it are skipped, so a stored count larger
// than the field never writes past it. A count past the end of the record
// fails the read: logged with the record's name, the field zeroed.
bool ReadCappedBytes(MemBuffer& in, DWORD count, void* field, DWORD fieldSize, const char* record);
// One size word, then ReadCappedBytes with it.
bool ReadCappedBlock(MemBuffer& in, void* field, DWORD fieldSize, const char* record);

// A text (size word and characters) kept up to maxChars characters; the rest
// is skipped. A size past the end of the record fails the read (logged).
bool ReadCappedText(MemBuffer& in, std::string& out, DWORD maxChars, const char* record);

// A nested record: its size word, then a pointer to its body (null for an
// empty one) and the reader moved past it. False, with nothing read past
// the size word, when the body runs past the end of the record.
bool ReadNestedRecord(MemBuffer& in, const void*& body, DWORD& size);

// Copies text into a fixed field, cut to size - 1 characters, zero-filled.
void CopyToField(char* field, DWORD fieldSize, const char* text);
