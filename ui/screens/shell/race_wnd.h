// The race selection screen (CRaceWnd): the second screen of a new game's
// setup. Thirteen race buttons (the twelve playable races and the custom
// race) each have a preview empire built from the race's record; the chosen
// one shows its names, pictures, description, abilities, starting
// technologies, party and super ability. Next writes the choice into
// g_GameSetup (and the remembered choice into "RaceSetup") and opens the
// custom race editor on it; Back returns to the galaxy setup screen.
//
// Ownership: one screen, g_pRaceWnd, made at start-up under the root window
// and kept for the run; it owns the thirteen preview empires, which are
// rebuilt when the data are reloaded with another mods setting.
//
// A race the player saved under the empire name shown on a button replaces
// that button's race when the button is chosen: its file name goes through
// MakeCustomRaceFilePath, so a name from the settings file that is not a
// plain file name reads nothing.
//
// The turning colony-ship model needs the model-view control, which this
// screen does not make yet: it shows no model and works otherwise.
//
// Threads: main thread only; the preview empires are never read by the
// galaxy-creation thread.
#pragma once

#include <memory>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class classCivilization;

class CRaceWnd : public classEditFieldWin {
 public:
  static constexpr int kRaceButtons = 13;
  static constexpr int kCustomPosition = 12;

  // Reads the remembered race and builds the preview empires.
  explicit CRaceWnd(MWin* parent);
  ~CRaceWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The button of a position 0..12 (its control id) becomes the choice.
  void SelectRace(WORD buttonId);
  void ApplyChoice();
  void ShowSuperAbilityInfo();
  // 1 when the control is one of the thirteen race buttons.
  int IsRaceButton(WORD controlId) const;

  int Selected() const { return m_selected; }
  classCivilization* PreviewCiv(int position) const;
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;
  // The picture of a position 0..12 (clicked to choose) and its frame
  // (latched while chosen).
  WORD RaceButton(int position) const;
  WORD RaceFrame(int position) const;

 private:
  void Init();
  void Rebuild();
  void BuildPreviewCivs();
  void SelectPosition(int position);
  void ShowPreviewNames();
  void FillAbilities();
  void FillTechnologies();
  void ShowParty();
  void OnNext();

  int m_selected = -1;
  LONG m_modsSeen = 0;
  bool m_created = false;
  std::unique_ptr<classCivilization> m_previewCivs[kRaceButtons];

 public:
  WindowRegistration<CRaceWnd> registration;
};

extern CRaceWnd* g_pRaceWnd;
// The preview empire of the selected button, null before there is one.
extern classCivilization* g_pRacePreviewCiv;
classCivilization* GetRacePreviewCiv();

// The remembered race of section "RaceSetup": a position other than the
// custom race's with a game race names its race in the setup.
void ReadRememberedRace();

// The screen, kept in g_pRaceWnd and hidden.
CRaceWnd* CreateRaceWindow(MWin* parent);
