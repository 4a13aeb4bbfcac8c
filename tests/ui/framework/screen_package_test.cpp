// The screen-definition reader: markers, the tree from PARENTID, the
// queries, packages against plain files, and every bound a hostile package
// meets.
#include "ui/framework/screen_package.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <algorithm>
#include <string>

#include "core/edition.h"
#include "core/resource_pack.h"
#include "galaxy/galaxy_events.h"
#include "tests/support/log_capture.h"
#include "tests/support/package_writer.h"
#include "tests/support/test_support.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/screen_registry.h"

namespace {

// Feeds screen definitions to the reader and checks the object tree, the answers to queries and
// the log lines that come back. In-memory text goes through Parse. Package and disk tests write
// real files, load them with LoadEFDXFile, and call SetSource before GetRect so that image sizes
// can be measured. The registry tests at the end resolve screen names through the global
// g_ScreenRegistry and the global mod folder, so they must undo what they set or later tests see
// it.
std::unique_ptr<EFDXObject> Parse(const std::string& text) {
  return ParseEFDXText(text.data(), text.size(), "test.txt");
}

// An empty parent leaves the PARENTID line out altogether. A non-empty body must end with its own
// newline, or the closing marker would join the body's last line and stop being a marker.
std::string PackageObject(const std::string& id, const std::string& parent, const std::string& body = "") {
  std::string text = "OBJECT\nOBJID " + id + "\n";
  if (!parent.empty()) text += "PARENTID " + parent + "\n";
  return text + body + "!OBJECT\n";
}

// Key lines of exactly bytes bytes in all.
std::string Filler(std::size_t bytes) {
  // Each line is K, then line - 2 letters, then the newline, so it takes exactly line bytes: 2500
  // gives 1000, 1000 and 500. A remainder of one byte becomes a bare newline, because line - 2
  // would wrap around as an unsigned number. Lines of 1000 bytes stay below the 4096-byte line
  // limit, so only the total size is put to the test.
  std::string text;
  while (text.size() < bytes) {
    const std::size_t line = std::min<std::size_t>(1000, bytes - text.size());
    text += line > 1 ? "K" + std::string(line - 2, 'k') + "\n" : "\n";
  }
  return text;
}

TEST(ScreenPackage, MarkersMustBeWholeExactLines) {
  const std::string text =
      "OBJECT\r\nOBJID Root\r\nTAG Frame\r\n"
      "OBJECT \r\n"  // a key line: the object goes on
      "EVENT Mouse over\r\nIMAGEFILE art/hover state.png\r\nALPHAVALUE1 40\r\n!EVENT\r\n"
      "event Mouse down\r\n"  // a key line of the object
      "EVENT\nTEXT\nfirst line\nOBJID Other\n!TEXT\nKEY value\n!EVENT\n"
      "TEXT\nX 12\n!TEXT\n"  // outside an event: object keys
      "lonely\n"
      "!OBJECT\nOUTSIDE line\n";
  auto root = Parse(text);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetObjId(), "Root");  // the carriage return is cut
  // An empty string, not null, shows that the line with the trailing space was stored as a key
  // without a value.
  EXPECT_STREQ(root->GetValueText("OBJECT"), "");
  EXPECT_STREQ(root->GetValueText("event"), "Mouse down");
  // A line without a space serves as both key and value.
  EXPECT_STREQ(root->GetValueText("lonely"), "lonely");
  EXPECT_EQ(root->GetInt("X", 0), 12);
  // Null means the key is absent: lines after the closing marker belong to no object.
  EXPECT_EQ(root->GetValueText("OUTSIDE"), nullptr);
  ASSERT_EQ(root->Events().size(), 2u);
  // Event names match in any case, and a value keeps its inner space.
  EXPECT_STREQ(root->GetStateImageFile("mouse OVER", false), "art/hover state.png");
  // A bare EVENT line has no name of its own, so the event is found under the marker word.
  const EFDXEvent* plain = root->FindEvent("EVENT");
  ASSERT_NE(plain, nullptr);
  // Between TEXT and !TEXT lines are kept raw, which is why OBJID Other does not rename the
  // object.
  EXPECT_EQ(plain->textLines, (std::vector<std::string>{"first line", "OBJID Other"}));
  EXPECT_STREQ(plain->properties.GetValueText("KEY"), "value");
  // The extra events leave out the Mouse over event, so index 0 is the bare one and index 1 is
  // past the end.
  EXPECT_EQ(root->GetExtraEvent(0), plain);
  EXPECT_EQ(root->GetExtraEvent(1), nullptr);
}

TEST(ScreenPackage, TreeComesFromParentIds) {
  // The order of the objects matters here: a parent must already be in the tree when its child is
  // read. Late names C before C exists and is dropped, while C finds B and the second twin finds
  // C. The last object has no closing marker, and the parse must still return the root.
  const std::string text = PackageObject("Root", "Nobody") + PackageObject("B", "root") +
                           PackageObject("Late", "C") + PackageObject("C", "B") +
                           PackageObject("Twin", "Root", "MARK first\n") +
                           PackageObject("twin", "C", "MARK second\n") + "OBJECT\nPARENTID Root\n!OBJECT\n" +
                           PackageObject("Orphan", "") + "OBJECT\nOBJID Forgotten\n";
  auto root = Parse(text);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetObjId(), "Root");      // the first object is the root, PARENTID or not
  ASSERT_EQ(root->ChildCount(), 3);            // B, Twin and the nameless one
  EXPECT_EQ(root->FindById("late"), nullptr);  // its parent came later
  EXPECT_EQ(root->FindById("Orphan"), nullptr);
  EXPECT_EQ(root->FindById(nullptr), nullptr);
  // Depth first, the object before its children: B's subtree holds "twin".
  EFDXObject* twin = root->FindById("TWIN");
  ASSERT_NE(twin, nullptr);
  EXPECT_STREQ(twin->GetValueText("MARK"), "second");
  // Depth counts from 0 at the root: Root 0, B 1, C 2.
  EXPECT_EQ(root->FindById("C")->Depth(), 2);
}

TEST(ScreenPackage, TypeKeywordsIgnoreCase) {
  // A code of 0 stands for no known type, which is the answer for an unlisted word and for the
  // empty tag.
  const struct {
    const char* tag;
    int code;
  } cases[] = {{"checkbox", EF_TYPE_BUTTON},
               {"CheckBox", EF_TYPE_BUTTON},
               {"efLISTBOX", EF_TYPE_CUSTOM_LISTBOX},
               {"Dial", EF_TYPE_DIAL},
               {"tab", EF_TYPE_TAB},
               {"MapWindow", 0},
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(LookupEFType(c.tag), c.code) << c.tag;
  // Pins the size of the table: adding or removing a keyword means changing this count too.
  EXPECT_EQ(g_EFTypeKeywords.size(), 38u);
}

TEST(ScreenPackage, StateQueriesAndFontKeys) {
  // TILESTARTX and TEXTALIGN occur both on the object and in an event with different values, so
  // each result shows which of the two was read.
  const std::string text =
      "OBJECT\nOBJID Label\nFONTNAME Serif\nTEXTALIGN 2\nTILESTARTX 9\n"
      "EVENT Default\nIMAGEFILE normal.png\nFONTSIZE 14\nFONTBOLD\nFONTCOLOR 255\nTEXTBORDERCOLOR 65280\n"
      "TILESTARTX 3\nTILEX\nSTRETCHY\n!EVENT\n"
      "EVENT Mouse over\nFONTCOLOR 16711680\nTEXTALIGN 0\n!EVENT\n!OBJECT\n";
  auto root = Parse(text);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetStateImageFile("Mouse down", true), "normal.png");  // falls back to Default
  EXPECT_EQ(root->GetStateImageFile("Mouse down", false), nullptr);
  // A null state reads the Default event: size 14 stands only there, while the face comes from the
  // object.
  const EFFontInfo normal = root->GetFontInfo(nullptr);
  EXPECT_EQ(normal.face, "Serif");
  EXPECT_EQ(normal.size, 14);
  // A flag key such as FONTBOLD counts as set by being present, without a value.
  EXPECT_TRUE(normal.bold);
  EXPECT_FALSE(normal.italic);
  EXPECT_EQ(normal.align, 2);             // the event lacks the key: the object's
  // 255 is 0x0000FF with red in the low byte; the result has red in the high colour byte and full
  // alpha on top.
  EXPECT_EQ(normal.colour, 0xFFFF0000u);  // 0xBBGGRR red
  EXPECT_EQ(normal.borderColour, 0xFF00FF00u);
  const EFFontInfo hover = root->GetFontInfo("Mouse over");
  // 16711680 is 0xFF0000, which is blue in this order, so it ends up in the low byte.
  EXPECT_EQ(hover.colour, 0xFF0000FFu);
  // An explicit 0 in the event beats the object's 2; zero is not taken for a missing key.
  EXPECT_EQ(hover.align, 0);
  // Neither this event nor the object has FONTSIZE, so the default of -11 applies. The 14 of the
  // Default event is not inherited.
  EXPECT_EQ(hover.size, -11);
  // Without a Hide event the font info stays empty, even though the object itself names a face.
  EXPECT_TRUE(root->GetFontInfo("Hide").face.empty());
  const EFTileInfo tiles = root->GetTileInfo();
  // The event's 3 wins over the object's 9.
  EXPECT_EQ(tiles.tileStartX, 3);
  EXPECT_TRUE(tiles.tileX);
  EXPECT_TRUE(tiles.stretchY);
  EXPECT_FALSE(tiles.tileY);
}

TEST(ScreenPackage, ImageNamesMustStayInsideThePackage) {
  // Refused are a leading slash of either kind, a drive colon and a whole ".." segment, also at
  // the end. Two dots inside a longer name, as in a..b, are fine, and so is the empty name.
  const struct {
    const char* name;
    bool relative;
  } cases[] = {{"art/button.png", true}, {"a..b/c.png", true},          {"", true},
               {"/etc/passwd", false},   {"\\art\\x.png", false},       {"C:art.png", false},
               {"../x.png", false},      {"art\\..\\..\\x.png", false}, {"art/..", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsRelativeImageName(c.name), c.relative) << c.name;
    const std::string text =
        "OBJECT\nOBJID Root\nEVENT Default\nIMAGEFILE " + std::string(c.name) + "\n!EVENT\n!OBJECT\n";
    // A new capture for each name, so the refusal logged for one case cannot satisfy the check of
    // the next.
    qvtest::LogCapture log;
    // One bad image name refuses the whole definition, not just the event that holds it.
    EXPECT_EQ(Parse(text) != nullptr, c.relative) << c.name;
    EXPECT_EQ(log.Contains("not relative"), !c.relative) << c.name;
  }
}

// Each bound: at the bound the definition loads, one over it fails whole
// with one log line that names the file and the bound.
TEST(ScreenPackage, BoundsLoadAtTheLimitAndFailWholeOver) {
  // The count includes the root, hence the loop from 1.
  auto manyObjects = [](std::size_t count) {
    std::string text = PackageObject("Root", "");
    for (std::size_t i = 1; i < count; ++i) text += PackageObject("O" + std::to_string(i), "Root");
    return text;
  };
  auto manyEvents = [](std::size_t count) {
    std::string body;
    for (std::size_t i = 0; i < count; ++i) body += "EVENT Extra" + std::to_string(i) + "\n!EVENT\n";
    return PackageObject("Root", "", body);
  };
  // Gives levels + 1 objects: with 32, L32 has the 32 ancestors L0 to L31, which is the deepest
  // chain that loads.
  auto deepChain = [](int levels) {
    std::string text = PackageObject("L0", "");
    for (int i = 1; i <= levels; ++i)
      text += PackageObject("L" + std::to_string(i), "L" + std::to_string(i - 1));
    return text;
  };
  // For the text row, the lines OBJECT, OBJID Root and !OBJECT take 7 + 11 + 8 = 26 bytes with
  // their newlines. Filler of the limit less 26 therefore lands exactly on the limit, and one byte
  // more goes over.
  const struct {
    const char* what;
    std::string under, over;
    const char* logged;
  } cases[] = {
      {"objects", manyObjects(efdx::kMaxObjects), manyObjects(efdx::kMaxObjects + 1),
       "more than 4096 objects"},
      {"events", manyEvents(efdx::kMaxEventsPerObject), manyEvents(efdx::kMaxEventsPerObject + 1),
       "more than 64 events"},
      {"depth", deepChain(efdx::kMaxParentLevels), deepChain(efdx::kMaxParentLevels + 1),
       "more than 32 levels of parents"},
      {"objid", PackageObject(std::string(49, 'n'), ""), PackageObject(std::string(50, 'n'), ""),
       "more than 49 characters"},
      {"tag", PackageObject("Root", "", "TAG " + std::string(99, 't') + "\n"),
       PackageObject("Root", "", "TAG " + std::string(100, 't') + "\n"), "more than 99 characters"},
      // The object's own lines take 26 bytes.
      {"text", PackageObject("Root", "", Filler(efdx::kMaxTextBytes - 26)),
       PackageObject("Root", "", Filler(efdx::kMaxTextBytes - 25)), "more than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    qvtest::LogCapture log;
    EXPECT_NE(Parse(c.under), nullptr) << c.what;
    // At the bound nothing may be logged, which also means that the text checked below comes from
    // the refused definition alone.
    EXPECT_EQ(log.Text(), "") << c.what;
    EXPECT_EQ(Parse(c.over), nullptr) << c.what;
    const std::string text = log.Text();
    EXPECT_NE(text.find("test.txt refused: " + std::string(c.logged)), std::string::npos) << c.what << text;
    // The first and the last newline are at the same position only if there is no second one.
    EXPECT_EQ(text.find('\n'), text.rfind('\n')) << c.what << ": one line";
  }
  // An over-long line is dropped with a log line; the rest loads.
  qvtest::LogCapture log;
  auto root = Parse(
      PackageObject("Root", "", "A " + std::string(4094, 'a') + "\nB " + std::string(4095, 'b') + "\n"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::string(root->GetValueText("A")).size(), 4094u);
  EXPECT_EQ(root->GetValueText("B"), nullptr);
  EXPECT_TRUE(log.Contains("line 4 longer than 4096 bytes dropped"));
}

// LoadEFDXFile and GetRect take no pack manager argument, so the fixture installs one in the
// application hooks for the length of each test.
class ScreenPackageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreatePackManager(&packs_));
    hooks_.SetResourcePacks(packs_);
  }
  // The hooks let go of the manager before it is released, so they never point at a released one.
  void TearDown() override {
    hooks_.SetResourcePacks(nullptr);
    packs_->Release();
  }
  // TearDown runs before the members are destroyed, so the manager is released while the folders
  // still exist.
  qvtest::TempFolders folders_;
  ScopedHeadlessAppHooks hooks_;
  ICorePackManager* packs_ = nullptr;
};

TEST_F(ScreenPackageFiles, PackageImagesAreMembersAndMeasured) {
  const std::string path = folders_.Root() + "/Main.dxpack";
  ASSERT_TRUE(
      qvtest::MakePackage(path,
                          "OBJECT\nOBJID Root\nEXPANDEDH 30\nEVENT Mouse away\nIMAGEFILE Art/Panel.png\n"
                          "!EVENT\n!OBJECT\n",
                          {{"art/panel.png", 64, 48}}));
  auto root = LoadEFDXFile(path.c_str());
  ASSERT_NE(root, nullptr);
  // Image names are relative, so the source must be set before the size is asked for; for a
  // package it is the package file itself.
  root->SetSource(path);
  // The expanded rectangle takes its height from EXPANDEDH, so the image's 48 is not used; no
  // width is given, so the image's 64 is.
  const RECT rect = root->GetRect(true);
  EXPECT_EQ(rect.right - rect.left, 64);  // measured, member name ignoring case
  EXPECT_EQ(rect.bottom - rect.top, 30);  // given
}

TEST_F(ScreenPackageFiles, AZipWithoutDefinitionIsReadAsPlainText) {
  // A stored member shows its bytes in the archive: read as text, its lines
  // form the definition.
  const std::string path = folders_.Root() + "/Loose.dxpack";
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  // The leading newline separates OBJECT from the archive's header bytes and the member name in
  // front of it. Without it the marker would not be a whole line.
  const std::string member = "\nOBJECT\nOBJID FromText\n!OBJECT\n";
  zip_fileinfo info{};
  // The two closing zeros select method 0, stored, and level 0. Compressed data would not show the
  // lines in the archive.
  ASSERT_EQ(zipOpenNewFileInZip(zip, "notes.txt", &info, nullptr, 0, nullptr, 0, nullptr, 0, 0), ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zip, member.data(), static_cast<unsigned>(member.size())), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  // The archive is complete only once it is closed, so this comes before the load.
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
  auto root = LoadEFDXFile(path.c_str());
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetObjId(), "FromText");

  // A plain file measures its images beside it on disk.
  const std::string plain = folders_.WriteFile(
      "screens/Plain.txt", "OBJECT\nOBJID Root\nEVENT Default\nIMAGEFILE pics/dot.png\n!EVENT\n!OBJECT\n");
  const std::vector<BYTE> png = qvtest::PackageImageBytes({"dot.png", 7, 5});
  // The string is built from iterators because PNG data holds zero bytes, at which a C string
  // would end.
  folders_.WriteFile("screens/pics/dot.png", std::string(png.begin(), png.end()));
  root = LoadEFDXFile(plain.c_str());
  ASSERT_NE(root, nullptr);
  // For a plain file the source is its folder with the closing slash, not the file.
  root->SetSource(folders_.Root() + "/screens/");
  const RECT rect = root->GetRect(false);
  EXPECT_EQ(rect.right, 7);
  EXPECT_EQ(rect.bottom, 5);
  EXPECT_EQ(LoadEFDXFile((folders_.Root() + "/absent.dxpack").c_str()), nullptr);
}

TEST_F(ScreenPackageFiles, OversizedMembersAreRefusedBeforeTheyAreRead) {
  const std::string big = folders_.Root() + "/Big.dxpack";
  // The filler alone takes the whole limit, so the object's 26 bytes put the definition over it.
  ASSERT_TRUE(qvtest::MakePackage(big, PackageObject("Root", "", Filler(efdx::kMaxTextBytes)), {}));
  qvtest::LogCapture log;
  EXPECT_EQ(LoadEFDXFile(big.c_str()), nullptr);
  EXPECT_TRUE(log.Contains("Big.dxpack refused: more than 1048576 bytes")) << log.Text();

  // An image over 4096 pixels a side leaves the size unmeasured.
  const std::string tall = folders_.Root() + "/Tall.dxpack";
  // One pixel over the limit on one side is enough. The definition still loads, and neither side
  // of the image is used, not even the valid width of 1.
  ASSERT_TRUE(qvtest::MakePackage(tall,
                                  "OBJECT\nOBJID Root\nEVENT Default\nIMAGEFILE tall.png\n!EVENT\n!OBJECT\n",
                                  {{"tall.png", 1, 4097}}));
  auto root = LoadEFDXFile(tall.c_str());
  ASSERT_NE(root, nullptr);
  root->SetSource(tall);
  const RECT rect = root->GetRect(true);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_TRUE(log.Contains("over the 4096 x 4096 limit")) << log.Text();
}

}  // namespace

namespace {

// The install's screens, then a mod's: the later registration wins by name.
TEST(ScreenRegistry, AModPackageReplacesTheInstallsByName) {
  qvtest::TempFolders folders;
  // The content is no screen definition, and it need not be: registration and lookup go by file
  // name.
  folders.WriteFile("install/Screens/MainMenu.dxpack", "x");
  folders.WriteFile("install/Screens/Options.dxpack", "x");
  folders.WriteFile("mod/Screens/mainmenu.DXPACK", "x");
  // The return value is the number of files registered from the folder.
  EXPECT_EQ(RegisterScreenDirectory((folders.Root() + "/install/Screens").c_str(), kFileTypeAny), 2);
  // This folder ends in a backslash and the first one did not; the resolved paths have exactly one
  // separator there either way.
  EXPECT_EQ(RegisterScreenDirectory((folders.Root() + "/mod/Screens\\").c_str(), kFileTypeAny), 1);
  // The lookup ignores case, but the result keeps the file name as it is spelled on disk.
  EXPECT_EQ(ResolveScreenPath("Screens\\MainMenu.dxpack"), folders.Root() + "/mod/Screens\\mainmenu.DXPACK");
  EXPECT_EQ(ResolveScreenPath("screens\\options.dxpack"),
            folders.Root() + "/install/Screens\\Options.dxpack");
  EXPECT_EQ(ResolveScreenPath("Screens\\Credits.dxpack"), "Screens\\Credits.dxpack");
  // The registry outlives the test. An OPTIONS entry left behind would break the next test, which
  // expects that screen to be found nowhere.
  g_ScreenRegistry.RemoveFile("MAINMENU", kFileTypeAny);
  g_ScreenRegistry.RemoveFile("OPTIONS", kFileTypeAny);
}

// The base game reads a screen from the mod folder when a mod is set and the
// file is there, else the path as it stands when it exists (the folder it
// was started in), else the install's registered package of that name: a
// player who starts it from another folder still gets its screens.
TEST(ScreenRegistry, TheBaseGameLooksInTheModFolderThenItsStartFolderThenTheInstall) {
  ScopedEdition base(Edition::Base);
  qvtest::TempFolders folders;
  folders.WriteFile("install/Screens/MainMenu.dxpack", "x");
  folders.WriteFile("mod/Screens/MainMenu.dxpack", "x");
  const std::string beside = folders.WriteFile("started/Screens/Credits.dxpack", "x");
  // Only MainMenu gets registered, so the Options row below has to come back unchanged.
  RegisterScreenDirectory((folders.Root() + "/install/Screens").c_str(), kFileTypeAny);
  // The mod folder and the requested path are joined with a backslash and otherwise left as they
  // are, hence the mixed separators.
  const std::string inMod = folders.Root() + "/mod\\Screens\\MainMenu.dxpack";
  const struct {
    const char* modFolder;
    std::string path, expected;
  } cases[] = {
      {"", "Screens\\MainMenu.dxpack", folders.Root() + "/install/Screens\\MainMenu.dxpack"},
      {"mod", "Screens\\MainMenu.dxpack", inMod},
      {"mod", "Screens\\Options.dxpack", "Screens\\Options.dxpack"},  // nowhere: as it stands
      {"", beside, beside},
      {"mod", beside, beside},
  };
  for (const auto& c : cases) {
    // An empty name in the table stands for no mod folder and is passed as null, which also clears
    // the folder set by the row before.
    SetScreenModFolder(*c.modFolder != '\0' ? (folders.Root() + "/" + c.modFolder).c_str() : nullptr);
    EXPECT_EQ(ResolveScreenPath(c.path.c_str()), c.expected) << c.modFolder << " " << c.path;
  }
  // The mod folder is global too and would change how later tests resolve their paths.
  SetScreenModFolder(nullptr);
  g_ScreenRegistry.RemoveFile("MAINMENU", kFileTypeAny);
}

}  // namespace
