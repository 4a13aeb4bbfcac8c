// GalaxyMessages: the message boxes and click sounds the rules ask for.
//
// Reached as classGalaxy::Messages(); its state lives in the classGalaxy object.
#pragma once

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class GalaxyMessages : public GalaxyPart {
 public:
  // A message box centred on (x, y) (-1: none), the second text being its
  // sound cue. The last value is not used.
  void QueueMessagePopup(const char* picture, const char* text, const char* second, LONG x, LONG y,
                         LONG unused);
  // A picture message, only when text is given.
  void QueueMessageIfText(const char* picture, const char* text, const char* second, LONG x, LONG y,
                          LONG value);
  // "Evil_Click<n>", "Neutral_Click<n>" or "Good_Click<n>" by the local
  // empire's alignment (39 and below, 40..60, 61 and up); neutral without a
  // local empire.
  void PlayClickSound(DWORD n) const;

 private:
  friend class GalaxyState;
  explicit GalaxyMessages(classGalaxy& galaxy);
  ~GalaxyMessages();
};
