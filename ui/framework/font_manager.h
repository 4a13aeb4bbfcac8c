// Named text fonts for every window: drawing with a drop shadow or outline,
// measuring, fitting with an ellipsis, word wrapping and caret placement.
// Text is code page 1252. Faces resolve only against the font files the game
// registers (its private fonts) and the alias file that maps the faces our
// screens name onto them, never against the machine's fonts. Main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>

#include "platform/text.h"
#include "render9/d3dx9.h"

class FontManager {
 public:
  FontManager();
  ~FontManager();
  FontManager(const FontManager&) = delete;
  FontManager& operator=(const FontManager&) = delete;

  // Size in points at a fixed 96 pixels per inch. A font already stored
  // under the name is released and replaced.
  HRESULT CreateFont(const std::string& name, const std::string& face, int points, bool bold, bool italic,
                     IDirect3DDevice9* device);
  // height is a font height (negative: character height in pixels). Finds a
  // stored font of that face (any case), height, weight and slant, else
  // creates one named face + "%02ld" height + "Bold" / "Italic".
  HRESULT FindOrCreateFont(std::string& outName, const std::string& face, INT height, bool bold, bool italic,
                           IDirect3DDevice9* device, bool create);
  bool AddPrivateFont(const std::string& fileName, std::string& outFamily);
  bool RemovePrivateFont(const std::string& family);
  // "[Aliases]" entries face=family of the alias file; false when it cannot
  // be read. Faces not listed are used as they are.
  bool LoadFaceAliases(const std::string& iniPath);
  std::string ResolveFace(const std::string& face) const;

  HRESULT OnLostDevice();
  HRESULT OnResetDevice();

  HRESULT DrawText(const std::string& fontName, const std::string& text, const RECT& rect, DWORD format,
                   D3DCOLOR colour, ID3DXSprite* sprite, int effectDistance, bool outline,
                   D3DCOLOR effectColour, int offsetX);
  HRESULT DrawTextFitted(const std::string& fontName, const std::string& text, const RECT& rect, DWORD format,
                         D3DCOLOR colour, ID3DXSprite* sprite, int effectDistance, bool outline,
                         D3DCOLOR effectColour);
  // The height of the text, or E_INVALIDARG.
  int MeasureTextHeight(const std::string& fontName, const std::string& text, const RECT& rect, DWORD format);
  HRESULT CalcTextRect(const std::string& fontName, const std::string& text, RECT& rect, DWORD format,
                       bool countTrailingSpaces, int* outTrailingWidth);
  // The widest word plus two blanks (E_FAIL without a width table); outTotal
  // is the width of the whole text.
  int MeasureWords(const std::string& fontName, const std::string& text, int& outTotal);
  HRESULT WrapText(const std::string& fontName, const std::string& text, int maxWidth, std::string& outText);
  int CharIndexAt(const std::string& fontName, const std::string& text, const RECT& rect, int x, int y,
                  DWORD format);
  HRESULT BuildWidthTable(const std::string& fontName);
  void ReleaseAll();

  ID3DXFont* FindFont(const std::string& fontName) const;
  // The face the font was asked for (before aliases), empty when unknown.
  std::string FontFace(const std::string& fontName) const;

 private:
  struct Stored {
    ID3DXFont* font = nullptr;
    std::string face;
  };
  using WidthTable = std::array<int, 256>;
  HRESULT Create(const std::string& name, const std::string& face, INT height, bool bold, bool italic,
                 IDirect3DDevice9* device);
  const WidthTable* Widths(const std::string& fontName);

  std::map<std::string, Stored> fonts_;
  std::map<std::string, std::string> privateFonts_;
  std::map<std::string, WidthTable> widthTables_;
  std::map<std::string, std::string, plat::KeyLessNoCase> aliases_;
};

// The family name (name id 1) of a TrueType file; false when the file cannot
// be read or is no TrueType 1.0 file. Names longer than 55 bytes are cut.
bool ReadTrueTypeFamilyName(const std::string& fileName, std::string& outName);
bool ReadTrueTypeFamilyName(const unsigned char* data, std::size_t size, std::string& outName);

// The manager the window system and the screen builder use (the shell's one
// for the run); the headless hooks answer it.
void SetFontManager(FontManager* manager);
FontManager* InstalledFontManager();
