/*
 * Checks how paths become resource keys, how keys find files, and how the shared global manager
 * lives and dies. Registering stores a path under its key and a lookup computes the key of the
 * name it is given, so two spellings with one key reach the same entry. The ResourceKey tests
 * register made-up paths, while RegistrationTest writes real folders and has the manager walk
 * them. The last test drives the exported functions with and without a global instance, so it
 * first destroys one an earlier test may have left.
 */
#include "scene3d/resource_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "scene3d/resource_key.h"
#include "support/test_support.h"

namespace {

TEST(ResourceKey, KeysTable) {
  // Where the word names a folder, the path before it drops out, and case, slash style and .png
  // against .dds make no difference. Hull.png and Other.dds lack the word and share 75032, so then
  // the file name does not tell keys apart.
  const struct {
    const char* word;
    const char* path;
    std::uint32_t key;
  } cases[] = {
      {"", "abc", 68739},
      {"GFX", "C:\\Games\\Gfx\\Ships\\Hull.png", 15922722},
      {"GFX", "Gfx\\Ships\\Hull.dds", 15922722},
      {"GFX", "gfx/ships/hull.PNG", 15922722},
      {"GFX", "Hull.png", 75032},
      {"GFX", "Other.dds", 75032},
      // The word inside another folder's name before the real folder.
      {"GFX", "/home/gfx74/game/gfx/ships/hull.png", 15922722},
      {"GFX", "C:\\Gfxtools\\Gfx\\Ships\\Hull.png", 15922722},
  };
  for (const auto& c : cases) EXPECT_EQ(scene3d::ComputeResourceKey(c.path, c.word), c.key) << c.path;
  // A model has its own class word.
  EXPECT_NE(scene3d::ComputeResourceKey("Gfx\\Ships\\Hull.x", "GFX"), 15922722u);
  // The extension is hashed as its class word joined straight to the stem: Hull.x becomes HULLMDL,
  // the same as a file named hullmdl with no extension.
  EXPECT_EQ(scene3d::ComputeResourceKey("Gfx\\Ships\\Hull.x", "GFX"),
            scene3d::ComputeResourceKey("gfx\\ships\\hullmdl", "GFX"));
  // Bytes above 0x7F count as negative and wrap.
  EXPECT_LT(scene3d::ComputeResourceKey("\xE9t\xE9", ""), scene3d::kResourceKeyModulus);
  // Over-long names get no key.
  EXPECT_EQ(scene3d::ComputeResourceKey(std::string(300, 'a').c_str(), ""), scene3d::kNoResourceKey);
  EXPECT_EQ(scene3d::GetExtensionClass(".DDS"), 2);
  EXPECT_EQ(scene3d::GetExtensionClass(".Fx"), 32);
  EXPECT_EQ(scene3d::GetExtensionClass(".txt"), 1);
}

TEST(ResourceKey, ResolvePathTable) {
  CCoreRef<CResourceManager> manager(new CResourceManager);
  const struct {
    const char* folder;
    const char* file;
    const char* candidate;
  } cases[] = {
      {"Gfx", "Hull.png", "\\Hull.png"},  // no final separator: the last component goes
      {"Gfx\\", "Hull.png", "Gfx\\Hull.png"},
      {"C:Gfx\\Ships\\", "Sub\\Hull.png", "C:Gfx\\Ships\\Sub\\Hull.png"},
      {"", "Hull.png", "\\Hull.png"},
      {"Gfx/", "Hull.png", "Gfx/Hull.png"},
  };
  for (const auto& c : cases) {
    std::string out;
    // Nothing is registered yet, so each lookup fails, but the output still receives the joined
    // candidate path.
    EXPECT_EQ(manager->ResolvePath(c.folder, c.file, ".dds", &out), E_FAIL) << c.folder;
    EXPECT_EQ(out, c.candidate);
  }
  manager->SetBaseDirectory("gfx");
  EXPECT_EQ(manager->GetBaseDirectory(), "GFX");
  // Registered as .dds and asked for as .png below: both extensions give one key, so the output is
  // the registered path and not the candidate.
  manager->RegisterFile(manager->ComputeResourceKey("Gfx\\Hull.dds"), "/data/Gfx/Hull.dds", true);
  std::string out;
  EXPECT_EQ(manager->ResolvePath("Gfx\\", "Hull.png", nullptr, &out), S_OK);
  EXPECT_EQ(out, "/data/Gfx/Hull.dds");
  // With replace off a registered key keeps its path; on, the later wins.
  manager->RegisterFile(manager->ComputeResourceKey("Gfx\\Hull.png"), "/other/Gfx/Hull.png", false);
  EXPECT_STREQ(manager->FindFile("Gfx\\Hull.png"), "/data/Gfx/Hull.dds");
  manager->RegisterFile(manager->ComputeResourceKey("Gfx\\Hull.png"), "/other/Gfx/Hull.png", true);
  EXPECT_STREQ(manager->FindFile("Gfx\\Hull.png"), "/other/Gfx/Hull.png");
  EXPECT_EQ(manager->FindFile(std::string(300, 'x').c_str()), nullptr);
}

// Registered paths are game paths ("\\" separators); compare them on disk.
bool SameFile(const char* registered, const std::string& native) {
  // The null test must come first, since FindFile returns null for an unregistered name.
  // equivalent() asks whether both paths lead to the same file, so their spelling may differ.
  return registered != nullptr && std::filesystem::equivalent(plat::ResolvePath(registered), native);
}

class RegistrationTest : public ::testing::Test {
 protected:
  // Keys start at the base folder's name, so it is set before any file is registered. That lets a
  // file under the temporary root match a lookup such as Gfx\Ships\Hull.png.
  void SetUp() override { manager_->SetBaseDirectory("Gfx"); }
  std::string Write(const std::string& relative) { return temp_.WriteFile(relative, "x"); }

  qvtest::TempFolders temp_;
  CCoreRef<CResourceManager> manager_{new CResourceManager};
};

TEST_F(RegistrationTest, OrderDecidesWhichFileWins) {
  Write("a/Gfx/ShipsHull.png");
  const std::string sub = Write("a/Gfx/Ships/hull.DDS");
  // Listing is case-insensitive: "alpha" before "ALPHAB", so ALPHAB's wins.
  Write("a/Gfx/alpha/Bx.png");
  // alpha/Bx.png and ALPHAB/x.png both reduce to ALPHABX below Gfx, so they compete for one key. A
  // case-sensitive listing would put ALPHAB first and let Bx.png win.
  const std::string later = Write("a/Gfx/ALPHAB/x.png");
  Write("a/Gfx/notes.txt");

  manager_->RegisterFiles((temp_.Root() + "/a/Gfx").c_str(), "*.png", true);
  manager_->RegisterFiles((temp_.Root() + "/a/Gfx").c_str(), "*.dds", true);
  // The sub-folder's file replaces its parent's (same key: separators do
  // not count).
  EXPECT_TRUE(SameFile(manager_->FindFile("Gfx\\Ships\\Hull.png"), sub));
  EXPECT_TRUE(SameFile(manager_->FindFile("Gfx\\alphab\\x.png"), later));
  EXPECT_EQ(manager_->FindFile("Gfx\\notes.txt"), nullptr);
  EXPECT_EQ(manager_->FileExists("Gfx\\Ships\\Hull.png"), 1);

  // A later call wins.
  const std::string other = Write("b/Gfx/Ships/Hull.png");
  manager_->RegisterFiles((temp_.Root() + "/b/Gfx").c_str(), "*.png", true);
  EXPECT_TRUE(SameFile(manager_->FindFile("Gfx\\Ships\\Hull.png"), other));
}

TEST_F(RegistrationTest, LinkLoopsAndDeepFoldersEnd) {
  Write("loop/Gfx/a.png");
  // The link points back at its own folder, so a walk that kept following it would not end.
  std::filesystem::create_directory_symlink(".", temp_.Root() + "/loop/Gfx/self");
  std::string deep = "deep/Gfx";
  for (int i = 0; i < 34; ++i) {
    deep += "/d";
    // Five folders named d lie above this file. Separators do not count in a key, so the lookup
    // below can write them as ddddd.
    if (i == 4) Write(deep + "/five.png");
  }
  Write(deep + "/bottom.png");

  manager_->RegisterFiles((temp_.Root() + "/loop/Gfx").c_str(), "*.png", true);
  EXPECT_NE(manager_->FindFile("Gfx\\a.png"), nullptr);
  // Had the link been followed, self/a.png would have added a second key.
  EXPECT_EQ(manager_->RegisteredCount(), 1u);
  manager_->RegisterFiles((temp_.Root() + "/deep/Gfx").c_str(), "*.png", true);
  EXPECT_NE(manager_->FindFile("Gfx\\ddddd\\five.png"), nullptr);
  EXPECT_EQ(manager_->RegisteredCount(), 2u);  // the bottom lies below depth 32
}

TEST(GlobalResourceManager, LifeCycleAndExports) {
  ASSERT_EQ(DestroyGlobalResourceManager(), S_OK);
  // Without an instance.
  EXPECT_STREQ(ResourceManagerFindFile("Gfx\\Hull.png"), "Gfx\\Hull.png");
  EXPECT_EQ(ResourceManagerSetBaseDirectory("Gfx"), E_FAIL);
  EXPECT_EQ(ResourceManagerRegisterFiles("x", "*.png"), E_FAIL);
  EXPECT_EQ(ResourceManagerFileExists("/no/such/file"), 0);
  EXPECT_EQ(InvalidateGlobalResourceManager(nullptr), S_OK);
  EXPECT_EQ(GetTextureFromGlobalResourceManager(nullptr, "Gfx\\", "a.png", ".dds", true), nullptr);

  EXPECT_EQ(InitializeGlobalResourceManager(), S_OK);
  // A second initialisation is refused while an instance exists.
  EXPECT_EQ(InitializeGlobalResourceManager(), E_FAIL);
  // With an instance, an unregistered name gives null; without one, the name came back unchanged.
  EXPECT_EQ(ResourceManagerFindFile("Gfx\\Hull.png"), nullptr);
  // The getter adds a reference, which the caller must release.
  CResourceManager* held = GetGlobalResourceManager();
  ASSERT_NE(held, nullptr);
  // Starts non-null so that the check below proves a failed query clears it.
  void* out = &out;
  EXPECT_FALSE(held->QueryInterface(IID_ISceneNode, &out));
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(held->QueryInterface(IID_IResManager, &out));
  // Gives back the query's reference; otherwise the last Release of held would return 1.
  static_cast<IResManager*>(out)->Release();
  // A holder keeps the object alive past the global's end.
  EXPECT_EQ(DestroyGlobalResourceManager(), S_OK);
  EXPECT_EQ(held->Release(), 0);
  EXPECT_EQ(DestroyGlobalResourceManager(), S_OK);
}

}  // namespace
