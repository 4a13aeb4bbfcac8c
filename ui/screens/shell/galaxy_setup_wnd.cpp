/*
 * Runs the new-game setup screen: it loads the controls, fills the spinners and combos, restores
 * the remembered choices and, on Next, has them copied into the shared g_GameSetup. Static tables
 * tie the controls to record fields, texts and preference keys, and the methods loop over them.
 * Create has to come before any spinner is read, because its Init resolves the control ids and
 * fills the lists in which remembered positions are then selected. Player input arrives through
 * OnMessage, SettingsChanged compares the screen with the record, and ApplySettings writes the
 * record. The size spinner and the custom-map combo depend on each other through the second-last
 * size item.
 */
#include "ui/screens/shell/galaxy_setup_wnd.h"

#include <string>

#include "control_ids/GalaxyWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/safe_format.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "data/campaign.h"
#include "data/custom_map.h"
#include "data/scenario.h"
#include "flow/game_session.h"
#include "galaxy/game_setup.h"
#include "platform/crt_rand.h"
#include "platform/files.h"
#include "platform/format.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/spinner.h"
#include "ui/screens/game/headline_wnd.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/shell/scenario_choice.h"
#include "ui/screens/shell/scenario_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "ui/screens/shell/title_wnd.h"
#include "platform/safeguards.h"

// Null until CreateGalaxyWindow registers the window, so SpinnerChoiceForPrefs tests it before
// asking for a choice.
CGalaxyWnd* g_pGalaxyWnd = nullptr;

namespace {

constexpr const char* kGalaxyTable = "GalaxyWnd";
constexpr const char* kPrefsSection = "GalaxySetup";
constexpr const char* kRandomIcon = "Gfx/InfoIcons/Random_1.png";
constexpr int kPreviewFramesPerSecond = 30;

// One spinner: its control, the record field it fills, its remembered key
// and default, and the icon that shows its choice ("" for none).
struct SpinnerDef {
  const char* objId;
  // A pointer to member, so ApplySettings and SettingsChanged can reach the right record field in
  // a loop instead of naming nine fields.
  LONG GameSetupRecord::*field;
  const char* prefKey;
  // A list position, not a quantity: 9 for the minor races is the tenth item, the random one that
  // follows the items for 0 to 8 races.
  LONG prefDefault;
  const char* iconId;
  // The %d takes the position plus one, except for the minor races, where it takes the position
  // itself; see ShowSpinnerIcon.
  const char* iconPattern;
};
// Indexed by SpinnerKind, so the rows must stay in the order of that enum. A swapped pair would
// send one spinner's position into another one's field without any error.
const SpinnerDef kSpinnerDefs[CGalaxyWnd::NUM_SPINNERS] = {
    {"Size_Spinner_Back", &GameSetupRecord::GalaxySize, "GalaxySize", 1, "", ""},
    {"Anomalies_Spinner_Back", &GameSetupRecord::NumAnomalies, "NumAnomalies", 4, "Anomalies_Icon",
     "Gfx/InfoIcons/Anomaly_%d.png"},
    {"Clusters_Spinner_Back", &GameSetupRecord::StarDensity, "StarDensity", 0, "Clusters_Icon",
     "Gfx/InfoIcons/Density_%d.png"},
    {"Galaxy_Tech_Back", &GameSetupRecord::TechnologyRate, "TechnologyRate", 2, "Tech_Icon",
     "Gfx/InfoIcons/Tech_%d.png"},
    {"Stars_Spinner_Back", &GameSetupRecord::NumStars, "NumStars", 3, "Stars_Icon",
     "Gfx/InfoIcons/Stars_%d.png"},
    {"Planets_Spinner_Back", &GameSetupRecord::NumPlanets, "NumPlanets", 2, "Planets_Icon",
     "Gfx/InfoIcons/Planets_%d.png"},
    {"Habitable_Spinner_Back", &GameSetupRecord::HabitablePlanets, "HabitablePlanets", 2, "Habitable_Icon",
     "Gfx/InfoIcons/Habitable_%d.png"},
    {"Asteroids_Spinner_Back", &GameSetupRecord::NumAsteroids, "NumAsteroidFields", 4, "Asteroids_Icon",
     "Gfx/InfoIcons/AsteroidFields_%d.png"},
    {"Minor_Spinner_Back", &GameSetupRecord::NumMinorRaces, "NumMinorRaces", 9, "Minor_Icon",
     "Gfx/InfoIcons/MinorRaces_%d.png"}};

// The order in which remembered positions are set, the record compared and
// random items drawn.
constexpr int kRememberOrder[] = {
    CGalaxyWnd::SPIN_HABITABLE, CGalaxyWnd::SPIN_SIZE,      CGalaxyWnd::SPIN_DENSITY,
    CGalaxyWnd::SPIN_ANOMALIES, CGalaxyWnd::SPIN_TECH,      CGalaxyWnd::SPIN_STARS,
    CGalaxyWnd::SPIN_PLANETS,   CGalaxyWnd::SPIN_ASTEROIDS, CGalaxyWnd::SPIN_MINOR};
// Size is absent because its list ends in two special items and ApplySettings draws it separately.
// The minor races are absent too, so their random position goes into the record undrawn, as 9. The
// order decides which crt_rand result reaches which field, so a reordering changes the galaxy
// settings that a given seed yields.
constexpr int kRandomDrawOrder[] = {
    CGalaxyWnd::SPIN_HABITABLE, CGalaxyWnd::SPIN_DENSITY, CGalaxyWnd::SPIN_ANOMALIES, CGalaxyWnd::SPIN_TECH,
    CGalaxyWnd::SPIN_STARS,     CGalaxyWnd::SPIN_PLANETS, CGalaxyWnd::SPIN_ASTEROIDS};

// The victory boxes (culture, research, alliance: VictoryRules 0..2) and the
// option boxes (Options 0..4), with their label controls, texts and
// remembered keys.
struct BoxDef {
  const char* objId;
  const char* labelId;
  const char* text;
  const char* prefKey;
  LONG prefDefault;
};
// The row number is the index into VictoryRules, so the rows cannot be sorted differently from the
// record.
const BoxDef kVictoryBoxes[] = {
    {"Scenaro_Colture_Checkbox", "Scenaro_Colture_Title", "CulturalVictory", "CulturalVictory", 1},
    {"Scenaro_Research_Checkbox", "Scenaro_Research_Title", "ResearchVictory", "TechVictory", 1},
    {"Scenaro_Population_Checkbox", "Scenaro_Population_Title", "AllianceVictory", "AlliedVictory", 1}};
// The row number is the index into Options, and kSuperAbilitiesBox names row 3 of this table; a
// row inserted above it would shift both.
const BoxDef kOptionBoxes[] = {
    {"Scenario_Game_Options_1_Checkbox", "Scenario_Game_Options_1_Title", "DisableTechTrading",
     "DisableTechTrading", 0},
    {"Scenario_Game_Options_2_Checkbox", "Scenario_Game_Options_2_Title", "BlindExploration",
     "BlindExploration", 0},
    {"Scenario_Game_Options_3_Checkbox", "Scenario_Game_Options_3_Title", "MegaEvents", "MegaEvents", 1},
    {"Scenario_Game_Options_3_Checkbox2", "Scenario_Game_Options_3_Title2", "SuperAbilities",
     "SuperAbilities", 1},
    {"Scenaro_Surender_Checkbox", "Scenaro_Surender_Title", "AllowSurrenders", "AllowSurrenders", 1}};
// These two counts bound the loops over the box tables and the matching record entries, so they
// have to change together with the tables.
constexpr int kNumVictoryBoxes = 3;
constexpr int kNumOptionBoxes = 5;
constexpr int kSuperAbilitiesBox = 3;
// The sixth option has no box: it keeps the remembered value.
constexpr int kConqueredShipsOption = 5;

// The static texts and their "GalaxyWnd" entries.
const struct {
  const char* objId;
  const char* text;
} kTexts[] = {{"Galaxy_Title", "ScreenTitle"},
              {"Galaxcy_Size_Title", "GalaxySize"},
              {"Clusters_Title", "StarDensity"},
              {"Anomalies_Title", "Anomalies"},
              {"Habitable_Title", "HabitablePlanets"},
              {"Tech_Title", "TechnologyRate"},
              {"Stars_Title", "NumOfStars"},
              {"Planets_Title", "NumOfPlanets"},
              {"Asteroids_Title", "NumAsteroids"},
              {"Minor_Title", "NumMinorRaces"},
              {"Galaxcy_Settings_Title", "GalaxySettings"},
              {"Scenario_Title", "Scenario"},
              {"Scenaro_Victory_Title", "VictoryConditions"},
              {"Scenaro_Victory_Title2", "GameOptions"},
              {"Galaxy_Custom_Title", "CustomMap"},
              {"Next", "NextBtn"},
              {"Back", "BackBtn"},
              {"Scenario_Details_Button", "DetailsBtn"}};

std::string GalaxyText(const char* entry) { return SetupText(kGalaxyTable, entry); }

// Whether the game has the option box: the base game has no super
// abilities, so its record keeps the remembered value, as for the options
// that never had a box.
bool HasOptionBox(int index) { return !(IsBaseEdition() && index == kSuperAbilitiesBox); }

// An optional entry: null when the table lacks it.
const char* OptionalText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry, 1, 0) : nullptr;
}

// Adapts the member function to the plain function pointer handed to SetSpinnerChoiceQuery.
// Without a window it answers false, which reads the same as a spinner that does not stand on its
// random item.
bool SpinnerChoiceForPrefs(int kind, LONG& position) {
  return g_pGalaxyWnd != nullptr && g_pGalaxyWnd->GetSpinnerChoice(kind, position);
}

}  // namespace

// Shared by the list builders, which fill the maps, and by ApplySettings, SettingsChanged and
// RememberedTitle, which look titles up in them.
SetupFileMap g_CustomMapFiles;
SetupFileMap g_ScenarioFiles;

std::string NoCustomMapText() { return GalaxyText("None"); }
std::string NormalScenarioText() { return GalaxyText("Normal"); }

// Only names and registers the window. The package, the lists and the remembered choices wait for
// Create, and until then m_spinners holds zeros rather than resolved ids.
CGalaxyWnd::CGalaxyWnd(MWin* parent) : classEditFieldWin(parent) {
  id = NextWindowId();
  RegisterMovieControlType(*controlGroup);
  SetName("GalaxyWnd");
  StartTicks();
}

CGalaxyWnd::~CGalaxyWnd() {
  // Withdraws the question only when this is the registered window, so destroying another instance
  // leaves the installed query in place.
  if (g_pGalaxyWnd == this) SetSpinnerChoiceQuery(nullptr);
}

// Gives 0xFFFF for a control the screen does not have. The callers in this class treat that value
// as "no such field", so it must not be used as a real id.
WORD CGalaxyWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

// Null means a kind out of range or a control that is absent or was switched off with 0xFFFF, as
// the asteroid spinner is in the base game. Callers rely on this null to skip such a spinner. The
// answer is meaningful only after Init has filled m_spinners.
Spinner* CGalaxyWnd::GetSpinner(int kind) const {
  if (kind < 0 || kind >= NUM_SPINNERS || m_spinners[kind] == 0xFFFF) return nullptr;
  return FieldAs<Spinner>(m_spinners[kind]);
}

ComboBox* CGalaxyWnd::CustomMapCombo() const {
  const WORD field = Field(ids::GalaxyWnd::Galaxy_Custom_Combo_Back);
  return field != 0xFFFF ? FieldAs<ComboBox>(field) : nullptr;
}

ComboBox* CGalaxyWnd::ScenarioCombo() const {
  const WORD field = Field(ids::GalaxyWnd::Scenario_Combo_Container);
  return field != 0xFFFF ? FieldAs<ComboBox>(field) : nullptr;
}

std::string CGalaxyWnd::SelectedText(const ComboBox* combo) {
  const ListBoxItem* entry = combo != nullptr ? combo->GetSelectedEntry() : nullptr;
  return entry != nullptr ? ListBox::ItemText(entry) : std::string();
}

bool CGalaxyWnd::SelectSpinner(int kind, LONG position) {
  Spinner* spinner = GetSpinner(kind);
  // A position below 0 (a scenario's negative rate) is refused like one
  // past the list.
  if (spinner == nullptr || position < 0 || position >= spinner->GetCount()) return false;
  return spinner->SelectItem(static_cast<int>(position)) != 0;
}

void CGalaxyWnd::Init() {
  // Everything below finds its controls by name through Field, so the package has to be loaded
  // first.
  LoadScreenPackage(*this, "screens\\GalaxyWnd.dxpack");
  for (int kind = 0; kind < NUM_SPINNERS; ++kind) m_spinners[kind] = Field(kSpinnerDefs[kind].objId);
  for (const auto& text : kTexts) SetFieldText(Field(text.objId), GalaxyText(text.text).c_str());
  for (const BoxDef& box : kVictoryBoxes) SetFieldText(Field(box.labelId), GalaxyText(box.text).c_str());
  for (const BoxDef& box : kOptionBoxes) SetFieldText(Field(box.labelId), GalaxyText(box.text).c_str());
  SetFieldFormattedText(Field(ids::GalaxyWnd::Scenaro_MoreDetails_FText), "");
  SetFieldFormattedText(Field(ids::GalaxyWnd::Scenaro_Details_FormattedText),
                        GalaxyText("NormalScenario").c_str());
  SetPictureFrame(Field(ids::GalaxyWnd::Galaxy_Back), "./gfx/UM_TitleBack.png");
  for (const SpinnerDef& def : kSpinnerDefs)
    if (*def.iconId != '\0') SetPictureFrame(Field(def.iconId), "");
  // The base game has no scenarios and no asteroid fields; the minor races'
  // row takes the asteroid fields' place, so the column keeps no empty row.
  if (IsBaseEdition()) {
    for (const char* objId : {"Scenario_Combo_Container", "Scenario_Details_Button", "Scenario_Title",
                              "Asteroids_Spinner_Back", "Asteroids_Title", "Asteroids_Icon"})
      SetFieldHidden(Field(objId), true, false);
    const MWin* asteroids = GetFieldWindow(Field(ids::GalaxyWnd::Asteroids_Title));
    const MWin* minor = GetFieldWindow(Field(ids::GalaxyWnd::Minor_Title));
    if (asteroids != nullptr && minor != nullptr) {
      // The rise is taken before anything moves and then applied to title, icon and spinner alike,
      // which keeps their offsets within the row. With the asteroid title at y 300 and the minor
      // title at 330, all three controls go up by 30.
      const int rise = minor->y - asteroids->y;
      for (const char* objId : {"Minor_Title", "Minor_Icon", "Minor_Spinner_Back"})
        if (MWin* control = GetFieldWindow(Field(objId))) control->SetPosition(control->x, control->y - rise);
    }
    // Hiding the control is not enough: with the id gone, GetSpinner returns null, so the spinner
    // is neither filled nor restored, and ApplySettings leaves its record field as it was.
    m_spinners[SPIN_ASTEROIDS] = 0xFFFF;
    // Nor has it racial super abilities: the surrender row rises into the
    // option's place.
    const BoxDef& super = kOptionBoxes[kSuperAbilitiesBox];
    const MWin* superBox = GetFieldWindow(Field(super.objId));
    const MWin* surrender = GetFieldWindow(Field(ids::GalaxyWnd::Scenaro_Surender_Checkbox));
    if (superBox != nullptr && surrender != nullptr) {
      const int rise = surrender->y - superBox->y;
      for (const char* objId : {"Scenaro_Surender_Checkbox", "Scenaro_Surender_Title"})
        if (MWin* control = GetFieldWindow(Field(objId))) control->SetPosition(control->x, control->y - rise);
    }
    for (const char* objId : {super.objId, super.labelId}) SetFieldHidden(Field(objId), true, false);
  }

  LONG flags[kChosenVictoryFlags];
  ReadPreferenceVictoryFlags(flags);
  for (int i = 0; i < kChosenVictoryFlags; ++i) g_GameSetup.VictoryRules[i] = flags[i];
  SetVictoryBoxes(flags);
  // The text is built from the checkboxes and not from the record, so it has to follow
  // SetVictoryBoxes.
  UpdateVictoryText();
  LoadRememberedOptions();

  if (ComboBox* maps = CustomMapCombo()) {
    maps->Clear();
    // The "none" text goes in first, ahead of the files that FillCustomMapList adds. UpdateFields
    // depends on that place when it calls SelectFirst for a ranked game.
    maps->AddItem(NoCustomMapText().c_str(), -1, 0);
    maps->SelectByText(NoCustomMapText().c_str(), false);
    FillCustomMapList();
  }
  if (ComboBox* scenarios = IsBaseEdition() ? nullptr : ScenarioCombo()) {
    scenarios->Clear();
    scenarios->AddItem(NormalScenarioText().c_str(), -1, 0);
    scenarios->SelectByText(NormalScenarioText().c_str(), false);
    FillScenarioList();
  }
  FillSpinners();
}

// Rebuilds the spinner lists from the string table. An item's position becomes the record's value,
// so the order of the AddItem calls matters: real items first, the random item last, since
// ApplySettings and GetSpinnerChoice recognise random as the last position. When the table has no
// "Random" entry, no random item is appended.
void CGalaxyWnd::FillSpinners() {
  const char* random = OptionalText(kGalaxyTable, "Random");
  for (int kind = 0; kind < NUM_SPINNERS; ++kind)
    if (Spinner* spinner = GetSpinner(kind)) {
      spinner->SetNumeric(false);
      spinner->ClearItems();
    }
  // The numbered lists end at their first missing entry.
  const auto fillNumbered = [](Spinner* spinner, const char* table, const char* format) {
    if (spinner == nullptr) return;
    // There is no fixed count: the table decides the length, and a gap cuts the list short. If
    // entries 0 to 3 exist, the list gets positions 0 to 3 and a random item added afterwards
    // lands on 4.
    for (unsigned long i = 0;; ++i) {
      const std::string entry = plat::Format(format, i);
      const char* text = OptionalText(table, entry.c_str());
      if (text == nullptr) break;
      spinner->AddItem(text, false);
    }
  };
  // No random item is appended to this list below; its last two entries, custom map and random,
  // have to come from the table's own numbered texts.
  fillNumbered(GetSpinner(SPIN_SIZE), "Common", "GalaxySizeTxt%lu");
  if (Spinner* minor = GetSpinner(SPIN_MINOR)) {
    for (int count = 0; count < kMinorRaceItems; ++count) {
      std::string text = GalaxyText("MinorRaceSingular");
      // Only a count of 1 keeps the singular text; 0 and 2 to 8 are formatted into the plural one.
      if (count != 1) FormatTableText(text, GalaxyText("MinorRacePlural").c_str(), "%d", count);
      minor->AddItem(text.c_str(), false);
    }
  }
  for (int kind : {SPIN_ANOMALIES, SPIN_STARS, SPIN_PLANETS, SPIN_HABITABLE, SPIN_ASTEROIDS})
    fillNumbered(GetSpinner(kind), kGalaxyTable, "FrequencyText%lu");
  for (int kind : {SPIN_ANOMALIES, SPIN_STARS, SPIN_PLANETS, SPIN_HABITABLE, SPIN_ASTEROIDS, SPIN_MINOR})
    if (Spinner* spinner = GetSpinner(kind); spinner != nullptr && random != nullptr)
      spinner->AddItem(random, false);
  fillNumbered(GetSpinner(SPIN_DENSITY), kGalaxyTable, "Density%lu");
  if (Spinner* density = GetSpinner(SPIN_DENSITY); density != nullptr && random != nullptr)
    density->AddItem(random, false);
  fillNumbered(GetSpinner(SPIN_TECH), kGalaxyTable, "TechnologyRate%lu");
  if (Spinner* tech = GetSpinner(SPIN_TECH); tech != nullptr && random != nullptr)
    tech->AddItem(random, false);
  // Gives every filled spinner a valid selection, which stays in force when Create finds that a
  // remembered position is no longer an item.
  for (int kind = 0; kind < NUM_SPINNERS; ++kind)
    if (Spinner* spinner = GetSpinner(kind); spinner != nullptr && spinner->GetCount() > 0)
      spinner->SelectItem(0);
}

namespace {

// The list's title for a remembered map or scenario, or none when it is no
// longer listed. The writer stores the file name, which is found when it is
// the title; files remembered before held the whole path, which still finds
// the item listed with that path.
std::string RememberedTitle(const char* key, const SetupFileMap& files, const std::string& none) {
  std::string name;
  if (g_pPreferences != nullptr) g_pPreferences->GetString(name, kPrefsSection, key, "");
  if (name.empty()) return none;
  // Returns the key from the map rather than the stored name: titles match without regard to case,
  // and the caller gets the spelling that is shown in the list.
  if (const auto found = files.find(name); found != files.end()) return found->first;
  // Both sides are resolved before they are compared, so two spellings of one path still match.
  const std::string wanted = plat::ResolvePath(name);
  for (const auto& [title, path] : files)
    if (plat::EqualsNoCase(plat::ResolvePath(path), wanted)) return title;
  return none;
}

}  // namespace

void CGalaxyWnd::Create() {
  if (m_created) return;
  // Set before Init, so a nested call during the set-up returns at once instead of loading the
  // screen a second time.
  m_created = true;
  Init();
  for (int kind : kRememberOrder) {
    const SpinnerDef& def = kSpinnerDefs[kind];
    const LONG position = GetPreferenceInt(kPrefsSection, def.prefKey, def.prefDefault);
    // An absent spinner is passed over silently; only a position that its list does not contain is
    // logged, and the spinner then keeps item 0 from FillSpinners.
    if (GetSpinner(kind) != nullptr && !SelectSpinner(kind, position))
      DebugMessage("GalaxyWnd: remembered %s %ld is not an item", def.prefKey, static_cast<long>(position));
  }
  if (const Spinner* size = GetSpinner(SPIN_SIZE)) PlayPreviewMovie(size->GetSelectedIndex());
  // Read after Init, which has the file lists filled, and after the spinners, because the size
  // spinner's message handler overwrites m_customMapName when the position is not the custom-map
  // item.
  m_customMapName = RememberedTitle("CustomMap", g_CustomMapFiles, NoCustomMapText());
  m_scenarioName = RememberedTitle("Scenario", g_ScenarioFiles, NormalScenarioText());
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  classEditFieldWin::Create();
}

void CGalaxyWnd::UpdateFields() {
  const bool ranked = IsOmnirankGame();
  if (ComboBox* maps = CustomMapCombo()) {
    // A ranked game shows the first items, no map and no scenario, and locks the combos. The
    // member names stay untouched, so the player's own choices are selected again once the game is
    // not ranked.
    if (ranked) {
      maps->SelectFirst();
      maps->SetDisabled(1, 1);
    } else {
      maps->SelectByText(m_customMapName.c_str(), false);
      maps->SetDisabled(0, 1);
    }
    Spinner* size = GetSpinner(SPIN_SIZE);
    // The second-last size item stands for a custom map. If the combo has no selection while the
    // spinner stands there, no file backs that size, so the spinner goes back to position 1.
    if (maps->GetSelectedEntry() == nullptr && size != nullptr &&
        size->GetSelectedIndex() == size->GetCount() - 2)
      SelectSpinner(SPIN_SIZE, 1);
  }
  if (ComboBox* scenarios = IsBaseEdition() ? nullptr : ScenarioCombo()) {
    if (ranked) {
      scenarios->SelectFirst();
      scenarios->SetDisabled(1, 1);
      SetFieldDisabled(Field(ids::GalaxyWnd::Scenario_Details_Button), 1, 1);
    } else {
      scenarios->SelectByText(m_scenarioName.c_str(), false);
      scenarios->SetDisabled(0, 1);
      SetFieldDisabled(Field(ids::GalaxyWnd::Scenario_Details_Button), 0, 1);
    }
  }
  UpdateVictoryText();
  classEditFieldWin::UpdateFields();
}

void CGalaxyWnd::LoadRememberedOptions() {
  for (int i = 0; i < kNumOptionBoxes; ++i) {
    g_GameSetup.Options[i] =
        GetPreferenceInt(kPrefsSection, kOptionBoxes[i].prefKey, kOptionBoxes[i].prefDefault);
    SetFieldChecked(Field(kOptionBoxes[i].objId), g_GameSetup.Options[i] != 0);
  }
  // The option without a checkbox is loaded here only, since ApplySettings and SettingsChanged go
  // over the five boxed ones.
  g_GameSetup.Options[kConqueredShipsOption] = GetPreferenceInt(kPrefsSection, "ConqueredShipsSurvive", 1);
}

void CGalaxyWnd::SetVictoryBoxes(const LONG flags[]) {
  for (int i = 0; i < kNumVictoryBoxes; ++i) SetFieldChecked(Field(kVictoryBoxes[i].objId), flags[i] != 0);
}

void CGalaxyWnd::UpdateVictoryText() {
  // The arguments run research, culture, alliance, while kVictoryBoxes runs culture, research,
  // alliance; do not replace these calls with a loop over the table.
  m_victoryText = VictoryConditionText(IsFieldChecked(Field(ids::GalaxyWnd::Scenaro_Research_Checkbox)),
                                       IsFieldChecked(Field(ids::GalaxyWnd::Scenaro_Colture_Checkbox)),
                                       IsFieldChecked(Field(ids::GalaxyWnd::Scenaro_Population_Checkbox)));
  SetFieldFormattedText(Field(ids::GalaxyWnd::Scenaro_MoreDetails_FText), m_victoryText.c_str());
}

void CGalaxyWnd::PlayPreviewMovie(int position) {
  MWin* preview = GetFieldWindow(Field(ids::GalaxyWnd::Size_PictureFrame));
  if (preview == nullptr) return;
  // The previous movie is closed before the next one opens in the same frame window.
  CloseMovieIn(preview);
  const std::string path = plat::Format("Movies\\galaxy_map_%lu.bik", static_cast<unsigned long>(position));
  OpenMovieIn(preview, path.c_str(), kPreviewFramesPerSecond, 1, 1);
}

bool CGalaxyWnd::GetSpinnerChoice(int kind, LONG& position) {
  // The minor races are refused although their list has a random item too.
  if (kind < 0 || kind > SPIN_ASTEROIDS) return false;
  // The question can arrive before the screen was ever shown; Create then fills the lists and
  // restores the positions, without which there would be no selection to report.
  if (!m_created) Create();
  const Spinner* spinner = GetSpinner(kind);
  if (spinner == nullptr) return false;
  position = spinner->GetSelectedIndex();
  // With five items only position 4 answers true. The position is filled in for a false answer as
  // well, but not when one of the early exits above is taken.
  return spinner->GetCount() > 0 && position == spinner->GetCount() - 1;
}

// Expects a kind from 0 to 8, as it indexes the table unchecked. Size has no icon and returns
// early.
void CGalaxyWnd::ShowSpinnerIcon(int kind, int position) {
  const SpinnerDef& def = kSpinnerDefs[kind];
  const Spinner* spinner = GetSpinner(kind);
  if (*def.iconId == '\0' || spinner == nullptr) return;
  std::string picture;
  if (position == spinner->GetCount() - 1)
    picture = kRandomIcon;
  else
    picture = plat::Format(def.iconPattern, kind == SPIN_MINOR ? position : position + 1);
  SetPictureFrame(Field(def.iconId), picture.c_str());
}

// Copies the screen into g_GameSetup in a fixed sequence: raw spinner positions, then draws for
// the random items, then map and scenario, which may override size and technology rate, and
// finally the boxes. The spinners keep standing on their random items; only the record receives
// the drawn values.
void CGalaxyWnd::ApplySettings() {
  GameSetupRecord& setup = g_GameSetup;
  setup.pCampaign.Reset();
  setup.CampaignFile.clear();
  for (int kind = 0; kind < NUM_SPINNERS; ++kind)
    if (const Spinner* spinner = GetSpinner(kind))
      setup.*kSpinnerDefs[kind].field = spinner->GetSelectedIndex();

  // A random item draws one of the real items before it. A list with no
  // real item keeps 0 rather than draw modulo 0.
  if (OptionalText(kGalaxyTable, "Random") != nullptr) {
    for (int kind : kRandomDrawOrder) {
      const Spinner* spinner = GetSpinner(kind);
      LONG& value = setup.*kSpinnerDefs[kind].field;
      // Skips absent spinners and those on a real item. With five items random is position 4, and
      // the draw below gives crt_rand() % 4, a value from 0 to 3.
      if (spinner == nullptr || value != spinner->GetCount() - 1) continue;
      if (value <= 0) {
        DebugMessage("GalaxyWnd: %s has no item to draw", kSpinnerDefs[kind].prefKey);
        value = 0;
        continue;
      }
      value = crt_rand() % value;
    }
  }
  Spinner* size = GetSpinner(SPIN_SIZE);
  const int sizeItems = size != nullptr ? size->GetCount() : 0;
  // The size list ends with the custom-map item and the random item; a
  // shorter list has neither.
  const bool sizeListWhole = sizeItems >= 3;
  if (size != nullptr && setup.GalaxySize == sizeItems - 1) {
    if (sizeListWhole) {
      // Subtracting 2 keeps both special items out of the draw. With seven items, 6 is random and
      // 5 the custom map, so the result lies between 0 and 4 and cannot trigger the custom-map
      // check further down.
      setup.GalaxySize = crt_rand() % (sizeItems - 2);
    } else {
      DebugMessage("GalaxyWnd: the size list has no random item");
      setup.GalaxySize = 0;
    }
  }

  // The "none" text is not a file title, so choosing it takes the else branch, which clears the
  // map and sets the player limit to 0.
  const auto map = g_CustomMapFiles.find(SelectedText(CustomMapCombo()));
  if (map != g_CustomMapFiles.end()) {
    setup.CustomMap = map->second;
    setup.MaxPlayers = CountCustomMapPlayers(map->second.c_str());
  } else {
    setup.MaxPlayers = 0;
    if (size != nullptr && setup.GalaxySize == sizeItems - 2) {
      if (sizeListWhole) {
        DebugMessage("No custom map selected. Setting random galaxy size.");
        // Unlike the random draws above, this one moves the spinner too, because the custom-map
        // item has no map behind it. The value is read back from the spinner, so screen and record
        // agree.
        SelectSpinner(SPIN_SIZE, crt_rand() % (sizeItems - 2));
        setup.GalaxySize = size->GetSelectedIndex();
      } else {
        DebugMessage("GalaxyWnd: the size list has no custom-map item");
        setup.GalaxySize = 0;
      }
    }
    setup.CustomMap.clear();
  }

  const auto scenario =
      IsBaseEdition() ? g_ScenarioFiles.end() : g_ScenarioFiles.find(SelectedText(ScenarioCombo()));
  if (scenario != g_ScenarioFiles.end()) {
    const std::string& path = scenario->second;
    // A scenario already loaded from the same path is kept and not read again. After a missing
    // file pScenario is null, so the next call tries the path once more.
    if (!setup.pScenario || setup.pScenario->GetFilePath() != path) {
      setup.pScenario.Reset();
      setup.Scenario.clear();
      if (plat::FileExists(path)) {
        setup.pScenario = CCoreRef<CScenario>::Adopt(new CScenario());
        setup.pScenario->LoadFromFile(path.c_str());
        setup.Scenario = path;
      } else {
        // Gone since the list was built: the game starts without it.
        DebugMessage("GalaxyWnd: the scenario %s could not be loaded", path.c_str());
      }
    }
  } else {
    setup.pScenario.Reset();
    setup.Scenario.clear();
  }
  // Comes after the spinner copy and the draws, so a loaded scenario overrides whatever technology
  // rate was chosen or drawn.
  if (setup.pScenario) setup.TechnologyRate = 2;

  for (int i = 0; i < kNumVictoryBoxes; ++i)
    setup.VictoryRules[i] = IsFieldChecked(Field(kVictoryBoxes[i].objId)) ? 1 : 0;
  // An option whose box this edition lacks is left alone; reading its hidden checkbox would
  // overwrite the remembered value.
  for (int i = 0; i < kNumOptionBoxes; ++i)
    if (HasOptionBox(i)) setup.Options[i] = IsFieldChecked(Field(kOptionBoxes[i].objId)) ? 1 : 0;
}

// Compares control by control and stops at the first difference. A spinner left on its random item
// counts as changed, since the record holds a drawn value below that position, so random settings
// are drawn afresh each time.
int CGalaxyWnd::SettingsChanged() {
  const GameSetupRecord& setup = g_GameSetup;
  for (int kind : kRememberOrder)
    if (const Spinner* spinner = GetSpinner(kind))
      if (spinner->GetSelectedIndex() != setup.*kSpinnerDefs[kind].field) return 1;
  for (int i = 0; i < kNumOptionBoxes; ++i)
    if (HasOptionBox(i) &&
        (IsFieldChecked(Field(kOptionBoxes[i].objId)) ? 1 : 0) != (setup.Options[i] != 0 ? 1 : 0))
      return 1;
  const auto map = g_CustomMapFiles.find(SelectedText(CustomMapCombo()));
  if (map != g_CustomMapFiles.end() && map->second != setup.CustomMap) return 1;
  const auto scenario = g_ScenarioFiles.find(SelectedText(ScenarioCombo()));
  if (scenario != g_ScenarioFiles.end()) {
    // When the chosen file was missing, ApplySettings left Scenario empty, so this reports a
    // change and the load is attempted again.
    if (scenario->second != setup.Scenario) return 1;
  } else if (!setup.Scenario.empty()) {
    return 1;
  }
  for (int i = 0; i < kNumVictoryBoxes; ++i)
    if ((IsFieldChecked(Field(kVictoryBoxes[i].objId)) ? 1 : 0) != (setup.VictoryRules[i] != 0 ? 1 : 0))
      return 1;
  return 0;
}

void CGalaxyWnd::Next() {
  PlayShellCue(kMenuClickCue);
  Hide(0);
  // The comparison and the copy are handed over as callbacks instead of being called here, so
  // StartGalaxyCreationForSetup decides when the record is written in relation to a running
  // creation.
  StartGalaxyCreationForSetup([this] { return SettingsChanged() != 0; }, [this] { ApplySettings(); });
  if (MWin* races = FindShellWindow("CRaceWnd")) races->Show();
}

LONG CGalaxyWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD field = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case MWIN_MSG_ACTIVATE: {
      // Field also returns 0xFFFF for missing controls, so without this exit a message without a
      // field would match the first absent control compared below.
      if (field == 0xFFFF) return 0;
      if (field == Field(ids::GalaxyWnd::Next)) {
        Next();
        return 0;
      }
      if (field == Field(ids::GalaxyWnd::Back)) {
        PlayShellCue(kMenuClickCue);
        Hide(0);
        if (g_pTitleWnd != nullptr) g_pTitleWnd->Show();
        return 0;
      }
      for (int i = 0; i < kNumVictoryBoxes; ++i)
        if (field == Field(kVictoryBoxes[i].objId)) {
          SetFieldChecked(field, !IsFieldChecked(field));
          g_GameSetup.VictoryRules[i] = IsFieldChecked(field) ? 1 : 0;
          UpdateVictoryText();
          return 0;
        }
      // An option box only flips here; its value reaches the record when ApplySettings runs.
      for (const BoxDef& box : kOptionBoxes)
        if (field == Field(box.objId)) {
          SetFieldChecked(field, !IsFieldChecked(field));
          return 0;
        }
      if (field == Field(ids::GalaxyWnd::Scenario_Details_Button)) {
        if (g_pScenarioWnd != nullptr) {
          g_pScenarioWnd->SetScenarioName(m_scenarioName);
          g_pScenarioWnd->Show();
        }
      }
      return 0;
    }
    case MWIN_MSG_TICK:
      // Next hides this screen before it looks for the race window. Keeping the button disabled
      // until that window exists prevents the player from ending up with neither screen.
      SetFieldDisabled(Field(ids::GalaxyWnd::Next), FindShellWindow("CRaceWnd") == nullptr ? 1 : 0, 1);
      return 1;
    case kComboSelectKind:
      if (ComboBox* maps = CustomMapCombo();
          maps != nullptr && field == Field(ids::GalaxyWnd::Galaxy_Custom_Combo_Back))
        OnCustomMapChosen();
      else if (field == Field(ids::GalaxyWnd::Scenario_Combo_Container))
        OnScenarioChosen();
      return 1;
    case MWIN_MSG_SPIN_SELECT: {
      const int position = static_cast<int>(wparam);
      if (field == m_spinners[SPIN_SIZE]) {
        PlayPreviewMovie(position);
        const Spinner* size = GetSpinner(SPIN_SIZE);
        // Any size but the custom-map item drops the chosen map, as the two exclude each other.
        // With seven items, position 5 keeps the map, while 0 to 4 and 6 put the combo back to the
        // "none" text.
        if (size != nullptr && position != size->GetCount() - 2) {
          m_customMapName = NoCustomMapText();
          if (ComboBox* maps = CustomMapCombo()) maps->SelectByText(m_customMapName.c_str(), false);
        }
        return 1;
      }
      // Matches the message to a spinner by its control id; size is left out because its choice is
      // shown by the movie.
      for (int spinner = 0; spinner < NUM_SPINNERS; ++spinner)
        if (spinner != SPIN_SIZE && field == m_spinners[spinner]) ShowSpinnerIcon(spinner, position);
      return 1;
    }
    // These kinds are answered here and do not reach the base class.
    case 0x0400:
    case 0x0401:
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// Registration sets g_pGalaxyWnd, which SpinnerChoiceForPrefs reads, so it comes before the query
// is installed. Create is not called here; the first spinner question calls it if nothing else has
// done so.
CGalaxyWnd* CreateGalaxyWindow(MWin* parent) {
  auto* window = new CGalaxyWnd(parent);
  window->registration.Register(window, g_pGalaxyWnd);
  SetSpinnerChoiceQuery(&SpinnerChoiceForPrefs);
  window->Hide(0);
  return window;
}
