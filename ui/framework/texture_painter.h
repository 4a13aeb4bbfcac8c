// The images of one window: for each visual state (1 normal, 2 pressed,
// 3 hover, 4 disabled, 6 and up extra images) one image file, cut into
// textures of at most 256 x 256 pixels and laid over the window's screen
// rectangle as textured quads, optionally as a nine-slice frame whose
// borders keep their size while the middle stretches.
//
// Quads are four SCREENVERTEXes drawn as a two-triangle strip, in the order
// left-bottom, left-top, right-bottom, right-top, every corner at the pixel
// coordinate minus 0.5 (the device maps pixel centres that way).
//
// Images come from disk, through the resource-file index, or from the
// members of a package opened through the app hooks' pack manager; a name
// the package does not hold is read from disk when the file is there. A member
// over 16 MiB, an image over 4096 x 4096 (read from its header before
// anything is decoded) or one that cannot be read is a missing image: logged
// with its package and file, no texture, no quads.
//
// A painter filled from a screen object's definition remembers which states
// came from it; a resize loads exactly those again.
//
// Threads: main thread only.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "render9/d3dx9tex.h"
#include "ui/framework/layered_canvas.h"

// The painter's share of a converted screen object: the layout values, the
// images of states 1 to 4 with their alphas, and the numbered extra images
// (extra image n is state n + 5) with theirs. A state without an alpha has
// alpha 0.
struct PainterDefinition {
  int tileStartX = 0, tileStartY = 0, tileEndX = 0, tileEndY = 0;
  bool stretchMiddleX = false, stretchMiddleY = false, tileX = false, tileY = false, scaleToWindow = false;
  std::map<UINT, std::string> stateImages;
  std::vector<std::string> extraImages;
  std::map<UINT, BYTE> stateAlphas;
};

// Decoded images shared by painters that load the same images, such as the
// rows of a list built one after another from one cached screen
// definition: the first painter decodes an image, the others take its
// textures. Holds a reference on every texture until it is freed, which is
// when the last holder lets it go. Main thread only.
class PainterImageShare {
 public:
  PainterImageShare() = default;
  ~PainterImageShare();
  PainterImageShare(const PainterImageShare&) = delete;
  PainterImageShare& operator=(const PainterImageShare&) = delete;

  // The textures of a file of a package ("" for a file on disk), in piece
  // order; null when the share has none.
  const std::vector<IDirect3DTexture9*>* Find(const std::string& package, const std::string& file) const;
  // Adds a reference on each texture.
  void Add(const std::string& package, const std::string& file, const std::vector<IDirect3DTexture9*>& textures);
  // Images held.
  size_t size() const { return images_.size(); }

 private:
  std::map<std::string, std::vector<IDirect3DTexture9*>> images_;
};

class TexturePainter {
 public:
  static constexpr UINT kMaxPiece = 256;
  static constexpr UINT kMaxImageSide = 4096;
  static constexpr DWORD kMaxMemberBytes = 16u << 20;

  TexturePainter() { Reset(); }
  ~TexturePainter() { ReleaseTextures(); }
  TexturePainter(const TexturePainter&) = delete;
  TexturePainter& operator=(const TexturePainter&) = delete;

  // Back to a new painter's state: no images, package or share.
  void Reset();
  // As Reset for textures, files, quads and colours; keeps the rectangle,
  // the layout values and the sizes.
  void Clear();
  // Images are read from the members of that package (null: from disk).
  void SetPackage(const char* path);
  // Later AddStateImage calls take images already in the share instead of
  // decoding them, and put what they decode into it (null: no share).
  void SetImageShare(std::shared_ptr<PainterImageShare> share) { imageShare_ = std::move(share); }
  // A move offsets the quads; a new size rebuilds them.
  void SetRect(const RECT& rect);
  void AddStateImage(IDirect3DDevice9* device, const char* fileName, UINT state, bool registerNamed);
  // How many state images the next AddStateImage calls bring: the first
  // makes room for the quads of them all where each state adds its own (a
  // stretched middle; one quad a piece is shared by the states), so the
  // vertex list is not grown again for each state (a long list's rows have
  // thousands of painters).
  void ExpectStateImages(UINT count) { expectedStates_ = std::max(count, 1u); }
  // A ready texture as the one texture of a state, over the whole rectangle.
  void AddStateTexture(IDirect3DDevice9* device, const char* name, IDirect3DTexture9* texture, UINT state,
                       bool registerNamed);
  // Reloads the states a definition loaded (loadedStates); a painter filled
  // only by AddStateImage or AddStateTexture comes back empty.
  void Rebuild();

  void CopyLayout(const PainterDefinition& definition);
  // Layout, then states 1 to 4 that have an image and a nonzero alpha, then
  // the extra images whatever their alpha; each loaded state takes the
  // colour alpha << 24 | 0xFFFFFF. Their bits (0x1 to 0x8, 0x10 for extra
  // images) are added to *outStates, which then becomes loadedStates.
  void LoadFromDefinition(IDirect3DDevice9* device, const PainterDefinition& definition, UINT* outStates);

  void SetImageState(UINT state);
  void SetStateColour(D3DCOLOR argb, UINT state) { stateColours_[state] = argb; }
  // Keeps the state's alpha (255 when it had no colour).
  void SetStateColourRGB(BYTE red, BYTE green, BYTE blue, UINT state);
  // Every state colour and vertex keeps its alpha and takes the colour.
  void SetColour(BYTE red, BYTE green, BYTE blue);
  // With keepAlpha as SetColour; else everything becomes argb.
  void SetColourARGB(D3DCOLOR argb, bool keepAlpha);
  // Only for a state with a colour entry: its alpha becomes alpha, and every
  // vertex takes the colour.
  void SetAlpha(BYTE alpha);

  HRESULT Render(IDirect3DDevice9* device);
  // Draws the textures of a state with another vertex list (a list's rows):
  // with quadCount nonzero each texture draws quadCount quads from the
  // list's start; with a nine-slice, tilesAcross x tilesDown quads from the
  // start; else texture n draws quad n when the list has it.
  HRESULT RenderState(IDirect3DDevice9* device, UINT state, const std::vector<SCREENVERTEX>& list, UINT quadCount);
  // Whether the image is opaque at the point (window coordinates): true
  // without textures or unless the image is one texture without nine-slice;
  // else whether the first state-1 texture's texel there has nonzero alpha
  // (a point outside it or an unreadable texture counts as transparent).
  bool HitTestAlpha(POINT point) const;

  // Process-wide. The folder of saved tiles; stored only when it exists.
  static bool SetScreensFolder(const char* path);
  // With save-tiles on, every piece cut from an image is also written as
  // "<folder>/<image base name><texture count>.dds", and such a file is
  // loaded instead of cutting the piece unless force-update is on.
  // Switching save-tiles off switches force-update on.
  static void SetSaveTiles(bool on);
  static void SetForceUpdate(bool on);

  // Appends the quads of one image piece to list and answers how many (1,
  // 3 or 9). The offsets are carried from piece to piece; a texture size of
  // 0 is worked out and written back.
  UINT BuildPieceQuads(const RECT& pieceRect, std::vector<SCREENVERTEX>& list, UINT state, bool pieceSized,
                       int* ioOffsetX, int* ioOffsetY, float scaleX, float scaleY, UINT* ioTextureWidth,
                       UINT* ioTextureHeight);

  // The file actually used for a name: the resource-file index's path when
  // it knows the name.
  std::string ResolvePath(const char* fileName) const;
  // Header only; fails (logged) for an unreadable image or one over the cap.
  HRESULT GetImageInfo(const std::string& file, D3DXIMAGE_INFO* info) const;
  // The whole image as one texture of its own size (non-power-of-two
  // allowed) in the given pool; null (logged) when it cannot be read.
  IDirect3DTexture9* LoadTexture(IDirect3DDevice9* device, const std::string& file, D3DPOOL pool) const;

  // Layout, copied from a screen definition by its owner.
  int tileStartX = 0, tileStartY = 0, tileEndX = 0, tileEndY = 0;
  bool stretchMiddleX = false, stretchMiddleY = false, tileX = false, tileY = false, scaleToWindow = false;

  const std::vector<SCREENVERTEX>& vertices() const { return vertices_; }
  const std::vector<UINT>& quadCounts() const { return quadCounts_; }
  // The textures of a state in creation order (row by row, left to right).
  std::vector<IDirect3DTexture9*> StateTextures(UINT state) const;
  UINT textureCount() const { return textureCount_; }
  UINT loadedStates() const { return loadedStates_; }
  D3DCOLOR StateColour(UINT state) const {
    const auto colour = stateColours_.find(state);
    return colour != stateColours_.end() ? colour->second : 0;
  }
  bool singleTexture() const { return singleTexture_; }
  const RECT& rect() const { return rect_; }

 private:
  void ReleaseTextures();
  // The file to read for a name: its ".dds" twin when present, else for a
  // ".dds" name the ".png" of the same base name when present.
  std::string ChooseFile(const std::string& name) const;
  // Whether the file is read as a member of the package (else from disk).
  bool FromPackage(const std::string& file) const;
  bool ImageExists(const std::string& file) const;
  // The file for log lines, with its package.
  std::string ImageName(const std::string& file) const;
  // A piece of width x height texels holding the source rectangle of the
  // decoded image; texels past it are transparent.
  IDirect3DTexture9* CutPiece(IDirect3DDevice9* device, IDirect3DTexture9* image, const RECT& source, UINT width,
                              UINT height) const;
  // The saved tile of the piece when save-tiles is on and force-update off
  // (null when none fits), and where a cut piece is saved ("" when not).
  std::string TilePath(const std::string& file) const;
  IDirect3DTexture9* LoadSavedTile(IDirect3DDevice9* device, const std::string& tile, UINT width, UINT height) const;
  void ColourVertices(D3DCOLOR colour);
  void FitTileBorders(int width, int height);

  std::string packagePath_;
  std::shared_ptr<PainterImageShare> imageShare_;
  bool singleTexture_ = false;
  UINT textureCount_ = 0;
  UINT currentState_ = 1;
  std::map<UINT, std::string> stateFiles_;
  std::map<UINT, int> stateWidths_, stateHeights_;
  std::multimap<UINT, IDirect3DTexture9*> stateTextures_;
  std::vector<UINT> quadCounts_;
  std::map<UINT, D3DCOLOR> stateColours_;
  std::vector<SCREENVERTEX> vertices_;
  UINT expectedStates_ = 1;
  UINT loadedStates_ = 0;
  int imageWidth_ = 0, imageHeight_ = 0;
  int tilesDown_ = 1, tilesAcross_ = 1;
  RECT rect_{};
};
