/*
 * Decodes data files that start with kScrambleHeader and hold the rest of their bytes
 * bit-inverted, and fills property buckets from XML. UnscrambleDataFileToMemory and
 * UnscrambleDataFile insist on the header, while ReadDataFileBytes hands a file without it back
 * unchanged. XmlBucketReader is a pugixml tree walker: begin empties the bucket, for_each adds to
 * it node by node, and end calls OnChanged once.
 */
#include "core/scrambled_file.h"

#include <cstring>
#include <vector>

#include "core/xml_writer.h"
#include "platform/files.h"
#include "platform/safeguards.h"

namespace {

bool HasScrambleHeader(const unsigned char* bytes, std::size_t size) {
  return size >= sizeof(kScrambleHeader) && std::memcmp(bytes, kScrambleHeader, sizeof(kScrambleHeader)) == 0;
}

// Inversion undoes itself (0x3C becomes 0xC3, then 0x3C again), so the same pass scrambles and
// unscrambles.
void InvertInPlace(unsigned char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(~bytes[i]);
}

}  // namespace

bool IsScrambledDataFile(const std::string& path) {
  FILE* f = std::fopen(plat::ResolvePath(path).c_str(), "rb");
  if (f == nullptr) return false;
  unsigned char header[sizeof(kScrambleHeader)];
  const std::size_t got = std::fread(header, 1, sizeof(header), f);
  std::fclose(f);
  // A file shorter than the header fails the size test first, so the unread tail of the array is
  // never compared.
  return HasScrambleHeader(header, got);
}

bool UnscrambleDataFileToMemory(const std::string& source, std::string& out) {
  out.clear();
  std::vector<unsigned char> bytes;
  if (!plat::ReadWholeFile(source, bytes) || !HasScrambleHeader(bytes.data(), bytes.size())) return false;
  // This inverts the header too, which does no harm because the copy below starts after it.
  InvertInPlace(bytes.data(), bytes.size());
  out.assign(reinterpret_cast<const char*>(bytes.data()) + sizeof(kScrambleHeader),
             bytes.size() - sizeof(kScrambleHeader));
  return true;
}

bool ReadDataFileBytes(const std::string& path, std::string& out) {
  out.clear();
  if (!plat::ReadWholeFile(path, out)) return false;
  if (!HasScrambleHeader(reinterpret_cast<const unsigned char*>(out.data()), out.size())) return true;
  out.erase(0, sizeof(kScrambleHeader));
  InvertInPlace(reinterpret_cast<unsigned char*>(out.data()), out.size());
  return true;
}

bool UnscrambleDataFile(const std::string& source, const std::string& target) {
  std::string plain;
  // The target is left alone unless the source decodes.
  if (!UnscrambleDataFileToMemory(source, plain)) return false;
  return plat::ReplaceFile(target, plain.data(), plain.size());
}

// Works from the current position to the end: at byte 4 of 10, it writes 6 inverted bytes. The
// header is neither checked nor added, and in must be seekable.
bool InvertFileBytes(FILE* in, FILE* out) {
  if (in == nullptr || out == nullptr) return false;
  const long start = std::ftell(in);
  if (start < 0 || std::fseek(in, 0, SEEK_END) != 0) return false;
  const long end = std::ftell(in);
  if (end < start || std::fseek(in, start, SEEK_SET) != 0) return false;
  const std::size_t length = static_cast<std::size_t>(end - start);
  std::vector<unsigned char> buffer(length);
  if (std::fread(buffer.data(), 1, length, in) != length) return false;
  InvertInPlace(buffer.data(), length);
  return std::fwrite(buffer.data(), 1, length, out) == length;
}

// Self-assignment skips the copy but still calls OnChanged.
void XmlPropertyBucket::Assign(const XmlPropertyBucket& other) {
  if (this != &other) CopyFrom(other);
  OnChanged();
}

void XmlPropertyBucket::WriteToXml(pugi::xml_node& parent) {
  pugi::xml_node out;
  for (const auto& [name, value] : m_Values) XmlAddElement(out, parent, name.c_str(), value.c_str());
}

void XmlBucketReader::AddAttributes(const pugi::xml_node& node) {
  for (pugi::xml_attribute attr : node.attributes()) {
    if (*attr.name() != '\0') m_Bucket.AddValue(attr.name(), attr.value());
  }
}

bool XmlBucketReader::begin(pugi::xml_node& node) {
  m_Bucket.Clear();
  // The walker does not pass the starting node to for_each, so its attributes are taken here.
  AddAttributes(node);
  return true;
}

bool XmlBucketReader::for_each(pugi::xml_node& node) {
  // Returning true keeps the walk going; false would end it before end runs.
  if (node.type() != pugi::node_element || !node.first_child()) return true;
  // An element whose first child is another element has an empty value here and adds only its
  // attributes.
  const char* value = node.first_child().value();
  if (*value != '\0') m_Bucket.AddValue(node.name(), value);
  AddAttributes(node);
  return true;
}

bool XmlBucketReader::end(pugi::xml_node&) {
  m_Bucket.OnChanged();
  return true;
}
