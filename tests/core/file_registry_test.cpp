/*
 * Checks two indexes that map names to file paths. FileRegistry looks a path up by short name and
 * type code, while ResourceFileIndex uses an integer key hashed from a normalised path, so that
 * different roots, spellings and image extensions meet in one entry. Both are filled by scanning
 * folders or by adding single paths, and a replace flag decides whether a later file takes over an
 * existing entry.
 */
#include "core/file_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/test_support.h"

namespace {

// The key formula applied to an already normalised text.
int KeyOf(const std::string& normalised) {
  int h = 0;
  // "AB" gives 65 * 32 + 66 = 2146. Taking the remainder at each step keeps h below 0x1FFFFD9, so
  // h * 32 stays under 2^30 and the int cannot overflow. The cast keeps characters above 127 from
  // counting as negative.
  for (char c : normalised) h = (static_cast<unsigned char>(plat::ToUpperAscii(c)) + h * 32) % 0x1FFFFD9;
  return h;
}

class FileRegistryTest : public ::testing::Test {
 protected:
  qvtest::TempFolders m_folders;
};

TEST_F(FileRegistryTest, RegistersByShortNameAndType) {
  m_folders.WriteFile("movies/Intro.bik", "a");
  m_folders.WriteFile("movies/Menu.bik", "b");
  m_folders.WriteFile("movies/Notes.txt", "c");
  // Separators and letter case differ from the names written above, and the scan must match them
  // all the same. Notes.txt falls outside the mask, which leaves two files.
  const std::string mask = m_folders.Root() + "\\Movies\\*.BIK";
  FileRegistry registry;
  EXPECT_EQ(registry.RegisterFiles(mask.c_str(), 0, kFileTypeBink), 2);
  EXPECT_EQ(registry.Count(kFileTypeBink), 2);

  const char* intro = registry.FindFile("intro", kFileTypeBink);
  ASSERT_NE(intro, nullptr);
  // The stored path takes the folder's spelling from the mask and the file name's spelling from
  // the disk.
  EXPECT_EQ(std::string(intro), m_folders.Root() + "\\Movies\\Intro.bik");
  EXPECT_TRUE(plat::FileExists(intro));
  EXPECT_EQ(registry.FindFile("INTRO", 0x12345678u), nullptr);
  EXPECT_NE(registry.FindFile("menu", kFileTypeAny), nullptr);
  DWORD type = 0;
  EXPECT_NE(registry.FindFileAnyType("Menu", type), nullptr);
  EXPECT_EQ(type, kFileTypeBink);

  // With typing off the type code no longer takes part in the lookup, so the code that failed
  // above now finds the entry.
  registry.SetTyped(false);
  EXPECT_NE(registry.FindFile("INTRO", 0x12345678u), nullptr);

  const std::string none = m_folders.Root() + "\\Movies\\*.avi";
  EXPECT_EQ(registry.RegisterFiles(none.c_str(), 0, kFileTypeBink), 0);
  EXPECT_EQ(registry.RegisterFiles("", 0, kFileTypeBink), 0);
  EXPECT_EQ(registry.RegisterFiles(nullptr, 0, kFileTypeBink), 0);
}

TEST_F(FileRegistryTest, ReplaceDecidesWhichPathWins) {
  FileRegistry keep, replace;
  for (FileRegistry* r : {&keep, &replace}) {
    const int flag = r == &replace ? 1 : 0;
    r->AddFile("INTRO", "first/Intro.bik", kFileTypeBink, flag);
    r->AddFile("INTRO", "second/Intro.bik", kFileTypeBink, flag);
    // The same name and type make one entry under either flag. The flag only chooses which path it
    // holds: 0 keeps the first, 1 takes the latest.
    EXPECT_EQ(r->Count(kFileTypeBink), 1);
  }
  EXPECT_STREQ(keep.FindFile("intro", kFileTypeBink), "first/Intro.bik");
  EXPECT_STREQ(replace.FindFile("intro", kFileTypeBink), "second/Intro.bik");

  // The same name under another type is its own entry while typed.
  keep.AddFile("INTRO", "other/Intro.wav", 0x20564157u, 0);
  EXPECT_EQ(keep.Count(kFileTypeAny), 2);
  // Removal goes by name and type together, so the entry under the other type stays.
  keep.RemoveFile("INTRO", kFileTypeBink);
  EXPECT_EQ(keep.FindFile("intro", kFileTypeBink), nullptr);
  EXPECT_STREQ(keep.FindFile("intro", 0x20564157u), "other/Intro.wav");
}

TEST_F(FileRegistryTest, ShortNameRules) {
  m_folders.WriteFile("saves/Game One.sav", "1");
  m_folders.WriteFile("saves/noext", "2");
  FileRegistry registry;
  const std::string mask = m_folders.Root() + "/saves/*.*";
  // The mask "*.*" also takes names without a dot, so noext is counted.
  EXPECT_EQ(registry.RegisterFiles(mask.c_str(), 0, kFileTypeBink), 2);
  // A name without extension keeps its case, so only an upper-case query
  // (the query is always upper-cased) could find it; this one cannot.
  EXPECT_NE(registry.FindFile("game one", kFileTypeBink), nullptr);
  EXPECT_EQ(registry.FindFile("noext", kFileTypeBink), nullptr);

  // With the extension kept in the short name, a query has to give it too, in any letter case.
  FileRegistry withExt;
  withExt.SetKeyWithoutExtension(false);
  withExt.RegisterFiles(mask.c_str(), 0, kFileTypeBink);
  EXPECT_NE(withExt.FindFile("game one.SAV", kFileTypeBink), nullptr);
  EXPECT_EQ(withExt.FindFile("game one", kFileTypeBink), nullptr);
}

TEST_F(FileRegistryTest, DeleteFilesRemovesFromDiskAndIndex) {
  const std::string a = m_folders.WriteFile("saves/A.sav", "1");
  const std::string b = m_folders.WriteFile("saves/B.sav", "2");
  FileRegistry registry;
  registry.AddFile("A", a, kFileTypeBink, 0);
  registry.AddFile("B", b, 0x56415301u, 0);
  // Only files registered under the given type are deleted, so B survives until the call with
  // kFileTypeAny.
  registry.DeleteFiles(kFileTypeBink);
  EXPECT_FALSE(plat::FileExists(a));
  EXPECT_TRUE(plat::FileExists(b));
  EXPECT_EQ(registry.Count(kFileTypeAny), 1);
  registry.DeleteFiles(kFileTypeAny);
  EXPECT_FALSE(plat::FileExists(b));
  EXPECT_EQ(registry.Count(kFileTypeAny), 0);
}

TEST(ResourceFileIndex, KeysIgnoreAnchorFolderLetterCaseAndSeparators) {
  ResourceFileIndex index;
  index.SetAnchor("gfx");
  // The key text starts at the anchor folder, drops separators and replaces a texture's extension
  // by GFX: Gfx\Ships\Hull.dds becomes GFX, SHIPS, HULL, GFX. Whatever stands before the anchor
  // has no effect, which lets a mod's file meet the installed one.
  const int expected = KeyOf("GFXSHIPSHULLGFX");
  const char* samePaths[] = {
      "C:\\Game\\Gfx\\Ships\\Hull.dds",
      "D:\\Mods\\M\\Gfx\\Ships\\Hull.png",
      "d:/mods/m/GFX/SHIPS/hull.PNG",
      "Gfx/Ships/Hull.dds",
  };
  for (const char* path : samePaths) EXPECT_EQ(index.HashPath(path), expected) << path;
  // Without the anchor the whole directory counts.
  ResourceFileIndex plain;
  // Even without an anchor the drive is left out, so the text begins at GAME.
  EXPECT_EQ(plain.HashPath("C:\\Game\\Gfx\\Ships\\Hull.dds"), KeyOf("GAMEGFXSHIPSHULLGFX"));
  EXPECT_NE(plain.HashPath("C:\\Game\\Gfx\\Ships\\Hull.dds"),
            plain.HashPath("D:\\Mods\\M\\Gfx\\Ships\\Hull.png"));
  // Kinds other than texture, model and effect keep their extension.
  EXPECT_NE(index.HashPath("Gfx\\Readme.txt"), index.HashPath("Gfx\\Readme.dat"));
  EXPECT_EQ(index.HashPath("Gfx\\Readme.txt"), KeyOf("GFXREADMETXT"));
  // A model's .x becomes MDL in the key text, while an effect's extension stays as FX.
  EXPECT_EQ(index.HashPath("Gfx\\Ship.x"), KeyOf("GFXSHIPMDL"));
  EXPECT_EQ(index.HashPath("Gfx\\Glow.FX"), KeyOf("GFXGLOWFX"));
  // The shared function gives the same keys.
  EXPECT_EQ(HashResourcePath("D:\\Mods\\M\\Gfx\\Ships\\Hull.png", "GFX", true), expected);
  // With false the directories are dropped, leaving only the name and the extension's replacement.
  EXPECT_EQ(HashResourcePath("D:\\Mods\\M\\Gfx\\Ships\\Hull.png", nullptr, false), KeyOf("HULLGFX"));
}

// Textures are 2, models 4, effects 32 and everything else 1. The whole extension has to match:
// ".pngx" begins with ".png" and still gives 1.
TEST(ResourceFileIndex, FileTypes) {
  struct Case {
    const char* ext;
    int type;
  } cases[] = {{".png", 2}, {".DDS", 2}, {".x", 4},   {".X", 4},   {".fx", 32},
               {".txt", 1}, {"", 1},     {".xml", 1}, {".pngx", 1}};
  for (const Case& c : cases) EXPECT_EQ(ResourceFileIndex::FileTypeFromExtension(c.ext), c.type) << c.ext;
  EXPECT_EQ(ResourceFileIndex::FileTypeFromExtension(nullptr), 1);
}

TEST_F(FileRegistryTest, ScanDirectoryFindsFilesBelowTheAnchor) {
  m_folders.WriteFile("install/Gfx/Ships/Hull.dds", "install");
  m_folders.WriteFile("install/Gfx/Ships/Hull.png", "install png");
  m_folders.WriteFile("install/Gfx/Ships/Deep/Engine.x", "model");
  m_folders.WriteFile("install/Gfx/v1.0/Skipped.dds", "in a folder with a dot");
  m_folders.WriteFile("install/Gfx/NoExt", "a file without extension");
  m_folders.WriteFile("mods/M/gfx/ships/hull.dds", "mod");

  ResourceFileIndex index;
  index.SetAnchor("Gfx");
  const std::string install = m_folders.Root() + "/install/Gfx";
  index.ScanDirectory(install.c_str(), "*.*", 0);
  // Hull.dds and Hull.png share a key; the first in sorted order stays.
  const char* hull = index.FindFile("Data\\GFX\\Ships\\hull.png");
  ASSERT_NE(hull, nullptr);
  EXPECT_EQ(qvtest::ReadFileBytes(plat::ResolvePath(hull)), "install");
  ASSERT_NE(index.FindFile("gfx/ships/deep/engine.X"), nullptr);
  EXPECT_EQ(index.FindFile("Gfx\\v1.0\\Skipped.dds"), nullptr);
  // Of the five files below install/Gfx, the two Hull files share one entry and Engine.x has its
  // own. The file in the dotted folder and the one without an extension are not indexed.
  EXPECT_EQ(index.Count(), 2);

  // A mod scanned with replace overrides the install file of the same key.
  const std::string mod = m_folders.Root() + "/mods/M/gfx";
  index.ScanDirectory(mod.c_str(), "*.dds", 1);
  EXPECT_EQ(qvtest::ReadFileBytes(plat::ResolvePath(index.FindFile("Gfx\\Ships\\Hull.dds"))), "mod");

  // Name-only keys.
  ResourceFileIndex flat;
  flat.SetKeepDirectory(false);
  // The scan descends into subfolders, since Engine.x lies in Ships/Deep. Its key holds no
  // directory, so any folder in the query will do.
  flat.ScanDirectory(install.c_str(), "*.x", 0);
  EXPECT_NE(flat.FindFile("elsewhere/ENGINE.x"), nullptr);

  // Missing folders and empty arguments register nothing.
  ResourceFileIndex empty;
  empty.ScanDirectory((m_folders.Root() + "/none").c_str(), "*.*", 0);
  empty.ScanDirectory("", "*.*", 0);
  empty.ScanDirectory(install.c_str(), nullptr, 0);
  EXPECT_EQ(empty.Count(), 0);
}

TEST(ResourceFileIndex, AddFileKeepsOrReplaces) {
  ResourceFileIndex index;
  // FindFile hashes its query the same way, so whatever path is stored under this key answers for
  // Hull with either texture extension. The stored path itself need not resemble the key.
  const int key = index.HashPath("Ships\\Hull.dds");
  index.AddFile(key, "a.dds", 0);
  index.AddFile(key, "b.dds", 0);
  EXPECT_EQ(index.Count(), 1);
  EXPECT_STREQ(index.FindFile("ships/hull.png"), "a.dds");
  index.AddFile(key, "c.dds", 1);
  EXPECT_STREQ(index.FindFile("ships/hull.png"), "c.dds");
  index.Clear();
  EXPECT_EQ(index.Count(), 0);
}

}  // namespace
