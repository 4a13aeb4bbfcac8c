/*
 * Edits the behaviour, abilities, aggression, finances, alignment, CPU use and super ability of
 * g_pCustomRaceCiv, and composes a description to match. UpdateFields carries values from race to
 * controls; StorePersonality carries them back when OnMessage has set m_modified. Money and
 * abilities are also tied to the selected opponent's intelligence level, which
 * MatchSlidersToIntelligence reads and StorePersonality writes. m_updating marks a load in
 * progress so that slider messages don't store half-loaded values, and the m_last fields remember
 * what the current description was built from.
 */
#include "ui/screens/shell/custom_personality_wnd.h"

#include <string>

#include "control_ids/CustomPersonalityWnd.h"
#include "core/text_helpers.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_ai.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_race.h"
#include "empire/phrase_database.h"
#include "galaxy/game_setup.h"
#include "galaxy/text_loaders.h"
#include "graphics/display_random.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/slider.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/shell/custom_race_pages.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/opponent_wnd.h"
#include "platform/safeguards.h"

CCustomPersonalityWnd* g_pCustomPersonalityWnd = nullptr;

namespace {

constexpr const char* kPersonalityTable = "CustomPersonalityWnd";
constexpr const char* kBehaviour = "Personality_Behavior_Spinner_Back";
constexpr const char* kSuper = "Personality_Special_Disctiption_Spinner_Back";
constexpr const char* kAbilities = "Personality_Abilities_Slider_Back";
constexpr const char* kAggression = "Personality_Aggression_Slider_Back";
constexpr const char* kMoney = "Personality_Money_Slider_Back";
constexpr const char* kAlignment = "Personality_Alignment_Slider_Back";
constexpr const char* kCpu = "Personality_CPU_Slider_Back";
// The financial slider shows financial resources less this.
constexpr int kMoneyOffset = 10;
constexpr LONG kMaxIntelligenceValue = 150;
// LevelForValue returns this when no level fits, and MatchSlidersToIntelligence uses it as an
// index into g_IntelligenceRatings, so it has to stay a valid level.
constexpr int kUnknownLevel = 4;

struct Preset {
  const char* tag;
  LONG personality;
};
// Order matters: a row's position is its spinner index and the number in its "Personality" text
// key, and kGenericPreset must point at the "Generic" row. Personalities repeat (Human and Vulnith
// both have 8), so a race's preset is found by tag. Too few rows would leave null tags for the
// string comparisons.
constexpr Preset kPresets[CCustomPersonalityWnd::kPresetCount] = {
    {"Human", 8},   {"Vorkash", 7}, {"Selvani", 11}, {"Orvanti", 11}, {"Quelari", 10},
    {"Zyth", 7},    {"Brakk", 11},  {"Vulnith", 8},  {"Meskari", 8},  {"Aurelid", 10},
    {"Tesskar", 7}, {"Ovrel", 8},   {"Generic", 11}};

const char* PersonalityPageText(const char* entry) { return ReportText(kPersonalityTable, entry); }

// A topic of three by a slider value: below low, low..high, above high.
const char* Topic(int value, int low, int high, const char* lowTopic, const char* midTopic,
                  const char* highTopic) {
  // Both bounds belong to the middle: with 30 and 70, the value 29 is low, 30 and 70 are middle,
  // and 71 is high.
  return value < low ? lowTopic : value > high ? highTopic : midTopic;
}

}  // namespace

// Gives the first level whose rating is at least the value, so a value between two ascending
// ratings counts as the higher level. Negative values, values above 150 and values above the last
// rating give kUnknownLevel.
int LevelForValue(LONG value) {
  if (value < 0 || value > kMaxIntelligenceValue) return kUnknownLevel;
  for (int level = 0; level < NUM_INTELLIGENCE_LEVELS; ++level)
    if (g_IntelligenceRatings[level] >= value) return level;
  return kUnknownLevel;
}

CCustomPersonalityWnd::CCustomPersonalityWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("CustomPersonalityWnd");
  registration.Register(this, g_pCustomPersonalityWnd);
}

CCustomPersonalityWnd::~CCustomPersonalityWnd() = default;

WORD CCustomPersonalityWnd::Field(const char* objId) const { return ReportField(*this, objId); }

const char* CCustomPersonalityWnd::PresetName(int preset) {
  return preset >= 0 && preset < kPresetCount ? kPresets[preset].tag : "";
}

LONG CCustomPersonalityWnd::PresetPersonality(int preset) {
  return preset >= 0 && preset < kPresetCount ? kPresets[preset].personality : -1;
}

LONG CCustomPersonalityWnd::PresetPersonalityForName(const std::string& tag) {
  for (const Preset& preset : kPresets)
    if (tag == preset.tag) return preset.personality;
  return -1;
}

// The result tells whether the tag is known, not whether the spinner moved: a known tag returns
// true even when the control is missing.
bool CCustomPersonalityWnd::SelectPresetByName(const std::string& tag) {
  for (int i = 0; i < kPresetCount; ++i)
    if (tag == kPresets[i].tag) {
      if (auto* spinner = FieldAs<Spinner>(Field(kBehaviour))) spinner->SelectItem(i);
      return true;
    }
  return false;
}

int CCustomPersonalityWnd::SliderValue(const char* objId) const {
  const auto* slider = FieldAs<const Slider>(Field(objId));
  return slider != nullptr ? slider->value : 0;
}

void CCustomPersonalityWnd::SetSliderValue(const char* objId, int value) {
  if (auto* slider = FieldAs<Slider>(Field(objId))) slider->SetPosition(value);
}

// Composed moralities are 0, 50 or 100, so -1 can't match and the next ComposeDescription for a
// custom race writes new text.
void CCustomPersonalityWnd::ForgetLastDescription() {
  for (std::string& topic : m_lastTopics) topic.clear();
  m_lastLeaderName.clear();
  m_lastEmpireName.clear();
  m_lastMorality = -1;
}

void CCustomPersonalityWnd::Create() {
  classEditFieldWin::Create();
  if (m_created) return;
  Init();
  m_created = true;
  ForgetLastDescription();
  // The description topics live in the pre-game flavour texts (read once
  // per galaxy's phrase tables).
  LoadPreGameFlavorTexts(false);
}

void CCustomPersonalityWnd::Init() {
  LoadScreenPackage(*this, "screens\\CustomPersonalityWnd.dxpack");
  FitReportToBack(*this, Field(ids::CustomPersonalityWnd::CustomRace_Personality_Back));
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  const struct {
    const char* field;
    const char* entry;
  } texts[] = {{"Personality_Title", "Prompt"},
               {"Personality_Behavior_Tile", "RaceBehaviorLabel"},
               {"Personality_Abilities_Title", "NaturalAbilitiesLabel"},
               {"Personality_Aggression_Title", "AggressionLabel"},
               {"Personality_Money_Title", "FinancialLabel"},
               {"Personality_Alignment_Title", "EthicsLabel"},
               {"Personality_CPU_Title", "CPULabel"},
               {"Personality_Special_Title", "SpecialAbilityLabel"},
               {"Personality_Abilities_Percent_Title_1", "Simple"},
               {"Personality_Abilities_Percent_Title_2", "Average"},
               {"Personality_Abilities_Percent_Title_3", "GodLike"},
               {"Personality_Aggression_Percent_Title_0", "Peaceful"},
               {"Personality_Aggression_Percent_Title_1", "Warmonger"},
               {"Personality_Money_Percent_Title_0", "LowFinance"},
               {"Personality_Money_Percent_Title_1", "MidFinance"},
               {"Personality_Money_Percent_Title_2", "HighFinance"},
               {"Personality_Alignment_Percent_Title_1", "Evil"},
               {"Personality_Alignment_Percent_Title_2", "Neutral"},
               {"Personality_Alignment_Percent_Title_3", "Good"},
               {"Personality_CPU_Percent_Title_1", "Low"},
               {"Personality_CPU_Percent_Title_2", "Normal"},
               {"Personality_CPU_Percent_Title_3", "High"},
               {"Personality_Behavior_Disctiption_Title", "RaceBehaviorDescription"},
               {"Personality_Abilities_Discription_Title", "NaturalAbilitiesDescription"},
               {"Personality_Aggression_Discription_Title", "AggressionDescription"},
               {"Personality_Money_Discription_Title", "FinancialDescription"},
               {"Personality_Alignment_Discription_Title", "EthicsDescription"},
               {"Personality_CPU_Discription_Title", "CPUDescription"},
               {"Personality_Special_Disctiption_Title", "SpecialAbilityDescription"}};
  for (const auto& text : texts) SetFieldText(Field(text.field), PersonalityPageText(text.entry));
  SetPictureFrame(Field(ids::CustomPersonalityWnd::Personality_Race_Logo), "gfx\\race\\RaceLogo_default.png");
  if (auto* behaviour = FieldAs<Spinner>(Field(kBehaviour))) {
    behaviour->ClearItems();
    for (unsigned long i = 0; i < kPresetCount; ++i) {
      std::string key;
      FormatString(key, "Personality%lu", i);
      behaviour->AddItem(PersonalityPageText(key.c_str()), false);
    }
  }
  if (auto* super = FieldAs<Spinner>(Field(kSuper))) FillSuperAbilitySpinner(*super);
  // The money slider works in resources less kMoneyOffset, so its top of 190 stands for 200 and
  // the starting position of 50 for 60.
  const struct {
    const char* slider;
    int maximum;
    int steps;
  } ranges[] = {{kMoney, 190, 19},
                {kCpu, 100, 3},
                {kAbilities, 100, 19},
                {kAggression, 100, 19},
                {kAlignment, 100, 19}};
  for (const auto& range : ranges)
    if (auto* slider = FieldAs<Slider>(Field(range.slider))) {
      slider->SetRange(range.maximum, range.steps);
      slider->SetPosition(50);
    }
}

// Forgetting the last inputs lets a generated description be composed afresh at each showing. The
// fields are filled before the window becomes visible.
void CCustomPersonalityWnd::Show() {
  ForgetLastDescription();
  m_updating = false;
  UpdateFields();
  MWin::Show();
}

void CCustomPersonalityWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  if (!m_created) return;
  // Moving the sliders below can raise kind 0x8301. While this flag is set, OnMessage drops it;
  // otherwise StorePersonality would write sliders not yet loaded over the race.
  m_updating = true;
  if (classCivilization* race = g_pCustomRaceCiv) {
    const bool found = SelectPresetByName(race->Identity().m_DialogueTag);
    // A known tag isn't enough: the race's personality must also equal the preset's. "Human" with
    // personality 8 stays, while "Human" with 11 falls back to the generic preset.
    if (!found ||
        race->Identity().m_AIPersonality != PresetPersonalityForName(race->Identity().m_DialogueTag))
      if (auto* behaviour = FieldAs<Spinner>(Field(kBehaviour))) behaviour->SelectItem(kGenericPreset);
    SetSliderValue(kAbilities, static_cast<int>(race->Race().m_AIAbilities));
    SetSliderValue(kAggression, static_cast<int>(race->Race().m_Aggression));
    SetSliderValue(kMoney, static_cast<int>(race->Race().m_FinancialResources) - kMoneyOffset);
    SetSliderValue(kAlignment, static_cast<int>(race->Ethics().m_Alignment));
    SetSliderValue(kCpu, static_cast<int>(race->AI().GetEffectiveCPUUsage()));
    SetPictureFrame(Field(ids::CustomPersonalityWnd::Personality_Race_Logo), race->Banner().m_Logo.c_str());
    // ComposeDescription reads the sliders rather than the race, so this has to follow the slider
    // settings above.
    UpdateDescription();
    if (auto* super = FieldAs<Spinner>(Field(kSuper))) {
      SelectSuperAbility(*super, race->Abilities().GetSuperAbility());
      SetFieldDisabled(Field(kSuper), race->Banner().m_RaceID == RACE_ID_CUSTOM ? 0 : 1, 1);
    }
    ShowSuperAbilityDescription();
    MatchSlidersToIntelligence();
  }
  const DWORD locked = IsEditingPlayerRace() != 0 ? 1 : 0;
  for (const char* control : {kBehaviour, kAbilities, kAggression, kMoney, kAlignment, kCpu})
    SetFieldDisabled(Field(control), locked, 1);
  ShowValueTexts();
  m_updating = false;
}

// Undoes the offsets of MatchSlidersToIntelligence: a value of 50 puts money at 60 and abilities
// at 70, and (60 + 70 - 30) / 2 is 50 again. The two methods must change together.
int CCustomPersonalityWnd::LevelFromSliders() const {
  // Integer division rounds toward zero, as the level rule wants.
  return LevelForValue((SliderValue(kMoney) + SliderValue(kAbilities) - 30) / 2);
}

void CCustomPersonalityWnd::MatchSlidersToIntelligence() {
  int level = GetSelectedOpponentIntelligence();
  if (level < 0 || level >= NUM_INTELLIGENCE_LEVELS) level = kUnknownLevel;
  const LONG value = g_IntelligenceRatings[level];
  // Levels are compared, not exact values, so sliders that already fit the chosen level keep the
  // player's finer settings.
  if (LevelFromSliders() == LevelForValue(value)) return;
  SetSliderValue(kMoney, static_cast<int>(value) + 10);
  SetSliderValue(kAbilities, static_cast<int>(value) + 20);
  if (classCivilization* race = g_pCustomRaceCiv) {
    // The race takes what the sliders now hold, not the computed numbers, so page and race agree.
    // For a value of 50 the money slider goes to 60 and the resources become 70.
    race->Race().m_AIAbilities = SliderValue(kAbilities);
    race->Race().m_FinancialResources = SliderValue(kMoney) + kMoneyOffset;
  }
}

// Writes the whole page back at once, whichever control changed. Without a pending change or a
// race it just refreshes the value texts.
void CCustomPersonalityWnd::StorePersonality() {
  classCivilization* race = g_pCustomRaceCiv;
  if (m_modified && race != nullptr) {
    const auto* behaviour = FieldAs<const Spinner>(Field(kBehaviour));
    const int preset = behaviour != nullptr ? behaviour->GetSelectedIndex() : kGenericPreset;
    race->Identity().m_AIPersonality = PresetPersonality(preset);
    race->Identity().m_DialogueTag = PresetName(preset);
    race->Race().m_AIAbilities = SliderValue(kAbilities);
    race->Race().m_Aggression = SliderValue(kAggression);
    race->Ethics().m_Alignment = SliderValue(kAlignment);
    race->Race().SetCPUUsage(SliderValue(kCpu));
    race->Race().m_FinancialResources = SliderValue(kMoney) + kMoneyOffset;
    // Here the level follows the money and ability sliders, the reverse of
    // MatchSlidersToIntelligence.
    SetSelectedOpponentIntelligence(LevelFromSliders());
    if (race->Banner().m_RaceID == RACE_ID_CUSTOM)
      if (const auto* super = FieldAs<const Spinner>(Field(kSuper)))
        race->Abilities().SetSuperAbility(SuperAbilityOfSpinner(*super));
    m_modified = false;
  }
  ShowValueTexts();
}

// Abilities are shown relative to 50: 30 reads "(-20%)", 50 reads "(+0%)" and 80 reads "(+30%)". A
// negative number brings its own sign, hence the two formats. Money gets its offset back, so 50
// reads "(+60%)".
void CCustomPersonalityWnd::ShowValueTexts() {
  std::string text;
  const int abilities = SliderValue(kAbilities) - 50;
  FormatString(text, abilities < 0 ? "(%d%%)" : "(+%d%%)", abilities);
  SetFieldText(Field(ids::CustomPersonalityWnd::Personality_Abilities_Value), text.c_str());
  FormatString(text, "(%d)", SliderValue(kAggression));
  SetFieldText(Field(ids::CustomPersonalityWnd::Personality_Aggression_Value), text.c_str());
  FormatString(text, "(%d)", SliderValue(kAlignment));
  SetFieldText(Field(ids::CustomPersonalityWnd::Personality_Alignment_Value), text.c_str());
  FormatString(text, "(+%d%%)", SliderValue(kMoney) + kMoneyOffset);
  SetFieldText(Field(ids::CustomPersonalityWnd::Personality_Money_Value), text.c_str());
  FormatString(text, "(+%d%%)", SliderValue(kCpu));
  SetFieldText(Field(ids::CustomPersonalityWnd::Personality_CPU_Value), text.c_str());
}

// Reads the super ability from the race, not the spinner, so a new choice shows after
// StorePersonality. Ability 2 uses "SuperAbilityDescription2".
void CCustomPersonalityWnd::ShowSuperAbilityDescription() {
  const classCivilization* race = g_pCustomRaceCiv;
  std::string key = "NoSpecialAbilityDescription";
  if (race != nullptr && race->Abilities().GetSuperAbility() != -1)
    FormatString(key, "SuperAbilityDescription%lu",
                 static_cast<unsigned long>(race->Abilities().GetSuperAbility()));
  SetFieldText(Field(ids::CustomPersonalityWnd::Personality_Special_Disctiption_Title),
               PersonalityPageText(key.c_str()));
}

void CCustomPersonalityWnd::UpdateDescription() {
  classCivilization* race = g_pCustomRaceCiv;
  if (race == nullptr) return;
  static const std::string defaultText = ReportText("CustomRaceWnd", "CustomRaceDefaultString");
  static const std::string noDescription = ReportText("CustomRaceWnd", "NoDescription");
  std::string description = race->Identity().m_Description;
  // A description the player wrote stays.
  if (description.empty() || description == defaultText || description == noDescription ||
      (race->Banner().m_RaceID == RACE_ID_CUSTOM && race->Identity().m_GeneratedDescription != 0))
    ComposeDescription(description);
  SetFieldFormattedText(Field(ids::CustomPersonalityWnd::Personality_Discription_FText), description.c_str());
}

void CCustomPersonalityWnd::DescriptionTopics(int aggression, int money, int abilities,
                                              std::string (&topics)[3]) {
  topics[0] = Topic(aggression, 30, 70, "CustomRace_Part1_LowAgression", "CustomRace_Part1_MidAgression",
                    "CustomRace_Part1_HighAgression");
  topics[1] = Topic(money, 50, 150, "CustomRace_Part2_LowCashBoost", "CustomRace_Part2_MidCashBoost",
                    "CustomRace_Part2_HighCashBoost");
  topics[2] = Topic(abilities, 30, 70, "CustomRace_Part3_LowNaturalAbility",
                    "CustomRace_Part3_MidNaturalAbility", "CustomRace_Part3_HighNaturalAbility");
}

void CCustomPersonalityWnd::ComposeDescription(std::string& out) {
  classCivilization* race = g_pCustomRaceCiv;
  if (race == nullptr || race->Banner().m_RaceID != RACE_ID_CUSTOM) return;
  std::string topics[3];
  DescriptionTopics(SliderValue(kAggression), SliderValue(kMoney), SliderValue(kAbilities), topics);
  const int alignment = SliderValue(kAlignment);
  // Gives the phrase lookup three moralities: alignment 29 becomes 0, 30 to 70 become 50, and 71
  // becomes 100.
  const LONG morality = alignment < 30 ? 0 : alignment > 70 ? 100 : 50;
  // Phrases are drawn at random, so composing again at each slider step would make the text
  // flicker between alternatives. Moving aggression from 40 to 60 keeps the same topic and returns
  // here with out unchanged; a new empire or leader name does not.
  if (topics[0] == m_lastTopics[0] && topics[1] == m_lastTopics[1] && topics[2] == m_lastTopics[2] &&
      morality == m_lastMorality && race->Banner().m_DisplayName == m_lastEmpireName &&
      race->Banner().m_RaceLeader == m_lastLeaderName)
    return;
  std::string description;
  const LONG anyone = GetGenericDialogueIndex();
  for (int part = 0; part < 3; ++part) {
    std::string text;
    // A description is no game rule: its alternative comes from the
    // display stream.
    if (const CPhrase* phrase = FindPhrase(topics[part].c_str(), anyone, anyone, morality)) {
      CrtStreamScope display(g_DisplayRandom);
      text = phrase->GetRandomText();
    }
    // Placeholders are filled in after the draw, so the stored description holds the names as they
    // are now. A topic without a phrase contributes empty text.
    ReplaceAll(text, "[LeaderName]", race->Banner().m_RaceLeader);
    ReplaceAll(text, "[EmpireName]", race->Banner().m_DisplayName);
    if (part > 0) description += " ";
    description += text;
  }
  race->Identity().SetDescription(description.c_str());
  // Without this mark, UpdateDescription would take the composed text for the player's own and
  // stop adapting it.
  race->Identity().m_GeneratedDescription = 1;
  for (int part = 0; part < 3; ++part) m_lastTopics[part] = topics[part];
  m_lastMorality = morality;
  m_lastEmpireName = race->Banner().m_DisplayName;
  m_lastLeaderName = race->Banner().m_RaceLeader;
  out = description;
}

LONG CCustomPersonalityWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case 0x8004:
    case 0x8006:
    case 0x800A:
    case MWIN_MSG_ACTIVATE:
      return 1;
    case 0x8050:
      // For other lparam values the store comes first, since the super ability text and the
      // description both read the race.
      if (lparam == 1) return 1;
      m_modified = true;
      StorePersonality();
      ShowSuperAbilityDescription();
      UpdateDescription();
      return 1;
    case 0x8301:
      if (m_updating) return 1;
      m_modified = true;
      StorePersonality();
      UpdateDescription();
      return 1;
    default:
      return 0;
  }
}
