// Moving between the shell and a running game: the galaxy-creation thread the
// shell owns, resetting the screens before a load or a new galaxy, beginning
// a game once the galaxy holds one, and the processes that create, load and
// save games behind the loading dialog.
//
// Game-model steps run under the game-state lock; screen steps go through
// the shell screens (shell/shell_screens.h).
//
// Main thread.
#pragma once

#include <functional>
#include <string>

#include "flow/process.h"
#include "platform/win_types.h"

class classGalaxy;

// Whether the game windows exist (the program installs its check; without
// one they count as existing).
using GameWindowsQuery = bool (*)();
void SetGameWindowsQuery(GameWindowsQuery query);

// ---- The galaxy-creation thread (one, owned here, building g_pGalaxy from
// g_GameSetup)

// Stops a running creation first, then starts one from setup (g_GameSetup
// when null; a given record must outlive the creation). false when no
// galaxy exists or no thread could be made.
struct GameSetupRecord;
bool StartGalaxyCreationThread(GameSetupRecord* setup = nullptr);
// Cancels a running creation cooperatively and joins it (the galaxy is left
// cleared), and stops the planet-surface thread. Nothing without one.
void StopGalaxyCreationThread();
// The creation process's step: cancels, joins and starts in one call (there
// is no forced kill to let settle). elapsedMs is added to waitedMs; true once
// a new creation runs.
bool RestartGalaxyCreationThread(LONG elapsedMs, DWORD& waitedMs);
bool IsGalaxyCreationThreadRunning();
// The galaxy setup's Next. With no creation running, or with one running
// and settingsChanged answering true, rewriteSetup fills g_GameSetup and a
// CCreateGalaxyProcess is attached; a creation that runs is cancelled and
// joined first, since its thread reads the record. One running unchanged is
// kept. True when a process was attached (false without a process manager).
bool StartGalaxyCreationForSetup(const std::function<bool()>& settingsChanged,
                                 const std::function<void()>& rewriteSetup);

// ---- Entering and leaving a game

// Loading and not in game; from the second call of a run on, also the screen
// reset and the removal of the planet thumbnails in the user data folder's
// "Gfx/Thumbnails" (nothing outside it); the base game's reset ends with
// the resource flush (IShellScreens::FlushResourceManager).
void ResetGameScreens();
// The galaxy holds a complete game: the starting point, the opening journal
// entry, then play (or the scenario's opening movie first).
void UIBeginGame();
int UIBeginGameHelper();
// A game start waiting for the scenario's opening movie, carried out once
// when the movie ends (the root input hook).
bool IsGameStartPending();
// Leaves the game start to the end of the movie UIBeginGame queued.
void DeferGameStart();
void FinishGameStart();
// Forgets the run's flags (tests).
void ResetGameStartState();

// The restart key: a new game at once from the remembered setup
// (g_GameSetup). The surface thread, a running creation and the AI workers
// stop first, so one thread alone builds the new galaxy; a campaign goes to
// its screen and an online-ranked game without an account to the title and
// the ranking screen instead. true when a new game began.
bool RestartGameFromRememberedSetup();

// ---- Saving from the turn and the quick-save key

// Queue a save process: the automatic save (also the galaxy's autosave
// handler, installed by InstallShellAutosave) and the quick save.
void StartAutoSave();
void StartQuickSave();
// Makes classGalaxy::StartAutosave go through StartAutoSave (with its
// dialog); the headless runner keeps the immediate save.
void InstallShellAutosave();

// ---- The processes (types 13, 14 and 15)

class CCreateGalaxyProcess : public CProcess {
 public:
  CCreateGalaxyProcess();
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;

 private:
  DWORD m_dwWaited = 0;
};

class CCreateNewGameProcess : public CProcess {
 public:
  CCreateNewGameProcess();
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;
};

class CQuickCreateNewGameProcess : public CProcess {
 public:
  CQuickCreateNewGameProcess();
  void OnUpdate(LONG elapsedMs) override;
};

class CLoadGameProcess : public CProcess {
 public:
  CLoadGameProcess();
  // folder: a campaign's folder or null; name null: the automatic save.
  void SetLoadInfo(const char* folder, const char* name);
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;

 private:
  std::string m_SaveName;
  std::string m_Folder;
  bool m_bChecked = false;
};

class CSaveGameProcess : public CProcess {
 public:
  CSaveGameProcess();
  // Without a name the save is the automatic save, whatever autosave says.
  void SetSaveInfo(const char* folder, const char* name, LONG autosave);
  void OnInitialize() override;
  void OnUpdate(LONG elapsedMs) override;
  void Kill() override;

 private:
  std::string m_SaveName;
  std::string m_Folder;
  LONG m_lAutosave = 0;
  bool m_bSaved = false;
};
