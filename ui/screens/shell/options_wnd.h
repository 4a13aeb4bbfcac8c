// COptionsWnd: the options screen. Every "Prefs.ini" setting that can change
// while the program runs is one row of this screen, in four tabs (game,
// display and battles, sound, video) of three columns each. A row writes
// its change to the settings file at once and ApplyOption puts it into
// effect: the value in force (g_OptionsInForce, and the shell's record
// where it holds the setting), the sound system, the display, the galaxy
// map and the game's own options. Changes that need a new start are listed
// and told in one notice when the screen is left; a few map refreshes also
// wait until then.
//
// One window for the run, g_pOptionsWnd, made hidden by the shell's
// start-up and opened as popup kind 19; its table is built at its first
// showing or when the first game begins (the game start sets the grid
// option through SetOptionValue), whichever comes first.
//
// The display's own settings go to the shell through IOptionsDisplay; the
// rest reaches the sound system, the graphics, the galaxy map and the
// screens directly.
//
// Threads: main thread only. The galaxy's option fields are written under
// the game-state lock (the AI worker reads them while it plans).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/seam.h"
#include "ui/screens/game/window_registration.h"
#include "ui/screens/shell/options_rows.h"

class CustomListBox;
class QVObject;
struct OptionRow;

// What the options screen reads and sets of the display, which the
// program's shell owns: the sizes of the full-screen modes (sorted, closed
// by a 0 x 0 entry), the highest multisample level of the current mode,
// whether the program runs full screen, the gamma ramp and the software
// pointer.
class IOptionsDisplay {
 public:
  virtual ~IOptionsDisplay() = default;
  virtual std::vector<std::pair<int, int>> DisplayModes() = 0;
  virtual LONG MaxMultisample() = 0;
  virtual bool IsFullscreen() = 0;
  virtual void SetDisplayGamma(float brightness, float contrast, float calibrate) = 0;
  virtual void SetSoftwareCursor(bool software) = 0;
};
extern Seam<IOptionsDisplay> g_OptionsDisplay;

class COptionsWnd : public classEditFieldWin {
 public:
  static constexpr DWORD kPopupKind = 19;
  static constexpr int kTabs = 4;
  static constexpr int kColumns = 3;
  // Pending refreshes acted on when the screen is left.
  enum Pending : int {
    kPendingShipDamage,
    kPendingTacticalZoom,
    kPendingTradeRoutes,
    kPendingAutoPilot,
    kPendingAsteroidBonus,
    kPendingShipsInOrbit,
    kPendingLaunchDir,
    kPendingCount,
  };

  explicit COptionsWnd(MWin* parent);
  ~COptionsWnd() override;
  COptionsWnd(const COptionsWnd&) = delete;
  COptionsWnd& operator=(const COptionsWnd&) = delete;

  // Builds the table once (BuildOptionsTable).
  void Create() override;
  void BuildOptionsTable();
  bool IsTableBuilt() const { return m_built; }
  // Done, Save and Retire need a running game.
  void UpdateFields() override;
  // Shows, and forgets the pending refreshes but the launch direction's.
  void Show() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // ---- Changing an option from outside (values by the program)
  int SetOptionValue(const char* section, const char* key, LONG value);
  int SetSliderOptionValue(const char* section, const char* key, LONG value, LONG maximum);
  int SetSpinnerOptionValue(const char* section, const char* key, LONG minimum, LONG maximum, LONG step,
                            LONG value);

  // ---- Applying (options_apply.cpp)
  // Re-reads the option from the settings file and puts it into effect;
  // userChange is 1 for the player's change. The id is the low 16 bits.
  void ApplyOption(DWORD optionId, DWORD userChange);
  void AddRestartOption(WORD id);
  // Every way out of the screen runs this before the window hides.
  void RunPendingRefreshes();
  void ShowRestartNotice();
  // The notice's text for the current restart list.
  std::string RestartNoticeText() const;

  // ---- Layout
  COptionsEntryWnd* FindRow(const char* section, const char* key) const;
  void SelectTab(int index);
  int GetCurrentTab() const { return m_currentTab; }
  CustomListBox* GetColumn(int column) const {
    return column >= 0 && column < kColumns ? m_columns[column] : nullptr;
  }
  int UsedHeight(int tab, int column) const { return m_usedHeight[tab][column]; }
  const std::vector<WORD>& GetRestartList() const { return m_restartList; }
  bool IsRestartFlagSet() const { return m_restartFlag; }
  bool IsPending(Pending which) const { return m_pending[which]; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void LoadScreen();
  // The column the row goes to (see PlaceRow's rule); the row is added to
  // it with the tab's list key and registered under (section, key).
  // keepRoom: height that must fit below the row in the same column (a
  // heading keeps its first row with it).
  int PlaceRow(const char* section, const char* key, int tab, int height, COptionsEntryWnd* row, int keepRoom = 0);
  void AddTableRow(const OptionRow& row);
  void AddHeader(const char* text, int tab);
  void AddDivider(int tab);
  void AddColumnBreak(int tab);
  void AddModsRow(const char* section, const char* key, int tab, WORD id);
  LONG AddCheckbox(const char* section, const char* key, LONG def, int tab, WORD id);
  LONG AddSlider(const char* section, const char* key, LONG def, LONG maximum, int tab, WORD id);
  LONG AddNotchSlider(const char* section, const char* key, LONG def, LONG maximum, LONG steps, int tab,
                      WORD id, const std::vector<std::string>& texts);
  LONG AddSpinner(const char* section, const char* key, LONG minimum, LONG maximum, LONG step, LONG def,
                  int tab, WORD id);
  LONG AddTextSpinner(const char* section, const char* key, const std::vector<std::string>& texts, LONG def,
                      int tab, WORD id);
  void AddResolutionRow(const OptionRow& row);
  void StoreValueInForce(WORD id, LONG value);
  void ApplyVideoPreset();
  void Leave();
  void OnButton(WORD field);

  using RowKey = std::pair<std::string, std::string>;
  std::map<RowKey, std::pair<int, int>> m_rowMap;
  CustomListBox* m_columns[kColumns] = {};
  WORD m_usedHeight[kTabs][kColumns] = {};
  WORD m_tabButtons[kTabs] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  WORD m_done = 0xFFFF, m_quit = 0xFFFF, m_save = 0xFFFF, m_load = 0xFFFF, m_retire = 0xFFFF, m_menu = 0xFFFF;
  int m_currentTab = 0;
  unsigned m_dividers = 0;
  // Rows no column took (the screen's package did not load): freed with the
  // screen.
  std::vector<COptionsEntryWnd*> m_unplacedRows;
  std::vector<WORD> m_restartList;
  bool m_restartFlag = false;
  bool m_pending[kPendingCount] = {};
  bool m_built = false;
  // One parsed copy of each row package.
  std::map<std::string, OptionsRowCache> m_rowCaches;

 public:
  WindowRegistration<COptionsWnd> registration;
};

extern COptionsWnd* g_pOptionsWnd;

// The screen, kept in g_pOptionsWnd and hidden; registers popup kind 19 and
// the mods browser's chosen-folder step.
COptionsWnd* CreateOptionsWindow(MWin* parent);
