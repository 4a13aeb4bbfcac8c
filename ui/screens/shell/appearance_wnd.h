// The appearance page of the custom race editor (CSetupAppearanceWnd): the
// race's five colours (ship hull, trim and engines, the empire colour and
// the interface colour) through the colour picker, the race's ship style
// from the galaxy's styles with a turning preview of its colony ship, and
// the way into the custom ship style screen.
//
// Ownership: one page, g_pSetupAppearanceWnd, made by the editor frame
// (CCustomRaceWnd) in its page container, and kept for the run. It works on the
// frame's working race, g_pCustomRaceCiv: every change is written to the
// race at once (CommitToRace); UpdateFields reads the race back.
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render9/d3dx9math.h"
#include "ui/framework/edit_field_win.h"
#include "ui/screens/game/window_registration.h"

class CModelViewWindow;
class classCivilization;
class ListBox;

// The colour conversions of the page: bytes / 255 each way; a component
// of 1 or more gives 255, of 0 or less 0, else component x 255 + 0.5
// truncated.
D3DXCOLOR AppearanceColourFromARGB(D3DCOLOR argb);
D3DCOLOR AppearanceColourToARGB(const D3DXCOLOR& colour);

// "folder\", "name" and ".ext" of a picture path, as a ship graphic takes
// its emblem.
void SplitPicturePath(const std::string& path, std::string& folder, std::string& name, std::string& extension);
// Shows the ship of the configuration "<prefix>_<model>.shipcfg" from the
// first folder that has it, centred, with the race's logo as its emblem;
// an empty preview (false) when no folder has it.
bool ShowShipConfigInPreview(CModelViewWindow* preview, const char* model, const char* prefix,
                             const std::vector<std::string>& folders, const classCivilization* race);

class CSetupAppearanceWnd : public classEditFieldWin {
 public:
  enum Colour : int { BASE = 0, TRIM = 1, ENGINE = 2, RACE = 3, INTERFACE = 4, COLOUR_COUNT = 5 };

  explicit CSetupAppearanceWnd(MWin* parent);
  ~CSetupAppearanceWnd() override;

  void Create() override;
  void UpdateFields() override;
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Writes the page into the race when something changed.
  void CommitToRace();
  // Makes the galaxy's style at that position the race's and shows its
  // colony ship.
  void PreviewStyle(DWORD position);

  const D3DXCOLOR& ColourAt(int index) const { return m_colours[index]; }
  bool IsModified() const { return m_modified; }
  ListBox* StyleList() const { return m_styleList; }
  CModelViewWindow* Preview() const { return m_preview; }
  WORD Field(const char* objId) const { return GetFieldId(objId); }

 private:
  void Init();
  void OpenPicker(int colour);
  void OnColourPicked(D3DCOLOR argb, LPARAM swatch);
  void OnCustomStyle();
  void PaintSwatch(int colour);
  void SetPreviewColours();
  void ReadRaceColours();

  D3DXCOLOR m_colours[COLOUR_COUNT];
  LONG m_moduleStyle = 0;
  bool m_modified = false;
  bool m_created = false;
  ListBox* m_styleList = nullptr;
  CModelViewWindow* m_preview = nullptr;
  WORD m_buttons[COLOUR_COUNT] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  WORD m_swatches[COLOUR_COUNT] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  WORD m_styleButton = 0xFFFF;
  WORD m_modelBack = 0xFFFF;

 public:
  WindowRegistration<CSetupAppearanceWnd> registration;
};

extern CSetupAppearanceWnd* g_pSetupAppearanceWnd;

// Reloads the page from the race (the ship style screen's way back).
void RefreshAppearancePage();
