// What the yes answers of the custom race and ship style questions reach:
// the race editor's and the ship style screen's save dialogs set them when
// they are made. An empty hook leaves the answer without effect (logged);
// a no answer never calls one, so the dialog stays as it was.
//
// Main thread only.
#pragma once

#include <functional>

struct CustomFilePromptHooks {
  // The name the question was asked about.
  std::function<void(const char* name)> overwriteShipStyle;
  std::function<void(const char* name)> deleteShipStyle;
  std::function<void(const char* name)> overwriteRace;
  std::function<void(const char* name)> deleteRace;
};
CustomFilePromptHooks& GetCustomFilePromptHooks();
