#include "core/resource_pack.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/files.h"
#include "platform/safeguards.h"

const IID IID_ICorePackManager = {
    0x11B7D177u, 0x66DD, 0x497E, {0xB4, 0xB1, 0x13, 0xB6, 0xB4, 0x9D, 0x1D, 0x1A}};

namespace {

// minizip's comparison mode that ignores letter case (1 is exact, 0 the
// platform default, which is exact here).
constexpr int kZipNamesIgnoreCase = 2;

// No member of a screen or texture package comes near this; a directory
// entry claiming more is damage, not data, and must not drive an allocation.
constexpr ZPOS64_T kMaxMemberBytes = ZPOS64_T{256} * 1024 * 1024;

struct ZipMemberEntry {
  unz_file_info64 info{};
  unsigned char* bytes = nullptr;
};

// An archive read whole into memory when opened. minizip reads each member
// with seeks and short reads, which through the C library's buffered file
// cost system calls for every member; a screen package is a few hundred
// kilobytes and is read member after member, so one read of the file is
// cheaper. Larger archives are read from the file as before.
constexpr long kMaxArchiveInMemory = 32L * 1024 * 1024;

struct MemoryArchive {
  std::vector<unsigned char> bytes;
  ZPOS64_T position = 0;
};

voidpf ZCALLBACK MemoryOpen(voidpf opaque, const void*, int mode) {
  return (mode & ZLIB_FILEFUNC_MODE_WRITE) != 0 ? nullptr : opaque;
}
uLong ZCALLBACK MemoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
  auto* archive = static_cast<MemoryArchive*>(stream);
  const ZPOS64_T left = archive->bytes.size() - std::min<ZPOS64_T>(archive->position, archive->bytes.size());
  const auto count = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
  if (count > 0) std::memcpy(buffer, archive->bytes.data() + archive->position, count);
  archive->position += count;
  return count;
}
uLong ZCALLBACK MemoryWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK MemoryTell(voidpf, voidpf stream) { return static_cast<MemoryArchive*>(stream)->position; }
long ZCALLBACK MemorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* archive = static_cast<MemoryArchive*>(stream);
  const ZPOS64_T size = archive->bytes.size();
  const ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                        : origin == ZLIB_FILEFUNC_SEEK_CUR ? archive->position
                        : origin == ZLIB_FILEFUNC_SEEK_END ? size
                                                           : size + 1;
  if (base > size || offset > size - base) return -1;
  archive->position = base + offset;
  return 0;
}
int ZCALLBACK MemoryClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemoryError(voidpf, voidpf) { return 0; }

// The whole file when it can be read and is not over the cap; else empty.
std::unique_ptr<MemoryArchive> ReadArchive(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) return nullptr;
  const long length = std::ftell(file.get());
  if (length <= 0 || length > kMaxArchiveInMemory || std::fseek(file.get(), 0, SEEK_SET) != 0) return nullptr;
  auto archive = std::make_unique<MemoryArchive>();
  archive->bytes.resize(static_cast<std::size_t>(length));
  if (std::fread(archive->bytes.data(), 1, archive->bytes.size(), file.get()) != archive->bytes.size())
    return nullptr;
  return archive;
}

class CCoreZipPack : public ICorePack, public CCoreRefCount {
 public:
  explicit CCoreZipPack(const char* path) : m_strPath(path) {}
  ~CCoreZipPack() override {
    if (m_hArchive != nullptr) unzClose(m_hArchive);
    for (auto& [name, entry] : m_Directory) delete[] entry.bytes;
    m_Directory.clear();
  }

  bool Open() {
    if (m_hArchive == nullptr) {
      const std::string path = plat::ResolvePath(m_strPath);
      m_pMemory = ReadArchive(path);
      if (m_pMemory != nullptr) {
        zlib_filefunc64_def io{MemoryOpen, MemoryRead, MemoryWrite, MemoryTell,
                               MemorySeek, MemoryClose, MemoryError, m_pMemory.get()};
        m_hArchive = unzOpen2_64(path.c_str(), &io);
        if (m_hArchive == nullptr) m_pMemory.reset();
      } else {
        m_hArchive = unzOpen64(path.c_str());
      }
      if (m_hArchive != nullptr) IndexMembers();
    }
    return m_hArchive != nullptr;
  }

  bool QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return false;
    *out = nullptr;
    // Only the base identifier: a pack is no pack manager.
    if (!IsEqualInterfaceId(iid, IID_ICoreUnknown)) return false;
    *out = static_cast<ICorePack*>(this);
    AddRef();
    return true;
  }
  CORE_REFCOUNT_FORWARDERS

  DWORD GetFileSize(const char* member) override {
    if (member == nullptr) return 0;
    auto it = m_Directory.find(member);
    if (it == m_Directory.end()) {
      if (LoadFile(member) == nullptr) return 0;
      it = m_Directory.find(member);
      if (it == m_Directory.end()) return 0;
    }
    return static_cast<DWORD>(it->second.info.uncompressed_size);
  }

  DWORD GetStoredSize(const char* member) override {
    if (member == nullptr) return 0;
    auto it = m_Directory.find(member);
    ZPOS64_T size = 0;
    if (it != m_Directory.end()) {
      size = it->second.info.uncompressed_size;
    } else {
      unz_file_info64 info{};
      if (m_hArchive == nullptr || !Locate(member) ||
          unzGetCurrentFileInfo64(m_hArchive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return 0;
      size = info.uncompressed_size;
    }
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(size);
  }

  const unsigned char* LoadFile(const char* member) override {
    if (member == nullptr) return nullptr;
    auto it = m_Directory.find(member);
    if (it != m_Directory.end()) return it->second.bytes;
    if (m_hArchive == nullptr) return nullptr;
    if (!Locate(member)) return nullptr;

    ZipMemberEntry entry;
    if (unzGetCurrentFileInfo64(m_hArchive, &entry.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return nullptr;
    const ZPOS64_T size = entry.info.uncompressed_size;
    if (size == 0 || size > kMaxMemberBytes) return nullptr;
    if (unzOpenCurrentFile(m_hArchive) != UNZ_OK) return nullptr;

    unsigned char* bytes = new (std::nothrow) unsigned char[size];
    bool whole = false;
    if (bytes != nullptr) {
      const int got = unzReadCurrentFile(m_hArchive, bytes, static_cast<unsigned>(size));
      // The member must end where its directory entry says: one more byte
      // means the data is longer than declared.
      unsigned char extra;
      whole =
          got >= 0 && static_cast<ZPOS64_T>(got) == size && unzReadCurrentFile(m_hArchive, &extra, 1) == 0;
    }
    // Closing after a complete read checks the CRC.
    const int closed = unzCloseCurrentFile(m_hArchive);
    if (!whole || closed != UNZ_OK) {
      delete[] bytes;
      return nullptr;
    }
    entry.bytes = bytes;
    m_Directory.emplace(member, entry);
    return bytes;
  }

 private:
  // One pass over the central directory when the pack opens: a lookup then
  // jumps to its member, where minizip's own search re-reads (with a seek
  // each) every directory entry before it, which made loading a screen's
  // images quadratic in its member count. Names compare as minizip's mode 2
  // does (ASCII letters without case), the first entry of a name winning.
  void IndexMembers() {
    char name[kMaxIndexedName];
    bool skipped = false;
    int rc = unzGoToFirstFile(m_hArchive);
    for (; rc == UNZ_OK && m_Index.size() < kMaxIndexedMembers; rc = unzGoToNextFile(m_hArchive)) {
      unz_file_info64 info{};
      unz64_file_pos position{};
      if (unzGetCurrentFileInfo64(m_hArchive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK ||
          unzGetFilePos64(m_hArchive, &position) != UNZ_OK)
        return;  // incomplete: misses fall back to minizip's search
      if (info.size_filename >= sizeof name) {
        skipped = true;  // a cut name: left to minizip's search
        continue;
      }
      m_Index.emplace(UpperName(name), position);
    }
    m_bIndexComplete = rc == UNZ_END_OF_LIST_OF_FILE && !skipped;
  }
  bool Locate(const char* member) {
    auto it = m_Index.find(UpperName(member));
    if (it != m_Index.end()) return unzGoToFilePos64(m_hArchive, &it->second) == UNZ_OK;
    return !m_bIndexComplete && unzLocateFile(m_hArchive, member, kZipNamesIgnoreCase) == UNZ_OK;
  }
  static std::string UpperName(const char* name) {
    std::string upper(name);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
  }

  static constexpr std::size_t kMaxIndexedName = 1024;
  static constexpr std::size_t kMaxIndexedMembers = 65536;

  std::string m_strPath;
  std::unique_ptr<MemoryArchive> m_pMemory;  // the archive's bytes while open, when small enough
  unzFile m_hArchive = nullptr;
  std::map<std::string, unz64_file_pos> m_Index;  // upper-cased name -> first entry
  bool m_bIndexComplete = false;
  std::map<std::string, ZipMemberEntry> m_Directory;  // as asked for, byte for byte
};

class CCorePackManager : public ICorePackManager, public CCoreRefCount {
 public:
  bool QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return false;
    *out = nullptr;
    if (!IsEqualInterfaceId(iid, IID_ICoreUnknown) && !IsEqualInterfaceId(iid, IID_ICorePackManager))
      return false;
    *out = static_cast<ICorePackManager*>(this);
    AddRef();
    return true;
  }
  CORE_REFCOUNT_FORWARDERS

  bool AddPack(const char* path) override {
    if (path == nullptr) return false;
    if (m_Packs.count(path) != 0) return false;
    CCoreRef<CCoreZipPack> pack(new CCoreZipPack(path));
    if (!pack->Open()) return false;
    m_Packs.emplace(path, CCoreRef<ICorePack>(pack.Get()));
    return true;
  }

  bool RemovePack(const char* path) override {
    if (path == nullptr) return false;
    auto it = m_Packs.find(path);
    if (it == m_Packs.end()) return false;
    m_Packs.erase(it);
    return true;
  }

  ICorePack* GetPack(const char* path, bool open) override {
    if (path == nullptr) return nullptr;
    auto it = m_Packs.find(path);
    if (it != m_Packs.end()) return CCoreRef<ICorePack>(it->second).Detach();  // the caller's reference
    if (open && AddPack(path)) return GetPack(path, false);
    return nullptr;
  }

 private:
  std::map<std::string, CCoreRef<ICorePack>> m_Packs;  // path byte for byte
};

}  // namespace

bool CreatePackManager(ICorePackManager** out) {
  if (out == nullptr) return false;
  CCoreRef<CCorePackManager> manager(new CCorePackManager);
  *out = CoreQueryInterface<ICorePackManager>(manager.Get(), IID_ICorePackManager).Detach();
  return *out != nullptr;
}
