// Shared pieces of the definition records' save and load routines.
//
// Saved records are outside input: every "size word, then that many bytes"
// into a fixed field is checked against the field before anything is copied,
// and a record whose size word does not fit fails its load with a log line.
// Main thread only, like the save and load routines that use them.
#pragma once

#include <string>

#include "core/membuffer.h"
#include "core/saved_record.h"  // ReadFixedWidthText
#include "platform/win_types.h"

// Reads one size word and then that many bytes into each of count fields of
// fieldSize bytes (the rest of each field is zeroed). A size word larger than
// the field fails the read: logged with the record's name, nothing copied.
// Text fields keep their last byte NUL.
bool ReadSizedFieldGroup(MemBuffer& in, void* const* fields, int count, DWORD fieldSize, bool text,
                         const char* record);

// One size word and one fixed field, through the save stream's bounded read;
// a failure is logged with the record's name.
bool ReadSizedTextField(MemBuffer& in, char* field, DWORD fieldSize, const char* record);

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

// Copies text into a fixed field, cut to size - 1 characters, zero-filled.
void CopyToField(char* field, DWORD fieldSize, const char* text);
