// The rows of the options screen: one line of a column list each, showing
// one "Prefs.ini" setting. When the player changes a row, the row writes
// the new value to the settings file at once and asks the options screen
// (g_pOptionsWnd) to put it into effect. Headers and dividers only show.
// The mods folder row shows the active mod's folder and description and
// opens the mods browser.
//
// Rows are made only by the options screen while it builds its table; each
// loads its own row package through the screen's definition cache and is
// owned by its column list. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/custom_list_box.h"

struct EFDXObjectDef;
class PushButton;
class Slider;
class Spinner;
using OptionsRowCache = std::vector<EFDXObjectDef>;

class COptionsEntryWnd : public CCustomListBoxEntry {
 public:
  explicit COptionsEntryWnd(MWin* parent);
  ~COptionsEntryWnd() override;

  void SetIniKey(const char* section, const char* key);
  void SetOptionId(WORD id) { m_optionId = id; }
  WORD GetOptionId() const { return m_optionId; }
  const std::string& GetSection() const { return m_section; }
  const std::string& GetKey() const { return m_key; }
  // The row's control (check box, slider or spinner); null for the others
  // and when the package did not load.
  MWin* GetControl() const { return m_control; }

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override = 0;

 protected:
  // Loads the row package through the cache, names the row and binds its
  // main control (objId null: none). False (logged) when it did not load.
  bool LoadRow(const char* package, const char* name, const char* backObjId, OptionsRowCache* cache,
               const char* controlObjId);
  // The settings file receives value under the row's section and key.
  void StoreValue(LONG value) const;

  WORD m_optionId = 0;
  std::string m_section;
  std::string m_key;
  MWin* m_control = nullptr;
};

class CCheckboxOptionsEntryWnd : public COptionsEntryWnd {
 public:
  CCheckboxOptionsEntryWnd(MWin* parent, OptionsRowCache* cache);
  void SetValue(const char* label, bool checked);
  bool IsChecked() const;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
};

class CSliderOptionsEntryWnd : public COptionsEntryWnd {
 public:
  CSliderOptionsEntryWnd(MWin* parent, OptionsRowCache* cache);
  void SetValue(const char* label, LONG value, LONG maximum);
  LONG GetPosition() const;
  // The value text as shown.
  const char* GetValueText() const;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

 protected:
  Slider* SliderControl() const;
  virtual void ShowPosition();
};

class CNotchSliderOptionsEntryWnd : public CSliderOptionsEntryWnd {
 public:
  CNotchSliderOptionsEntryWnd(MWin* parent, OptionsRowCache* cache);
  void SetValue(const char* label, LONG value, LONG maximum, LONG steps,
                const std::vector<std::string>& texts);

 protected:
  void ShowPosition() override;

 private:
  std::vector<std::string> m_texts;
};

class CSpinnerOptionsEntryWnd : public COptionsEntryWnd {
 public:
  CSpinnerOptionsEntryWnd(MWin* parent, OptionsRowCache* cache);
  void SetTitle(const char* text);
  void SetValue(const char* label, LONG minimum, LONG maximum, LONG step, LONG value);
  Spinner* SpinnerControl() const;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
};

class CTextSpinnerOptionsEntryWnd : public COptionsEntryWnd {
 public:
  CTextSpinnerOptionsEntryWnd(MWin* parent, OptionsRowCache* cache);
  void SetTitle(const char* text);
  Spinner* SpinnerControl() const;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
};

class CHeaderOptionsEntryWnd : public COptionsEntryWnd {
 public:
  CHeaderOptionsEntryWnd(MWin* parent, OptionsRowCache* cache);
  void SetTitle(const char* text);
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
};

class CDividerOptionsEntryWnd : public COptionsEntryWnd {
 public:
  CDividerOptionsEntryWnd(MWin* parent, OptionsRowCache* cache);
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;
};

// The mods folder row (the browser's confirmed choice reaches it through
// OnModsFolderChosen).
class COptionsModsWnd : public COptionsEntryWnd {
 public:
  explicit COptionsModsWnd(MWin* parent);
  // Once: package, fixed texts, an empty description, the default colour.
  void Create() override;
  // The active mods folder and its mod's description.
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  const std::string& GetFolder() const { return m_folder; }
  const std::string& GetDescription() const { return m_description; }

 private:
  bool m_created = false;
  std::string m_folder;  // at most 260 characters
  std::string m_description;
};

extern COptionsModsWnd* g_pOptionsModsRow;

// After a confirmed choice in the mods browser: when the mods row exists
// and is shown, it shows the new folder and the mods folder is listed for
// the next start (option 27 as the player's change).
void OnModsFolderChosen();
