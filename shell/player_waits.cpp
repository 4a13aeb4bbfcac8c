/*
 * Measures how long the player waits for the main menu, a new game and the frame after a click,
 * and writes the figures to the debug log. The Mark functions store counter readings in one shared
 * Marks record, where 0 means not set; the Note functions turn the differences into milliseconds.
 * MarkProgramBegin has to come first, since it resets the whole record.
 */
#include "shell/player_waits.h"

#include "core/debug_log.h"
#include "platform/clock.h"
#include "platform/safeguards.h"

namespace {

struct Marks {
  LONGLONG programBegin = 0;
  LONGLONG warningTicks = 0;
  bool menuLogged = false;
  LONGLONG newGame = 0;  // 0: no new game being made
  LONGLONG galaxyMade = 0, gameStarted = 0;
  LONGLONG click = 0;    // 0: no click waiting for its frame
};

Marks& M() {
  static Marks marks;
  return marks;
}

// With 10000000 ticks a second, 5000000 ticks give 500 ms; a frequency of 0 gives 0 instead of a
// division by zero.
double Milliseconds(LONGLONG ticks) {
  const LONGLONG frequency = plat::PerformanceFrequency();
  return frequency > 0 ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency) : 0.0;
}

}  // namespace

void MarkProgramBegin() {
  M() = Marks{};
  M().programBegin = plat::PerformanceCounter();
}

void AddStartUpWarningWait(LONGLONG ticks) {
  if (ticks > 0) M().warningTicks += ticks;
}

void NoteMainMenuShown() {
  if (M().menuLogged || M().programBegin == 0) return;
  M().menuLogged = true;
  // The total still contains the wait for the warnings; that share is logged beside it.
  const double total = Milliseconds(plat::PerformanceCounter() - M().programBegin);
  const double warnings = Milliseconds(M().warningTicks);
  DebugMessage("Start-up: the main menu is shown after %.0f ms; %.0f ms of it the start-up warnings waited for "
               "the player",
               total, warnings);
}

void MarkNewGameRequested() {
  M().newGame = plat::PerformanceCounter();
  // The two marks below keep their first reading, so those of an earlier game must be cleared
  // here.
  M().galaxyMade = M().gameStarted = 0;
}

void MarkNewGameGalaxyMade() {
  if (M().newGame != 0 && M().galaxyMade == 0) M().galaxyMade = plat::PerformanceCounter();
}

void MarkNewGameStarted() {
  if (M().newGame != 0 && M().gameStarted == 0) M().gameStarted = plat::PerformanceCounter();
}

void MarkClick() { M().click = plat::PerformanceCounter(); }

void NoteFramePresented(bool gameScreenShown) {
  const LONGLONG now = plat::PerformanceCounter();
  if (M().click != 0) {
    const double ms = Milliseconds(now - M().click);
    // Cleared whether logged or not, so a click is measured against the first frame after it.
    M().click = 0;
    if (ms >= kSlowClickMs) DebugMessage("Click: the next frame is drawn %.0f ms after the click", ms);
  }
  if (M().newGame != 0 && gameScreenShown) {
    // A mark never set counts as reached with the next one.
    const LONGLONG started = M().gameStarted != 0 ? M().gameStarted : now;
    // With no galaxy mark, a start at 300 ms and the frame at 350 ms, the parts read 300, 0 and 50
    // and still add up to the total.
    const LONGLONG made = M().galaxyMade != 0 ? M().galaxyMade : started;
    DebugMessage("New game: the game's first screen is drawn %.0f ms after the setup's last Next (the galaxy and "
                 "its empires made in %.0f ms, the game started in %.0f ms, the first frame in %.0f ms)",
                 Milliseconds(now - M().newGame), Milliseconds(made - M().newGame), Milliseconds(started - made),
                 Milliseconds(now - started));
    M().newGame = 0;
  }
}
