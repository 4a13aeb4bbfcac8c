/*
 * Checks the walker that turns a game document into one string of name=value pieces, and the
 * checksum made from that string. The helper Collect parses XML, sends a walker through it and
 * returns the text; the other tests also look at ignored names, at the stored checksum kept apart,
 * and at the result for a document that yields no text.
 */
#include "data/endgame_hash.h"

#include <gtest/gtest.h>

#include "core/data_checksum.h"

namespace {

std::string Collect(const char* xml, const char* extra = nullptr) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml));
  CEndGameXMLHashWalker walker(extra);
  doc.traverse(walker);
  return walker.GetCollectedText();
}

TEST(EndGameHash, CollectsElementTextsAndAttributesInDocumentOrder) {
  EXPECT_EQ(Collect("<Game><Score>12</Score><Difficulty>3</Difficulty></Game>"), "Score=12Difficulty=3");
  // The element's own text comes before its attributes.
  EXPECT_EQ(Collect("<Game><Race Name=\"Zyth\" Slot=\"2\">Zyth</Race></Game>"), "Race=ZythName=ZythSlot=2");
  // Elements without children contribute nothing, not even their attributes;
  // attributes of an element with element children do.
  EXPECT_EQ(Collect("<Game><Empty Value=\"1\"/><Opts Mode=\"x\"><A>1</A></Opts></Game>"), "Mode=xA=1");
}

TEST(EndGameHash, IgnoredNamesAndTheFileChecksum) {
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<Game><Score DataChecksum=\"abc\">12</Score><DataChecksum>zz</DataChecksum>"
                      "<FileCheckSum>old</FileCheckSum><Secret>1</Secret><Translate>x</Translate></Game>"));
  // The list is split at commas and the blanks around a name are dropped. DataChecksum,
  // FileCheckSum and Translate are left out although the list does not name them.
  CEndGameXMLHashWalker walker(" Secret ,,Other");
  doc.traverse(walker);
  EXPECT_EQ(walker.GetCollectedText(), "Score=12");
  EXPECT_EQ(walker.GetFileCheckSum(), "old");
  EXPECT_TRUE(walker.IsIgnored(""));  // the empty piece between the commas
  EXPECT_FALSE(walker.IsIgnored("secret"));
}

TEST(EndGameHash, ChecksumIsTheDataChecksumOfTheCollectedText) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      "<Game><Score>12</Score><Difficulty>3</Difficulty><FileCheckSum>x</FileCheckSum></Game>"));
  std::string want;
  // 20 is the length of the text: 8 for Score=12 and 12 for Difficulty=3.
  ComputeDataChecksum(want, "Score=12Difficulty=3", 20);
  std::string got = "unchanged";
  ComputeEndGameChecksum(doc, got);
  EXPECT_EQ(got, want);

  pugi::xml_document bare;
  ASSERT_TRUE(bare.load_string("<Game Score=\"1\"/>"));
  got = "unchanged";
  // Nothing is collected from a root without children, so the output text is left as it was.
  ComputeEndGameChecksum(bare, got);
  EXPECT_EQ(got, "unchanged");
}

}  // namespace
