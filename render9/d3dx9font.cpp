// Fonts: FreeType glyphs packed into an atlas texture per font as they are
// first drawn, and text laid out the way the drawing code measures it (cell
// height from the face's Windows ascent and descent, whole-pixel advances).
// Each laid-out line is also composed once into a line cache, and drawn
// from there as one quad: a window system redraws the same labels every
// frame, and one quad a line instead of one a glyph is what keeps a frame of
// text cheap for the sprite and the device. Every font of a device shares
// one line cache, so a frame's text in several fonts is one texture, which
// the sprite draws as one run.
// Faces come only from files registered with AddFontResourceA, so what a
// machine has installed never changes what the game draws.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/core_unknown.h"
#include "platform/files.h"
#include "platform/text.h"
#include "render9/d3dx9.h"
#include "render9/unknown_impl.h"
#include "platform/safeguards.h"

namespace r9 {

namespace {

// FreeType's library object is shared; making and dropping faces is
// serialised. Rendering a glyph touches only the font's own face.
std::mutex g_fontMutex;

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

struct RegisteredFace {
  std::string path;
  std::string family;
  bool bold = false, italic = false;
  FT_Long index = 0;
};
std::vector<RegisteredFace> g_registry;

// Code page 1252's 0x80..0x9F; the undefined bytes show as the replacement
// glyph.
constexpr char32_t kHigh1252[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char32_t FromCp1252(unsigned char c) { return c >= 0x80 && c < 0xA0 ? kHigh1252[c - 0x80] : c; }

struct Glyph {
  RECT source{};  // in the atlas; empty for a blank glyph
  int left = 0, top = 0, advance = 0;
};

// A laid-out line: a span of the font's laid-out text, and its width.
struct TextLine {
  std::size_t begin = 0, end = 0;
  int width = 0;
};

// A line composed into the line atlas: where (empty for a line without ink)
// and where its top-left lands from the line's pen start and baseline.
struct CachedLine {
  RECT source{};
  int left = 0, top = 0;
};

// Lines are looked up by their bytes without making a string.
struct LineHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
struct LineEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a == b; }
};

// The line atlas is as wide as a screen line gets; it grows in height up to
// the cap, and once full it starts over in a fresh texture (queued draws keep
// the old one alive). A line wider or taller than it is drawn glyph by glyph.
constexpr UINT kLineAtlasWidth = 1024;
constexpr UINT kLineAtlasStartHeight = 64;
constexpr UINT kLineAtlasMaxHeight = 4096;

// A transparent white atlas of width x height; the rows of `old` (its
// oldWidth x oldHeight corner), when given, are copied to the same places,
// so what was packed there keeps its coordinates in the bigger texture.
HRESULT MakeClearAtlas(IDirect3DDevice9* device, UINT width, UINT height, IDirect3DTexture9* old, UINT oldWidth,
                       UINT oldHeight, IDirect3DTexture9** out) {
  CCoreRef<IDirect3DTexture9> made;
  if (HRESULT hr = device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         made.Receive(), nullptr);
      FAILED(hr))
    return hr;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(made->LockRect(0, &locked, nullptr, 0))) {
    for (UINT y = 0; y < height; ++y) {
      auto* row =
          reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch);
      std::fill(row, row + width, 0x00FFFFFFu);
    }
    D3DLOCKED_RECT from;
    if (old != nullptr && SUCCEEDED(old->LockRect(0, &from, nullptr, D3DLOCK_READONLY))) {
      for (UINT y = 0; y < std::min(oldHeight, height); ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                    static_cast<const BYTE*>(from.pBits) + static_cast<std::size_t>(y) * from.Pitch,
                    static_cast<std::size_t>(std::min(oldWidth, width)) * 4);
      old->UnlockRect(0);
    }
    made->UnlockRect(0);
  }
  *out = made.Detach();
  return S_OK;
}

// The line cache of one device, shared by its fonts: one atlas texture and
// the lines composed into it, keyed by the font's serial and the line's
// bytes. It lives as long as the last font of the device that holds it.
struct LineAtlas {
  explicit LineAtlas(IDirect3DDevice9* on) : device(on) {}
  LineAtlas(const LineAtlas&) = delete;
  LineAtlas& operator=(const LineAtlas&) = delete;

  // An atlas of the cache's width, transparent; with keep, the lines already
  // composed keep their places in it (it grew), else the cache starts over
  // for every font.
  HRESULT Make(UINT newHeight, bool keep) {
    CCoreRef<IDirect3DTexture9> made;
    if (HRESULT hr = MakeClearAtlas(device, kLineAtlasWidth, newHeight, keep ? texture.Get() : nullptr,
                                    kLineAtlasWidth, height, made.Receive());
        FAILED(hr))
      return hr;
    // A sprite queue still holding the old atlas keeps it alive until drawn.
    texture = std::move(made);
    height = newHeight;
    if (!keep) {
      lines.clear();
      shelfX = shelfY = shelfHeight = 0;
    }
    return S_OK;
  }

  // Shelf packing with a pixel between lines; a full atlas doubles its
  // height up to the cap, then starts over.
  bool Pack(UINT w, UINT h, RECT* out) {
    if (w + 1 > kLineAtlasWidth || h + 1 > kLineAtlasMaxHeight) return false;
    if (shelfX + w + 1 > kLineAtlasWidth) {
      shelfY += shelfHeight;
      shelfX = 0;
      shelfHeight = 0;
    }
    while (shelfY + h + 1 > height) {
      const bool grow = height < kLineAtlasMaxHeight;
      if (FAILED(Make(grow ? height * 2 : kLineAtlasStartHeight, grow))) return false;
    }
    *out = RECT{static_cast<LONG>(shelfX), static_cast<LONG>(shelfY), static_cast<LONG>(shelfX + w),
                static_cast<LONG>(shelfY + h)};
    shelfX += w + 1;
    shelfHeight = std::max(shelfHeight, h + 1);
    return true;
  }

  IDirect3DDevice9* device;
  CCoreRef<IDirect3DTexture9> texture;
  UINT height = 0, shelfX = 0, shelfY = 0, shelfHeight = 0;
  std::unordered_map<std::string, CachedLine, LineHash, LineEqual> lines;
};

// The devices' line caches (g_fontMutex held). A device outlives its fonts,
// which hold it, so an entry of a device that is gone has expired.
std::unordered_map<IDirect3DDevice9*, std::weak_ptr<LineAtlas>>& LineAtlases() {
  static auto* atlases = new std::unordered_map<IDirect3DDevice9*, std::weak_ptr<LineAtlas>>;
  return *atlases;
}

// The device's line cache, made with its first font (g_fontMutex held).
HRESULT LineAtlasOf(IDirect3DDevice9* device, std::shared_ptr<LineAtlas>* out) {
  auto& atlases = LineAtlases();
  for (auto it = atlases.begin(); it != atlases.end();) it = it->second.expired() ? atlases.erase(it) : std::next(it);
  if (const auto it = atlases.find(device); it != atlases.end()) {
    *out = it->second.lock();
    return S_OK;
  }
  auto made = std::make_shared<LineAtlas>(device);
  if (HRESULT hr = made->Make(kLineAtlasStartHeight, false); FAILED(hr)) return hr;
  atlases[device] = made;
  *out = std::move(made);
  return S_OK;
}

// Fonts are told apart in the shared line cache by a serial never reused.
std::atomic<std::uint64_t> g_fontSerial{0};

class Font final : public DeviceChild<ID3DXFont> {
 public:
  Font(IDirect3DDevice9* device, const D3DXFONT_DESCA& desc) : DeviceChild(device), desc_(desc) {}

  HRESULT Initialise() {
    const bool wantBold = desc_.Weight >= 600, wantItalic = desc_.Italic != FALSE;
    std::lock_guard<std::mutex> lock(g_fontMutex);
    const RegisteredFace* best = nullptr;
    int bestScore = -1;
    for (const RegisteredFace& f : g_registry) {
      if (!plat::EqualsNoCase(f.family, desc_.FaceName)) continue;
      const int score = (f.bold == wantBold ? 2 : 0) + (f.italic == wantItalic ? 1 : 0);
      if (score > bestScore) best = &f, bestScore = score;
    }
    if (best == nullptr || Library() == nullptr) return D3DXERR_INVALIDDATA;
    if (FT_New_Face(Library(), best->path.c_str(), best->index, &face_) != 0) {
      face_ = nullptr;
      return D3DXERR_INVALIDDATA;
    }
    emboldenDone_ = wantBold && !best->bold;
    slant_ = wantItalic && !best->italic;
    // Windows measures a cell by the face's Windows ascent and descent.
    double ascent = face_->ascender, descent = -face_->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    }
    const double units = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
    const double em = desc_.Height < 0 ? -desc_.Height : desc_.Height * units / (ascent + descent);
    const auto pixels = static_cast<FT_UInt>(std::lround(em));
    if (pixels == 0 || FT_Set_Pixel_Sizes(face_, 0, pixels) != 0) return D3DXERR_INVALIDDATA;
    ascent_ = static_cast<int>(std::lround(ascent * em / units));
    lineHeight_ = ascent_ + static_cast<int>(std::lround(descent * em / units));
    if (HRESULT hr = MakeAtlas(256, 256); FAILED(hr)) return hr;
    // Made with the device's first font, so a text's first draw records the
    // same device calls as its later ones.
    return LineAtlasOf(device_, &lineAtlas_);
  }

  HRESULT GetDescA(D3DXFONT_DESCA* desc) override {
    if (desc == nullptr) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return S_OK;
  }

  INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format,
                D3DCOLOR colour) override {
    if (text == nullptr || rect == nullptr || count < -1) return 0;
    const std::size_t length = count == -1 ? std::strlen(text) : static_cast<std::size_t>(count);
    Layout(text, length, format, rect->right - rect->left);
    if (lines_.empty() || length == 0 || text[0] == '\0') {
      if ((format & DT_CALCRECT) != 0) {
        rect->right = rect->left;
        rect->bottom = rect->top;
      }
      return 0;
    }
    const int height = static_cast<int>(lines_.size()) * lineHeight_;
    if ((format & DT_CALCRECT) != 0) {
      int widest = 0;
      for (const TextLine& line : lines_) widest = std::max(widest, line.width);
      rect->right = rect->left + widest;
      rect->bottom = rect->top + height;
      return height;
    }
    int top = rect->top;
    if ((format & DT_VCENTER) != 0)
      top = rect->top + (rect->bottom - rect->top - height) / 2;
    else if ((format & DT_BOTTOM) != 0)
      top = rect->bottom - height;

    ID3DXSprite* drawing = sprite;
    if (drawing == nullptr) {
      if (!own_ && FAILED(D3DXCreateSprite(device_, own_.Receive()))) return 0;
      drawing = own_.Get();
      if (FAILED(drawing->Begin(D3DXSPRITE_ALPHABLEND))) return 0;
    }
    const bool clip = (format & DT_NOCLIP) == 0;
    for (const TextLine& line : lines_) {
      int x = rect->left;
      if ((format & DT_CENTER) != 0)
        x = rect->left + (rect->right - rect->left - line.width) / 2;
      else if ((format & DT_RIGHT) != 0)
        x = rect->right - line.width;
      const int baseline = top + ascent_;
      if (const CachedLine* cached = LineOf(line); cached != nullptr) {
        DrawPiece(drawing, lineAtlas_->texture.Get(), cached->source, x + cached->left,
                  baseline - cached->top, *rect, clip, colour);
      } else {
        for (std::size_t i = line.begin; i < line.end; ++i) {
          const Glyph& g = GlyphOf(static_cast<unsigned char>(text_[i]));
          DrawPiece(drawing, atlas_.Get(), g.source, x + g.left, baseline - g.top, *rect, clip, colour);
          x += g.advance;
        }
      }
      top += lineHeight_;
    }
    if (sprite == nullptr) drawing->End();
    return height;
  }

  HRESULT OnLostDevice() override { return own_ != nullptr ? own_->OnLostDevice() : S_OK; }
  HRESULT OnResetDevice() override { return own_ != nullptr ? own_->OnResetDevice() : S_OK; }

 private:
  ~Font() override {
    if (face_ != nullptr) {
      std::lock_guard<std::mutex> lock(g_fontMutex);
      FT_Done_Face(face_);
    }
  }

  HRESULT MakeAtlas(UINT width, UINT height) {
    CCoreRef<IDirect3DTexture9> made;
    // The glyphs already packed keep their places in the bigger atlas.
    if (HRESULT hr =
            MakeClearAtlas(device_, width, height, atlas_.Get(), atlasWidth_, atlasHeight_, made.Receive());
        FAILED(hr))
      return hr;
    // A sprite queue still holding the old atlas keeps it alive until drawn.
    atlas_ = std::move(made);
    atlasWidth_ = width;
    atlasHeight_ = height;
    return S_OK;
  }

  // A text byte's glyph: the byte's slot once known, else the codepoint's.
  const Glyph& GlyphOf(unsigned char byte) {
    if (const Glyph* known = byByte_[byte]; known != nullptr) return *known;
    const Glyph& g = GlyphOf(FromCp1252(byte));
    byByte_[byte] = &g;
    return g;
  }

  const Glyph& GlyphOf(char32_t c) {
    if (const auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    Glyph g;
    FT_UInt index = FT_Get_Char_Index(face_, c);
    if (index == 0 && c == 0xFFFD) index = FT_Get_Char_Index(face_, '?');
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
      FT_GlyphSlot slot = face_->glyph;
      if (emboldenDone_) FT_GlyphSlot_Embolden(slot);
      if (slant_) FT_GlyphSlot_Oblique(slot);
      g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        if (bitmap.width > 0 && bitmap.rows > 0 && Pack(bitmap.width, bitmap.rows, &g.source))
          Copy(bitmap, g.source);
      }
    }
    return glyphs_.emplace(c, g).first->second;
  }

  // Shelf packing with a pixel between glyphs; a full atlas doubles its
  // height, up to 4096.
  bool Pack(UINT w, UINT h, RECT* out) {
    if (w + 1 > atlasWidth_) return false;
    if (shelfX_ + w + 1 > atlasWidth_) {
      shelfY_ += shelfHeight_;
      shelfX_ = 0;
      shelfHeight_ = 0;
    }
    while (shelfY_ + h + 1 > atlasHeight_) {
      if (atlasHeight_ >= 4096 || FAILED(MakeAtlas(atlasWidth_, atlasHeight_ * 2))) return false;
    }
    *out = RECT{static_cast<LONG>(shelfX_), static_cast<LONG>(shelfY_), static_cast<LONG>(shelfX_ + w),
                static_cast<LONG>(shelfY_ + h)};
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h + 1);
    return true;
  }

  void Copy(const FT_Bitmap& bitmap, const RECT& at) {
    D3DLOCKED_RECT locked;
    if (FAILED(atlas_->LockRect(0, &locked, &at, 0))) return;
    for (unsigned y = 0; y < bitmap.rows; ++y) {
      const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
      auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                           static_cast<std::size_t>(y) * locked.Pitch);
      for (unsigned x = 0; x < bitmap.width; ++x) row[x] = (static_cast<DWORD>(from[x]) << 24) | 0x00FFFFFFu;
    }
    atlas_->UnlockRect(0);
  }

  // Draws the source rectangle of an atlas with its top-left at (left,
  // top); clipping trims the source pixel by pixel to the text's rectangle.
  static void DrawPiece(ID3DXSprite* drawing, IDirect3DTexture9* texture, RECT source, int left, int top,
                        const RECT& rect, bool clip, D3DCOLOR colour) {
    if (source.right <= source.left || source.bottom <= source.top) return;
    RECT place{left, top, left + (source.right - source.left), top + (source.bottom - source.top)};
    if (clip) {
      const RECT kept{std::max(place.left, rect.left), std::max(place.top, rect.top),
                      std::min(place.right, rect.right), std::min(place.bottom, rect.bottom)};
      source.left += kept.left - place.left;
      source.top += kept.top - place.top;
      source.right -= place.right - kept.right;
      source.bottom -= place.bottom - kept.bottom;
      place = kept;
    }
    if (source.right > source.left && source.bottom > source.top) {
      const D3DXVECTOR3 at(static_cast<float>(place.left), static_cast<float>(place.top), 0.0f);
      drawing->Draw(texture, &source, nullptr, &at, colour);
    }
  }

  // The line's cache entry, composed on first use from the glyph atlas: each
  // glyph's coverage laid over the ones before it as the blend would (a + b
  // - ab), so the quad leaves the pixels the glyphs one by one would. Null
  // when the line does not fit the atlas: it is then drawn glyph by glyph.
  const CachedLine* LineOf(const TextLine& line) {
    const std::string_view text(text_.data() + line.begin, line.end - line.begin);
    // The key is the font's serial, then the bytes; its buffer keeps its
    // room, so a cached line is found without allocating.
    lineKey_.assign(reinterpret_cast<const char*>(&serial_), sizeof serial_);
    lineKey_.append(text);
    if (const auto it = lineAtlas_->lines.find(lineKey_); it != lineAtlas_->lines.end()) return &it->second;
    // Every glyph of a laid-out line is already known (layout measured it).
    int x = 0, left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MIN;
    for (const char c : text) {
      const Glyph& g = GlyphOf(static_cast<unsigned char>(c));
      if (g.source.right > g.source.left && g.source.bottom > g.source.top) {
        left = std::min(left, x + g.left);
        right = std::max(right, x + g.left + static_cast<int>(g.source.right - g.source.left));
        top = std::max(top, g.top);
        bottom = std::max(bottom, static_cast<int>(g.source.bottom - g.source.top) - g.top);
      }
      x += g.advance;
    }
    CachedLine entry;
    if (left < right) {
      const auto w = static_cast<UINT>(right - left), h = static_cast<UINT>(top + bottom);
      if (!lineAtlas_->Pack(w, h, &entry.source)) return nullptr;
      entry.left = left;
      entry.top = top;
      Compose(text, entry);
    }
    return &lineAtlas_->lines.emplace(lineKey_, entry).first->second;
  }

  void Compose(std::string_view text, const CachedLine& entry) {
    D3DLOCKED_RECT to, from;
    IDirect3DTexture9* lines = lineAtlas_->texture.Get();
    if (FAILED(lines->LockRect(0, &to, &entry.source, 0))) return;
    if (FAILED(atlas_->LockRect(0, &from, nullptr, D3DLOCK_READONLY))) {
      lines->UnlockRect(0);
      return;
    }
    int x = 0;
    for (const char c : text) {
      const Glyph& g = GlyphOf(static_cast<unsigned char>(c));
      const int gw = g.source.right - g.source.left, gh = g.source.bottom - g.source.top;
      const int dx = x + g.left - entry.left, dy = entry.top - g.top;
      for (int y = 0; y < gh; ++y) {
        const auto* src = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(from.pBits) +
                                                         static_cast<std::size_t>(g.source.top + y) * from.Pitch) +
                          g.source.left;
        auto* dst = reinterpret_cast<DWORD*>(static_cast<BYTE*>(to.pBits) +
                                             static_cast<std::size_t>(dy + y) * to.Pitch) +
                    dx;
        for (int i = 0; i < gw; ++i) {
          const DWORD a = dst[i] >> 24, b = src[i] >> 24;
          dst[i] = ((a + b - (a * b + 127) / 255) << 24) | 0x00FFFFFFu;
        }
      }
      x += g.advance;
    }
    atlas_->UnlockRect(0);
    lines->UnlockRect(0);
  }

  int Width(std::size_t begin, std::size_t end) {
    int w = 0;
    for (std::size_t i = begin; i < end; ++i) w += GlyphOf(static_cast<unsigned char>(text_[i])).advance;
    return w;
  }

  // Lays the text out into lines_, as spans of text_ (the text without its
  // carriage returns, and without line feeds on a single line). Both keep
  // their room from call to call, so drawing a text allocates nothing.
  // The last layout is kept: a shadow or an outline draws the same text
  // again at once, and lays it out only once.
  void Layout(const char* text, std::size_t length, DWORD format, int width) {
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool wrap = !single && (format & DT_WORDBREAK) != 0;
    const DWORD shape = format & (DT_SINGLELINE | DT_WORDBREAK);
    const int wrapWidth = wrap ? width : 0;
    if (laidOut_ && shape == laidShape_ && wrapWidth == laidWidth_ && length == laidInput_.size() &&
        std::memcmp(text, laidInput_.data(), length) == 0)
      return;
    laidInput_.assign(text, length);
    laidShape_ = shape;
    laidWidth_ = wrapWidth;
    laidOut_ = true;
    lines_.clear();
    text_.clear();
    auto finish = [&](std::size_t first, std::size_t last) {
      if (!wrap) {
        lines_.push_back(TextLine{first, last, Width(first, last)});
        return;
      }
      // Break at spaces; a word wider than the rect keeps a line of its own.
      std::size_t start = first;
      while (true) {
        std::size_t end = last, lastBreak = std::string::npos;
        int w = 0;
        for (std::size_t i = start; i < last; ++i) {
          const auto c = static_cast<unsigned char>(text_[i]);
          if (c == ' ') lastBreak = i;
          w += GlyphOf(c).advance;
          if (w > width && c != ' ' && lastBreak != std::string::npos) {
            end = lastBreak;
            break;
          }
        }
        std::size_t pieceEnd = end;
        while (pieceEnd > start && text_[pieceEnd - 1] == ' ') --pieceEnd;
        lines_.push_back(TextLine{start, pieceEnd, Width(start, pieceEnd)});
        if (end >= last) break;
        start = end;
        while (start < last && text_[start] == ' ') ++start;
        if (start >= last) break;
      }
    };
    std::size_t paragraph = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const char c = text[i];
      if (c == '\0') break;
      if (c == '\r') continue;
      if (c == '\n') {
        if (!single) {
          finish(paragraph, text_.size());
          paragraph = text_.size();
        }
        continue;
      }
      text_.push_back(c);
    }
    if (text_.size() > paragraph || !single) finish(paragraph, text_.size());
  }

  D3DXFONT_DESCA desc_;
  FT_Face face_ = nullptr;
  bool emboldenDone_ = false, slant_ = false;
  int ascent_ = 0, lineHeight_ = 0;
  CCoreRef<IDirect3DTexture9> atlas_;
  UINT atlasWidth_ = 0, atlasHeight_ = 0, shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  const Glyph* byByte_[256] = {};
  std::string text_;
  std::vector<TextLine> lines_;
  std::string laidInput_;  // what text_ and lines_ were laid out from
  DWORD laidShape_ = 0;
  int laidWidth_ = 0;
  bool laidOut_ = false;
  std::shared_ptr<LineAtlas> lineAtlas_;  // the device's, shared with its other fonts
  const std::uint64_t serial_ = ++g_fontSerial;
  std::string lineKey_;
  CCoreRef<ID3DXSprite> own_;
};

}  // namespace

}  // namespace r9

int AddFontResourceA(const char* fileName) {
  if (fileName == nullptr || *fileName == '\0') return 0;
  const std::string path = plat::ResolvePath(fileName);
  std::lock_guard<std::mutex> lock(r9::g_fontMutex);
  FT_Library library = r9::Library();
  if (library == nullptr) return 0;
  int added = 0;
  FT_Long faces = 1;
  for (FT_Long index = 0; index < faces; ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) break;
    faces = face->num_faces;
    if (face->family_name != nullptr) {
      const bool known =
          std::any_of(r9::g_registry.begin(), r9::g_registry.end(),
                      [&](const r9::RegisteredFace& f) { return f.path == path && f.index == index; });
      if (!known)
        r9::g_registry.push_back(r9::RegisteredFace{path, face->family_name,
                                                    (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                                    (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0, index});
      ++added;
    }
    FT_Done_Face(face);
  }
  return added;
}

BOOL RemoveFontResourceA(const char* fileName) {
  if (fileName == nullptr) return FALSE;
  const std::string path = plat::ResolvePath(fileName);
  std::lock_guard<std::mutex> lock(r9::g_fontMutex);
  const auto before = r9::g_registry.size();
  r9::g_registry.erase(std::remove_if(r9::g_registry.begin(), r9::g_registry.end(),
                                      [&](const r9::RegisteredFace& f) { return f.path == path; }),
                       r9::g_registry.end());
  return r9::g_registry.size() != before ? TRUE : FALSE;
}

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font) {
  if (font == nullptr) return D3DERR_INVALIDCALL;
  *font = nullptr;
  if (device == nullptr || desc == nullptr) return D3DERR_INVALIDCALL;
  // Sizes are bounded: a height of 0 or above 256 pixels is refused, as is a
  // face name without its terminator inside the 32 characters.
  if (desc->Height == 0 || desc->Height > 256 || desc->Height < -256 ||
      std::memchr(desc->FaceName, '\0', LF_FACESIZE) == nullptr)
    return D3DERR_INVALIDCALL;
  auto* made = new (std::nothrow) r9::Font(device, *desc);
  if (made == nullptr) return E_OUTOFMEMORY;
  if (HRESULT hr = made->Initialise(); FAILED(hr)) {
    made->Release();
    return hr;
  }
  *font = made;
  return S_OK;
}

HRESULT D3DXCreateFontA(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality,
                        DWORD pitchAndFamily, LPCSTR faceName, ID3DXFont** font) {
  if (font == nullptr) return D3DERR_INVALIDCALL;
  *font = nullptr;
  if (faceName == nullptr || std::strlen(faceName) >= LF_FACESIZE) return D3DERR_INVALIDCALL;
  D3DXFONT_DESCA desc{};
  desc.Height = height;
  desc.Width = width;
  desc.Weight = weight;
  desc.MipLevels = mipLevels;
  desc.Italic = italic;
  desc.CharSet = static_cast<BYTE>(charSet);
  desc.OutputPrecision = static_cast<BYTE>(outputPrecision);
  desc.Quality = static_cast<BYTE>(quality);
  desc.PitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  std::memcpy(desc.FaceName, faceName, std::strlen(faceName) + 1);
  return D3DXCreateFontIndirectA(device, &desc, font);
}
