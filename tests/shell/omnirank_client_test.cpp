// Crypto++'s one-time set-ups use atomic fences, which GCC's
// ThreadSanitizer build cannot check and warns about.
#if defined(__GNUC__) && !defined(__clang__) && defined(__SANITIZE_THREAD__)
#pragma GCC diagnostic ignored "-Wtsan"
#endif

#include "shell/omnirank_client.h"

#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/osrng.h>
#include <crypto++/rsa.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base64.h"
#include "core/edition.h"
#include "core/string_table.h"
#include "flow/game_session.h"
#include "shell/omnirank_processes.h"
#include "tests/shell/omnirank_stand_in.h"

namespace {

using namespace qvtest;

// Makes the base64 text of a picture as the server would send it: filler bytes behind the
// eight-byte PNG signature, or filler alone when png is false, which gives data of the same size
// that is not a picture.
std::string PictureText(std::size_t bytes, bool png = true) {
  std::string raw(bytes, 'p');
  if (png) raw.replace(0, 8, "\x89PNG\r\n\x1a\n");
  // 64 bytes grow to 66 and 30 stay 30; the outer % 3 keeps a full multiple from gaining three
  // more. Rounding only goes up, so a size over a limit stays over it.
  raw.resize(bytes + (3 - bytes % 3) % 3, 'p');  // whole groups: the encoder writes no partial one
  std::string text;
  Base64EncodeText(text, raw.data(), raw.size());
  return text;
}

// Gives each test its own temporary folder and scripted server. A test sets replies by method name
// in m_server.script, runs a client from MakeClient, then checks the client, the recorded requests
// or the files on disk. The clients are locals of the test body and so are gone before the folder
// and server they use.
class OmnirankClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/omnirank_test_XXXXXX";
    // mkdtemp writes the unique name over the X's, so the pattern must be a writable array and is
    // copied to m_folder only afterwards. If it fails, the test body does not run.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::unique_ptr<COmnirankClient> MakeClient() {
    // The factory ignores its arguments and puts each new connection on the same m_server, so
    // replies and recorded requests are shared by all clients of a test and nothing goes over the
    // network.
    return std::make_unique<COmnirankClient>(
        "https://rank.example.invalid/rpc", "agent", m_folder,
        [this](const std::string&, const std::string&) { return std::make_unique<ScriptedConnection>(m_server); });
  }
  std::vector<std::string> StoredFiles() const {
    std::vector<std::string> out;
    if (!std::filesystem::exists(m_folder + "/Omnirank")) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(m_folder))
      if (e.is_regular_file()) out.push_back(e.path().lexically_relative(m_folder).string());
    // Directory iteration has no fixed order, so the paths are sorted before they are compared
    // with a literal list. They are relative to m_folder, which has a different name on each run.
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string m_folder;
  ScriptedServer m_server;
  OmnirankCredentials m_login{"pilot", "secret"};
};

TEST(CreateOmnirankClient, OnlyAnHttpsUrlTurnsTheFeatureOn) {
  // The scheme decides: a host without one is refused just as http and ftp are, and a port does
  // not matter. Null and empty are valid arguments that give no client.
  const struct {
    const char* url;
    bool made;
  } cases[] = {
      {nullptr, false},
      {"", false},
      {"http://rank.example.invalid/rpc", false},
      {"ftp://rank.example.invalid/rpc", false},
      {"rank.example.invalid/rpc", false},
      {"https://rank.example.invalid:8443/rpc", true},
  };
  for (const auto& c : cases) {
    auto client = CreateOmnirankClient(c.url, "agent", "/tmp");
    EXPECT_EQ(client != nullptr, c.made) << (c.url ? c.url : "null");
  }
}

TEST(InstallOmnirankClient, TheSessionGetsAClientOnlyForAnHttpsService) {
  const struct {
    const char* url;
    bool installed;
  } cases[] = {{nullptr, false}, {"", false}, {"http://rank.example.invalid/", false},
               {"https://rank.example.invalid/", true}};
  for (const auto& c : cases) {
    StringTable strings;
    // A null url leaves the entry out of the table, so that row covers a missing setting, while ""
    // covers one that is present but empty.
    if (c.url != nullptr) strings.SetString("OmnirankURLs", "OmnirankPost", c.url);
    CGameSession session;
    InstallOmnirankClient(session, &strings, "agent", "/tmp");
    EXPECT_EQ(session.GetAccountClient() != nullptr, c.installed) << (c.url ? c.url : "missing");
  }
}

TEST(GetOmnirankErrorType, MapsEveryCodeToItsPromptType) {
  // The types on the right are what RefreshOmnirankCharacters returns in the tests below. 12156
  // and 12157 are neighbours with different types, 1 and 16, so a shifted boundary between them
  // would show here.
  const struct {
    DWORD code;
    int type;
  } cases[] = {
      {0, 0},     {12001, 1}, {12029, 1}, {12156, 1}, {12157, 16}, {12152, 1}, {349, 2},  {350, 3},
      {351, 5},   {258, 6},   {13, 7},    {352, 8},   {353, 9},    {354, 16}, {355, 16}, {356, 16},
      {357, 16},  {358, 14},  {359, 15},  {1208, 16}, {122, 16},
  };
  for (const auto& c : cases) EXPECT_EQ(GetOmnirankErrorType(c.code), c.type) << c.code;
}

TEST_F(OmnirankClientTest, RefreshReadsTheAccountsCharacters) {
  // The reply depends on the id asked for: character 9 gets a record without an empire, the other
  // one the full data. One refresh thus covers both forms.
  m_server.script["GetCharacterData"] = [](const std::string& request) {
    if (request.find("<c>9</c>") != std::string::npos)  // alignment stands in for morality
      return Ok("<char><score>1</score><rank>2</rank><games>3</games><alignment>40</alignment>"
                "<avgdiff>5</avgdiff></char>");
    return Ok(CharacterData());
  };
  auto client = MakeClient();
  ASSERT_EQ(client->RefreshOmnirankCharacters(m_login), 0);

  std::vector<DWORD> ids;
  EXPECT_TRUE(client->GetCharacterIds(ids));
  EXPECT_EQ(ids, (std::vector<DWORD>{5, 9}));
  OmnirankCharacter ava;
  ASSERT_TRUE(client->FindCharacter(5, ava));
  EXPECT_EQ(ava.name, "Ava");
  EXPECT_EQ(ava.score, 120);
  EXPECT_EQ(ava.morality, -2);  // a leading minus wraps back to the same bits
  EXPECT_TRUE(ava.hasEmpire);
  EXPECT_EQ(ava.empireName, "Blue");
  EXPECT_TRUE(ava.empireWebsite.empty());
  OmnirankCharacter bo;
  ASSERT_TRUE(client->FindCharacter(9, bo));
  EXPECT_EQ(bo.morality, 40);
  EXPECT_FALSE(bo.hasEmpire);
  OmnirankCredentials stored;
  ASSERT_TRUE(client->GetCredentials(stored));
  EXPECT_EQ(stored.userName, "pilot");
  // The order matters: the server's key comes before the login that uses it, then the list, then
  // one data request for each listed character, here two.
  EXPECT_EQ(m_server.Methods(), (std::vector<std::string>{"InitRequestData", "OmnirankLogin", "GetCharacters",
                                                          "GetCharacterData", "GetCharacterData"}));
}

TEST_F(OmnirankClientTest, UnusableServerKeysEndBeforeTheLogin) {
  CryptoPP::AutoSeededRandomPool pool;
  std::string modulus = PaddedBase64(ServerKey().GetModulus());
  // A usable reply is the modulus, a # and the exponent, both numbers in base64. Each row spoils
  // one part of that.
  const struct {
    const char* what;
    std::string data;
  } cases[] = {
      {"no separator", modulus + "AQAB"},
      {"nothing before the separator", "#AQAB"},
      {"nothing after the separator", modulus + "#"},
      {"8-bit modulus", "+w==#AQAB"},
      {"exponent 1", modulus + "#AQ=="},
      {"even exponent", modulus + "#AAI="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The server outlives the rows, so without this Methods() would still hold the requests of the
    // row before.
    m_server.requests.clear();
    std::string data = c.data;
    m_server.script["InitRequestData"] = [data](const std::string&) { return Ok(data); };
    auto client = MakeClient();
    EXPECT_EQ(client->RefreshOmnirankCharacters(m_login), 7);
    // The login is never sent, so no user name or password leaves under a key that cannot be used,
    // and none is kept in the client either.
    EXPECT_EQ(m_server.Methods(), std::vector<std::string>{"InitRequestData"});
    OmnirankCredentials none;
    EXPECT_FALSE(client->GetCredentials(none));
  }
}

TEST_F(OmnirankClientTest, LoginFallsBackToPlainTextAndSplitsCdataAtItsEnd) {
  ScopedEdition base(Edition::Base);
  std::vector<std::string> logins;
  // The base64 attribute tells the two attempts apart. Each gets a different failure, so that the
  // returned type shows which one counted.
  m_server.script["OmnirankLogin"] = [&logins](const std::string& request) {
    logins.push_back(request);
    return request.find("base64=\"1\"") != std::string::npos ? Fail("NoMatch") : Fail("BadToken");
  };
  auto client = MakeClient();
  // Both values contain ]]>, which would end a CDATA section early; in the user name, tags follow
  // that would then be read as elements. The client cuts between ]] and >, so p]]>w is sent as one
  // section ending in p]] and a second one starting with >w, and a parser joins them again.
  OmnirankCredentials tricky{"a]]></u><u>admin", "p]]>w"};
  EXPECT_EQ(client->RefreshOmnirankCharacters(tricky), 3);  // the plain attempt's result
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1],
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><RpcRequest><RpcMethod>OmnirankLogin</RpcMethod><Data>"
            "<u><![CDATA[a]]]]><![CDATA[></u><u>admin]]></u><p><![CDATA[p]]]]><![CDATA[>w]]></p>"
            "</Data></RpcRequest>");
  // Base64 text cannot contain ]]>, so the encoded name fits into a single section.
  std::string name;
  Base64EncodeText(name, tricky.userName.data(), tricky.userName.size());
  EXPECT_NE(logins[0].find("<u base64=\"1\"><![CDATA[" + name + "]]></u>"), std::string::npos);
}

TEST_F(OmnirankClientTest, ServerNamedFilesArePlainNamesAndPictures) {
  std::string longName(300, 'm');
  std::string medals = "<medals>";
  // The first four names must not become file names: two contain a slash, one is empty and one is
  // 300 characters long. The last three names are fine, but Fake lacks the PNG signature and Huge
  // is over the size limit, which leaves Star alone.
  for (const std::string& name : {std::string("../x"), std::string("a/b"), std::string(""), longName,
                                  std::string("Star"), std::string("Fake"), std::string("Huge")}) {
    std::string picture = name == "Fake" ? PictureText(64, false)
                          : name == "Huge" ? PictureText(COmnirankClient::kMaxPictureBytes + 1)
                                           : PictureText(64);
    medals += "<Medal name=\"" + name + "\">" + picture + "</Medal>";
  }
  medals += "</medals>";
  std::string logo = PictureText(30);
  m_server.script["GetCharacters"] = [](const std::string&) { return Ok("<c id=\"5\">Ava</c>"); };
  // medals and logo are captured by reference and have to live until the refresh is over. The same
  // valid logo is sent for the character and for the empire, so only the empire's name can be the
  // reason its file is refused.
  m_server.script["GetCharacterData"] = [&](const std::string&) {
    return Ok("<char><score>1</score><rank>2</rank><games>3</games><morality>4</morality><avgdiff>5</avgdiff>"
              "<logo>" + logo + "</logo><empire><name>../../evil</name><rank>1</rank><galaxycon>1</galaxycon>"
              "<logo>" + logo + "</logo></empire></char>" + medals);
  };
  auto client = MakeClient();
  // A refused file does not fail the refresh: the result is still 0 and the character is kept,
  // just without that picture.
  ASSERT_EQ(client->RefreshOmnirankCharacters(m_login), 0);
  OmnirankCharacter ava;
  ASSERT_TRUE(client->FindCharacter(5, ava));
  ASSERT_EQ(ava.medals.size(), 1u);
  EXPECT_EQ(ava.medals[0].name, "Star");
  EXPECT_TRUE(ava.empireLogoFile.empty());
  // The portrait's name is built from the login's user name and the character's id.
  EXPECT_EQ(ava.portraitFile, m_folder + "/Omnirank/Portrait_pilot_5");
  // Looking at the disk as well catches a file that was written but not reported in the
  // character's fields.
  EXPECT_EQ(StoredFiles(), (std::vector<std::string>{"Omnirank/Medal_Star", "Omnirank/Portrait_pilot_5"}));
}

TEST_F(OmnirankClientTest, AtMostAHundredCharactersAreRequested) {
  m_server.script["GetCharacters"] = [](const std::string&) {
    std::string list;
    // The list is far longer than the client's limit. Surplus entries are dropped without an
    // error, so the refresh still returns 0.
    for (int i = 1; i <= 10000; ++i) list += "<c id=\"" + std::to_string(i) + "\">n</c>";
    return Ok(list);
  };
  auto client = MakeClient();
  ASSERT_EQ(client->RefreshOmnirankCharacters(m_login), 0);
  std::vector<DWORD> ids;
  EXPECT_TRUE(client->GetCharacterIds(ids));
  EXPECT_EQ(ids.size(), COmnirankClient::kMaxCharacters);
  // The 3 are InitRequestData, OmnirankLogin and GetCharacters; after them comes one request per
  // character kept, and none for the rest.
  EXPECT_EQ(m_server.Methods().size(), 3 + COmnirankClient::kMaxCharacters);
}

TEST_F(OmnirankClientTest, ListAndCharacterFailuresFollowTheLastResult) {
  // An account without characters is a real answer: the type is 5, yet the empty id list counts as
  // valid. In the other rows GetCharacterIds returns false. Where the list arrives but its only
  // character fails, that character's failure becomes the result, and a record with nothing but a
  // score counts as invalid, type 7.
  const struct {
    const char* what;
    std::string list, character;
    int type;
    bool valid;
    std::size_t characters;
  } cases[] = {
      {"no characters, three tries", Fail("NoCharacters"), Ok(CharacterData()), 5, true, 0},
      {"list fails otherwise", Fail("Oops"), Ok(CharacterData()), 16, false, 0},
      {"list not reachable", "transport:12029", Ok(CharacterData()), 1, false, 0},
      {"every character invalid", Ok("<c id=\"5\">Ava</c>"), Fail("InvalidCharacter"), 7, false, 0},
      {"incomplete character", Ok("<c id=\"5\">Ava</c>"), Ok("<char><score>1</score></char>"), 7, false, 0},
      {"character refused", Ok("<c id=\"5\">Ava</c>"), Fail("ScoreLessThanZero"), 9, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_server.requests.clear();
    // The script keeps its lambdas after the pass ends, so they capture copies of the row's texts.
    std::string list = c.list, character = c.character;
    m_server.script["GetCharacters"] = [list](const std::string&) { return list; };
    m_server.script["GetCharacterData"] = [character](const std::string&) { return character; };
    // A new client for each row, or data from an earlier row could pass for this one's.
    auto client = MakeClient();
    EXPECT_EQ(client->RefreshOmnirankCharacters(m_login), c.type);
    std::vector<DWORD> ids;
    EXPECT_EQ(client->GetCharacterIds(ids), c.valid);
    EXPECT_EQ(ids.size(), c.characters);
  }
}

TEST_F(OmnirankClientTest, AdoptingAnotherSavedUserForgetsThePassword) {
  auto client = MakeClient();
  ASSERT_EQ(client->RefreshOmnirankCharacters(m_login), 0);
  // Adopting the name already in use changes nothing. With another name the old password is
  // dropped, since it belongs to the earlier user.
  client->AdoptSavedUser("pilot");
  OmnirankCredentials stored;
  ASSERT_TRUE(client->GetCredentials(stored));
  EXPECT_EQ(stored.password, "secret");
  client->AdoptSavedUser("other");
  ASSERT_TRUE(client->GetCredentials(stored));
  EXPECT_EQ(stored.userName, "other");
  EXPECT_TRUE(stored.password.empty());
}

// A worker that outlives its time-out: the process sets the cancel flag and
// walks away; whatever the worker read afterwards must not reach the client
// the main thread reads.
TEST_F(OmnirankClientTest, ACancelledRefreshLeavesTheClientUnchanged) {
  auto client = MakeClient();
  ASSERT_EQ(client->RefreshOmnirankCharacters(m_login), 0);

  // The two flags make the timing certain: inRequest tells the test that the worker is inside the
  // request, released lets the worker go on. Both are checked under the mutex, so a notification
  // sent before the other side waits is not lost.
  std::mutex gate;
  std::condition_variable changed;
  bool inRequest = false, released = false;
  m_server.script["GetCharacters"] = [&](const std::string&) {
    std::unique_lock<std::mutex> lock(gate);
    inRequest = true;
    changed.notify_all();
    // The wait gives up the mutex while it blocks; otherwise the test could not take it to set
    // released.
    changed.wait(lock, [&] { return released; });
    return Ok("<c id=\"77\">Late</c>");
  };
  std::atomic<bool> cancel{false};
  int lateResult = -1;
  std::thread worker([&] { lateResult = client->RefreshOmnirankCharacters({"late", "pw"}, &cancel); });
  {
    std::unique_lock<std::mutex> lock(gate);
    // Only after this is the cancel flag set, so the worker has passed any check made before the
    // request and must notice the flag after the reply.
    changed.wait(lock, [&] { return inRequest; });
  }
  cancel = true;  // the time-out
  std::vector<DWORD> ids;
  // The worker is still blocked here, so this call returns only if the client holds no lock during
  // a request.
  EXPECT_TRUE(client->GetCharacterIds(ids));  // the main thread reads while the worker runs
  {
    std::lock_guard<std::mutex> lock(gate);
    released = true;
  }
  changed.notify_all();
  // lateResult is a plain int written by the worker, so it may be read only after the join.
  worker.join();

  // The late reply was well formed and named character 77, yet the result is 6 and both the ids
  // and the credentials are still those of the first refresh.
  EXPECT_EQ(lateResult, 6);
  EXPECT_TRUE(client->GetCharacterIds(ids));
  EXPECT_EQ(ids, (std::vector<DWORD>{5, 9}));
  OmnirankCredentials stored;
  ASSERT_TRUE(client->GetCredentials(stored));
  EXPECT_EQ(stored.userName, "pilot");
}

// Turns each call into one line of text, so a test can compare the calls and their order with a
// single list. For the loading dialog the middle argument is kept.
struct RecordingScreens : IOmnirankScreens {
  std::vector<std::string> calls;
  void ShowLoadingDialog(const char*, const char* entry, const char*) override {
    calls.push_back(std::string("show ") + entry);
  }
  void HideLoadingDialog() override { calls.push_back("hide"); }
  void ShowOmnirankError(int type) override { calls.push_back("error " + std::to_string(type)); }
  void OpenRankingScreenForRefresh() override { calls.push_back("ranking"); }
  void OpenLoginWindow() override { calls.push_back("login"); }
};

// Runs frames of 16 ms until the process ends (a bounded number of them).
void RunUntilDead(CProcess& process) {
  for (int frame = 0; frame < 2000 && !process.IsDead(); ++frame) {
    // The process is told of 16 ms, while the loop really sleeps about 2, which gives the worker
    // thread time to finish. The bound of 2000 frames is 32 seconds of process time.
    process.OnUpdate(16);
    if (!process.IsDead()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST_F(OmnirankClientTest, DownloadProcessReportsTheRefreshAndSignalsItsCaller) {
  auto client = MakeClient();
  RecordingScreens screens;
  EventSem done;
  // The process writes through pointers to done and result, so both are declared before it. The
  // start value -1 cannot be confused with success, which is 0.
  LONG result = -1;
  COmnirankDownloadPlayerDataProcess process(&done, &result, client.get(), m_login, &screens);
  EXPECT_EQ(process.GetType(), 207);
  RunUntilDead(process);
  ASSERT_TRUE(process.IsDead());
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(done.IsPosted());
  EXPECT_EQ(screens.calls, (std::vector<std::string>{"show ConnectingTitle", "hide"}));
  std::vector<DWORD> ids;
  EXPECT_TRUE(client->GetCharacterIds(ids));
  EXPECT_EQ(ids.size(), 2u);
}

// The worker outlives the time-out: the process ends at once with 6 and
// the worker's late result never reaches the client.
TEST_F(OmnirankClientTest, TimedOutDownloadAbandonsItsWorkerAndKeepsTheClient) {
  auto client = MakeClient();
  ASSERT_EQ(client->RefreshOmnirankCharacters(m_login), 0);
  std::mutex gate;
  std::condition_variable changed;
  bool released = false;
  m_server.script["GetCharacters"] = [&](const std::string&) {
    std::unique_lock<std::mutex> lock(gate);
    changed.wait(lock, [&] { return released; });
    return Ok("<c id=\"77\">Late</c>");
  };
  // The first refresh has already ended connections, so the wait further down looks for a higher
  // count than this one.
  int endedBefore = m_server.connectionsEnded;
  RecordingScreens screens;
  EventSem done;
  LONG result = -1;
  {
    // The inner block destroys the process while its worker is still held at the gate. A
    // destructor that waited for the worker would hang here, because released is set only
    // afterwards.
    COmnirankDownloadPlayerDataProcess process(&done, &result, client.get(), {"late", "pw"}, &screens);
    // The limit has to be exceeded, not just reached: exactly kTimeoutMs leaves the process alive,
    // and one more millisecond ends it.
    process.OnUpdate(COmnirankDownloadPlayerDataProcess::kTimeoutMs);  // not past the limit yet
    EXPECT_FALSE(process.IsDead());
    process.OnUpdate(1);
    ASSERT_TRUE(process.IsDead());
  }
  EXPECT_EQ(result, 6);
  EXPECT_TRUE(done.IsPosted());
  {
    std::lock_guard<std::mutex> lock(gate);
    released = true;
  }
  changed.notify_all();
  {
    std::unique_lock<std::mutex> lock(m_server.mutex);
    // There is no thread to join, so the end of the worker's connection stands for the end of its
    // request. The test must wait for it, as the script uses gate, changed and released by
    // reference, and the checks below mean something only once the late reply has been handed
    // over.
    m_server.ended.wait(lock, [&] { return m_server.connectionsEnded > endedBefore; });
  }
  std::vector<DWORD> ids;
  EXPECT_TRUE(client->GetCharacterIds(ids));
  EXPECT_EQ(ids, (std::vector<DWORD>{5, 9}));
  OmnirankCredentials stored;
  ASSERT_TRUE(client->GetCredentials(stored));
  EXPECT_EQ(stored.userName, "pilot");
}

TEST_F(OmnirankClientTest, PostProcessOpensWhatItsResultCallsFor) {
  // In each row the loading dialog is hidden before anything else opens. A posted game leads to
  // the ranking screen, a missing password to the login window, and a game already posted to error
  // 14 alone.
  const struct {
    const char* what;
    bool loggedIn;
    std::string postReply;
    std::vector<std::string> calls;
  } cases[] = {
      {"posted", true, Ok(""), {"show PostingTitle", "hide", "ranking"}},
      {"no password", false, Ok(""), {"show PostingTitle", "hide", "login"}},
      {"already posted", true, Fail("GameExistsPreviouslyUpdated"), {"show PostingTitle", "hide", "error 14"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_server.requests.clear();
    std::string reply = c.postReply;
    m_server.script["PostGame"] = [reply](const std::string&) { return reply; };
    auto client = MakeClient();
    // A refresh leaves a full login in the client, while AdoptSavedUser gives it a name without a
    // password. That difference alone sends the process to the login window.
    if (c.loggedIn)
      ASSERT_EQ(client->RefreshOmnirankCharacters(m_login), 0);
    else
      client->AdoptSavedUser("pilot");
    RecordingScreens screens;
    COmnirankPostGameOutcomeProcess process(client.get(), "<game>record</game>", &screens);
    EXPECT_EQ(process.GetType(), 208);
    RunUntilDead(process);
    ASSERT_TRUE(process.IsDead());
    EXPECT_EQ(screens.calls, c.calls);
    if (c.loggedIn) {
      bool posted = false;
      // The refresh's requests are recorded too, so all of them are searched. The game record has
      // to follow the token as plain XML, neither escaped nor wrapped in CDATA.
      for (const auto& r : m_server.requests)
        posted |= r.find("<Data><token>token7</token><game>record</game></Data>") != std::string::npos;
      EXPECT_TRUE(posted);
    }
  }
}

}  // namespace
