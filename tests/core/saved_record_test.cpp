#include "core/saved_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/written_bytes.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Inner {
  LONG x = 0;
  std::string label;
};

const SavedRecord<Inner>& InnerLayout() {
  using S = SavedRecord<Inner>;
  static const S layout{"Inner", {S::Value<&Inner::x>(), S::Text<&Inner::label>()}};
  return layout;
}

// One field of every kind, with the version rules a real record uses.
struct Sample {
  LONG a = 0;
  char name[8] = {};
  char alias[8] = {};
  LONG pair[2] = {};
  std::string text;
  LONG order[3] = {};
  char rows[2][4] = {};
  std::vector<LONG> ids;
  std::vector<std::string> tags;
  Inner inner;
  float f = 0.0f;    // from version 10 on
  LONG dropped = 0;  // before version 10 only
  std::string oldA, oldB;
  LONG tail = 0;  // older records may end before it
};

const SavedRecord<Sample>& SampleLayout() {
  using S = SavedRecord<Sample>;
  static const S layout{"Sample",
                        {
                            S::Value<&Sample::a>(),
                            S::SizedTexts<&Sample::name, &Sample::alias>(),
                            S::SizedFields<&Sample::pair>(),
                            S::Text<&Sample::text, 10>(),
                            S::Element<&Sample::order, 2>(),
                            S::Element<&Sample::order, 0>(),
                            S::SizedTextRows<&Sample::rows>(),
                            S::Constant<DWORD{0}>(),
                            S::List<&Sample::ids>(),
                            S::List<&Sample::tags>(),
                            S::Nested<&Sample::inner, &InnerLayout>(),
                            S::Value<&Sample::f>().Since(10).Otherwise(-1),
                            S::Value<&Sample::dropped>().Until(10),
                            S::FixedWidthTexts<&Sample::oldA, &Sample::oldB>().Until(10),
                            S::SkippedBlock().Until(10),
                            S::Value<&Sample::tail>().MayEnd(77),
                        }};
  return layout;
}

Sample Filled() {
  Sample s;
  s.a = 0x11;
  std::strcpy(s.name, "Name");
  std::strcpy(s.alias, "Al");
  s.pair[0] = 5;
  s.pair[1] = 6;
  s.text = "Hello";
  s.order[0] = 30;
  s.order[2] = 32;
  std::strcpy(s.rows[0], "ab");
  std::strcpy(s.rows[1], "cd");
  s.ids = {7, 8};
  s.tags = {"x", "yz"};
  s.inner.x = 9;
  s.inner.label = "in";
  s.f = 1.5f;
  s.tail = 0x22;
  return s;
}

void Put(Bytes& b, const void* p, std::size_t n) {
  const auto* c = static_cast<const unsigned char*>(p);
  b.insert(b.end(), c, c + n);
}
void PutU32(Bytes& b, DWORD v) { Put(b, &v, 4); }
void PutText(Bytes& b, const std::string& t) {
  PutU32(b, static_cast<DWORD>(t.size()));
  Put(b, t.data(), t.size());
}
void PutField(Bytes& b, const char* text, std::size_t size) {
  std::string field(size, '\0');
  std::memcpy(field.data(), text, std::strlen(text));
  Put(b, field.data(), size);
}

// The body Filled() saves, written out by hand from the layout above.
Bytes NewestBody() {
  Bytes b;
  PutU32(b, 0x11);
  PutU32(b, 8);
  PutField(b, "Name", 8);
  PutField(b, "Al", 8);
  PutU32(b, 8);
  PutU32(b, 5);
  PutU32(b, 6);
  PutText(b, "Hello");
  PutU32(b, 32);  // element 2 before element 0
  PutU32(b, 30);
  PutU32(b, 4);
  PutField(b, "ab", 4);
  PutField(b, "cd", 4);
  PutU32(b, 0);  // the constant
  PutU32(b, 2);
  PutU32(b, 7);
  PutU32(b, 8);
  PutU32(b, 2);
  PutText(b, "x");
  PutText(b, "yz");
  PutU32(b, 4 + 4 + 2);  // the nested record's length
  PutU32(b, 9);
  PutText(b, "in");
  const float f = 1.5f;
  Put(b, &f, 4);
  PutU32(b, 0x22);
  return b;
}

bool LoadBody(Sample& s, const Bytes& body, DWORD version, DWORD* consumed = nullptr) {
  DWORD used = 0;
  const bool ok = SampleLayout().Load(s, body.data(), static_cast<DWORD>(body.size()), used, version);
  if (consumed) *consumed = used;
  return ok;
}

TEST(SavedRecord, SavesTheBytesItDescribesAndLoadsThemBack) {
  MemBuffer out(nullptr);
  const DWORD length = SampleLayout().Save(Filled(), out);
  const Bytes chunk = qvtest::WrittenBytes(out);
  const Bytes body = NewestBody();
  ASSERT_EQ(length, body.size());
  EXPECT_EQ(Bytes(chunk.begin() + 4, chunk.end()), body);

  Sample loaded;
  DWORD consumed = 0;
  ASSERT_TRUE(LoadBody(loaded, body, kSavedNewest, &consumed));
  EXPECT_EQ(consumed, body.size());
  MemBuffer again(nullptr);
  SampleLayout().Save(loaded, again);
  EXPECT_EQ(qvtest::WrittenBytes(again), chunk);
}

// Every read is bounded: a record cut anywhere fails, naming the record,
// and never reads past its end.
TEST(SavedRecord, ARecordCutAnywhereBeforeItsOptionalTailFails) {
  const Bytes body = NewestBody();
  qvtest::LogCapture log;
  std::size_t cuts = 0;
  for (std::size_t cut = 0; cut + 4 < body.size(); ++cut, ++cuts) {
    Sample s;
    const Bytes shorter(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(LoadBody(s, shorter, kSavedNewest)) << "cut at " << cut;
  }
  const std::string text = log.Text();
  std::size_t logged = 0;
  for (std::size_t at = text.find("Sample: saved record is damaged"); at != std::string::npos;
       at = text.find("Sample: saved record is damaged", at + 1))
    ++logged;
  EXPECT_EQ(logged, cuts);
  // Without its last field the record is an older one: the tail takes its
  // stand-in value.
  Sample s;
  ASSERT_TRUE(LoadBody(s, Bytes(body.begin(), body.end() - 4), kSavedNewest));
  EXPECT_EQ(s.tail, 77);
}

TEST(SavedRecord, RefusesSizesCountsAndLengthsBeyondTheirBounds) {
  struct Case {
    const char* what;
    std::size_t offset;  // of the u32 to replace in the newest body
    DWORD value;
  } cases[] = {
      {"size word larger than the field", 4, 9},
      {"row size larger than the row", 4 + 4 + 16 + 4 + 8 + 9 + 8, 5},
      {"text longer than its limit", 4 + 4 + 16 + 4 + 8, 11},
      {"count of four billion", 4 + 4 + 16 + 4 + 8 + 9 + 8 + 4 + 8 + 4, 0xFFFFFFFFu},
      {"nested length past the end", 4 + 4 + 16 + 4 + 8 + 9 + 8 + 4 + 8 + 4 + 12 + 4 + 5 + 6, 1000},
  };
  for (const Case& c : cases) {
    qvtest::LogCapture log;
    Bytes body = NewestBody();
    std::memcpy(body.data() + c.offset, &c.value, 4);
    Sample s;
    EXPECT_FALSE(LoadBody(s, body, kSavedNewest)) << c.what;
    EXPECT_LE(s.ids.capacity(), 2u) << c.what;  // nothing reserved for a false count
  }
}

TEST(SavedRecord, VersionsDecideWhichFieldsAreRead) {
  // Version 9: no float; the dropped value, two fixed-width texts and a
  // skipped block are there instead.
  Bytes old = NewestBody();
  old.resize(old.size() - 8);  // without the float and the tail
  PutU32(old, 123);            // dropped
  PutU32(old, 3);
  PutField(old, "ab", 3);
  PutField(old, "cde", 3);  // fills its width: no NUL
  PutU32(old, 2);
  PutField(old, "zz", 2);
  PutU32(old, 0x33);
  Sample s;
  s.f = 5.0f;
  DWORD consumed = 0;
  ASSERT_TRUE(LoadBody(s, old, 9, &consumed));
  EXPECT_EQ(consumed, old.size());
  EXPECT_EQ(s.f, -1.0f);  // absent: takes its Otherwise value
  EXPECT_EQ(s.dropped, 123);
  EXPECT_EQ(s.oldA, "ab");
  EXPECT_EQ(s.oldB, "cde");
  EXPECT_EQ(s.tail, 0x33);
  EXPECT_EQ(s.inner.label, "in");

  // Saving always writes the newest layout.
  MemBuffer out(nullptr);
  SampleLayout().Save(s, out);
  const Bytes chunk = qvtest::WrittenBytes(out);
  Sample newest;
  ASSERT_TRUE(LoadBody(newest, Bytes(chunk.begin() + 4, chunk.end()), kSavedNewest));
  EXPECT_EQ(newest.f, -1.0f);
  EXPECT_EQ(newest.dropped, 0);  // not in the newest layout
}

}  // namespace
