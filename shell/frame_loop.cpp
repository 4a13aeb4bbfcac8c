#include "shell/frame_loop.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle_textures.h"
#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/ini_file.h"
#include "core/render_lock.h"
#include "core/sound_system.h"
#include "core/string_table.h"
#include "core/tick_counter.h"
#include "data/game_types.h"
#include "flow/game_session.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_turn.h"
#include "graphics/display_random.h"
#include "graphics/lit_node.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "render9/d3dx9.h"
#include "render9/d3dx9core.h"
#include "render9/dxerr.h"
#include "scene3d/resource_manager.h"
#include "shell/audio_port_impl.h"
#include "shell/bink_win.h"
#include "shell/composition_root.h"
#include "shell/game_start.h"
#include "shell/main_window.h"
#include "shell/mouse_cursor.h"
#include "shell/observer_run.h"
#include "shell/omnirank_client.h"
#include "shell/player_waits.h"
#include "shell/port_call_queue.h"
#include "shell/preferences.h"
#include "shell/program_options.h"
#include "shell/render_device.h"
#include "shell/root_input_hook.h"
#include "shell/root_window.h"
#include "shell/save_file_manager.h"
#include "shell/shell_folders.h"
#include "shell/shell_links.h"
#include "shell/shell_ports.h"
#include "shell/shell_screens.h"
#include "shell/shell_sound.h"
#include "shell/shell_utilities.h"
#include "shell/turn_steps.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/screen_registry.h"
#include "ui/screens/fleet/invasion_wnd.h"
#include "ui/screens/game/info_icons.h"
#include "platform/safeguards.h"

namespace {

struct LoopState {
  bool initialised = false;
  bool gameInitialised = false;
  std::unique_ptr<TickCounter> frameTicks;
  int tickCount = 0;
  LONGLONG frequency = 0;
  LONGLONG twoSeconds = 0;
  LONGLONG lastStatsCounter = 0;
  int statsFrames = 0;
  char statsText[64] = "";
  std::unique_ptr<FontManager> fonts;
  std::string firstFace;
  std::string privateFamilies[2];
  ID3DXSprite* shellSprite = nullptr;
  std::unique_ptr<CGameSession> session;
  CProcessManager::Owner processes;
  ShellFrameRecord last;
  // The observed turns finished when a headless AI test run last drew.
  size_t drawnTurns = static_cast<size_t>(-1);
};

LoopState& L() {
  static LoopState state;
  return state;
}

LONGLONG LoopCounter() { return FrameClockCounter(); }

void SleepFrame(DWORD ms) { FrameClockSleep(ms); }

const char* kFontFiles[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

// Further steps of a turn get a frame's logic this long at most: the map
// stays smooth while they run.
constexpr LONGLONG kQuietTurnStepsMs = 25;

// Between two frames of the title, the setup screens or the loading
// dialog, a thread that waits for the game-state lock (the new game's
// creation, whose steps take it one at a time) gets it. The lock is not
// fair: this thread, which holds it for a whole frame, takes it again before
// a woken waiter runs, and the creation went on at one step a frame at
// best. The share is bounded, so the loading dialog's frames go on; it ends
// once the lock has been free and unasked for a moment.
constexpr DWORD kGameStateShareMs = 40;
void LetGameStateWaitersIn() {
  plat::RecursiveMutex& lock = GameStateLock();
  if (lock.IsOwnedByCurrentThread() || !lock.HasWaiters()) return;
  const LONGLONG until = plat::PerformanceCounter() + plat::PerformanceFrequency() * kGameStateShareMs / 1000;
  int quiet = 0;
  while (quiet < 2 && plat::PerformanceCounter() < until) {
    plat::SleepMs(1);
    quiet = lock.HasWaiters() || lock.IsLocked() ? 0 : quiet + 1;
  }
}

// The throttle spares the machine for a player who watches the frames. A
// run without a window (-HEADLESS) has nobody to show them to, and an AI
// test run plays as fast as its runner does, from its start: neither
// sleeps.
bool FramesThrottled() {
  return g_ShellSettings.gfxThrottleFrameRate != 0 && g_ProgramOptions.headless == 0 && !g_bAITestMode;
}

// A headless AI test run draws its first frame and the frame after each
// finished turn, not every frame of the game's making and of the turns:
// nobody sees them, and drawing them all took most of the run's time beside
// the runner's. The drawing still runs once a turn, on the turn's settled
// state.
bool FrameDrawn() {
  if (g_ProgramOptions.headless == 0 || !g_bAITestMode) return true;
  const size_t turns = ObservedTurnsFinished();
  if (turns == L().drawnTurns) return false;
  L().drawnTurns = turns;
  return true;
}

// Every 30 ticks the 3D library lets go of the textures, meshes and effects
// that nothing holds any more, while the player leaves "FlushResourceManager"
// on and a game runs with no battle shown: a battle's ships and explosions
// stay loaded for the battle's whole length. The battle window, like every
// game window, exists once a game runs.
void FlushUnusedResources() {
  if (g_ShellSettings.flushResourceManager == 0) return;
  if (!AreGameWindowsCreated() || g_pGameSession == nullptr || !g_pGameSession->IsInGame()) return;
  IShellScreens& screens = ShellScreens();
  if (screens.IsBattleWindowShown() || g_bPreventMoveShip) return;
  screens.FlushResourceManager();
}

}  // namespace

const ShellFrameRecord& GetLastFrame() { return L().last; }
bool IsGameLoopInitialized() { return L().initialised; }
FontManager* GetShellFontManager() { return L().fonts.get(); }

void AdvanceFrameTickCounter() {
  if (L().frameTicks) L().frameTicks->UpdateAll();
}

void CreateFonts(IDirect3DDevice9* device) {
  L().fonts = std::make_unique<FontManager>();
  const std::string folder = GetInstallPath() + "/fonts/";
  L().fonts->LoadFaceAliases(folder + "FontAliases.ini");
  for (int i = 0; i < 2; ++i) {
    std::string family;
    if (L().fonts->AddPrivateFont(folder + kFontFiles[i], family)) L().privateFamilies[i] = family;
  }
  L().firstFace = L().privateFamilies[0].empty() ? "DejaVu Sans" : L().privateFamilies[0];
  L().fonts->CreateFont("FrameRate", L().firstFace, 12, false, false, device);
  L().fonts->CreateFont("TooltipFont", L().firstFace, 10, false, false, device);
  SetFontManager(L().fonts.get());
}

void LoadStringTablesAndKeyMaps() {
  CreateKeyMaps();
  if (g_pStringTable == nullptr) g_pStringTable = new StringTable();
  const std::string english = GetInstallPath() + "/Data/English/*.str";
  g_pStringTable->LoadFiles(english.c_str());
}

void LoadModStringTables(const std::string& modFolder) {
  if (g_pStringTable == nullptr) return;
  for (const std::string& path : ListModFiles(modFolder, "Data", "*.str")) {
    std::vector<unsigned char> bytes;
    if (!plat::ReadWholeFile(path, bytes)) continue;
    // Zeroed tail: the text ends in a NUL whatever the file holds.
    bytes.resize(bytes.size() + 10, 0);
    g_pStringTable->Parse(reinterpret_cast<char*>(bytes.data()), static_cast<unsigned>(bytes.size()), path.c_str());
  }
}

void RegisterModGraphics(const std::string& modFolder) {
  // The resource manager walks the folder itself and takes a linked file
  // only when it stays inside the folder given.
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
    ResourceManagerRegisterFiles((modFolder + "/Gfx").c_str(), pattern);
}

void GameInitialize() {
  ScopedStopwatch watch("GameInitialize: ");
  const std::string install = GetInstallPath();
  if (FAILED(InitializeGlobalResourceManager())) DebugError("Failed to create Global Resource Manager");
  ResourceManagerSetBaseDirectory("Gfx");
  for (const char* pattern : {"*.png", "*.dds", "*.x", "*.fx"})
    ResourceManagerRegisterFiles((install + "/gfx").c_str(), pattern);
  InstallShellGraphicsPort();
  LoadStringTablesAndKeyMaps();
  CreateShellSoundSystem();
  DebugMessage("initailizing bink");
  InitBinkSound(g_pSoundSystem != nullptr ? g_pSoundSystem->OpenDigitalDriver() : nullptr);
  RegisterGameMediaFiles();
  // The screen packages: the install's, then those under the working
  // folder (the active mod's come over them once the data is loaded).
  RegisterScreenDirectory((install + "/Screens").c_str(), 0);
  RegisterScreenDirectory("Screens", 0);
  // The active mod's texts, movies and pictures, its graphics (which the
  // texture painter finds first through the resource manager), then its
  // sounds, each over the game's.
  const std::string modFolder = AreModsEnabled() ? GetModsDirectory() : std::string();
  if (!modFolder.empty()) {
    LoadModStringTables(modFolder);
    RegisterModMediaFiles(modFolder);
    RegisterModGraphics(modFolder);
  }
  ApplySoundPreferences(modFolder);
  InstallShellAudioPort();
  // The graphics' video switches and the global ambient, read once.
  ApplyGraphicsPreferences([](void*, const char* section, const char* key,
                              int fallback) { return GetPreferenceInt(section, key, fallback); },
                           nullptr);
  SetScreenShotFormat(GetPreferenceInt("GameOptions", "ScreenShotFormat", 0));
  InstallRootInputHook();
  NameRootWindow();
  CreateToolTipWindow(g_ShellSettings.enableToolTips != 0);
  DebugMessage("Create setup screens.");
  {
    ScopedStopwatch screens("Create Screens: ");
    StartIntro();
  }
  L().gameInitialised = true;
}

void GameLoopInitialize() {
  // The time seeds the display's stream only: the rules' streams belong to
  // the galaxy and stay reproducible.
  g_DisplayRandom.Seed(static_cast<unsigned int>(std::time(nullptr)));
  // The thread that runs the frames runs the workers' port calls.
  GetPortCallQueue().SetMainThread(std::this_thread::get_id());
  DebugMessage("***** Initializing Game *****");
  ScopedStopwatch watch("GameLoopInitialize: ");
  // Screens composed by the texture painter are not written anywhere: no
  // folder is made relative to the working directory.
  CreateFonts(g_pD3DDevice);
  L().session = std::make_unique<CGameSession>();
  L().session->SetInGame(false);
  g_pGameSession = L().session.get();
  InstallOmnirankClient(*L().session, g_pStringTable, GetApplicationTitle(), GetUserDataDirectory());
  L().processes = CProcessManager::Create();
  g_pProcessManager = L().processes.get();
  CreateSaveFileManager();
  g_pInfoIconBar = new CInfoIconBar();
  L().frameTicks = std::make_unique<TickCounter>(0);
  L().frameTicks->Start();
  L().frequency = FrameClockFrequency();
  if (L().frequency <= 0) DebugError("*** Call to QueryPerformanceFrequency failed ***");
  DebugMessage("Timer Frequency is %x %x", static_cast<unsigned>(static_cast<ULONGLONG>(L().frequency) >> 32),
               static_cast<unsigned>(L().frequency & 0xFFFFFFFF));
  L().twoSeconds = L().frequency * 2;
  // The FRAMERATE option shows the statistics from the first frame.
  SetFrameRateShown(g_ShellSettings.frameRate != 0);
  GameInitialize();
  DebugMessage("Set mouse.");
  if (g_ShellSettings.hardwareMouseCursor) SetSoftwareCursor(false);
  if (!IsSoftwareCursorShown()) {
    if (HCURSOR pointer = LoadAppCursor(104)) SetAppCursor(pointer);
  }
  GetFrameSeconds();  // the first frame counts from here
  L().lastStatsCounter = LoopCounter();
  DebugMessage("Set update timer.");
  L().frameTicks->SetTickRate(50);
  if (D3DXCreateSprite(g_pD3DDevice, &L().shellSprite) != S_OK) L().shellSprite = nullptr;
  L().initialised = true;
}

void RunFrame() {
  if (g_pD3DDevice == nullptr) return;
  if (!L().initialised) GameLoopInitialize();
  // The messages of this pass (an End Turn pressed) were dispatched just
  // before.
  const LONGLONG frameBegin = LoopCounter();
  const TurnStepClock clock{&LoopCounter, L().frequency};
  ShellFrameRecord& frame = L().last;
  frame.seconds = GetFrameSeconds();
  frame.milliseconds = static_cast<LONG>(frame.seconds * 1000.0f);
  frame.slept = false;
  const bool tick = L().frameTicks && L().frameTicks->IsTickPending();
  if (tick) L().frameTicks->ClearTick();
  AdvanceShellSound(frame.seconds, tick, g_bAppActive);
  if (tick) {
    ++L().tickCount;
    SnapshotShellAudioPort();
  }
  IGameFrame* game = g_GameFrame.Get();
  IRootWindow* root = g_RootWindow.Get();
  ShellScreens().NextFrame();
  if (AreInitialWindowsCreated() && root != nullptr) root->DispatchTicks(frame.seconds);
  AdvanceCursorObject(frame.seconds);
  // An AI test run begins outside the lock: it stops and starts workers.
  ObserverFrameBegin();
  LONGLONG drawTicks = 0;
  bool watched = false;
  bool drawn = false, gameScreenShown = false, inGameFrame = false;
  {
    // The game state is changed here and read by the drawing below; the
    // render lock comes second, inside it.
    GameStateGuard state;
    const LONGLONG logicBegin = LoopCounter();
    const bool inGame = AreGameWindowsCreated() && g_pGameSession != nullptr && g_pGameSession->IsInGame();
    inGameFrame = inGame;
    if (inGame && game != nullptr) {
      game->UpdateGameScreen();
      game->UpdateMap(frame.seconds < 0.1f ? frame.seconds : 0.1f);
      game->UpdateSectorMapper();
    }
    // The workers' port calls of the last frame, in the order made.
    GetPortCallQueue().RunQueued();
    // An AI test run steps the game logic on the runner's fixed step.
    const bool observed = ObserverFrameStepLocked();
    if (!observed && g_pProcessManager != nullptr) g_pProcessManager->UpdateProcesses(frame.milliseconds);
    if (game != nullptr) game->UpdatePopups();
    TurnStepsEnd steps = TurnStepsEnd::Idle;
    if (inGame && !observed && game != nullptr) {
      game->UpdateTurn(frame.seconds);
      steps = RunQuietTurnSteps(clock, logicBegin + L().frequency * kQuietTurnStepsMs / 1000);
    }
    watched = inGame && !observed;
    gameScreenShown = inGame && !ShellScreens().IsLoadingDialogShown();
    if (watched) WatchEndTurnLogic(frameBegin, LoopCounter() - logicBegin, steps);
    if (frame.milliseconds < 10 && FramesThrottled()) {
      SleepFrame(5);
      frame.slept = true;
    }
    if (FrameDrawn()) {
      const LONGLONG drawBegin = LoopCounter();
      RenderLockGuard render;
      RenderFrame();
      drawTicks = LoopCounter() - drawBegin;
      drawn = true;
    }
  }
  if (drawn) NoteFramePresented(gameScreenShown);
  if (!inGameFrame) LetGameStateWaitersIn();
  if (watched) WatchEndTurnPresented(clock, drawTicks);
  if (ObserverFrameEnd()) {
    SetProgramExitCode(ObserverExitCode());
    PostCloseMessage();
  }
  if (L().tickCount >= 30) {
    L().tickCount = 0;
    FlushUnusedResources();
  }
  ++frame.frames;
  CountProgramFrame();
}

void RenderFrame() {
  IDirect3DDevice9* d = g_pD3DDevice;
  if (d == nullptr) return;
  d->SetRenderState(D3DRS_DITHERENABLE, 1);
  d->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  d->SetRenderState(D3DRS_LIGHTING, 1);
  d->SetRenderState(D3DRS_NORMALIZENORMALS, 1);
  d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
  d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  d->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, GetMultisampleType() != D3DMULTISAMPLE_NONE ? 1 : 0);
  d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  SetAmbientColor(0xFFFFFFFF);
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = D3DCOLORVALUE{1, 1, 1, 1};
  light.Specular = D3DCOLORVALUE{0, 0, 0, 1};
  light.Ambient = D3DCOLORVALUE{1, 1, 1, 1};
  light.Direction = D3DVECTOR{0, 0, 1};
  d->SetLight(0, &light);
  d->LightEnable(0, 1);
  if (SUCCEEDED(d->BeginScene())) {
    if (IRootWindow* root = g_RootWindow.Get()) root->Render(d);
    DrawFrameStatistics();
    d->EndScene();
  }
  const HRESULT hr = d->Present(nullptr, nullptr, nullptr, nullptr);
  if (SUCCEEDED(hr)) return;
  DebugMessage("Error flipping back buffer to primary buffer.");
  DebugMessage("%s: %s", DXGetErrorString(hr), DXGetErrorDescription(hr));
  switch (static_cast<DWORD>(hr)) {
    case 0x8007000Eu:
      DebugMessage("Call to Present returned Out of Memory.");
      break;
    case 0x8876017Cu:
      DebugMessage("Call to Present returned Out of Video Memory.");
      break;
    case 0x88760818u:
      DebugMessage("Call to Present returned Unsupported Color Arg.");
      break;
    case 0x88760827u:
      DebugMessage("Encountered internal driver error.");
      break;
    case 0x88760868u:
      DebugMessage("Attempting to reset device.");
      LoseDeviceObjects();
      ResetDevice();
      break;
    case 0x8876086Cu:
      DebugMessage("DirectX reporting an Invalid Call.");
      break;
    default:
      DebugMessage("Unknown error when flipping back buffer to primary buffer.");
      break;
  }
}

void DrawFrameStatistics() {
  if (!IsFrameRateShown()) return;
  ++L().statsFrames;
  const LONGLONG now = LoopCounter();
  if (L().twoSeconds > 0 && now - L().lastStatsCounter > L().twoSeconds) {
    const double seconds =
        static_cast<double>(now - L().lastStatsCounter) / static_cast<double>(L().frequency);
    const char* path = g_ShellSettings.gfxForceTnL ? "TnL" : "Shader";
    const bool paused = g_pGameSession != nullptr && g_pGameSession->IsLoading();
    std::snprintf(L().statsText, sizeof(L().statsText), paused ? "Game Paused: %3.1f (%s)" : "%3.1f (%s)",
                  L().statsFrames / seconds, path);
    // Logged as well, every two seconds while shown: a player's report or a
    // script reads the figure the screen showed.
    DebugMessage("Frame rate: %s", L().statsText);
    L().statsFrames = 0;
    L().lastStatsCounter = now;
  }
  if (L().fonts && L().statsText[0] != '\0') {
    RECT r{0, 70, 200, 150};
    L().fonts->DrawText("FrameRate", L().statsText, r, 0, 0xFF000000, L().shellSprite, 0, false, 0, 0);
  }
}

void LoseFrameDeviceObjects() {
  if (L().shellSprite != nullptr) L().shellSprite->OnLostDevice();
}

void RestoreFrameDeviceObjects() {
  if (L().shellSprite != nullptr) L().shellSprite->OnResetDevice();
  // The invasion's units hold frames of their models, which a reset rebuilt.
  if (g_pInvasionWnd != nullptr) g_pInvasionWnd->RestoreUnits();
}

void DestroyLoopObjects() {
  if (L().processes) L().processes->DetachAll();
  g_pProcessManager = nullptr;
  L().processes.reset();
  delete g_pInfoIconBar;
  g_pInfoIconBar = nullptr;
  DestroySaveFileManager();
}

void GameUninitialize() {
  DebugMessage("GameUninitialize start");
  // An AI test run's runner and workers go before the galaxy.
  StopObserverRun();
  if (g_pGameSession != nullptr) g_pGameSession->SetInGame(false);
  // The worker threads (galaxy creation, planet surfaces, AI) are cancelled
  // and joined before the galaxy goes, never killed.
  if (IGameFrame* game = g_GameFrame.Get()) game->DestroyGameObjects();
  DestroyLoopObjects();
  // The battles' textures are let go before the scenes and the resource
  // manager that made them.
  ClearBattleTextures();
  // The workers are gone: the ports go back to their defaults before the
  // screens and the resource manager they work on.
  RemoveShellAudioPort();
  DestroyMediaRegistry();
  DestroyShellSoundSystem();
  RemoveShellGraphicsAndBattlePorts();
  RemoveShellUiPort();
  ReleaseStringTablesAndKeyMaps();
  g_pGameSession = nullptr;
  L().session.reset();
  if (IRootWindow* root = g_RootWindow.Get()) root->DeleteChildren();
  // The windows' shared images go with the windows, before the device: a
  // leftover is logged with its name.
  ReleaseAllNamedTextures();
  ResetStartUpScreens();
  ResetGameStartState();
  L().frameTicks.reset();
  if (L().fonts) {
    for (std::string& family : L().privateFamilies)
      if (!family.empty()) L().fonts->RemovePrivateFont(family);
    SetFontManager(nullptr);
    L().fonts.reset();
  }
  if (L().shellSprite != nullptr) {
    L().shellSprite->Release();
    L().shellSprite = nullptr;
  }
  if (L().gameInitialised) {
    DestroyGlobalResourceManager();
    L().gameInitialised = false;
  }
  if (g_pD3DDevice != nullptr) g_pD3DDevice->EvictManagedResources();
  DebugMessage("GameUninitialize end");
}

void ResetFrameLoopState() {
  GameUninitialize();
  ResetEndTurnWatch();
  L().~LoopState();
  new (&L()) LoopState();
}
