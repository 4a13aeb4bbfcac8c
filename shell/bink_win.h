// The movie window: BinkWin plays a movie of the media registry into
// textures of at most 256 x 256 pixels (one per tile of the frame) and draws
// them as screen-space quads over its rectangle; when the registry has no
// movie of the name it shows the picture of that name instead. The intro
// plays in the full-screen one ("FullscreenBink", g_pMovieWnd); screens make
// their own as the "Bink" control.
//
// Movies are found by short name (no folder, no extension) as type 'BINK':
// the shell registers "*.webm" beside every "*.bik" mask, so a name written
// "...\x.bik" plays "x.webm". Pictures: the resource manager's file of the
// name with ".png", else the media registry's 'PNG ' of the short name.
//
// At its natural end a movie notifies its owner (kind 0x0400, with the
// notify flag) or the main window (WM_USER, which reaches the root window's
// hook as 0x0400); a skip (a key, or a click on a keep-aspect movie past
// frame 10) closes the movie and sends the owner kind 0x0401.
//
// The frame copy follows the back buffer: 32 bits for X8R8G8B8 and
// A8R8G8B8, else 16 bits in the red and green bit counts measured when the
// device was made (5-5-5, 5-6-5 or 6-5-5). A layout outside those, a frame
// side above 4096, an empty frame or a movie without frames does not open
// (OpenMovie answers 1, with a log line, before any texture is made).
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "core/file_registry.h"
#include "ui/framework/layered_canvas.h"
#include "ui/framework/mwin.h"
#include "ui/screens/game/headline_wnd.h"

namespace media {
struct Movie;
struct DigitalDriver;
}  // namespace media

constexpr DWORD kFileTypePng = 0x474E5020u;  // "PNG "
// The window flag set while a movie is open.
constexpr DWORD kBinkWinMovieOpenFlag = 0x80;
// Notification kinds: the movie reached its end; it was skipped.
constexpr DWORD kBinkWinEndedKind = 0x0400;
constexpr DWORD kBinkWinSkippedKind = 0x0401;

// The media registry (short name and type to file); null before
// InitBinkSound and after DestroyMediaRegistry.
extern FileRegistry* g_pMediaRegistry;
// Makes the registry when missing and plays movie sound on the driver
// (null: movies play without sound). Nonzero on success.
int InitBinkSound(media::DigitalDriver* driver);
// Adds every file matching the mask under the type, a later name replacing
// an earlier one; how many were added (0 without a registry).
int RegisterMediaFiles(const char* mask, DWORD type);
void DestroyMediaRegistry();
// The shell's registrations of GameInitialize: movies ('BINK', "*.bik"
// and "*.webm") and pictures ('PNG ') of the install folder, the working
// directory and the user data folder.
void RegisterGameMediaFiles();
// The active mod's registrations over those: its movies ("Movies",
// "Movies\techs") and pictures ("Gfx", "Gfx\Race"), only files that lie
// inside the mod folder. How many were added.
int RegisterModMediaFiles(const std::string& modFolder);

class BinkWin : public MWin {
 public:
  explicit BinkWin(MWin* parent);
  ~BinkWin() override;

  void UpdateLayout() override;
  HRESULT Render(IDirect3DDevice9* device, FontManager* fontManager) override;
  void Hide(int mode) override;

  // 0 when the movie or its picture shows, 1 when neither could.
  int OpenMovie(const char* path, int frameRate, int loop, int soundOn);
  void CloseMovie();
  UINT GetFrameCount();
  void Rewind();
  void Seek(int delta);

  // Scale to the window's width, centred with bands; a click may skip.
  void SetKeepAspect(bool on) { m_bKeepAspect = on; }
  // The natural end notifies the owner rather than the main window.
  void SetNotifyOwner(bool on) { m_bNotifyOwner = on; }
  // Plays count more times before the end counts (-1: none counted).
  void SetRepeatCount(int count) { m_iRepeat = count; }

  bool IsMovieOpen() const { return !m_bClosed; }
  bool IsShowingPicture() const { return m_bPicture; }
  bool IsLooping() const { return m_bLoop; }
  int RepeatCount() const { return m_iRepeat; }
  // The frame last shown (from 1), 0 without one.
  UINT CurrentFrame() const;
  D3DFORMAT TextureFormat() const { return m_textureFormat; }
  DWORD CopyFormat() const { return m_copyFormat; }
  UINT TileWidth() const { return m_tileWidth; }
  UINT TileHeight() const { return m_tileHeight; }
  UINT TilesAcross() const { return m_tilesAcross; }
  UINT TilesDown() const { return m_tilesDown; }
  const std::vector<RECT>& TileRects() const { return m_tileRects; }
  const std::vector<IDirect3DTexture9*>& TileTextures() const { return m_tiles; }
  // Four vertices a tile, in tile order; then four of the background.
  const std::vector<SCREENVERTEX>& TileVertices() const { return m_tileVertices; }
  const SCREENVERTEX* BackgroundVertices() const { return m_background; }

 private:
  static LONG SkipHandler(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
  // false for a pixel layout the copy cannot write.
  bool ChooseTextureFormat();
  bool CreateFrameTextures(IDirect3DDevice9* device);
  void BuildQuads();
  void BuildBackground();
  void ReleaseTextures();
  bool ShowPicture(const char* path);
  // Steps 1 and 2 of a frame: true when the movie reached its end.
  bool PlayFrame();
  void DrawMovie(IDirect3DDevice9* device, bool ended);

  media::Movie* m_pMovie = nullptr;
  bool m_bClosed = true;
  UINT m_frameWidth = 0, m_frameHeight = 0, m_frames = 0;
  std::string m_path;
  int m_iFrameRate = 30;
  bool m_bLoop = false;
  int m_iRepeat = -1;
  bool m_bKeepAspect = false;
  bool m_bNotifyOwner = false;
  bool m_bPicture = false;
  DWORD m_copyFormat = 0;
  UINT m_bytesPerPixel = 4;
  D3DFORMAT m_textureFormat = D3DFMT_UNKNOWN;
  short m_drawWidth = 0, m_drawHeight = 0;
  UINT m_tileWidth = 0, m_tileHeight = 0, m_tilesAcross = 0, m_tilesDown = 0;
  std::vector<IDirect3DTexture9*> m_tiles;
  std::vector<RECT> m_tileRects;
  std::vector<SCREENVERTEX> m_tileVertices;
  SCREENVERTEX m_background[4] = {};
};

// A child movie window of parent with the id: black background, 30 frames
// per second, closed, no counted repeats.
BinkWin* CreateBinkWin(MWin* parent, WORD id);

// The screens' movie player (IMoviePlayer): their "Bink" controls are movie
// windows, and the full-screen movie is g_pMovieWnd's.
class BinkMoviePlayer : public IMoviePlayer {
 public:
  MWin* MakeMovieControl(MWin* parent, WORD windowId) override { return CreateBinkWin(parent, windowId); }
  int OpenMovie(MWin* control, const char* path, int framesPerSecond, int loop, int sound) override;
  void CloseMovie(MWin* control) override;
  void NotifyOwnerAtEnd(MWin* control) override;
  void CloseFullScreenMovie() override;
};

// The full-screen movie window of the run (made by CreateInitialWindows),
// null before.
extern BinkWin* g_pMovieWnd;
// The full-screen movie: every child of the root hidden, the movie window
// shown in front, sound suspended, the movie opened at 30 frames per second
// with sound; one that cannot play closes and tells the main window
// (0x0401). false without a movie window.
bool PlayFullScreenMovie(const char* path);
