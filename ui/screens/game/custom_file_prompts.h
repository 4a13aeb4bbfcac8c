// What the yes answers of the custom race and ship style questions reach:
// the race editor's and the ship style screen's save dialogs set them when
// they are made. An empty hook leaves the answer without effect (logged);
// a no answer never calls one, so the dialog stays as it was.
//
// Main thread only.
#pragma once

#include <functional>

#include "platform/win_types.h"

class classCivilization;

struct CustomFilePromptHooks {
  // The name the question was asked about.
  std::function<void(const char* name)> overwriteShipStyle;
  std::function<void(const char* name)> deleteShipStyle;
  std::function<void(const char* name)> overwriteRace;
  std::function<void(const char* name)> deleteRace;
  // The race editor's working race when the description dialog was opened
  // for it (its slot); null otherwise.
  std::function<classCivilization*(LONG slot)> describedRace;
  // The working race has a new name and description: the editor and its
  // overview page show them.
  std::function<void()> raceDescribed;
  // Whether the race-saving window lists a race of that name (its list
  // read again first); false without the window.
  std::function<bool(const char* name)> raceListed;
  // The editor writes the working race to its custom race file.
  std::function<void()> saveRace;
};
CustomFilePromptHooks& GetCustomFilePromptHooks();
