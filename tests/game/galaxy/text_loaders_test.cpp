// The text loaders: once per run unless forced, the mod's flavour file
// only when mods are on outside a ranked game and the mod has it, and the
// hints and tutorials handed to the shell's readers.
#include "galaxy/text_loaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "empire/phrase_database.h"
#include "flow/game_session.h"
#include "galaxy/galaxy_scope.h"
#include "ports/ui_port.h"
#include "tests/game/data_set_folders.h"

namespace {

// The name goes into the XML unescaped, so it must hold no markup characters such as & or a quote.
std::string Topics(const char* name) {
  return std::string("<Topics><Topic Name=\"") + name +
         "\"><Phrase><Text>Hi</Text></Phrase></Topic></Topics>";
}

// The standard topics' names, in list order.
std::vector<std::string> TopicNames() {
  std::vector<std::string> names;
  for (const auto& topic : StandardTopics()) names.push_back(topic->m_Name);
  return names;
}

// The constructor body runs once m_Galaxy exists, and the destructor body runs before it goes, so
// both resets work on this fixture's galaxy. They let each test start with its loads unspent and
// its topic list empty, whatever ran before.
class TextLoaders : public ::testing::Test {
 protected:
  TextLoaders() {
    ResetTextLoaderFlags();
    ClearStandardTopics();
  }
  ~TextLoaders() override {
    ResetTextLoaderFlags();
    ClearStandardTopics();
  }
  GalaxyScope m_Galaxy;
  qvtest::DataSetFolders m_Folders;
};

TEST_F(TextLoaders, ReadOncePerRunUnlessForced) {
  m_Folders.Install("Data/English/FlavorText.xml", Topics("Greeting"));
  LoadFlavorTexts(false);
  EXPECT_EQ(TopicNames(), std::vector<std::string>{"Greeting"});
  m_Folders.Install("Data/English/FlavorText.xml", Topics("Farewell"));
  // The new file is already in place, but the unforced load has been spent, so the list stays as
  // it was.
  LoadFlavorTexts(false);
  EXPECT_EQ(TopicNames(), std::vector<std::string>{"Greeting"});
  // Forcing reads the file again and adds to the list instead of emptying it first: Farewell lands
  // behind Greeting.
  LoadFlavorTexts(true);
  EXPECT_EQ(TopicNames(), (std::vector<std::string>{"Greeting", "Farewell"}));
  // A topic read again under its name (case ignored) replaces the old one.
  m_Folders.Install("Data/English/FlavorText.xml", Topics("GREETING"));
  LoadFlavorTexts(true);
  // The replacement takes over the old topic's position as well as its spelling, so GREETING still
  // stands first.
  EXPECT_EQ(TopicNames(), (std::vector<std::string>{"GREETING", "Farewell"}));
}

TEST_F(TextLoaders, TheTopicsBelongToTheGalaxy) {
  m_Folders.Install("Data/English/FlavorText.xml",
                    "<Topics><Topic Name=\"Greeting\"><Phrase><Speaker Name=\"Krell\"/>"
                    "<Text>Hi</Text></Phrase></Topic></Topics>");
  LoadFlavorTexts(false);
  // The speaker's name in the phrase is what gives Krell an index. It is kept here to compare
  // after the inner galaxy has gone; -1 means the name is unknown.
  const LONG tag = GetDialogueTagIndex("Krell");
  ASSERT_GE(tag, 0);
  {
    // A new galaxy starts with no topics and no race names, and reads the
    // file into its own.
    GalaxyScope next;
    EXPECT_TRUE(TopicNames().empty());
    EXPECT_EQ(FindTopic("Greeting", false), nullptr);
    EXPECT_EQ(GetDialogueTagIndex("Krell"), -1);
    m_Folders.Install("Data/English/FlavorText.xml", Topics("Farewell"));
    // Not forced, yet it reads: the load already made for the outer galaxy does not count against
    // this one.
    LoadFlavorTexts(false);
    EXPECT_EQ(TopicNames(), std::vector<std::string>{"Farewell"});
  }
  // The first galaxy keeps its own.
  EXPECT_EQ(TopicNames(), std::vector<std::string>{"Greeting"});
  EXPECT_EQ(GetDialogueTagIndex("Krell"), tag);
}

TEST_F(TextLoaders, TheModsFlavourTextOnlyWhenTheRuleHolds) {
  struct Case {
    const char* what;
    bool modHasFile;
    LONG mode;
    const char* expected;
  };
  // The second and third cases each change one condition of the first, the mod's file or the game
  // mode, so a wrong topic points at the condition that failed.
  const Case cases[] = {{"mod with the file", true, GAME_MODE_NORMAL, "ModTopic"},
                        {"mod without the file", false, GAME_MODE_NORMAL, "LanguageTopic"},
                        {"online-ranked game", true, GAME_MODE_ONLINE_RANKED, "LanguageTopic"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvtest::DataSetFolders folders;  // a mod folder of its own for each case
    folders.Install("Data/English/FlavorText.xml", Topics("LanguageTopic"));
    folders.EnableMod();
    if (c.modHasFile) folders.Mod("Data/FlavorText.xml", Topics("ModTopic"));
    CGameSession session;
    // The session lives only for this pass of the loop, so the global pointer must be put back
    // before the pass ends, or it would dangle. No ASSERT may stand between the swap and the
    // restore, since its early return would skip the latter.
    CGameSession* previous = g_pGameSession;
    g_pGameSession = &session;
    session.SetGameMode(static_cast<UINT>(c.mode));
    // The cases share the fixture's galaxy and a forced load adds to the list; without this, the
    // second case would still hold ModTopic from the first.
    ClearStandardTopics();
    LoadFlavorTexts(true);
    g_pGameSession = previous;
    EXPECT_EQ(TopicNames(), std::vector<std::string>{c.expected});
  }
}

// Stands in for the shell's port while it lives and reinstalls the earlier one when destroyed, so
// it must be a local of the test. Each call records the first entry's text; a document of another
// shape records an empty string, because pugixml's missing nodes read as empty.
class RecordingReaders : public UiPort {
 public:
  RecordingReaders() : m_Previous(InstallUiPort(this)) {}
  ~RecordingReaders() override { InstallUiPort(m_Previous); }
  int ReadHints(const pugi::xml_node& document) override {
    m_Hints.push_back(document.child("Hints").child("Hint").child_value("Text"));
    return 0;
  }
  int ReadTutorials(const pugi::xml_node& document) override {
    m_Tutorials.push_back(document.child("Tutorials").child("Tutorial").child_value("Title"));
    return 0;
  }
  std::vector<std::string> m_Hints;
  std::vector<std::string> m_Tutorials;

 private:
  UiPort* m_Previous;
};

TEST_F(TextLoaders, HintsAndTutorialsGoToTheShellsReadersOnce) {
  RecordingReaders readers;
  m_Folders.Install("Data/English/QV2_Hints.xml", "<Hints><Hint><Text>Build early</Text></Hint></Hints>");
  // Installed in the order b, a, while the expected titles are A, B: the files are read by name,
  // not by when they were written.
  m_Folders.Install("Data/English/Tutorials/b.xml",
                    "<Tutorials><Tutorial><Title>B</Title></Tutorial></Tutorials>");
  m_Folders.Install("Data/English/Tutorials/a.xml",
                    "<Tutorials><Tutorial><Title>A</Title></Tutorial></Tutorials>");
  LoadHints();
  LoadHints();
  LoadTutorials();
  LoadTutorials();
  EXPECT_EQ(readers.m_Hints, std::vector<std::string>{"Build early"});
  EXPECT_EQ(readers.m_Tutorials, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
