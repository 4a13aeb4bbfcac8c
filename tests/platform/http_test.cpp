/*
 * Checks how ParseHttpUrl splits a URL into scheme, host, port and path, and which error it
 * returns for text it refuses.
 */
#include "platform/http.h"

#include <gtest/gtest.h>

namespace {

struct UrlCase {
  const char* url;
  DWORD error;
  const char* scheme;
  const char* host;
  unsigned port;
  const char* pathAndQuery;
};

TEST(HttpUrl, SplitsSchemeHostOwnPortAndPath) {
  // A missing port becomes 80 or 443 by scheme, and a missing path becomes "/". The scheme is
  // lowered, the host keeps its case. Another scheme gives a different error from text with no
  // scheme or no host.
  const UrlCase cases[] = {
      {"http://127.0.0.1:8080/rank/post.php?a=1&b=2", 0, "http", "127.0.0.1", 8080, "/rank/post.php?a=1&b=2"},
      {"http://example.org/x", 0, "http", "example.org", 80, "/x"},
      {"https://example.org/secure", 0, "https", "example.org", 443, "/secure"},
      {"https://example.org:8443", 0, "https", "example.org", 8443, "/"},
      {"HTTP://Example.org/", 0, "http", "Example.org", 80, "/"},
      // Anything that could make the transport read files or speak another
      // protocol is refused before a connection is made.
      {"ftp://example.org/file", plat::HTTP_ERROR_UNRECOGNIZED_SCHEME, "", "", 0, ""},
      {"file:///etc/passwd", plat::HTTP_ERROR_UNRECOGNIZED_SCHEME, "", "", 0, ""},
      {"example.org/no-scheme", plat::HTTP_ERROR_INVALID_URL, "", "", 0, ""},
      {"", plat::HTTP_ERROR_INVALID_URL, "", "", 0, ""},
      {"http://", plat::HTTP_ERROR_INVALID_URL, "", "", 0, ""},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    plat::HttpUrl parts;
    EXPECT_EQ(plat::ParseHttpUrl(c.url, parts), c.error);
    // After an error the parts are not compared, so the empty fields in those rows are mere
    // filler.
    if (c.error != 0) continue;
    EXPECT_EQ(parts.scheme, c.scheme);
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.pathAndQuery, c.pathAndQuery);
  }
  plat::HttpUrl parts;
  EXPECT_EQ(plat::ParseHttpUrl(nullptr, parts), plat::HTTP_ERROR_INVALID_URL);
}

}  // namespace
