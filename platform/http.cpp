#include "platform/http.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "platform/thread.h"
#include "platform/safeguards.h"

namespace plat {

namespace {

// curl_global_init is not safe to race; every session passes through here.
bool EnsureCurl() {
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ok;
}

DWORD MapCurlError(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return 0;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HTTP_ERROR_UNRECOGNIZED_SCHEME;
    case CURLE_URL_MALFORMAT:
      return HTTP_ERROR_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return HTTP_ERROR_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return HTTP_ERROR_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return HTTP_ERROR_TIMEOUT;
    case CURLE_ABORTED_BY_CALLBACK:
      return HTTP_ERROR_OPERATION_CANCELLED;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return HTTP_ERROR_CONNECTION_ABORTED;
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return HTTP_ERROR_INVALID_SERVER_RESPONSE;
    case CURLE_PEER_FAILED_VERIFICATION:
      return HTTP_ERROR_SEC_INVALID_CERT;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return HTTP_ERROR_SECURE_FAILURE;
    default:
      return HTTP_ERROR_INTERNAL;
  }
}

// The reply being collected, and whether it outgrew kHttpMaxReplyBytes.
struct ReplySink {
  std::string* reply;
  bool tooLong = false;
};

// A reply is text from a service outside the system: one that outgrows the
// limit ends the request (returning less than was given stops the transfer)
// rather than taking memory without bound.
size_t CollectReply(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<ReplySink*>(user);
  std::size_t bytes = size * count;
  if (sink->reply->size() + bytes > kHttpMaxReplyBytes) {
    sink->tooLong = true;
    return 0;
  }
  sink->reply->append(data, bytes);
  return bytes;
}

// Lets a thread that is asked to stop leave its request at the next progress
// tick instead of sitting out the whole time-out.
int CheckCancel(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return CurrentThreadCancelRequested() ? 1 : 0;
}

struct UrlHandle {
  CURLU* h = curl_url();
  ~UrlHandle() { curl_url_cleanup(h); }
};

bool GetPart(CURLU* url, CURLUPart what, unsigned flags, std::string& out) {
  char* part = nullptr;
  if (curl_url_get(url, what, &part, flags) != CURLUE_OK) return false;
  out = part;
  curl_free(part);
  return true;
}

}  // namespace

DWORD ParseHttpUrl(const char* url, HttpUrl& out) {
  out = HttpUrl{};
  if (url == nullptr || *url == '\0') return HTTP_ERROR_INVALID_URL;
  UrlHandle parsed;
  if (parsed.h == nullptr) return HTTP_ERROR_INTERNAL;
  // No scheme guessing: text without "scheme://" is not a URL here.
  if (curl_url_set(parsed.h, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return HTTP_ERROR_INVALID_URL;
  std::string scheme;
  if (!GetPart(parsed.h, CURLUPART_SCHEME, 0, scheme)) return HTTP_ERROR_INVALID_URL;
  if (scheme != "http" && scheme != "https") return HTTP_ERROR_UNRECOGNIZED_SCHEME;
  std::string port, path, query;
  if (!GetPart(parsed.h, CURLUPART_HOST, 0, out.host) || out.host.empty()) return HTTP_ERROR_INVALID_URL;
  if (!GetPart(parsed.h, CURLUPART_PORT, CURLU_DEFAULT_PORT, port)) return HTTP_ERROR_INVALID_URL;
  if (!GetPart(parsed.h, CURLUPART_PATH, 0, path)) path = "/";
  out.scheme = scheme;
  out.port = static_cast<unsigned>(std::strtoul(port.c_str(), nullptr, 10));
  out.pathAndQuery = path.empty() ? "/" : path;
  if (GetPart(parsed.h, CURLUPART_QUERY, 0, query)) out.pathAndQuery += "?" + query;
  return 0;
}

HttpSession::HttpSession(const char* agent) : m_agent(agent ? agent : "") {}

HttpSession::~HttpSession() { Disconnect(); }

void HttpSession::Disconnect() {
  if (m_curl != nullptr) curl_easy_cleanup(static_cast<CURL*>(m_curl));
  m_curl = nullptr;
}

DWORD HttpSession::Post(const char* url, const void* body, std::size_t length, std::string& reply,
                        int* status) {
  reply.clear();
  if (status != nullptr) *status = 0;
  HttpUrl parts;
  if (DWORD error = ParseHttpUrl(url, parts)) return error;
  if (!EnsureCurl()) return HTTP_ERROR_INTERNAL;
  if (m_curl == nullptr) m_curl = curl_easy_init();
  if (m_curl == nullptr) return HTTP_ERROR_OUT_OF_HANDLES;
  CURL* curl = static_cast<CURL*>(m_curl);

  // Options are set afresh for every request; the handle is kept only for
  // its connection cache.
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // signals would hit whichever thread the timer picks
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(m_timeouts.connectMs ? m_timeouts.connectMs : 1));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeouts.totalMs ? m_timeouts.totalMs : 1));
  // A configured proxy is used as the system's would be, but never for the
  // machine itself.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  if (!m_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, m_agent.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, length ? static_cast<const char*>(body) : "");
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(length));
  // No form content type and no "Expect: 100-continue" round trip: the body
  // goes out as it is, as the game's service expects.
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type:");
  curl_slist* more = headers != nullptr ? curl_slist_append(headers, "Expect:") : nullptr;
  if (more == nullptr) {
    curl_slist_free_all(headers);
    return HTTP_ERROR_INTERNAL;
  }
  headers = more;
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CollectReply);
  ReplySink sink{&reply};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckCancel);

  CURLcode result = curl_easy_perform(curl);
  if (status != nullptr) {
    long code = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    *status = static_cast<int>(code);
  }
  // The header list must outlive the transfer, and the handle must not keep
  // pointing at it afterwards.
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  if (sink.tooLong) return HTTP_ERROR_INVALID_SERVER_RESPONSE;
  return MapCurlError(result);
}

}  // namespace plat
