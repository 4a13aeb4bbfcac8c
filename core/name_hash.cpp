#include "core/name_hash.h"

#include "platform/text.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

int HashNameNoCase(const char* text, unsigned len) {
  if (text == nullptr) return 0;
  int h = 0;
  for (unsigned i = 0; i < len; ++i) {
    const int c = static_cast<unsigned char>(plat::ToUpperAscii(text[i]));
    // h stays below 2^25, so h * 32 + 255 fits an int.
    h = (c + h * 32) % 0x1FFFFD9;
  }
  return h;
}
