// Resource packs: zip archives (".dxpack" screen packages and texture packs)
// whose members are read whole into memory, behind one process-wide pack
// manager that the shell creates at start-up.
//
// Reference counting: packs and the manager start at 0 references; the
// manager holds one on each registered pack; GetPack hands the caller one
// more, which the caller gives back with Release. Member bytes belong to the
// pack and stay valid until the pack is destroyed; they are exactly
// GetFileSize bytes with no terminator.
//
// Member names match without regard to letter case, as the packages were
// made on a system where that is the rule; each spelling asked for is cached
// separately. Pack paths are compared byte for byte. A damaged archive, a
// member whose data does not match its directory entry (short, long, bad
// CRC) or a missing member fails with null/0 and is never cached, so a
// later call tries again.
//
// No locking: packs and the manager belong to the thread that builds windows.
#pragma once

#include <map>
#include <string>

#include "core/core_unknown.h"
#include "platform/win_types.h"

// {11B7D177-66DD-497E-B4B1-13B6B49D1D1A}
extern const IID IID_ICorePackManager;

class ICorePack : public ICoreUnknown {
 public:
  // The member's size in bytes; 0 when it cannot be read.
  virtual DWORD GetFileSize(const char* member) = 0;
  // The member's bytes, owned by the pack; null when it cannot be read or is
  // empty.
  virtual const unsigned char* LoadFile(const char* member) = 0;
  // The size the archive's directory gives for the member, read without
  // loading it, so a caller can refuse an oversized member before anything
  // is allocated; 0 when the member is absent.
  virtual DWORD GetStoredSize(const char* member) = 0;

 protected:
  ~ICorePack() = default;
};

class ICorePackManager : public ICoreUnknown {
 public:
  // false for a null path, a path already registered, or no readable zip.
  virtual bool AddPack(const char* path) = 0;
  // Drops the manager's reference; false when the path is not registered.
  virtual bool RemovePack(const char* path) = 0;
  // The registered pack with a reference for the caller; when not registered
  // and open is true, tries AddPack first. Null otherwise.
  virtual ICorePack* GetPack(const char* path, bool open) = 0;

 protected:
  ~ICorePackManager() = default;
};

// Creates a manager; on success *out holds the only reference.
bool CreatePackManager(ICorePackManager** out);
