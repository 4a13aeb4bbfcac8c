// Screen definitions converted into one flat record per control, and the
// layout scripts that place the controls.
//
// EFDXScreen holds one parsed definition (ui/framework/screen_package.h).
// Convert walks its tree breadth-first, numbers the objects from 1 (their
// field ids) and fills one EFDXObjectDef per object: type, rectangle,
// tiling, state images and alphas, font, flags, and the layout scripts,
// which are evaluated then and kept for a later relayout.
//
// A layout script is an integer expression over named values of the object,
// its parent and the screen ("Object.Parent.Object.Width/2-10"), evaluated
// strictly from left to right without precedence (2+3*4 is 20). Names are
// replaced in place by their values, padded or cut to the name's own length,
// so a value longer than the name is cut: a screen definition relies on the
// names being longer than the numbers. Results are clamped to the 16-bit
// window coordinates, and a division by zero gives 0 and a log line naming
// the definition and the control.
//
// Threads: the thread that builds windows.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/screen_package.h"

class PainterImageShare;

// Definition flags (the same word becomes the control definition's flags).
enum : DWORD {
  EFDEF_NO_FILL = 0x8,        // types 13 and 20: never filled from bound data
  EFDEF_HIDE = 0x80,          // hidden after creation; Frame: shown from the bound bits
  EFDEF_REFRESH_ALL = 0x100,  // a flag toggle refreshes every field
  EFDEF_SET_BITS = 0x400,     // a flag toggle sets its bits
  EFDEF_CHECKBOX = 0x800,     // the button is a checkbox
  EFDEF_DIRECT = 0x40000,     // the bound value is the value's address
  EFDEF_NO_NORMAL_IMAGE = 0x4000000,
  EFDEF_PAINTER = 0x8000000,  // the control gets a texture painter
};

// Text capacity of a String without MaxValue; a given MaxValue is clamped
// to 1..kMaxStringCapacity, since it sizes the bound buffers.
extern int g_DefaultStringCapacity;
constexpr int kMaxStringCapacity = 4096;

// Texture-painter states: 1 normal, 2 pressed, 3 hover, 4 disabled, 6 and
// up extra (a PictureBox's numbered image n is state n + 5).
struct EFDXObjectDef {
  std::string sourceFile;
  std::string objId;
  std::string parentId;
  DWORD flags = 0;
  int type = 0;
  std::string tag;
  int fieldId = -1;
  int minimum = 0;
  int maximum = 100;
  int left = 0, top = 0, width = 0, height = 0;
  int child = 1;
  int tileStartX = 0, tileStartY = 0, tileEndX = 0, tileEndY = 0;
  int stretchMiddleX = 0, stretchMiddleY = 0;
  int tileX = 0, tileY = 0;
  int scaleToWindow = 0;
  int hueShift = 0;
  std::map<UINT, std::string> stateImages;
  int numberedImages = 0;
  std::string fontFace, hoverFontFace;
  int fontSize = 0, bold = 0, italic = 0;
  DWORD fontColour = 0, hoverFontColour = 0;
  int textBorder = 0, alignment = 0;
  DWORD borderColour = 0;
  std::map<UINT, int> stateAlphas;
  std::map<std::string, std::string> scripts;
  // A button's caption: the TEXT lines of its state-1 event, joined by
  // line breaks (empty: none, the screen's code names it).
  std::string text;
  // The images decoded for this definition's painters, shared by every
  // screen built from one cached list of definitions (null: none).
  std::shared_ptr<PainterImageShare> imageShare;

  // Resets every field but the state alphas.
  void Reset();
  // Empty and 0 for a state without one.
  const std::string& GetStateImage(UINT state) const;
  int GetStateAlpha(UINT state) const;
};

// The alpha of an ALPHAVALUE1 percentage: p * 255 / 100, except that 50
// switches the image off.
int AlphaFromPercent(int percent);

class EFDXScreen {
 public:
  EFDXScreen();
  ~EFDXScreen();
  EFDXScreen(const EFDXScreen&) = delete;
  EFDXScreen& operator=(const EFDXScreen&) = delete;

  // The name with its extension replaced by ".dxpack", then the name as it
  // is; S_OK or E_FAIL.
  HRESULT Load(const char* name);
  // Takes a parsed tree (tests and fuzzing); path decides package or folder.
  void SetRoot(std::unique_ptr<EFDXObject> root, const std::string& path);

  // Appends one definition per object, breadth-first; answers the count.
  int Convert(std::vector<EFDXObjectDef>& output);
  // Evaluates script for definition into target: "WIDTH", "HEIGHT",
  // "LEFT", "RIGHT" (left = result - width), "TOP", "BOTTOM".
  void ApplyLayoutScript(const char* target, const char* script, EFDXObjectDef& definition);

  // The state's image and an integer key of the state's event.
  const char* GetStateImage(const EFDXObject& object, UINT state) const;
  int GetStateInt(const EFDXObject& object, const char* key, UINT state, bool numbered, int missingKey,
                  int missingEvent) const;

  const std::string& Path() const { return m_strPath; }
  bool IsPackage() const { return m_bPackage; }
  EFDXObject* Root() const { return m_pRoot.get(); }
  int ObjectCount() const { return m_iObjectCount; }
  // The converted definitions by OBJID (case-sensitive; a later duplicate
  // replaces an earlier one).
  const std::map<std::string, EFDXObjectDef>& Definitions() const { return m_Definitions; }

 private:
  std::string m_strPath;
  bool m_bPackage = false;
  int m_iObjectCount = 0;
  std::unique_ptr<EFDXObject> m_pRoot;
  std::map<std::string, EFDXObjectDef> m_Definitions;
};

// A layout script evaluated again for an existing control: own and parent
// are the control's and its parent's rectangles in their parents'
// coordinates. Answers the control's new rectangle. Only the six "Object.*"
// scripts run; names are replaced longest first, case-sensitively.
RECT RelayoutRect(const EFDXObjectDef& definition, const RECT& own, const RECT& parent, int screenWidth,
                  int screenHeight);
