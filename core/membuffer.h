// The save stream: the one serialization format of saved games and records.
//
// Byte layout (little-endian, no alignment, no padding):
//   32-bit integer, enum or float   its 4-byte image
//   text                            u32 length, then that many bytes, no NUL
//   nested record                   u32 body length, then the body
//
// A MemBuffer being written grows in steps of 1024 bytes drawn from its
// memory system (or the C heap when it has none). A MemBuffer being read is
// attached to bytes owned elsewhere (a whole file, or a slice of an enclosing
// record) and detached before it goes away; MemBufferReader does both.
// MemBufferChunk writes one length-prefixed record and patches the length
// when it ends.
//
// Reads are bounded: every length read from a buffer is checked against the
// bytes left before anything is allocated or copied. A read past the end
// sets error 1202 and every later read fails too, yielding zeros or empty
// texts, so a truncated or corrupt record loads as zero values and the
// loader sees the error. Errors are never cleared.
//
// Threads: a buffer takes no lock; one thread uses it at a time.
#pragma once

#include <string>

#include "platform/win_types.h"

class MemManager;

// Error left in a buffer by a read past its end or a bad position.
constexpr WORD MEMBUFFER_READ_FAILED = 1202;

class MemBuffer {
 public:
  explicit MemBuffer(MemManager* memory);
  // Allocates initialSize bytes at once.
  MemBuffer(DWORD initialSize, DWORD growStep, MemManager* memory);
  ~MemBuffer();
  MemBuffer(const MemBuffer&) = delete;
  MemBuffer& operator=(const MemBuffer&) = delete;

  // Frees owned data; size, position and bytes read become 0.
  void Clear();

  // Appends len bytes (a null src reserves them unfilled). Returns the offset
  // where they start, or 0 when the buffer could not grow (error 1201).
  DWORD Write(const void* src, DWORD len);
  // u32 length and the bytes; a null text writes nothing.
  DWORD WriteCString(const char* text);
  DWORD WriteString(const std::string& text);
  template <typename T>
  DWORD WriteValue(const T& value) {
    return Write(&value, sizeof(T));
  }

  // The address of the next len bytes inside the buffer; null for len 0 or
  // when fewer than len bytes are left (then error 1202).
  void* ReadPointer(DWORD len);
  // Copies the next len bytes; on failure dst gets len zero bytes. Nonzero on
  // success.
  int Read(void* dst, DWORD len);
  template <typename T>
  int ReadValue(T& value) {
    return Read(&value, sizeof(T));
  }
  // A text into a character array of capacity bytes: cut to capacity - 1
  // characters (the rest is skipped), always terminated. 0 for an empty or
  // failed text.
  int ReadCString(char* dst, DWORD capacity);
  // A text into a string (up to its first NUL). 0 on failure.
  int ReadString(std::string& out);
  // A u32 size, then that many bytes into a fixed field of fieldSize bytes.
  // A size larger than the field or than the bytes left fails the read (error
  // 1202, every later read fails) and copies nothing. The rest of the field
  // is zeroed; when terminate is set the field's last byte is always NUL.
  int ReadSizedField(void* field, DWORD fieldSize, bool terminate = true);

  // Moves the position; beyond the size it fails (error 1202) and stays.
  void SetPosition(DWORD position);
  // The data and the position (the written length of a buffer being
  // written).
  void GetData(void*& data, DWORD& position) const;
  // Uses size bytes at data from position 0. owned 0: the bytes stay the
  // caller's and are never freed here.
  int Attach(void* data, DWORD size, int owned);
  // Forgets the data without freeing it.
  void Detach();
  // Reads a whole file (a game path) into new[] bytes with a NUL after them;
  // the caller deletes them with delete[]. attach nonzero attaches them as
  // external. 0 on success, 1 on failure (data null, size 0).
  int LoadFile(const char* path, char*& data, DWORD& size, int attach);
  // Integrity sum over the whole buffer, or over the first min(size,
  // position) bytes when upToPosition is nonzero.
  DWORD Checksum(int upToPosition) const;
  static DWORD ChecksumBytes(const unsigned char* data, DWORD count);

  DWORD GetSize() const { return m_size; }
  DWORD GetPosition() const { return m_position; }
  DWORD GetBytesRead() const { return m_bytesRead; }
  // Bytes between the position and the end.
  DWORD BytesLeft() const { return m_position < m_size ? m_size - m_position : 0; }
  WORD GetError() const { return m_error; }
  bool IsExternal() const { return (m_flags & kExternal) != 0; }

 private:
  static constexpr DWORD kExternal = 1;

  bool EnsureSpace(DWORD n);
  // Marks a read that wanted more than is left: logged, error 1202, and the
  // position moved to the end so every later read fails too.
  void Overrun(DWORD wanted);
  void* AllocateData(DWORD size);
  void FreeData();

  MemManager* m_pMemory;
  unsigned char* m_pData = nullptr;
  DWORD m_size = 0;
  DWORD m_position = 0;
  DWORD m_initialSize = 1024;
  DWORD m_growStep = 1024;
  DWORD m_bytesRead = 0;
  WORD m_error = 0;
  DWORD m_flags = 0;
};

// Reads bytes owned elsewhere (a saved record, a slice of a file): attaches
// a MemBuffer to them without taking ownership and detaches it when the
// reader goes, on every return path. The bytes must outlive the reader.
class MemBufferReader {
 public:
  MemBufferReader(const void* data, DWORD size) : m_buffer(nullptr) {
    m_buffer.Attach(const_cast<void*>(data), size, 0);
  }
  ~MemBufferReader() { m_buffer.Detach(); }
  MemBufferReader(const MemBufferReader&) = delete;
  MemBufferReader& operator=(const MemBufferReader&) = delete;

  MemBuffer& Buffer() { return m_buffer; }
  bool Failed() const { return m_buffer.GetError() != 0; }
  DWORD BytesRead() const { return m_buffer.GetBytesRead(); }

 private:
  MemBuffer m_buffer;
};

class MemBufferChunk {
 public:
  enum Mode { kWrite = 0, kRead = 1, kNotBegun = 2 };

  MemBufferChunk() = default;
  // Deletes a buffer the chunk owns; else ends a write that was not ended.
  ~MemBufferChunk();
  MemBufferChunk(const MemBufferChunk&) = delete;
  MemBufferChunk& operator=(const MemBufferChunk&) = delete;

  // Starts a record at the buffer's position; in write mode appends the u32
  // length slot. A null buffer makes the chunk own an empty buffer without a
  // length slot. The end argument is not used.
  void Begin(MemBuffer* buffer, int mode, int end);
  DWORD Write(const void* src, DWORD len);
  DWORD WriteString(const std::string& text);
  DWORD WriteCString(const char* text);
  template <typename T>
  DWORD WriteValue(const T& value) {
    return Write(&value, sizeof(T));
  }
  // Patches the length slot; returns the body length.
  DWORD End();
  // Integrity sum from the record's start (length slot included) to the
  // buffer's position.
  DWORD Checksum() const;

  MemBuffer* GetBuffer() const { return m_pBuffer; }

 private:
  int m_mode = kNotBegun;
  MemBuffer* m_pBuffer = nullptr;
  int m_ownsBuffer = 0;
  DWORD m_start = 0;
  DWORD m_end = 0;  // 0 until End
  int m_lengthSlot = 1;
};
