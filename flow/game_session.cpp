/*
 * Holds the run's game mode and player identity, and carries them to and from a saved game.
 * SetGameMode stores the mode and then calls the hook in g_DataSetSwitch, while Load stores it
 * without calling the hook. The account client is reached solely through the function pointers
 * handed over with it. Save and Load must handle the fields in the same order, since the record
 * does not label them.
 */
#include "flow/game_session.h"

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "platform/safeguards.h"

CGameSession* g_pGameSession = nullptr;

namespace {

// Kept outside the class, so a hook can be set before a session exists and stays set after one is
// deleted.
std::atomic<CGameSession::DataSetSwitch> g_DataSetSwitch{nullptr};

// The mode's log line after "Saving: " or "Loading: "; null for a mode
// without one. The online-ranked line starts in lower case in both.
const char* ModeLogText(LONG mode) {
  switch (mode) {
    case GAME_MODE_NORMAL:
      return "Game mode is normal.";
    case GAME_MODE_CAMPAIGN:
      return "Game mode is campaign.";
    case GAME_MODE_ONLINE_RANKED:
      return "game mode is omnirank.";
    default:
      return nullptr;
  }
}

}  // namespace

void CGameSession::SetDataSetSwitch(DataSetSwitch onModeChange) { g_DataSetSwitch = onModeChange; }

CGameSession::CGameSession() = default;

CGameSession::~CGameSession() { DestroyAccountClient(); }

void CGameSession::SetGameMode(UINT mode) {
  m_lGameMode = static_cast<LONG>(mode);
  // Loaded once into a local, so the pointer tested for null is the one called, even if the hook
  // is changed in between.
  const DataSetSwitch switchDataSet = g_DataSetSwitch;
  if (switchDataSet == nullptr) return;
  if (mode == GAME_MODE_NORMAL || mode == GAME_MODE_CAMPAIGN)
    switchDataSet(GameDataSet::Normal);
  else if (mode == GAME_MODE_ONLINE_RANKED)
    switchDataSet(GameDataSet::OnlineRanked);
}

void CGameSession::SetAccountClient(COmnirankClient* client, const AccountClientOps& ops) {
  DestroyAccountClient();
  // Without a way to delete it the session could not own the client.
  if (client == nullptr || ops.destroy == nullptr) return;
  m_pAccount = client;
  m_AccountOps = ops;
}

void CGameSession::DestroyAccountClient() {
  // No null test on destroy is needed: SetAccountClient refuses a client that comes without it.
  if (m_pAccount != nullptr) m_AccountOps.destroy(m_pAccount);
  m_pAccount = nullptr;
  m_AccountOps = {};
}

DWORD CGameSession::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  // One read of the atomic, so the mode written and the mode logged agree.
  const LONG mode = m_lGameMode;
  chunk.WriteValue(mode);
  chunk.WriteString(m_AccountName);
  chunk.WriteValue(m_lCharacterID);
  chunk.WriteString(m_CharacterName);
  if (const char* text = ModeLogText(mode)) DebugMessage("Saving: %s", text);
  return chunk.End();
}

int CGameSession::Load(const void* data, DWORD size, DWORD& consumed, DWORD saveVersion) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  // Read into locals first: a record cut short must not leave the session
  // half replaced.
  LONG mode = 0;
  std::string accountName;
  LONG characterID = 0;
  std::string characterName = m_CharacterName;  // older saves do not carry it
  in.ReadValue(mode);
  in.ReadString(accountName);
  in.ReadValue(characterID);
  // A version 17 save skips this read, so the session's current name is stored back unchanged
  // below.
  if (saveVersion >= SAVE_VERSION_GAME_CHARACTER_NAME) in.ReadString(characterName);
  // Set before the failure test, so the caller gets the count for a refused record too.
  consumed = reader.BytesRead();
  if (reader.Failed()) {
    DebugError("Loading: the Game section is cut short (%u bytes, save version %u); the session is unchanged.",
               size, saveVersion);
    return MEMBUFFER_READ_FAILED;
  }

  m_lGameMode = mode;
  if (const char* text = ModeLogText(mode)) DebugMessage("Loading: %s", text);
  m_AccountName = accountName;
  m_lCharacterID = characterID;
  m_CharacterName = characterName;
  // Unlike destroy, this operation may be null; the client then keeps its user.
  if (m_pAccount != nullptr && m_AccountOps.adoptSavedUser != nullptr)
    m_AccountOps.adoptSavedUser(m_pAccount, m_AccountName);
  return 0;
}

bool IsGameInProgress() { return g_pGameSession != nullptr && g_pGameSession->IsInGame(); }

bool IsOmnirankGame() { return g_pGameSession != nullptr && g_pGameSession->GetGameMode() == GAME_MODE_ONLINE_RANKED; }
