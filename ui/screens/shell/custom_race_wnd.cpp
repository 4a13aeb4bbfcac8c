/*
 * Runs the custom race editor's frame: it owns one working race, fills the name entries, galleries
 * and tabs from it, and gathers the edits back into it. Control messages store names and pictures
 * in the race at once, while CommitPages collects what the pages still hold before a save. Loading
 * clears the race and applies a configuration found by name or id; saving writes the race's file
 * and reads it back into the race list. Done validates, commits and saves in that order, then
 * passes a player's race to the game setup and opens the next screen or starts the campaign.
 * Create has to run before pages are selected, since it loads the package and makes them.
 */
#include "ui/screens/shell/custom_race_wnd.h"

#include <algorithm>
#include <array>
#include <string>

#include "control_ids/CustomRaceWnd.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/ini_file.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/race_config.h"
#include "empire/civilization.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_lifecycle.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_data_load.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/game_setup.h"
#include "platform/files.h"
#include "ports/audio_port.h"
#include "shell/game_start.h"
#include "shell/shell_folders.h"
#include "ui/framework/galleries.h"
#include "ui/framework/mwin.h"
#include "ui/framework/push_button.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/custom_file_prompts.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/property_page.h"
#include "ui/screens/game/report_window_support.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "ui/screens/shell/appearance_wnd.h"
#include "ui/screens/shell/custom_abilities_wnd.h"
#include "ui/screens/shell/custom_overview_wnd.h"
#include "ui/screens/shell/custom_party_wnd.h"
#include "ui/screens/shell/custom_personality_wnd.h"
#include "ui/screens/shell/custom_race_pages.h"
#include "ui/screens/shell/custom_tech_wnd.h"
#include "ui/screens/shell/race_screen_links.h"
#include "ui/screens/shell/race_wnd.h"
#include "ui/screens/shell/save_custom_files_wnd.h"
#include "platform/safeguards.h"

CCustomRaceWnd* g_pCustomRaceWnd = nullptr;
classCivilization* g_pCustomRaceCiv = nullptr;
// These four are references into the setup record, not copies: a write through them changes
// g_GameSetup itself.
LONG& g_iAbilityPointsLeft = g_GameSetup.AbilityPointsLeft;
LONG& g_iAbilityPointsSpent = g_GameSetup.AbilityPointsSpent;
LONG& g_iTechPointsLeft = g_GameSetup.TechPointsLeft;
LONG& g_iTechPointsSpent = g_GameSetup.TechPointsSpent;

namespace {

constexpr const char* kTable = "CustomRaceWnd";
constexpr const char* kPackage = "screens\\CustomRaceWnd.dxpack";
constexpr const char* kDefaultLogo = "gfx\\race\\RaceLogo_default.png";
constexpr const char* kDefaultPortrait = "gfx\\race\\race_custom.png";
// Both sizes count the closing zero byte, as Clipped expects; the entries are given kNameChars -
// 1, the number of characters that may be typed.
constexpr size_t kNameChars = classCivilization::NUM_NAME_CHARS + 1;
constexpr size_t kPathChars = classCivilization::NUM_PATH_CHARS + 1;
// The custom race starts with this much logistics, the standard races'
// base.
constexpr int kStartingLogisticsAbility = 28;
constexpr LONG kStartingLogistics = 4;

// Indexed by the PAGE_ numbers, as are kPageNames and m_pages, so the order here has to follow
// that numbering. kMakeOrder is separate and only decides when a page is made.
const char* const kTabs[CCustomRaceWnd::kPageCount] = {
    "CustomRace_Tab_Overview",  "CustomRace_Tab_Abilities",  "CustomRace_Tab_Tech",
    "CustomRace_Tab_Political", "CustomRace_Tab_Appearance", "CustomRace_Tab_Personality"};
// The pages are made in this order (the container's child order).
constexpr int kMakeOrder[CCustomRaceWnd::kPageCount] = {
    CCustomRaceWnd::PAGE_OVERVIEW,  CCustomRaceWnd::PAGE_TECHNOLOGIES, CCustomRaceWnd::PAGE_ABILITIES,
    CCustomRaceWnd::PAGE_POLITICAL, CCustomRaceWnd::PAGE_APPEARANCE,   CCustomRaceWnd::PAGE_PERSONALITY};
const char* const kPageNames[CCustomRaceWnd::kPageCount] = {"CustomRaceOverviewWnd", "SetupAbilitiesWnd",
                                                            "SetupTechnologiesWnd",  "SetupPoliticalPartyWnd",
                                                            "SetupAppearanceWnd",    "CustomPersonalityWnd"};

// The editor's own page of a slot. The base edition has no custom AI
// personalities: its slot keeps a plain page (null here).
classEditFieldWin* MakeEditorPage(int page, MWin* container) {
  switch (page) {
    case CCustomRaceWnd::PAGE_OVERVIEW:
      return new CCustomRaceOverviewWnd(container);
    case CCustomRaceWnd::PAGE_ABILITIES:
      return new CSetupAbilitiesWnd(container);
    case CCustomRaceWnd::PAGE_TECHNOLOGIES:
      return new CSetupTechnologiesWnd(container);
    case CCustomRaceWnd::PAGE_POLITICAL:
      return new CSetupPoliticalPartyWnd(container);
    case CCustomRaceWnd::PAGE_APPEARANCE:
      return new CSetupAppearanceWnd(container);
    case CCustomRaceWnd::PAGE_PERSONALITY:
      return IsBaseEdition() ? nullptr : new CCustomPersonalityWnd(container);
    default:
      return nullptr;
  }
}

const char* RaceText(const char* entry) { return ReportText(kTable, entry); }

// The size includes the terminator, so the text keeps at most bytes - 1 bytes: with bytes 5,
// "abcdef" becomes "abcd" and "abcd" stays whole. Null becomes an empty string. The size must be
// at least 1, because 0 - 1 would wrap round.
std::string Clipped(const char* text, size_t bytes) {
  std::string out = text != nullptr ? text : "";
  if (out.size() >= bytes) out.resize(bytes - 1);
  return out;
}

void PlayClick() { GetAudioPort().Play("QV2_MainMenuClick1"); }

std::string PrefString(const char* section, const char* key) {
  std::string value;
  if (g_pPreferences != nullptr) g_pPreferences->GetString(value, section, key, "");
  return value;
}

void SetPrefString(const char* section, const char* key, const std::string& value) {
  if (g_pPreferences != nullptr) g_pPreferences->SetString(section, key, value);
}

// Prefs names a race only as one exact name; an empty one names none.
void ForgetPrefIfNamed(const char* section, const char* key, const char* name) {
  if (name == nullptr || *name == '\0') return;
  if (PrefString(section, key) == name) SetPrefString(section, key, "");
}

bool SettingUpCampaign() { return g_GameSetup.pCampaign.Get() != nullptr; }

// Without a galaxy or a configuration the race is left as it was. After ClearRaceFields that means
// a race with empty names, so callers that need a usable race look for a fallback configuration
// first.
void ApplyRace(classCivilization* civ, const RaceConfig* race) {
  if (g_pGalaxy == nullptr || civ == nullptr || race == nullptr) return;
  g_pGalaxy->Creation().ApplyRaceConfiguration(civ, race, false);
  // The galaxy binds the style itself; the race file is written from the
  // name, which a saved race must keep to come back with its style.
  civ->Banner().m_ShipStyleName = race->GetString("ShipStyle", "");
}

classEditFieldWin* MakePlainPage(MWin* container, const char* name) {
  auto* page = new classEditFieldWin(container);
  page->SetName(name);
  return page;
}

}  // namespace

// The race id, pictures, party and description are not cleared here. ResetRace takes the empire
// name before calling this, since it needs the name to find the race again.
void ClearRaceFields(classCivilization* civ) {
  civ->Abilities().ClearAbilities();
  civ->Research().ResetResearchForGalaxy();
  civ->Banner().m_DisplayName.clear();
  civ->Banner().m_Name.clear();
  civ->Banner().m_RaceLeader.clear();
  civ->Banner().m_Homeworld.clear();
  civ->Banner().m_Homestar.clear();
}

std::string CustomRaceFilePath(const char* name) {
  std::string path;
  MakeCustomRaceFilePath(path, GetUserDataDirectory().c_str(), name);
  return path;
}

// Null empties the name here, whereas the leader and logo setters below ignore null and keep what
// the race has.
void SetRaceName(classCivilization* race, const char* text) {
  if (race != nullptr) race->Banner().m_Name = text != nullptr ? text : "";
}

void SetLeaderName(classCivilization* race, const char* text) {
  if (race != nullptr && text != nullptr) race->Banner().m_RaceLeader = Clipped(text, kNameChars);
}

void SetLogo(classCivilization* race, const char* path) {
  if (race != nullptr && path != nullptr) race->Banner().m_Logo = Clipped(path, kPathChars);
}


CCustomRaceWnd::CCustomRaceWnd(MWin* parent) : classEditFieldWin(parent) {
  // Registered before Init loads the screen package, because MakePages looks the package's page
  // container up as a CPropertyPageWnd.
  RegisterPropertyPageType(*controlGroup);
  SetName("CustomRaceWnd");
  g_pCustomRaceWnd = this;
  // There is one working race for the whole editor. A race left by an earlier window or by
  // LoadRace is released before the new one takes the global.
  delete g_pCustomRaceCiv;
  g_pCustomRaceCiv = new CivilizationState(RACE_ID_CUSTOM);
  classCivilization* civ = g_pCustomRaceCiv;
  civ->Lifecycle().InitNewGame();
  // The research table is sized by the galaxy's technology count; with no galaxy loaded it is
  // reset for 0 technologies.
  civ->Research().ResetResearch(g_pGalaxy != nullptr ? g_pGalaxy->Techs().GetTechCount() : 0);
  civ->Banner().m_DisplayName = Clipped(RaceText("CustomCivName"), kNameChars);
  civ->Banner().m_RaceLeader = Clipped(RaceText("CustomCivLeaderName"), kNameChars);
  civ->Banner().m_Homeworld = Clipped(RaceText("CustomCivHomeworld"), kNameChars);
  civ->Abilities().SetAbilityAdjustment(kStartingLogisticsAbility, kStartingLogistics);
  civ->Banner().m_Logo = kDefaultLogo;
  civ->Banner().m_Portrait = kDefaultPortrait;
}

CCustomRaceWnd::~CCustomRaceWnd() {
  if (g_pCustomRaceWnd == this) {
    g_pCustomRaceWnd = nullptr;
    // Commands that another object has installed stay in place; only this window's own
    // registration is taken back.
    if (g_RaceFileCommands.Get() == this) g_RaceFileCommands.Uninstall();
  }
  delete g_pCustomRaceCiv;
  g_pCustomRaceCiv = nullptr;
}

void CCustomRaceWnd::OverwriteRace(const char* name) {
  // The race takes the name it was asked about and replaces that file.
  SaveRaceAs(name);
  if (g_pSaveRaceWnd != nullptr) g_pSaveRaceWnd->Hide(0);
}

void CCustomRaceWnd::DeleteRace(const char* name) {
  DeleteCustomRace(name);
  if (g_pSaveRaceWnd != nullptr) g_pSaveRaceWnd->UpdateFields();
}

// The description dialog's answer reaches the working race it was opened
// for: the slot tells it.
classCivilization* CCustomRaceWnd::DescribedRace(LONG slot) {
  classCivilization* civ = g_pCustomRaceCiv;
  // A slot that does not match the working race's player id gives null, so an answer meant for
  // another race cannot land in this one.
  return civ != nullptr && static_cast<LONG>(civ->m_PlayerID) == slot ? civ : nullptr;
}

void CCustomRaceWnd::RaceDescribed() {
  if (g_pCustomRaceOverviewWnd != nullptr) g_pCustomRaceOverviewWnd->UpdateFields();
  UpdateFields();
}

bool CCustomRaceWnd::IsRaceListed(const char* name) {
  if (g_pSaveRaceWnd == nullptr) return false;
  // The list is refreshed before the question, so races saved or deleted since it was last filled
  // are counted correctly.
  g_pSaveRaceWnd->UpdateFields();
  return g_pSaveRaceWnd->NameExists(name);
}

WORD CCustomRaceWnd::Field(const char* objId) const {
  const auto found = objIdMap.find(objId);
  // 0xFFFF stands for a control the package does not have. Callers that compare ids or store
  // entries test for it, because two missing controls would otherwise look like the same one.
  return found != objIdMap.end() ? found->second : 0xFFFF;
}

MWin* CCustomRaceWnd::PageWindow(int page) const {
  return page >= 0 && page < kPageCount ? m_pages[page] : nullptr;
}

D3DCOLOR CCustomRaceWnd::TabTextColour(int page) const {
  const MWin* tab = page >= 0 && page < kPageCount ? GetFieldWindow(Field(kTabs[page])) : nullptr;
  return tab != nullptr ? tab->textColour : 0;
}

void CCustomRaceWnd::Create() {
  // Only the first call gets past this line, which lets LoadCustomRace call Create freely before
  // it works on the race.
  if (!CreateOnce(m_created)) return;
  // The first Create starts out in player mode. LoadRace sets the mode its caller wants, so it has
  // to come after the first Create or its choice is overwritten here.
  m_forPlayer = true;
  Init();
  SetColourARGB(GetDefaultInterfaceColor(nullptr, nullptr, nullptr));
  SelectPage(PAGE_OVERVIEW);
}

void CCustomRaceWnd::Init() {
  // The package comes first: the texts, galleries and pages below find their controls through the
  // ids it brings in.
  LoadScreenPackage(*this, kPackage);
  SetPictureFrame(Field(ids::CustomRaceWnd::CustomRace_Screen_Back), "./gfx/UM_TitleBack.png");
  SetTitle();
  SetFieldText(Field(ids::CustomRaceWnd::CustomRace_Empire_Title), RaceText("RaceName"));
  SetFieldText(Field(ids::CustomRaceWnd::CustomRace_Leader_Title), RaceText("LeaderName"));
  SetFieldText(Field(ids::CustomRaceWnd::CustomRace_Home_Title), RaceText("Homeworld"));
  const struct {
    const char* button;
    const char* entry;
  } buttons[] = {{"CustomRace_Back_Button", "BackBtn"},
                 {"CustomRace_Save_Button", "SaveBtn"},
                 {"CustomRace_Clear_Button", "ClearBtn"},
                 {"CustomRace_Load_Button", "LoadBtn"},
                 {"CustomRace_Done_Button", "NextBtn"}};
  for (const auto& button : buttons) SetFieldText(Field(button.button), RaceText(button.entry));

  // The normal tab colour is read here, before ColourTab has recoloured anything; later it is what
  // a tab returns to when no points are left over or overspent.
  if (const MWin* abilitiesTab = GetFieldWindow(Field(kTabs[PAGE_ABILITIES])))
    m_tabTextColour = abilitiesTab->textColour;
  for (int page = 0; page < kPageCount; ++page) {
    std::string key;
    // Page 2, for example, looks up the entry "Tab2" for its caption.
    FormatTableText(key, "Tab%lu", "%lu", static_cast<unsigned long>(page));
    SetFieldText(Field(kTabs[page]), RaceText(key.c_str()));
    if (auto* tab = FieldAs<PushButton>(Field(kTabs[page]))) tab->SetHoverHighlight(0);
  }
  m_portraitGallery = FieldAs<ImageSelectWnd>(Field(ids::CustomRaceWnd::CustomRace_Picture_Back));
  m_logoGallery = FieldAs<ImageSelectWnd>(Field(ids::CustomRaceWnd::CustomRace_Logo_Back));
  // The galleries are filled before the pages are made and before the first UpdateFields, which
  // selects the race's portrait and logo in them by name.
  FillGalleries();
  MakePages();
}

void CCustomRaceWnd::FillGalleries() {
  // Each folder adds to what the earlier ones listed. The install folder's
  // pictures are the game's own; the user's and the active mod's follow.
  const std::string install = GetInstallPath();
  const std::string user = GetUserDataDirectory();
  // The path stays empty unless a galaxy is loaded with mods active, and an empty path skips the
  // mod folders below.
  const std::string mod =
      g_pGalaxy != nullptr && g_pGalaxy->DataLoad().m_lModsActive != 0 ? GetModsDirectory() : "";
  const auto fill = [](ImageSelectWnd* gallery, const std::string& folder, const char* mask) {
    gallery->SetFolder(folder.c_str());
    gallery->LoadImages(mask, false);
  };
  if (ImageSelectWnd* gallery = m_portraitGallery) {
    gallery->SortSlots();
    fill(gallery, install + "\\Gfx\\Race", "RaceImage*");
    fill(gallery, install + "\\Gfx\\Race", "Race_Custom*");
    fill(gallery, install + "\\Gfx\\Race\\Custom", "RaceImage*");
    if (!mod.empty()) fill(gallery, mod + "\\Gfx\\Race", "*");
    fill(gallery, user + "\\Gfx\\Portraits", "*");
    // The default can only be selected once the folders have been read, so this follows the last
    // fill.
    gallery->SelectByName("race_custom");
  }
  if (ImageSelectWnd* gallery = m_logoGallery) {
    gallery->SortSlots();
    fill(gallery, install + "\\Gfx\\Race", "RaceLogo*");
    fill(gallery, install + "\\Gfx\\Race\\Custom", "RaceLogo*");
    if (!mod.empty()) fill(gallery, mod + "\\Gfx\\Race\\Logos", "*");
    fill(gallery, user + "\\Gfx\\Logos", "*");
    gallery->SelectByName("RaceLogo_default");
  }
}

void CCustomRaceWnd::MakePages() {
  // The container is looked for by window name first and by control id second. If neither finds
  // it, the error is logged and no page is made.
  m_pageContainer = dynamic_cast<CPropertyPageWnd*>(FindWindowByName("CustomRace_Property_Page"));
  if (m_pageContainer == nullptr)
    m_pageContainer = FieldAs<CPropertyPageWnd>(Field(ids::CustomRaceWnd::CustomRace_Property_Page));
  if (m_pageContainer == nullptr) {
    DebugError("CustomRaceWnd: no page container");
    return;
  }
  m_pageContainer->Show();
  for (int page : kMakeOrder) {
    classEditFieldWin* window = MakeEditorPage(page, m_pageContainer);
    // A slot without an editor page of its own gets a plain named page, so the tab numbers keep
    // matching the pages in every edition.
    if (window == nullptr) window = MakePlainPage(m_pageContainer, kPageNames[page]);
    // Hidden before it is created, so that the pages do not appear on top of one another while
    // they are built; SelectPage later hands the container the one to show.
    window->Hide(0);
    window->Create();
    m_pageContainer->AddPage(window);
    m_pages[page] = window;
  }
  // The ship style screen is made with the editor: its first showing comes
  // from the appearance page.
  if (MWin* styles = FindShellScreen("CustomShipStyleWnd")) {
    styles->Hide(0);
    styles->Create();
  }
}

void CCustomRaceWnd::SetTitle() {
  SetFieldText(Field(ids::CustomRaceWnd::CustomRace_Title),
               RaceText(m_forPlayer ? "CustomizeRaceTitle" : "CustomizeOpponentTitle"));
}

// Copies the working race into the controls, not the other way round. Text in an entry that
// StoreEntry has not yet put into the race is replaced here.
void CCustomRaceWnd::UpdateFields() {
  classEditFieldWin::UpdateFields();
  classCivilization* civ = g_pCustomRaceCiv;
  if (civ == nullptr) return;
  // Personality is open only for an opponent's race, and the technology tab only for a race with
  // the custom id. Loading is closed while a scenario is set up.
  SetFieldDisabled(Field(kTabs[PAGE_PERSONALITY]), m_forPlayer ? 1 : 0, 1);
  SetFieldDisabled(Field(kTabs[PAGE_TECHNOLOGIES]), civ->Banner().m_RaceID == RACE_ID_CUSTOM ? 0 : 1, 1);
  SetFieldDisabled(Field(ids::CustomRaceWnd::CustomRace_Load_Button),
                   g_GameSetup.pScenario.Get() != nullptr ? 1 : 0, 1);
  // An empty description is replaced in the race itself, not just on screen. That is why
  // OnSaveClicked treats this placeholder text the same as an empty description.
  if (civ->Identity().m_Description.empty()) civ->Identity().SetDescription(RaceText("NoDescription"));
  SetFieldEntryText(Field(ids::CustomRaceWnd::CustomRace_Empire_Value), civ->Banner().m_DisplayName.c_str(),
                    kNameChars - 1);
  SetFieldEntryText(Field(ids::CustomRaceWnd::CustomRace_Leader_Value), civ->Banner().m_RaceLeader.c_str(),
                    kNameChars - 1);
  SetFieldEntryText(Field(ids::CustomRaceWnd::CustomRace_Home_Value), civ->Banner().m_Homeworld.c_str(),
                    kNameChars - 1);
  if (m_portraitGallery != nullptr) m_portraitGallery->SelectByName(civ->Banner().m_Portrait.c_str());
  if (m_logoGallery != nullptr) m_logoGallery->SelectByName(civ->Banner().m_Logo.c_str());
  // The abilities and technologies pages are refreshed before the tabs are coloured, so the
  // colours are taken from the point counters as the refresh leaves them.
  for (int page : {PAGE_ABILITIES, PAGE_TECHNOLOGIES})
    if (auto* window = dynamic_cast<classEditFieldWin*>(m_pages[page])) window->UpdateFields();
  ColourAbilitiesTab();
  ColourTechTab();
}

// A page number out of range changes nothing. Otherwise one tab is latched and the others
// released, the container gets the page, and the controls are refilled from the race.
void CCustomRaceWnd::SelectPage(int page) {
  if (page < 0 || page >= kPageCount) return;
  m_currentPage = page;
  for (int i = 0; i < kPageCount; ++i)
    if (auto* tab = FieldAs<PushButton>(Field(kTabs[i]))) tab->SetLatched(i == page ? 1 : 0);
  if (m_pageContainer != nullptr) m_pageContainer->SetPage(m_pages[page]);
  UpdateFields();
}

bool CCustomRaceWnd::SelectPageByTab(WORD controlId) {
  for (int page = 0; page < kPageCount; ++page)
    if (Field(kTabs[page]) == controlId && controlId != 0xFFFF) {
      SelectPage(page);
      return true;
    }
  return false;
}

void CCustomRaceWnd::ColourTab(WORD tab, LONG pointsLeft) {
  // With 3 points left the tab takes the points-left colour, with -2 the overspent colour, and
  // with 0 the colour read from the package.
  SetFieldTextColour(tab, pointsLeft > 0   ? kPointsLeftColour
                          : pointsLeft < 0 ? kOverspentColour
                                           : m_tabTextColour);
}

void CCustomRaceWnd::ColourAbilitiesTab() { ColourTab(Field(kTabs[PAGE_ABILITIES]), g_iAbilityPointsLeft); }

void CCustomRaceWnd::ColourTechTab() {
  const bool custom = g_pCustomRaceCiv != nullptr && g_pCustomRaceCiv->Banner().m_RaceID == RACE_ID_CUSTOM;
  // A standard race counts as having 0 points left, so its locked technology tab keeps the normal
  // colour whatever the counter holds.
  ColourTab(Field(kTabs[PAGE_TECHNOLOGIES]), custom ? g_iTechPointsLeft : 0);
}

void CCustomRaceWnd::LoadRace(const char* name, bool forPlayer) {
  // The working race may be missing when no editor window has been made, so it is created here on
  // demand.
  if (g_pCustomRaceCiv == nullptr) g_pCustomRaceCiv = new CivilizationState(RACE_ID_CUSTOM);
  m_forPlayer = forPlayer;
  SetTitle();
  const std::string path = CustomRaceFilePath(name);
  // The race's file is read into the race list before the lookup below, so a saved race can be
  // found even if the list did not hold it yet.
  if (!path.empty() && plat::FileExists(path)) LoadRacesFile(path.c_str(), -1);
  // The old race is cleared before the lookup. If no configuration is found, the names stay empty
  // and the race id keeps its earlier value.
  ClearRaceFields(g_pCustomRaceCiv);
  // The screens pass an empire name: a saved race's "Name" is its empire
  // name, a standard race's "Name" is not, and its empire name finds it.
  const RaceConfig* race = name != nullptr ? FindRaceConfig(name) : nullptr;
  if (race == nullptr && name != nullptr && *name != '\0') race = FindRaceConfigByDisplayName(name);
  ApplyRace(g_pCustomRaceCiv, race);
}

// With reload false the race is only cleared, for a caller about to load another. With reload true
// the race is built again from its configuration, dropping the edits, and the overview page is
// shown.
void CCustomRaceWnd::ResetRace(bool reload) {
  classCivilization* civ = g_pCustomRaceCiv;
  if (civ == nullptr) return;
  const std::string empireName = civ->Banner().m_DisplayName;
  const LONG raceType = civ->Banner().m_RaceID;
  ClearRaceFields(civ);
  if (!reload) return;
  // Custom races share one id range from RACE_ID_CUSTOM up, so only the name tells them apart;
  // standard races are found by their id. If that finds nothing, the default custom race is used.
  const RaceConfig* race =
      raceType > RACE_ID_CUSTOM - 1 ? FindGameRaceConfig(empireName.c_str()) : GetGameRaceConfig(raceType);
  if (race == nullptr) race = FindGameRaceConfig(RaceText("CustomCivName"));
  ApplyRace(civ, race);
  SelectPage(PAGE_OVERVIEW);
}

// Returns 1 when the race was loaded and 0 when it was not. Player or opponent mode is left as it
// is, unlike in LoadRace.
int CCustomRaceWnd::LoadCustomRace(const char* name, bool showError) {
  Create();
  ResetRace(false);
  classCivilization* civ = g_pCustomRaceCiv;
  const std::string path = CustomRaceFilePath(name);
  const RaceConfig* race = nullptr;
  // Both steps must succeed: the file has to be read, and it has to contain a race under the
  // requested name.
  if (!path.empty() && LoadRacesFile(path.c_str(), -1)) race = FindRaceConfig(name);
  if (race != nullptr && civ != nullptr) {
    ClearRaceFields(civ);
    civ->Banner().m_RaceID = RACE_ID_CUSTOM;
    ApplyRace(civ, race);
    // A custom race file is a custom race whatever id it was saved with.
    civ->Banner().m_RaceID = RACE_ID_CUSTOM;
    if (m_created) SelectPage(PAGE_OVERVIEW);
    return 1;
  }
  DebugMessage("Error loading custom race %s", name != nullptr ? name : "");
  if (showError) ShowRaceMessage(ReportText("ErrorMsgs", "LoadingCustomRace"));
  // A race that cannot be loaded is removed from the preferences so that it is not asked for
  // again. While a campaign is set up the preferences are left alone.
  if (!SettingUpCampaign()) {
    ForgetPrefIfNamed("RaceSetup", "PlayerEmpire", name);
    ForgetPrefIfNamed("CustomRace", "LastRace", name);
  }
  // The names were cleared at the start of this method, so only the race id still tells ResetRace
  // which race to bring back.
  ResetRace(true);
  return 0;
}

// The empire entry feeds several fields: the display name, the race name and, for a custom race,
// the short name. A standard race keeps its own short name. A missing text or a field other than
// the three entries changes nothing.
void CCustomRaceWnd::StoreEntry(WORD field) {
  classCivilization* civ = g_pCustomRaceCiv;
  const char* text = GetFieldEntryText(field);
  if (civ == nullptr || text == nullptr) return;
  if (field == Field(ids::CustomRaceWnd::CustomRace_Empire_Value)) {
    civ->Banner().m_DisplayName = Clipped(text, kNameChars);
    if (civ->Banner().m_RaceID == RACE_ID_CUSTOM)
      civ->Banner().m_ShortEmpireName = Clipped(text, kNameChars);
    SetRaceName(civ, text);
  } else if (field == Field(ids::CustomRaceWnd::CustomRace_Leader_Value)) {
    SetLeaderName(civ, text);
  } else if (field == Field(ids::CustomRaceWnd::CustomRace_Home_Value)) {
    civ->Banner().m_Homeworld = Clipped(text, kNameChars);
  }
}

// Brings the working race up to date with the entries, galleries and pages. It has to run before
// the race is written or copied, since the pages keep edits of their own until then.
void CCustomRaceWnd::CommitPages() {
  classCivilization* civ = g_pCustomRaceCiv;
  if (civ == nullptr) return;
  // Without the package there are no entries: the race keeps its names.
  for (const char* entry : {"CustomRace_Empire_Value", "CustomRace_Leader_Value", "CustomRace_Home_Value"})
    if (Field(entry) != 0xFFFF) StoreEntry(Field(entry));
  // An empty slot 0 leaves the stored picture alone. Only the portrait path is written here; the
  // trade picture and movie names derived from it are set in OnPictureChosen.
  if (m_portraitGallery != nullptr && !m_portraitGallery->GetSlotImage(0).empty())
    civ->Banner().m_Portrait = Clipped(m_portraitGallery->GetSlotImage(0).c_str(), kPathChars);
  if (m_logoGallery != nullptr && !m_logoGallery->GetSlotImage(0).empty())
    SetLogo(civ, m_logoGallery->GetSlotImage(0).c_str());
  // Each page keeps its single instance in its global while it exists.
  if (g_pSetupPoliticalPartyWnd != nullptr) g_pSetupPoliticalPartyWnd->CommitToRace();
  if (g_pSetupAbilitiesWnd != nullptr) g_pSetupAbilitiesWnd->CommitToRace();
  if (g_pSetupTechnologiesWnd != nullptr) g_pSetupTechnologiesWnd->CommitToRace();
  if (g_pSetupAppearanceWnd != nullptr) g_pSetupAppearanceWnd->CommitToRace();
  if (g_pCustomPersonalityWnd != nullptr) g_pCustomPersonalityWnd->StorePersonality();
  // The tabs are coloured last, because the page commits above may have changed the points left.
  ColourAbilitiesTab();
  ColourTechTab();
}

// Tests the working race, not the entries, and reports only the first failure: if the empire and
// the leader name are both empty, the message is about the empire name. Returns 1 when the race
// passes.
int CCustomRaceWnd::Validate(bool showMessages) {
  const classCivilization* civ = g_pCustomRaceCiv;
  if (civ == nullptr) return 0;
  const char* failed = nullptr;
  if (civ->Banner().m_DisplayName.empty())
    failed = "EmptyCivName";
  else if (IsValidFileName(reinterpret_cast<const unsigned char*>(civ->Banner().m_DisplayName.c_str())) ==
           0)
    failed = "InvalidCivFileName";
  else if (civ->Banner().m_RaceLeader.empty())
    failed = "EmptyPlayerName";
  else if (civ->Banner().m_Homeworld.empty())
    failed = "EmptyHomeworldName";
  if (failed == nullptr) return 1;
  if (showMessages) ShowRaceMessage(ReportText("ErrorMsgs", failed));
  return 0;
}

bool CCustomRaceWnd::SaveRace() {
  classCivilization* civ = g_pCustomRaceCiv;
  const std::string path =
      civ != nullptr ? CustomRaceFilePath(civ->Banner().m_DisplayName.c_str()) : std::string();
  // An empty path is treated like a failed write: the player is told and the callers stop, so Done
  // keeps the editor open.
  if (path.empty() || !WriteRaceXml(path.c_str(), civ)) {
    DebugError("Could not save the custom race %s",
               civ != nullptr ? civ->Banner().m_DisplayName.c_str() : "");
    ShowRaceMessage(ReportText("ErrorMsgs", "SaveRaceFailed"));
    return false;
  }
  // The race list learns the saved race at once (the opponent list and
  // the next load find it by name).
  LoadRacesFile(path.c_str(), -1);
  // The last race is remembered only for the player's own custom race outside a campaign; saving
  // an opponent does not change it.
  if (m_forPlayer && !SettingUpCampaign() && g_GameSetup.PlayerRace == RACE_ID_CUSTOM)
    SetPrefString("CustomRace", "LastRace", civ->Banner().m_DisplayName);
  return true;
}

void CCustomRaceWnd::DeleteCustomRace(const char* name) {
  if (name == nullptr || *name == '\0') return;
  const std::string path = CustomRaceFilePath(name);
  if (path.empty()) return;
  plat::DeleteFile(path);
  const std::string last = PrefString("CustomRace", "LastRace");
  // If the deleted race was the remembered one, the preference moves to the default custom race,
  // so it no longer names a deleted file.
  if (!last.empty() && last == name) SetPrefString("CustomRace", "LastRace", RaceText("CustomCivName"));
}

// Passes the player's race to the game setup; for an opponent it does nothing. A campaign still
// receives the race name and party but returns before the preferences, so they keep the player's
// ordinary choice.
void CCustomRaceWnd::WriteToSetup() {
  const classCivilization* civ = g_pCustomRaceCiv;
  if (!m_forPlayer || civ == nullptr) return;
  const LONG player = g_GameSetup.PlayerRace;
  // The player's race number indexes RaceName, so a value outside the table is skipped.
  if (player >= 0 && player < GameSetupRecord::NUM_RACES)
    g_GameSetup.RaceName[player] = civ->Banner().m_DisplayName;
  g_GameSetup.PoliticalParty = civ->Elections().m_PoliticalParty;
  if (SettingUpCampaign()) return;
  if (player == RACE_ID_CUSTOM) SetPrefString("CustomRace", "LastRace", civ->Banner().m_DisplayName);
  if (g_pPreferences != nullptr)
    g_pPreferences->SetInt("CustomRace", "InterfaceColor",
                           static_cast<int>(civ->Banner().m_InterfaceColor));
  SetPrefString("RaceSetup", "PlayerEmpire", civ->Banner().m_DisplayName);
}

// Derives the related file names from the portrait: "gfx\race\race_custom.png" gives the trade
// picture "gfx\race\race_custom_Trade.png" and the movies "race_custom_neutral.bik",
// "race_custom_angry.bik" and so on. The trade picture keeps the folder, the movies do not.
void SetPortraitAndMovies(classCivilization* race, const std::string& portrait) {
  if (race == nullptr) return;
  const std::string path = Clipped(portrait.c_str(), kPathChars);
  race->Banner().m_Portrait = path;
  // drive + folder, name and extension, split as a Windows path.
  const size_t slash = path.find_last_of("\\/:");
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  // The dot is searched for in the file name alone; a dot in a folder name would otherwise cut the
  // path in the wrong place. The extension keeps its dot and is empty when there is none.
  const size_t dot = file.find_last_of('.');
  const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : file.substr(dot);
  race->Identity().m_DefaultTradePortrait =
      Clipped((folder + name + "_Trade" + extension).c_str(), kPathChars);
  race->Identity().m_DefaultTradeMovie = Clipped((name + "_neutral.bik").c_str(), kPathChars);
  race->Identity().m_UnfriendlyTradeMovie = Clipped((name + "_angry.bik").c_str(), kPathChars);
  race->Identity().m_FriendlyTradeMovie = Clipped((name + "_happy.bik").c_str(), kPathChars);
  race->Identity().m_RovereZavozuzMovie = Clipped((name + "_Small.bik").c_str(), kPathChars);
}

void CCustomRaceWnd::OnPictureChosen() {
  if (m_portraitGallery != nullptr)
    SetPortraitAndMovies(g_pCustomRaceCiv, m_portraitGallery->GetSlotImage(0));
}

void CCustomRaceWnd::OpenSaveRaceDialog() {
  // The save-race dialog lists, loads and deletes the saved races; without
  // it Load does nothing.
  if (MWin* dialog = FindShellScreen("SaveRaceWnd")) {
    dialog->Create();
    dialog->Show();
  }
}

void CCustomRaceWnd::OnSaveClicked() {
  classCivilization* civ = g_pCustomRaceCiv;
  if (civ == nullptr) return;
  // Committed before the description is tested and before the dialog opens, so both work on the
  // race as the pages now show it.
  CommitPages();
  // The save-race dialog knows the saved races; its list is built on its
  // first use.
  if (g_pSaveRaceWnd != nullptr) g_pSaveRaceWnd->Create();
  // A custom race is saved with a description of its own: without one the
  // description dialog comes first, and its OK saves the race.
  if (civ->Banner().m_RaceID == RACE_ID_CUSTOM &&
      (civ->Identity().m_Description.empty() || civ->Identity().m_Description == RaceText("NoDescription"))) {
    UIPromptRaceDescription(civ, 1);
    return;
  }
  SaveUnderEmpireName();
}

void CCustomRaceWnd::SaveUnderEmpireName() {
  const classCivilization* civ = g_pCustomRaceCiv;
  if (civ == nullptr) return;
  const std::string name = civ->Banner().m_DisplayName;
  // The click handler validated before CommitPages stored the entries, so the name is tested again
  // in its final form before it becomes a file name.
  if (IsValidFileName(reinterpret_cast<const unsigned char*>(name.c_str())) == 0) {
    ShowRaceMessage(ReportText("ErrorMsgs", "InvalidCivFileName"));
    return;
  }
  // A race saved under the name is replaced only on the player's yes.
  if (g_pSaveRaceWnd != nullptr && g_pSaveRaceWnd->NameExists(name.c_str())) {
    UIPromptOverwriteCustomRace(name.c_str());
    return;
  }
  if (SaveRace()) ShowRaceMessage(ReportText("Dialog", "RaceSaved"));
}

bool CCustomRaceWnd::SaveRaceAs(const char* name) {
  classCivilization* civ = g_pCustomRaceCiv;
  if (civ == nullptr || name == nullptr) return false;
  // The pages are committed before the new name is set. In the other order, the text still in the
  // empire entry would overwrite the name.
  CommitPages();
  // The file and the race it holds share the name: the race takes the name
  // it is saved under, so loading it by that name finds it.
  const std::string empire = Clipped(name, kNameChars);
  civ->Banner().m_DisplayName = empire;
  if (civ->Banner().m_RaceID == RACE_ID_CUSTOM) civ->Banner().m_ShortEmpireName = empire;
  SetRaceName(civ, empire.c_str());
  if (Validate(true) == 0) return false;
  // Puts the new name into the empire entry; otherwise the next CommitPages would store the old
  // text back into the race.
  UpdateFields();
  if (!SaveRace()) return false;
  ShowRaceMessage(ReportText("Dialog", "RaceSaved"));
  return true;
}

LONG CCustomRaceWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  // The upper half of the message is its kind and the lower half the control id: 0x80200012 splits
  // into kind 0x8020 and control 0x0012. Kinds outside 0x8004 to 0x8052 are left unhandled with 0.
  const DWORD kind = message >> 16;
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  if (kind < 0x8004 || kind > 0x8052) return 0;
  switch (kind) {
    case 0x8004:
    case 0x8006:
    case 0x800A:
      return 1;
    case 0x802C:
    case 0x8031: {
      if (control != Field(ids::CustomRaceWnd::CustomRace_Empire_Value) &&
          control != Field(ids::CustomRaceWnd::CustomRace_Leader_Value) &&
          control != Field(ids::CustomRaceWnd::CustomRace_Home_Value))
        return 0;
      StoreEntry(control);
      // The personality page composes its description from the names.
      if (auto* personality = dynamic_cast<classEditFieldWin*>(m_pages[PAGE_PERSONALITY]))
        personality->OnMessage(personality, 0x8301u << 16, 0, 0);
      return 1;
    }
    case 0x8051:
    case 0x8052:
      if (m_portraitGallery != nullptr && control == Field(ids::CustomRaceWnd::CustomRace_Picture_Back)) {
        OnPictureChosen();
        return 1;
      }
      if (m_logoGallery != nullptr && control == Field(ids::CustomRaceWnd::CustomRace_Logo_Back)) {
        // A logo needs just its path stored, while a portrait goes through OnPictureChosen for its
        // derived names.
        SetLogo(g_pCustomRaceCiv, m_logoGallery->GetSlotImage(0).c_str());
        return 1;
      }
      return 0;
    case 0x8020:
      // Only this kind goes on to the tabs and buttons below; the other cases return inside the
      // switch.
      break;
    default:
      return classEditFieldWin::OnMessage(window, message, wparam, lparam);
  }
  if (SelectPageByTab(control)) {
    PlayClick();
    return 1;
  }
  if (control == Field(ids::CustomRaceWnd::CustomRace_Back_Button)) {
    PlayClick();
    // Leaving this way neither commits the pages nor saves the race or writes the setup. Names and
    // pictures already stored in the working race stay there.
    Hide(0);
    if (SettingUpCampaign())
      QueueShellPopup(kMissionScreenPopup);
    else
      ShowShellScreen(m_forPlayer ? "RaceWnd" : "OpponentWnd");
  } else if (control == Field(ids::CustomRaceWnd::CustomRace_Done_Button)) {
    PlayClick();
    PlayClick();
    OnDone();
  } else if (control == Field(ids::CustomRaceWnd::CustomRace_Save_Button)) {
    PlayClick();
    // Validated first, so a race with a missing or unusable name opens neither the description
    // dialog nor the overwrite question.
    if (Validate(true) != 0) OnSaveClicked();
  } else if (control == Field(ids::CustomRaceWnd::CustomRace_Clear_Button)) {
    PlayClick();
    ResetRace(true);
  } else if (control == Field(ids::CustomRaceWnd::CustomRace_Load_Button)) {
    PlayClick();
    OpenSaveRaceDialog();
  } else {
    return 0;
  }
  return 1;
}

void CCustomRaceWnd::OnDone() {
  if (Validate(true) == 0) return;
  CommitPages();
  // A race that could not be saved stays here: the setup would name a
  // race that no file holds.
  if (!SaveRace()) return;
  if (m_forPlayer) {
    // The preview race gets its copy only after the commit and the save, so it matches what the
    // file holds. An opponent's race skips this block and is known by its saved file and the race
    // list.
    if (classCivilization* preview = GetRacePreviewCiv()) preview->Race().CopyRaceSettings(*g_pCustomRaceCiv);
    WriteToSetup();
  }
  // This only informs the player: a race that fails the ranked test is still saved, and the editor
  // closes as usual.
  if (IsRankedGame() && RankedRaceFails(g_pCustomRaceCiv->Banner().m_Name.c_str()))
    ShowRaceMessage(ReportText("Dialog", "InvalidRaceConfig"), false);
  Hide(0);
  // A campaign starts its game from here, whereas an ordinary setup, for the player's race and an
  // opponent's alike, goes on to the opponent screen.
  if (SettingUpCampaign()) {
    FadeOutEventMusic();
    // The setup carries the difficulty: the creation thread copies it
    // after the begin signal.
    StartNewGameProcess();
  } else {
    ShowShellScreen("OpponentWnd");
  }
}

// Without an editor window the answer is 1, the same as when the player's race is being edited.
int IsEditingPlayerRace() { return g_pCustomRaceWnd == nullptr || g_pCustomRaceWnd->ForPlayer() ? 1 : 0; }

void RefreshAbilitiesTab() {
  // A hidden editor is skipped; its tabs are coloured again by UpdateFields when a page is
  // selected.
  if (g_pCustomRaceWnd != nullptr && !MWin::IsHidden(g_pCustomRaceWnd))
    g_pCustomRaceWnd->ColourAbilitiesTab();
}

void RefreshTechTab() {
  if (g_pCustomRaceWnd != nullptr && !MWin::IsHidden(g_pCustomRaceWnd)) g_pCustomRaceWnd->ColourTechTab();
}

CCustomRaceWnd* CreateCustomRaceWindow(MWin* parent) {
  auto* frame = new CCustomRaceWnd(parent);
  // The frame starts hidden and without controls; the package and the pages are loaded only when
  // Create is called.
  frame->Hide(0);
  return frame;
}
