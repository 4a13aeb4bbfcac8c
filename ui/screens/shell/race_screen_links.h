// What the race, custom race and opponent screens reach outside themselves:
// the other shell screens (found by their window names under the root, so a
// screen the program has not made is missing and the button that leads
// there does nothing), the message boxes they show, the ranked-game check and
// the new-game process that ends the setup.
//
// Main thread only.
#pragma once

#include <string>

#include "platform/win_types.h"

class MWin;
class classCivilization;

// A full screen under the root window by its window name ("GalaxyWnd",
// "RaceWnd", ...); null when no such screen was built. A placeholder made
// for a class with no screen yet carries the class name and is not found.
MWin* FindShellScreen(const char* windowName);
// A race's picture as the data name it ("Gfx\\Race\\RaceImage03"): a name
// without an extension is the ".png" picture of that name.
std::string RacePicture(const char* name);

// Creates (once) and shows that screen; false when it does not exist.
bool ShowShellScreen(const char* windowName);

// The popup kind of the mission screen, which a campaign's setup returns to.
constexpr int kMissionScreenPopup = 42;
void QueueShellPopup(int kind);

// A message box (kind 10) with the text; the player's robot picture, or
// the neutral robot with robot false. Nothing is asked: under the AI test
// mode the popup manager hides it unanswered.
void ShowRaceMessage(const char* text, bool robot = true);
// The same with a title.
void ShowRaceMessageTitled(const char* text, const char* title);

// The game being set up is an online-ranked one.
bool IsRankedGame();
// The ranked check of a race configuration by name: true when it spends
// more than a custom race may (or no race has that name).
bool RankedRaceFails(const char* raceName);

// The event music fades out as the game starts.
void FadeOutEventMusic();
// Attaches the new-game process that releases the creation thread.
void StartNewGameProcess();
