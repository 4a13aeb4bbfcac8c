// What the yes answers of the custom race and ship style questions reach:
// the race editor (CCustomRaceWnd, with its save dialog) and the ship style
// screen's save dialog (CSaveCustomShipStyleWnd) own these doors, which the
// program's composition root installs. Without an owner the answer is
// logged and has no effect; a no answer never calls one, so the dialog
// stays as it was.
//
// Main thread only.
#pragma once

#include "platform/win_types.h"
#include "ui/framework/seam.h"

class classCivilization;

// The custom ship styles (the expansion's only): the name the question was
// asked about overwritten with the style being edited, or deleted.
class IShipStyleFileCommands {
 public:
  virtual ~IShipStyleFileCommands() = default;
  virtual void OverwriteShipStyle(const char* name) = 0;
  virtual void DeleteShipStyle(const char* name) = 0;
};
extern Seam<IShipStyleFileCommands> g_ShipStyleFileCommands;

// The custom races: the race the question was asked about overwritten or
// deleted; the editor's working race when the description dialog was
// opened for it (its slot; null otherwise); the working race has a new name
// and description (the editor and its overview page show them); whether the
// race-saving window lists a race of that name (its list read again first);
// the editor writes the working race to its custom race file.
class IRaceFileCommands {
 public:
  virtual ~IRaceFileCommands() = default;
  virtual void OverwriteRace(const char* name) = 0;
  virtual void DeleteRace(const char* name) = 0;
  virtual classCivilization* DescribedRace(LONG slot) = 0;
  virtual void RaceDescribed() = 0;
  virtual bool IsRaceListed(const char* name) = 0;
  virtual void SaveWorkingRace() = 0;
};
extern Seam<IRaceFileCommands> g_RaceFileCommands;
