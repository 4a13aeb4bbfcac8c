// GalaxyCalendar: the turn number and the calendar.
//
// Reached as classGalaxy::Calendar(); its state lives in the classGalaxy object.
#pragma once

#include <string>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class GalaxyCalendar : public GalaxyPart {
 public:
  // The turn number (also the creation turn of a new design).
  LONG GetTurnNumber() const { return m_lTurnNumber; }
  void SetTurnNumber(LONG turn) { m_lTurnNumber = turn; }

  // The calendar step of the player's turn: colony ship launches, the
  // empires' abilities and pending wars, one week on (none on the first
  // turn of a game), the senate's notices and the music.
  void AdvanceTurnCalendar();

  // The month's name ("Months"/"Month0".."Month11") for 1..12, the current
  // month's for 0; null for any other value. Lives as long as the string
  // table entry.
  const char* GetMonthName(LONG month) const;
  // " 1 <month> 2226": day, month name and year of the turn.
  std::string FormatDate(DWORD turn) const;
  LONG GetDayOfMonth() const { return m_lWeekOfMonth * 7 - 6; }
  LONG GetNextElectionTurn() const { return static_cast<LONG>(GetTurnNumber()) + 25; }

  // The calendar (FIRST_YEAR and the turn lengths above).
  LONG m_lYear = FIRST_YEAR;
  LONG m_lMonth = 1;
  LONG m_lWeekOfMonth = 1;

 private:
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxyCalendar(classGalaxy& galaxy);
  ~GalaxyCalendar();

  LONG m_lTurnNumber = 0;
};
