/*
 * Runs each refresh or post as an operation: it copies the client's state, does all network work
 * on that copy without holding the mutex, and publishes the copy at the end. The order inside an
 * operation is fixed: OpenOperation sets up the connection and the server's key, OmnirankLogin
 * needs both and leaves a token, getPlayerData sends the token to list the characters, and
 * getCharacterData walks that list. Operation::Send is the one path to the server and the place
 * where a cancel is noticed between requests. The private steps pass DWORD result codes along, and
 * the two public calls turn them into error types for the prompt.
 */
#include "shell/omnirank_client.h"

#include <pugixml.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/base64.h"
#include "core/debug_log.h"
#include "core/edition.h"
#include "core/http_client.h"
#include "core/server_encryption.h"
#include "core/string_table.h"
#include "flow/game_session.h"
#include "galaxy/save_slots.h"

#include "platform/safeguards.h"

namespace {

constexpr char kRequestSeparator = '|';

class HttpConnection : public IOmnirankConnection {
 public:
  // The two strings change places here: CHttpClient takes the agent name first and the URL second.
  // Both are plain C strings, so swapping them would still compile.
  HttpConnection(const std::string& url, const std::string& agentName) : m_client(agentName.c_str(), url.c_str()) {}
  DWORD Post(const std::string& body, std::string& reply) override { return m_client.Post(body.c_str(), reply); }

 private:
  CHttpClient m_client;
};

// Marks how far the first part of the server's key text reaches; the first character outside this
// set is the divider. "=" belongs to the set because Base64 padding may end that part.
bool IsBase64KeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/' || c == '=';
}

// A CDATA section holding text as it is; a "]]>" inside would end the
// section early (and let a name rewrite the request), so the section is
// closed after its "]]" and a new one opened before its ">".
std::string CData(const std::string& text) {
  std::string out = "<![CDATA[";
  std::size_t from = 0;
  // Each step copies up to and including the two brackets and leaves the ">" for the next section.
  // For "a]]>b", at is 1: "a]]" is copied, the section is closed and reopened, from becomes 3, and
  // the final append adds ">b". Searching on from the ">" cannot find the same match twice.
  for (std::size_t at; (at = text.find("]]>", from)) != std::string::npos; from = at + 2) {
    out.append(text, from, at + 2 - from);
    out += "]]><![CDATA[";
  }
  out.append(text, from, std::string::npos);
  out += "]]>";
  return out;
}

// An element's text is the value of its first child.
const char* FirstChildValue(const pugi::xml_node& node) { return node.first_child().value(); }

bool ReadChildText(const pugi::xml_node& node, const char* name, std::string& out) {
  pugi::xml_node child = node.child(name);
  if (!child || !child.first_child() || *FirstChildValue(child) == '\0') return false;
  out = FirstChildValue(child);
  return true;
}

// Paths are element names separated by "/", starting at node; "." names
// node itself.
bool ReadTextAtPath(const pugi::xml_node& node, const char* path, std::string& out) {
  pugi::xml_node at = node;
  std::string rest = path;
  std::size_t from = 0;
  // The bound is "<=" so that the last step, which has no "/" after it, still runs. For
  // "./char/score" the steps are ".", "char" and "score"; the last one ends at 12, the length, and
  // from becomes 13, which ends the loop.
  while (from <= rest.size()) {
    std::size_t end = rest.find('/', from);
    if (end == std::string::npos) end = rest.size();
    std::string step = rest.substr(from, end - from);
    if (step != ".") at = at.child(step.c_str());
    if (!at) return false;
    from = end + 1;
  }
  // An element that exists but holds no text counts as missing, so callers can treat true as
  // "there is a non-empty value".
  if (!at.first_child() || *FirstChildValue(at) == '\0') return false;
  out = FirstChildValue(at);
  return true;
}

// Numbers are unsigned decimal; a leading minus wraps, as the service's
// own readers do.
DWORD ParseUnsigned(const std::string& text) {
  // Text that does not start with a number gives 0 rather than an error. "-5" becomes 4294967291
  // as a DWORD, and ReadIntAtPath's cast to LONG turns that back into -5, which is how negative
  // values get through.
  return static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
}

// Leaves out untouched on failure, which lets the caller try a second path for the same field.
bool ReadIntAtPath(const pugi::xml_node& node, const char* path, LONG& out) {
  std::string text;
  if (!ReadTextAtPath(node, path, text)) return false;
  out = static_cast<LONG>(ParseUnsigned(text));
  return true;
}

// Compares only the leading signature bytes; the rest of the picture is not examined. The size
// test comes first in each case so that memcmp does not read past a short buffer.
bool LooksLikePicture(const std::vector<std::uint8_t>& bytes) {
  static const std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
  return (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0) ||
         (bytes.size() >= sizeof jpeg && std::memcmp(bytes.data(), jpeg, sizeof jpeg) == 0);
}

// A name the server sends becomes part of a file name only when it is a
// plain name already: no separators, no "..", nothing the plain-name rule
// would change.
bool IsPlainServerName(const std::string& name) { return !name.empty() && PlainFileName(name) == name; }

}  // namespace

// Maps a result code to the prompt's number. The transport's range is tested first, so 12007 gives
// 1; codes without a case of their own, such as OMNIRANK_RESULT_OTHER_TEXT or a system code, end
// as 16. A new result code needs a case here or it will show as 16 too.
int GetOmnirankErrorType(DWORD result) {
  if (result == 0) return 0;
  if (result >= 12001 && result <= 12156) return 1;
  switch (result) {
    case OMNIRANK_RESULT_NO_MATCH:
      return 2;
    case OMNIRANK_RESULT_BAD_TOKEN:
      return 3;
    case OMNIRANK_RESULT_NO_CHARACTERS:
      return 5;
    case OMNIRANK_RESULT_THREAD_STOPPED:
      return 6;
    case OMNIRANK_RESULT_BAD_DATA:
      return 7;
    case OMNIRANK_RESULT_INVALID_CHARACTER:
      return 8;
    case OMNIRANK_RESULT_SCORE_BELOW_ZERO:
      return 9;
    case OMNIRANK_RESULT_GAME_EXISTS:
      return 14;
    case OMNIRANK_RESULT_INSERT_FAILED:
      return 15;
    default:
      return 16;
  }
}

// What one refresh or post works on: its own connection, the server's key,
// the login token and a private copy of the client's state.
struct COmnirankClient::Operation {
  std::unique_ptr<IOmnirankConnection> connection;
  RsaServerEncryptor key;
  std::string token;
  State state;
  // Owned by the caller of the operation, and must outlive it. Null means that the operation
  // cannot be cancelled.
  const std::atomic<bool>* cancel = nullptr;
  bool Cancelled() const { return cancel != nullptr && cancel->load(); }

  // Posts one request: the key's own request as it is, every other one
  // encrypted. The reply is parsed; 0 or the transport's code.
  DWORD Send(const char* method, const std::string& data, std::string& replyText, pugi::xml_document& reply) {
    // The flag is looked at before a request, not during one: a Post already under way runs to its
    // end, and the operation stops at the next Send.
    if (Cancelled()) return OMNIRANK_RESULT_THREAD_STOPPED;
    std::string request;
    BuildRpcRequest(method, data, request);
    std::string body;
    // The key's own request has to go out as it is, because op.key is filled only from its reply.
    if (std::strcmp(method, "InitRequestData") == 0)
      body = request;
    else
      EncryptForServer(key, body, request.c_str(), kRequestSeparator);
    if (DWORD error = connection->Post(body, replyText)) return error;
    reply.reset();
    // The parse result is not passed on: 0 from Send means that a reply arrived, not that it is
    // good. Callers judge it by its ResponseCode or its Data. The raw text stays in replyText for
    // the log.
    reply.load_string(replyText.c_str());
    return 0;
  }
};

namespace {

// ResponseCode and Data are read as top-level elements of the reply. If ResponseCode is absent,
// pugixml's null node yields an empty string, so an unexpected reply counts as a failure.
bool Succeeded(const pugi::xml_document& reply) {
  return std::strcmp(FirstChildValue(reply.child("ResponseCode")), "1") == 0;
}

// Translates a refused request's Data text into a result code by exact, case-sensitive comparison.
// errorText is set even when the text is not in the table, so that the caller can log what the
// server said.
DWORD GetRpcErrorCode(const pugi::xml_document& reply, std::string& errorText) {
  errorText = FirstChildValue(reply.child("Data"));
  static const struct {
    const char* text;
    DWORD code;
  } codes[] = {
      {"NoMatch", OMNIRANK_RESULT_NO_MATCH},
      {"BadToken", OMNIRANK_RESULT_BAD_TOKEN},
      {"NoCharacters", OMNIRANK_RESULT_NO_CHARACTERS},
      {"InvalidCharacter", OMNIRANK_RESULT_INVALID_CHARACTER},
      {"ScoreLessThanZero", OMNIRANK_RESULT_SCORE_BELOW_ZERO},
      {"GameExistsPreviouslyUpdated", OMNIRANK_RESULT_GAME_EXISTS},
      {"ErrorInsertingGameRecord", OMNIRANK_RESULT_INSERT_FAILED},
  };
  for (const auto& c : codes)
    if (errorText == c.text) return c.code;
  return OMNIRANK_RESULT_OTHER_TEXT;
}

// Stores a decoded picture; false (nothing written) when it does not decode,
// is too large or is not a PNG or JPEG file.
bool SaveBase64File(const std::string& text, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!Base64DecodeBytes(bytes, text) || bytes.empty()) return false;
  // Both tests come before the folder and the file are touched, so a refused picture leaves an
  // earlier file at that path as it was. A picture of exactly 1048576 bytes still passes; one byte
  // more is refused.
  if (bytes.size() > COmnirankClient::kMaxPictureBytes || !LooksLikePicture(bytes)) {
    DebugMessage("SaveBase64File: picture refused (%zu bytes, not a PNG or JPEG file or too large)", bytes.size());
    return false;
  }
  std::error_code ignored;
  // The error is ignored because a folder that could not be made shows up in the next step, when
  // the file fails to open.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

COmnirankClient::COmnirankClient(std::string url, std::string agentName, std::string userDataDir,
                                 OmnirankConnector connector)
    : m_url(std::move(url)),
      m_agentName(std::move(agentName)),
      m_userDataDir(std::move(userDataDir)),
      m_connector(std::move(connector)) {
  // An empty std::function tests false. Filling in the default here means that OpenOperation can
  // call m_connector without checking it.
  if (!m_connector) {
    m_connector = [](const std::string& u, const std::string& agent) -> std::unique_ptr<IOmnirankConnection> {
      return std::make_unique<HttpConnection>(u, agent);
    };
  }
}

COmnirankClient::~COmnirankClient() = default;

void COmnirankClient::AdoptSavedUser(const std::string& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The same name must leave the state alone: going on would wipe the password of an account that
  // is already logged in.
  if (name == m_state.userName) return;
  m_state.userName = name;
  m_state.password.clear();
  m_state.hasCredentials = true;
}

// Writes out only when it returns true. True does not promise a password: after AdoptSavedUser has
// taken a new name the password is empty.
bool COmnirankClient::GetCredentials(OmnirankCredentials& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_state.hasCredentials) out = {m_state.userName, m_state.password};
  return m_state.hasCredentials;
}

// The return value is the validity of the last published download, not whether ids were found. out
// is emptied and filled in either case, so the caller has to look at both.
bool COmnirankClient::GetCharacterIds(std::vector<DWORD>& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  out.clear();
  for (const auto& c : m_state.characters) out.push_back(c.id);
  return m_state.charactersValid;
}

// Hands out a copy, since a pointer into m_state would dangle once Publish replaces the character
// list. out is untouched when the id is not found.
bool COmnirankClient::FindCharacter(DWORD id, OmnirankCharacter& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& c : m_state.characters) {
    if (c.id == id) {
      out = c;
      return true;
    }
  }
  return false;
}

// data is inserted as ready-made XML, so escaping is up to the caller. The edition changes only
// the encoding that is declared; the bytes of the text are not converted here. With empty data the
// Data element is left out, as in the key request.
void COmnirankClient::BuildRpcRequest(const char* method, const std::string& data, std::string& out) {
  out = "<?xml version=\"1.0\" encoding=\"";
  out += IsBaseEdition() ? "UTF-8" : "ISO-8859-1";
  out += "\"?><RpcRequest><RpcMethod>";
  out += method;
  out += "</RpcMethod>";
  if (!data.empty()) out += "<Data>" + data + "</Data>";
  out += "</RpcRequest>";
}

// Replaces the whole state at once, so readers see either the old state or the new one, never a
// mixture. It is called after failures too, which is how a refused login's cleared hasCredentials
// reaches the client.
void COmnirankClient::Publish(const State& state, const std::atomic<bool>* cancel) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Checked under the mutex: the process sets the flag before it gives up on
  // the worker, so once it has, nothing of this run lands.
  if (cancel != nullptr && cancel->load()) return;
  m_state = state;
}

// Fetches the key (unencrypted request; the transport is https, so it
// cannot be swapped on the way) and imports it.
DWORD COmnirankClient::OpenOperation(Operation& op) {
  op.connection = m_connector(m_url, m_agentName);
  op.key = RsaServerEncryptor{};
  std::string replyText;
  pugi::xml_document reply;
  if (DWORD error = op.Send("InitRequestData", std::string(), replyText, reply)) return error;
  std::string data = FirstChildValue(reply.child("Data"));
  std::size_t split = 0;
  while (split < data.size() && IsBase64KeyCharacter(data[split])) ++split;
  // Needs a non-empty first part, one divider character and at least one character after it.
  // "QUJD;x" passes with split 4 and size 6; "QUJD;" has size 5 and is refused. The divider itself
  // can be any character outside the Base64 set.
  if (split == 0 || split + 1 >= data.size()) {
    DebugMessage("getServerEncryptionKey:\nOmnirank Server Error:\n%s", replyText.c_str());
    return OMNIRANK_RESULT_BAD_DATA;
  }
  if (ImportServerKey(op.key, data.substr(0, split), data.substr(split + 1)) != 0) {
    DebugMessage("getServerEncryptionKey: the server's key is not usable.");
    return OMNIRANK_RESULT_BAD_DATA;
  }
  return 0;
}

// Tries the name and password as Base64 first and, when the server refuses that, once more as
// plain CDATA text. On success the token and the credentials are stored in op, where the later
// requests and the final Publish pick them up.
DWORD COmnirankClient::OmnirankLogin(Operation& op, const OmnirankCredentials& credentials, bool base64Variant) {
  std::string data;
  if (base64Variant) {
    std::string name, password;
    Base64EncodeText(name, credentials.userName.data(), credentials.userName.size());
    Base64EncodeText(password, credentials.password.data(), credentials.password.size());
    data = "<u base64=\"1\">" + CData(name) + "</u><p base64=\"1\">" + CData(password) + "</p>";
  } else {
    data = "<u>" + CData(credentials.userName) + "</u><p>" + CData(credentials.password) + "</p>";
  }
  std::string replyText;
  pugi::xml_document reply;
  // A transport error or a cancel returns at once, without the second form and without touching
  // the login state; only an answer from the server decides that.
  if (DWORD error = op.Send("OmnirankLogin", data, replyText, reply)) return error;
  if (Succeeded(reply)) {
    op.token = FirstChildValue(reply.child("Data"));
    op.state.hasCredentials = true;
    op.state.userName = credentials.userName;
    op.state.password = credentials.password;
    return 0;
  }
  op.state.hasCredentials = false;
  std::string errorText;
  DWORD result = GetRpcErrorCode(reply, errorText);
  // The recursion is one level deep, because the inner call passes false. The first refusal's code
  // is dropped and the caller gets the outcome of the plain form, so a wrong password costs two
  // requests.
  if (base64Variant) return OmnirankLogin(op, credentials, false);
  return result;
}

DWORD COmnirankClient::getPlayerData(Operation& op) {
  std::string replyText;
  pugi::xml_document reply;
  if (DWORD error = op.Send("GetCharacters", "<token>" + op.token + "</token>", replyText, reply)) return error;
  if (!Succeeded(reply)) {
    std::string errorText;
    DWORD result = GetRpcErrorCode(reply, errorText);
    DebugMessage("getPlayerData: GetCharacters request failed.  RPC error code: %s", errorText.c_str());
    return result;
  }
  // Emptied only once the server has answered well, so that a retry starts a new list and a failed
  // request keeps the old one.
  op.state.characterList.clear();
  for (pugi::xml_node child : reply.child("Data").children()) {
    // The element's text is the character's name, so an element without content is skipped. The
    // element's own name does not matter; only its "id" attribute is looked for.
    if (!child.first_child()) continue;
    for (pugi::xml_attribute attribute : child.attributes()) {
      if (std::strcmp(attribute.name(), "id") != 0 || *attribute.value() == '\0') continue;
      // Every listed character costs a request: the list is bounded.
      if (op.state.characterList.size() == kMaxCharacters) {
        DebugMessage("getPlayerData: more than %zu characters listed; the rest are left out.", kMaxCharacters);
        // Reaching the bound counts as success: the first 100 entries are kept and their data is
        // fetched as usual.
        return 0;
      }
      op.state.characterList.push_back({ParseUnsigned(attribute.value()), FirstChildValue(child)});
    }
  }
  return 0;
}

// Score, rank, games, morality and average difficulty are required; pictures, medals and the
// empire are optional. On false, out may be partly filled and must be dropped, as getCharacterData
// does.
bool COmnirankClient::ReadCharacterRecord(Operation& op, const pugi::xml_node& data,
                                          const OmnirankCharacterEntry& entry, OmnirankCharacter& out) {
  out = OmnirankCharacter{};
  out.name = entry.name;
  out.id = entry.id;
  // The required numbers are read before any picture, so an incomplete record returns before a
  // file is written.
  if (!ReadIntAtPath(data, "./char/score", out.score) || !ReadIntAtPath(data, "./char/rank", out.rank) ||
      !ReadIntAtPath(data, "./char/games", out.games))
    return false;
  // The same value is accepted under either of two element names, "morality" first; the record
  // fails only when neither can be read.
  if (!ReadIntAtPath(data, "./char/morality", out.morality) && !ReadIntAtPath(data, "./char/alignment", out.morality))
    return false;
  if (!ReadIntAtPath(data, "./char/avgdiff", out.averageDifficulty)) return false;

  const std::string folder = m_userDataDir + "/Omnirank/";
  std::string text;
  std::string user = PlainFileName(op.state.userName);
  if (ReadTextAtPath(data, "./char/logo", text) && !user.empty()) {
    // The id keeps the portraits of one account's characters apart: user "Ann" and id 42 give
    // "Portrait_Ann_42". No file extension is added.
    std::string path = folder + "Portrait_" + user + "_" + std::to_string(static_cast<int>(entry.id));
    if (SaveBase64File(text, path)) out.portraitFile = path;
  }
  for (pugi::xml_node medal : data.child("medals").children("Medal")) {
    pugi::xml_attribute name = medal.attribute("name");
    if (!name || !medal.first_child()) continue;
    if (!IsPlainServerName(name.value())) {
      DebugMessage("getCharacterData: medal name refused as a file name.");
      continue;
    }
    std::string path = folder + "Medal_" + name.value();
    // A medal is listed only when its picture was stored, so each entry's imageFile names a file
    // written by this call.
    if (SaveBase64File(FirstChildValue(medal), path)) out.medals.push_back({path, name.value()});
  }
  std::string empireName;
  LONG empireRank = 0, galaxies = 0;
  // Name, rank and galaxy count are taken together or not at all: they go into locals first, and
  // hasEmpire is set only when all three were read. The website may be missing.
  if (ReadTextAtPath(data, "./char/empire/name", empireName) &&
      ReadIntAtPath(data, "./char/empire/rank", empireRank) &&
      ReadIntAtPath(data, "./char/empire/galaxycon", galaxies)) {
    out.empireName = empireName;
    out.empireRank = empireRank;
    out.empireGalaxyCount = galaxies;
    if (!ReadTextAtPath(data, "./char/empire/website", out.empireWebsite)) out.empireWebsite.clear();
    out.hasEmpire = true;
  }
  if (ReadTextAtPath(data, "./char/empire/logo", text)) {
    // empireName is filled only by the block above. When that block failed the name is empty,
    // IsPlainServerName refuses it, and no logo is stored without an empire.
    if (!IsPlainServerName(out.empireName)) {
      DebugMessage("getCharacterData: empire name refused as a file name.");
    } else {
      std::string path = folder + "Empire_" + out.empireName;
      if (SaveBase64File(text, path)) out.empireLogoFile = path;
    }
  }
  return true;
}

DWORD COmnirankClient::getCharacterData(Operation& op) {
  // Starts from nothing each time, so calling it again after a new login does not list characters
  // twice.
  op.state.characters.clear();
  op.state.characters.reserve(op.state.characterList.size());
  DWORD result = 0;
  for (const OmnirankCharacterEntry& entry : op.state.characterList) {
    std::string replyText;
    pugi::xml_document reply;
    result = op.Send("GetCharacterData",
                     "<token>" + op.token + "</token><c>" + std::to_string(entry.id) + "</c>", replyText, reply);
    if (result == OMNIRANK_RESULT_THREAD_STOPPED) return result;
    // A transport error costs only this character; the loop goes on with the next one.
    if (result != 0) continue;
    if (Succeeded(reply)) {
      OmnirankCharacter character;
      pugi::xml_node data = reply.child("Data");
      if (ReadCharacterRecord(op, data, entry, character)) {
        op.state.characters.push_back(std::move(character));
      } else {
        DebugMessage("getCharacterData:");
        DebugMessage("Incomplete character data sent for character %s (%d).  Character will be unavailable.",
                     entry.name.c_str(), static_cast<int>(entry.id));
      }
      continue;
    }
    std::string errorText;
    result = GetRpcErrorCode(reply, errorText);
    if (result == OMNIRANK_RESULT_BAD_TOKEN) {
      DebugMessage("getCharacterData: Aborting character data collection: Login token expired?");
      // Every further request would carry the same token, so the loop ends here. result keeps the
      // bad-token code, which is what makes RefreshInto log in again.
      break;
    }
    if (result == OMNIRANK_RESULT_INVALID_CHARACTER) {
      DebugMessage("getCharacterData: Invalid character ID %u requested.  Character will be unavailable.",
                   static_cast<unsigned>(entry.id));
      // An unknown id only drops that character. Without the reset, such an id at the end of the
      // list would make the whole download fail.
      result = 0;
    }
  }
  // Reached with result 0 when the list was empty or each answered record was incomplete or had an
  // invalid id. Success without a single character is turned into an error here.
  if (op.state.characters.empty() && result == 0) {
    DebugMessage("getCharacterData: Omnirank server didn't return any valid characters.");
    return OMNIRANK_RESULT_BAD_DATA;
  }
  return result;
}

DWORD COmnirankClient::RefreshInto(Operation& op, const OmnirankCredentials& credentials) {
  if (DWORD error = OpenOperation(op)) return error;
  if (DWORD error = OmnirankLogin(op, credentials, true)) return error;
  DWORD result = getPlayerData(op);
  // Up to three tries in all, 100 ms apart. A cancelled operation is not retried, since Send would
  // refuse each further try anyway.
  for (int retry = 0; retry < 2 && result != 0 && result != OMNIRANK_RESULT_THREAD_STOPPED; ++retry) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    result = getPlayerData(op);
  }
  if (result != 0) {
    // "No characters" is a real answer about the account, so the state counts as valid although
    // the code is still returned as an error.
    op.state.charactersValid = result == OMNIRANK_RESULT_NO_CHARACTERS;
    return result;
  }
  result = getCharacterData(op);
  // Only an expired token is worth this retry, and it needs a new login first, because
  // getCharacterData reads the token from op. A failed login ends the refresh with its own code.
  for (int retry = 0; retry < 2 && result == OMNIRANK_RESULT_BAD_TOKEN; ++retry) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (DWORD error = OmnirankLogin(op, credentials, true)) return error;
    result = getCharacterData(op);
  }
  op.state.charactersValid = result == 0 || result == OMNIRANK_RESULT_NO_CHARACTERS;
  return result;
}

int COmnirankClient::RefreshOmnirankCharacters(const OmnirankCredentials& credentials,
                                               const std::atomic<bool>* cancel) {
  Operation op;
  op.cancel = cancel;
  {
    // The lock covers only the copy. Holding it through the requests would block the main thread's
    // readers for as long as the server takes.
    std::lock_guard<std::mutex> lock(m_mutex);
    op.state = m_state;
  }
  DWORD result = RefreshInto(op, credentials);
  // Runs whatever the result was; Publish itself drops the copy when the cancel flag is set.
  Publish(op.state, cancel);
  return GetOmnirankErrorType(result);
}

int COmnirankClient::PostGameToServer(const OmnirankCredentials& credentials, const std::string& gameRecord,
                                      const std::atomic<bool>* cancel) {
  Operation op;
  op.cancel = cancel;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    op.state = m_state;
  }
  DWORD result = OpenOperation(op);
  if (result == 0) result = OmnirankLogin(op, credentials, true);
  if (result == 0) {
    std::string replyText;
    pugi::xml_document reply;
    // gameRecord goes in as it is, right after the token inside Data, so it must already be
    // well-formed XML.
    result = op.Send("PostGame", "<token>" + op.token + "</token>" + gameRecord, replyText, reply);
    if (result == 0) {
      if (Succeeded(reply)) {
        OmnirankCredentials own{op.state.userName, op.state.password};
        // Opens a second connection with a new key and logs in again, so the published characters
        // reflect the posted game. From here on result is the refresh's: an error type can then
        // come from the refresh although the post itself was accepted.
        result = RefreshInto(op, own);
      } else {
        std::string errorText;
        result = GetRpcErrorCode(reply, errorText);
        DebugMessage("PostGameToServer: Post failed.  RPC error code: %s", errorText.c_str());
        DebugMessage("Raw response from Server:");
        DebugMessage("%s", replyText.c_str());
      }
    }
  }
  Publish(op.state, cancel);
  return GetOmnirankErrorType(result);
}

std::unique_ptr<COmnirankClient> CreateOmnirankClient(const char* url, const char* agentName,
                                                      const std::string& userDataDir) {
  if (url == nullptr || *url == '\0') return nullptr;
  // The login's name and password travel in these requests: plain http (or
  // anything else) is refused, whatever the string table says.
  if (std::strncmp(url, "https://", 8) != 0) {
    DebugMessage("Online ranking: the service URL is not an https URL; online ranking stays off.");
    return nullptr;
  }
  return std::make_unique<COmnirankClient>(url, agentName ? agentName : "", userDataDir);
}

void InstallOmnirankClient(CGameSession& session, const StringTable* strings, const char* agentName,
                           const std::string& userDataDir) {
  // A missing string table gives a null URL, which CreateOmnirankClient treats like an empty one.
  const char* url = strings != nullptr ? strings->GetString("OmnirankURLs", "OmnirankPost", 1, 0) : nullptr;
  std::unique_ptr<COmnirankClient> client = CreateOmnirankClient(url, agentName, userDataDir);
  if (!client) return;
  AccountClientOps ops;
  ops.destroy = [](COmnirankClient* c) { delete c; };
  ops.adoptSavedUser = [](COmnirankClient* c, const std::string& name) { c->AdoptSavedUser(name); };
  // release() passes ownership to the session, which gets ops.destroy as the way to delete the
  // client. The unique_ptr must not keep it, or the client would be deleted at the end of this
  // function.
  session.SetAccountClient(client.release(), ops);
}
