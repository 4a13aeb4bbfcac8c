// Fonts: FreeType glyphs packed into an atlas texture per font as they are
// first drawn, and text laid out the way the drawing code measures it (cell
// height from the face's Windows ascent and descent, whole-pixel advances).
// Faces come only from files registered with AddFontResourceA, so what a
// machine has installed never changes what the game draws.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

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
    return MakeAtlas(256, 256);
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
      if (own_ == nullptr && FAILED(D3DXCreateSprite(device_, &own_))) return 0;
      drawing = own_;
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
      for (std::size_t i = line.begin; i < line.end; ++i) {
        const Glyph& g = GlyphOf(static_cast<unsigned char>(text_[i]));
        RECT place{x + g.left, baseline - g.top, x + g.left + (g.source.right - g.source.left),
                   baseline - g.top + (g.source.bottom - g.source.top)};
        RECT source = g.source;
        if (clip) {
          // Clipping trims the glyph's source rectangle pixel by pixel.
          const RECT kept{std::max(place.left, rect->left), std::max(place.top, rect->top),
                          std::min(place.right, rect->right), std::min(place.bottom, rect->bottom)};
          source.left += kept.left - place.left;
          source.top += kept.top - place.top;
          source.right -= place.right - kept.right;
          source.bottom -= place.bottom - kept.bottom;
          place = kept;
        }
        if (source.right > source.left && source.bottom > source.top) {
          const D3DXVECTOR3 at(static_cast<float>(place.left), static_cast<float>(place.top), 0.0f);
          drawing->Draw(atlas_, &source, nullptr, &at, colour);
        }
        x += g.advance;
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
    if (own_ != nullptr) own_->Release();
    if (atlas_ != nullptr) atlas_->Release();
    if (face_ != nullptr) {
      std::lock_guard<std::mutex> lock(g_fontMutex);
      FT_Done_Face(face_);
    }
  }

  HRESULT MakeAtlas(UINT width, UINT height) {
    IDirect3DTexture9* made = nullptr;
    if (HRESULT hr =
            device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr);
        FAILED(hr))
      return hr;
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(made->LockRect(0, &locked, nullptr, 0))) {
      for (UINT y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) +
                                             static_cast<std::size_t>(y) * locked.Pitch);
        std::fill(row, row + width, 0x00FFFFFFu);
      }
      // The glyphs already packed keep their places in the bigger atlas.
      if (atlas_ != nullptr) {
        D3DLOCKED_RECT old;
        if (SUCCEEDED(atlas_->LockRect(0, &old, nullptr, D3DLOCK_READONLY))) {
          for (UINT y = 0; y < atlasHeight_; ++y)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        static_cast<const BYTE*>(old.pBits) + static_cast<std::size_t>(y) * old.Pitch,
                        static_cast<std::size_t>(atlasWidth_) * 4);
          atlas_->UnlockRect(0);
        }
      }
      made->UnlockRect(0);
    }
    // A sprite queue still holding the old atlas keeps it alive until drawn.
    if (atlas_ != nullptr) atlas_->Release();
    atlas_ = made;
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

  int Width(std::size_t begin, std::size_t end) {
    int w = 0;
    for (std::size_t i = begin; i < end; ++i) w += GlyphOf(static_cast<unsigned char>(text_[i])).advance;
    return w;
  }

  // Lays the text out into lines_, as spans of text_ (the text without its
  // carriage returns, and without line feeds on a single line). Both keep
  // their room from call to call, so drawing a text allocates nothing.
  void Layout(const char* text, std::size_t length, DWORD format, int width) {
    lines_.clear();
    text_.clear();
    const bool single = (format & DT_SINGLELINE) != 0;
    const bool wrap = !single && (format & DT_WORDBREAK) != 0;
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
  IDirect3DTexture9* atlas_ = nullptr;
  UINT atlasWidth_ = 0, atlasHeight_ = 0, shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  const Glyph* byByte_[256] = {};
  std::string text_;
  std::vector<TextLine> lines_;
  ID3DXSprite* own_ = nullptr;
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
