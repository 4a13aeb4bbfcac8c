/*
 * Posts text to one address over a session made on demand. Post calls Connect when the connected
 * flag is off, Connect has OpenSession create the session, and later posts reuse it until SetUrl
 * drops session and flag together.
 */
#include "core/http_client.h"

#include <cstring>

#include "platform/format.h"
#include "platform/http.h"
#include "platform/safeguards.h"

CHttpClient::CHttpClient(const char* agentName, const char* url)
    : m_agentName(agentName ? agentName : ""), m_url(url ? url : "") {
  // A URL that cannot be split does not stop construction: its text stays in m_url, and the error
  // kept here is what Connect returns at the first Post.
  m_urlError = SetUrl(url);
}

CHttpClient::~CHttpClient() = default;

DWORD CHttpClient::SetUrl(const char* url) {
  plat::HttpUrl parts;
  if (DWORD error = plat::ParseHttpUrl(url, parts)) return error;
  // The sizes exclude the terminator, so 1023 characters fit and 1024 are refused. Both checks
  // come before any member changes, which keeps the old address working.
  if (parts.host.size() >= kMaxHostName || parts.pathAndQuery.size() >= kMaxPath)
    return plat::HTTP_ERROR_INSUFFICIENT_BUFFER;
  m_url = url;
  plat::CopyString(m_hostName, sizeof m_hostName, parts.host.c_str());
  plat::CopyString(m_path, sizeof m_path, parts.pathAndQuery.c_str());
  m_port = parts.port;
  m_urlError = 0;
  // The next request reconnects, to the new host.
  m_session.reset();
  m_connected = false;
  return 0;
}

void CHttpClient::SetTimeouts(DWORD connectMs, DWORD totalMs) {
  m_connectTimeoutMs = connectMs;
  m_totalTimeoutMs = totalMs;
  if (m_session) m_session->SetTimeouts({m_connectTimeoutMs, m_totalTimeoutMs});
}

DWORD CHttpClient::OpenSession() {
  m_session = std::make_unique<plat::HttpSession>(m_agentName.c_str());
  m_session->SetTimeouts({m_connectTimeoutMs, m_totalTimeoutMs});
  return 0;
}

DWORD CHttpClient::Connect() {
  if (!m_session) {
    if (DWORD error = OpenSession()) return error;
  }
  // A URL that could not be split has nowhere to connect to.
  if (m_urlError != 0) return m_urlError;
  m_connected = true;
  return 0;
}

DWORD CHttpClient::Post(const char* body, std::string& reply) {
  reply.clear();
  if (!m_connected) {
    if (DWORD error = Connect()) return error;
  }
  const char* text = body ? body : "";
  DWORD result = m_session->Post(m_url.c_str(), text, std::strlen(text), reply);
  // The reply is text: anything from a zero byte on is not part of it.
  std::size_t end = reply.find('\0');
  if (end != std::string::npos) reply.resize(end);
  return result;
}
