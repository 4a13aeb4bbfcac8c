// The custom race editor's personality page (CCustomPersonalityWnd): how
// an AI empire of the working race behaves (a behaviour preset, the
// natural abilities, aggression, financial, alignment and CPU sliders and,
// for a custom race, the super ability), and the race description composed
// from the sliders and the race's names. While the player's own race is
// edited the page is locked. The base edition has no such page.
//
// The abilities and financial sliders follow the intelligence level of the
// opponent slot being edited (GetSelectedOpponentIntelligence).
//
// Threads: main thread only.
#pragma once

#include <string>

#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CCustomPersonalityWnd : public classEditFieldWin {
 public:
  static constexpr int kPresetCount = 13;
  static constexpr int kGenericPreset = 12;

  explicit CCustomPersonalityWnd(MWin* parent);
  ~CCustomPersonalityWnd() override;

  void Create() override;
  // Forgets the last composed description, loads the race and shows the
  // window plainly (no key map, no refresh step).
  void Show() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // The page's commit step: the sliders and spinners into the race once
  // modified.
  void StorePersonality();
  void UpdateDescription();
  // Recomposes a custom race's description from the sliders and names
  // into the race and out; nothing when nothing it depends on changed.
  void ComposeDescription(std::string& out);
  // The three phrase topics of the aggression, financial and natural
  // abilities slider positions.
  static void DescriptionTopics(int aggression, int money, int abilities, std::string (&topics)[3]);
  void MatchSlidersToIntelligence();
  int LevelFromSliders() const;
  // The preset of that dialogue tag selected in the behaviour spinner;
  // false when no preset has it.
  bool SelectPresetByName(const std::string& tag);
  // The AI personality of the preset of that tag, -1 for none.
  static LONG PresetPersonalityForName(const std::string& tag);
  static const char* PresetName(int preset);
  static LONG PresetPersonality(int preset);

  // The slider positions as stored (financial shown minus 10).
  int SliderValue(const char* objId) const;
  void SetSliderValue(const char* objId, int value);
  bool Modified() const { return m_modified; }

 private:
  void Init();
  void ShowValueTexts();
  void ShowSuperAbilityDescription();
  void ForgetLastDescription();
  WORD Field(const char* objId) const;

  bool m_created = false;
  bool m_modified = false;
  bool m_updating = true;
  std::string m_lastTopics[3];
  std::string m_lastLeaderName;
  std::string m_lastEmpireName;
  LONG m_lastMorality = -1;

 public:
  WindowRegistration<CCustomPersonalityWnd> registration;
};

// The intelligence level of a value: the lowest level whose value is not
// below it (0..15 give 0, 16..20 give 1, 21..30 give 2, ... 121..150 give
// 11); a value below 0 or above 150 gives 4.
int LevelForValue(LONG value);

extern CCustomPersonalityWnd* g_pCustomPersonalityWnd;
