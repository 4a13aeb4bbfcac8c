/*
 * Checks the debug log, the message box and the URL opener of the platform layer without showing a
 * window or a browser. The log is steered by an environment variable, the other two by handlers
 * that record what they were given. Handlers are process-wide, so each one is taken out again with
 * nullptr before the objects it captured go away. The last test uses the real opener with a fake
 * program found through PATH.
 */
#include "platform/debug_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/test_support.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    const char* old = std::getenv(name);
    m_had = old != nullptr;
    // Copied into a string because the setenv below may invalidate the pointer from getenv.
    if (m_had) m_old = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_had)
      ::setenv(m_name, m_old.c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  // Held as a bare pointer, so the name must outlive the object; the callers pass literals.
  const char* m_name;
  bool m_had = false;
  std::string m_old;
};

TEST(DebugOutput, AppendsToTheFileNamedByTheEnvironment) {
  qvtest::TempFolders folders;
  const std::string path = folders.Root() + "/debug.txt";
  ScopedEnv env("QV2_DEBUG_OUTPUT", path);
  plat::DebugOutput("first line\n");
  plat::DebugOutput("second");
  // A null text must add nothing, so the file still ends in "second".
  plat::DebugOutput(nullptr);
  EXPECT_EQ(qvtest::ReadFileBytes(path), "first line\nsecond");
}

TEST(MessageBox, AnswersWithTheFirstButtonUnlessAHandlerIsInstalled) {
  struct Case {
    UINT style;
    int answer;
  };
  // The icon bits must not change the answer: MB_ICONERROR alone leaves the button bits at zero,
  // which is MB_OK, and gives IDOK.
  const Case cases[] = {
      {plat::MB_OK, plat::IDOK},
      {plat::MB_OKCANCEL | plat::MB_ICONWARNING, plat::IDOK},
      {plat::MB_YESNO | plat::MB_ICONQUESTION, plat::IDYES},
      {plat::MB_ICONERROR, plat::IDOK},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::MessageBox("text", "caption", c.style), c.answer) << c.style;

  std::vector<std::string> shown;
  plat::SetMessageBoxHandler([&](const char* text, const char* caption, UINT style) {
    shown.push_back(std::string(caption) + "|" + text + "|" + std::to_string(style));
    return plat::IDNO;
  });
  EXPECT_EQ(plat::MessageBox("Quit?", "Game", plat::MB_YESNO), plat::IDNO);
  plat::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(plat::MessageBox("Quit?", "Game", plat::MB_YESNO), plat::IDYES);
  EXPECT_EQ(shown, (std::vector<std::string>{"Game|Quit?|4"}));
}

class OpenUrlTest : public testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    plat::SetUrlOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override { plat::SetUrlOpener(nullptr); }
  std::vector<std::string> opened;
};

TEST_F(OpenUrlTest, OpensOnlyWebPages) {
  const char* refused[] = {
      "file:///etc/passwd",
      "javascript:alert(1)",
      "",
      "http://",
      "https:///etc/passwd",
      "ftp://example.com/",
      "httpx://example.com/",
      " https://example.com/",
      "https://example.com/a b",
      "https://example.com/\n--help",
      "-https://example.com/",
      "/usr/share/applications/evil.desktop",
  };
  for (const char* url : refused) EXPECT_FALSE(plat::OpenUrl(url)) << url;
  EXPECT_FALSE(plat::OpenUrl(nullptr));
  EXPECT_TRUE(opened.empty());

  EXPECT_TRUE(plat::OpenUrl("https://example.com/news?id=3&x=$(id)"));
  EXPECT_TRUE(plat::OpenUrl("HTTP://Example.com"));
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.com/news?id=3&x=$(id)", "HTTP://Example.com"}));
}

// The real opener: a stand-in xdg-open early in PATH records its arguments,
// showing the URL arrives as one argument with nothing interpreted.
TEST(OpenUrl, StartsXdgOpenWithTheUrlAsOneArgument) {
  qvtest::TempFolders folders;
  const std::string out = folders.Root() + "/args.txt";
  // The script writes to a .tmp name and then renames it, so the polling loop can't read half of
  // the output.
  const std::string script =
      folders.WriteFile("bin/xdg-open",
                        "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$QVTEST_OUT.tmp\"\nmv "
                        "\"$QVTEST_OUT.tmp\" \"$QVTEST_OUT\"\n");
  ASSERT_EQ(::chmod(script.c_str(), 0700), 0);
  const char* oldPath = std::getenv("PATH");
  // The script's folder goes first to win the lookup; the old PATH stays behind it because the
  // script needs mv.
  ScopedEnv path("PATH", folders.Root() + "/bin:" + (oldPath ? oldPath : "/usr/bin:/bin"));
  ScopedEnv target("QVTEST_OUT", out);

  const std::string url = "https://example.com/a?b=1;touch${IFS}x&c='d'";
  ASSERT_TRUE(plat::OpenUrl(url.c_str()));
  std::string seen;
  // The script runs in another process, so its output may come after OpenUrl returns; this waits
  // for up to 5000 sleeps of 1 ms.
  for (int i = 0; i < 5000 && seen.empty(); ++i) {
    seen = qvtest::ReadFileBytes(out);
    if (seen.empty()) plat::SleepMs(1);
  }
  EXPECT_EQ(seen, "1|" + url);
}

}  // namespace
