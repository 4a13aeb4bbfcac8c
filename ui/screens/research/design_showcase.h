// What the shipyard and the starport show alike of the design chosen in
// their lists: the model turning over a star background, the six attack
// and defence figures, the abilities and the six values of the stats list.
// The screens name their controls with their own prefix ("ShipYard",
// "StarPort") and the same endings, and give the units of their tables.
//
// Threads: main thread only; the caller holds the game-state lock where it
// reads the design. Nothing here changes the game.
#pragma once

#include <string>
#include <vector>

#include "ui/screens/planet/planet_rows.h"

class CComponentEntryWnd;
class CModelViewWindow;
class CustomListBox;
class classCivilization;
class classEditFieldWin;
class classShipTypes;

// 2000 stars and 50 nebulae made the view's background (under the render
// lock), shown as the preference "HideNebulasAndStars" says.
void MakeShowcaseStars(CModelViewWindow& view);
// The background hidden when "HideNebulasAndStars" is 1; nothing without
// a view or a background.
void ApplyShowcaseStarPreference(CModelViewWindow* view);

// The row's design as a model: its configuration from the design's folder,
// else the design as the map builds it for the local player, with the
// logo of logoOwner (none when null). No row or no design: no model.
void ShowShowcaseModel(CModelViewWindow& view, const CComponentEntryWnd* row, const classShipTypes* design,
                       const classCivilization* logoOwner);

// "<prefix>_Beam_Value" and its five sisters as "%d" of the design's attack
// (beam, missile, mass driver) and defence (armour, shield, point defence),
// and "<prefix>_Special_Text_Top" its abilities; blank without a design.
void ShowShowcaseFigures(classEditFieldWin& screen, const char* prefix, const classShipTypes* design);

// The units after the six values: hit points, speed, range and sensors.
struct ShowcaseUnits {
  std::string hitPoints;
  std::string speed;
  std::string range;
  std::string sensor;
};
// The stats list emptied and, with a design, six CShipInfoEntryWnd rows
// labelled from "GameScrStrings": hit points, cost, upkeep, speed, range in
// parsecs (a fifteenth of the range, one decimal) and sensors.
void FillShowcaseStats(CustomListBox& list, PlanetRowTemplate* rowTemplate, const classShipTypes* design,
                       const ShowcaseUnits& units);
// The stats list's rows as "label: value" lines (tests and readers).
std::vector<std::string> ShowcaseStatRows(const CustomListBox* list);
