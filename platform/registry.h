// The program's few registry values, kept in "registry.ini" in the user
// configuration folder: one section per key path (root name, a backslash and
// the subkey), one line per value; "@" names a key's unnamed value. Strings
// are stored between double quotes, so blanks at their ends survive; 32-bit
// numbers as "dword:" and eight hex digits, so a number and a string of one
// name stay distinguishable as they were in the registry.
//
// Any thread may call these.
#pragma once

#include <cstddef>

#include "platform/win_types.h"

namespace plat {

enum class RegistryRoot { CurrentUser, LocalMachine };

// A key exists once any value was written under it (or CreateRegistryKey).
bool RegistryKeyExists(RegistryRoot root, const char* subKey);
bool CreateRegistryKey(RegistryRoot root, const char* subKey);

// false (and out "" / *out untouched) when the key or value is missing or
// has the other type.
bool RegistryReadString(RegistryRoot root, const char* subKey, const char* valueName, char* out,
                        std::size_t outSize);
bool RegistryReadDword(RegistryRoot root, const char* subKey, const char* valueName, DWORD* out);

// Writes create the key.
bool RegistryWriteString(RegistryRoot root, const char* subKey, const char* valueName, const char* value);
bool RegistryWriteDword(RegistryRoot root, const char* subKey, const char* valueName, DWORD value);

}  // namespace plat
