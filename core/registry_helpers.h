// The game's three registry helpers over the platform's registry stand-in
// (an INI file in the user's configuration folder), with the registry roots
// under the names the game uses. Any thread may call them; the platform layer
// serialises access to the file.
#pragma once

#include "platform/registry.h"
#include "platform/win_types.h"

// Registry roots as the game names them.
using HKEY = plat::RegistryRoot;
inline constexpr HKEY HKEY_CURRENT_USER = plat::RegistryRoot::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = plat::RegistryRoot::LocalMachine;

// Reads a string value of root\subKey into out (at most outSize bytes,
// terminated). 1 on success; on any failure out is "" and the result 0.
int ReadRegistryString(char* out, DWORD outSize, HKEY root, const char* subKey, const char* valueName);
// Reads a 32-bit value. 1 on success; on failure *out = defaultValue, 0.
int ReadRegistryDword(DWORD* out, HKEY root, const char* subKey, const char* valueName, DWORD defaultValue);
// Sets a 32-bit value of an existing key; a missing key is not created and
// failures are not reported.
void WriteRegistryDword(DWORD value, HKEY root, const char* subKey, const char* valueName);
