// CGameSession: what kind of game is being played, and whether one is in
// progress at all.
//
// One session lives for the whole run: the shell creates g_pGameSession when
// the game loop starts (before the process manager) and deletes it at
// shutdown. The frame, the screens and the turn-phase processes read its
// in-game flag; game start, the title screen and the online ranking screens
// set its mode; a saved game carries the mode and the player's online
// identity in its "Game" section (Save / Load).
//
// "Game" section layout (little-endian, texts are a u32 length and the bytes,
// no terminator):
//   u32 record length (bytes that follow; written by Save, already consumed
//       when Load is called)
//   i32 game mode
//   text account name
//   i32 character ID
//   text character name   (only in saves of version 18 and later)
//
// The online account client belongs to the shell, above this library. The
// session owns it once the shell hands it over (SetAccountClient) together
// with the two operations the session needs of it; headless runs never do,
// and the session then has no client.
//
// Threads: the main thread changes the session. The loading and in-game flags
// and the mode may be read from any thread; the texts only on the main thread.
#pragma once

#include <atomic>
#include <string>

#include "platform/win_types.h"

class COmnirankClient;
class MemBuffer;

enum : LONG {
  GAME_MODE_NORMAL = 0,
  GAME_MODE_CAMPAIGN = 1,
  GAME_MODE_ONLINE_RANKED = 2,
};

// The first save version whose "Game" section holds the character name.
constexpr DWORD SAVE_VERSION_GAME_CHARACTER_NAME = 18;

// What the session asks of its account client; supplied by the shell with
// the client it creates.
struct AccountClientOps {
  void (*destroy)(COmnirankClient* client);
  // The user name of a loaded game: when it differs from the client's, the
  // client takes it, forgets its password and needs a new login.
  void (*adoptSavedUser)(COmnirankClient* client, const std::string& userName);
};

// The data set that the galaxy's definitions must match for a game mode.
enum class GameDataSet { Normal, OnlineRanked };

class CGameSession {
 public:
  // The galaxy installs this while it exists, so that a mode change reloads
  // its definitions; null (the default) when there is no galaxy.
  using DataSetSwitch = void (*)(GameDataSet dataSet);
  static void SetDataSetSwitch(DataSetSwitch onModeChange);

  // Loading, not in game, mode 0, no account client.
  CGameSession();
  // Deletes the account client.
  ~CGameSession();
  CGameSession(const CGameSession&) = delete;
  CGameSession& operator=(const CGameSession&) = delete;

  void SetLoading() { m_bLoading = true; }
  void ClearLoading() { m_bLoading = false; }
  bool IsLoading() const { return m_bLoading; }
  void SetInGame(bool inGame) { m_bInGame = inGame; }
  bool IsInGame() const { return m_bInGame; }

  // Stores the mode, then (when a galaxy is there) switches its definitions
  // to the normal data set for modes 0 and 1 and the online-ranked set for
  // mode 2. Another value is only stored.
  void SetGameMode(UINT mode);
  LONG GetGameMode() const { return m_lGameMode; }

  void SetAccountName(const std::string& name) { m_AccountName = name; }
  const std::string& GetAccountName() const { return m_AccountName; }
  void SetCharacterName(const std::string& name) { m_CharacterName = name; }
  const std::string& GetCharacterName() const { return m_CharacterName; }
  void SetCharacterID(LONG id) { m_lCharacterID = id; }
  LONG GetCharacterID() const { return m_lCharacterID; }

  // Takes ownership of the shell's account client (replacing and deleting
  // one held before). A null client, or ops without destroy, leaves none.
  void SetAccountClient(COmnirankClient* client, const AccountClientOps& ops);
  COmnirankClient* GetAccountClient() const { return m_pAccount; }

  // Appends the "Game" section record and returns its length (the bytes
  // after the length slot).
  DWORD Save(MemBuffer* buffer) const;
  // Reads a "Game" section record (without its length slot) of a save of the
  // given version; consumed gets the bytes read. A record that is cut short
  // changes nothing, logs the error and returns MEMBUFFER_READ_FAILED;
  // otherwise the mode is stored as read (the data set is not switched), the
  // texts and the character ID replace the session's, the account client
  // adopts the account name, and the result is 0.
  int Load(const void* data, DWORD size, DWORD& consumed, DWORD saveVersion);

 private:
  void DestroyAccountClient();

  std::atomic<bool> m_bLoading{true};
  std::atomic<bool> m_bInGame{false};
  std::atomic<LONG> m_lGameMode{GAME_MODE_NORMAL};
  COmnirankClient* m_pAccount = nullptr;  // owned, destroyed through m_AccountOps
  AccountClientOps m_AccountOps{};
  std::string m_AccountName;
  std::string m_CharacterName;
  LONG m_lCharacterID = 0;
};

// The run's session; null until the shell creates it.
extern CGameSession* g_pGameSession;

// A game is in progress (the session's in-game flag); false without a
// session.
bool IsGameInProgress();
// The game being played is online-ranked (mode 2).
bool IsOmnirankGame();
