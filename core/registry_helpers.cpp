/*
 * Wraps the platform registry calls so that a null subkey or failed read still leaves a defined
 * result, empty text or the caller's default.
 */
#include "core/registry_helpers.h"

#include "platform/safeguards.h"

int ReadRegistryString(char* out, DWORD outSize, HKEY root, const char* subKey, const char* valueName) {
  if (!out || outSize == 0) return 0;
  out[0] = '\0';
  if (!subKey || !plat::RegistryReadString(root, subKey, valueName, out, outSize)) {
    // Cleared again in case the failed read left something in the buffer.
    out[0] = '\0';
    return 0;
  }
  return 1;
}

int ReadRegistryDword(DWORD* out, HKEY root, const char* subKey, const char* valueName, DWORD defaultValue) {
  if (!out) return 0;
  // Read into a local, so *out is set only once the outcome is known.
  DWORD value = 0;
  if (!subKey || !plat::RegistryReadDword(root, subKey, valueName, &value)) {
    *out = defaultValue;
    return 0;
  }
  *out = value;
  return 1;
}

void WriteRegistryDword(DWORD value, HKEY root, const char* subKey, const char* valueName) {
  // Only an existing key is opened for writing: this helper never creates one.
  if (!subKey || !plat::RegistryKeyExists(root, subKey)) return;
  plat::RegistryWriteDword(root, subKey, valueName, value);
}
