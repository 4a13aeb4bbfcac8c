// The custom race editor (CCustomRaceWnd) and the race it edits
// (g_pCustomRaceCiv): the frame with the empire, leader and home world
// entries, the portrait and logo galleries, six page tabs over a page
// container and Back, Save, Clear, Load and Done. The race selection screen
// opens it on the player's race, the opponent screen on an opponent's race;
// Done saves the race as a custom race file in the user data folder and goes
// on to the opponent screen (in a campaign it starts the game).
//
// Ownership: one frame, g_pCustomRaceWnd, made at start-up under the root
// window and kept for the run; it owns the working race (made by its
// constructor, deleted by its destructor) and its pages (children of the
// page container): the editor makes its own pages; a slot the edition has
// no page for (the base edition's personality) holds a plain page that
// commits nothing.
//
// Custom race files are named after the race's empire name; every path goes
// through MakeCustomRaceFilePath, so a name that is not one plain file name
// reads, writes and deletes nothing.
//
// Threads: main thread only. The working race belongs to the main thread:
// the galaxy-creation thread never reads it.
#pragma once

#include <string>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/custom_file_prompts.h"

class classCivilization;
class CPropertyPageWnd;
class ImageSelectWnd;

// It owns what the custom race questions' answers ask of the editor and
// its save dialog (IRaceFileCommands).
class CCustomRaceWnd : public classEditFieldWin, public IRaceFileCommands {
 public:
  static constexpr int kPageCount = 6;
  enum Page : int {
    PAGE_OVERVIEW = 0,
    PAGE_ABILITIES = 1,
    PAGE_TECHNOLOGIES = 2,
    PAGE_POLITICAL = 3,
    PAGE_APPEARANCE = 4,
    PAGE_PERSONALITY = 5,
  };
  // The abilities tab's text while points are left and while overspent.
  static constexpr D3DCOLOR kPointsLeftColour = 0xFFFFFF00;
  static constexpr D3DCOLOR kOverspentColour = 0xFFFF0000;

  // Makes the working race (g_pCustomRaceCiv) and registers the page
  // container's control type.
  explicit CCustomRaceWnd(MWin* parent);
  ~CCustomRaceWnd() override;

  // Once: forPlayer 1, the package, the galleries, the pages, page 0.
  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Loads the race of that "Name" (after its custom race file, when one
  // exists under that name) into the working race, for the player or for
  // an opponent.
  void LoadRace(const char* name, bool forPlayer);
  // A saved custom race; 1 on success. On failure the working race goes
  // back to its race's defaults and the remembered names that named it
  // are forgotten.
  int LoadCustomRace(const char* name, bool showError);
  // Empties the working race; with reload fills it again from its game
  // race.
  void ResetRace(bool reload);
  void SelectPage(int page);
  void CommitPages();
  // 1 when the working race may be saved; the first failing check's
  // message with showMessages.
  int Validate(bool showMessages);
  // Writes the working race to its custom race file and reads it back into
  // the race list. false (with "ErrorMsgs"/"SaveRaceFailed") when it could
  // not be written; "LastRace" is then left as it was.
  bool SaveRace();
  void DeleteCustomRace(const char* name);
  // The race is written under its empire name, whatever row was chosen;
  // the save dialog then hides.
  void OverwriteRace(const char* name) override;
  // Deleted, and the save dialog's list read again.
  void DeleteRace(const char* name) override;
  // The working race when the dialog was opened for its slot.
  classCivilization* DescribedRace(LONG slot) override;
  void RaceDescribed() override;
  bool IsRaceListed(const char* name) override;
  void SaveWorkingRace() override { SaveRace(); }
  void WriteToSetup();
  void OnPictureChosen();
  // The Save button (after Validate): a custom race without a description
  // asks for one first; a race whose name is saved already asks before it
  // is replaced; otherwise the race is saved under its empire name.
  void OnSaveClicked();
  // The race saved under its empire name, asking first when a race of the
  // name is saved; an invalid file name only gets its message.
  void SaveUnderEmpireName();
  // The race renamed to name (cut to an empire name's length), validated and
  // saved under it without asking (the save-race dialog asked); false when
  // it was not saved.
  bool SaveRaceAs(const char* name);
  void ColourAbilitiesTab();
  void ColourTechTab();
  bool SelectPageByTab(WORD controlId);
  void OpenSaveRaceDialog();

  bool ForPlayer() const { return m_forPlayer; }
  int CurrentPage() const { return m_currentPage; }
  MWin* PageWindow(int page) const;
  ImageSelectWnd* PortraitGallery() const { return m_portraitGallery; }
  ImageSelectWnd* LogoGallery() const { return m_logoGallery; }
  // The control of an OBJID of the package (0xFFFF when it has none).
  WORD Field(const char* objId) const;
  D3DCOLOR TabTextColour(int page) const;

 private:
  void Init();
  void FillGalleries();
  void MakePages();
  void SetTitle();
  void StoreEntry(WORD field);
  void ColourTab(WORD tab, LONG pointsLeft);
  // Done: validate, commit, save, the setup, then the next screen.
  void OnDone();

  int m_currentPage = 0;
  bool m_forPlayer = true;
  bool m_created = false;
  ImageSelectWnd* m_portraitGallery = nullptr;
  ImageSelectWnd* m_logoGallery = nullptr;
  CPropertyPageWnd* m_pageContainer = nullptr;
  MWin* m_pages[kPageCount] = {};
  D3DCOLOR m_tabTextColour = 0xFFFFFFFF;
};

extern CCustomRaceWnd* g_pCustomRaceWnd;
extern classCivilization* g_pCustomRaceCiv;
// Customisation points, written by the abilities and technologies pages:
// the setup record's fields, which the race check reads (points left below
// 0 fail every custom race).
extern LONG& g_iAbilityPointsLeft;
extern LONG& g_iAbilityPointsSpent;
extern LONG& g_iTechPointsLeft;
extern LONG& g_iTechPointsSpent;

// 1 when the frame does not exist or edits the player's race.
int IsEditingPlayerRace();
void RefreshAbilitiesTab();
void RefreshTechTab();
// The race name field (empty for null).
void SetRaceName(classCivilization* race, const char* text);
// At most 32 and 260 characters; null changes nothing.
void SetLeaderName(classCivilization* race, const char* text);
void SetLogo(classCivilization* race, const char* path);
// The portrait (260 characters) and what follows from it: the trade
// portrait beside it named "<name>_Trade<extension>", and the trade and
// senate movies "<name>_neutral.bik", "_angry.bik", "_happy.bik" and
// "_Small.bik" without a folder.
void SetPortraitAndMovies(classCivilization* race, const std::string& portrait);

// Empties what a race gives its names; the ability tables and the research
// table go back to nothing known.
void ClearRaceFields(classCivilization* civ);

// The custom race file of a name in the user data folder (the running
// edition's extension); empty for a name that is not one plain file name.
std::string CustomRaceFilePath(const char* name);

// The frame, kept in g_pCustomRaceWnd and hidden.
CCustomRaceWnd* CreateCustomRaceWindow(MWin* parent);
