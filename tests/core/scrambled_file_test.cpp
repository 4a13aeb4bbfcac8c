/*
 * Checks reading of scrambled data files and the flattening of XML into a property bucket. A
 * scrambled file is the three bytes 00 0B 0F followed by the bitwise complement of each content
 * byte, so applying the same inversion again restores the content. The file tests build such bytes
 * with a local helper, write them to temporary folders and compare what the functions return or
 * write. The XML tests walk a parsed document with a reader that fills a bucket, then copy a
 * bucket and write it back out as elements.
 */
#include "core/scrambled_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/xml_writer.h"
#include "tests/support/test_support.h"

namespace {

// The header starts with a NUL, so its length is passed explicitly; a plain C string would end up
// empty. As an example, '<' (0x3C) is stored as 0xC3.
std::string Scramble(const std::string& plain) {
  std::string out("\x00\x0B\x0F", 3);
  for (char c : plain) out.push_back(static_cast<char>(~static_cast<unsigned char>(c)));
  return out;
}

// Includes NUL, line endings and 0xFF, so text-mode translation or C string handling on the way
// would change the result.
std::string AllByteValues() {
  std::string s;
  for (int i = 0; i < 256; ++i) s.push_back(static_cast<char>(i));
  return s + "<Map Name=\"x\"/>";
}

class ScrambledFile : public ::testing::Test {
 protected:
  qvtest::TempFolders m_folders;
};

TEST_F(ScrambledFile, RecognisesOnlyTheHeader) {
  // The near misses are a two-byte prefix of the header and a header whose third byte differs.
  // Literals holding a NUL need their explicit lengths.
  struct Case {
    const char* name;
    std::string bytes;
    bool scrambled;
  } cases[] = {
      {"plain.xml", "<?xml version=\"1.0\"?><Map/>", false},
      {"header_only.dat", std::string("\x00\x0B\x0F", 3), true},
      {"short.dat", std::string("\x00\x0B", 2), false},
      {"empty.dat", "", false},
      {"almost.dat", std::string("\x00\x0B\x0E rest", 8), false},
      {"scrambled.dat", Scramble("<Map/>"), true},
  };
  for (const Case& c : cases) {
    const std::string path = m_folders.WriteFile(c.name, c.bytes);
    EXPECT_EQ(IsScrambledDataFile(path), c.scrambled) << c.name;
  }
  EXPECT_FALSE(IsScrambledDataFile(m_folders.Root() + "/missing.dat"));
}

TEST_F(ScrambledFile, ScrambleThenUnscrambleGivesTheOriginalBytes) {
  const std::string plain = AllByteValues();
  const std::string path = m_folders.WriteFile("map.dat", Scramble(plain));

  // The old content shows that the result replaces the string instead of being appended to it.
  std::string out = "stale";
  ASSERT_TRUE(UnscrambleDataFileToMemory(path, out));
  EXPECT_EQ(out, plain);
  ASSERT_TRUE(ReadDataFileBytes(path, out));
  EXPECT_EQ(out, plain);

  const std::string target = m_folders.User() + "/plain.xml";
  ASSERT_TRUE(UnscrambleDataFile(path, target));
  EXPECT_EQ(qvtest::ReadFileBytes(target), plain);

  // A header alone is an empty file.
  const std::string headerOnly = m_folders.WriteFile("h.dat", std::string("\x00\x0B\x0F", 3));
  // The target still holds the bytes of the previous call, so an empty result also proves that it
  // was truncated.
  ASSERT_TRUE(UnscrambleDataFile(headerOnly, target));
  EXPECT_EQ(qvtest::ReadFileBytes(target), "");
}

TEST_F(ScrambledFile, PlainFilesPassThroughAndFailuresAreReported) {
  const std::string plainPath = m_folders.WriteFile("plain.xml", "<Map/>");
  std::string out = "stale";
  // A file without the header is refused and the string is emptied, while ReadDataFileBytes below
  // returns the same file unchanged.
  EXPECT_FALSE(UnscrambleDataFileToMemory(plainPath, out));
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(ReadDataFileBytes(plainPath, out));
  EXPECT_EQ(out, "<Map/>");
  EXPECT_FALSE(ReadDataFileBytes(m_folders.Root() + "/missing.xml", out));

  const std::string target = m_folders.User() + "/out.xml";
  EXPECT_FALSE(UnscrambleDataFile(plainPath, target));
  EXPECT_FALSE(UnscrambleDataFile(m_folders.Root() + "/missing.dat", target));
  // The target cannot be written (its folder is a file): failure, not success.
  const std::string scrambled = m_folders.WriteFile("s.dat", Scramble("<Map/>"));
  const std::string blocked = m_folders.WriteFile("user/file", "x") + "/out.xml";
  EXPECT_FALSE(UnscrambleDataFile(scrambled, blocked));
}

TEST_F(ScrambledFile, InvertFileBytesFromTheCurrentPosition) {
  const std::string path = m_folders.WriteFile("in.dat", std::string("\x00\x0B\x0F\x01\xFE\x80", 6));
  FILE* in = std::fopen(path.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  // Starting behind the header leaves 01 FE 80, which invert to FE 01 7F.
  ASSERT_EQ(std::fseek(in, 3, SEEK_SET), 0);
  const std::string outPath = m_folders.Root() + "/out.dat";
  FILE* out = std::fopen(outPath.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(InvertFileBytes(in, out));
  // Closing flushes the buffered output, which the comparison at the end reads back from disk.
  std::fclose(out);

  // A stream that cannot be written to reports failure.
  ASSERT_EQ(std::fseek(in, 0, SEEK_SET), 0);
  FILE* readOnly = std::fopen(path.c_str(), "rb");
  ASSERT_NE(readOnly, nullptr);
  EXPECT_FALSE(InvertFileBytes(in, readOnly));
  std::fclose(readOnly);
  std::fclose(in);
  EXPECT_EQ(qvtest::ReadFileBytes(outPath), std::string("\xFE\x01\x7F", 3));
  EXPECT_FALSE(InvertFileBytes(nullptr, nullptr));
}

class CountingBucket : public XmlPropertyBucket {
 public:
  void OnChanged() override { ++m_changes; }
  int m_changes = 0;
};

std::vector<std::string> Values(const CPropertyBucket& bucket, const char* name) {
  std::vector<std::string> out;
  bucket.GetValues(name, out);
  return out;
}

TEST(XmlBucketReader, FlattensTextsAndAttributes) {
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<Info Version=\"2\">"
                      "  <Title Lang=\"en\">Dawn</Title>"
                      "  <Size>12</Size>"
                      "  <Group Kind=\"outer\"><Item>A</Item><Item>B</Item></Group>"
                      "  <Empty Flag=\"1\"/>"
                      "  <Blank></Blank>"
                      "</Info>"));
  pugi::xml_node info = doc.child("Info");
  XmlBucketReader reader;
  // Must be gone after the walk: the reader starts from an empty bucket.
  reader.GetBucket().AddValue("Old", "gone");
  // pugixml passes the start node itself to begin and end, not to for_each, so Version has to be
  // picked up there.
  ASSERT_TRUE(info.traverse(reader));
  const XmlPropertyBucket& b = reader.GetBucket();

  EXPECT_FALSE(b.HasValue("Old"));
  EXPECT_STREQ(b.GetValueText("Version"), "2");
  EXPECT_STREQ(b.GetValueText("Title"), "Dawn");
  EXPECT_STREQ(b.GetValueText("Lang"), "en");
  EXPECT_STREQ(b.GetValueText("Size"), "12");
  // Group's first child is an element: no pair for Group, but its attribute
  // and its text-carrying children count.
  EXPECT_FALSE(b.HasValue("Group"));
  EXPECT_STREQ(b.GetValueText("Kind"), "outer");
  EXPECT_EQ(Values(b, "Item"), (std::vector<std::string>{"A", "B"}));
  // Elements without children add nothing, not even their attributes.
  EXPECT_FALSE(b.HasValue("Empty"));
  EXPECT_FALSE(b.HasValue("Flag"));
  EXPECT_FALSE(b.HasValue("Blank"));
  // Whitespace between elements is not kept by pugixml's default parse.
  EXPECT_EQ(b.Values().size(), 7u);
}

TEST(XmlPropertyBucket, AssignAndWriteBack) {
  CountingBucket source;
  source.AddValue("Zeta", "last");
  source.AddValue("Alpha", "first");
  source.AddValue("Alpha", "again");
  CountingBucket copy;
  copy.AddValue("Stale", "x");
  copy.Assign(source);
  // The count also covers the AddValue above, so that call does not notify and Assign does so once
  // for all three pairs.
  EXPECT_EQ(copy.m_changes, 1);
  EXPECT_FALSE(copy.HasValue("Stale"));
  EXPECT_EQ(Values(copy, "Alpha"), (std::vector<std::string>{"first", "again"}));

  XmlDocumentWriter writer("Root");
  copy.WriteToXml(writer.GetRootElement());
  // Pairs come out ordered by name, although Zeta was added first; equal names keep the order in
  // which they were added.
  EXPECT_EQ(writer.SaveToString(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n"
            "<Root>\n\t<Alpha>first</Alpha>\n\t<Alpha>again</Alpha>\n\t<Zeta>last</Zeta>\n</Root>\n");
}

}  // namespace
