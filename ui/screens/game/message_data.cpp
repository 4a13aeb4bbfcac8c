#include "ui/screens/game/message_data.h"

#include <cstring>

#include "core/debug_log.h"
#include "platform/safeguards.h"

CMessageData::CMessageData() = default;

CMessageData::~CMessageData() = default;

void CMessageData::OnResult(const char*, int) {}

void CMessageData::SetPicture(const char* name) {
  std::memset(szPicture, 0, sizeof szPicture);
  if (name == nullptr) return;
  size_t length = std::strlen(name);
  if (length >= PICTURE_SIZE) {
    // A longer name cannot name a file we could open anyway; keep what fits
    // and say so, rather than overrun the field.
    DebugError("CMessageData::SetPicture: a picture name of %zu characters was cut to %zu", length,
               PICTURE_SIZE - 1);
    length = PICTURE_SIZE - 1;
  }
  std::memcpy(szPicture, name, length);
}

void CMessageData::SetText(const char* text) { strText = text != nullptr ? text : ""; }

void CMessageData::SetSound(const char* cue) { strSound = cue != nullptr ? cue : ""; }
