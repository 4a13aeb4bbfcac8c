// COmnirankClient: the online ranking service's client.
//
// It fetches the server's public key, logs the player's account in, reads
// the account's characters (score, rank, medals, empire) and stores the
// pictures that come with them as files, and posts the record of a finished
// game. Every exchange is one POST of an XML request naming a method; every
// request but the key's own goes out encrypted with the server's key.
//
// The feature is off unless the string table names an https URL
// ("OmnirankURLs"/"OmnirankPost"; our data ships it empty):
// CreateOmnirankClient then makes the run's one client, which the shell hands
// to the game session. Any other scheme is refused with a log line: the
// login's name and password must never travel in the clear.
//
// The server is outside the system, so its replies are handled as hostile:
// at most kMaxCharacters characters are asked for; file names it sends go
// through the plain-name rule of saved games and are refused when they are
// not plain already; a picture is kept only when it decodes to at most
// kMaxPictureBytes and starts like a PNG or a JPEG file.
//
// Threads: a refresh or a post runs on a worker of the ranking processes
// while the main thread may read the client. An operation works on a private
// copy of the client's state and publishes it, under the client's mutex,
// only when it completes without its cancel flag set; a worker abandoned
// after its time-out therefore changes nothing. Every reader takes the
// mutex.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CGameSession;
class StringTable;

namespace pugi {
class xml_node;
}

struct OmnirankCredentials {
  std::string userName;
  std::string password;
};

struct OmnirankCharacterEntry {
  DWORD id = 0;
  std::string name;
};

struct OmnirankMedal {
  std::string imageFile;
  std::string name;
};

struct OmnirankCharacter {
  std::string name;
  DWORD id = 0;
  LONG score = 0;
  LONG rank = 0;
  LONG games = 0;
  LONG averageDifficulty = 0;
  LONG morality = 0;
  std::string portraitFile;
  std::vector<OmnirankMedal> medals;
  bool hasEmpire = false;
  std::string empireName;
  LONG empireRank = 0;
  LONG empireGalaxyCount = 0;
  std::string empireWebsite;
  std::string empireLogoFile;
};

// Result codes beside 0 and the transport's (12001 to 12156 and system
// codes).
enum : DWORD {
  OMNIRANK_RESULT_BAD_DATA = 13,  // malformed server key, or no valid character
  OMNIRANK_RESULT_THREAD_STOPPED = 258,
  OMNIRANK_RESULT_NO_MATCH = 349,
  OMNIRANK_RESULT_BAD_TOKEN = 350,
  OMNIRANK_RESULT_NO_CHARACTERS = 351,
  OMNIRANK_RESULT_INVALID_CHARACTER = 352,
  OMNIRANK_RESULT_SCORE_BELOW_ZERO = 353,
  OMNIRANK_RESULT_GAME_EXISTS = 358,
  OMNIRANK_RESULT_INSERT_FAILED = 359,
  OMNIRANK_RESULT_OTHER_TEXT = 1208,
};

// The error type the online error prompt shows for a result code.
int GetOmnirankErrorType(DWORD result);

// One connection of one operation: POSTs a body to the client's URL and
// collects the reply (emptied first); 0 or a transport code.
class IOmnirankConnection {
 public:
  virtual ~IOmnirankConnection() = default;
  virtual DWORD Post(const std::string& body, std::string& reply) = 0;
};
using OmnirankConnector =
    std::function<std::unique_ptr<IOmnirankConnection>(const std::string& url, const std::string& agentName)>;

class COmnirankClient {
 public:
  static constexpr std::size_t kMaxCharacters = 100;
  static constexpr std::size_t kMaxPictureBytes = 1u << 20;

  // url: the service's https URL; agentName: the program's title;
  // userDataDir: the folder whose "Omnirank" subfolder receives the
  // pictures. Without a connector, requests go over CHttpClient.
  COmnirankClient(std::string url, std::string agentName, std::string userDataDir,
                  OmnirankConnector connector = {});
  ~COmnirankClient();
  COmnirankClient(const COmnirankClient&) = delete;
  COmnirankClient& operator=(const COmnirankClient&) = delete;

  // The online user name of a loaded game: when it differs, the client takes
  // it, forgets the password and counts as logged in (a post then needs a
  // new login).
  void AdoptSavedUser(const std::string& name);
  bool GetCredentials(OmnirankCredentials& out) const;
  // The full download: key, login, character list, character data. Returns
  // the error type. With cancel set by the time it ends, nothing is kept.
  int RefreshOmnirankCharacters(const OmnirankCredentials& credentials,
                                const std::atomic<bool>* cancel = nullptr);
  // Posts the end-of-game record, then refreshes; returns the error type.
  int PostGameToServer(const OmnirankCredentials& credentials, const std::string& gameRecord,
                       const std::atomic<bool>* cancel = nullptr);
  bool GetCharacterIds(std::vector<DWORD>& out) const;
  bool FindCharacter(DWORD id, OmnirankCharacter& out) const;

  // The request text of a method. A "]]>" inside the data's CDATA sections
  // is the caller's to split (see the login).
  static void BuildRpcRequest(const char* method, const std::string& data, std::string& out);

  const std::string& GetUrl() const { return m_url; }

 private:
  struct State {
    bool hasCredentials = false;
    std::string userName;
    std::string password;
    bool charactersValid = false;
    std::vector<OmnirankCharacterEntry> characterList;
    std::vector<OmnirankCharacter> characters;
  };
  struct Operation;

  DWORD OpenOperation(Operation& op);
  DWORD OmnirankLogin(Operation& op, const OmnirankCredentials& credentials, bool base64Variant);
  DWORD getPlayerData(Operation& op);
  DWORD getCharacterData(Operation& op);
  DWORD RefreshInto(Operation& op, const OmnirankCredentials& credentials);
  bool ReadCharacterRecord(Operation& op, const pugi::xml_node& data, const OmnirankCharacterEntry& entry,
                           OmnirankCharacter& out);
  void Publish(const State& state, const std::atomic<bool>* cancel);

  std::string m_url;
  std::string m_agentName;
  std::string m_userDataDir;
  OmnirankConnector m_connector;
  mutable std::mutex m_mutex;  // guards m_state
  State m_state;
};

// The run's client for the configured URL: null when the URL is empty (the
// feature is off) and, with a log line, when it is not an https URL.
std::unique_ptr<COmnirankClient> CreateOmnirankClient(const char* url, const char* agentName,
                                                      const std::string& userDataDir);

// Makes the run's client from the string table's "OmnirankURLs" /
// "OmnirankPost" and hands it to the session; with no usable URL the session
// keeps no client and online ranking stays off.
void InstallOmnirankClient(CGameSession& session, const StringTable* strings, const char* agentName,
                           const std::string& userDataDir);
