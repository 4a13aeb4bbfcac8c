/*
 * Tests CCoreVariant, a value tagged with a type number, and CCorePropertyHolder, which stores
 * variants by name and looks in its parent for names it lacks. TestHolder joins the holder with a
 * reference count so that lifetimes can be watched. A holder keeps a reference on its parent, so
 * each test releases every holder it made, and parent loops have to be cut first or their members
 * would keep each other alive.
 */
#include "core/property_holder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/core_variant.h"

namespace {

// A holder as game classes make one: the holder part plus the shared count.
class TestHolder : public CCorePropertyHolder, public CCoreRefCount {
 public:
  // The counter is optional; when given it must outlive the holder, because the destructor writes
  // to it.
  explicit TestHolder(int* destroyed = nullptr) : m_pDestroyed(destroyed) {}
  ~TestHolder() override {
    if (m_pDestroyed != nullptr) ++*m_pDestroyed;
  }
  bool QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualInterfaceId(iid, IID_ICoreUnknown)) return false;
    *out = static_cast<ICorePropertyHolder*>(this);
    // Success hands the caller a reference of its own, to be released later. On failure the out
    // pointer is already null and the count is unchanged.
    AddRef();
    return true;
  }
  CORE_REFCOUNT_FORWARDERS

  void SetText(const char* name, const char* text) { SetProperty(name, CCoreVariant(text)); }
  // GetString leaves s alone when the variant holds another type, so such a property comes back as
  // an empty text.
  std::string Text(const char* name) {
    CCoreVariant v;
    std::string s;
    GetProperty(v, name).GetString(s);
    return s;
  }

 private:
  int* m_pDestroyed;
};

// Holders created with one reference owned by the test.
TestHolder* NewHolder(int* destroyed = nullptr) {
  TestHolder* h = new TestHolder(destroyed);
  // A new holder starts with a count of 0, so this makes it 1 and the matching Release destroys it
  // unless another holder still refers to it.
  h->AddRef();
  return h;
}

TEST(CoreVariant, ScalarSettersStoreTypeAndValue) {
  CCoreVariant v;
  struct Case {
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    void (*set)(CCoreVariant&);
    DWORD type;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {[](CCoreVariant& x) { x.SetChar(-2); }, 2, {0xFE}},
      {[](CCoreVariant& x) { x.SetUChar(200); }, 3, {200}},
      {[](CCoreVariant& x) { x.SetByte(7); }, 4, {7}},
      {[](CCoreVariant& x) { x.SetShort(-2); }, 5, {0xFE, 0xFF}},
      {[](CCoreVariant& x) { x.SetUShort(0x1234); }, 6, {0x34, 0x12}},
      {[](CCoreVariant& x) { x.SetInt(-1); }, 7, {0xFF, 0xFF, 0xFF, 0xFF}},
      {[](CCoreVariant& x) { x.SetUInt(0x01020304); }, 8, {4, 3, 2, 1}},
      {[](CCoreVariant& x) { x.SetInt64(-1); }, 9, std::vector<unsigned char>(8, 0xFF)},
      {[](CCoreVariant& x) { x.SetUInt64(1); }, 10, {1, 0, 0, 0, 0, 0, 0, 0}},
      {[](CCoreVariant& x) { x.SetFloat(1.0f); }, 11, {0, 0, 0x80, 0x3F}},
      {[](CCoreVariant& x) { x.SetDouble(1.0); }, 12, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
  };
  for (const Case& c : cases) {
    // Starting from a text makes a leftover type, count or data pointer show up in the checks
    // below.
    v.SetString("previous");  // every setter clears first
    c.set(v);
    EXPECT_EQ(v.GetType(), c.type);
    EXPECT_FALSE(v.IsArray());
    EXPECT_EQ(v.GetCount(), 1u);
    // The expected bytes are in little-endian order: 0x1234 is stored as 34 12, and 1.0f,
    // 0x3F800000, as 00 00 80 3F.
    EXPECT_EQ(std::memcmp(v.GetData(), c.bytes.data(), c.bytes.size()), 0) << "type " << c.type;
  }
  DWORD u = 0;
  v.SetUInt(42);
  EXPECT_TRUE(v.GetUInt(u));
  EXPECT_EQ(u, 42u);
  LONG i = 5;
  // The variant holds type 8 and GetInt wants type 7. Nothing is converted, even though 42 would
  // fit, and the output keeps its 5.
  EXPECT_FALSE(v.GetInt(i));  // exact type only
  EXPECT_EQ(i, 5);
}

TEST(CoreVariant, ArraySetters) {
  CCoreVariant v;
  const DWORD values[] = {10, 20, 30};
  // An array of one element is stored as a plain scalar, so code reading it back must not expect
  // IsArray to be true.
  v.SetUIntArray(values, 1);
  EXPECT_EQ(v.GetType(), 8u);
  EXPECT_FALSE(v.IsArray());
  EXPECT_EQ(v.GetCount(), 1u);

  v.SetUIntArray(values, 3);
  EXPECT_EQ(v.GetType(), 8u);
  EXPECT_TRUE(v.IsArray());
  EXPECT_EQ(v.GetCount(), 3u);
  EXPECT_EQ(std::memcmp(v.GetData(), values, sizeof(values)), 0);

  // A copy is deep: the source can change and go away.
  CCoreVariant* source = new CCoreVariant(v);
  CCoreVariant copy(*source);
  delete source;
  EXPECT_EQ(std::memcmp(copy.GetData(), values, sizeof(values)), 0);

  // A count of 0 empties the variant, as does a null pointer with a count.
  v.SetUIntArray(values, 0);
  EXPECT_TRUE(v.IsEmpty());
  v.SetUIntArray(nullptr, 3);
  EXPECT_TRUE(v.IsEmpty());
  const double d[] = {0.5, 1.5};
  v.SetDoubleArray(d, 2);
  EXPECT_EQ(v.GetType(), 12u);
  EXPECT_EQ(v.GetCount(), 2u);
}

TEST(CoreVariant, GuidBlockAndString) {
  GUID g;
  ASSERT_TRUE(plat::GuidFromString("2FF1584D-DACF-4B42-BE0C-A9490BAF4D02", &g));
  CCoreVariant v;
  v.SetGuid(&g);
  EXPECT_EQ(v.GetType(), 13u);
  GUID back;
  ASSERT_TRUE(v.GetGuid(back));
  EXPECT_TRUE(back == g);
  CCoreVariant copy = v;
  // A null GUID pointer empties v. The copy made just before must still hold the GUID, so the two
  // share no storage that v could take away.
  v.SetGuid(nullptr);
  EXPECT_TRUE(v.IsEmpty());
  ASSERT_TRUE(copy.GetGuid(back));
  EXPECT_TRUE(back == g);

  const GUID two[] = {g, GUID_NULL};
  copy.SetGuidArray(two, 2);
  EXPECT_TRUE(copy.IsArray());
  EXPECT_EQ(copy.GetCount(), 2u);
  // Unlike SetUIntArray, a count of 0 changes nothing here, while a null pointer with a count
  // still empties the variant.
  copy.SetGuidArray(two, 0);  // keeps the old value
  EXPECT_EQ(copy.GetCount(), 2u);
  copy.SetGuidArray(two, 1);
  EXPECT_FALSE(copy.IsArray());
  copy.SetGuidArray(nullptr, 2);
  EXPECT_TRUE(copy.IsEmpty());

  // The given size decides, not a terminator, so the zero in the middle is kept and the count is
  // 4.
  v.SetBlock("ab\0c", 4);
  EXPECT_EQ(v.GetType(), 1u);
  EXPECT_EQ(v.GetCount(), 4u);
  EXPECT_EQ(std::memcmp(v.GetData(), "ab\0c", 4), 0);
  v.SetBlock(nullptr, 4);
  EXPECT_TRUE(v.IsEmpty());

  CCoreVariant s("Shipyard");
  EXPECT_EQ(s.GetType(), 15u);
  // For a text the count is the number of characters, without a terminator.
  EXPECT_EQ(s.GetCount(), 8u);
  CCoreVariant sCopy(s);
  s.Clear();
  std::string text;
  ASSERT_TRUE(sCopy.GetString(text));
  EXPECT_EQ(text, "Shipyard");

  CCoreVariant number;
  number.SetUInt(3);
  text = "untouched";
  EXPECT_FALSE(number.GetString(text));
  EXPECT_EQ(text, "untouched");
}

TEST(CorePropertyHolder, InheritsFromParentUntilCopied) {
  TestHolder* parent = NewHolder();
  TestHolder* child = NewHolder();
  parent->SetText("S_Name", "Farm");
  // SetParent takes a reference, which raises the parent's count from 1 to 2.
  child->SetParent(parent);
  EXPECT_EQ(parent->GetRefCount(), 2);

  EXPECT_TRUE(child->HasProperty("S_Name"));
  EXPECT_FALSE(child->HasOwnProperty("S_Name"));
  EXPECT_EQ(child->Text("S_Name"), "Farm");
  EXPECT_FALSE(child->HasProperty("s_name"));  // names are case-sensitive

  // Asking for a writable reference first copies the inherited value into the child, so the change
  // below cannot reach the parent. The call alone is enough to create the child's own property.
  CCoreVariant* own = child->GetPropertyRef("S_Name");
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(child->HasOwnProperty("S_Name"));
  own->SetString("Big Farm");
  EXPECT_EQ(child->Text("S_Name"), "Big Farm");
  EXPECT_EQ(parent->Text("S_Name"), "Farm");
  child->RemoveProperty("S_Name");
  EXPECT_EQ(child->Text("S_Name"), "Farm");  // the inherited value shows again

  // A name nobody has becomes an empty own property.
  CCoreVariant* fresh = child->GetPropertyRef("Missing");
  EXPECT_TRUE(fresh->IsEmpty());
  EXPECT_TRUE(child->HasOwnProperty("Missing"));

  int destroyed = 0;
  TestHolder* temporary = NewHolder(&destroyed);
  // The old parent drops from 2 to 1 and the new one rises from 1 to 2. After the test's own
  // Release the child holds the last reference, so the child's end also destroys temporary.
  child->SetParent(temporary);  // releases the old parent
  EXPECT_EQ(parent->GetRefCount(), 1);
  temporary->Release();
  EXPECT_EQ(destroyed, 0);  // the child still holds it
  child->Release();         // and lets go when it dies
  EXPECT_EQ(destroyed, 1);
  parent->Release();
}

TEST(CorePropertyHolder, ChainOfThreeAndLoopsEnd) {
  TestHolder* grand = NewHolder();
  TestHolder* parent = NewHolder();
  TestHolder* child = NewHolder();
  grand->SetText("S_Type", "Industry");
  parent->SetParent(grand);
  child->SetParent(parent);
  EXPECT_TRUE(child->HasProperty("S_Type"));
  EXPECT_EQ(child->Text("S_Type"), "Industry");
  // S_Type is stored in grand, not in parent, so the copy searches the source's whole chain. It
  // returns false when no holder there has the name.
  EXPECT_TRUE(child->CopyPropertyFrom("S_Type", parent) == true);
  EXPECT_TRUE(child->HasOwnProperty("S_Type"));
  EXPECT_FALSE(child->CopyPropertyFrom("Nothing", parent));

  // Loop back to the first parent: child -> parent -> grand -> parent.
  grand->SetParent(parent);
  // An absent name is the case that walks the entire chain; a name found earlier would end the
  // search before the loop mattered.
  EXPECT_FALSE(child->HasProperty("Absent"));
  // Loop that never returns to the first parent: grand -> other -> grand.
  TestHolder* other = NewHolder();
  grand->SetParent(other);
  // The search now runs child, parent, grand, other, grand and so on. It never comes back to
  // parent, so comparing with the first parent alone would not stop it.
  other->SetParent(grand);
  EXPECT_FALSE(child->HasProperty("Absent"));
  CCoreVariant v;
  EXPECT_TRUE(child->GetProperty(v, "Absent").IsEmpty());
  // The guard against loops must not stop too early either: other is the last new holder on the
  // path and its value has to be found.
  other->SetText("Deep", "found");
  EXPECT_EQ(child->Text("Deep"), "found");

  // Break the cycles so everything is freed.
  other->SetParent(nullptr);
  grand->SetParent(nullptr);
  other->Release();
  // Child still refers to parent and parent to grand, so releasing in this order brings each count
  // to 0 in turn.
  child->Release();
  parent->Release();
  grand->Release();
}

TEST(CorePropertyHolder, EnumerationAndCopyAll) {
  TestHolder* parent = NewHolder();
  TestHolder* source = NewHolder();
  TestHolder* target = NewHolder();
  parent->SetText("Inherited", "x");
  source->SetParent(parent);
  source->SetText("b", "2");
  source->SetText("B", "1");
  source->SetText("a", "3");
  EXPECT_EQ(source->GetPropertyCount(), 3);

  std::vector<std::string> names;
  // The callback cannot capture anything, so the vector travels through the user pointer and is
  // cast back inside.
  source->ForEachProperty([](const char* name, CCoreVariant*,
                             void* user) { static_cast<std::vector<std::string>*>(user)->push_back(name); },
                          &names);
  // Upper-case letters sort before lower-case ones, whatever the order of insertion. The inherited
  // name is neither listed nor counted.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b"}));  // byte order

  target->SetParent(parent);
  target->SetText("Old", "gone");
  // The target is replaced, not merged: it loses its parent and its old property, and the source's
  // parent is not taken over.
  EXPECT_TRUE(target->CopyAllPropertiesFrom(source));
  EXPECT_EQ(target->GetParent(), nullptr);
  EXPECT_FALSE(target->HasProperty("Old"));
  EXPECT_FALSE(target->HasProperty("Inherited"));  // own properties only
  EXPECT_EQ(target->GetPropertyCount(), 3);
  // Changing the source afterwards shows that the values were copied, not shared.
  source->SetText("a", "changed");
  EXPECT_EQ(target->Text("a"), "3");

  target->RemoveAllProperties();
  EXPECT_EQ(target->GetPropertyCount(), 0);
  target->Release();
  source->Release();
  parent->Release();
}

}  // namespace
