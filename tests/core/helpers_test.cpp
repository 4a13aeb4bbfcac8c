// The small single-concern headers of core/: list node, text helpers, name
// hash, random ranges, arithmetic, window geometry and the two UI switches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/font_options.h"
#include "core/hot_spot.h"
#include "core/linked_list.h"
#include "core/math_helpers.h"
#include "core/name_hash.h"
#include "core/owned_list.h"
#include "core/random_range.h"
#include "core/text_helpers.h"
#include "core/window_geometry.h"
#include "platform/crt_rand.h"

namespace {

class CountedNode : public KXLinkedList {
 public:
  explicit CountedNode(int* deleted) : m_deleted(deleted) {}
  ~CountedNode() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

TEST(KXLinkedList, AppendsAtTailAndIgnoresASecondAppend) {
  int deleted = 0;
  KXLinkedList* head = nullptr;
  auto* a = new CountedNode(&deleted);
  auto* b = new CountedNode(&deleted);
  auto* c = new CountedNode(&deleted);
  EXPECT_EQ(a->AppendTo(head), nullptr);
  EXPECT_EQ(b->AppendTo(head), a);
  EXPECT_EQ(c->AppendTo(head), b);
  EXPECT_EQ(b->AppendTo(head), b);  // already there: unchanged
  EXPECT_EQ(head->CountChain(), 3);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetNext(), c);

  b->Unlink(head);
  EXPECT_EQ(b->GetNext(), nullptr);
  EXPECT_EQ(head->CountChain(), 2);
  b->Unlink(head);  // not in the list: nothing
  EXPECT_EQ(head->CountChain(), 2);
  a->Unlink(head);
  EXPECT_EQ(head, c);

  a->AppendTo(head);
  b->AppendTo(head);
  head->DeleteChain();
  EXPECT_EQ(deleted, 3);
}

// The owned list keeps its tail: removing the tail, or everything, must
// leave the next append where a walk to the end would have put it.
TEST(KXOwnedList, KeepsItsTailAcrossRemovalsAndClear) {
  int deleted = 0;
  auto order = [](const KXOwnedList<CountedNode>& list) {
    std::vector<const CountedNode*> nodes;
    for (const CountedNode* n = list.First(); n != nullptr; n = KXOwnedList<CountedNode>::Next(n))
      nodes.push_back(n);
    return nodes;
  };
  {
    KXOwnedList<CountedNode> list;
    auto* a = new CountedNode(&deleted);
    auto* b = new CountedNode(&deleted);
    auto* c = new CountedNode(&deleted);
    auto* d = new CountedNode(&deleted);
    list.Append(a);
    list.Append(b);
    list.Append(c);
    list.Append(b);  // already there: unchanged
    list.Append(c);
    EXPECT_EQ(order(list), (std::vector<const CountedNode*>{a, b, c}));
    list.Remove(c);  // the tail
    list.Append(d);
    EXPECT_EQ(order(list), (std::vector<const CountedNode*>{a, b, d}));
    list.Remove(a);
    list.Remove(b);
    list.Remove(d);  // empty now
    EXPECT_TRUE(list.Empty());
    list.Append(c);
    list.Append(a);
    EXPECT_EQ(order(list), (std::vector<const CountedNode*>{c, a}));
    list.Clear();
    EXPECT_EQ(deleted, 2);
    list.Append(b);
    list.Append(d);
    EXPECT_EQ(order(list), (std::vector<const CountedNode*>{b, d}));
  }
  EXPECT_EQ(deleted, 4);
}

TEST(UnescapeText, Cases) {
  struct Case {
    const char* src;
    const char* expected;
  } cases[] = {
      {"a   b", "a\tb"},  // a run of 3 blanks becomes a tab
      {"a  b", "a b"},    // shorter runs become one blank
      {"a\\nb", "a\nb"},  // escapes
      {"a\\tb", "a\tb"},
      {"a \\n  b", "a\nb"},    // blank before the escape overwritten, blanks after dropped
      {"ab  \ncd", "ab\ncd"},  // trailing blanks of a line dropped
      {"a\n   b", "a\nb"},     // leading blanks after a line break dropped
      {"x\\q", "x\\q"},        // unknown escape kept
      {"end\\", "end\\"},      // backslash as the last character
      {"", ""},
  };
  for (const Case& c : cases) {
    char dst[64];
    std::memset(dst, 'Z', sizeof dst);
    UnescapeText(c.src, dst, static_cast<unsigned>(std::strlen(c.src)));
    EXPECT_STREQ(dst, c.expected) << "source: " << c.src;
  }
  char dst[8] = "junk";
  UnescapeText(nullptr, dst, 5);
  EXPECT_STREQ(dst, "");
  // n larger than the text stops at its end.
  UnescapeText("ab", dst, 7);
  EXPECT_STREQ(dst, "ab");
}

TEST(Helpers, CharacterAndNameTests) {
  EXPECT_EQ(IsValidFileName(reinterpret_cast<const unsigned char*>("My Ship 2")), 1);
  EXPECT_EQ(IsValidFileName(reinterpret_cast<const unsigned char*>("ship.xml")), 0);
  EXPECT_EQ(IsValidFileName(reinterpret_cast<const unsigned char*>("")), 0);
  EXPECT_EQ(IsValidFileName(nullptr), 0);
  for (char c : std::string("\"%,./:<>?\\|\x01\x1f"))
    EXPECT_EQ(IsValidFileNameChar(static_cast<unsigned char>(c)), 0) << c;
  EXPECT_EQ(IsValidFileNameChar(0xE9), 1);

  for (char c : std::string("!\"%'),.:;?]}"))
    EXPECT_EQ(IsClosingPunctuation(static_cast<unsigned char>(c)), 1) << c;
  EXPECT_EQ(IsClosingPunctuation('('), 0);

  for (int c : {int('\t'), int('\n'), int('\r'), int(' '), 0}) EXPECT_EQ(IsBlankChar(c), 1);
  EXPECT_EQ(IsBlankChar('x'), 0);

  EXPECT_EQ(IsPrintableChar('A'), 1);
  EXPECT_EQ(IsPrintableChar(31), 0);
  EXPECT_EQ(IsPrintableChar(256), 0);
  EXPECT_NE(IsPrintableChar(0xE9), 0);  // é in the game's code page
  EXPECT_EQ(IsPrintableChar(0x81), 0);  // undefined there
}

TEST(Helpers, HashNameNoCase) {
  EXPECT_EQ(HashNameNoCase("ab", 2), 65 * 32 + 66);
  EXPECT_EQ(HashNameNoCase("AB", 2), 2146);
  EXPECT_EQ(HashNameNoCase("abc", 0), 0);
  // Stays below the modulus however long the name.
  const std::string longName(200, 'z');
  const int h = HashNameNoCase(longName.c_str(), static_cast<unsigned>(longName.size()));
  EXPECT_GE(h, 0);
  EXPECT_LT(h, 0x1FFFFD9);
}

TEST(Helpers, Numbers) {
  EXPECT_EQ(RoundHalfUp(2.5), 3);
  EXPECT_EQ(RoundHalfUp(2.49), 2);
  EXPECT_EQ(RoundHalfUp(7.0), 7);
  EXPECT_EQ(IsWithinPercent(200, 190, 5), 1);
  EXPECT_EQ(IsWithinPercent(200, 210, 5), 1);
  EXPECT_EQ(IsWithinPercent(200, 189, 5), 0);
  EXPECT_EQ(IsWithinPercent(200, 211, 5), 0);
  EXPECT_FLOAT_EQ(PowF(2.0f, 10.0f), 1024.0f);

  crt_srand(7);
  for (int i = 0; i < 200; ++i) {
    const int r = RandomIntInRange(9, 3);  // either order
    EXPECT_GE(r, 3);
    EXPECT_LE(r, 9);
    const float f = RandomRealInRange(1.0f, 2.5f);
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 2.5f);
  }
  const int same = RandomIntInRange(4, 4);
  EXPECT_TRUE(same == 4 || same == 5);
}

TEST(Helpers, Strings) {
  std::string out = "keep";
  EXPECT_EQ(FormatString(out, "%d-%s", 12, "x"), 4);
  EXPECT_EQ(out, "12-x");
  EXPECT_EQ(FormatString(out, nullptr), 0);
  EXPECT_EQ(FormatString(out, "%s", ""), 0);
  EXPECT_EQ(out, "12-x");

  AssignCString(out, nullptr);
  EXPECT_EQ(out, "");
  EXPECT_EQ(RemoveBlanks(out, " a b\tc\n"), "abc");

  std::string text = "one two one";
  EXPECT_EQ(ReplaceFirst(text, "one", "1"), 1);
  EXPECT_EQ(text, "1 two one");
  EXPECT_EQ(ReplaceFirst(text, "ONE", "x"), 0);

  EXPECT_EQ(std::strlen(g_szBase64Alphabet), 65u);
}

TEST(Helpers, UnpackColorAndGeometry) {
  unsigned char r, g, b, a;
  UnpackColor(0x80112233u, r, g, b, a);
  EXPECT_EQ(r, 0x11);
  EXPECT_EQ(g, 0x22);
  EXPECT_EQ(b, 0x33);
  EXPECT_EQ(a, 0x80);

  FloatRect rect;
  rect.Set(1.5f, 2.5f, 10.9f, 20.1f);
  rect.Offset(1.0f, -1.0f);
  const RECT rc = rect.ToRect();
  EXPECT_EQ(rc.left, 2);
  EXPECT_EQ(rc.top, 1);
  EXPECT_EQ(rc.right, 11);
  EXPECT_EQ(rc.bottom, 19);

  LatchedPosition pos;
  pos.x = 1;
  pos.y = 2;
  pos.z = 3;
  const Position3 p = LatchPosition(pos);
  EXPECT_EQ(p.z, 3.0f);
  EXPECT_EQ(pos.savedY, 2.0f);
}

}  // namespace
