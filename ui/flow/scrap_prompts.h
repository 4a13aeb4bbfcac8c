// Asking the player to confirm scrapping ships: one ship or a list. The
// prompt is a message box (popup kind 10) with the local empire's robot
// picture, its text composed here from the string tables; the popup queue
// turns the request into its own record and scraps the ships on "Yes".
//
// While ship movement is banned (a battle is being shown), a ship about to
// attack cannot be scrapped: it is left out, and with none left nothing is
// asked.
//
// Threads: main thread (the galaxy screen and the ship panels call them).
#pragma once

#include <string>
#include <vector>

class classStarShip;

constexpr int kScrapPromptKind = 10;

void PromptDeleteShip(classStarShip* ship);
void PromptDeleteShips(const std::vector<classStarShip*>& ships);

// "a, b, <and> c": the names in order, ", " between them and the and-word
// with a space before the last one.
std::string JoinShipNames(const std::vector<classStarShip*>& ships, const char* andWord);
// The local empire's robot picture in its alignment's variant, or the
// neutral robot without a local empire.
std::string LocalRobotImagePath();
