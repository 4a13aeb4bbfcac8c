/*
 * Drives CHttpClient over real loopback sockets and checks its result codes, the reply text and
 * the bytes that reached the server. LoopbackServer accepts and answers on its own thread while
 * the test body makes blocking client calls, then asks the server what it saw. A request is
 * recorded before it is answered, so once Post has returned an answer, Requests() already holds
 * that request. Failures are provoked with a port just closed, a silent server, an oversized
 * reply, a self-signed certificate and URLs the client refuses.
 */
#include "core/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http.h"

namespace {

// A small HTTP/1.1 server on 127.0.0.1 at a port the system picks (never 80).
// Echo answers each POST with its body; Silent reads requests and never
// answers; Fixed answers with a given reply.
class LoopbackServer {
 public:
  enum class Mode { Echo, Silent, Fixed };

  // The socket is bound and listening before the constructor returns, so a client may connect at
  // once; the kernel queues the connection until Run accepts it.
  explicit LoopbackServer(Mode mode, std::string fixedReply = {})
      : m_mode(mode), m_fixed(std::move(fixedReply)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 8) != 0)
      std::abort();
    // The kernel chose the port during bind, so it has to be read back; it comes in network byte
    // order, hence ntohs.
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started in the body, not in the initializer list: Run uses m_stop, m_mutex and m_requests,
    // which are declared after m_thread and would not be constructed yet.
    m_thread = std::thread([this] { Run(); });
  }

  // The order matters: the flag lets the thread leave its waits, join proves it has left, and only
  // then may the listening socket it polls be closed.
  ~LoopbackServer() {
    m_stop = true;
    m_thread.join();
    ::close(m_listen);
  }

  unsigned Port() const { return m_port; }
  std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int Connections() const { return m_connections; }
  // Returns a copy made under the lock, so a test can index the result while the server thread
  // goes on recording.
  std::vector<std::string> Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

 private:
  // Waits for a socket to become readable, checking for the stop request
  // between short polls.
  bool WaitReadable(int fd) {
    while (!m_stop) {
      pollfd p{fd, POLLIN, 0};
      // The 20 ms limit bounds how long the destructor waits for the thread. A hang-up also counts
      // as readable; the recv that follows then returns 0 or less and ends the connection.
      int n = ::poll(&p, 1, 20);
      if (n > 0) return true;
      if (n < 0) return false;
    }
    return false;
  }

  // Client sockets stay open until the loop ends, even after Serve returns. A client therefore has
  // to find the end of a reply from Content-Length, not from the server closing.
  void Run() {
    std::vector<int> clients;
    while (WaitReadable(m_listen)) {
      int fd = ::accept(m_listen, nullptr, nullptr);
      if (fd < 0) continue;
      ++m_connections;
      clients.push_back(fd);
      // One connection at a time is enough for one client; it is served
      // until it closes, so kept-alive requests arrive on it.
      Serve(fd);
    }
    for (int fd : clients) ::close(fd);
  }

  // Handles one request per pass. The buffer outlives the pass because recv may deliver part of a
  // request, or bytes beyond it, and the rest must be kept.
  void Serve(int fd) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
      std::size_t headerEnd;
      while ((headerEnd = buffer.find("\r\n\r\n")) == std::string::npos) {
        if (!WaitReadable(fd)) return;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      // The 4 takes in the blank line, so head.size() is also the offset where the body starts.
      std::string head = buffer.substr(0, headerEnd + 4);
      std::size_t length = 0;
      // The match is case-sensitive, and 16 is the length of the searched text, so strtoul starts
      // at the digits. Without the header the length stays 0 and the body is empty.
      std::size_t at = head.find("Content-Length: ");
      if (at != std::string::npos) length = std::strtoul(head.c_str() + at + 16, nullptr, 10);
      while (buffer.size() < head.size() + length) {
        if (!WaitReadable(fd)) return;
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return;
        buffer.append(chunk, static_cast<std::size_t>(n));
      }
      std::string body = buffer.substr(head.size(), length);
      // Removes exactly one request, so the next one starts at offset 0.
      buffer.erase(0, head.size() + length);
      {
        // Recorded before any answer goes out, and the lock is dropped before the blocking wait or
        // send below.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(head + body);
      }
      if (m_mode == Mode::Silent) {
        WaitReadable(fd);  // until the client gives up or the test ends
        return;
      }
      std::string reply =
          m_mode == Mode::Echo
              ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body
              : m_fixed;
      // MSG_NOSIGNAL turns a write to a client that has hung up into an error return. Without it
      // SIGPIPE would end the whole test process, for instance when a client drops an oversized
      // reply.
      if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) < 0) return;
    }
  }

  // m_mode and m_fixed are set before the thread starts and not changed after, so the thread reads
  // them without the lock.
  Mode m_mode;
  std::string m_fixed;
  int m_listen = -1;
  unsigned m_port = 0;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_connections{0};
  // Guards m_requests; mutable so that the const Requests() can lock it.
  mutable std::mutex m_mutex;
  std::vector<std::string> m_requests;
};

// A port with nothing listening: bound once to learn a free number, then
// closed again.
unsigned ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

// Both bounds are inclusive. Success, 0, lies outside the range.
bool IsNoConnectionCode(DWORD code) { return code >= 12001 && code <= 12156; }

TEST(CHttpClient, PostsToTheUrlsOwnPortAndReturnsTheEchoedBody) {
  LoopbackServer server(LoopbackServer::Mode::Echo);
  // On port 80 the test could not tell the URL's own port from the HTTP default.
  ASSERT_NE(server.Port(), 80u);
  CHttpClient client("QV2 test agent", server.Url("/rank/submit.php?game=2").c_str());
  EXPECT_STREQ(client.GetHostName(), "127.0.0.1");
  EXPECT_STREQ(client.GetPath(), "/rank/submit.php?game=2");
  EXPECT_EQ(client.GetPort(), server.Port());

  // The old text shows that Post replaces the reply instead of appending to it.
  std::string reply = "stale";
  ASSERT_EQ(client.Post("<request id=\"1\"/>", reply), 0u);
  EXPECT_EQ(reply, "<request id=\"1\"/>");
  // The connection stays open for the next request, as the session does.
  ASSERT_EQ(client.Post("second", reply), 0u);
  EXPECT_EQ(reply, "second");
  // Two posts but one accept: the second request reused the connection.
  EXPECT_EQ(server.Connections(), 1);

  std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  const std::string& first = requests[0];
  // rfind with position 0 can match only at the start, so this is a "starts with" check.
  EXPECT_EQ(first.rfind("POST /rank/submit.php?game=2 HTTP/1.1\r\n", 0), 0u) << first;
  EXPECT_NE(first.find("User-Agent: QV2 test agent\r\n"), std::string::npos) << first;
  EXPECT_EQ(first.find("Cookie:"), std::string::npos) << first;
  EXPECT_EQ(first.find("Authorization:"), std::string::npos) << first;
  EXPECT_EQ(first.find("Content-Type:"), std::string::npos) << first;
}

TEST(CHttpClient, SetUrlMovesTheNextPostToTheNewServer) {
  LoopbackServer a(LoopbackServer::Mode::Echo);
  LoopbackServer b(LoopbackServer::Mode::Echo);
  CHttpClient client("agent", a.Url("/a").c_str());
  std::string reply;
  ASSERT_EQ(client.Post("one", reply), 0u);
  ASSERT_EQ(client.SetUrl(b.Url("/b").c_str()), 0u);
  ASSERT_EQ(client.Post("two", reply), 0u);
  EXPECT_EQ(reply, "two");
  // Still one request: the second post did not reach the old server.
  EXPECT_EQ(a.Requests().size(), 1u);
  ASSERT_EQ(b.Requests().size(), 1u);
  EXPECT_EQ(b.Requests()[0].rfind("POST /b HTTP/1.1", 0), 0u);

  // A refused URL leaves the working one in place.
  EXPECT_EQ(client.SetUrl("file:///etc/passwd"), plat::HTTP_ERROR_UNRECOGNIZED_SCHEME);
  EXPECT_EQ(client.GetUrl(), b.Url("/b"));
  ASSERT_EQ(client.Post("three", reply), 0u);
  EXPECT_EQ(reply, "three");
}

TEST(CHttpClient, RepliesAreTextWhateverTheStatus) {
  struct Case {
    const char* name;
    // A std::string, because the first reply holds a zero byte. Its Content-Length of 7 covers
    // "abc", the zero and "def", yet the expected text stops after three letters.
    std::string raw;
    const char* expected;
  };
  const Case cases[] = {
      {"zero byte ends the text",
       std::string("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\n") + std::string("abc\0def", 7), "abc"},
      {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
      {"server error body still read", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\n\r\noops!",
       "oops!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server(LoopbackServer::Mode::Fixed, c.raw);
    CHttpClient client("agent", server.Url("/").c_str());
    std::string reply = "stale";
    // The result tells whether the exchange worked, not the HTTP status, so the 500 reply also
    // gives 0.
    EXPECT_EQ(client.Post("x", reply), 0u);
    EXPECT_EQ(reply, c.expected);
  }
}

TEST(CHttpClient, ClosedPortGivesANoConnectionCode) {
  std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  CHttpClient client("agent", url.c_str());
  std::string reply;
  DWORD result = client.Post("x", reply);
  EXPECT_EQ(result, plat::HTTP_ERROR_CANNOT_CONNECT);
  EXPECT_TRUE(IsNoConnectionCode(result));
  EXPECT_TRUE(reply.empty());
}

TEST(CHttpClient, ServerThatNeverAnswersEndsAtTheTimeOutAndTheClientStaysUsable) {
  LoopbackServer silent(LoopbackServer::Mode::Silent);
  CHttpClient client("agent", silent.Url("/").c_str());
  client.SetTimeouts(2000, 300);  // short, so the test does not sit out the default
  std::string reply;
  DWORD result = client.Post("x", reply);
  EXPECT_EQ(result, plat::HTTP_ERROR_TIMEOUT);
  EXPECT_TRUE(IsNoConnectionCode(result));
  // The request did arrive, and the time-out did not make the client post it again.
  EXPECT_EQ(silent.Requests().size(), 1u);

  // Declared after the client and so destroyed before it, perhaps with the connection still open;
  // m_stop ends that wait.
  LoopbackServer echo(LoopbackServer::Mode::Echo);
  ASSERT_EQ(client.SetUrl(echo.Url("/").c_str()), 0u);
  ASSERT_EQ(client.Post("after", reply), 0u);
  EXPECT_EQ(reply, "after");
}

TEST(CHttpClient, ReplyOverFourMebibytesEndsTheRequest) {
  // The limit itself must pass and one byte more must fail; 10u << 20 is 10485760 bytes, well past
  // it.
  const struct {
    std::size_t bytes;
    DWORD expected;
  } cases[] = {
      {plat::kHttpMaxReplyBytes, 0},
      {plat::kHttpMaxReplyBytes + 1, plat::HTTP_ERROR_INVALID_SERVER_RESPONSE},
      {10u << 20, plat::HTTP_ERROR_INVALID_SERVER_RESPONSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    LoopbackServer server(LoopbackServer::Mode::Fixed,
                          "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.bytes) + "\r\n\r\n" +
                              std::string(c.bytes, 'r'));
    CHttpClient client("agent", server.Url("/").c_str());
    std::string reply;
    EXPECT_EQ(client.Post("x", reply), c.expected);
    if (c.expected == 0) {
      EXPECT_EQ(reply.size(), c.bytes);
    }
    // Holds for the refused replies too: a failure must not hand back more than the limit.
    EXPECT_LE(reply.size(), plat::kHttpMaxReplyBytes);
  }
}

// An https server whose certificate nobody vouches for (made for the test
// by the openssl tool, which serves it): the request must fail, never fall
// back to an unverified connection.
TEST(CHttpClient, CertificateTheClientDoesNotTrustIsRefused) {
  // mkdtemp overwrites the X characters in place, so this must be a writable array.
  char pattern[] = "/tmp/http_tls_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string cert = folder + "/cert.pem", key = folder + "/key.pem";
  // -x509 makes the certificate self-signed, and -nodes leaves the key without a passphrase, so
  // openssl does not stop to ask for one.
  std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
                     " -out " + cert + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) {
    // GTEST_SKIP returns from the test, so the folder has to go first.
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "no openssl tool to make a test certificate";
  }
  unsigned port = ClosedPort();
  std::string portText = std::to_string(port);
  const char* argv[] = {"openssl", "s_server", "-quiet", "-www", "-accept", portText.c_str(),
                        "-cert", cert.c_str(), "-key", key.c_str(), nullptr};
  pid_t server = 0;
  ASSERT_EQ(::posix_spawnp(&server, "openssl", nullptr, nullptr, const_cast<char* const*>(argv), environ), 0);
  // Wait until it listens.
  for (int i = 0; i < 250; ++i) {
    // Each try takes a new socket, since one whose connect failed should not be reused. 250 tries
    // with 20 ms pauses give the server about five seconds.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    if (up) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string url = "https://127.0.0.1:" + portText + "/";
  CHttpClient client("agent", url.c_str());
  client.SetTimeouts(5000, 10000);
  std::string reply;
  // The exact code separates a refused certificate from a server that never came up. EXPECT lets a
  // failure still reach the clean-up below.
  EXPECT_EQ(client.Post("x", reply), plat::HTTP_ERROR_SEC_INVALID_CERT);
  EXPECT_TRUE(reply.empty());
  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  std::filesystem::remove_all(folder);
}

TEST(CHttpClient, UnusableUrlsFailWithoutContactingAnything) {
  const struct {
    const char* url;
    DWORD expected;
  } cases[] = {
      {"ftp://127.0.0.1/x", plat::HTTP_ERROR_UNRECOGNIZED_SCHEME},
      {"not a url", plat::HTTP_ERROR_INVALID_URL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    CHttpClient client("agent", c.url);
    // The constructor keeps an unusable URL as given; the error appears only when Post is called.
    EXPECT_EQ(client.GetUrl(), c.url);
    std::string reply = "stale";
    EXPECT_EQ(client.Post("x", reply), c.expected);
    EXPECT_TRUE(reply.empty());
  }
  // With its leading slash the path is kMaxPath + 1 characters long.
  std::string longPath = "http://127.0.0.1/" + std::string(CHttpClient::kMaxPath, 'p');
  CHttpClient client("agent", "http://127.0.0.1:1/");
  EXPECT_EQ(client.SetUrl(longPath.c_str()), plat::HTTP_ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace
