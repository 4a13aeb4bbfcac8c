// HTTP client of the online services: POSTs a text body to one URL and
// collects the reply text.
//
// The owner (one request session of the ranking client) creates one client
// per thread with the program's title as agent name; nothing here knows the
// service. Results are 0 or an error code numbered like the Windows Internet
// API's (plat::HTTP_ERROR_*, 12001 and up for "no connection"), so callers
// map them as they always did.
//
// The URL's own scheme and port are used (https is verified), and every
// request ends within the client's connect and total time-outs, so a thread
// that posts always comes back to its owner before the owner's own give-up
// time (60 s at the shortest) and never leaves a client behind mid-request.
//
// No locking: one thread uses a client at a time.
#pragma once

#include <memory>
#include <string>

#include "platform/win_types.h"

namespace plat {
class HttpSession;
}

class CHttpClient {
 public:
  // Longest host name and path with query, terminator included.
  static constexpr std::size_t kMaxHostName = 1024;
  static constexpr std::size_t kMaxPath = 1024;
  // Default bounds of one request; both well below the shortest time after
  // which an owner gives up on a request thread.
  static constexpr DWORD kDefaultConnectTimeoutMs = 15000;
  static constexpr DWORD kDefaultTotalTimeoutMs = 45000;

  CHttpClient(const char* agentName, const char* url);
  ~CHttpClient();
  CHttpClient(const CHttpClient&) = delete;
  CHttpClient& operator=(const CHttpClient&) = delete;

  // Splits and keeps the URL; 0 or the error code (the old URL stays on
  // failure). On success the open connection is dropped, so the next Post
  // connects afresh.
  DWORD SetUrl(const char* url);

  // Empties reply, sends body, and collects the reply text (up to a zero
  // byte, should the server send one). Returns 0 or an error code; the
  // client stays usable after any failure.
  DWORD Post(const char* body, std::string& reply);

  void SetTimeouts(DWORD connectMs, DWORD totalMs);

  const std::string& GetUrl() const { return m_url; }
  const char* GetHostName() const { return m_hostName; }
  const char* GetPath() const { return m_path; }
  unsigned GetPort() const { return m_port; }

 protected:
  // The two steps of Post: make the transport session, then make sure the
  // URL can be reached with it.
  DWORD OpenSession();
  DWORD Connect();

 private:
  std::string m_agentName;
  std::string m_url;
  char m_hostName[kMaxHostName] = {};
  char m_path[kMaxPath] = {};
  unsigned m_port = 0;
  DWORD m_urlError = 0;  // what SetUrl said of the URL given at construction
  DWORD m_connectTimeoutMs = kDefaultConnectTimeoutMs;
  DWORD m_totalTimeoutMs = kDefaultTotalTimeoutMs;
  std::unique_ptr<plat::HttpSession> m_session;
  bool m_connected = false;
};
