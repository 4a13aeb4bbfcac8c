// The start of the player's turn: the local empire's recent messages become
// news entries (and info icons), and the yearly status report comes when it
// is due.
//
// UIProcessTurnMessages is the game model's side of it: it runs on the
// thread that starts the turn (the port's rule: state work at once) and
// returns what the news window and the info icon bar show; the screens show
// it on the main thread (ScreensDisplay::ShowTurnMessages). Nothing here
// owns the records: an entry names its message slot and carries a copy.
#pragma once

#include <vector>

#include "data/empire_records.h"
#include "platform/win_types.h"

class classGalaxy;

// The info icon a news entry carries.
enum class TurnIcon {
  kNone,
  kPlanet,  // a colony with nothing to build (its planet)
  kShipBuilt,
  kDeclareWar,
  kMakePeace,
  kSurrender,
  kAgentAvailable,
  kAgentDetected,  // the icon's value is the record's planet index
  kAgentRemoved,   // likewise
};

struct TurnNewsEntry {
  int slot = -1;  // the local empire's message slot
  LONG kind = 0;  // the record's kind
  TurnIcon icon = TurnIcon::kNone;
  // The icon's value: the record's object (ship, empire slot or agent) or,
  // for the agent icons, its planet index.
  LONG iconValue = -1;
  // The record's planet when it lies in the galaxy's planet table, else -1.
  LONG planet = -1;
  // A colony with nothing to build. The saved record has no such mark, so
  // the news entry keeps it.
  bool idlePlanet = false;
  // The record as it was at the turn's start: the screens show it later, on
  // the main thread, while the model may write the slot again.
  ONNMessage message;
};

// The turn's messages of the local empire, slot order. With
// showQuarterlyReport and the yearly report due, the galaxy's yearly status
// report runs first (its draws leave the rule stream as they found it, so a
// watched game goes on as an unwatched one). Records of kinds 18 to 23 found
// at age 0 are raised to age 1, so they show on at most two turn starts.
// Nothing without a local empire.
std::vector<TurnNewsEntry> UIProcessTurnMessages(classGalaxy& galaxy, bool showQuarterlyReport);
