/*
 * Plays movies in a window by copying decoded frames into a grid of textures and drawing them as
 * screen-space quads, with a still picture as the fallback. Movies are looked up by short name in
 * g_pMediaRegistry, so files must be registered before OpenMovie can find them. OpenMovie chooses
 * a pixel layout, opens the decoder, makes the textures and builds the quads; Render then advances
 * playback through PlayFrame and draws through DrawMovie. The end of a movie is announced to the
 * owner or the main window, while a skip closes the movie first and then tells the owner.
 */
#include "shell/bink_win.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/display_helpers.h"
#include "core/sound_system.h"
#include "media/movie_decoder.h"
#include "platform/app_window.h"
#include "platform/files.h"
#include "render9/d3d9.h"
#include "scene3d/resource_manager.h"
#include "shell/shell_folders.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

// Created by InitBinkSound and deleted by DestroyMediaRegistry; while it is null, registering adds
// nothing and lookups are skipped.
FileRegistry* g_pMediaRegistry = nullptr;
// The window's destructor clears this if it points to the window being destroyed, so the null
// tests in the full-screen functions hold.
BinkWin* g_pMovieWnd = nullptr;

namespace {

constexpr UINT kBinkMaxTile = 256;
// A click skips a keep-aspect movie only once it has passed this frame.
constexpr UINT kBinkClickSkipFrame = 10;
constexpr DWORD kBinkCharSkipValue = 0x100;

// The short name a movie or picture is registered under: the file name
// without folder and extension.
std::string BinkShortName(const char* path) {
  // "Movies\intro.bik" gives "intro", so a request that names a .bik file can be met by a
  // registered .webm.
  char name[plat::MAX_FNAME] = {};
  plat::SplitPath(path, nullptr, nullptr, name, nullptr);
  return name;
}

// The background colour in a texture's layout.
void FillBinkTile(IDirect3DTexture9* texture, UINT width, UINT height, UINT bytes, DWORD copyFormat,
                  D3DCOLOR colour) {
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr) return;
  WORD packed = 0;
  if (bytes == 2) {
    // The default of 5 and 5 serves the 555 layout; 565 widens green and 655 widens red.
    const int red = copyFormat == media::kMovieCopy655 ? 6 : 5;
    const int green = copyFormat == media::kMovieCopy565 ? 6 : 5;
    packed = media::PackMoviePixel16(colour, red, green);
  }
  for (UINT y = 0; y < height; ++y) {
    // Rows are stepped by Pitch, which may be larger than width times bytes per pixel.
    auto* row = static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch;
    for (UINT x = 0; x < width; ++x) {
      if (bytes == 4)
        std::memcpy(row + x * 4, &colour, 4);
      else
        std::memcpy(row + x * 2, &packed, 2);
    }
  }
  texture->UnlockRect(0);
}

void SetBinkVertex(SCREENVERTEX& v, float x, float y, D3DCOLOR colour, float u, float tv) {
  v.x = x;
  v.y = y;
  v.z = 0.0f;
  // A reciprocal w of 1 gives plain screen-space drawing without perspective.
  v.rhw = 1.0f;
  v.colour = colour;
  v.u = u;
  v.v = tv;
}

// Left-bottom, left-top, right-bottom, right-top: a two-triangle strip.
void SetBinkQuad(SCREENVERTEX* quad, float left, float top, float right, float bottom, D3DCOLOR colour,
                 float u, float v) {
  SetBinkVertex(quad[0], left, bottom, colour, 0.0f, v);
  SetBinkVertex(quad[1], left, top, colour, 0.0f, 0.0f);
  SetBinkVertex(quad[2], right, bottom, colour, u, v);
  SetBinkVertex(quad[3], right, top, colour, u, 0.0f);
}

// The draw's own states, put back as they were afterwards.
struct BinkSavedState {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

}  // namespace

int InitBinkSound(media::DigitalDriver* driver) {
  // The registry is made before the sound driver is tried, so media files can be registered even
  // if sound fails. A result of 0 is the failure.
  if (g_pMediaRegistry == nullptr) g_pMediaRegistry = new FileRegistry();
  const int result = media::MovieSetSoundSystem(driver);
  if (result == 0) DebugError("Error initializing BinkSound. %s", media::MovieGetError());
  return result;
}

int RegisterMediaFiles(const char* mask, DWORD type) {
  if (g_pMediaRegistry == nullptr || mask == nullptr) return 0;
  return g_pMediaRegistry->RegisterFiles(mask, 1, type);
}

void DestroyMediaRegistry() {
  delete g_pMediaRegistry;
  // Nulling the pointer turns later registrations into no-ops and lets InitBinkSound make a new
  // registry.
  g_pMediaRegistry = nullptr;
}

void RegisterGameMediaFiles() {
  // Our movies are WebM: each folder's "*.bik" mask has its "*.webm".
  static const char* const kMovieFolders[] = {"Movies", "Movies\\techs", "Gfx\\Tutorials"};
  static const char* const kPictureFolders[] = {"Gfx", "Gfx\\Race"};
  const std::string install = GetInstallPath();
  // Each folder is registered under the install path and again relative to the working directory:
  // "C:\Game" gives "C:\Game\Movies\*.bik" and then "Movies\*.bik".
  for (const std::string& base : {install + "\\", std::string()}) {
    for (const char* folder : kMovieFolders) {
      RegisterMediaFiles((base + folder + "\\*.bik").c_str(), kFileTypeBink);
      RegisterMediaFiles((base + folder + "\\*.webm").c_str(), kFileTypeBink);
    }
    for (const char* folder : kPictureFolders)
      RegisterMediaFiles((base + folder + "\\*.png").c_str(), kFileTypePng);
  }
  const std::string user = GetUserDataDirectory();
  RegisterMediaFiles((user + "\\Gfx\\Movies\\*.bik").c_str(), kFileTypeBink);
  RegisterMediaFiles((user + "\\Gfx\\Movies\\*.webm").c_str(), kFileTypeBink);
}

int RegisterModMediaFiles(const std::string& modFolder) {
  if (g_pMediaRegistry == nullptr || modFolder.empty()) return 0;
  int added = 0;
  for (const char* folder : {"Movies", "Movies/techs"})
    for (const char* mask : {"*.bik", "*.webm"})
      added += RegisterModFiles(*g_pMediaRegistry, modFolder, folder, mask, kFileTypeBink);
  for (const char* folder : {"Gfx", "Gfx/Race"})
    added += RegisterModFiles(*g_pMediaRegistry, modFolder, folder, "*.png", kFileTypePng);
  return added;
}

BinkWin::BinkWin(MWin* parent) : MWin(parent) {
  SetColourARGB(0xFF000000);
  SetPosition(0, 0);
  // SkipHandler receives this window's messages and casts the window back to BinkWin, so it must
  // only be set on a BinkWin.
  messageProc = &BinkWin::SkipHandler;
}

BinkWin::~BinkWin() {
  CloseMovie();
  ReleaseTextures();
  if (g_pMovieWnd == this) g_pMovieWnd = nullptr;
}

BinkWin* CreateBinkWin(MWin* parent, WORD id) {
  auto* window = new BinkWin(parent);  // the base attaches it to its parent
  window->id = id;
  return window;
}

static_assert(MovieControlType::kMovieOpenFlag == kBinkWinMovieOpenFlag,
              "screens read the movie window's flag");

int BinkMoviePlayer::OpenMovie(MWin* control, const char* path, int framesPerSecond, int loop, int sound) {
  // A null control or one of another class gives a null cast and the failure result 1.
  auto* movie = dynamic_cast<BinkWin*>(control);
  return movie != nullptr ? movie->OpenMovie(path, framesPerSecond, loop, sound) : 1;
}

void BinkMoviePlayer::CloseMovie(MWin* control) {
  if (auto* movie = dynamic_cast<BinkWin*>(control)) movie->CloseMovie();
}

void BinkMoviePlayer::NotifyOwnerAtEnd(MWin* control) {
  if (auto* movie = dynamic_cast<BinkWin*>(control)) movie->SetNotifyOwner(true);
}

void BinkMoviePlayer::CloseFullScreenMovie() {
  if (g_pMovieWnd != nullptr) g_pMovieWnd->CloseMovie();
}

UINT BinkWin::CurrentFrame() const {
  // Frames of an open movie count from 1, so 0 can only mean that none is open.
  if (m_pMovie == nullptr) return 0;
  media::MovieSummary summary;
  media::MovieGetSummary(m_pMovie, &summary);
  return summary.currentFrame;
}

// Picks the texture format and the matching copy layout from the back buffer, and returns false if
// the decoder's copy has no such layout. Tiles use the back buffer's own format.
// CreateFrameTextures relies on the three members set here, so this must run first.
bool BinkWin::ChooseTextureFormat() {
  const D3DFORMAT backBuffer = GetAppHooks()->GetBackBufferFormat();
  if (backBuffer == D3DFMT_X8R8G8B8 || backBuffer == D3DFMT_A8R8G8B8) {
    m_copyFormat = media::kMovieCopy32;
    m_bytesPerPixel = 4;
    m_textureFormat = backBuffer;
    return true;
  }
  // Other formats are provisionally taken as 16-bit and the measured bit counts decide: red 5 and
  // green 6 select 565, while red 8 matches nothing and leaves the copy format at 0.
  m_bytesPerPixel = 2;
  m_textureFormat = backBuffer;
  const int red = GetAnalyzedRedBits(), green = GetAnalyzedGreenBits();
  if (red == 5 && green == 5)
    m_copyFormat = media::kMovieCopy555;
  else if (red == 5 && green == 6)
    m_copyFormat = media::kMovieCopy565;
  else if (red == 6 && green == 5)
    m_copyFormat = media::kMovieCopy655;
  else
    m_copyFormat = 0;
  // A layout the copy cannot write would fill the tiles with garbage.
  return m_copyFormat != 0;
}

// Returns 0 if a movie opened or a picture was shown in its place, and 1 on failure. A previous
// movie or picture is dropped first, even when the new path is null.
int BinkWin::OpenMovie(const char* path, int frameRate, int loop, int soundOn) {
  // BuildQuads scales to this size, and Render compares it with the window's to notice a resize.
  m_drawWidth = width;
  m_drawHeight = height;
  CloseMovie();
  if (m_bPicture) {
    texturePainter->Reset();
    m_bPicture = false;
  }
  if (path == nullptr) return 1;
  const char* found =
      g_pMediaRegistry != nullptr ? g_pMediaRegistry->FindFile(BinkShortName(path), kFileTypeBink) : nullptr;
  if (found == nullptr) return ShowPicture(path) ? 0 : 1;
  // Set after CloseMovie, which clears the loop flag.
  m_bLoop = loop != 0;
  m_path = path;
  m_iFrameRate = frameRate;
  if (!ChooseTextureFormat()) {
    DebugMessage(
        "Movie %s not played: the back buffer's pixel layout (format %d, red %d, green %d bits) is none "
        "the copy knows",
        path, static_cast<int>(m_textureFormat), GetAnalyzedRedBits(), GetAnalyzedGreenBits());
    return 1;
  }
  // This call takes no movie, so the rate has to be set before the open. The clamp comes before
  // the cast, which would turn -1 into 4294967295.
  media::MovieSetFrameRate(static_cast<UINT>(std::max(frameRate, 1)), 1);
  m_pMovie = media::MovieOpen(found, media::kMovieOpenFlags);
  if (m_pMovie == nullptr) {
    // A file of the wrong size is refused by the decoder before anything
    // is made of it; the others are movies that do not open.
    DebugMessage("Movie %s not played: %s", path, media::MovieGetError());
    return 1;
  }
  media::MovieSummary summary;
  media::MovieGetSummary(m_pMovie, &summary);
  m_frameWidth = summary.width;
  m_frameHeight = summary.height;
  m_frames = summary.frames;
  m_bClosed = false;
  // Set before the textures are made, so that CloseMovie undoes the flag along with the movie if
  // they fail.
  flags |= kBinkWinMovieOpenFlag;
  IDirect3DDevice9* device = GetAppHooks()->GetDevice();
  if (!CreateFrameTextures(device)) {
    DebugMessage("Movie %s not played: its textures could not be made", path);
    CloseMovie();
    return 1;
  }
  // Needs the tile rectangles that CreateFrameTextures has just filled.
  BuildQuads();
  media::MovieSetSoundOnOff(m_pMovie, soundOn);
  return 0;
}

// Looks for a .png with the movie's name: "Movies\intro.bik" tries "Movies\intro.png", and a bare
// "intro.bik" tries "Gfx\intro.png". If that file is missing, the registry is asked for the short
// name. Returns false, with the window unchanged, if neither exists.
bool BinkWin::ShowPicture(const char* path) {
  char drive[plat::MAX_DRIVE] = {}, dir[plat::MAX_DIR] = {}, name[plat::MAX_FNAME] = {};
  plat::SplitPath(path, drive, dir, name, nullptr);
  const std::string picture =
      dir[0] != '\0' ? std::string(drive) + dir + name + ".png" : std::string("Gfx\\") + name + ".png";
  const char* file = ResourceManagerFindFile(picture.c_str());
  if (file == nullptr || !plat::FileExists(file)) {
    // Pictures the shell registered beside the movies, by short name.
    file = g_pMediaRegistry != nullptr ? g_pMediaRegistry->FindFile(name, kFileTypePng) : nullptr;
  }
  if (file == nullptr || !plat::FileExists(file)) return false;
  TexturePainter* painter = EnsureTexturePainter();
  painter->Reset();
  // The still stands in for the movie, which fills the window.
  painter->scaleToWindow = true;
  painter->SetRect(GetScreenRect());
  painter->AddStateImage(GetAppHooks()->GetDevice(), file, 1, false);
  SetImageState(1);
  // From here Render draws without a movie and SkipHandler passes messages on to the owner.
  m_bPicture = true;
  return true;
}

// Can be called with no movie open, when only the loop settings are reset. The textures stay until
// the next CreateFrameTextures or the destructor releases them.
void BinkWin::CloseMovie() {
  // A negative value means no repeat count, which leaves m_bLoop to decide at the end of the
  // movie.
  m_iRepeat = -1;
  m_bLoop = false;
  if (m_pMovie != nullptr) {
    media::MovieClose(m_pMovie);
    m_pMovie = nullptr;
    flags &= ~kBinkWinMovieOpenFlag;
    m_bClosed = true;
  }
}

// m_frames keeps its old value after a close, hence the test on the movie.
UINT BinkWin::GetFrameCount() { return m_pMovie != nullptr ? m_frames : 0; }

void BinkWin::Rewind() {
  if (m_pMovie != nullptr) media::MovieGoto(m_pMovie, 1);
}

void BinkWin::Seek(int delta) {
  if (m_pMovie == nullptr) return;
  // The sum is signed and 64 bits wide, so a step back past the start goes negative instead of
  // wrapping. With 100 frames, 5 - 20 = -15 and 95 + 10 = 105 both lead to frame 1.
  const long long target = static_cast<long long>(CurrentFrame()) + delta;
  media::MovieGoto(
      m_pMovie, target < 1 || target > static_cast<long long>(m_frames) - 1 ? 1 : static_cast<UINT>(target));
}

void BinkWin::ReleaseTextures() {
  for (IDirect3DTexture9* tile : m_tiles)
    if (tile != nullptr) tile->Release();
  // The three lists are indexed by the same tile number, so they are cleared together.
  m_tiles.clear();
  m_tileRects.clear();
  m_tileVertices.clear();
}

// Splits the frame into tiles of at most 256 by 256. A 640 by 480 frame gives (640 + 255) / 256 =
// 3 across and (480 + 255) / 256 = 2 down, six in all. If a texture fails, the tiles already made
// stay in m_tiles for a later ReleaseTextures.
bool BinkWin::CreateFrameTextures(IDirect3DDevice9* device) {
  ReleaseTextures();
  if (device == nullptr) return false;
  m_tileWidth = std::min(NextPowerOfTwo(m_frameWidth), kBinkMaxTile);
  m_tileHeight = std::min(NextPowerOfTwo(m_frameHeight), kBinkMaxTile);
  m_tilesAcross = (m_frameWidth + m_tileWidth - 1) / m_tileWidth;
  m_tilesDown = (m_frameHeight + m_tileHeight - 1) / m_tileHeight;
  for (UINT row = 0; row < m_tilesDown; ++row) {
    for (UINT column = 0; column < m_tilesAcross; ++column) {
      IDirect3DTexture9* texture = nullptr;
      if (FAILED(device->CreateTexture(m_tileWidth, m_tileHeight, 1, 0, m_textureFormat, D3DPOOL_MANAGED,
                                       &texture, nullptr)) ||
          texture == nullptr)
        return false;
      // Render can draw the tiles before the first frame has been copied; until then they show
      // this colour.
      FillBinkTile(texture, m_tileWidth, m_tileHeight, m_bytesPerPixel, m_copyFormat, colour);
      m_tiles.push_back(texture);
      const LONG x = static_cast<LONG>(column * m_tileWidth), y = static_cast<LONG>(row * m_tileHeight);
      // The last column and row hold only what is left of the frame: at 640 by 480, 128 pixels of
      // width and 224 of height.
      m_tileRects.push_back(
          RECT{x, y, static_cast<LONG>(std::min(m_tileWidth, m_frameWidth - column * m_tileWidth)),
               static_cast<LONG>(std::min(m_tileHeight, m_frameHeight - row * m_tileHeight))});
    }
  }
  return true;
}

// The tile rectangles hold {x, y, width, height}.
void BinkWin::BuildQuads() {
  // Both sizes are divisors below.
  if (m_frameWidth == 0 || m_frameHeight == 0) return;
  const RECT& screen = GetScreenRect();
  const float sx = static_cast<float>(m_drawWidth) / static_cast<float>(m_frameWidth);
  float sy = static_cast<float>(m_drawHeight) / static_cast<float>(m_frameHeight);
  float offset = 0.0f;
  if (m_bKeepAspect) {
    // One scale serves both axes and the picture is centred vertically: a 640 by 360 movie in a
    // 1024 by 768 window is scaled by 1.6 to a height of 576, with an offset of 96. A picture
    // taller than the window gets offset 0 and runs past the bottom.
    sy = sx;
    offset =
        std::max(0.0f, (static_cast<float>(m_drawHeight) - static_cast<float>(m_frameHeight) * sx) / 2.0f);
  }
  m_tileVertices.assign(m_tileRects.size() * 4, SCREENVERTEX{});
  for (std::size_t i = 0; i < m_tileRects.size(); ++i) {
    const RECT& r = m_tileRects[i];
    // The half-pixel shift lines texels up with pixel centres, as Direct3D 9 requires for
    // screen-space quads.
    const float left = static_cast<float>(screen.left) + static_cast<float>(r.left) * sx - 0.5f;
    const float top = static_cast<float>(screen.top) + offset + static_cast<float>(r.top) * sy - 0.5f;
    const float right = left + static_cast<float>(r.right) * sx;
    const float bottom = top + static_cast<float>(r.bottom) * sy;
    // Only the used part of a tile is mapped: 128 pixels in a 256-wide tile end at u = 0.5.
    SetBinkQuad(&m_tileVertices[i * 4], left, top, right, bottom, 0xFFFFFFFF,
                std::min(1.0f, static_cast<float>(r.right) / static_cast<float>(m_tileWidth)),
                std::min(1.0f, static_cast<float>(r.bottom) / static_cast<float>(m_tileHeight)));
  }
}

void BinkWin::BuildBackground() {
  const RECT& screen = GetScreenRect();
  // The texture coordinates stay 0, as DrawMovie draws this quad with no texture.
  SetBinkQuad(m_background, static_cast<float>(screen.left) - 0.5f, static_cast<float>(screen.top) - 0.5f,
              static_cast<float>(screen.right) - 0.5f, static_cast<float>(screen.bottom) - 0.5f, colour, 0.0f,
              0.0f);
}

void BinkWin::UpdateLayout() {
  // The base call goes first, as both quad builders read the window's screen rectangle.
  MWin::UpdateLayout();
  BuildBackground();
  if (m_pMovie != nullptr) BuildQuads();
}

void BinkWin::Hide(int mode) {
  MWin::Hide(mode);
  // Hiding ends playback, so showing the window again does not resume the movie.
  CloseMovie();
}

// Advances playback by at most one frame and returns true only when the movie has ended with no
// repeat or loop pending. The movie must be open.
bool BinkWin::PlayFrame() {
  // While the next frame is not due, nothing changes and the caller draws the tiles as they are.
  if (media::MovieWait(m_pMovie) != 0) return false;
  if (media::MovieDoFrame(m_pMovie) != 0) return false;
  // A frame that should be skipped is not copied, but playback still moves past it below.
  if (media::MovieShouldSkip(m_pMovie) == 0) {
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
      D3DLOCKED_RECT locked{};
      if (FAILED(m_tiles[i]->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr) continue;
      const RECT& r = m_tileRects[i];
      // Copies this tile's part of the frame to the texture's top left corner, with the
      // rectangle's right and bottom passed as width and height.
      media::MovieCopyToBufferRect(m_pMovie, locked.pBits, locked.Pitch, m_tileHeight, 0, 0,
                                   static_cast<UINT>(r.left), static_cast<UINT>(r.top),
                                   static_cast<UINT>(r.right), static_cast<UINT>(r.bottom),
                                   m_copyFormat | media::kMovieCopyExtraBits);
      m_tiles[i]->UnlockRect(0);
    }
  }
  media::MovieNextFrame(m_pMovie);
  // Frames count from 1 here: the last frame is frame m_frames.
  if (CurrentFrame() < m_frames) return false;
  if (m_iRepeat < 0) {
    if (!m_bLoop) return true;
    Rewind();
    return false;
  }
  // Kept as designed: a count of 0 clears the loop flag without a rewind,
  // so the movie plays on from its first frame once more and ends when it
  // reaches the last frame again.
  const int before = m_iRepeat--;
  if (before > 0)
    Rewind();
  else
    m_bLoop = false;
  return false;
}

// Draws the background quad, the tiles, or both. Once the movie has ended only the background is
// drawn, which blanks the last picture.
void BinkWin::DrawMovie(IDirect3DDevice9* device, bool ended) {
  BinkSavedState saved[] = {{D3DRS_ZWRITEENABLE, 0},
                            {D3DRS_ZENABLE, 0},
                            {D3DRS_LIGHTING, 0},
                            {D3DRS_ALPHABLENDENABLE, 0},
                            {D3DRS_MULTISAMPLEANTIALIAS, 0}};
  for (BinkSavedState& s : saved) {
    device->GetRenderState(s.state, &s.value);
    device->SetRenderState(s.state, 0);
  }
  DWORD addressU = 0, addressV = 0;
  device->GetSamplerState(0, D3DSAMP_ADDRESSU, &addressU);
  device->GetSamplerState(0, D3DSAMP_ADDRESSV, &addressV);
  // Clamping keeps filtering at a tile's edge from blending in texels of the opposite edge.
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  device->SetFVF(kScreenVertexFvf);
  if (m_bKeepAspect || ended) {
    // With no texture bound, the quad shows its vertex colour alone.
    device->SetTexture(0, nullptr);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_background, sizeof(SCREENVERTEX));
  }
  if (!ended) {
    // The second test stops at tiles whose four vertices have not been built.
    for (std::size_t i = 0; i < m_tiles.size() && i * 4 + 3 < m_tileVertices.size(); ++i) {
      device->SetTexture(0, m_tiles[i]);
      device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, &m_tileVertices[i * 4], sizeof(SCREENVERTEX));
    }
  }
  device->SetTexture(0, nullptr);
  device->SetSamplerState(0, D3DSAMP_ADDRESSU, addressU);
  device->SetSamplerState(0, D3DSAMP_ADDRESSV, addressV);
  for (const BinkSavedState& s : saved) device->SetRenderState(s.state, s.value);
}

// Drawing drives playback, so a hidden window does not advance its movie. With neither a movie nor
// a picture it returns E_FAIL before the base draws anything.
HRESULT BinkWin::Render(IDirect3DDevice9* device, FontManager* fontManager) {
  if (IsHidden()) return E_FAIL;
  if (m_pMovie != nullptr && device != nullptr) {
    if (m_drawWidth != width || m_drawHeight != height) {
      m_drawWidth = width;
      m_drawHeight = height;
      BuildQuads();
    }
    const bool ended = PlayFrame();
    DrawMovie(device, ended);
    if (ended) {
      if (m_bNotifyOwner) {
        SendToOwner(MWinMessage(kBinkWinEndedKind, id), 0, 0);
      } else if (HWND main = GetAppHooks()->GetMainWindow()) {
        // SendMessageA returns only after the main window has handled the message, so its handler
        // runs before the base class renders below.
        SendMessageA(main, WM_USER, 0, 0);
      }
    }
  } else if (!m_bPicture) {
    return E_FAIL;
  }
  // The mutex is recursive, so code called by the base can lock it again on this thread.
  std::lock_guard<std::recursive_mutex> lock(childLock);
  return MWin::Render(device, fontManager);
}

LONG BinkWin::SkipHandler(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* self = static_cast<BinkWin*>(window);
  // With a picture showing, the message goes to the owner with its high word kept and this
  // window's id in the low word: 0x00050003 with id 0x12 becomes 0x00050012.
  if (self->m_bPicture) return self->SendToOwner((message & 0xFFFF0000u) | self->id, wparam, lparam);
  const DWORD kind = MWinKind(message);
  bool skip = false;
  if (kind == MWIN_MSG_LCLICK)
    skip = self->m_bKeepAspect && self->CurrentFrame() > kBinkClickSkipFrame;
  else if (kind == MWIN_MSG_CHAR)
    skip = (wparam & 0xFFFF) == kBinkCharSkipValue;
  else if (kind == MWIN_MSG_KEY_DOWN)
    skip = true;
  if (!skip) return 0;
  // Closed before the owner is told, so a movie that the owner opens in response is not closed by
  // this call.
  self->CloseMovie();
  self->SendToOwner(MWinMessage(kBinkWinSkippedKind, self->id), 0, 0);
  return 1;
}

// Returns false only when there is no movie window. A movie that fails to open still returns true,
// and the main window learns of it through WM_USER + 1.
bool PlayFullScreenMovie(const char* path) {
  if (g_pMovieWnd == nullptr) return false;
  if (g_pRootWindow != nullptr) g_pRootWindow->HideChildren(0);
  // Shown after the root's children are hidden, so the movie window ends up visible even if it is
  // one of them.
  g_pMovieWnd->Show();
  g_pMovieWnd->BringToFront(1);
  if (g_pSoundSystem != nullptr) g_pSoundSystem->SetSuspended(true);
  if (g_pMovieWnd->OpenMovie(path, 30, 0, 1) != 0) {
    g_pMovieWnd->CloseMovie();
    if (HWND main = GetAppHooks()->GetMainWindow()) SendMessageA(main, WM_USER + 1, 0, 0);
  }
  return true;
}
