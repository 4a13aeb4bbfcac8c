/*
 * Checks a store of named text values in which one name may have several. Values are kept as text
 * and converted when read, so a number or colour getter works on whatever text is there. Defaults
 * stand in for absent names, not for text that fails to convert.
 */
#include "core/property_bucket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PropertyBucket, SeveralValuesKeepInsertionOrder) {
  CPropertyBucket bucket;
  bucket.AddValue("Weapon", "Laser");
  bucket.AddValue("Armor", "Plate");
  bucket.AddValue("Weapon", "Missile");
  EXPECT_STREQ(bucket.GetString("Weapon", "none"), "Laser");
  // The old entry shows that GetValues replaces the vector's contents, even when the name has no
  // values.
  std::vector<std::string> values{"stale"};
  EXPECT_EQ(bucket.GetValues("Weapon", values), 2);
  EXPECT_EQ(values, (std::vector<std::string>{"Laser", "Missile"}));
  EXPECT_EQ(bucket.GetValues("Shield", values), 0);
  EXPECT_TRUE(values.empty());
}

TEST(PropertyBucket, TypedGettersAndDefaults) {
  CPropertyBucket bucket;
  bucket.AddValue("Text", "abc");
  bucket.AddValue("Num", "  -42xyz");
  bucket.AddValue("Real", "2.5");
  bucket.AddValue("Huge", "99999999999");
  const char* def = "default";
  EXPECT_EQ(bucket.GetString("Missing", def), def);  // the default pointer itself
  EXPECT_EQ(bucket.GetValueText("Missing"), nullptr);
  EXPECT_EQ(bucket.GetInt("Text", 7), 0);  // atoi of a non-number, not the default
  EXPECT_EQ(bucket.GetInt("Num", 7), -42);
  EXPECT_EQ(bucket.GetInt("Missing", 7), 7);
  // Too large for 32 bits, so the result stops at the largest int instead of wrapping.
  EXPECT_EQ(bucket.GetInt("Huge", 0), 2147483647);
  EXPECT_FLOAT_EQ(bucket.GetFloat("Real", 0.f), 2.5f);
  EXPECT_FLOAT_EQ(bucket.GetFloat("Missing", 1.5f), 1.5f);
  EXPECT_EQ(bucket.HasValue("Num"), 1);
  EXPECT_EQ(bucket.HasValue("num"), 0);  // names are case-sensitive
  EXPECT_EQ(bucket.HasValue(nullptr), 0);
}

TEST(PropertyBucket, Colors) {
  CPropertyBucket bucket;
  bucket.AddColor("Red", 255, 0, 0, 255);
  // Alpha is the top byte, then red, green and blue: 0xFFFF0000, stored as signed decimal text.
  EXPECT_STREQ(bucket.GetValueText("Red"), "-65536");
  EXPECT_EQ(bucket.GetColor("Red", 0), 0xFFFF0000u);
  bucket.AddValue("Blue", "255");
  // 255 is 0x000000FF, blue without alpha; GetColor fills in an alpha of FF, for defaults too.
  EXPECT_EQ(bucket.GetColor("Blue", 0), 0xFF0000FFu);
  EXPECT_EQ(bucket.GetColor("Missing", 0x00123456u), 0xFF123456u);
  // Out-of-range channels are masked into their own bytes.
  bucket.AddColor("Wide", 0x1FF, 0x1FF, 0x1FF, 0);
  EXPECT_EQ(static_cast<unsigned>(bucket.GetInt("Wide", 0)), 0x00FFFFFFu);
}

TEST(PropertyBucket, SetStringChangesOnlyTheFirstValue) {
  CPropertyBucket bucket;
  bucket.AddValue("Weapon", "Laser");
  bucket.AddValue("Weapon", "Missile");
  // Returns 1 when an existing value was changed and 0 when the name had to be added.
  EXPECT_EQ(bucket.SetString("Weapon", "Torpedo"), 1);
  std::vector<std::string> values;
  bucket.GetValues("Weapon", values);
  EXPECT_EQ(values, (std::vector<std::string>{"Torpedo", "Missile"}));
  EXPECT_EQ(bucket.SetInt("Count", 12), 0);  // added
  EXPECT_STREQ(bucket.GetValueText("Count"), "12");
  EXPECT_EQ(bucket.SetInt("Count", -3), 1);
  EXPECT_EQ(bucket.GetInt("Count", 0), -3);
}

TEST(PropertyBucket, AddLineSplitsAtTheFirstBlank) {
  CPropertyBucket bucket;
  bucket.AddLine("Title Star Field Map");
  // Without a blank the word serves as both name and value. The null line adds nothing, hence two
  // entries.
  bucket.AddLine("Lonely");
  bucket.AddLine(nullptr);
  EXPECT_STREQ(bucket.GetValueText("Title"), "Star Field Map");
  EXPECT_STREQ(bucket.GetValueText("Lonely"), "Lonely");
  EXPECT_EQ(bucket.Values().size(), 2u);
}

TEST(PropertyBucket, CopiesAreIndependent) {
  CPropertyBucket a;
  a.AddValue("Name", "Scout");
  CPropertyBucket b(a);
  b.SetString("Name", "Cruiser");
  CPropertyBucket c;
  c.AddValue("Old", "x");
  // Assignment replaces rather than merges, so "Old" disappears.
  c = b;
  EXPECT_STREQ(a.GetValueText("Name"), "Scout");
  EXPECT_STREQ(c.GetValueText("Name"), "Cruiser");
  EXPECT_EQ(c.HasValue("Old"), 0);
  c.Clear();
  EXPECT_EQ(c.HasValue("Name"), 0);
}
