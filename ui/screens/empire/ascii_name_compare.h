// How the empire pages order names: byte by byte with ASCII letters taken
// without case (other bytes, the code page's accented letters among them,
// compare as they are), three-way. Planet, design and rally point names
// sort this way in the colony list and the governor page.
#pragma once

inline int CompareNamesNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}
