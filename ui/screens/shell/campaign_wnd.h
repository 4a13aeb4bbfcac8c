// The campaign screens: CCampaignWnd lists the campaign files with the
// picture, prologue, title and current mission of the selected one, and
// carries out the option chosen in its row (CCampaignListEntryWnd: restart
// the campaign, restart the mission, continue or play the other road, load
// a saved game); CCampaignSaveListWnd lists one campaign's saved games in
// the save-list layout.
//
// A campaign's title names its folder of saves in the user data folder.
// Titles come from data files, so a title goes through the save-name
// sanitiser (PlainFileName) before it names a folder: the same rule for
// creating, listing and loading, which the save manager applies too. The
// progress record is the campaign's own (named by its file, data/campaign.h).
//
// One screen each for the run (g_pCampaignWnd, g_pCampaignSaveListWnd),
// built hidden at start-up; the campaign screen opens as popup kind 35.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/core_unknown.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/screens/game/screens_display.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/shell/save_game_wnd.h"

class CCampaign;

// The campaign's options, as a row and the screen number them.
enum CampaignOption : LONG {
  CAMPAIGN_RESTART = 0,
  CAMPAIGN_RESTART_MISSION = 1,
  CAMPAIGN_CONTINUE = 2,
  CAMPAIGN_LOAD_SAVE = 3
};

// The folder of a campaign's saves below the user data folder: the title
// made a plain file name (empty when nothing of it is left). Created when
// create is set and it is missing.
std::string CampaignSaveFolder(const std::string& title, bool create);
// Whether that folder holds a ".sav".
bool CampaignHasSaves(const std::string& title);

// Prepares g_GameSetup for the campaign's current mission: size 6 (a custom
// map), the campaign (one reference), its map and scenario paths and the
// scenario loaded. A scenario that cannot be read leaves the setup with
// none (logged). False then, or for a finished campaign.
bool StartCampaignMission(CCampaign* campaign);

class CCampaignListEntryWnd : public CCustomListBoxEntry {
 public:
  CCampaignListEntryWnd(MWin* list, std::vector<EFDXObjectDef>* cache);
  ~CCampaignListEntryWnd() override;

  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Null keeps the title.
  void SetTitle(const char* title);
  void SetPath(const char* path);
  const std::string& Title() const { return m_title; }
  const std::string& Path() const { return m_path; }
  LONG Option() const { return m_option; }
  bool IsCollapsed() const { return m_collapsed != 0; }
  // Opens a collapsed row when its campaign has progress or saves; closes an
  // open one.
  void ToggleOptions();
  void SetCollapsed(bool collapsed);
  // The row's option as a click on its text sets it.
  void ChooseOption(LONG option);
  WORD Field(const char* objId) const;

 private:
  LONG m_option = CAMPAIGN_CONTINUE;
  MWin* m_optionsFrame = nullptr;
  MWin* m_entryFrame = nullptr;
  MWin* m_marker = nullptr;
  std::string m_title;
  std::string m_path;
  LONG m_collapsed = 1;
};

// It owns the preparing of a won mission's successor (ICampaignScreenCommands).
class CCampaignWnd : public classEditFieldWin, public ICampaignScreenCommands {
 public:
  bool PrepareNextMission(CCampaign* campaign) override { return StartCampaignMission(campaign); }
  static constexpr int kPopupKind = 35;
  // What a row tells the screen when it opened, closed or was clicked.
  static constexpr DWORD kRowMessage = 0x0442;

  explicit CCampaignWnd(MWin* parent);
  ~CCampaignWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SelectCampaign(const char* title, const char* path);
  // The campaign of a loaded campaign save (one reference taken).
  void SetCampaign(CCampaign* campaign);
  // The Continue button: the selected row's option carried out.
  void Continue();
  // A row opened, closed or clicked: every other row closes.
  void OnRowMessage(CCampaignListEntryWnd* row);

  CCampaign* Campaign() const { return m_campaign.Get(); }
  const std::string& CurrentTitle() const { return m_title; }
  LONG ChosenOption() const { return m_chosen; }
  CustomListBox* List() const { return m_list; }
  CCampaignListEntryWnd* SelectedRow() const;
  WORD Field(const char* objId) const;

 private:
  void ShowDetails();
  // Starts the campaign's current mission, or (finished) rebuilds the screen.
  void StartMission();
  bool LoadProgressOf(const std::string& path);

  CCoreRef<CCampaign> m_campaign;
  CustomListBox* m_list = nullptr;
  std::vector<EFDXObjectDef> m_rowCache;
  std::string m_title;
  LONG m_chosen = CAMPAIGN_CONTINUE;
  bool m_created = false;

 public:
  WindowRegistration<CCampaignWnd> registration;
};

class CCampaignSaveListWnd : public classEditFieldWin {
 public:
  explicit CCampaignSaveListWnd(MWin* parent);
  ~CCampaignSaveListWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // A campaign's title: its folder (sanitised) is created when missing.
  void SetFolder(const char* title);
  const std::string& Folder() const { return m_folder; }
  // The newest save loaded, unless there is none or it is an end-of-game
  // save. True when a load started.
  bool LoadLatest();
  CustomListBox* List() const { return m_list; }
  CSaveGameWndEntry* SelectedRow() const;
  WORD Field(const char* objId) const;

 private:
  void AttachLoad(const CSaveGameWndEntry& row);

  CustomListBox* m_list = nullptr;
  WORD m_nameField = 0xFFFF;
  SaveRowCache m_rowCache;
  std::string m_folder;
  bool m_created = false;

 public:
  WindowRegistration<CCampaignSaveListWnd> registration;
};

extern CCampaignWnd* g_pCampaignWnd;
extern CCampaignSaveListWnd* g_pCampaignSaveListWnd;

// The screens, kept in their globals and hidden; the campaign screen with
// the opener of kind 35 in the installed popup queue.
CCampaignWnd* CreateCampaignWindow(MWin* parent);
CCampaignSaveListWnd* CreateCampaignSaveListWindow(MWin* parent);
