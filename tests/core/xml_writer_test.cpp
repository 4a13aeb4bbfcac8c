#include "core/xml_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

// Builds the document that tests/fixtures/xml_writer/race.xml holds.
void BuildRaceDocument(XmlDocumentWriter& writer) {
  pugi::xml_node root = writer.GetRootElement();
  pugi::xml_node out;
  writer.AddIntAttribute(root, nullptr, "Version", 3);
  // "Élan" in code page 1252: one byte 0xC9.
  writer.AddTextElement(out, root, "Name", "\xC9lan & <Co>");
  writer.AddAttribute(root, "Name", "Lang", "en");
  writer.AddIntElement(out, root, "Size", -42);
  writer.AddFloatElement(out, root, "Scale", 0.5f);
  XmlAddColorElement(out, root, "Color", 0x00FF8000u);
  XmlAddColorElement(out, root, "Tint", 0x80FF8000u);
  writer.AddTextElement(out, root, "Skipped", "");
  pugi::xml_node ships;
  writer.AddElement(ships, "Ships", root);
  writer.AddTextElement(out, ships, "Ship", "Scout");
  writer.AddTextElement(out, ships, "Ship", "Frigate");
  writer.AddTextElement(out, root, "Player", "Bob <the> Bold", pugi::node_cdata);
}

// The golden file was written by this writer and checked by hand against the
// rules: the declaration with version, encoding and standalone in that
// order; tab indentation; "%0.4f" floats; "r,g,b,a" colours with alpha 0
// written 255; the 0xC9 byte kept as one byte; no element for the empty text.
TEST(XmlDocumentWriter, MatchesGoldenFile) {
  XmlDocumentWriter writer("QV2Race");
  BuildRaceDocument(writer);
  const std::string golden = qvtest::ReadFileBytes(qvtest::FixturePath("xml_writer/race.xml"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(writer.SaveToString(), golden);
}

TEST(XmlDocumentWriter, EmptyDocumentAndNamespace) {
  XmlDocumentWriter plain("QV2Map");
  EXPECT_EQ(plain.SaveToString(),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<QV2Map />\n");
  XmlDocumentWriter named("Mod", "windows-1252", "urn:example");
  EXPECT_EQ(named.SaveToString(),
            "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>\n"
            "<Mod xmlns=\"urn:example\" />\n");
}

TEST(XmlDocumentWriter, OutputBytesAreSingleByteNotUtf8) {
  XmlDocumentWriter writer("Root");
  pugi::xml_node out;
  writer.AddTextElement(out, writer.GetRootElement(), "Text", "caf\xE9 \xFC");
  const std::string bytes = writer.SaveToString();
  EXPECT_NE(bytes.find("caf\xE9 \xFC"), std::string::npos);
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos);  // no UTF-8 lead byte
  // pugixml reads it back as Latin-1 from the declaration alone.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_buffer(bytes.data(), bytes.size()));
  EXPECT_STREQ(doc.child("Root").child_value("Text"), "caf\xC3\xA9 \xC3\xBC");
}

TEST(XmlDocumentWriter, NumberAndColourFormats) {
  struct Case {
    DWORD argb;
    const char* text;
  } colours[] = {
      {0x00FF8000u, "255,128,0,255"},
      {0x80FF8000u, "255,128,0,128"},
      {0xFF000000u, "0,0,0,255"},
      {0x01020304u, "2,3,4,1"},
  };
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  pugi::xml_node out;
  for (const Case& c : colours) {
    XmlAddColorElement(out, root, "C", c.argb);
    EXPECT_STREQ(out.child_value(), c.text);
  }
  XmlAddFloatElement(out, root, "F", 0.5f);
  EXPECT_STREQ(out.child_value(), "0.5000");
  XmlAddFloatElement(out, root, "F", -1.23456f);
  EXPECT_STREQ(out.child_value(), "-1.2346");
  XmlAddIntElement(out, root, "I", -2147483647 - 1);
  EXPECT_STREQ(out.child_value(), "-2147483648");
}

TEST(XmlDocumentWriter, ElementAndAttributeRules) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  pugi::xml_node out = root;
  XmlAddElement(out, root, "Empty", "");
  EXPECT_FALSE(out);
  XmlAddElement(out, root, "Null", nullptr);
  EXPECT_FALSE(out);
  EXPECT_FALSE(root.first_child());
  // Without a name the text goes into the parent itself.
  XmlAddElement(out, root, "", "inline");
  EXPECT_EQ(out, root);
  EXPECT_STREQ(root.child_value(), "inline");
  // A second attribute of one name is added, not replaced.
  XmlAddAttribute(root, nullptr, "A", "1");
  XmlAddAttribute(root, "", "A", "2");
  EXPECT_STREQ(root.first_attribute().value(), "1");
  EXPECT_STREQ(root.last_attribute().value(), "2");
  // A missing child element makes the attribute vanish harmlessly.
  XmlAddAttribute(root, "Missing", "B", "3");
  EXPECT_FALSE(root.attribute("B"));
}

TEST(XmlDocumentWriter, AddElementWithNullParentGoesToDocumentNode) {
  XmlDocumentWriter writer("Root");
  pugi::xml_node out = writer.GetRootElement();
  writer.AddElement(out, "Extra", pugi::xml_node());
  EXPECT_FALSE(out);
  EXPECT_TRUE(writer.GetDocument()->child("Extra"));
}

TEST(XmlDocumentWriter, SaveWritesTheFileAndFailsCleanly) {
  qvtest::TempFolders folders;
  const std::string path = folders.User() + "/race.xml";
  XmlDocumentWriter writer("QV2Race");
  BuildRaceDocument(writer);
  EXPECT_EQ(writer.Save(path.c_str()), S_OK);
  EXPECT_EQ(qvtest::ReadFileBytes(path), writer.SaveToString());

  EXPECT_EQ(writer.Save(""), E_FAIL);
  EXPECT_EQ(writer.Save(nullptr), E_FAIL);
  // A file inside a regular file cannot be created.
  const std::string blocked = folders.WriteFile("user/plain.txt", "x") + "/race.xml";
  EXPECT_EQ(writer.Save(blocked.c_str()), E_FAIL);

  XmlDocumentWriter none("");
  EXPECT_EQ(none.GetDocument(), nullptr);
  EXPECT_EQ(none.Save(path.c_str()), E_FAIL);
  EXPECT_EQ(qvtest::ReadFileBytes(path), writer.SaveToString());  // the good file stays
}

}  // namespace
