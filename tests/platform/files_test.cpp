/*
 * Checks the file layer that takes game paths, with backslashes, any letter case and code page
 * 1252 names, and maps them to real files on a case-sensitive disk. The Files fixture gives each
 * test its own temporary root: Write and Native go straight to the disk, while Game spells the
 * same place as the game would. Tests prepare or inspect the disk one way and call the layer the
 * other way, so an error in the layer can't hide itself. SplitPath, MakePath and WildcardMatch
 * work on text alone and need no fixture.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  // The cache outlives a test, so it is emptied here to keep answers from an earlier test out of
  // this one.
  void SetUp() override { plat::InvalidatePathCache(); }

  // The temporary root written as a game path: backslashes throughout.
  std::string Game(const std::string& tail) const {
    std::string path = m_temp.Root() + "\\" + tail;
    // Converts the root's own slashes too, so the whole path reaches the layer in game form.
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }
  std::string Native(const std::string& tail) const { return m_temp.Root() + "/" + tail; }
  void Write(const std::string& relative, const std::string& text = "x") { m_temp.WriteFile(relative, text); }

  qvtest::TempFolders m_temp;
};

TEST(SplitPath, SplitsLikeTheRuntime) {
  struct Case {
    const char* path;
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
  };
  // The last dot after the last separator starts the extension: "save.tar.gz" gives "save.tar" and
  // ".gz", and ".hidden" is all extension with an empty name.
  const Case cases[] = {
      {"C:\\Games\\QV\\Data\\TechTree.xml", "C:", "\\Games\\QV\\Data\\", "TechTree", ".xml"},
      {"Data/a.b/file", "", "Data/a.b/", "file", ""},  // a dot in a folder is not an extension
      {"save.tar.gz", "", "", "save.tar", ".gz"},
      {".hidden", "", "", "", ".hidden"},
      {"Maps\\", "", "Maps\\", "", ""},
      {"D:name", "D:", "", "name", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    char drive[plat::MAX_DRIVE], dir[plat::MAX_DIR], fname[plat::MAX_FNAME], ext[plat::MAX_EXT];
    plat::SplitPath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
}

TEST(SplitPath, CutsEachPartToItsLimitAndAcceptsNullOutputs) {
  const std::string longName(400, 'n');
  const std::string path = "Dir\\" + longName + ".ext";
  char fname[plat::MAX_FNAME];
  char ext[plat::MAX_EXT];
  plat::SplitPath(path.c_str(), nullptr, nullptr, fname, ext);
  // The 400-character name is cut to leave room for the terminator, yet the extension is still
  // found, because the split looks at the whole path.
  EXPECT_EQ(std::strlen(fname), plat::MAX_FNAME - 1);
  EXPECT_STREQ(ext, ".ext");
}

TEST(MakePath, JoinsAddingMissingSeparatorAndDot) {
  struct Case {
    const char* drive;
    const char* dir;
    const char* fname;
    const char* ext;
    const char* expected;
  };
  // Separators are added only where missing: "C" gains a colon, "Games" a backslash and "txt" a
  // dot, while "Data/" keeps its forward slash. Null and empty parts add nothing.
  const Case cases[] = {
      {"C", "Games", "file", "txt", "C:Games\\file.txt"},
      {"C:", "\\Games\\", "file", ".txt", "C:\\Games\\file.txt"},
      {nullptr, "Data/", "TechTree", ".xml", "Data/TechTree.xml"},
      {"", "", "name", "", "name"},
      {nullptr, nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    char out[MAX_PATH];
    plat::MakePath(out, sizeof out, c.drive, c.dir, c.fname, c.ext);
    EXPECT_STREQ(out, c.expected);
  }
  // "Folder\" takes 7 characters plus the terminator, which fills the 8 bytes, so the file name is
  // dropped and the result still ends properly.
  char small[8];
  plat::MakePath(small, sizeof small, nullptr, "Folder", "file", "ext");
  EXPECT_STREQ(small, "Folder\\");
}

TEST_F(Files, ResolvesEveryComponentCaseInsensitively) {
  Write("Data/TechTree.xml");
  Write("Data/Sub/Deep.TXT");
  struct Case {
    std::string game;
    std::string native;
  };
  // Components that exist take the spelling on disk. From the first one that doesn't, the
  // request's spelling is kept and just the separators change, so a new file can be created under
  // the returned path.
  const Case cases[] = {
      {Game("data\\TECHTREE.XML"), Native("Data/TechTree.xml")},
      {Game("DATA/sub\\deep.txt"), Native("Data/Sub/Deep.TXT")},
      {Game("dAtA\\\\SUB//DEEP.txt"), Native("Data/Sub/Deep.TXT")},               // doubled separators
      {Game("data\\NewSave.sav"), Native("Data/NewSave.sav")},                    // new file, existing folder
      {Game("data\\Missing\\sub\\New.xml"), Native("Data/Missing/sub/New.xml")},  // kept as written
      {Game("data\\sub\\"), Native("Data/Sub/")},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ResolvePath(c.game), c.native) << c.game;
}

TEST_F(Files, ResolvesRelativePathsAgainstTheCurrentFolder) {
  Write("Data/TechTree.xml");
  // The current folder belongs to the whole process, so it is put back before the results are
  // checked.
  const fs::path saved = fs::current_path();
  fs::current_path(m_temp.Root());
  const std::string resolved = plat::ResolvePath("data\\techtree.XML");
  const std::string missing = plat::ResolvePath("Nowhere\\x.txt");
  fs::current_path(saved);
  EXPECT_EQ(resolved, "Data/TechTree.xml");
  EXPECT_EQ(missing, "Nowhere/x.txt");
}

TEST_F(Files, NamesDifferingOnlyInCaseAlwaysResolveToTheSameOne) {
  // "Maps" sorts before "maps", "Alpha.ini" before "alpha.INI": those win,
  // even when the request spells the other one exactly.
  Write("maps/alpha.INI", "second");
  // Needs a case-sensitive disk, where these are two folders and three separate files.
  Write("Maps/alpha.INI", "first-folder");
  Write("Maps/Alpha.ini", "first");
  // The first round starts with an empty cache and fills it, and each later one starts after it
  // was emptied again; the winner must not depend on that.
  for (int round = 0; round < 3; ++round) {
    for (const char* spelling :
         {"maps\\alpha.INI", "MAPS\\ALPHA.INI", "Maps\\Alpha.ini", "maps\\Alpha.INI"}) {
      EXPECT_EQ(plat::ResolvePath(Game(spelling)), Native("Maps/Alpha.ini")) << spelling;
    }
    plat::InvalidatePathCache();
  }
}

TEST_F(Files, SeesFilesWrittenByTheLayerAndByOthers) {
  const std::string game = Game("DATA\\late.txt");
  Write("Data/keep.txt");
  // Nothing matches yet, so the last part comes back as requested, under the real folder name
  // "Data".
  EXPECT_EQ(plat::ResolvePath(game), Native("Data/late.txt"));
  ASSERT_TRUE(plat::ReplaceFile(Game("data\\Late.TXT"), "1", 1));
  // The file was created as "Late.TXT", and the same request must now give that spelling instead
  // of the earlier answer.
  EXPECT_EQ(plat::ResolvePath(game), Native("Data/Late.TXT"));
  EXPECT_TRUE(plat::DeleteFile(game));
  // Once the file is gone, its spelling must be forgotten too, and the request's own "late.txt"
  // returns.
  EXPECT_EQ(plat::ResolvePath(game), Native("Data/late.txt"));
  Write("Data/LATE.txt");  // written behind the layer's back
  EXPECT_EQ(plat::ResolvePath(game), Native("Data/LATE.txt"));
}

TEST_F(Files, ExistsTestsTellFilesFromFolders) {
  Write("Data/File.dat", "12345");
  struct Case {
    std::string path;
    bool file, folder, any;
  };
  // The last path goes on below a regular file, which must count as missing rather than as the
  // file itself.
  const Case cases[] = {
      {Game("data\\file.DAT"), true, false, true},
      {Game("DATA"), false, true, true},
      {Game("data\\none.dat"), false, false, false},
      {Game("data\\file.dat\\below"), false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(plat::DirectoryExists(c.path), c.folder) << c.path;
    EXPECT_EQ(plat::PathExists(c.path), c.any) << c.path;
    // 99 is a marker: a failed FileSize must leave the caller's variable alone.
    std::uint64_t size = 99;
    EXPECT_EQ(plat::FileSize(c.path, &size), c.file) << c.path;
    EXPECT_EQ(size, c.file ? 5u : 99u) << c.path;
  }
}

TEST_F(Files, CreateFolderMakesParentsUnderTheExistingSpelling) {
  Write("Saves/old.sav");
  EXPECT_TRUE(plat::CreateFolder(Game("SAVES\\Campaign\\Slot1")));
  EXPECT_TRUE(fs::is_directory(Native("Saves/Campaign/Slot1")));
  // A second folder that differs only in case would split the saves between two places.
  EXPECT_FALSE(fs::exists(Native("SAVES")));
  EXPECT_TRUE(plat::CreateFolder(Game("saves\\campaign")));  // already there
  EXPECT_FALSE(plat::CreateFolder(Game("saves\\old.sav\\below")));
}

TEST_F(Files, DeleteFileRemovesOnlyExistingFiles) {
  Write("Data/a.txt");
  EXPECT_TRUE(plat::DeleteFile(Game("data\\A.TXT")));
  EXPECT_FALSE(fs::exists(Native("Data/a.txt")));
  EXPECT_FALSE(plat::DeleteFile(Game("data\\A.TXT")));
  EXPECT_FALSE(plat::DeleteFile(Game("data")));
  EXPECT_TRUE(fs::is_directory(Native("Data")));
}

TEST_F(Files, ReadWholeFileReadsEveryByte) {
  // The explicit length keeps the zero byte in the middle; without it the string would end after
  // "a". The line ending and 0xFF show that no text conversion takes place.
  const std::string bytes("a\0b\r\n\xFF", 6);
  Write("Data/bin.dat", bytes);
  std::string text;
  std::vector<unsigned char> raw;
  ASSERT_TRUE(plat::ReadWholeFile(Game("DATA\\BIN.dat"), text));
  EXPECT_EQ(text, bytes);
  ASSERT_TRUE(plat::ReadWholeFile(Game("DATA\\BIN.dat"), raw));
  EXPECT_EQ(raw.size(), bytes.size());
  // Filled beforehand to show that a failed read empties the output instead of leaving old
  // contents for the caller to use.
  text = "stale";
  EXPECT_FALSE(plat::ReadWholeFile(Game("data\\none.dat"), text));
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(plat::ReadWholeFile(Game("data"), text));
}

TEST_F(Files, ReplaceFileWritesNewAndReplacesOldKeepingPermissions) {
  ASSERT_TRUE(plat::ReplaceFile(Game("new.ini"), "one", 3));
  EXPECT_EQ(qvtest::ReadFileBytes(Native("new.ini")), "one");
  ::chmod(Native("new.ini").c_str(), 0640);
  // The request says "NEW.INI", but the existing file is replaced under its own name, "new.ini",
  // and keeps the mode 0640 set above.
  ASSERT_TRUE(plat::ReplaceFile(Game("NEW.INI"), "two!", 4));
  EXPECT_EQ(qvtest::ReadFileBytes(Native("new.ini")), "two!");
  struct stat st {};
  ASSERT_EQ(::stat(Native("new.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Listing the whole root shows that no temporary file and no second spelling stayed behind; the
  // other three names are folders that come with TempFolders.
  EXPECT_EQ(plat::ListFolder(m_temp.Root(), "*", plat::ListKind::Both),
            (std::vector<std::string>{"config", "install", "new.ini", "user"}));
  // Null data is allowed with size 0 and leaves an empty file.
  ASSERT_TRUE(plat::ReplaceFile(Game("new.ini"), nullptr, 0));
  EXPECT_EQ(qvtest::ReadFileBytes(Native("new.ini")), "");
}

TEST_F(Files, ThreadsResolveAndReplaceInOneFolderAtOnce) {
  Write("Shared/seed.txt");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread rewrites its own file, so the final contents are known: the last pass has i = 7,
    // hence the "7" checked below. The shared part is the folder and what the layer remembers
    // about it.
    threads.emplace_back([this, t] {
      for (int i = 0; i < 8; ++i) {
        const std::string name = "shared\\T" + std::to_string(t) + ".txt";
        const std::string text = std::to_string(i);
        plat::ReplaceFile(Game(name), text.data(), text.size());
        plat::ResolvePath(Game("SHARED\\seed.TXT"));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // "seed.txt" comes before "T0.txt" because case is ignored; in plain byte order the capital T
  // would come first.
  EXPECT_EQ(plat::ListFolder(Game("shared"), "*.*"),
            (std::vector<std::string>{"seed.txt", "T0.txt", "T1.txt", "T2.txt", "T3.txt"}));
  for (int t = 0; t < 4; ++t)
    EXPECT_EQ(qvtest::ReadFileBytes(Native("Shared/T" + std::to_string(t) + ".txt")), "7");
}

TEST_F(Files, FailedReplaceLeavesTheOldFileAndNoTemporary) {
  Write("Data/prefs.ini", "old contents");
  Write("Data/plain.txt", "a file");
  // Parent is a file: nothing can be created there.
  EXPECT_FALSE(plat::ReplaceFile(Game("data\\plain.txt\\x.ini"), "new", 3));
  // Target is a folder: the rename fails after the data was written.
  EXPECT_FALSE(plat::ReplaceFile(Game("data"), "new", 3));

  // The write itself fails part way: a file-size limit makes write() fail as
  // a full disk would, for root too.
  const std::string big(4096, 'n');
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when the limit is passed. Ignored, it lets write() return
  // an error that ReplaceFile can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // 100 bytes is well below the 4096 to be written. Only the soft limit is lowered, so the process
  // can raise it again afterwards.
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is kept and checked later, because the limit would also hit files written by the
  // test framework.
  const bool written = plat::ReplaceFile(Game("DATA\\Prefs.ini"), big.data(), big.size());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(qvtest::ReadFileBytes(Native("Data/prefs.ini")), "old contents");
  // The listing would show a temporary file left by the failed write, and the one of the root
  // below does the same for the failed rename.
  EXPECT_EQ(plat::ListFolder(Game("data"), "*.*", plat::ListKind::Both),
            (std::vector<std::string>{"plain.txt", "prefs.ini"}));
  EXPECT_EQ(plat::ListFolder(m_temp.Root(), "*", plat::ListKind::Both),
            (std::vector<std::string>{"config", "Data", "install", "user"}));
}

TEST(Wildcard, MatchesLikeTheOriginalListing) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*.*" matches names without a dot, and "foo.*" matches plain "foo". A star must be able to try
  // again: for "*a" and "baaa" it has to take "baa" before the final "a" fits. A question mark
  // stands for exactly one character, so "Tech?" does not match "Tech".
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b.c", true},
      {"*", "", true},
      {"*.xml", "TechTree.XML", true},
      {"*.xml", "TechTree.xmlx", false},
      {"*.xml", "xml", false},
      {"?ech*", "Tech", true},
      {"Tech?", "Tech", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbYcd", false},
      {"Save*.sav", "save01.SAV", true},
      {"foo.*", "foo", true},
      {"foo.*", "foobar", false},
      {"", "", true},
      {"", "a", false},
      {"**x", "abx", true},
      {"*a", "baaa", true},
      {"a?c", "ac", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(Files, ListFolderFiltersAndSortsCaseInsensitively) {
  for (const char* name : {"Zeta.xml", "beta.xml", "alpha.xml", "Beta.XML", "notes.txt", "README"})
    Write(std::string("Data/") + name);
  // A folder with a file's extension shows that ListKind, not the name, decides what is listed.
  fs::create_directories(Native("Data/Sub.xml"));
  fs::create_directories(Native("Data/cache"));
  struct Case {
    const char* pattern;
    plat::ListKind kind;
    std::vector<std::string> names;
  };
  // Names that are equal apart from case fall back to byte order, so "Beta.XML" comes before
  // "beta.xml" and the order doesn't depend on how the disk returns entries.
  const Case cases[] = {
      {"*.xml", plat::ListKind::Files, {"alpha.xml", "Beta.XML", "beta.xml", "Zeta.xml"}},
      {"*.*",
       plat::ListKind::Files,
       {"alpha.xml", "Beta.XML", "beta.xml", "notes.txt", "README", "Zeta.xml"}},
      {"*", plat::ListKind::Folders, {"cache", "Sub.xml"}},
      {"*.XML", plat::ListKind::Both, {"alpha.xml", "Beta.XML", "beta.xml", "Sub.xml", "Zeta.xml"}},
      {"b*", plat::ListKind::Files, {"Beta.XML", "beta.xml"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::ListFolder(Game("DATA"), c.pattern, c.kind), c.names) << c.pattern;
  EXPECT_TRUE(plat::ListFolder(Game("nowhere"), "*.*").empty());
}

// The game's names are code page 1252 text; the disk's are UTF-8. Every
// case is written, listed, read back under its listed name and deleted.
TEST_F(Files, CodePageNamesAreUtf8OnDiskAndListedInTheCodePage) {
  struct Case {
    const char* label;
    std::string folder;        // below the root, as the game path holds it
    std::string name;          // as the game writes it
    std::string onDiskBefore;  // a file there already (empty: none)
    std::string onDisk;        // the one file on disk afterwards
    std::string listed;        // as ListFolder gives it
  };
  const std::string home = "\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F";  // a home folder the code page cannot name
  // A new name is converted: byte E9 becomes C3 A9 on disk. An existing file is found in either
  // encoding and keeps its name, so the "Old" case stays in code page bytes. D0 96 is a letter
  // outside the code page, so its bytes are listed unchanged.
  const Case cases[] = {
      {"ascii", "Saves", "Plain.sav", "", "Plain.sav", "Plain.sav"},
      {"typed with an accent", "Saves", "\xE9t\xE9.sav", "", "\xC3\xA9t\xC3\xA9.sav", "\xE9t\xE9.sav"},
      {"saved by an earlier build in code page bytes", "Old", "\xE9T\xE9.SAV", "\xE9T\xE9.sav",
       "\xE9T\xE9.sav", "\xE9T\xE9.sav"},
      {"the same name already on disk in UTF-8", "Again", "\xE9t\xE9.sav", "\xC3\xA9t\xC3\xA9.SAV",
       "\xC3\xA9t\xC3\xA9.SAV", "\xE9t\xE9.SAV"},
      {"below a home the code page cannot name", home + "\\Saves", "\xE9.sav", "", "\xC3\xA9.sav",
       "\xE9.sav"},
      {"a name the code page cannot hold, copied in", "Copied", "\xD0\x96.sav", "\xD0\x96.sav",
       "\xD0\x96.sav", "\xD0\x96.sav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string nativeFolder = Native(c.folder);
    for (char& ch : nativeFolder) ch = ch == '\\' ? '/' : ch;
    // Write takes a path relative to the root, so the root and the slash after it are cut off.
    if (!c.onDiskBefore.empty())
      Write(nativeFolder.substr(m_temp.Root().size() + 1) + "/" + c.onDiskBefore, "old");
    ASSERT_TRUE(plat::CreateFolder(Game(c.folder)));
    ASSERT_TRUE(plat::ReplaceFile(Game(c.folder + "\\" + c.name), "new", 3));
    std::vector<std::string> onDisk;
    // Reads the raw names without the layer; a single entry proves that the old file was replaced
    // and not joined by a second one.
    for (const auto& entry : fs::directory_iterator(nativeFolder))
      onDisk.push_back(entry.path().filename().string());
    EXPECT_EQ(onDisk, std::vector<std::string>{c.onDisk});
    const std::string native = plat::ResolvePath(Game(c.folder + "\\" + c.name));
    EXPECT_EQ(native, nativeFolder + "/" + c.onDisk);
    EXPECT_EQ(plat::ResolvePath(native), native);  // a resolved path resolves to itself
    ASSERT_EQ(plat::ListFolder(Game(c.folder), "*.sav"), std::vector<std::string>{c.listed});
    std::string text;
    // Uses the listed name, which may differ from the written one, as in ".SAV" for ".sav"; the
    // game must be able to open whatever a listing gives it.
    EXPECT_TRUE(plat::ReadWholeFile(Game(c.folder + "\\" + c.listed), text));
    EXPECT_EQ(text, "new");
    EXPECT_TRUE(plat::DeleteFile(Game(c.folder + "\\" + c.listed)));
    EXPECT_TRUE(fs::is_empty(nativeFolder));
  }
}

}  // namespace
