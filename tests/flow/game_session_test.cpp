/*
 * Tests a game session: its mode, account and character, their saved record, and its ownership of
 * the account client. Save puts a length slot before the record, while Load takes the bytes after
 * that slot together with the save's version. The data set switch and g_pGameSession are shared by
 * the whole process, so the tests that set them put them back to null.
 */
#include "flow/game_session.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "support/log_capture.h"
#include "support/written_bytes.h"

namespace {

// The bytes of a "Game" section after its length slot.
std::string Record(const CGameSession& session) {
  MemBuffer buffer(nullptr);
  const DWORD length = session.Save(&buffer);
  const std::string written = qvtest::WrittenText(buffer);
  // Save's return value leaves out its own four-byte slot. The slot is cut off because Load
  // expects the record to begin with the mode.
  EXPECT_EQ(length + 4, written.size());
  return written.substr(4);
}

// The record of a ranked game: account "pilot", character 41 "Vex Orrin".
std::string RankedRecord() {
  CGameSession session;
  session.SetGameMode(GAME_MODE_ONLINE_RANKED);
  session.SetAccountName("pilot");
  session.SetCharacterID(41);
  session.SetCharacterName("Vex Orrin");
  return Record(session);
}

TEST(GameSession, StartsLoadingOutOfGameInNormalMode) {
  CGameSession session;
  EXPECT_TRUE(session.IsLoading());
  EXPECT_FALSE(session.IsInGame());
  EXPECT_EQ(session.GetGameMode(), GAME_MODE_NORMAL);
  EXPECT_EQ(session.GetAccountClient(), nullptr);
}

// Layout written out by hand from the section's description: mode 2, an
// empty account name (a zero length and no bytes), character 7 "Vex".
TEST(GameSession, SaveWritesTheGameSection) {
  qvtest::LogCapture log;
  CGameSession session;
  session.SetGameMode(GAME_MODE_ONLINE_RANKED);
  session.SetCharacterID(7);
  session.SetCharacterName("Vex");
  MemBuffer buffer(nullptr);
  EXPECT_EQ(session.Save(&buffer), 19u);
  // Numbers take four bytes, lowest first. 0x13 is 19: mode, account length, character id and name
  // length at 4 bytes each, plus 3 for "Vex".
  const std::vector<unsigned char> expected = {0x13, 0, 0, 0, 2, 0, 0, 0, 0,   0,   0,  0,
                                               7,    0, 0, 0, 3, 0, 0, 0, 'V', 'e', 'x'};
  EXPECT_EQ(qvtest::WrittenBytes(buffer), expected);
  EXPECT_TRUE(log.Contains("Debug Message:  Saving: game mode is omnirank.\n"));
}

TEST(GameSession, SaveLoadSaveGivesTheSameBytes) {
  const std::string saved = RankedRecord();
  CGameSession loaded;
  DWORD consumed = 0;
  ASSERT_EQ(loaded.Load(saved.data(), saved.size(), consumed, 18), 0);
  EXPECT_EQ(consumed, saved.size());
  EXPECT_EQ(loaded.GetAccountName(), "pilot");
  EXPECT_EQ(Record(loaded), saved);
}

TEST(GameSession, OldSavesCarryNoCharacterName) {
  struct Case {
    DWORD version;
    bool withName;
    const char* nameAfter;
  };
  const Case cases[] = {{17, false, "Kept"}, {1, false, "Kept"}, {18, true, "Vex Orrin"}, {25, true, "Vex Orrin"}};
  const std::string full = RankedRecord();
  // Drops the name's length and its nine letters, the last 13 of the 30 bytes.
  const std::string withoutName = full.substr(0, full.size() - 4 - 9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const std::string& record = c.withName ? full : withoutName;
    CGameSession session;
    // A record without a name must leave the present one alone instead of clearing it, while the
    // other fields are replaced.
    session.SetCharacterName("Kept");
    DWORD consumed = 0;
    ASSERT_EQ(session.Load(record.data(), record.size(), consumed, c.version), 0);
    EXPECT_EQ(consumed, record.size());
    EXPECT_EQ(session.GetGameMode(), GAME_MODE_ONLINE_RANKED);
    EXPECT_EQ(session.GetCharacterID(), 41);
    EXPECT_EQ(session.GetCharacterName(), c.nameAfter);
  }
}

// A saved game is outside input: a record cut anywhere is refused whole.
TEST(GameSession, ARecordCutShortChangesNothing) {
  // Load has to read every field before it stores one. The cut at 17 bytes shows why: mode,
  // account and character id are complete and would be a whole record for version 17, but version
  // 18 also needs the name, so none of them may be kept.
  const std::string full = RankedRecord();
  for (size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    qvtest::LogCapture log;
    CGameSession session;
    session.SetGameMode(GAME_MODE_CAMPAIGN);
    session.SetAccountName("before");
    session.SetCharacterID(3);
    session.SetCharacterName("Before");
    // Larger than every cut, so the check below fails unless Load sets it even when it refuses the
    // record.
    DWORD consumed = 99;
    EXPECT_EQ(session.Load(full.data(), static_cast<DWORD>(cut), consumed, 18), MEMBUFFER_READ_FAILED);
    EXPECT_LE(consumed, cut);
    EXPECT_EQ(session.GetGameMode(), GAME_MODE_CAMPAIGN);
    EXPECT_EQ(session.GetAccountName(), "before");
    EXPECT_EQ(session.GetCharacterID(), 3);
    EXPECT_EQ(session.GetCharacterName(), "Before");
    EXPECT_TRUE(log.Contains("Game section is cut short"));
  }
}

// RecordSwitch is a plain function and can keep what it receives only in a global, which must be
// cleared before calls are counted.
std::vector<GameDataSet> g_switches;
void RecordSwitch(GameDataSet set) { g_switches.push_back(set); }

TEST(GameSession, ModeChoosesTheDataSetAndTheLogLines) {
  struct Case {
    UINT mode;
    std::optional<GameDataSet> dataSet;
    const char* logLine;  // null: none
  };
  // Modes 0 and 1 share a data set. Mode 3 is stored, saved and loaded like the others, but it
  // switches nothing and logs no line.
  const Case cases[] = {
      {0, GameDataSet::Normal, "Game mode is normal."},
      {1, GameDataSet::Normal, "Game mode is campaign."},
      {2, GameDataSet::OnlineRanked, "game mode is omnirank."},
      {3, std::nullopt, nullptr},
  };
  CGameSession::SetDataSetSwitch(&RecordSwitch);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    qvtest::LogCapture log;
    g_switches.clear();
    CGameSession session;
    session.SetGameMode(c.mode);
    EXPECT_EQ(session.GetGameMode(), static_cast<LONG>(c.mode));
    EXPECT_EQ(g_switches, c.dataSet ? std::vector<GameDataSet>{*c.dataSet} : std::vector<GameDataSet>{});

    const std::string record = Record(session);
    CGameSession loaded;
    DWORD consumed = 0;
    ASSERT_EQ(loaded.Load(record.data(), record.size(), consumed, 18), 0);
    EXPECT_EQ(loaded.GetGameMode(), static_cast<LONG>(c.mode));
    EXPECT_EQ(g_switches.size(), c.dataSet ? 1u : 0u) << "loading stores the mode without switching";
    if (c.logLine != nullptr) {
      EXPECT_TRUE(log.Contains(std::string("Saving: ") + c.logLine + "\n"));
      EXPECT_TRUE(log.Contains(std::string("Loading: ") + c.logLine + "\n"));
    } else {
      // The word's first letter is left out so that "Mode" and "mode" would both be found.
      EXPECT_EQ(log.Text().find("ode is"), std::string::npos);
    }
  }
  // The switch belongs to the class, not to one session, so it would go on recording in later
  // tests.
  CGameSession::SetDataSetSwitch(nullptr);
  g_switches.clear();
  CGameSession session;
  session.SetGameMode(2);
  EXPECT_TRUE(g_switches.empty()) << "no galaxy, nothing to switch";
}

// Stands in for the shell's client; the session sees it only through ops.
struct FakeClient {
  std::string userName;
  // Owned by the test, so the entries can still be read after the client is deleted.
  std::vector<std::string>* events;
};
// The pointer is only carried as a COmnirankClient and cast back before use. Nothing may read
// through it as that type, because the object behind it is a FakeClient.
COmnirankClient* AsClient(FakeClient* fake) { return reinterpret_cast<COmnirankClient*>(fake); }
FakeClient* AsFake(COmnirankClient* client) { return reinterpret_cast<FakeClient*>(client); }
const AccountClientOps kFakeOps = {
    [](COmnirankClient* client) {
      // Recorded before the delete, which takes the name with it.
      AsFake(client)->events->push_back("destroy " + AsFake(client)->userName);
      delete AsFake(client);
    },
    [](COmnirankClient* client, const std::string& name) {
      AsFake(client)->events->push_back("adopt " + name);
      AsFake(client)->userName = name;
    },
};

// The session takes ownership: setting a second client destroys the first, and the session's
// destructor destroys the last. That one is logged as "pilot", not "second", because the complete
// load renamed it through the adopt operation. The inner scope ends the session before the events
// are compared.
TEST(GameSession, OwnsTheAccountClientAndHandsItTheLoadedAccount) {
  std::vector<std::string> events;
  const std::string record = RankedRecord();
  {
    CGameSession session;
    session.SetAccountClient(AsClient(new FakeClient{"first", &events}), kFakeOps);
    session.SetAccountClient(AsClient(new FakeClient{"second", &events}), kFakeOps);
    DWORD consumed = 0;
    // Five bytes hold the mode and just one byte of the account name's length.
    session.Load(record.data(), 5, consumed, 18);  // cut short: nothing handed over
    ASSERT_EQ(session.Load(record.data(), record.size(), consumed, 18), 0);
  }
  const std::vector<std::string> expected = {"destroy first", "adopt pilot", "destroy pilot"};
  EXPECT_EQ(events, expected);
}

TEST(GameSession, GameStateQueriesReadTheRunsSession) {
  // With no session set, both queries must answer false instead of reading through the null
  // pointer.
  ASSERT_EQ(g_pGameSession, nullptr);
  EXPECT_FALSE(IsGameInProgress());
  EXPECT_FALSE(IsOmnirankGame());
  CGameSession session;
  g_pGameSession = &session;
  session.SetInGame(true);
  session.SetGameMode(GAME_MODE_ONLINE_RANKED);
  EXPECT_TRUE(IsGameInProgress());
  EXPECT_TRUE(IsOmnirankGame());
  // The pointer is not set again, so the queries must read the session's current values.
  session.SetInGame(false);
  session.SetGameMode(GAME_MODE_CAMPAIGN);
  EXPECT_FALSE(IsGameInProgress());
  EXPECT_FALSE(IsOmnirankGame());
  // The global points at a local object and must be cleared before that object goes out of scope.
  g_pGameSession = nullptr;
}

}  // namespace
