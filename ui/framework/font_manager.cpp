/*
 * Keeps D3DX fonts under names and draws, measures, fits and wraps text with them. Both ways of
 * making a font end in one private method, which applies the face alias, stores the font and drops
 * the name's old width table. Fitting, wrapping, word measuring and caret placement add up widths
 * from that table, which is built on first use, while plain drawing and height measuring ask the
 * font itself. Private font files and aliases must be in place before a font that relies on them
 * is made, because a face is resolved only at creation. The TrueType reader at the end supplies
 * the family name under which a private font file is recorded.
 */
#include "ui/framework/font_manager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/font_options.h"
#include "core/text_helpers.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "ui/framework/main_thread.h"
#include "platform/safeguards.h"

namespace {

// Screen fonts are sized for 96 pixels per inch whatever the display says,
// so layouts and goldens come out the same on every machine.
constexpr int kPixelsPerInch = 96;
// One character rather than three dots, so its width is a single entry of the width table and the
// cut text grows by one byte.
constexpr unsigned char kEllipsis = 133;  // code page 1252
constexpr std::size_t kMaxFamilyName = 55;
constexpr int kSmallFontPoints = 12;
constexpr const char* kSmallFontFace = "Verdana";

// a * b / c rounded half away from zero, as the font sizes expect.
int MulDiv(int a, int b, int c) {
  // No quotient exists for a zero divisor, so -1 stands for failure, as in the Windows function of
  // this name.
  if (c == 0) return -1;
  // The product is taken in 64 bits, so two large ints cannot overflow before the division brings
  // the value down again.
  const long long product = static_cast<long long>(a) * b;
  long long quotient = product / c;
  const long long rest = product % c;
  // Division truncates toward zero, so the quotient moves one step outward when twice the
  // remainder reaches the divisor. 11 * 96 / 72 is 14 with 48 left, and 96 >= 72 makes it 15; 10 *
  // 96 / 72 is 13 with 24 left and stays 13.
  if (2 * (rest < 0 ? -rest : rest) >= (c < 0 ? -c : c)) quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  return static_cast<int>(quotient);
}

// Decides how BuildWidthTable measures a character: letters and digits alone, everything else in
// front of an "a".
bool IsAlnumAscii(unsigned char c) {
  const char lower = plat::ToLowerAscii(static_cast<char>(c));
  return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
}

// The zero character counts as a break too, because the callers walk a std::string by its size and
// can meet one inside it.
bool IsBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\0'; }

// DT_CALCRECT draws nothing and stretches the rectangle to the text, so its tiny starting size
// does not matter. A zero result from the font means failure and gives width 0.
int TextWidth(ID3DXFont* font, const char* text, INT count) {
  RECT r{0, 0, 1, 1};
  if (font->DrawTextA(nullptr, text, count, &r, DT_CALCRECT | DT_SINGLELINE, 0) == 0) return 0;
  return r.right - r.left;
}

RECT Moved(const RECT& r, int dx, int dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// TrueType numbers are big-endian. Putting them together byte by byte works at any alignment, and
// widening each byte first keeps the shift by 24 out of an int's sign bit.
std::uint32_t Be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t Be16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// True when [offset, offset + length) lies inside a buffer of size bytes.
bool Inside(std::uint64_t offset, std::uint64_t length, std::size_t size) {
  // Written as a subtraction so that offset + length is never formed and cannot wrap; the first
  // test keeps the subtraction from going below zero. With size 100, offset 96 and length 6 the
  // answer is false, since 6 > 4.
  return offset <= size && length <= size - offset;
}

// Borrowed, not owned: whoever installs a manager has to keep it alive for as long as it stays
// installed.
FontManager* g_installedFontManager = nullptr;

}  // namespace

FontManager::FontManager() = default;
FontManager::~FontManager() { ReleaseAll(); }

// Common end of CreateFont and FindOrCreateFont. The new font is made before the old one under
// that name is released, so a failure leaves the stored font and its widths as they were.
HRESULT FontManager::Create(const std::string& name, const std::string& face, INT height, bool bold,
                            bool italic, IDirect3DDevice9* device) {
  D3DXFONT_DESCA desc{};
  desc.Height = height;
  desc.Width = 0;
  desc.Weight = bold ? FW_BOLD : FW_NORMAL;
  desc.MipLevels = 1;
  desc.Italic = italic ? TRUE : FALSE;
  desc.CharSet = DEFAULT_CHARSET;
  desc.OutputPrecision = 0;
  desc.Quality = 5;
  desc.PitchAndFamily = 2;
  // The alias is applied here and nowhere later, so aliases loaded afterwards do not change fonts
  // that already exist.
  const std::string family = ResolveFace(face);
  std::snprintf(desc.FaceName, sizeof desc.FaceName, "%s", family.c_str());
  ID3DXFont* font = nullptr;
  const HRESULT hr = D3DXCreateFontIndirectA(device, &desc, &font);
  if (FAILED(hr)) return hr;
  // A new name gets an empty slot, hence the null test below. The slot is touched only after
  // creation succeeded, so every stored font is non-null, and the loops over fonts_ rely on that.
  Stored& slot = fonts_[name];
  if (slot.font != nullptr) slot.font->Release();
  slot.font = font;
  // Keeps the face that was asked for, not its alias, and cuts it to the same length as
  // FindOrCreateFont does; a longer face would otherwise never match there.
  slot.face = face.substr(0, LF_FACESIZE - 1);
  // The old table describes the font just replaced. Widths builds a new one at the next need.
  widthTables_.erase(name);
  return hr;
}

HRESULT FontManager::CreateFont(const std::string& name, const std::string& face, int points, bool bold,
                                bool italic, IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  std::string chosen = face;
  if (g_bSmallForeignFonts != 0) {
    chosen = kSmallFontFace;
    if (points > kSmallFontPoints) points = kSmallFontPoints;
  }
  // A negative height asks for character height in pixels: 12 points give 12 * 96 / 72 = 16,
  // passed on as -16.
  return Create(name, chosen, -MulDiv(points, kPixelsPerInch, 72), bold, italic, device);
}

HRESULT FontManager::FindOrCreateFont(std::string& outName, const std::string& face, INT height, bool bold,
                                      bool italic, IDirect3DDevice9* device, bool create) {
  QV_ASSERT_WINDOW_THREAD();
  std::string chosen = face.substr(0, LF_FACESIZE - 1);
  if (g_bSmallForeignFonts != 0) {
    chosen = kSmallFontFace;
    // A height may have either sign, so both ends are capped: -20 becomes -12 and 20 becomes 12.
    if (height < -kSmallFontPoints) height = -kSmallFontPoints;
    if (height > kSmallFontPoints) height = kSmallFontPoints;
  }
  const UINT weight = bold ? FW_BOLD : FW_NORMAL;
  for (const auto& [name, stored] : fonts_) {
    // Height, weight and slant are read back from the font, since Stored keeps only the face. A
    // font that cannot describe itself is passed over.
    D3DXFONT_DESCA desc{};
    if (FAILED(stored.font->GetDescA(&desc))) continue;
    // The face is compared with the stored request, because the description holds the family an
    // alias may have put in its place.
    if (desc.Height == height && plat::EqualsNoCase(stored.face, chosen) && (desc.Italic != 0) == italic &&
        desc.Weight == weight) {
      outName = name;
      return S_OK;
    }
  }
  // With create false this is a pure lookup, and outName stays untouched when nothing matches.
  if (!create) return E_FAIL;
  char size[16];
  std::snprintf(size, sizeof size, "%02ld", static_cast<long>(height));
  // Face "Arial" with height -14 and bold gives "Arial-14Bold". If another font already has that
  // name, Create replaces it.
  std::string name = chosen + size;
  if (bold) name += "Bold";
  if (italic) name += "Italic";
  const HRESULT hr = Create(name, chosen, height, bold, italic, device);
  if (SUCCEEDED(hr)) outName = name;
  return hr;
}

bool FontManager::AddPrivateFont(const std::string& fileName, std::string& outFamily) {
  QV_ASSERT_WINDOW_THREAD();
  std::string family;
  // The name is read before the file is registered, so a file that is not accepted as TrueType
  // leaves no registration behind.
  if (!ReadTrueTypeFamilyName(fileName, family)) return false;
  if (AddFontResourceA(fileName.c_str()) <= 0) return false;
  // The file name is kept because RemoveFontResourceA has to be given the same one later.
  privateFonts_[family] = fileName;
  outFamily = family;
  return true;
}

bool FontManager::RemovePrivateFont(const std::string& family) {
  QV_ASSERT_WINDOW_THREAD();
  const auto it = privateFonts_.find(family);
  if (it == privateFonts_.end()) return false;
  RemoveFontResourceA(it->second.c_str());
  privateFonts_.erase(it);
  return true;
}

bool FontManager::LoadFaceAliases(const std::string& iniPath) {
  QV_ASSERT_WINDOW_THREAD();
  std::string text;
  // The read only finds out whether the file can be opened; the entries come from the profile call
  // below.
  if (!plat::ReadWholeFile(iniPath, text)) return false;
  for (const std::string& entry : plat::ProfileSection("Aliases", iniPath.c_str())) {
    const std::size_t eq = entry.find('=');
    // Entries without "=", with an empty face or with an empty family are skipped. In "Arial=" the
    // sign is at 5 and the size is 6, so nothing follows it.
    if (eq == std::string::npos || eq == 0 || eq + 1 == entry.size()) continue;
    aliases_[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  return true;
}

// One step only: the family found is not looked up again as a face, so aliases do not chain.
std::string FontManager::ResolveFace(const std::string& face) const {
  const auto it = aliases_.find(face);
  return it == aliases_.end() ? face : it->second;
}

// D3DX fonts hold device resources, so this has to run before the device is reset and
// OnResetDevice after the reset has succeeded.
HRESULT FontManager::OnLostDevice() {
  for (auto& [name, stored] : fonts_) stored.font->OnLostDevice();
  return S_OK;
}

HRESULT FontManager::OnResetDevice() {
  for (auto& [name, stored] : fonts_) stored.font->OnResetDevice();
  return S_OK;
}

// The pointer is borrowed without adding a reference; it ends when the name gets a new font or at
// ReleaseAll.
ID3DXFont* FontManager::FindFont(const std::string& fontName) const {
  const auto it = fonts_.find(fontName);
  return it == fonts_.end() ? nullptr : it->second.font;
}

std::string FontManager::FontFace(const std::string& fontName) const {
  const auto it = fonts_.find(fontName);
  return it == fonts_.end() ? std::string() : it->second.face;
}

HRESULT FontManager::DrawText(const std::string& fontName, const std::string& text, const RECT& rect,
                              DWORD format, D3DCOLOR colour, ID3DXSprite* sprite, int effectDistance,
                              bool outline, D3DCOLOR effectColour, int offsetX) {
  QV_ASSERT_WINDOW_THREAD();
  ID3DXFont* font = FindFont(fontName);
  // DT_CALCRECT would turn the drawing call into a measurement, so it is refused here and in the
  // measuring methods, which add the flag themselves.
  if (font == nullptr || (format & DT_CALCRECT) != 0) return E_INVALIDARG;
  const INT count = static_cast<INT>(text.size());
  const int d = effectDistance;
  if (d != 0) {
    if (outline) {
      // The outline is four copies at the corners of a square: for d = 1 and offsetX = 0 they lie
      // at (-1,-1), (1,-1), (1,1) and (-1,1).
      const int offsets[4][2] = {{offsetX - d, -d}, {offsetX + d, -d}, {offsetX + d, d}, {offsetX - d, d}};
      for (const auto& o : offsets) {
        RECT r = Moved(rect, o[0], o[1]);
        font->DrawTextA(sprite, text.c_str(), count, &r, format, effectColour);
      }
    } else {
      RECT r = Moved(rect, offsetX + d, d);
      font->DrawTextA(sprite, text.c_str(), count, &r, format, effectColour);
    }
  }
  // The text itself comes last so that it covers its shadow or outline. The value returned is the
  // font's text height, so success is not necessarily S_OK.
  RECT r = Moved(rect, offsetX, 0);
  return font->DrawTextA(sprite, text.c_str(), count, &r, format, colour);
}

// Draws the whole text when it fits, otherwise one line cut short with an ellipsis. The cut is
// found by adding up table widths, not by measuring again and again.
HRESULT FontManager::DrawTextFitted(const std::string& fontName, const std::string& text, const RECT& rect,
                                    DWORD format, D3DCOLOR colour, ID3DXSprite* sprite, int effectDistance,
                                    bool outline, D3DCOLOR effectColour) {
  QV_ASSERT_WINDOW_THREAD();
  ID3DXFont* font = FindFont(fontName);
  if (font == nullptr) return E_FAIL;
  RECT measured = rect;
  if (FAILED(CalcTextRect(fontName, text, measured, format | DT_NOCLIP, false, nullptr))) return S_OK;
  D3DXFONT_DESCA desc{};
  font->GetDescA(&desc);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  // The allowance is the font's height in pixels, whichever way it is given.
  // It lets one line stand a little taller than its box; it is no room for
  // a second line. A word-wrapped text that wraps in a box one line tall
  // would pass it and spill its second line over whatever lies below (a
  // button, the next row), so a text taller than its box fits only when
  // wrapping added no line to the lines its own line breaks make.
  const int measuredHeight = measured.bottom - measured.top;
  bool fits = measured.right - measured.left <= width + static_cast<int>(desc.Width) &&
              measuredHeight <= height + std::abs(desc.Height);
  // Example: a box 16 high, a font 16 high and a text wrapped to two lines measure 32, which
  // passes 16 + 16. Without wrapping the text is 16 high, 32 > 16, and it is cut instead.
  if (fits && measuredHeight > height && (format & DT_WORDBREAK) != 0) {
    RECT unwrapped = rect;
    if (FAILED(CalcTextRect(fontName, text, unwrapped, (format | DT_NOCLIP) & ~DT_WORDBREAK, false, nullptr)))
      return S_OK;
    fits = measuredHeight <= unwrapped.bottom - unwrapped.top;
  }
  if (fits)
    return DrawText(fontName, text, rect, format | DT_NOCLIP, colour, sprite, effectDistance, outline,
                    effectColour, 0);
  const WidthTable* widths = Widths(fontName);
  if (widths == nullptr) return E_FAIL;
  // In a box narrower than the ellipsis this is negative; no character is counted and the ellipsis
  // is drawn alone.
  const int room = width - (*widths)[kEllipsis];
  std::size_t counted = 0;
  int sum = 0;
  while (counted < text.size()) {
    const int next = sum + (*widths)[static_cast<unsigned char>(text[counted])];
    if (next > room) break;
    sum = next;
    ++counted;
  }
  // The last character that fits goes too, leaving the ellipsis some air.
  if (counted > 0) --counted;
  std::string cut = text.substr(0, counted);
  cut += static_cast<char>(kEllipsis);
  // The cut line must stay on one row and inside the box, so wrapping and unclipped drawing are
  // switched off, and centring with them.
  const DWORD cutFormat = format & ~(DT_CENTER | DT_WORDBREAK | DT_NOCLIP);
  return DrawText(fontName, cut, rect, cutFormat, colour, sprite, effectDistance, outline, effectColour, 0);
}

// Errors come back as a negative number in place of a height, so callers must test for a value
// above zero before using it.
int FontManager::MeasureTextHeight(const std::string& fontName, const std::string& text, const RECT& rect,
                                   DWORD format) {
  QV_ASSERT_WINDOW_THREAD();
  ID3DXFont* font = FindFont(fontName);
  if (font == nullptr || (format & DT_CALCRECT) != 0) return E_INVALIDARG;
  RECT r = rect;
  return font->DrawTextA(nullptr, text.c_str(), static_cast<INT>(text.size()), &r, format | DT_CALCRECT, 0);
}

// rect works both ways: its width going in limits wrapped text, and it comes back as the extent of
// the text.
HRESULT FontManager::CalcTextRect(const std::string& fontName, const std::string& text, RECT& rect,
                                  DWORD format, bool countTrailingSpaces, int* outTrailingWidth) {
  QV_ASSERT_WINDOW_THREAD();
  ID3DXFont* font = FindFont(fontName);
  if (font == nullptr || (format & DT_CALCRECT) != 0) return E_INVALIDARG;
  const INT height =
      font->DrawTextA(nullptr, text.c_str(), static_cast<INT>(text.size()), &rect, format | DT_CALCRECT, 0);
  // The font's measurement leaves out blanks at the end, so a caller placing a caret after them
  // has their width added here from the table.
  if (countTrailingSpaces && !text.empty() && text.back() == ' ') {
    const std::size_t last = text.find_last_not_of(' ');
    // For "ab  " the last other character is at 1, so 4 - 1 - 1 = 2 blanks; a text of blanks alone
    // counts in full.
    const int blanks = static_cast<int>(last == std::string::npos ? text.size() : text.size() - 1 - last);
    const WidthTable* widths = Widths(fontName);
    const int w = blanks * (widths != nullptr ? (*widths)[' '] : 0);
    // Written only when the text ends in a blank and they were asked for, so the caller must set a
    // starting value.
    if (outTrailingWidth != nullptr) *outTrailingWidth = w;
    if ((format & DT_CENTER) != 0) {
      // Centred text grows on both sides and the odd pixel goes right: w = 5 moves left by 2 and
      // right by 3.
      rect.left -= w / 2;
      rect.right += w / 2 + w % 2;
    } else if ((format & DT_RIGHT) != 0) {
      rect.left -= w;
    } else {
      rect.right += w;
    }
  }
  return height != 0 ? S_OK : E_FAIL;
}

int FontManager::MeasureWords(const std::string& fontName, const std::string& text, int& outTotal) {
  QV_ASSERT_WINDOW_THREAD();
  const WidthTable* widths = Widths(fontName);
  if (widths == nullptr) return E_FAIL;
  int total = 0;
  int word = 0;
  int widest = 0;
  for (const char c : text) {
    const int w = (*widths)[static_cast<unsigned char>(c)];
    total += w;
    word += w;
    if (word > widest) widest = word;
    // The reset comes after the comparison, so a blank counts toward the word it ends. With
    // letters 8 and blanks 4 wide, "ab cd" has a widest word of 20, a total of 36 and a result of
    // 28.
    if (IsBreak(c)) word = 0;
  }
  outTotal = total;
  return widest + 2 * (*widths)[' '];
}

// Wraps by overwriting blanks with "\n", so the length and each character's index stay the same.
// On a failure part way through, outText may already be changed; the caller should not use it as
// wrapped text.
HRESULT FontManager::WrapText(const std::string& fontName, const std::string& text, int maxWidth,
                              std::string& outText) {
  QV_ASSERT_WINDOW_THREAD();
  if (FindFont(fontName) == nullptr || maxWidth == 0) return E_FAIL;
  const WidthTable* widths = Widths(fontName);
  if (widths == nullptr) return E_FAIL;
  outText = text;
  std::string& out = outText;
  const std::size_t n = out.size();
  const auto width = [&](std::size_t i) { return (*widths)[static_cast<unsigned char>(out[i])]; };
  std::size_t lineStart = 0;
  // candidate is the latest break seen and previous the one before it, with -1 for none. A break
  // before lineStart belongs to an earlier line and does not count.
  std::ptrdiff_t candidate = -1;
  std::ptrdiff_t previous = -1;
  int lineWidth = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A lone "\r" becomes "\n"; in a "\r\n" pair both stay, and the line simply starts afresh
    // twice.
    if (out[i] == '\r' && (i + 1 >= n || out[i + 1] != '\n')) out[i] = '\n';
    const char c = out[i];
    lineWidth += width(i);
    if (IsBreak(c)) {
      previous = candidate;
      candidate = static_cast<std::ptrdiff_t>(i);
      if (c == '\n' || c == '\r') {
        lineStart = i + 1;
        lineWidth = 0;
        continue;
      }
    }
    // Closing punctuation may hang over the edge, so a line can be too wide before the next
    // character forces a break.
    if (lineWidth <= maxWidth || IsClosingPunctuation(static_cast<unsigned char>(c)) != 0) continue;
    // The line has no blank to break at. A last character that overhangs is tolerated; anything
    // longer fails.
    if (candidate < static_cast<std::ptrdiff_t>(lineStart)) {
      if (i + 1 == n) break;
      return E_FAIL;
    }
    // The current word: after the last candidate, or (when this character is
    // the candidate) after the one before it.
    const std::ptrdiff_t wordStart =
        candidate == static_cast<std::ptrdiff_t>(i)
            ? std::max<std::ptrdiff_t>(previous, static_cast<std::ptrdiff_t>(lineStart) - 1)
            : candidate;
    int word = 0;
    for (std::size_t k = static_cast<std::size_t>(wordStart + 1); k <= i; ++k) word += width(k);
    std::size_t at = static_cast<std::size_t>(candidate);
    // Normally the latest blank is enough. If hanging punctuation made the excess larger than the
    // current word, moving that word down would still leave the line too wide, so the blank before
    // is used.
    if (lineWidth - maxWidth > word && previous > static_cast<std::ptrdiff_t>(lineStart))
      at = static_cast<std::size_t>(previous);
    if (out[at] != '\n' && out[at] != '\r') out[at] = '\n';
    lineStart = at + 1;
    lineWidth = 0;
    candidate = previous = -1;
    // Scanning resumes right after the new line end, so the characters moved down are measured
    // again. At 8 per character and maxWidth 40, "abc def" overflows at "e" (48), breaks at index
    // 3 and goes on from "d".
    i = at;
  }
  return S_OK;
}

int FontManager::CharIndexAt(const std::string& fontName, const std::string& text, const RECT& rect, int x,
                             int y, DWORD format) {
  QV_ASSERT_WINDOW_THREAD();
  if (FindFont(fontName) == nullptr) return 0;
  const WidthTable* widths = Widths(fontName);
  if (widths == nullptr) return 0;
  int lineHeight = MeasureTextHeight(fontName, "Ag", rect, format);
  if (lineHeight < 1) lineHeight = 1;  // never divide by a failed measure
  RECT r = rect;
  CalcTextRect(fontName, text, r, format, true, nullptr);
  const int length = static_cast<int>(text.size());
  // Points left of or above the text give its start, points right of or below it give its end.
  if (x < r.left || y < r.top) return 0;
  if (x > r.right || y > r.bottom) return length;
  const int row = (y - r.top) / lineHeight;
  const int rowWidth = r.right - r.left == 0 ? 1 : r.right - r.left;
  int current = 0;
  int running = 0;
  for (int i = 0; i < length; ++i) {
    running += (*widths)[static_cast<unsigned char>(text[static_cast<std::size_t>(i)])];
    // The character whose right edge reaches x is chosen: with left 10, widths 8 and x 20, the
    // edges are 18 and 26, so the index is 1.
    if (current == row && r.left + running >= x) return i;
    if (running > rowWidth) {
      ++current;
      running = 0;
    }
  }
  return length;
}

// Entries for zero, "\n" and "\r" stay 0. WrapText depends on that: a blank turned into a line end
// no longer takes up room.
HRESULT FontManager::BuildWidthTable(const std::string& fontName) {
  QV_ASSERT_WINDOW_THREAD();
  ID3DXFont* font = FindFont(fontName);
  if (font == nullptr) return E_FAIL;
  WidthTable table{};
  const int a = TextWidth(font, "a", 1);
  for (int c = 1; c < 256; ++c) {
    if (c == '\n' || c == '\r') continue;
    const char pair[2] = {static_cast<char>(c), 'a'};
    // Blanks measure as nothing alone: other signs are measured before a
    // letter to get their advance.
    table[static_cast<std::size_t>(c)] = IsAlnumAscii(static_cast<unsigned char>(c))
                                             ? TextWidth(font, pair, 1)
                                             : TextWidth(font, pair, 2) - a + 1;
  }
  widthTables_[fontName] = table;
  return S_OK;
}

// Null means the font is unknown. The pointer leads into the map and holds until the name's table
// is erased by Create or ReleaseAll.
const FontManager::WidthTable* FontManager::Widths(const std::string& fontName) {
  auto it = widthTables_.find(fontName);
  if (it == widthTables_.end()) {
    if (FAILED(BuildWidthTable(fontName))) return nullptr;
    it = widthTables_.find(fontName);
  }
  return &it->second;
}

// Fonts are released before their files are unregistered. The maps end up empty, so the destructor
// may follow an explicit call; the aliases stay.
void FontManager::ReleaseAll() {
  for (auto& [name, stored] : fonts_) stored.font->Release();
  for (auto& [family, file] : privateFonts_) RemoveFontResourceA(file.c_str());
  fonts_.clear();
  privateFonts_.clear();
  widthTables_.clear();
}

// true says only that the header was accepted; outName is empty when no usable name was found.
// Offsets are kept in 64 bits and checked with Inside before they are read.
bool ReadTrueTypeFamilyName(const unsigned char* data, std::size_t size, std::string& outName) {
  outName.clear();
  if (size < 12 || Be16(data) != 1 || Be16(data + 2) != 0) return false;
  const unsigned tables = Be16(data + 4);
  for (unsigned t = 0; t < tables; ++t) {
    // The 12-byte header is followed by table records of 16 bytes, so record 2 starts at 12 + 32 =
    // 44.
    const std::uint64_t record = 12 + std::uint64_t{t} * 16;
    if (!Inside(record, 16, size)) break;
    const unsigned char* rec = data + record;
    if (plat::StrNICmp(reinterpret_cast<const char*>(rec), "name", 4) != 0) continue;
    const std::uint64_t table = Be32(rec + 8);
    if (!Inside(table, 6, size)) break;
    const unsigned count = Be16(data + table + 2);
    const std::uint64_t strings = table + Be16(data + table + 4);
    for (unsigned i = 0; i < count; ++i) {
      const std::uint64_t at = table + 6 + std::uint64_t{i} * 12;
      if (!Inside(at, 12, size)) break;
      const unsigned char* nameRecord = data + at;
      if (Be16(nameRecord + 6) != 1) continue;
      const std::uint64_t length = Be16(nameRecord + 8);
      const std::uint64_t offset = strings + Be16(nameRecord + 10);
      if (!Inside(offset, length, size)) continue;
      std::string name(reinterpret_cast<const char*>(data + offset), static_cast<std::size_t>(length));
      // A two-byte name in Latin letters begins with a zero byte, so the cut leaves it empty and
      // the search goes on to the next record.
      name = name.substr(0, name.find('\0')).substr(0, kMaxFamilyName);
      if (!name.empty()) {
        outName = name;
        break;
      }
    }
    break;
  }
  return true;
}

bool ReadTrueTypeFamilyName(const std::string& fileName, std::string& outName) {
  std::vector<unsigned char> bytes;
  outName.clear();
  if (!plat::ReadWholeFile(fileName, bytes)) return false;
  return ReadTrueTypeFamilyName(bytes.data(), bytes.size(), outName);
}

void SetFontManager(FontManager* manager) { g_installedFontManager = manager; }
FontManager* InstalledFontManager() { return g_installedFontManager; }
