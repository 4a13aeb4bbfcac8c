// Scrambled data files and the XML attribute reader.
//
// A scrambled file is the 3-byte header 00 0B 0F followed by every byte of the
// plain file inverted (all eight bits); there is no other field. The loader
// asks whether a file is scrambled and, if so, reads its plain bytes from
// memory (ReadDataFileBytes / UnscrambleDataFileToMemory): nothing is ever
// written to a shared temporary file.
//
// XmlBucketReader flattens an XML element tree into one XmlPropertyBucket:
// every element with a text child gives (element name, text), and the walked
// element and every element with children give their attributes. Repeated
// names keep all their values in document order.
//
// Re-entrant; a reader or bucket belongs to one thread at a time.
#pragma once

#include <cstdio>
#include <pugixml.hpp>
#include <string>

#include "core/property_bucket.h"

// Header bytes of a scrambled file.
constexpr unsigned char kScrambleHeader[3] = {0x00, 0x0B, 0x0F};

// true when the file's first 3 bytes are the header. A file that cannot be
// opened is not scrambled.
bool IsScrambledDataFile(const std::string& path);

// Reads a scrambled file and gives its plain bytes. false (out emptied) when
// the file is not scrambled or cannot be read.
bool UnscrambleDataFileToMemory(const std::string& source, std::string& out);

// The plain bytes of a data file, whether it is scrambled or not. false
// (out emptied) when it cannot be read.
bool ReadDataFileBytes(const std::string& path, std::string& out);

// Writes the plain bytes of a scrambled source to target; the target is only
// replaced once the whole content is written. false when the source is not
// scrambled, cannot be read, or the target cannot be written.
bool UnscrambleDataFile(const std::string& source, const std::string& target);

// Reads everything from in's position to its end, inverts every byte and
// writes the result to out. true only when all of it was read and written.
bool InvertFileBytes(FILE* in, FILE* out);

class XmlPropertyBucket : public CPropertyBucket {
 public:
  XmlPropertyBucket() = default;
  XmlPropertyBucket(const XmlPropertyBucket& other) : CPropertyBucket(other) {}
  XmlPropertyBucket& operator=(const XmlPropertyBucket& other) {
    Assign(other);
    return *this;
  }
  ~XmlPropertyBucket() override = default;

  // Replaces the content by a copy of other's, then OnChanged.
  virtual void Assign(const XmlPropertyBucket& other);
  // Hook for derived buckets: the content was replaced or read anew.
  virtual void OnChanged() {}
  // A second hook derived buckets may override; nothing calls it here.
  virtual void OnReserved() {}
  // One text element per (name, value), in name order.
  virtual void WriteToXml(pugi::xml_node& parent);
};

class XmlBucketReader : public pugi::xml_tree_walker {
 public:
  XmlBucketReader() = default;
  ~XmlBucketReader() override = default;

  // Clears the bucket and adds the walked node's attributes.
  bool begin(pugi::xml_node& node) override;
  // An element with children: (name, first child's value) when that value is
  // not empty, then its attributes. Anything else adds nothing.
  bool for_each(pugi::xml_node& node) override;
  // Tells the bucket it changed.
  bool end(pugi::xml_node& node) override;

  XmlPropertyBucket& GetBucket() { return m_Bucket; }

 private:
  void AddAttributes(const pugi::xml_node& node);

  XmlPropertyBucket m_Bucket;
};
