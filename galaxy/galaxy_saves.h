// GalaxySaves: saved games and the state hash.
//
// Reached as classGalaxy::Saves(); its state lives in the classGalaxy object.
//
//
// A saved game is one file: u32 version, u32 game-over code, sections of a
// 20-byte zero-padded tag and their content, the end tag and the u32
// checksum of every byte before it. Saving builds the whole file in memory
// and writes it through plat::ReplaceFile, so a failed write keeps the old
// save. Loading first scans the whole file (every tag, length and count
// bounded, the end tag required) and only then empties the galaxy and
// fills it; a failure at any point logs the section and record and leaves
// an emptied galaxy, never half a game. Main thread, while no worker plans.
#pragma once

#include <string>
#include <vector>

#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class MemBuffer;

class GalaxySaves : public GalaxyPart {
 public:
  // The autosave of the player's turn (the saved-games package starts it).
  void StartAutosave();

  // An AI-only game autosaves only when its run allows it.
  bool m_bAITestAllowsSaving = false;

  // The state hash of the galaxy (see galaxy_hash.h): the counts and every
  // map object; the calendar, the phase, the event state, the laws; every
  // empire's treasury, research and relations; every planet's population;
  // every ship's id, owner, design, tile and hit points. Equal games give
  // equal hashes on every machine and in both worker modes; a package that
  // adds game state adds its fields here.
  ULONGLONG ComputeStateHash() const;

  static DWORD GetSaveVersion();
  static DWORD GetShipDesignVersion();
  static DWORD GetCustomRaceVersion();

  LONG m_lCheater = 0;

  bool IsCheater() const { return m_lCheater != 0; }

  // 1 when the file was written, 0 (logged, the old file untouched) else.
  int SaveGame(const char* path);
  // 1 when the game was read and restored; 0 when the file could not be
  // read (the galaxy untouched) or was refused (the galaxy emptied).
  int LoadGame(const char* path);
  // The whole file into out (emptied first). False when the buffer could not
  // grow.
  bool BuildSaveFile(MemBuffer& out);
  // LoadGame on bytes in memory.
  int LoadGameFromMemory(const void* data, DWORD size);
  // The checksum the last BuildSaveFile wrote at the end of the file.
  DWORD GetLastSaveChecksum() const { return m_dwLastSaveChecksum; }

  // The "Galaxy" section: one record. Load returns 0, or 1 (logged) when the
  // record is cut short where no older layout ends or holds a value out of
  // range; the galaxy is then to be emptied by the caller.
  DWORD SaveGalaxySection(MemBuffer& out);
  LONG LoadGalaxySection(const void* data, DWORD size, DWORD& consumed, DWORD version);

  // The "Data Defs" block: one record holding every definition registry.
  // checksum receives the save stream's checksum of the block's body. Load
  // replaces the registries; 0, or 1 (logged) for a damaged block.
  DWORD SaveDataDefinitions(MemBuffer& out, DWORD& checksum);
  LONG LoadDataDefinitions(const void* data, DWORD size, DWORD& consumed, DWORD version);

  LONG GetCheaterFlag() const { return m_lCheater; }

  DWORD GetDataDefsChecksum() const { return m_dwDataDefsChecksum; }

  // A loaded file held a value the game keeps only cut or padded: logged
  // where it was read, and the cheater flag is raised once the load ends.
  void MarkLoadIrregular() { m_bLoadIrregular = true; }

  // The data path the game was started with (saved with the "Galaxy"
  // section).
  std::string m_DataPath;

 private:
  friend class GalaxyState;
  explicit GalaxySaves(classGalaxy& galaxy);
  ~GalaxySaves();

  // The objects sections, each reading one section's content from the
  // scanned extent (0 on success, 1 logged).
  void SaveObjectSections(MemBuffer& out);
  LONG LoadSaveSection(int section, MemBuffer& in, DWORD version, std::vector<LONG>& capitals);
  LONG LoadObjectSection(int section, MemBuffer& in, DWORD version, std::vector<LONG>& capitals);
  void RestoreAfterLoad(DWORD version, const std::vector<LONG>& capitals);
  // Deletes every data definition the "Data Defs" block replaces.
  void ClearDefinitionsForLoad();
  bool LoadDefsSection(int section, MemBuffer& in, DWORD version);
  bool LoadDefsTable(int section, MemBuffer& in, DWORD version);
  bool LoadDefsList(int section, MemBuffer& in, DWORD version);

  DWORD m_dwDataDefsChecksum = 0;
  bool m_bLoadIrregular = false;
  DWORD m_dwLastSaveChecksum = 0;
  // The largest save of this run: the next save's buffer starts that large.
  DWORD m_dwSaveBufferSize = 2097152;
};

// What saving and loading ask of the background planet-surface thread. Its
// owner (the shell) installs one; without one there is no such thread.
// Main thread.
class ISurfaceThreadControl {
 public:
  virtual ~ISurfaceThreadControl() = default;
  // Returns once the thread stands at a point between two surfaces.
  virtual void PauseAtSafePoint() = 0;
  virtual void Resume() = 0;
  virtual void Stop() = 0;
  virtual void Start() = 0;
};
// Installs the control (null: none); the caller keeps it alive while it is
// installed.
void SetSurfaceThreadControl(ISurfaceThreadControl* control);
ISurfaceThreadControl* GetSurfaceThreadControl();
