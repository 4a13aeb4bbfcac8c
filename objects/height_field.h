// Height fields: rectangular grids of float heights from which planet
// surfaces are shaped.
//
//   CHeightField             a plain grid: sized, read, written, saved, loaded
//   CMidpointDisplacementHF  filled by a seeded diamond-square generator on
//                            power-of-two sizes, wrapping at the edges
//   CPregeneratedFileHF      read from a raw 8-bit height map; a file is read
//                            once and its grid shared by every living field
//                            that names the same path (the height-map cache)
//
// Cell (column c, row r) is element c + r * width. After a successful fill
// the heights lie in 0..1. Reads outside the grid answer 0; writes outside
// it, or on a read-only field, are ignored.
//
// Ownership: a CHeightField owns its grid; a loaded CPregeneratedFileHF
// borrows the cache's grid, and the cache frees every grid when the last
// CPregeneratedFileHF goes.
// Threads: one field is used by one thread at a time. The height-map cache,
// the count of living pregenerated fields and the core's seed counter are
// shared by every thread that makes surfaces; one process-wide mutex guards
// them (HeightFieldSharedLock), so fields may be created, loaded and
// destroyed on several threads at once.
#pragma once

#include <mutex>
#include <string>

#include "core/random.h"
#include "platform/win_types.h"

class MemBuffer;

class IHeightField {
 public:
  virtual DWORD Save(MemBuffer* buffer) = 0;
  // Reads a record body (after its length slot) of size bytes at data.
  virtual bool Load(const void* data, DWORD size, DWORD* consumed) = 0;
  virtual GUID* GetTypeID(GUID* out) const = 0;
  virtual DWORD GetWidth() const = 0;
  virtual DWORD GetHeight() const = 0;
  virtual void Resize(DWORD width, DWORD height) = 0;
  virtual bool IsWritable() const = 0;
  virtual float GetValue(DWORD column, DWORD row) const = 0;
  virtual void SetValue(DWORD column, DWORD row, float value) = 0;
  // The factors that map a requested grid onto the field's cells: 1 and 1
  // when the sizes match, else (width - 1) / (requested + 1) per axis.
  virtual void GetCellScale(float* outX, float* outY, DWORD requestedWidth, DWORD requestedHeight) const = 0;
  virtual ~IHeightField() = default;
};

class CHeightField : public IHeightField {
 public:
  CHeightField() = default;
  ~CHeightField() override;
  CHeightField(const CHeightField&) = delete;
  CHeightField& operator=(const CHeightField&) = delete;

  // Width, height, writable flag, then every cell column by column.
  DWORD Save(MemBuffer* buffer) override;
  // Refuses (false, field unchanged) a record whose cells would not fit in
  // the bytes it has left; a record cut short elsewhere reads as zeros.
  bool Load(const void* data, DWORD size, DWORD* consumed) override;
  GUID* GetTypeID(GUID* out) const override;
  DWORD GetWidth() const override { return m_dwWidth; }
  DWORD GetHeight() const override { return m_dwHeight; }
  // Keeps the array when it is large enough (contents untouched), else
  // allocates an uninitialised one.
  void Resize(DWORD width, DWORD height) override;
  bool IsWritable() const override { return m_bWritable; }
  // The linear index is compared with width * height only: a column past
  // the width reads a cell of a later row.
  float GetValue(DWORD column, DWORD row) const override;
  void SetValue(DWORD column, DWORD row, float value) override;
  void GetCellScale(float* outX, float* outY, DWORD requestedWidth, DWORD requestedHeight) const override;
  // Rescales every cell to 0..1; a flat grid stays as it is.
  void Normalize();
  // The cells, null before the first Resize.
  const float* GetGrid() const { return m_pGrid; }
  // The cells to write, [column + row * width]; null before the first
  // Resize or when the field is not writable.
  float* GetWritableGrid() { return m_bWritable ? m_pGrid : nullptr; }

  static constexpr GUID kTypeID{0xC79AF9D3, 0x73AF, 0x494B, {0xB6, 0x5A, 0x4F, 0x8A, 0x5B, 0x75, 0x00, 0x76}};

 protected:
  DWORD CellCount() const { return m_dwWidth * m_dwHeight; }
  void FreeGrid();

  bool m_bWritable = true;
  float* m_pGrid = nullptr;  // owned, except by a loaded CPregeneratedFileHF
  DWORD m_dwWidth = 0;
  DWORD m_dwHeight = 0;
  DWORD m_dwCapacity = 0;  // cells allocated
};

struct MidpointParams {
  LONG width = 512;
  LONG height = 256;
  float roughness = 1.0f;
  DWORD seed = 0;
};

// A reason for the midpoint generation on the calling thread to give up
// early, asked between two columns of its work: the planet-surface thread
// installs one around a surface nobody waits for yet, so that the end of a
// turn, which the player waits for, does not share the processor with it.
// A generation that gave up leaves its field unfinished and Abandoned()
// answers true until the scope ends; the caller then throws the field (and
// whatever was made from it) away. Without a scope nothing ever gives up.
class CHeightFieldGiveUpScope {
 public:
  using Check = bool (*)(const void* context);
  CHeightFieldGiveUpScope(Check check, const void* context);
  ~CHeightFieldGiveUpScope();
  CHeightFieldGiveUpScope(const CHeightFieldGiveUpScope&) = delete;
  CHeightFieldGiveUpScope& operator=(const CHeightFieldGiveUpScope&) = delete;
  bool Abandoned() const { return m_bAbandoned; }
  // The calling thread's scope asked (once it said yes, yes until it ends);
  // false without a scope.
  static bool GiveUpNow();

 private:
  Check m_check;
  const void* m_pContext;
  bool m_bAbandoned = false;
  CHeightFieldGiveUpScope* m_pOuter;
};

class CMidpointDisplacementHF : public CHeightField {
 public:
  // Seeds its own generator with a fresh seed.
  CMidpointDisplacementHF();
  ~CMidpointDisplacementHF() override;

  // Fills the grid by midpoint displacement and normalizes it. Width and
  // height must be powers of two (0 is refused too); false leaves the field
  // unchanged. zeroSeeds sets the corner seeds to 0 first; reseed restarts
  // the generator from params.seed, so one seed always gives one field.
  // False as well when the thread's give-up scope gave up (the field is then
  // unfinished).
  bool Generate(const MidpointParams& params, bool zeroSeeds, bool reseed);

 private:
  CCoreRandomMT m_Random;
};

// A raw height map: the path and the dimensions the caller gives it.
struct HeightMapSource {
  std::string path;
  DWORD width = 0;
  DWORD height = 0;
};

class CPregeneratedFileHF : public CHeightField {
 public:
  CPregeneratedFileHF();
  ~CPregeneratedFileHF() override;

  // Width, height, writable flag, then the path (no cells).
  DWORD Save(MemBuffer* buffer) override;
  // Shares the cached grid of the path, else reads the file. False, with
  // zero dimensions and no grid, when the file cannot be read.
  bool Load(const void* data, DWORD size, DWORD* consumed) override;
  GUID* GetTypeID(GUID* out) const override;

  // Fills the grid from the raw file (or the cache), normalizes it and makes
  // the field read-only. False for an empty path, a missing or unreadable
  // file, zero dimensions, or a file shorter than width * height bytes; the
  // field is then unchanged.
  bool LoadFromFile(const HeightMapSource& source);

  const std::string& GetPath() const { return m_Source.path; }

  static constexpr GUID kTypeID{0xD7E764A3, 0x401B, 0x4554, {0x9D, 0xF3, 0x12, 0x2B, 0x05, 0x9F, 0xDE, 0x85}};

 private:
  HeightMapSource m_Source;
  bool m_bShared = false;  // the grid belongs to the cache
};

// The lock of the height-map cache and the count of living pregenerated
// fields; also held around MakeSeed of a new generator.
std::mutex& HeightFieldSharedLock();
// Entries in the height-map cache and living pregenerated fields (tests).
size_t GetHeightMapCacheSize();
// Bytes of cells the height-map cache holds (benchmarks).
size_t GetHeightMapCacheBytes();
LONG GetPregeneratedFieldCount();
// Files read from disk by LoadFromFile since start (tests).
DWORD GetHeightMapFileReads();
