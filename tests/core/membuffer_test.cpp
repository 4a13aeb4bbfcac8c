/*
 * Pins down the byte layout, growth, error handling and ownership of MemBuffer and of the chunk
 * and reader classes built on it. Writing tests compare the result with golden bytes, while
 * reading tests attach small byte arrays and check values, position and error code. Buffers that
 * write take their blocks from the fixture's MemManager, whose counters show what is still held;
 * most buffers that only read get a null manager and borrow the test's bytes. WriteRecord and
 * LoadRecord form a matched pair, used to feed whole, truncated and damaged records through nested
 * buffers.
 */
#include "core/membuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/mem_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/written_bytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Written(const MemBuffer& buffer) { return qvtest::WrittenBytes(buffer); }

class MemBufferTest : public qvtest::LogFixture {
 protected:
  // A fixture member outlives the buffers declared in a test body, so the manager is still there
  // when their destructors run.
  MemManager memory{"BufferTest"};
};

// Golden bytes written out by hand from the stream layout: u32 lengths in
// little-endian order, texts without a terminator.
TEST_F(MemBufferTest, TextLayout) {
  MemBuffer buffer(&memory);
  EXPECT_EQ(buffer.WriteString("abc"), 4u);  // offset of the bytes
  buffer.WriteCString("");
  buffer.WriteCString(nullptr);  // writes nothing
  // "abc" takes 4 + 3 bytes and the empty text takes a length word of 0. The null text leaves no
  // length word at all, so null and empty differ in the stream.
  EXPECT_EQ(Written(buffer), (Bytes{0x03, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0}));
}

TEST_F(MemBufferTest, ChunkLayout) {
  MemBuffer buffer(&memory);
  {
    MemBufferChunk chunk;
    chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
    const int value = 0x01020304;
    chunk.WriteValue(value);
    // End returns the size of the body without the chunk's own length word: 4 for one integer.
    EXPECT_EQ(chunk.End(), 4u);
  }
  {
    MemBufferChunk empty;
    empty.Begin(&buffer, MemBufferChunk::kWrite, 0);
    // A chunk with no body still leaves its length word in the stream, so a reader finds a 0 there
    // rather than nothing.
    EXPECT_EQ(empty.End(), 0u);
  }
  {
    // Nested, ended by the destructors.
    MemBufferChunk outer;
    outer.Begin(&buffer, MemBufferChunk::kWrite, 0);
    // Locals are destroyed in reverse order, so inner ends first and outer's length can cover
    // inner's finished record. The inner body is 4 + 1 = 5 bytes, and with its length word it
    // fills the 9 bytes of outer.
    MemBufferChunk inner;
    inner.Begin(&buffer, MemBufferChunk::kWrite, 0);
    inner.WriteString("x");
  }
  EXPECT_EQ(Written(buffer), (Bytes{4, 0, 0, 0, 4, 3, 2, 1,  // chunk around one integer
                                    0, 0, 0, 0,              // empty chunk
                                    9, 0, 0, 0,              // outer: the inner record, 9 bytes
                                    5, 0, 0, 0, 1, 0, 0, 0, 'x'}));
}

TEST_F(MemBufferTest, GrowsInSteps) {
  MemBuffer buffer(&memory);
  // A null source still advances the buffer, so this exercises space only. 1500 bytes need two
  // steps of 1024, hence 2048; the next write brings the total to 2100, hence 3072.
  buffer.Write(nullptr, 1500);
  EXPECT_EQ(buffer.GetSize(), 2048u);
  EXPECT_EQ(memory.BlockCount(), 1);
  EXPECT_EQ(memory.BytesInUse(), 2048u);
  buffer.Write(nullptr, 600);  // past 2048: one more step, the old block freed
  EXPECT_EQ(buffer.GetSize(), 3072u);
  EXPECT_EQ(memory.BlockCount(), 1);

  std::string big(5000, 'q');
  MemBuffer other(&memory);
  // One call may need several steps at once: 4 + 5000 = 5004 bytes, rounded up to 5 * 1024 = 5120.
  other.WriteString(big);
  EXPECT_EQ(other.GetSize(), 5120u);
  // Both buffers are in scope until the test ends, so they must give up their blocks here for the
  // count to reach 0.
  buffer.Clear();
  other.Clear();
  EXPECT_EQ(memory.BlockCount(), 0);
}

TEST_F(MemBufferTest, ReadPastTheEndFailsAndEveryLaterReadFails) {
  unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
  MemBuffer buffer(&memory);
  buffer.Attach(bytes, 6, 0);
  DWORD value = 0;
  EXPECT_TRUE(buffer.ReadValue(value));
  EXPECT_EQ(value, 0x04030201u);
  // Preset to all ones, so the 0 found afterwards shows that a failed read clears its target
  // instead of leaving it alone.
  value = 0xFFFFFFFF;
  EXPECT_FALSE(buffer.ReadValue(value));  // 4 wanted, 2 left
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(buffer.GetError(), MEMBUFFER_READ_FAILED);
  EXPECT_TRUE(LogHas("Debug Message:  Overran end of MemBuffer.\n"));
  // Two bytes are still unread and one would fit. The read fails because the earlier error sticks,
  // which lets callers do a run of reads and check once at the end.
  unsigned char one = 9;
  EXPECT_FALSE(buffer.Read(&one, 1));
  EXPECT_EQ(one, 0);
  buffer.Detach();
  EXPECT_EQ(bytes[5], 6);  // external bytes are never touched
}

TEST_F(MemBufferTest, ReaderReadsBorrowedBytesAndLeavesThemToTheOwner) {
  std::vector<unsigned char> bytes = {7, 0, 0, 0, 1, 2};
  {
    // The inner scope makes the reader's destructor run before the owner's bytes are compared
    // below.
    MemBufferReader reader(bytes.data(), static_cast<DWORD>(bytes.size()));
    EXPECT_TRUE(reader.Buffer().IsExternal());
    DWORD value = 0;
    EXPECT_TRUE(reader.Buffer().ReadValue(value));
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.BytesRead(), 4u);
    EXPECT_FALSE(reader.Buffer().ReadValue(value));  // 4 wanted, 2 left
    EXPECT_TRUE(reader.Failed());
  }
  // Gone without freeing or changing the owner's bytes (ASan would see a free).
  EXPECT_EQ(bytes, (std::vector<unsigned char>{7, 0, 0, 0, 1, 2}));
}

TEST_F(MemBufferTest, ReadCStringCutsToCapacity) {
  MemBuffer writer(&memory);
  writer.WriteString("twelve chars");
  writer.WriteValue(DWORD{77});
  void* data;
  DWORD length;
  // The pointer leads into the writer's own block, so the writer must stay alive and must not grow
  // while the reader is attached to it.
  writer.GetData(data, length);

  MemBuffer reader(nullptr);
  reader.Attach(data, length, 0);
  char field[8];
  EXPECT_TRUE(reader.ReadCString(field, sizeof field));
  // The field holds 8 bytes, which leaves room for 7 characters and the terminator.
  EXPECT_STREQ(field, "twelve ");
  // 4 for the length word plus all 12 characters. The five that did not fit are skipped too;
  // otherwise the next read would start inside the text instead of at the 77.
  EXPECT_EQ(reader.GetPosition(), 16u);  // all 12 consumed
  DWORD next = 0;
  EXPECT_TRUE(reader.ReadValue(next));
  EXPECT_EQ(next, 77u);
  EXPECT_EQ(reader.GetBytesRead(), 20u);
  reader.Detach();
}

TEST_F(MemBufferTest, CorruptLengthsFailWithoutAllocating) {
  // A length word of 0xFFFFFFFF and one just over what is left.
  const unsigned char huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
  const unsigned char over[] = {0x03, 0, 0, 0, 'a', 'b'};
  for (const auto* bytes : {huge, over}) {
    MemBuffer buffer(nullptr);
    std::string text = "old";
    // Attach takes a non-const pointer, so the const arrays need the cast. That holds up only
    // because nothing but reads follows.
    buffer.Attach(const_cast<unsigned char*>(bytes), 6, 0);
    EXPECT_FALSE(buffer.ReadString(text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(buffer.GetError(), MEMBUFFER_READ_FAILED);

    buffer.Attach(const_cast<unsigned char*>(bytes), 6, 0);
    char field[4] = "xyz";
    EXPECT_FALSE(buffer.ReadCString(field, sizeof field));
    EXPECT_STREQ(field, "");

    buffer.Attach(const_cast<unsigned char*>(bytes), 6, 0);
    DWORD len = 0;
    // Reading the length word itself succeeds and gives 0xFFFFFFFF or 3. Both are more than the 2
    // bytes left, so ReadPointer must refuse them by comparing with the remainder.
    buffer.ReadValue(len);
    EXPECT_EQ(buffer.ReadPointer(len), nullptr);
    EXPECT_EQ(buffer.ReadPointer(1), nullptr);  // and everything after
    buffer.Detach();
  }
}

TEST_F(MemBufferTest, SizedFieldNeverCopiesPastTheField) {
  // One stored record, a u32 size and its bytes, with the expected outcome.
  struct Case {
    Bytes stored;
    bool ok;
    std::string field;  // what the 6-byte field holds after the read
  } cases[] = {
      {{3, 0, 0, 0, 'a', 'b', 'c'}, true, "abc"},
      {{6, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f'}, true, "abcde"},   // fills the field: cut to keep the NUL
      {{7, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g'}, false, ""},  // larger than the field
      {{5, 0, 0, 0, 'a', 'b'}, false, ""},                           // larger than what is left
      {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false, ""},
      {{0, 0, 0, 0}, true, ""},
      {{2, 0}, false, ""},  // the size word itself cut short
  };
  for (const Case& c : cases) {
    MemBuffer buffer(nullptr);
    buffer.Attach(const_cast<unsigned char*>(c.stored.data()), static_cast<DWORD>(c.stored.size()), 0);
    char guard[16];
    std::memset(guard, '#', sizeof guard);
    // The field covers guard[5] to guard[10], so a write one byte too far on either side would
    // change guard[4] or guard[11].
    char* field = guard + 5;  // 6 bytes, '#' on both sides
    EXPECT_EQ(buffer.ReadSizedField(field, 6) != 0, c.ok);
    // This needs a terminator inside the field even after a failed read; the failing cases expect
    // an empty text, not the '#' filling.
    EXPECT_EQ(std::string(field), c.field);
    EXPECT_EQ(guard[4], '#');
    EXPECT_EQ(guard[11], '#');
    if (!c.ok) {
      EXPECT_EQ(buffer.GetError(), MEMBUFFER_READ_FAILED);
      DWORD after = 1;
      EXPECT_FALSE(buffer.ReadValue(after));
    }
    buffer.Detach();
  }
  // A block keeps its last byte when it is not a text.
  const unsigned char block[] = {2, 0, 0, 0, 0xAB, 0xCD};
  MemBuffer buffer(nullptr);
  buffer.Attach(const_cast<unsigned char*>(block), sizeof block, 0);
  unsigned char out[2];
  // With false as the last argument no terminator is forced in, so a block that exactly fills the
  // field keeps 0xCD. As a text its last byte would become 0.
  EXPECT_TRUE(buffer.ReadSizedField(out, 2, false));
  EXPECT_EQ(out[1], 0xCD);
  buffer.Detach();
}

// A record as a loader reads it: u32 length, the body through a local buffer
// attached to a slice, fields read in order.
struct Record {
  int number = 0;
  std::string name;
  // Zeroed from the start, so strlen on the tag is defined even when a load stops before reaching
  // it.
  char tag[8] = {};
  int inner = 0;
};

// Writes the fields in the order LoadRecord reads them. The stream carries no field names or
// types, so a change to one function needs the same change in the other.
void WriteRecord(MemBuffer& buffer, const Record& r) {
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(r.number);
  chunk.WriteString(r.name);
  DWORD tagSize = sizeof r.tag;
  // The size word followed by the raw bytes is the form ReadSizedField expects. All 8 bytes of the
  // tag are stored, not only its text.
  chunk.WriteValue(tagSize);
  chunk.Write(r.tag, tagSize);
  MemBufferChunk nested;
  nested.Begin(&buffer, MemBufferChunk::kWrite, 0);
  nested.WriteValue(r.inner);
  // The nested chunk lies inside the outer body, so it has to end before the outer chunk does.
  nested.End();
  chunk.End();
}

// Leaves single reads unchecked and relies on the sticky error: once a read on local fails, the
// later ones fail too, and one GetError at the end covers them.
bool LoadRecord(MemBuffer& outer, Record& r) {
  DWORD length = 0;
  // If fewer than 4 bytes are there, length becomes 0 and the error is set, so the ReadPointer
  // below returns null and the load stops.
  outer.ReadValue(length);
  void* body = outer.ReadPointer(length);
  if (body == nullptr) return false;
  MemBuffer local(nullptr);
  // Limiting local to the body keeps a damaged length inside the record from reaching bytes that
  // follow it in outer.
  local.Attach(body, length, 0);
  local.ReadValue(r.number);
  local.ReadString(r.name);
  local.ReadSizedField(r.tag, sizeof r.tag);
  DWORD innerLength = 0;
  local.ReadValue(innerLength);
  if (void* inner = local.ReadPointer(innerLength)) {
    MemBuffer nested(nullptr);
    nested.Attach(inner, innerLength, 0);
    nested.ReadValue(r.inner);
    nested.Detach();
  }
  const bool ok = local.GetError() == 0;
  local.Detach();
  return ok;
}

TEST_F(MemBufferTest, EveryPrefixOfARecordLoadsWithoutACrash) {
  Record written;
  written.number = 42;
  written.name = "Vessel";
  std::strncpy(written.tag, "TAG", sizeof written.tag);
  written.inner = -7;
  MemBuffer buffer(&memory);
  WriteRecord(buffer, written);
  // 38 bytes: the outer length, then a body of 34 made of number 4, name 4 + 6, tag 4 + 8 and
  // nested chunk 4 + 4.
  const Bytes bytes = Written(buffer);

  Record read;
  {
    MemBuffer whole(nullptr);
    std::vector<unsigned char> copy = bytes;
    whole.Attach(copy.data(), static_cast<DWORD>(copy.size()), 0);
    ASSERT_TRUE(LoadRecord(whole, read));
    EXPECT_EQ(read.number, 42);
    EXPECT_EQ(read.name, "Vessel");
    EXPECT_STREQ(read.tag, "TAG");
    EXPECT_EQ(read.inner, -7);
    whole.Detach();
  }
  // Each prefix in its own heap block, so ASan sees any read past it.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    std::vector<unsigned char> prefix(bytes.begin(), bytes.begin() + n);
    MemBuffer outer(nullptr);
    outer.Attach(prefix.empty() ? nullptr : prefix.data(), static_cast<DWORD>(n), 0);
    Record r;
    // The length word promises 34 bytes but at most 33 follow it, so even the longest prefix fails
    // in outer, before any field is read.
    EXPECT_FALSE(LoadRecord(outer, r)) << n;
    EXPECT_EQ(outer.GetError(), MEMBUFFER_READ_FAILED) << n;
    outer.Detach();
  }
  // Every single-byte corruption of the record loads or fails cleanly.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (unsigned char value : {0x00, 0x7F, 0xFF}) {
      std::vector<unsigned char> bad = bytes;
      bad[i] = value;
      MemBuffer outer(nullptr);
      outer.Attach(bad.data(), static_cast<DWORD>(bad.size()), 0);
      Record r;
      // The result is ignored on purpose, since a changed number or letter still gives a loadable
      // record. What must hold is that the name stays within the input and the tag keeps its
      // terminator.
      LoadRecord(outer, r);
      EXPECT_LE(r.name.size(), bytes.size());
      EXPECT_LT(std::strlen(r.tag), sizeof r.tag);
      outer.Detach();
    }
  }
}

TEST_F(MemBufferTest, SetPositionBeyondTheSizeFails) {
  MemBuffer buffer(4, 4, &memory);
  EXPECT_EQ(buffer.GetSize(), 4u);
  buffer.SetPosition(10);
  EXPECT_EQ(buffer.GetPosition(), 0u);
  EXPECT_EQ(buffer.GetError(), MEMBUFFER_READ_FAILED);
  EXPECT_TRUE(LogHas("Debug Message:  Trying to set position 10 in a 4 sized buffer.\n"));
  // The position just behind the last byte is valid, and the move works even after the refused
  // one.
  buffer.SetPosition(4);
  EXPECT_EQ(buffer.GetPosition(), 4u);
}

TEST_F(MemBufferTest, LoadFile) {
  const std::string empty = folders.WriteFile("install/Data/Empty.bin", "");
  const std::string full =
      folders.WriteFile("install/Data/Full.bin", std::string("\x05\x00\x00\x00hello", 9));
  MemBuffer buffer(nullptr);
  // Starts with junk values, so the null and 0 below must come from LoadFile. It returns 0 for
  // success, and an empty file counts as a failure just like a missing one.
  char* data = reinterpret_cast<char*>(1);
  DWORD size = 99;
  EXPECT_EQ(buffer.LoadFile(empty.c_str(), data, size, 1), 1);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(buffer.LoadFile((folders.Root() + "/missing.bin").c_str(), data, size, 1), 1);

  ASSERT_EQ(buffer.LoadFile(full.c_str(), data, size, 1), 0);
  EXPECT_EQ(size, 9u);
  // The block has one byte more than the reported size, holding a terminator that size does not
  // count.
  EXPECT_EQ(data[9], '\0');
  std::string text;
  EXPECT_TRUE(buffer.ReadString(text));
  EXPECT_EQ(text, "hello");
  // The loaded block belongs to the caller, so the buffer must let go of it before it is deleted.
  buffer.Detach();
  delete[] data;
}

TEST_F(MemBufferTest, ChecksumCoversTheWrittenBytes) {
  MemBuffer buffer(&memory);
  EXPECT_EQ(buffer.Checksum(1), 0u);
  MemBufferChunk chunk;
  chunk.Begin(&buffer, MemBufferChunk::kWrite, 0);
  chunk.WriteString("checksum me");
  chunk.End();
  const DWORD sum = buffer.Checksum(1);
  // The chunk is all the buffer contains, so both sums cover the same bytes.
  EXPECT_EQ(chunk.Checksum(), sum);
  EXPECT_NE(sum, 0u);

  void* data;
  DWORD length;
  buffer.GetData(data, length);
  // Flips one bit directly in the buffer's storage. Offset 6 lies in the text's length word, at
  // bytes 4 to 7, so the sum covers lengths as well as characters.
  static_cast<unsigned char*>(data)[6] ^= 0x01;
  EXPECT_NE(buffer.Checksum(1), sum);
}

TEST_F(MemBufferTest, ChunkInReadModeDoesNotWrite) {
  MemBuffer buffer(&memory);
  MemBufferChunk chunk;
  // In read mode neither Begin nor the refused write puts anything in the buffer, not even a
  // length word. The misuse is logged and the program runs on.
  chunk.Begin(&buffer, MemBufferChunk::kRead, 0);
  chunk.WriteValue(1);
  EXPECT_EQ(buffer.GetPosition(), 0u);
  EXPECT_TRUE(LogHas("ASSERT ERROR in file MemBufferChunk"));
}

}  // namespace
