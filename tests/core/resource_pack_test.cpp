#include "core/resource_pack.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

struct Member {
  const char* name;
  std::string data;
  bool deflate;
};

// Writes a zip with minizip's own writer, as the packaging tools do.
void WriteZip(const std::string& path, const std::vector<Member>& members) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr);
  for (const Member& m : members) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zf, m.name, &info, nullptr, 0, nullptr, 0, nullptr,
                                  m.deflate ? Z_DEFLATED : 0, m.deflate ? Z_DEFAULT_COMPRESSION : 0),
              ZIP_OK);
    if (!m.data.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(zf, m.data.data(), static_cast<unsigned>(m.data.size())), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Offsets of the uncompressed-size fields of a member's local and central
// directory headers.
void FindSizeFields(const std::string& zip, const char* name, size_t& local, size_t& central) {
  local = central = std::string::npos;
  const size_t nameLen = std::strlen(name);
  for (size_t i = 0; i + 46 < zip.size(); ++i) {
    if (zip.compare(i, 4, "PK\x03\x04") == 0 && zip.compare(i + 30, nameLen, name) == 0) local = i + 22;
    if (zip.compare(i, 4, "PK\x01\x02") == 0 && zip.compare(i + 46, nameLen, name) == 0) central = i + 24;
  }
}

void PutU32At(std::string& bytes, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string MemberBytes(ICorePack* pack, const char* member) {
  const unsigned char* data = pack->LoadFile(member);
  if (data == nullptr) return "<null>";
  return std::string(reinterpret_cast<const char*>(data), pack->GetFileSize(member));
}

class ResourcePack : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreatePackManager(&m_manager));
    ASSERT_NE(m_manager, nullptr);
    m_zip = m_folders.Root() + "/Screens.dxpack";
    WriteZip(m_zip, {{"package.ini", "[Screen]\nName=Main\n", false},
                     {"Textures/Button.PNG", std::string(5000, 'x') + "end", true},
                     {"empty.txt", "", false}});
  }
  void TearDown() override {
    if (m_manager != nullptr) {
      EXPECT_EQ(m_manager->Release(), 0);
    }
  }

  qvtest::TempFolders m_folders;
  ICorePackManager* m_manager = nullptr;
  std::string m_zip;
};

// Two members whose names differ only in case: the first in the archive's
// directory answers every spelling, as minizip's own search does.
TEST_F(ResourcePack, FirstOfTwoSpellingsWins) {
  const std::string path = m_folders.Root() + "/Twins.dxpack";
  WriteZip(path, {{"Art/Icon.png", "first", false}, {"ART/ICON.PNG", "second", true}, {"b.txt", "b", false}});
  ICorePack* pack = m_manager->GetPack(path.c_str(), true);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(MemberBytes(pack, "art/icon.png"), "first");
  EXPECT_EQ(MemberBytes(pack, "ART/ICON.PNG"), "first");
  EXPECT_EQ(MemberBytes(pack, "B.TXT"), "b");
  pack->Release();
}

TEST_F(ResourcePack, ReadsMembersIgnoringLetterCase) {
  ICorePack* pack = m_manager->GetPack(m_zip.c_str(), true);
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(MemberBytes(pack, "package.ini"), "[Screen]\nName=Main\n");
  EXPECT_EQ(pack->GetFileSize("textures/button.png"), 5003u);
  // The directory's size, before and after the member was read.
  EXPECT_EQ(pack->GetStoredSize("PACKAGE.INI"), 19u);
  EXPECT_EQ(pack->GetStoredSize("textures/button.png"), 5003u);
  EXPECT_EQ(pack->GetStoredSize("missing.ini"), 0u);
  EXPECT_EQ(pack->GetStoredSize(nullptr), 0u);

  const unsigned char* exact = pack->LoadFile("Textures/Button.PNG");
  const unsigned char* lower = pack->LoadFile("textures/button.png");
  ASSERT_NE(exact, nullptr);
  ASSERT_NE(lower, nullptr);
  EXPECT_NE(exact, lower);  // each spelling is cached on its own
  EXPECT_EQ(std::memcmp(exact, lower, 5003), 0);
  EXPECT_EQ(pack->LoadFile("Textures/Button.PNG"), exact);  // same pointer each call

  EXPECT_EQ(pack->LoadFile("missing.ini"), nullptr);
  EXPECT_EQ(pack->GetFileSize("missing.ini"), 0u);
  EXPECT_EQ(pack->LoadFile(nullptr), nullptr);
  // A zero-length member gives no bytes.
  EXPECT_EQ(pack->LoadFile("empty.txt"), nullptr);
  EXPECT_EQ(pack->GetFileSize("EMPTY.TXT"), 0u);
  EXPECT_EQ(pack->Release(), 1);  // the manager keeps its reference
}

TEST_F(ResourcePack, RegistrationAndReferences) {
  ASSERT_TRUE(m_manager->AddPack(m_zip.c_str()));
  ICorePack* first = m_manager->GetPack(m_zip.c_str(), false);
  ASSERT_NE(first, nullptr);
  const unsigned char* ini = first->LoadFile("package.ini");
  // A second AddPack of the same path is refused and the first pack stays.
  EXPECT_FALSE(m_manager->AddPack(m_zip.c_str()));
  ICorePack* again = m_manager->GetPack(m_zip.c_str(), false);
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->LoadFile("package.ini"), ini);
  again->Release();

  // Another spelling of the path is another pack.
  const std::string upper = m_folders.Root() + "/SCREENS.DXPACK";
  ICorePack* other = m_manager->GetPack(upper.c_str(), true);
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, first);
  EXPECT_EQ(MemberBytes(other, "PACKAGE.INI"), "[Screen]\nName=Main\n");
  other->Release();

  // Removing the pack while a caller still holds it keeps it alive for them.
  EXPECT_TRUE(m_manager->RemovePack(m_zip.c_str()));
  EXPECT_FALSE(m_manager->RemovePack(m_zip.c_str()));
  EXPECT_FALSE(m_manager->RemovePack(nullptr));
  EXPECT_EQ(MemberBytes(first, "package.ini"), "[Screen]\nName=Main\n");
  EXPECT_EQ(first->Release(), 0);

  // Without the open flag nothing is opened.
  EXPECT_EQ(m_manager->GetPack(m_zip.c_str(), false), nullptr);
  EXPECT_TRUE(m_manager->AddPack(m_zip.c_str()));
  EXPECT_EQ(m_manager->GetPack(nullptr, true), nullptr);
  EXPECT_FALSE(m_manager->AddPack(nullptr));
}

TEST_F(ResourcePack, QueryInterface) {
  void* out = reinterpret_cast<void*>(1);
  EXPECT_TRUE(m_manager->QueryInterface(IID_ICoreUnknown, &out));
  EXPECT_EQ(out, m_manager);
  EXPECT_EQ(m_manager->Release(), 1);
  EXPECT_TRUE(m_manager->QueryInterface(IID_ICorePackManager, &out));
  EXPECT_EQ(m_manager->Release(), 1);
  out = reinterpret_cast<void*>(1);
  EXPECT_FALSE(m_manager->QueryInterface(IID_ISceneNode, &out));
  EXPECT_EQ(out, nullptr);

  ICorePack* pack = m_manager->GetPack(m_zip.c_str(), true);
  ASSERT_NE(pack, nullptr);
  EXPECT_TRUE(pack->QueryInterface(IID_ICoreUnknown, &out));
  EXPECT_EQ(out, pack);
  pack->Release();
  // A pack is no pack manager.
  out = reinterpret_cast<void*>(1);
  EXPECT_FALSE(pack->QueryInterface(IID_ICorePackManager, &out));
  EXPECT_EQ(out, nullptr);
  pack->Release();
}

TEST_F(ResourcePack, DamagedArchivesAreRefused) {
  const std::string good = qvtest::ReadFileBytes(m_zip);
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage.dxpack", "this is not a zip archive at all, just text"},
      {"empty.dxpack", ""},
      {"truncated.dxpack", good.substr(0, good.size() / 2)},
      {"no_end_record.dxpack", good.substr(0, good.size() - 22)},
  };
  for (const Case& c : cases) {
    const std::string path = m_folders.WriteFile(c.name, c.bytes);
    EXPECT_FALSE(m_manager->AddPack(path.c_str())) << c.name;
    EXPECT_EQ(m_manager->GetPack(path.c_str(), true), nullptr) << c.name;
  }
  EXPECT_FALSE(m_manager->AddPack((m_folders.Root() + "/missing.dxpack").c_str()));
}

TEST_F(ResourcePack, DamagedMembersFailAndAreNotCached) {
  std::string bytes = qvtest::ReadFileBytes(m_zip);
  size_t local, central;

  // Stored data with one byte changed: the CRC check refuses it.
  std::string badCrc = bytes;
  badCrc[badCrc.find("Name=Main")] = 'n';
  // Deflated data cut short in the middle of its stream.
  std::string badDeflate = bytes;
  FindSizeFields(bytes, "Textures/Button.PNG", local, central);
  ASSERT_NE(local, std::string::npos);
  const size_t dataStart = local - 22 + 30 + std::strlen("Textures/Button.PNG");
  for (size_t i = dataStart + 2; i < dataStart + 12; ++i) badDeflate[i] = static_cast<char>(0xFF);
  // The directory claims less than the member holds.
  std::string longer = bytes;
  FindSizeFields(longer, "package.ini", local, central);
  PutU32At(longer, local, 5);
  PutU32At(longer, central, 5);
  // The directory claims far more than the archive holds.
  std::string huge = bytes;
  FindSizeFields(huge, "package.ini", local, central);
  PutU32At(huge, local, 0x7FFFFFF0u);
  PutU32At(huge, central, 0x7FFFFFF0u);
  std::string large = bytes;
  FindSizeFields(large, "package.ini", local, central);
  PutU32At(large, local, 1000000u);
  PutU32At(large, central, 1000000u);

  struct Case {
    const char* file;
    const std::string* bytes;
    const char* member;
  } cases[] = {
      {"crc.dxpack", &badCrc, "package.ini"},    {"deflate.dxpack", &badDeflate, "Textures/Button.PNG"},
      {"longer.dxpack", &longer, "package.ini"}, {"huge.dxpack", &huge, "package.ini"},
      {"large.dxpack", &large, "package.ini"},
  };
  for (const Case& c : cases) {
    const std::string path = m_folders.WriteFile(c.file, *c.bytes);
    ICorePack* pack = m_manager->GetPack(path.c_str(), true);
    ASSERT_NE(pack, nullptr) << c.file;
    EXPECT_EQ(pack->LoadFile(c.member), nullptr) << c.file;
    EXPECT_EQ(pack->GetFileSize(c.member), 0u) << c.file;
    // What the directory claims, unread: callers compare it with their bound.
    if (c.bytes == &huge) {
      EXPECT_EQ(pack->GetStoredSize(c.member), 0x7FFFFFF0u);
    }
    pack->Release();
  }
}

}  // namespace
