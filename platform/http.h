// HTTP requests over libcurl.
//
// The game speaks to its online service with plain HTTP POSTs and reads the
// reply text. Results are 0 or an error code numbered like the Windows
// Internet API's (12001 and up), because the game maps that range onto its
// "no connection" message; a few system codes (ERROR_INSUFFICIENT_BUFFER)
// come back as they would there.
//
// Safety: only http:// and https:// URLs are accepted, the URL's own port is
// used, https certificates and host names are always verified, redirects are
// not followed, a reply is at most 4 MiB, and every request is bounded by a
// connect and a total time-out, so a thread that owns a session always gets
// it back. A request
// made on a layer thread whose owner asked it to cancel ends early with
// HTTP_ERROR_OPERATION_CANCELLED.
//
// One HttpSession belongs to one thread at a time; sessions on different
// threads are independent. The first session made sets up libcurl for the
// whole process (thread-safe).
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

namespace plat {

// Error codes (Windows Internet API numbering).
constexpr DWORD HTTP_ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD HTTP_ERROR_OUT_OF_HANDLES = 12001;
constexpr DWORD HTTP_ERROR_TIMEOUT = 12002;
constexpr DWORD HTTP_ERROR_INTERNAL = 12004;
constexpr DWORD HTTP_ERROR_INVALID_URL = 12005;
constexpr DWORD HTTP_ERROR_UNRECOGNIZED_SCHEME = 12006;
constexpr DWORD HTTP_ERROR_NAME_NOT_RESOLVED = 12007;
constexpr DWORD HTTP_ERROR_OPERATION_CANCELLED = 12017;
constexpr DWORD HTTP_ERROR_CANNOT_CONNECT = 12029;
constexpr DWORD HTTP_ERROR_CONNECTION_ABORTED = 12030;
constexpr DWORD HTTP_ERROR_CONNECTION_RESET = 12031;
constexpr DWORD HTTP_ERROR_SECURE_FAILURE = 12175;
constexpr DWORD HTTP_ERROR_SEC_INVALID_CERT = 12169;
constexpr DWORD HTTP_ERROR_INVALID_SERVER_RESPONSE = 12152;

// The parts of an http or https URL. The port is the URL's own, or 80/443
// for the scheme when it names none. pathAndQuery is at least "/".
struct HttpUrl {
  std::string scheme;  // "http" or "https", lower case
  std::string host;
  unsigned port = 0;
  std::string pathAndQuery;
};

// 0, HTTP_ERROR_INVALID_URL for text that is no URL, or
// HTTP_ERROR_UNRECOGNIZED_SCHEME for any scheme but http and https.
DWORD ParseHttpUrl(const char* url, HttpUrl& out);

// Longest reply body taken; a longer one ends the request with
// HTTP_ERROR_INVALID_SERVER_RESPONSE.
constexpr std::size_t kHttpMaxReplyBytes = 4u << 20;

// Bounds of one request, in milliseconds (0 is not "no limit": it is taken
// as 1 ms, so a session is never unbounded).
struct HttpTimeouts {
  DWORD connectMs = 15000;
  DWORD totalMs = 45000;
};

class HttpSession {
 public:
  // agent is sent as the User-Agent header.
  explicit HttpSession(const char* agent);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  void SetTimeouts(const HttpTimeouts& timeouts) { m_timeouts = timeouts; }
  const HttpTimeouts& Timeouts() const { return m_timeouts; }

  // Forgets any kept-alive connection; the next request connects afresh.
  void Disconnect();

  // POSTs length bytes of body to url (no cookies, no authentication, no
  // content type of its own) and collects the reply body, whatever the HTTP
  // status; status (when given) receives the status code, 0 when there was
  // no reply. Returns 0 or an error code; on error the reply holds what
  // arrived before it.
  DWORD Post(const char* url, const void* body, std::size_t length, std::string& reply,
             int* status = nullptr);

 private:
  void* m_curl = nullptr;  // the easy handle; keeps the connection between requests
  std::string m_agent;
  HttpTimeouts m_timeouts;
};

}  // namespace plat
