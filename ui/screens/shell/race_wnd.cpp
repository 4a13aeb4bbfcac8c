/*
 * Lets the player pick a race for a new game by previewing it on a civilization kept for each
 * button. Create loads the controls and Rebuild fills them from the race data and the remembered
 * choice. A choice then goes through SelectPosition, which applies the race's configuration to
 * that button's civilization, points g_pRacePreviewCiv at it and has the Show and Fill methods
 * read the panels from there. UpdateFields does the same again after settling which buttons may be
 * chosen. The settings are written only in ApplyChoice, which Next runs before it opens the custom
 * race editor.
 */
#include "ui/screens/shell/race_wnd.h"

#include <string>

#include "control_ids/RaceWnd.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "data/political_party.h"
#include "data/race_config.h"
#include "data/scenario.h"
#include "data/tech.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_lifecycle.h"
#include "empire/civilization_research.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "ports/audio_port.h"
#include "ui/framework/list_box.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/custom_race_wnd.h"
#include "ui/screens/shell/race_screen_links.h"
#include "platform/safeguards.h"

CRaceWnd* g_pRaceWnd = nullptr;
// Borrowed, not owned: it points into the screen's m_previewCivs, so code that replaces or
// destroys those must clear it first. It can be null between BuildPreviewCivs and the next
// selection.
classCivilization* g_pRacePreviewCiv = nullptr;

namespace {

constexpr const char* kRaceTable = "RaceWnd";
constexpr const char* kCustomPortrait = "gfx\\race\\race_custom.png";

const char* RaceScreenText(const char* entry) { return ReportText(kRaceTable, entry); }

std::string Numbered(const char* format, long value) {
  std::string out;
  FormatTableText(out, format, "%ld", value);
  return out;
}

// Positions count from 0 but the control names from 1: position 0 with "Race_Picture_Back_%lu"
// gives "Race_Picture_Back_1".
std::string ButtonName(const char* format, int position) {
  std::string out;
  FormatTableText(out, format, "%lu", static_cast<unsigned long>(position + 1));
  return out;
}

LONG ModsActive() { return g_pGalaxy != nullptr ? g_pGalaxy->DataLoad().m_lModsActive : 0; }

// Without a galaxy the count is 0, so civilizations built that early have their research sized for
// no technologies until Rebuild resets it.
LONG TechCount() { return g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0; }

int RememberedPosition() {
  const int position = g_pPreferences != nullptr ? g_pPreferences->GetInt("RaceSetup", "PlayerRace", 0) : 0;
  // The settings file is outside input: a position no button has counts
  // as the first.
  return position >= 0 && position < CRaceWnd::kRaceButtons ? position : 0;
}

// Clears the five text names only; the banner's portrait and logo paths stay as they were.
void EmptyNames(classCivilization* civ) {
  civ->Banner().m_DisplayName.clear();
  civ->Banner().m_Name.clear();
  civ->Banner().m_RaceLeader.clear();
  civ->Banner().m_Homeworld.clear();
  civ->Banner().m_Homestar.clear();
}

}  // namespace

// Puts the remembered race into g_GameSetup. For the custom position, or when the position has no
// race configuration, it returns early and the set-up keeps what it held.
void ReadRememberedRace() {
  const int position = RememberedPosition();
  if (position == CRaceWnd::kCustomPosition) return;
  const RaceConfig* race = GetGameRaceConfig(position);
  if (race == nullptr) return;
  g_GameSetup.RaceName[position] = race->GetString("DisplayName", "");
  g_GameSetup.PlayerRace = position;
}

classCivilization* GetRacePreviewCiv() { return g_pRacePreviewCiv; }

CRaceWnd::CRaceWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("RaceWnd");
  registration.Register(this, g_pRaceWnd);
  m_modsSeen = ModsActive();
  // Done at construction, so the set-up already names the remembered race before the screen is
  // first opened.
  ReadRememberedRace();
  BuildPreviewCivs();
}

CRaceWnd::~CRaceWnd() {
  // The body runs before the member civilizations are freed, so the global is cleared while the
  // comparison is still valid and never outlives its target.
  for (auto& civ : m_previewCivs)
    if (civ.get() == g_pRacePreviewCiv) g_pRacePreviewCiv = nullptr;
}

void CRaceWnd::BuildPreviewCivs() {
  for (int i = 0; i < kRaceButtons; ++i) {
    // The assignment below destroys the old civilization, so the shared pointer has to let go of
    // it beforehand.
    if (m_previewCivs[i].get() == g_pRacePreviewCiv) g_pRacePreviewCiv = nullptr;
    m_previewCivs[i] = std::make_unique<CivilizationState>(static_cast<DWORD>(i));
    m_previewCivs[i]->Lifecycle().InitNewGame();
    m_previewCivs[i]->Research().ResetResearch(TechCount());
  }
}

classCivilization* CRaceWnd::PreviewCiv(int position) const {
  return position >= 0 && position < kRaceButtons ? m_previewCivs[position].get() : nullptr;
}

// A name the screen does not have gives 0xFFFF, the value IsRaceButton turns away.
WORD CRaceWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

WORD CRaceWnd::RaceButton(int position) const {
  return Field(ButtonName("Race_PictureFrame_%lu", position).c_str());
}

WORD CRaceWnd::RaceFrame(int position) const {
  return Field(ButtonName("Race_Picture_Back_%lu", position).c_str());
}

int CRaceWnd::IsRaceButton(WORD controlId) const {
  // RaceButton and RaceFrame also give 0xFFFF for a control that is missing, so without this test
  // an id of 0xFFFF would match a missing button.
  if (controlId == 0xFFFF) return 0;
  for (int i = 0; i < kRaceButtons; ++i)
    if (RaceButton(i) == controlId || RaceFrame(i) == controlId) return 1;
  return 0;
}

// Init has to come first: Rebuild finds the controls by name, which works only once the screen
// package is loaded.
void CRaceWnd::Create() {
  if (!CreateOnce(m_created)) return;
  Init();
  Rebuild();
}

void CRaceWnd::Init() {
  LoadScreenPackage(*this, "screens\\RaceWnd.dxpack");
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  SetPictureFrame(Field(ids::RaceWnd::Race_Back), "./gfx/UM_TitleBack.png");
  const struct {
    const char* field;
    const char* entry;
  } texts[] = {{"Race_Title", "ScreenTitle"},
               {"Back", "BackBtn"},
               {"Next", "NextBtn"},
               {"Race_Name_Title", "CivName"},
               {"Race_Homeworld_Title", "Homeworld"},
               {"Race_Abilities_Title", "RaceAbilities"},
               {"Race_Tech_Title", "RaceTechs"},
               {"Race_Super_Title", "SuperAbilityTitle"}};
  for (const auto& text : texts) SetFieldText(Field(text.field), RaceScreenText(text.entry));
  SetFieldFormattedText(Field(ids::RaceWnd::Race_Description_Text), "");
  // The editor is made before the first Next needs it.
  if (g_pCustomRaceWnd != nullptr) g_pCustomRaceWnd->Create();
}

// Brings the buttons and preview civilizations in line with the race data, then selects the
// remembered position. It runs at creation and again when UpdateFields sees another mods value, so
// it must not rely on anything left from an earlier run.
void CRaceWnd::Rebuild() {
  const LONG techs = TechCount();
  for (int i = 0; i < kRaceButtons; ++i) {
    m_previewCivs[i]->Abilities().ClearAbilities();
    // The technologies may have been loaded after these civilizations were made; a research table
    // shorter than the galaxy's is reset to the full count.
    if (m_previewCivs[i]->Research().GetNumTechs() < techs) m_previewCivs[i]->Research().ResetResearch(techs);
    const RaceConfig* race = i < kCustomPosition ? GetRaceConfig(i) : nullptr;
    if (race != nullptr) SetPictureFrame(RaceButton(i), RacePicture(race->GetString("Portrait", "")).c_str());
  }
  SetPictureFrame(RaceButton(kCustomPosition), kCustomPortrait);

  const int position = RememberedPosition();
  g_pRacePreviewCiv = m_previewCivs[position].get();
  std::string empireName;
  // The custom position skips this and leaves the set-up untouched; its empire name stays empty,
  // so only a remembered name can fill it.
  if (position != kCustomPosition) {
    const RaceConfig* race = GetGameRaceConfig(position);
    empireName = race != nullptr ? race->GetString("DisplayName", RaceScreenText("DefaultCivName"))
                                 : RaceScreenText("DefaultCivName");
    g_GameSetup.RaceName[position] = empireName;
    g_GameSetup.PlayerRace = position;
  }
  m_selected = position;
  std::string remembered = empireName;
  if (g_pPreferences != nullptr)
    g_pPreferences->GetString(remembered, "RaceSetup", "PlayerEmpire", empireName.c_str());
  // The name comes from the settings file and may be of any length, so it is cut to the limit for
  // civilization names.
  if (remembered.size() > static_cast<size_t>(classCivilization::NUM_NAME_CHARS))
    remembered.resize(classCivilization::NUM_NAME_CHARS);
  EmptyNames(g_pRacePreviewCiv);
  // SelectPosition uses this display name to look for a saved race file before it empties the
  // names again, so it has to be set before that call.
  g_pRacePreviewCiv->Banner().m_DisplayName = remembered;
  g_pRacePreviewCiv->Banner().m_Name = remembered;
  SelectPosition(m_selected);
}

void CRaceWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  // Another mods value can mean other races and technologies, so the preview civilizations are
  // made anew. BuildPreviewCivs leaves the shared pointer null, and Rebuild sets it again at once.
  if (ModsActive() != m_modsSeen) {
    m_modsSeen = ModsActive();
    BuildPreviewCivs();
    Rebuild();
  }
  if (m_selected == -1) m_selected = g_GameSetup.PlayerRace;
  const CScenario* scenario = g_GameSetup.pScenario.Get();
  // A scenario dictates the race and overrides whatever was selected. Its value is not checked
  // here; the range test before SelectPosition at the end does that.
  if (scenario != nullptr) m_selected = scenario->GetPlayerRace();
  int firstShown = -1;
  for (int i = 0; i < kRaceButtons; ++i) {
    const WORD button = RaceButton(i);
    const WORD frame = RaceFrame(i);
    // In a scenario all buttons stay visible but only the dictated race is enabled, and the race's
    // "Ignore" setting is not consulted.
    if (scenario != nullptr) {
      const bool mine = i == m_selected;
      SetFieldDisabled(button, mine ? 0 : 1, 1);
      SetFieldDisabled(frame, mine ? 0 : 1, 1);
      SetFieldHidden(button, false, false);
      SetFieldHidden(frame, false, false);
      if (mine && g_pRacePreviewCiv != m_previewCivs[i].get()) g_pRacePreviewCiv = m_previewCivs[i].get();
      continue;
    }
    const RaceConfig* race = GetRaceConfig(i);
    const bool ignored = race != nullptr && race->GetInt("Ignore", 0) != 0;
    SetFieldDisabled(button, ignored ? 1 : 0, 1);
    SetFieldDisabled(frame, ignored ? 1 : 0, 1);
    SetFieldHidden(button, ignored, false);
    SetFieldHidden(frame, ignored, false);
    if (!ignored && firstShown == -1) firstShown = i;
    // An ignored race cannot stay selected, so the choice falls back to the first shown button
    // before it. If position 0 is selected and ignored, firstShown is still -1; the next line then
    // takes the first usable position that follows, say 1. With every race ignored the selection
    // ends at -1 and SelectPosition is not called.
    if (ignored && i == m_selected) m_selected = firstShown;
    if (!ignored && m_selected == -1) m_selected = i;
  }
  if (m_selected >= 0 && m_selected < kRaceButtons) SelectPosition(m_selected);
}

// An id that belongs to no race button changes nothing. Unlike IsRaceButton this has no test for
// 0xFFFF, so callers check the id with IsRaceButton first, as OnMessage does.
void CRaceWnd::SelectRace(WORD buttonId) {
  for (int i = 0; i < kRaceButtons; ++i)
    if (RaceButton(i) == buttonId || RaceFrame(i) == buttonId) {
      SelectPosition(i);
      return;
    }
}

// Selecting the current position again is allowed and does the full work, which is how
// UpdateFields and Rebuild refresh the panels. Positions out of range are ignored.
void CRaceWnd::SelectPosition(int position) {
  if (position < 0 || position >= kRaceButtons) return;
  // The old frame is released before m_selected changes, since that index is the only record of
  // which frame was latched.
  if (m_selected >= 0 && m_selected < kRaceButtons) {
    if (auto* old = FieldAs<PushButton>(RaceFrame(m_selected))) {
      old->SetHoverHighlight(1);
      old->SetLatched(0);
    }
  }
  m_selected = position;
  classCivilization* civ = m_previewCivs[position].get();
  g_pRacePreviewCiv = civ;
  // A race the player saved under the name shown replaces the button's.
  const std::string path = CustomRaceFilePath(civ->Banner().m_DisplayName.c_str());
  if (!path.empty() && plat::FileExists(path)) LoadRacesFile(path.c_str(), position);
  // The order matters here: the display name was needed for the file lookup above, and a file
  // loaded into this position must be in place before GetRaceConfig is read below.
  EmptyNames(civ);
  // The same civilization is reused each time its button is chosen, so abilities and research are
  // reset to keep an earlier configuration from showing through.
  civ->Abilities().ClearAbilities();
  civ->Research().ResetResearchForGalaxy();
  if (g_pGalaxy != nullptr) g_pGalaxy->Creation().ApplyRaceConfiguration(civ, GetRaceConfig(position), false);

  const std::string portrait =
      position == kCustomPosition ? kCustomPortrait : RacePicture(civ->Banner().m_Portrait.c_str());
  SetPictureFrame(Field(ids::RaceWnd::Selected_Race_PictureFrame), portrait.c_str());
  // The chosen frame stays latched without a hover highlight; the next selection undoes both
  // settings.
  if (auto* latched = FieldAs<PushButton>(RaceFrame(position))) {
    latched->SetLatched(1);
    latched->SetHoverHighlight(0);
  }
  ShowPreviewNames();
  FillAbilities();
  FillTechnologies();
  ShowParty();
  SetFieldText(Field(ids::RaceWnd::Race_Super_Title), RaceScreenText("SuperAbilityTitle"));
  // A value of -1 means no super ability and shows the "Unknown" text. Otherwise the number picks
  // the table entry, so 3 reads "SuperAbility3".
  const LONG super = civ->Abilities().m_SuperAbility;
  SetFieldText(Field(ids::RaceWnd::Race_Super_Value),
               super == -1 ? ReportText("ForeignPolicy", "Unknown")
                           : ReportText("Abilities", Numbered("SuperAbility%ld", super).c_str()));
}

void CRaceWnd::ShowPreviewNames() {
  const classCivilization* civ = g_pRacePreviewCiv;
  SetFieldText(Field(ids::RaceWnd::Name_Value), civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "");
  SetFieldText(Field(ids::RaceWnd::Race_Homeworld_Value),
               civ != nullptr ? civ->Banner().m_Homeworld.c_str() : ReportText("Common", "NotApplicable"));
  SetPictureFrame(Field(ids::RaceWnd::Race_Logo_Picture),
                  civ != nullptr ? RacePicture(civ->Banner().m_Logo.c_str()).c_str() : "");
  SetFieldFormattedText(Field(ids::RaceWnd::Race_Description_Text),
                        civ != nullptr ? civ->Identity().m_Description.c_str() : "");
}

void CRaceWnd::FillAbilities() {
  auto* list = FieldAs<ListBox>(Field(ids::RaceWnd::Race_Abilities_LB));
  const classCivilization* civ = g_pRacePreviewCiv;
  if (list == nullptr || civ == nullptr) return;
  list->RemoveAllItems();
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    // The two parts are added before the test, so an adjustment of +10 against a race ability of
    // -10 gives 0 and no line, while 15 and 5 give one line with +20.
    const LONG value = civ->Abilities().GetAbilityAdjustment(i) + civ->Abilities().GetRaceAbility(i);
    if (value == 0) continue;
    std::string line;
    FormatTableText(line, "%s: %+ld", "%s %+ld", ReportText("Abilities", Numbered("Ability%ld", i).c_str()),
                    static_cast<long>(value));
    list->AddItem(line.c_str(), static_cast<DWORD>(i), LBI_END, 0, 0);
  }
}

void CRaceWnd::FillTechnologies() {
  auto* list = FieldAs<ListBox>(Field(ids::RaceWnd::Race_Tech_LB));
  const classCivilization* civ = g_pRacePreviewCiv;
  if (list == nullptr || civ == nullptr || g_pGalaxy == nullptr) return;
  list->RemoveAllItems();
  // Index 0 is left out of the list. The item data is the technology's index in the galaxy, not
  // its row, because technologies not yet known are skipped.
  for (LONG i = 1; i < g_pGalaxy->Techs().GetTechCount(); ++i) {
    const classTech* tech = g_pGalaxy->Techs().GetTech(i);
    if (tech == nullptr) continue;
    // A technology counts as known once its points reach its cost: at a cost of 50, 50 points list
    // it and 49 do not.
    const LONG points = civ->Research().GetTechPoints(i);
    // -1 marks a technology the race starts with.
    if (points == -1 || points >= static_cast<LONG>(tech->m_Cost))
      list->AddItem(tech->m_DisplayName.c_str(), static_cast<DWORD>(i), LBI_END, 0, 0);
  }
}

void CRaceWnd::ShowParty() {
  const classCivilization* civ = g_pRacePreviewCiv;
  const classPoliticalPartyType* party =
      civ != nullptr && g_pGalaxy != nullptr
          ? g_pGalaxy->Registries().FindPoliticalPartyById(civ->Elections().m_PoliticalParty)
          : nullptr;
  // With no party found all three controls are emptied, otherwise they would go on showing the
  // party of the race selected before.
  if (party == nullptr) {
    SetPictureFrame(Field(ids::RaceWnd::Race_PolParty_Logo), "");
    SetFieldFormattedText(Field(ids::RaceWnd::Race_Political_FText), "");
    SetFieldText(Field(ids::RaceWnd::Race_PolParty_Title), "");
    return;
  }
  std::string lines;
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const LONG bonus = party->GetBonus(i);
    if (bonus == 0) continue;
    std::string line;
    FormatTableText(line, "%s: %+ld", "%s %+ld", ReportText("Abilities", Numbered("Ability%ld", i).c_str()),
                    static_cast<long>(bonus));
    lines += line + "\n";
  }
  SetPictureFrame(Field(ids::RaceWnd::Race_PolParty_Logo), party->m_Model);
  SetFieldFormattedText(Field(ids::RaceWnd::Race_Political_FText), lines.c_str());
  SetFieldText(Field(ids::RaceWnd::Race_PolParty_Title), party->m_DisplayName);
}

// Copies the previewed race into g_GameSetup, taking party and name from the preview civilization,
// so the selection must have been applied by SelectPosition beforehand.
void CRaceWnd::ApplyChoice() {
  if (m_selected < 0 || m_selected >= kRaceButtons || g_pRacePreviewCiv == nullptr) return;
  g_GameSetup.PlayerRace = m_selected;
  g_GameSetup.PoliticalParty = g_pRacePreviewCiv->Elections().m_PoliticalParty;
  g_GameSetup.RaceName[m_selected] = g_pRacePreviewCiv->Banner().m_DisplayName;
  // In a campaign the set-up is filled but the settings are not written, so the campaign's race
  // does not replace the one remembered for ordinary games. The two keys written below are those
  // RememberedPosition and Rebuild read back.
  if (g_GameSetup.pCampaign.Get() != nullptr || g_pPreferences == nullptr) return;
  g_pPreferences->SetInt("RaceSetup", "PlayerRace", m_selected);
  g_pPreferences->SetString("RaceSetup", "PlayerEmpire", g_GameSetup.RaceName[m_selected]);
}

void CRaceWnd::ShowSuperAbilityInfo() {
  const LONG super = g_pRacePreviewCiv != nullptr ? g_pRacePreviewCiv->Abilities().m_SuperAbility : -1;
  if (super == -1) {
    UIShowMessageBox("GFX\\Anomaly_Data8.png",
                     ReportText("CustomPersonalityWnd", "NoSpecialAbilityDescription"),
                     ReportText("CustomPersonalityWnd", "NoSuperAbility"), nullptr);
    return;
  }
  UIShowMessageBox("GFX\\Anomaly_Data8.png",
                   ReportText("CustomPersonalityWnd", Numbered("SuperAbilityDescription%ld", super).c_str()),
                   ReportText("Abilities", Numbered("SuperAbility%ld", super).c_str()), nullptr);
}

// The choice is stored even when there is no editor; in that case this screen simply stays open.
void CRaceWnd::OnNext() {
  ApplyChoice();
  CCustomRaceWnd* editor = g_pCustomRaceWnd;
  if (editor == nullptr) return;
  Hide(0);
  editor->Create();
  editor->LoadRace(g_pRacePreviewCiv != nullptr ? g_pRacePreviewCiv->Banner().m_DisplayName.c_str() : "",
                   true);
  // This relies on ApplyChoice having just set PlayerRace. For the custom position the race last
  // edited is loaded over the one passed to LoadRace, or the editor is reset when none is
  // remembered.
  if (g_GameSetup.PlayerRace == kCustomPosition) {
    std::string last;
    if (g_pPreferences != nullptr) g_pPreferences->GetString(last, "CustomRace", "LastRace", "");
    if (!last.empty())
      editor->LoadCustomRace(last.c_str(), false);
    else
      editor->ResetRace(true);
  }
  editor->SelectPage(CCustomRaceWnd::PAGE_OVERVIEW);
  editor->Show();
}

LONG CRaceWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The high word is the kind of message and the low word the control: 0x80200012 splits into kind
  // 0x8020 and control 0x0012.
  const DWORD kind = message >> 16;
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  switch (kind) {
    case 0x8006:
      if (IsRaceButton(control) != 0) {
        // In a scenario the message is still taken as handled, but it neither plays the sound nor
        // changes the race.
        if (g_GameSetup.pScenario.Get() == nullptr) {
          GetAudioPort().Play("QV2_MainGameUI1");
          SelectRace(control);
        }
      }
      return 1;
    case 0x8004:
    case 0x8008:
    case 0x800A:
      return 1;
    case 0x8042:
      // Next is enabled only while an "OpponentWnd" exists under the root window. The lookup is
      // repeated at each of these messages, so a screen made later enables the button then.
      SetFieldDisabled(Field(ids::RaceWnd::Next), FindShellScreen("OpponentWnd") == nullptr ? 1 : 0, 1);
      return 1;
    case 0x8020:
      if (IsRaceButton(control) != 0) {
        // A race button's press is its click.
        if (g_GameSetup.pScenario.Get() == nullptr) {
          GetAudioPort().Play("QV2_MainGameUI1");
          SelectRace(control);
        }
      } else if (control == Field(ids::RaceWnd::Abulity_Details_Button)) {
        ShowSuperAbilityInfo();
      } else if (control == Field(ids::RaceWnd::Back)) {
        GetAudioPort().Play("QV2_MainMenuClick1");
        Hide(0);
        ShowShellScreen("GalaxyWnd");
      } else if (control == Field(ids::RaceWnd::Next)) {
        GetAudioPort().Play("QV2_MainMenuClick1");
        OnNext();
      } else {
        // A control with no action here is reported as not handled, unlike the kinds above that
        // return 1 whatever the control.
        return 0;
      }
      return 1;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
}

// The constructor only registers the window and builds the preview civilizations; the controls are
// loaded by Create, which ShowShellScreen calls before showing the screen.
CRaceWnd* CreateRaceWindow(MWin* parent) {
  auto* screen = new CRaceWnd(parent);
  screen->Hide(0);
  return screen;
}
