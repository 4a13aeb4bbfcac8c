/*
 * Loads the images of a control's states as textures, cuts large images into pieces and builds the
 * screen quads that draw them. AddStateImage runs the whole path: it resolves the name, chooses
 * package or disk, takes textures that exist already or makes new ones, and has BuildPieceQuads
 * append the vertices. Textures are kept per state, while the vertices lie in one list that Render
 * reads from its start, so SetImageState changes textures and colours but no geometry. The
 * rectangle and the layout members must be set before images are added, since the quads are worked
 * out from them.
 */
#include "ui/framework/texture_painter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "core/core_unknown.h"
#include "core/debug_log.h"
#include "core/resource_pack.h"
#include "platform/files.h"
#include "platform/text.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/main_thread.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/render_state_stack.h"
#include "platform/safeguards.h"

namespace {

struct PainterSettings {
  std::string screensFolder;
  bool saveTiles = false;
  bool forceUpdate = false;
};

PainterSettings& Settings() {
  static auto* settings = new PainterSettings;
  return *settings;
}

// A package member's bytes, read through the app hooks' pack manager and
// held with a reference on the pack (the bytes are the pack's). Members
// over the cap are refused before they are read.
class MemberBytes {
 public:
  // On every failure data_ is null and size_ is 0, so callers need to test data() alone. An empty
  // member is not loaded and counts as unreadable too.
  MemberBytes(const std::string& package, const std::string& member, bool quiet) {
    ICorePackManager* packs = GetAppHooks()->GetResourcePacks();
    pack_ = CCoreRef<ICorePack>::Adopt(packs != nullptr ? packs->GetPack(package.c_str(), true) : nullptr);
    if (!pack_) {
      if (!quiet) DebugError("Image %s of package %s: the package cannot be opened", member.c_str(), package.c_str());
      return;
    }
    size_ = pack_->GetFileSize(member.c_str());
    if (size_ > TexturePainter::kMaxMemberBytes) {
      if (!quiet)
        DebugError("Image %s of package %s is %lu bytes, over the %lu byte limit", member.c_str(), package.c_str(),
                   static_cast<unsigned long>(size_), static_cast<unsigned long>(TexturePainter::kMaxMemberBytes));
      size_ = 0;
      return;
    }
    if (size_ != 0) data_ = pack_->LoadFile(member.c_str());
    if (data_ == nullptr) {
      if (!quiet) DebugError("Image %s of package %s cannot be read", member.c_str(), package.c_str());
      size_ = 0;
    }
  }
  MemberBytes(const MemberBytes&) = delete;
  MemberBytes& operator=(const MemberBytes&) = delete;
  const unsigned char* data() const { return data_; }
  UINT size() const { return static_cast<UINT>(size_); }

 private:
  CCoreRef<ICorePack> pack_;
  const unsigned char* data_ = nullptr;
  DWORD size_ = 0;
};

// Whether the package holds the member, asked by its size: the member's
// bytes are read only by the caller that uses them.
bool PackageHolds(const std::string& package, const std::string& member) {
  ICorePackManager* packs = GetAppHooks()->GetResourcePacks();
  const auto pack =
      CCoreRef<ICorePack>::Adopt(packs != nullptr ? packs->GetPack(package.c_str(), true) : nullptr);
  return pack && pack->GetFileSize(member.c_str()) != 0;
}

// The 32-bit texel of level 0 at the point; 0 when the texture is null, the
// point lies outside it, its texels are not 32-bit ARGB or it cannot be
// locked.
DWORD ReadTexel(IDirect3DTexture9* texture, POINT point) {
  D3DSURFACE_DESC desc{};
  if (texture == nullptr || FAILED(texture->GetLevelDesc(0, &desc))) return 0;
  if (point.x < 0 || point.y < 0 || static_cast<UINT>(point.x) >= desc.Width ||
      static_cast<UINT>(point.y) >= desc.Height)
    return 0;
  // The copy below takes four bytes per texel, which would read the wrong place in a compressed or
  // 16-bit texture.
  if (desc.Format != D3DFMT_A8R8G8B8) return 0;
  D3DLOCKED_RECT locked;
  if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return 0;
  DWORD texel = 0;
  // Rows lie Pitch bytes apart, which can be more than the width times four: with a pitch of 256,
  // the point (3, 2) is read at byte 2 * 256 + 3 * 4 = 524.
  std::memcpy(&texel,
              static_cast<const BYTE*>(locked.pBits) + static_cast<size_t>(point.y) * static_cast<size_t>(locked.Pitch) +
                  static_cast<size_t>(point.x) * 4,
              sizeof texel);
  texture->UnlockRect(0);
  return texel;
}

// Through the path layer: game code names files with "\\" and any letter
// case ("<install>/gfx\\MilitaryIcon.png").
bool FileExists(const std::string& path) { return !path.empty() && plat::FileExists(path); }

// The smallest power of two not below size (at least 2), at most 256.
UINT PieceSide(int size) {
  // Doubles from 2: a size of 44 gives 64, one of 64 stays 64, and 300 stops at the 256 cap, so a
  // longer image takes several pieces.
  UINT side = 2;
  while (side < static_cast<UINT>(std::max(size, 0)) && side < TexturePainter::kMaxPiece) side *= 2;
  return side;
}

bool EndsWithDds(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = plat::ToLowerAscii(c);
  return tail == ".dds";
}

// The name without its extension (a dot after the last folder separator).
std::string StripExtension(const std::string& name) {
  // In gfx.old/icon the dot belongs to the folder, so the name is returned whole, while
  // gfx/icon.png gives gfx/icon.
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

// The edges of a piece's cells along one axis, in screen pixels and texture
// coordinates: one cell, or with the split the two caps and the stretched
// middle, which moves the following pieces by how much the area exceeds the
// image (the outgoing offset).
void AxisEdges(bool split, bool pieceSized, int low, int high, int fullHigh, int rectLow, int rectHigh, int tileStart,
               int tileEnd, int pieceStart, int area, int image, float textureSize, float end, int screen,
               int* ioOffset, std::vector<float>* edges, std::vector<float>* coords) {
  if (!split) {
    *edges = {static_cast<float>(low), static_cast<float>(std::min(high, screen))};
    *coords = {0.0f, end};
    return;
  }
  // tileStart and tileEnd are border widths in pixels of the whole image; subtracting the piece's
  // start makes them positions in this piece's texture. A 100 pixel image with borders of 10, in
  // an area 200 wide at 0, gets the edges 0, 10, 190 and 200 and the coordinates 0, 0.1, 0.9 and
  // 1, so the borders keep their size and the middle stretches.
  const float p = static_cast<float>(pieceStart);
  *edges = {static_cast<float>(low), static_cast<float>(rectLow + tileStart),
            static_cast<float>(pieceSized ? high - tileEnd : rectHigh - tileEnd),
            // The far border ends where the image's own end, moved by what
            // the area is longer or shorter, lands: the window's far edge.
            // fullHigh is that end before it was cut to the window, or a
            // window shorter than its image would end its border short by
            // the difference (drawn upside down above the middle).
            static_cast<float>(std::min(pieceSized ? high : fullHigh + (area - image), screen))};
  *coords = {0.0f, (static_cast<float>(tileStart) - p) / textureSize,
             (static_cast<float>(image - tileEnd) - p) / textureSize, end};
  if (ioOffset != nullptr) *ioOffset = std::max(area - image, 0);
}

// The share's key of a file: the package and the member, or the path.
std::string ShareKey(const std::string& package, const std::string& file) { return package + '\n' + file; }

}  // namespace

PainterImageShare::~PainterImageShare() {
  // The share has a reference of its own on each texture, so painters that still hold theirs can
  // go on drawing after it is gone.
  for (auto& [key, textures] : images_)
    for (IDirect3DTexture9* texture : textures) texture->Release();
}

const std::vector<IDirect3DTexture9*>* PainterImageShare::Find(const std::string& package,
                                                                const std::string& file) const {
  const auto found = images_.find(ShareKey(package, file));
  return found != images_.end() ? &found->second : nullptr;
}

void PainterImageShare::Add(const std::string& package, const std::string& file,
                            const std::vector<IDirect3DTexture9*>& textures) {
  std::vector<IDirect3DTexture9*>& held = images_[ShareKey(package, file)];
  // The first set stored under a key stays. Appending a second would give a later painter more
  // textures than its quads expect.
  if (!held.empty()) return;
  for (IDirect3DTexture9* texture : textures) {
    texture->AddRef();
    held.push_back(texture);
  }
}

// Each entry owns one reference, whether the texture was made here, shared or passed in, so one
// Release per entry settles them all.
void TexturePainter::ReleaseTextures() {
  for (auto& [state, texture] : stateTextures_) texture->Release();
  stateTextures_.clear();
}

// Equal values, as after Reset, mean that no borders were given. Once filled in they differ, so a
// later state's image of another size leaves them as they are.
void TexturePainter::FitTileBorders(int width, int height) {
  // A tile without borders repeats as a whole.
  if (tileX && tileStartX == tileEndX) {
    tileStartX = 0;
    tileEndX = width;
  }
  if (tileY && tileStartY == tileEndY) {
    tileStartY = 0;
    tileEndY = height;
  }
}

// Drops images, quads and colours but keeps the rectangle, the package, the layout and the current
// state. Only state 1 gets a colour entry again; BuildPieceQuads takes opaque white for a state
// without one.
void TexturePainter::Clear() {
  QV_ASSERT_WINDOW_THREAD();
  ReleaseTextures();
  stateFiles_.clear();
  vertices_.clear();
  quadCounts_.clear();
  textureCount_ = 0;
  stateColours_ = {{1u, 0xFFFFFFFFu}};
}

void TexturePainter::Reset() {
  Clear();
  // A painter the package loader made for a control reads its images from
  // the package; once reset it takes files from disk, as a new one does
  // (a movie window showing a still picture in its place).
  packagePath_.clear();
  imageShare_.reset();
  rect_ = {};
  loadedStates_ = 0;
  imageWidth_ = imageHeight_ = 0;
  stateWidths_.clear();
  stateHeights_.clear();
  tilesDown_ = tilesAcross_ = 1;
  tileStartX = tileStartY = tileEndX = tileEndY = 0;
  stretchMiddleX = stretchMiddleY = tileX = tileY = scaleToWindow = false;
  singleTexture_ = false;
  currentState_ = 1;
}

void TexturePainter::SetPackage(const char* path) { packagePath_ = path != nullptr ? path : ""; }

// A move only shifts the vertices: from (0, 0, 50, 20) to (10, 5, 60, 25) each goes 10 right and 5
// down. A new size changes scaling, cutting and stretching, so it needs Rebuild.
void TexturePainter::SetRect(const RECT& rect) {
  QV_ASSERT_WINDOW_THREAD();
  const RECT old = rect_;
  rect_ = rect;
  if (vertices_.empty() || std::memcmp(&old, &rect, sizeof rect) == 0) return;
  if (old.right - old.left == rect.right - rect.left && old.bottom - old.top == rect.bottom - rect.top) {
    const float dx = static_cast<float>(rect.left - old.left), dy = static_cast<float>(rect.top - old.top);
    for (SCREENVERTEX& v : vertices_) {
      v.x += dx;
      v.y += dy;
    }
  } else {
    Rebuild();
  }
}

// Goes by loadedStates_, which LoadFromDefinition fills: bits 0 to 3 stand for states 1 to 4, and
// 0x10 for the extra images, which count up from 6 until a state has no file.
void TexturePainter::Rebuild() {
  QV_ASSERT_WINDOW_THREAD();
  if (stateFiles_.count(1) == 0) return;
  // A copy, because AddStateImage writes to stateFiles_ while the loops below still read the
  // names.
  const std::map<UINT, std::string> files = stateFiles_;
  ReleaseTextures();
  vertices_.clear();
  quadCounts_.clear();
  textureCount_ = 0;
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  for (UINT state = 1; state <= 4; ++state)
    if ((loadedStates_ & (1u << (state - 1))) != 0 && files.count(state) != 0)
      AddStateImage(device, files.at(state).c_str(), state, true);
  if ((loadedStates_ & 0x10) != 0)
    for (UINT state = 6; files.count(state) != 0; ++state) AddStateImage(device, files.at(state).c_str(), state, true);
}

// A package member keeps its name as given. Other names go through the resource manager, and one
// it does not find is returned unchanged, so the error of the later load can name it. Null gives
// an empty string, on which AddStateImage and AddStateTexture do nothing.
std::string TexturePainter::ResolvePath(const char* fileName) const {
  if (fileName == nullptr) return "";
  if (!packagePath_.empty()) return fileName;
  const char* found = ResourceManagerFindFile(fileName);
  if (found == nullptr) return fileName;
  return std::string(found).substr(0, MAX_PATH - 1);
}

// A .dds beside the named file is preferred: icon.png becomes icon.dds if that exists. A request
// for icon.dds falls back to icon.png. When no such substitute exists, the name comes back
// unchanged.
std::string TexturePainter::ChooseFile(const std::string& name) const {
  const std::string base = StripExtension(name);
  if (ImageExists(base + ".dds")) return base + ".dds";
  if (EndsWithDds(name) && ImageExists(base + ".png")) return base + ".png";
  return name;
}

std::string TexturePainter::ImageName(const std::string& file) const {
  return FromPackage(file) ? file + " of package " + packagePath_ : file;
}

bool TexturePainter::FromPackage(const std::string& file) const {
  if (packagePath_.empty()) return false;
  // Controls built from a package are also given pictures of the install,
  // mod or user folders (a planet's focus icons, a gallery's portraits),
  // named as paths on disk: a name the package does not hold is read from
  // disk when the file is there. A name found nowhere stays the package's,
  // so its error names the package.
  if (PackageHolds(packagePath_, file)) return true;
  return !FileExists(file);
}

bool TexturePainter::ImageExists(const std::string& file) const {
  if (!FromPackage(file)) return FileExists(file);
  // Loads the member instead of asking for its size, so one over the byte limit or one that fails
  // to load counts as absent and ChooseFile tries its next name. Quiet, because a missing
  // alternative is no error.
  return MemberBytes(packagePath_, file, true).data() != nullptr;
}

HRESULT TexturePainter::GetImageInfo(const std::string& file, D3DXIMAGE_INFO* info) const {
  HRESULT hr = E_FAIL;
  if (!FromPackage(file)) {
    hr = D3DXGetImageInfoFromFileA(file.c_str(), info);
  } else {
    const MemberBytes bytes(packagePath_, file, false);
    if (bytes.data() == nullptr) return E_FAIL;
    hr = D3DXGetImageInfoFromFileInMemory(bytes.data(), bytes.size(), info);
  }
  if (FAILED(hr)) {
    DebugError("Image %s cannot be read (0x%08X)", ImageName(file).c_str(), static_cast<unsigned>(hr));
    return hr;
  }
  // AddStateImage relies on these bounds: it divides by the width and the height and adds piece
  // sizes to them in int.
  if (info->Width == 0 || info->Height == 0 || info->Width > kMaxImageSide || info->Height > kMaxImageSide) {
    DebugError("Image %s is %u x %u, over the %u x %u limit", ImageName(file).c_str(), info->Width, info->Height,
               kMaxImageSide, kMaxImageSide);
    return E_FAIL;
  }
  return S_OK;
}

// The pool tells two uses apart. A managed texture is drawn as loaded; any other is only the
// source for CutPiece and is converted to 32-bit ARGB with one level, the format in which the
// pieces are created.
IDirect3DTexture9* TexturePainter::LoadTexture(IDirect3DDevice9* device, const std::string& file, D3DPOOL pool) const {
  // Only a texture that is drawn keeps the file's mip levels.
  const UINT levels = pool == D3DPOOL_MANAGED && EndsWithDds(file) ? D3DX_FROM_FILE : 1;
  const D3DFORMAT format = pool == D3DPOOL_MANAGED ? D3DFMT_UNKNOWN : D3DFMT_A8R8G8B8;
  IDirect3DTexture9* texture = nullptr;
  HRESULT hr = E_FAIL;
  if (!FromPackage(file)) {
    hr = D3DXCreateTextureFromFileExA(device, file.c_str(), D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2, levels, 0,
                                      format, pool, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture);
  } else {
    const MemberBytes bytes(packagePath_, file, false);
    if (bytes.data() != nullptr)
      hr = D3DXCreateTextureFromFileInMemoryEx(device, bytes.data(), bytes.size(), D3DX_DEFAULT_NONPOW2,
                                               D3DX_DEFAULT_NONPOW2, levels, 0, format, pool, D3DX_FILTER_NONE,
                                               D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture);
  }
  if (FAILED(hr)) {
    DebugError("Image %s cannot be loaded (0x%08X)", ImageName(file).c_str(), static_cast<unsigned>(hr));
    return nullptr;
  }
  return texture;
}

IDirect3DTexture9* TexturePainter::CutPiece(IDirect3DDevice9* device, IDirect3DTexture9* image, const RECT& source,
                                            UINT width, UINT height) const {
  CCoreRef<IDirect3DTexture9> texture;
  if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, texture.Receive(),
                                   nullptr)))
    return nullptr;
  // Texels past the image stay transparent, so an uncut piece keeps the
  // image's look.
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, 0))) {
    // Goes row by row, because the pitch can be wider than the texels of a row.
    for (UINT y = 0; y < height; ++y)
      std::memset(static_cast<BYTE*>(locked.pBits) + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch), 0,
                  width * 4u);
    texture->UnlockRect(0);
  }
  CCoreRef<IDirect3DSurface9> to;
  CCoreRef<IDirect3DSurface9> from;
  // As large as the source, not as the texture, so nothing is scaled: the second piece of a 300
  // pixel wide image copies 44 columns into a texture 64 wide.
  const RECT dest{0, 0, source.right - source.left, source.bottom - source.top};
  HRESULT hr = texture->GetSurfaceLevel(0, to.Receive());
  if (SUCCEEDED(hr)) hr = image->GetSurfaceLevel(0, from.Receive());
  if (SUCCEEDED(hr))
    hr = D3DXLoadSurfaceFromSurface(to.Get(), nullptr, &dest, from.Get(), nullptr, &source, D3DX_FILTER_NONE,
                                    0);
  if (FAILED(hr)) return nullptr;
  return texture.Detach();
}

// Returns the start of a tile's file name, without number and extension, or an empty string when
// no tile is to be read or written. With no screens folder set, gfx/map.png gives gfx/map, from
// which AddStateImage makes gfx/map0.dds for the first texture.
std::string TexturePainter::TilePath(const std::string& file) const {
  const PainterSettings& settings = Settings();
  if (!settings.saveTiles) return "";
  const size_t slash = file.find_last_of("/\\");
  std::string folder = settings.screensFolder;
  if (folder.empty()) {
    // A member's folder inside a package says nothing about the disk: its
    // tiles are saved only into the screens folder.
    if (!packagePath_.empty()) return "";
    folder = slash == std::string::npos ? "." : file.substr(0, slash);
  }
  const std::string base = StripExtension(slash == std::string::npos ? file : file.substr(slash + 1));
  return folder + "/" + base;
}

IDirect3DTexture9* TexturePainter::LoadSavedTile(IDirect3DDevice9* device, const std::string& tile, UINT width,
                                                 UINT height) const {
  // A tile of another size was cut from another image: cut it again.
  D3DXIMAGE_INFO info{};
  if (!FileExists(tile) || FAILED(D3DXGetImageInfoFromFileA(tile.c_str(), &info)) || info.Width != width ||
      info.Height != height)
    return nullptr;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(D3DXCreateTextureFromFileExA(device, tile.c_str(), width, height, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                          D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture)))
    return nullptr;
  return texture;
}

// Works out name, size and piece counts first, then makes a texture and its quads for each piece,
// row by row. An empty name or a null device changes nothing; an unreadable image leaves just its
// file name recorded. New textures join those the state already has, so replacing an image needs
// Clear first.
void TexturePainter::AddStateImage(IDirect3DDevice9* device, const char* fileName, UINT state, bool registerNamed) {
  QV_ASSERT_WINDOW_THREAD();
  const std::string resolved = ResolvePath(fileName);
  if (resolved.empty() || device == nullptr) return;
  const std::string file = ChooseFile(resolved);
  const bool named = IsNamedTexture(file.c_str());
  const std::vector<IDirect3DTexture9*>* shared =
      !named && imageShare_ != nullptr ? imageShare_->Find(packagePath_, file) : nullptr;
  // Textures that exist already are taken after the quads are built.
  const bool cached = named || shared != nullptr;
  std::vector<IDirect3DTexture9*> made;
  bool allMade = true;
  stateFiles_[state] = file;
  D3DXIMAGE_INFO info{};
  if (FAILED(GetImageInfo(file, &info))) return;

  const int width = static_cast<int>(info.Width), height = static_cast<int>(info.Height);
  imageWidth_ = stateWidths_[state] = width;
  imageHeight_ = stateHeights_[state] = height;
  // Rounds up: with pieces of 256, a width of 300 gives 555 / 256 = 2 and a width of 256 gives 511
  // / 256 = 1.
  tilesAcross_ = (width + static_cast<int>(kMaxPiece) - 1) / static_cast<int>(kMaxPiece);
  tilesDown_ = (height + static_cast<int>(kMaxPiece) - 1) / static_cast<int>(kMaxPiece);
  const bool oneTexture = tilesAcross_ == 1 && tilesDown_ == 1;
  // HitTestAlpha reads texels only in this case, since a cut or stretched image has no single
  // texture that matches the window's points.
  singleTexture_ = oneTexture && !stretchMiddleX && !stretchMiddleY;
  const int rectW = rect_.right - rect_.left, rectH = rect_.bottom - rect_.top;
  const float scaleX = rectW == width ? 1.0f : static_cast<float>(rectW) / static_cast<float>(width);
  const float scaleY = rectH == height ? 1.0f : static_cast<float>(rectH) / static_cast<float>(height);
  FitTileBorders(width, height);

  // States 2 to 4 draw with the quads already there when these are one per piece: a 300 by 200
  // image has 2 * 1 pieces and so 8 vertices. The images of such states must therefore share one
  // layout; SetImageState supplies the colour.
  const bool reuseQuads = state >= 2 && state <= 4 &&
                          vertices_.size() == static_cast<size_t>(tilesAcross_) * static_cast<size_t>(tilesDown_) * 4;
  // An image cut into pieces is decoded once, on the first piece that is
  // not a saved tile.
  CCoreRef<IDirect3DTexture9> image;
  // Set even when decoding fails, so a bad file is tried and reported once per call and not again
  // for each piece.
  bool decoded = false;
  const std::string tiles = oneTexture || cached ? "" : TilePath(file);
  int offsetX = 0, offsetY = 0;
  if (!reuseQuads) {
    // A stretched middle cuts a piece into up to three by three quads.
    const size_t perPiece = (stretchMiddleX ? 3 : 1) * (stretchMiddleY ? 3 : 1);
    // expectedStates_ only sizes the reservation and returns to 1 once used. Three states of two
    // pieces, stretched both ways, reserve 2 * 9 * 4 * 3 = 216 vertices.
    const size_t states = perPiece > 1 ? expectedStates_ : 1;
    vertices_.reserve(vertices_.size() +
                      static_cast<size_t>(tilesAcross_) * static_cast<size_t>(tilesDown_) * perPiece * 4 * states);
    expectedStates_ = 1;
  }
  for (int top = 0; top < height; top += static_cast<int>(kMaxPiece)) {
    for (int left = 0; left < width; left += static_cast<int>(kMaxPiece)) {
      // An uncut image keeps its own size. A piece is rounded up to a power of two and can reach
      // past the image: columns 256 to 299 get a texture 64 wide.
      UINT pieceW = oneTexture ? static_cast<UINT>(width) : PieceSide(width - left);
      UINT pieceH = oneTexture ? static_cast<UINT>(height) : PieceSide(height - top);
      if (!cached) {
        IDirect3DTexture9* texture = nullptr;
        if (oneTexture) {
          texture = LoadTexture(device, file, D3DPOOL_MANAGED);
        } else {
          const std::string tile = tiles.empty() ? "" : tiles + std::to_string(textureCount_) + ".dds";
          // forceUpdate passes over the saved tile; the piece cut instead is then written over it.
          if (!tile.empty() && !Settings().forceUpdate) texture = LoadSavedTile(device, tile, pieceW, pieceH);
          if (texture == nullptr) {
            if (!decoded)
              image = CCoreRef<IDirect3DTexture9>::Adopt(LoadTexture(device, file, D3DPOOL_SYSTEMMEM));
            decoded = true;
            const RECT source{left, top, std::min(width, left + static_cast<int>(pieceW)),
                              std::min(height, top + static_cast<int>(pieceH))};
            if (image) texture = CutPiece(device, image.Get(), source, pieceW, pieceH);
            if (texture != nullptr && !tile.empty() &&
                FAILED(D3DXSaveTextureToFileA(tile.c_str(), D3DXIFF_DDS, texture, nullptr)))
              DebugError("Tile %s cannot be written", tile.c_str());
          }
        }
        // A piece without a texture gets no quad either, so the n-th entry of quadCounts_ still
        // belongs to the n-th texture.
        if (texture == nullptr) {
          allMade = false;
          continue;
        }
        made.push_back(texture);
        // The entry takes over the reference from creation, while made merely lists the pointers
        // for the share. Entries of one state keep their order of insertion, by which Render
        // matches textures to quads.
        stateTextures_.emplace(state, texture);
        if (registerNamed) AddNamedTexture(file.c_str(), texture);
        ++textureCount_;
      }
      if (!reuseQuads) {
        const RECT piece{left, top, left + static_cast<int>(pieceW), top + static_cast<int>(pieceH)};
        quadCounts_.push_back(BuildPieceQuads(piece, vertices_, state, false, &offsetX, &offsetY, scaleX, scaleY,
                                              &pieceW, &pieceH));
      }
    }
  }
  image.Reset();
  if (cached) {
    for (IDirect3DTexture9* texture : named ? NamedTexturesOf(file.c_str()) : *shared) {
      texture->AddRef();
      stateTextures_.emplace(state, texture);
      ++textureCount_;
    }
  } else if (imageShare_ != nullptr && allMade && !made.empty()) {
    // Only a whole image is shared: a piece that failed is tried again.
    imageShare_->Add(packagePath_, file, made);
  }
}

// Takes a finished texture in place of a file and stretches it over the whole rectangle as one
// quad, without borders or pieces. The painter adds a reference of its own, so the caller still
// has to release the one it holds.
void TexturePainter::AddStateTexture(IDirect3DDevice9* device, const char* name, IDirect3DTexture9* texture,
                                     UINT state, bool registerNamed) {
  QV_ASSERT_WINDOW_THREAD();
  const std::string resolved = ResolvePath(name);
  if (resolved.empty() || texture == nullptr) return;
  stateFiles_.emplace(state, resolved);
  D3DSURFACE_DESC desc{};
  if (FAILED(texture->GetLevelDesc(0, &desc))) return;
  const int width = static_cast<int>(desc.Width), height = static_cast<int>(desc.Height);
  imageWidth_ = stateWidths_[state] = width;
  imageHeight_ = stateHeights_[state] = height;
  tilesAcross_ = tilesDown_ = 1;
  FitTileBorders(width, height);
  const D3DCOLOR colour = stateColours_.count(1) != 0 ? stateColours_[1] : 0xFFFFFFFFu;
  const float left = static_cast<float>(rect_.left) - 0.5f, right = static_cast<float>(rect_.right) - 0.5f;
  const float top = static_cast<float>(rect_.top) - 0.5f, bottom = static_cast<float>(rect_.bottom) - 0.5f;
  // Bottom left, top left, bottom right, top right is the order that makes a strip of two
  // triangles. BuildPieceQuads keeps to it too, so quad n starts at vertex 4 * n.
  vertices_.push_back({left, bottom, 0.0f, 1.0f, colour, 0.0f, 1.0f});
  vertices_.push_back({left, top, 0.0f, 1.0f, colour, 0.0f, 0.0f});
  vertices_.push_back({right, bottom, 0.0f, 1.0f, colour, 1.0f, 1.0f});
  vertices_.push_back({right, top, 0.0f, 1.0f, colour, 1.0f, 0.0f});
  quadCounts_.push_back(1);
  textureCount_ = 1;
  if (registerNamed && !IsNamedTexture(resolved.c_str())) AddNamedTexture(resolved.c_str(), texture);
  texture->AddRef();
  stateTextures_.emplace(state, texture);
}

// Appends one piece's quads to list and returns their number: 1, 3 with one axis split, 9 with
// both, or 0 when the image's size cannot be found. The piece is first placed in the window and
// scaled or cut to it, then AxisEdges divides each axis. With pieceSized, the piece itself and not
// rect_ is the area to fill.
UINT TexturePainter::BuildPieceQuads(const RECT& pieceRect, std::vector<SCREENVERTEX>& list, UINT state,
                                     bool pieceSized, int* ioOffsetX, int* ioOffsetY, float scaleX, float scaleY,
                                     UINT* ioTextureWidth, UINT* ioTextureHeight) {
  QV_ASSERT_WINDOW_THREAD();
  if (stateWidths_.count(state) == 0 || stateHeights_.count(state) == 0) {
    D3DXIMAGE_INFO info{};
    const auto file = stateFiles_.find(state);
    if (file == stateFiles_.end() || FAILED(GetImageInfo(file->second, &info))) return 0;
    stateWidths_[state] = static_cast<int>(info.Width);
    stateHeights_[state] = static_cast<int>(info.Height);
  }
  const int imgW = stateWidths_[state], imgH = stateHeights_[state];
  const int areaW = pieceSized ? pieceRect.right - pieceRect.left : rect_.right - rect_.left;
  const int areaH = pieceSized ? pieceRect.bottom - pieceRect.top : rect_.bottom - rect_.top;
  const int inX = ioOffsetX != nullptr ? *ioOffsetX : 0, inY = ioOffsetY != nullptr ? *ioOffsetY : 0;
  int left = pieceRect.left + inX, right = pieceRect.right + inX;
  int top = pieceRect.top + inY, bottom = pieceRect.bottom + inY;

  UINT texW = ioTextureWidth != nullptr ? *ioTextureWidth : 0, texH = ioTextureHeight != nullptr ? *ioTextureHeight : 0;
  // A caller that passes no texture size, or 0, gets the image's own size if it fits one piece,
  // otherwise a power of two up to the cap.
  if (texW == 0 || texH == 0) {
    const bool fits = imgW <= static_cast<int>(kMaxPiece) && imgH <= static_cast<int>(kMaxPiece);
    texW = fits ? static_cast<UINT>(imgW) : PieceSide(imgW);
    texH = fits ? static_cast<UINT>(imgH) : PieceSide(imgH);
    if (ioTextureWidth != nullptr) *ioTextureWidth = texW;
    if (ioTextureHeight != nullptr) *ioTextureHeight = texH;
  }
  if (texW == 0 || texH == 0) return 0;
  const float fTexW = static_cast<float>(texW), fTexH = static_cast<float>(texH);

  int fullRight = right, fullBottom = bottom;
  // Splits just the piece in which the near border ends: with tileStartX 10 and pieces at 0 and
  // 256, the first. Positions still count from the window's corner here, so this test has to come
  // before that corner is added below.
  const bool splitX = stretchMiddleX && left <= tileStartX && tileStartX <= right;
  const bool splitY = stretchMiddleY && top <= tileStartY && tileStartY <= bottom;
  float uEnd = 1.0f, vEnd = 1.0f;

  if (scaleToWindow && !stretchMiddleX && !stretchMiddleY) {
    // Cut at the image's edge before scaling, or the empty rest of the piece would be drawn too.
    // For a 300 pixel image at scale 0.5, the second piece runs from 256 to 320: it is cut to 300,
    // uEnd becomes 44 / 64 = 0.6875, and it lands on 128 to 150.
    if (right > imgW) {
      right = imgW;
      uEnd = static_cast<float>(imgW - left) / fTexW;
    }
    if (bottom > imgH) {
      bottom = imgH;
      vEnd = static_cast<float>(imgH - top) / fTexH;
    }
    left = static_cast<int>(static_cast<float>(left) * scaleX);
    right = static_cast<int>(static_cast<float>(right) * scaleX);
    top = static_cast<int>(static_cast<float>(top) * scaleY);
    bottom = static_cast<int>(static_cast<float>(bottom) * scaleY);
    left += rect_.left;
    right += rect_.left;
    top += rect_.top;
    bottom += rect_.top;
  } else {
    left += rect_.left;
    right += rect_.left;
    top += rect_.top;
    bottom += rect_.top;
    fullRight = right;
    fullBottom = bottom;
    // Shortens the texture span along with the quad, so texels keep their size: the second piece
    // of a 300 pixel image in a window 310 wide runs from 256 to 320, is cut to 310 and gets uEnd
    // 54 / 64 = 0.84375.
    if (right > rect_.right) {
      uEnd = static_cast<float>(rect_.right - left) / fTexW;
      right = rect_.right;
    }
    if (bottom > rect_.bottom) {
      vEnd = static_cast<float>(rect_.bottom - top) / fTexH;
      bottom = rect_.bottom;
    }
    if (imgW > areaW) uEnd = static_cast<float>(imgW) / fTexW;
    if (imgH > areaH) vEnd = static_cast<float>(imgH) / fTexH;
  }
  if (pieceSized) {
    uEnd = static_cast<float>(std::min(areaW, imgW)) / fTexW;
    vEnd = static_cast<float>(std::min(areaH, imgH)) / fTexH;
  }
  uEnd = std::min(uEnd, 1.0f);
  vEnd = std::min(vEnd, 1.0f);

  IPlumvexAppHooks* hooks = GetAppHooks();
  const int screenW = hooks->GetScreenWidth(), screenH = hooks->GetScreenHeight();
  std::vector<float> xs, us, ys, vs;
  AxisEdges(splitX, pieceSized, left, right, fullRight, rect_.left, rect_.right, tileStartX, tileEndX, pieceRect.left,
            areaW, imgW, fTexW, uEnd, screenW, ioOffsetX, &xs, &us);
  AxisEdges(splitY, pieceSized, top, bottom, fullBottom, rect_.top, rect_.bottom, tileStartY, tileEndY, pieceRect.top,
            areaH, imgH, fTexH, vEnd, screenH, ioOffsetY, &ys, &vs);

  // The colour is written into the vertices, so a state's entry must be stored before its quads
  // are built.
  const auto colourOf = stateColours_.find(state);
  const D3DCOLOR colour = colourOf != stateColours_.end() ? colourOf->second : 0xFFFFFFFFu;
  UINT quads = 0;
  for (size_t r = 0; r + 1 < ys.size(); ++r) {
    for (size_t c = 0; c + 1 < xs.size(); ++c) {
      // Direct3D 9 puts pixel centres on whole coordinates. The shift by half a pixel lays texel
      // centres on them; without it, filtered images would look blurred.
      const float x0 = xs[c] - 0.5f, x1 = xs[c + 1] - 0.5f, y0 = ys[r] - 0.5f, y1 = ys[r + 1] - 0.5f;
      list.push_back({x0, y1, 0.0f, 1.0f, colour, us[c], vs[r + 1]});
      list.push_back({x0, y0, 0.0f, 1.0f, colour, us[c], vs[r]});
      list.push_back({x1, y1, 0.0f, 1.0f, colour, us[c + 1], vs[r + 1]});
      list.push_back({x1, y0, 0.0f, 1.0f, colour, us[c + 1], vs[r]});
      ++quads;
    }
  }
  return quads;
}

void TexturePainter::ColourVertices(D3DCOLOR colour) {
  for (SCREENVERTEX& v : vertices_) v.colour = colour;
}

// Records the state, by which Render later picks the textures. A state without a colour entry
// leaves the vertices in the colour they have.
void TexturePainter::SetImageState(UINT state) {
  QV_ASSERT_WINDOW_THREAD();
  currentState_ = state;
  const auto colour = stateColours_.find(state);
  if (colour != stateColours_.end() && !vertices_.empty()) ColourVertices(colour->second);
}

// Replaces the colour of all states and vertices but keeps each one's alpha, so a faded control
// stays faded.
void TexturePainter::SetColour(BYTE red, BYTE green, BYTE blue) {
  QV_ASSERT_WINDOW_THREAD();
  const D3DCOLOR rgb = static_cast<D3DCOLOR>(red) << 16 | static_cast<D3DCOLOR>(green) << 8 | blue;
  for (auto& [state, colour] : stateColours_) colour = (colour & 0xFF000000u) | rgb;
  for (SCREENVERTEX& v : vertices_) v.colour = (v.colour & 0xFF000000u) | rgb;
}

// Changes the stored colour alone; the vertices take it at the next SetImageState or when quads
// are built. A state without an entry starts opaque.
void TexturePainter::SetStateColourRGB(BYTE red, BYTE green, BYTE blue, UINT state) {
  const auto old = stateColours_.find(state);
  const D3DCOLOR alpha = old != stateColours_.end() ? old->second & 0xFF000000u : 0xFF000000u;
  stateColours_[state] = alpha | static_cast<D3DCOLOR>(red) << 16 | static_cast<D3DCOLOR>(green) << 8 | blue;
}

void TexturePainter::SetColourARGB(D3DCOLOR argb, bool keepAlpha) {
  QV_ASSERT_WINDOW_THREAD();
  if (keepAlpha) {
    SetColour(static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8), static_cast<BYTE>(argb));
    return;
  }
  for (auto& [state, colour] : stateColours_) colour = argb;
  ColourVertices(argb);
}

// Applies to the current state: alpha 0x80 turns its 0xFFFF0000 into 0x80FF0000, and all vertices
// take that colour. Other states keep their own alpha, which returns when SetImageState chooses
// them. Without a colour entry nothing happens.
void TexturePainter::SetAlpha(BYTE alpha) {
  QV_ASSERT_WINDOW_THREAD();
  const auto colour = stateColours_.find(currentState_);
  if (colour == stateColours_.end()) return;
  colour->second = (colour->second & 0x00FFFFFFu) | static_cast<D3DCOLOR>(alpha) << 24;
  ColourVertices(colour->second);
}

// The pointers carry no added reference, so they must not be used after ReleaseTextures.
std::vector<IDirect3DTexture9*> TexturePainter::StateTextures(UINT state) const {
  std::vector<IDirect3DTexture9*> textures;
  auto range = stateTextures_.equal_range(state);
  for (auto it = range.first; it != range.second; ++it) textures.push_back(it->second);
  return textures;
}

// Without layout flags, texture n draws quad n. With them it draws quadCounts_[n] quads, and the
// quad index runs on from texture to texture: counts of 9 and 3 give quads 0 to 8 to the first and
// 9 to 11 to the second. The result is that of the last draw.
HRESULT TexturePainter::Render(IDirect3DDevice9* device) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr || stateTextures_.empty()) return E_FAIL;
  PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  PushRenderState(D3DRS_LIGHTING, FALSE);
  device->SetFVF(kScreenVertexFvf);
  const bool manyQuads = stretchMiddleX || stretchMiddleY || tileX || tileY;
  HRESULT hr = S_OK;
  size_t quad = 0;
  const std::vector<IDirect3DTexture9*> textures = StateTextures(currentState_);
  for (size_t n = 0; n < textures.size(); ++n) {
    device->SetTexture(0, textures[n]);
    const size_t count = manyQuads ? (n < quadCounts_.size() ? quadCounts_[n] : 0) : 1;
    for (size_t i = 0; i < count && (quad + 1) * 4 <= vertices_.size(); ++i, ++quad)
      hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &vertices_[quad * 4], sizeof(SCREENVERTEX));
  }
  PopRenderState(D3DRS_LIGHTING);
  PopRenderState(D3DRS_ZWRITEENABLE);
  return hr;
}

// Draws a state with vertices supplied by the caller, leaving currentState_ and vertices_ alone.
// Unlike Render, it treats a state without textures as success.
HRESULT TexturePainter::RenderState(IDirect3DDevice9* device, UINT state, const std::vector<SCREENVERTEX>& list,
                                    UINT quadCount) {
  QV_ASSERT_WINDOW_THREAD();
  if (device == nullptr) return E_FAIL;
  const std::vector<IDirect3DTexture9*> textures = StateTextures(state);
  if (textures.empty()) return S_OK;
  const size_t listQuads = list.size() / 4;
  const bool nineSlice = stretchMiddleX || stretchMiddleY;
  PushRenderState(D3DRS_ZWRITEENABLE, FALSE);
  PushRenderState(D3DRS_LIGHTING, FALSE);
  device->SetFVF(kScreenVertexFvf);
  HRESULT hr = S_OK;
  for (size_t n = 0; n < textures.size(); ++n) {
    device->SetTexture(0, textures[n]);
    // Every texture draws the same quads from the list's start, or texture
    // n its own quad n.
    size_t first = 0, count = quadCount;
    if (count == 0 && nineSlice) count = static_cast<size_t>(tilesAcross_) * static_cast<size_t>(tilesDown_);
    if (count == 0) {
      first = n;
      count = 1;
    }
    // The caller's count may exceed its list, so the second test ends the loop before it reads
    // past the last whole quad.
    for (size_t quad = first; quad < first + count && quad < listQuads; ++quad)
      hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &list[quad * 4], sizeof(SCREENVERTEX));
  }
  PopRenderState(D3DRS_LIGHTING);
  PopRenderState(D3DRS_ZWRITEENABLE);
  return hr;
}

// True means that the point counts as a hit, which is so everywhere when there is no texture or
// the image is cut or stretched. Otherwise the texel of state 1 decides, whichever state is shown.
// The point is taken directly as texel coordinates, without scaling.
bool TexturePainter::HitTestAlpha(POINT point) const {
  QV_ASSERT_WINDOW_THREAD();
  if (stateTextures_.empty() || !singleTexture_) return true;
  const auto first = stateTextures_.find(1);
  const DWORD texel = ReadTexel(first != stateTextures_.end() ? first->second : nullptr, point);
  return (texel >> 24) != 0;
}

void TexturePainter::CopyLayout(const PainterDefinition& definition) {
  tileStartX = definition.tileStartX;
  tileStartY = definition.tileStartY;
  tileEndX = definition.tileEndX;
  tileEndY = definition.tileEndY;
  stretchMiddleX = definition.stretchMiddleX;
  stretchMiddleY = definition.stretchMiddleY;
  tileX = definition.tileX;
  tileY = definition.tileY;
  scaleToWindow = definition.scaleToWindow;
}

// outStates is read as well as written: bits already set stay, and those of the states added here
// join them, such as 0x1 for state 1, 0x4 for state 3 and 0x10 for all extra images together.
void TexturePainter::LoadFromDefinition(IDirect3DDevice9* device, const PainterDefinition& definition,
                                        UINT* outStates) {
  QV_ASSERT_WINDOW_THREAD();
  UINT states = outStates != nullptr ? *outStates : 0;
  CopyLayout(definition);
  const auto alphaOf = [&definition](UINT state) {
    const auto alpha = definition.stateAlphas.find(state);
    return static_cast<D3DCOLOR>(alpha != definition.stateAlphas.end() ? alpha->second : 0);
  };
  for (UINT state = 1; state <= 4; ++state) {
    const auto image = definition.stateImages.find(state);
    const D3DCOLOR alpha = alphaOf(state);
    // An alpha of 0, given or missing, means that the state is not used, so its image is not
    // loaded.
    if (image == definition.stateImages.end() || image->second.empty() || alpha == 0) continue;
    // Stored before AddStateImage, which copies it into the vertices. An alpha of 0x80 gives
    // 0x80FFFFFF, and the white leaves the texture's own colours unchanged.
    stateColours_[state] = alpha << 24 | 0xFFFFFFu;
    states |= 1u << (state - 1);
    AddStateImage(device, image->second.c_str(), state, true);
  }
  if (!definition.extraImages.empty()) {
    states |= 0x10;
    for (size_t n = 1; n <= definition.extraImages.size(); ++n) {
      // The first extra image becomes state 6, where Rebuild starts counting. Unlike states 1 to
      // 4, these are loaded even with an alpha of 0.
      const UINT state = static_cast<UINT>(n) + 5;
      stateColours_[state] = alphaOf(state) << 24 | 0xFFFFFFu;
      AddStateImage(device, definition.extraImages[n - 1].c_str(), state, true);
    }
  }
  if (outStates != nullptr) *outStates = states;
  loadedStates_ = states;
}

// The folder must exist already; otherwise the old setting stays and the result is false. The
// error_code form of is_directory reports a file system error without throwing.
bool TexturePainter::SetScreensFolder(const char* path) {
  std::error_code error;
  if (path == nullptr || !std::filesystem::is_directory(path, error)) return false;
  Settings().screensFolder = path;
  return true;
}

// Turning saving off also sets forceUpdate, which turning it on again does not clear: tiles are
// then cut and written anew until SetForceUpdate(false).
void TexturePainter::SetSaveTiles(bool on) {
  Settings().saveTiles = on;
  if (!on) Settings().forceUpdate = true;
}

void TexturePainter::SetForceUpdate(bool on) { Settings().forceUpdate = on; }
