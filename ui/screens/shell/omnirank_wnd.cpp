/*
 * Shows the account's characters and starts a ranked game with the chosen one. Open looks at the
 * client's state and either shows the list, downloads it, asks for a new character or hands over
 * to the login window. ShowCharacters then rebuilds the chooser and fills the page from one
 * record. Three members tie this together: the chooser's items carry positions in m_ids, m_current
 * is a character id with 0 for no choice, and m_record is the record Play takes the name from. A
 * refresh runs as a background process whose event is polled by the ticks.
 */
#include "ui/screens/shell/omnirank_wnd.h"

#include <algorithm>
#include <string>

#include "control_ids/OmnirankEntryWnd.h"
#include "control_ids/OmnirankWnd.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "platform/text.h"
#include "shell/omnirank_processes.h"
#include "shell/omnirank_screens.h"
#include "shell/shell_screens.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/list_box.h"
#include "ui/framework/screen_package_loader.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/shell/omnirank_login_wnd.h"
#include "ui/screens/shell/save_game_wnd.h"
#include "ui/screens/shell/shell_window_links.h"
#include "ui/screens/shell/title_wnd.h"
#include "platform/safeguards.h"

COmnirankWnd* g_pOmnirankWnd = nullptr;

namespace {

constexpr const char* kRankingTable = "OmnirankWnd";
constexpr const char* kRankingScreenPackage = "screens\\OmnirankWnd.dxpack";
constexpr const char* kRankingRowPackage = "screens\\OmnirankEntryWnd.dxpack";
constexpr const char* kNoPortrait = "./gfx/Omnirank/NoPortrait.png";
constexpr const char* kNoEmpire = "./gfx/Omnirank/NoEmpire.png";
// The same download result that makes the login window ask for a new character.
constexpr LONG kNoCharactersResult = 5;

COmnirankClient* RankingSessionClient() {
  return g_pGameSession != nullptr ? g_pGameSession->GetAccountClient() : nullptr;
}

// The values are stored signed but shown unsigned: 12 gives "12", while -1 would give
// "4294967295".
std::string Unsigned(LONG value) { return std::to_string(static_cast<DWORD>(value)); }

const char* RankingText(const char* table, const char* entry) { return ShellScreenText(table, entry); }

// The "Common" alignment entry of a morality value: 99 and up, 60 to 98,
// 41 to 59, 1 to 40, and 0 (a value below 0 reads as 0).
const char* MoralityEntry(LONG morality) {
  if (morality >= 99) return "Alignment0";
  if (morality >= 60) return "Alignment1";
  if (morality >= 41) return "Alignment2";
  if (morality >= 1) return "Alignment3";
  return "Alignment4";
}

}  // namespace

// ---- Medal rows

COmnirankMedalsEntryWnd::COmnirankMedalsEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache,
                                                 const OmnirankMedal& medal)
    : CCustomListBoxEntry(list) {
  SetName("OmnirankMedalsEntryWnd");
  // The cache is the screen's, and its medal rows are all built with it. If the package cannot be
  // loaded, the row is left without picture and name.
  if (!LoadRowPackage(*this, kRankingRowPackage, cache, "Omnirank_Medals_ListBox_Entry")) return;
  SetPictureFrame(GetFieldId(ids::OmnirankEntryWnd::Omnirank_Entry_Medal_Picture), medal.imageFile.c_str());
  SetFieldText(GetFieldId(ids::OmnirankEntryWnd::Omnirank_Entry_Title), medal.name.c_str());
  SetColourARGB(ShellScreenColour());
}

COmnirankMedalsEntryWnd::~COmnirankMedalsEntryWnd() = default;

// ---- The screen

COmnirankWnd::COmnirankWnd(MWin* parent) : classEditFieldWin(parent) {
  SetName("OmnirankWnd");
  Hide(0);
  StartTicks();
}

COmnirankWnd::~COmnirankWnd() {
  // The process writes into this window: it ends before the window does.
  if (m_process && !m_process->IsDead()) m_process->Kill();
  // Cleared only if it still points here, so a receiver set by someone else stays, and the global
  // does not keep a pointer to a destroyed screen.
  if (GetOmnirankPrompts() == this) SetOmnirankPrompts(nullptr);
}

ComboBox* COmnirankWnd::Chooser() const {
  return FieldAs<ComboBox>(GetFieldId(ids::OmnirankWnd::Omnirank_Combo_Container));
}

void COmnirankWnd::LoadScreen() {
  if (!LoadScreenPackage(*this, kRankingScreenPackage)) return;
  const struct {
    const char* objId;
    const char* entry;
  } kTexts[] = {
      {"Omnirank_Play_Button", "PlayBtn"},
      {"Omnirank_Back_Button", "BackBtn"},
      {"Omnirank_Change_Button", "ChangeBtn"},
      {"Omnirank_Manage_Button", "OmnirankManagerBtn"},
      {"Omnirank_Refresh_Button", "RefreshBtn"},
      {"Omnirank_Screen_Title", "WindowTitle"},
      {"Omnirank_Character_Title", "CharacterSectionTitle"},
      {"Omnirank_Character_Name_Title", "CharacterNameTitle"},
      {"Omnirank_Character_Race_Title", "CharacterRaceTitle"},
      {"Omnirank_Character_Score_Title", "CharacterScoreTitle"},
      {"Omnirank_Character_Rank_Title", "CharacterRankTitle"},
      {"Omnirank_Character_Games_Title", "CharacterGamesTitle"},
      {"Omnirank_Character_Morality_Title", "CharacterMoralityTitle"},
      {"Omnirank_Character_Difficulty_Title", "CharacterDifficultyTitle"},
      {"Omnirank_Empire_Title", "EmpireSectionTitle"},
      {"Omnirank_Empire_Empire_Title", "EmpireNameTitle"},
      {"Omnirank_Empire_Rank", "EmpireRankTitle"},
      {"Omnirank_Empire_Control_Title", "EmpireControlTitle"},
      {"Omnirank_Empire_Website_Title", "EmpireWebsiteTitle"},
      {"Omnirank_Medals_Title", "MedalsSectionTitle"},
  };
  for (const auto& t : kTexts) SetFieldText(Field(t.objId), RankingText(kRankingTable, t.entry));
  // Stays disabled until ShowCharacters has filled the page from a record.
  SetFieldDisabled(Field(ids::OmnirankWnd::Omnirank_Play_Button), 1, 1);
  SetPictureFrame(Field(ids::OmnirankWnd::Omnirank_Screen_Back), "./gfx/UM_TitleBack.png");
  m_medals = FieldAs<CustomListBox>(Field(ids::OmnirankWnd::Omnirank_Medals_ListBox_Back));
}

// Open calls this every time; the flag keeps the package from being loaded twice.
void COmnirankWnd::Create() {
  // The package first: the base Create makes the controls' own parts (a
  // combo box's list).
  if (m_created) return classEditFieldWin::Create();
  m_created = true;
  LoadScreen();
  SetColourARGB(ShellScreenColour());
  classEditFieldWin::Create();
}

void COmnirankWnd::Show() { Open(false, false); }

// The screen is shown first and hidden again if a login is needed. Known ids are shown at once. A
// login without ids starts a refresh if the client holds credentials, and otherwise asks the
// player to create a character. No login, or forceLogin, leads to the login window over the title
// screen. Without a client the method stops after showing the screen.
void COmnirankWnd::Open(bool selectSessionCharacter, bool forceLogin) {
  Create();
  classEditFieldWin::Show();
  COmnirankClient* client = RankingSessionClient();
  if (client == nullptr) return;
  std::vector<DWORD> ids;
  const bool loggedIn = client->GetCharacterIds(ids);
  if (loggedIn && !forceLogin) {
    OmnirankCredentials stored;
    if (!ids.empty())
      ShowCharacters(client, selectSessionCharacter);
    else if (client->GetCredentials(stored))
      StartRefresh();
    else
      AskToCreateCharacter();
    return;
  }
  Hide(0);
  if (g_pTitleWnd != nullptr) g_pTitleWnd->Show();
  if (COmnirankLoginWnd* login = GetLoginWindow(false)) {
    login->BringToFront(1);
    login->Show();
  }
}

// Each window is made at its first use and then kept; the reference lets one test and one
// assignment serve both slots. The ordinary login gets this screen to open on success. The
// re-login gets none, since its success posts the game's outcome instead. Both take the title
// screen, as it is set at that moment, as their way back.
COmnirankLoginWnd* COmnirankWnd::GetLoginWindow(bool reLogin) {
  COmnirankLoginWnd*& slot = reLogin ? m_reLogin : m_login;
  if (slot == nullptr) slot = new COmnirankLoginWnd(parent, reLogin ? nullptr : this, g_pTitleWnd, reLogin);
  return slot;
}

// Runs in the re-login window, which is made if needed, so the post uses that window's process
// slot and not the one this screen needs for its refresh.
bool COmnirankWnd::PostGameOutcome() { return GetLoginWindow(true)->PostGameOutcome(); }

// Passing true preselects the session's character, so the player returns to the one set for the
// game.
void COmnirankWnd::OpenRankingScreen() {
  if (g_pGameScreen != nullptr) g_pGameScreen->Hide(0);
  Open(true, false);
}

void COmnirankWnd::OpenAddCharacterPage() { OpenOmnirankPage("OmnirankAddCharacter"); }

void COmnirankWnd::CloseToTitle() {
  Hide(0);
  if (g_pTitleWnd != nullptr) g_pTitleWnd->Show();
}

// The screen closes before the prompt is raised, so the question appears with the title screen up.
void COmnirankWnd::AskToCreateCharacter() {
  CloseToTitle();
  UIPromptCreateOmnirankCharacter();
}

// Shows m_current, or the first name in the chooser when m_current is 0. Characters without a
// record are dropped from m_ids, and each chooser item carries its position there, not its sorted
// place. Take ids 7, 3 and 9 with no record for 3: m_ids becomes 7, 9. If 7 is "Zed" and 9 is
// "Abe", the chooser lists Abe with position 1, then Zed with position 0. Picking Abe gives
// m_ids[1], which is 9.
void COmnirankWnd::ShowCharacters(COmnirankClient* client, bool selectSessionCharacter) {
  // Disabled up front, so a path that ends in CloseToTitle leaves no way to play without a shown
  // record.
  SetFieldDisabled(Field(ids::OmnirankWnd::Omnirank_Play_Button), 1, 1);
  m_ids.clear();
  const bool loggedIn = client != nullptr && client->GetCharacterIds(m_ids);
  if (loggedIn && !m_ids.empty()) {
    if (selectSessionCharacter && g_pGameSession != nullptr)
      m_current = static_cast<DWORD>(g_pGameSession->GetCharacterID());
    // Every character with a record, named in the chooser by name without
    // regard to case; the others leave the list.
    struct Item {
      std::string name;
      DWORD id;
    };
    std::vector<Item> items;
    std::vector<DWORD> kept;
    for (DWORD id : m_ids) {
      OmnirankCharacter record;
      if (!client->FindCharacter(id, record)) continue;
      kept.push_back(id);
      items.push_back({record.name, id});
    }
    m_ids = kept;
    // The stable sort leaves characters whose names differ only in case in the order of m_ids.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return plat::KeyLessNoCase()(a.name, b.name); });
    bool selected = false;
    ComboBox* chooser = Chooser();
    if (chooser != nullptr) chooser->Clear();
    for (const Item& item : items) {
      const auto position = static_cast<long>(std::find(m_ids.begin(), m_ids.end(), item.id) - m_ids.begin());
      if (chooser != nullptr) chooser->AddItem(item.name.c_str(), position, 0);
      // With m_current at 0 the first item matches and becomes the choice; the flag then keeps
      // later items from being selected as well.
      if (!selected && (m_current == 0 || item.id == m_current)) {
        selected = true;
        m_current = item.id;
        if (chooser != nullptr) chooser->SelectById(static_cast<DWORD>(position), false);
      }
    }
    // If the wanted character is gone, the choice falls back to 0: this call closes to the title,
    // and a later one starts with the first name.
    if (!selected) m_current = 0;
    if (m_current != 0 && client->FindCharacter(m_current, m_record)) {
      FillCharacter(m_record);
      SetFieldDisabled(Field(ids::OmnirankWnd::Omnirank_Play_Button), 0, 1);
      return;
    }
  }
  // The shown character left the list, or none is left.
  CloseToTitle();
}

// Both branches of each choice write their controls, so nothing of the character shown before
// remains. Rank 0 is shown as unranked. Without any games, morality and difficulty get the null
// text, and without an empire its values and logo get placeholders.
void COmnirankWnd::FillCharacter(const OmnirankCharacter& record) {
  const std::string nullData = RankingText(kRankingTable, "NullEmpireData");
  const std::string nullRank = RankingText(kRankingTable, "NullRanking");
  SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Name_Value), record.name.c_str());
  SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Score_Value), Unsigned(record.score).c_str());
  SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Games_Value), Unsigned(record.games).c_str());
  SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Rank_Value),
               record.rank == 0 ? nullRank.c_str() : Unsigned(record.rank).c_str());
  if (record.games != 0) {
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Morality_Value),
                 RankingText("Common", MoralityEntry(record.morality)));
    // The average selects the table entry, so 3 reads "Difficulty3". The table is asked directly
    // because a null reveals a missing entry, which then falls back to "Difficulty0".
    const std::string entry = "Difficulty" + std::to_string(record.averageDifficulty);
    const char* difficulty =
        g_pStringTable != nullptr ? g_pStringTable->GetString("Common", entry.c_str()) : nullptr;
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Difficulty_Value),
                 difficulty != nullptr ? difficulty : RankingText("Common", "Difficulty0"));
  } else {
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Morality_Value), nullData.c_str());
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Character_Difficulty_Value), nullData.c_str());
  }
  SetPictureFrame(Field(ids::OmnirankWnd::Omnirank_Character_Logo),
                  record.portraitFile.empty() ? kNoPortrait : record.portraitFile.c_str());
  if (record.hasEmpire) {
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Empire_Value), record.empireName.c_str());
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Rank_Value),
                 record.empireRank == 0 ? nullRank.c_str() : Unsigned(record.empireRank).c_str());
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Control_Value),
                 (Unsigned(record.empireGalaxyCount) + "%").c_str());
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Website_Value),
                 record.empireWebsite.empty() ? nullData.c_str() : record.empireWebsite.c_str());
    SetPictureFrame(Field(ids::OmnirankWnd::Omnirank_Empire_Logo),
                    record.empireLogoFile.empty() ? kNoEmpire : record.empireLogoFile.c_str());
  } else {
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Empire_Value),
                 RankingText(kRankingTable, "NullEmpireName"));
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Rank_Value), nullData.c_str());
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Control_Value), nullData.c_str());
    SetFieldText(Field(ids::OmnirankWnd::Omnirank_Empire_Website_Value), nullData.c_str());
    SetPictureFrame(Field(ids::OmnirankWnd::Omnirank_Empire_Logo), kNoEmpire);
  }
  // The old rows go first, or the medals of two characters would mix. The layout is done once,
  // after the last row; a record without medals leaves the list empty.
  if (m_medals != nullptr) {
    m_medals->ClearEntries();
    for (const OmnirankMedal& medal : record.medals)
      m_medals->AddEntry(new COmnirankMedalsEntryWnd(m_medals, &m_medalCache, medal), 0, false);
    m_medals->Relayout();
  }
}

// Downloads the characters again with the session's credentials. The process holds pointers to
// this window's event, result and screens, so they must outlive it. True means started; Tick picks
// up the end.
bool COmnirankWnd::StartRefresh() {
  // One refresh at a time, as one login at a time.
  if (m_updateEvent != nullptr) return false;
  COmnirankClient* client = RankingSessionClient();
  if (client == nullptr || g_pProcessManager == nullptr) return false;
  OmnirankCredentials stored;
  client->GetCredentials(stored);
  m_updateEvent = std::make_unique<EventSem>();
  m_processScreens = std::make_unique<COmnirankShellScreens>(ShellScreens(), g_pStringTable,
                                                             static_cast<long>(g_ulLocalPlayerID));
  m_process = SmartPtr<CProcess>(new COmnirankDownloadPlayerDataProcess(
      m_updateEvent.get(), &m_updateResult, client, stored, m_processScreens.get()));
  g_pProcessManager->Attach(m_process);
  SetFieldDisabled(Field(ids::OmnirankWnd::Omnirank_Refresh_Button), 1, 1);
  return true;
}

// Dropping the event lets the next StartRefresh through. The button is enabled before the result
// is handled, so it is usable again even if OnRefreshFinished closes the screen.
void COmnirankWnd::Tick() {
  if (m_updateEvent == nullptr || m_updateEvent->IsPosted() == 0) return;
  m_updateEvent.reset();
  m_process = SmartPtr<CProcess>();
  SetFieldDisabled(Field(ids::OmnirankWnd::Omnirank_Refresh_Button), 0, 1);
  OnRefreshFinished();
}

// Passing false keeps the character shown before, if it is still in the list. A result other than
// these two changes nothing here, and the page keeps its earlier data.
void COmnirankWnd::OnRefreshFinished() {
  if (m_updateResult == 0)
    ShowCharacters(RankingSessionClient(), false);
  else if (m_updateResult == kNoCharactersResult)
    AskToCreateCharacter();
}

// The session is filled in before the setup screen is shown, so that screen opens with the ranked
// mode, account and character in place. The name comes from m_record and the id from m_current,
// which ShowCharacters keeps on the same character while the Play button is enabled. The title
// screen closes last, once its successor is up.
void COmnirankWnd::Play() {
  if (RankingSessionClient() == nullptr) return;
  Hide(0);
  MWin* setup = FindShellWindow("CGalaxyWnd");
  if (setup == nullptr) return;
  if (g_pGameSession != nullptr) {
    OmnirankCredentials stored;
    if (COmnirankClient* client = RankingSessionClient()) client->GetCredentials(stored);
    g_pGameSession->SetInGame(false);
    g_pGameSession->SetGameMode(GAME_MODE_ONLINE_RANKED);
    g_pGameSession->SetAccountName(stored.userName);
    g_pGameSession->SetCharacterName(m_record.name);
    g_pGameSession->SetCharacterID(static_cast<LONG>(m_current));
  }
  setup->Show();
  if (g_pTitleWnd != nullptr) g_pTitleWnd->CloseAndHide();
}

// Activations, chooser selections and the listed mouse kinds return 1 even when no control
// matched; ticks and other kinds return 0.
LONG COmnirankWnd::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  const DWORD kind = MWinKind(message);
  const WORD control = static_cast<WORD>(message & 0xFFFF);
  if (kind == MWIN_MSG_TICK) {
    Tick();
    return 0;
  }
  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      if (control == 0xFFFF) return 1;
      if (control == Field(ids::OmnirankWnd::Omnirank_Play_Button)) {
        PlayShellCue(kMenuClickCue);
        Play();
      } else if (control == Field(ids::OmnirankWnd::Omnirank_Back_Button)) {
        PlayShellCue(kMenuClickCue);
        CloseToTitle();
      } else if (control == Field(ids::OmnirankWnd::Omnirank_Refresh_Button)) {
        PlayShellCue(kMenuClickCue);
        StartRefresh();
      } else if (control == Field(ids::OmnirankWnd::Omnirank_Change_Button)) {
        PlayShellCue(kMenuClickCue);
        OpenOmnirankPage("OmnirankAddCharacter");
      } else if (control == Field(ids::OmnirankWnd::Omnirank_Manage_Button)) {
        PlayShellCue(kMenuClickCue);
        OpenOmnirankPage("OmnirankManager");
      }
      return 1;
    case kComboSelectKind:
      if (ComboBox* chooser = Chooser()) {
        const DWORD position = chooser->SelectedId();
        // The selected id is a position in m_ids, and one past the end is ignored.
        if (position < m_ids.size()) {
          m_current = m_ids[position];
          // False keeps the session's character from replacing the pick just made.
          ShowCharacters(RankingSessionClient(), false);
        }
      }
      return 1;
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
      return 1;
    default:
      return 0;
  }
}

// The opener reads g_pOmnirankWnd when the popup is requested, not the pointer made here, and
// yields no window if it is null. Kind kReLoginPopupKind opens the re-login window and not this
// screen, and that window is made only when first asked for.
COmnirankWnd* CreateOmnirankWindow(MWin* parent) {
  auto* window = new COmnirankWnd(parent);
  window->registration.Register(window, g_pOmnirankWnd)
      .PopupKind(COmnirankWnd::kReLoginPopupKind, [](PopupRequest&) -> MWin* {
        if (g_pOmnirankWnd == nullptr) return nullptr;
        COmnirankLoginWnd* login = g_pOmnirankWnd->GetLoginWindow(true);
        login->BringToFront(0);
        login->Show();
        return login;
      });
  return window;
}
