// The checksum the programs are built with is that of the bundled
// online-ranked data set: the set as shipped passes, and a changed file is
// found tampered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "galaxy/galaxy.h"
#include "galaxy/online_data_checksum.h"
#include "online_checksum/online_data_checksum.h"
#include "platform/files.h"
#include "ports/ui_port.h"
#include "tests/game/data_set_folders.h"

namespace {

// Loads a copy of the bundled data as the online set of a scratch install folder and checks what
// the galaxy concludes from it. The expected checksum and the UI port both outlive a single
// galaxy, so small scope objects set them for a test and undo that at its end. Both have to be in
// place before LoadMods, which is where the comparison and the cheater message happen.
class CheaterCount : public UiPort {
 public:
  CheaterCount() : m_Previous(InstallUiPort(this)) {}
  ~CheaterCount() override { InstallUiPort(m_Previous); }
  void ShowCheaterMessage() override { ++m_Messages; }
  int m_Messages = 0;

 private:
  UiPort* m_Previous;
};

// The program's checksum for the test's length; an empty one afterwards, as
// in a program that sets none.
struct ProgramChecksum {
  ProgramChecksum() { SetExpectedOnlineDataChecksum(QV_ONLINE_DATA_CHECKSUM); }
  ~ProgramChecksum() { SetExpectedOnlineDataChecksum(nullptr); }
};

TEST(OnlineDataChecksum, TheBundledSetPassesAndAChangedFileFails) {
  struct Case {
    const char* what;
    const char* from;  // text of TechTree.xml replaced, or null
    const char* to;
    bool tampered;
  };
  const Case cases[] = {
      {"as shipped", nullptr, nullptr, false},
      {"a cheaper technology", "<Cost>250</Cost>", "<Cost>25</Cost>", true},
  };
  ProgramChecksum program;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::DataSetFolders folders;
    const std::string set = folders.Folders().Install() + "/OmnirankData";
    std::filesystem::copy(std::string(QV_GAMEDATA_DIR) + "/Data", set,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // The edit has to reach the copied file before LoadMods reads it; the bundled original stays
    // untouched.
    if (c.from != nullptr) {
      std::string text;
      ASSERT_TRUE(plat::ReadWholeFile(set + "/TechTree.xml", text));
      const std::size_t at = text.find(c.from);
      ASSERT_NE(at, std::string::npos);
      // Only the first match changes, which makes the file one byte shorter. The assertion above
      // matters because replace throws when given npos.
      text.replace(at, std::string(c.from).size(), c.to);
      ASSERT_TRUE(plat::ReplaceFile(set + "/TechTree.xml", text.data(), text.size()));
    }
    // A new counter for each case, so one message is expected rather than a running total.
    CheaterCount ui;
    GalaxyScope scope;
    scope.Galaxy().LoadMods(true);
    EXPECT_FALSE(scope.Galaxy().GetDataChecksumText().empty());
    EXPECT_EQ(scope.Galaxy().IsCheater(), c.tampered);
    EXPECT_EQ(scope.Galaxy().HasInvalidData(), c.tampered);
    EXPECT_EQ(ui.m_Messages, c.tampered ? 1 : 0);
  }
}

// The data is the same as in the "as shipped" case, so the missing expected checksum alone
// accounts for the result.
TEST(OnlineDataChecksum, WithoutTheProgramsChecksumEveryOnlineSetIsTampered) {
  qvtest::DataSetFolders folders;
  std::filesystem::copy(std::string(QV_GAMEDATA_DIR) + "/Data", folders.Folders().Install() + "/OmnirankData",
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  CheaterCount ui;
  GalaxyScope scope;
  scope.Galaxy().LoadMods(true);
  EXPECT_TRUE(scope.Galaxy().IsCheater());
  EXPECT_EQ(ui.m_Messages, 1);
}

}  // namespace
