// The save stream's reads: byte 0 is the number of operation bytes that
// follow (at most 64); the rest is the stream. Each operation byte reads one
// value, text, sized field or block, or moves the position; its high bits
// give the capacity or length. Every record loader is built on these reads.
#include <string>
#include <vector>

#include "core/membuffer.h"
#include "fuzz/fuzz_target.h"
#include "platform/safeguards.h"

QV_FUZZ_TARGET(save_stream) {
  if (size == 0) return;
  std::size_t ops = data[0] < 64 ? data[0] : 64;
  if (ops > size - 1) ops = size - 1;
  const std::uint8_t* op = data + 1;
  const std::uint8_t* stream = op + ops;
  MemBufferReader reader(stream, static_cast<DWORD>(size - 1 - ops));
  MemBuffer& in = reader.Buffer();
  std::string text;
  for (std::size_t i = 0; i < ops; ++i) {
    const DWORD arg = op[i] >> 3;
    switch (op[i] & 7) {
      case 0: {
        DWORD value = 0;
        in.ReadValue(value);
        break;
      }
      case 1:
        in.ReadString(text);
        break;
      case 2: {
        // Heap arrays of the exact capacity, so a write past them is seen.
        std::vector<char> field(arg + 1);
        in.ReadCString(field.data(), arg + 1);
        break;
      }
      case 3: {
        std::vector<char> field(arg + 1);
        in.ReadSizedField(field.data(), arg + 1, (arg & 1) != 0);
        break;
      }
      case 4:
        in.ReadPointer(arg);
        break;
      case 5:
        in.SetPosition(arg * 4);
        break;
      case 6:
        in.Checksum(static_cast<int>(arg & 1));
        break;
      default: {
        std::vector<unsigned char> block(arg);
        in.Read(block.data(), arg);
        break;
      }
    }
  }
}

// A record as Save writes one: values, texts and a nested record, read back
// in the same order.
QV_FUZZ_SEEDS(save_stream, seeds) {
  MemBuffer out(nullptr);
  out.WriteValue(DWORD{52});
  out.WriteString("Vanguard");
  MemBufferChunk chunk;
  chunk.Begin(&out, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(LONG{-1});
  chunk.WriteString(std::string(30, 'x'));
  chunk.End();
  void* bytes = nullptr;
  DWORD written = 0;
  out.GetData(bytes, written);
  const std::uint8_t readBack[] = {0, 1, 0, 0, 1 | (16 << 3), 3 | (30 << 3), 6 | (1 << 3)};
  std::string rest(reinterpret_cast<const char*>(readBack), sizeof readBack);
  rest.append(static_cast<const char*>(bytes), written);
  seeds.push_back(qvfuzz::PrefixedInput(sizeof readBack, rest));
}
