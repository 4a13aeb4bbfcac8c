#include "core/core_unknown.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

constexpr IID IID_IFoo{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID IID_IBar{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};

class IFoo : public ICoreUnknown {
 public:
  virtual int Foo() = 0;
};
class IBar : public ICoreUnknown {
 public:
  virtual int Bar() = 0;
};

// Two interfaces, one count; answers ICoreUnknown with its main (IFoo)
// pointer and nulls the out pointer first, as non-node objects do.
class FooBar : public CCoreRefCount, public IFoo, public IBar {
 public:
  explicit FooBar(bool* destroyed) : m_destroyed(destroyed) {}
  ~FooBar() override { *m_destroyed = true; }

  CORE_REFCOUNT_FORWARDERS
  bool QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (IsEqualInterfaceId(iid, IID_ICoreUnknown) || IsEqualInterfaceId(iid, IID_IFoo))
      *out = static_cast<IFoo*>(this);
    else if (IsEqualInterfaceId(iid, IID_IBar))
      *out = static_cast<IBar*>(this);
    if (*out != nullptr) AddRef();
    return *out != nullptr;
  }
  int Foo() override { return 1; }
  int Bar() override { return 2; }

 private:
  bool* m_destroyed;
};

TEST(CoreUnknown, QueryInterfaceTable) {
  bool destroyed = false;
  auto* object = new FooBar(&destroyed);
  IFoo* foo = object;
  foo->AddRef();
  IBar* bar = object;
  struct Case {
    const IID* iid;
    void* expected;
  } cases[] = {
      {&IID_ICoreUnknown, static_cast<IFoo*>(object)},
      {&IID_IFoo, static_cast<IFoo*>(object)},
      {&IID_IBar, static_cast<IBar*>(object)},
      {&IID_ISceneNode, nullptr},
  };
  // The answer does not depend on which interface is asked.
  for (ICoreUnknown* asked : {static_cast<ICoreUnknown*>(foo), static_cast<ICoreUnknown*>(bar)}) {
    for (const Case& c : cases) {
      const LONG before = object->GetRefCount();
      void* out = reinterpret_cast<void*>(0x1);
      const bool found = asked->QueryInterface(*c.iid, &out);
      EXPECT_EQ(found, c.expected != nullptr);
      EXPECT_EQ(out, c.expected);
      EXPECT_EQ(object->GetRefCount(), before + (found ? 1 : 0));
      if (found) static_cast<ICoreUnknown*>(out)->Release();
    }
  }
  EXPECT_EQ(bar->AddRef(), 2);  // one count behind both interfaces
  EXPECT_EQ(foo->Release(), 1);
  EXPECT_EQ(bar->Release(), 0);
  EXPECT_TRUE(destroyed);
}

TEST(CoreUnknown, ReleaseOfAnUnreferencedObjectDoesNotDestroyIt) {
  bool destroyed = false;
  auto* object = new FooBar(&destroyed);
  EXPECT_EQ(object->Release(), -1);
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(object->AddRef(), 0);
  EXPECT_EQ(object->AddRef(), 1);
  EXPECT_EQ(object->Release(), 0);
  EXPECT_TRUE(destroyed);
}

TEST(CoreRef, HoldsOneReferenceThroughCopiesMovesAndResets) {
  bool destroyed = false;
  FooBar* object = new FooBar(&destroyed);
  {
    CCoreRef<IFoo> first(object);  // a new object: this is its first reference
    EXPECT_EQ(object->GetRefCount(), 1);
    CCoreRef<IFoo> copy = first;
    EXPECT_EQ(object->GetRefCount(), 2);
    CCoreRef<IFoo> moved = std::move(copy);
    EXPECT_EQ(object->GetRefCount(), 2);
    EXPECT_FALSE(copy);
    moved = first;  // assigning the object it holds keeps the count
    EXPECT_EQ(object->GetRefCount(), 2);
    moved.Reset();
    EXPECT_EQ(object->GetRefCount(), 1);
    // A reference handed out by a query is adopted, not counted twice.
    CCoreRef<IBar> bar = CoreQueryInterface<IBar>(first.Get(), IID_IBar);
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->Bar(), 2);
    EXPECT_EQ(object->GetRefCount(), 2);
    EXPECT_FALSE(CoreQueryInterface<IBar>(first.Get(), IID_ISceneNode));
    EXPECT_FALSE(CoreQueryInterface<IBar>(nullptr, IID_IBar));
    EXPECT_EQ(object->GetRefCount(), 2);
    // Detach hands the reference to the caller, who gives it back.
    IBar* raw = bar.Detach();
    EXPECT_EQ(raw->Release(), 1);
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
}

// Two threads add and give back references to one object at once, as the AI
// worker and the main thread do with shared records; every count change must
// survive (ThreadSanitizer runs this too).
TEST(CoreRef, CountsStayExactAcrossThreads) {
  bool destroyed = false;
  CCoreRef<IFoo> shared(new FooBar(&destroyed));
  constexpr int kRounds = 20000;
  auto churn = [&] {
    for (int i = 0; i < kRounds; ++i) {
      CCoreRef<IFoo> copy = shared;
      copy->AddRef();
      copy->Release();
    }
  };
  std::thread other(churn);
  churn();
  other.join();
  EXPECT_EQ(static_cast<FooBar*>(shared.Get())->GetRefCount(), 1);
  shared.Reset();
  EXPECT_TRUE(destroyed);
}

TEST(CoreUnknown, InterfaceIdsMatchTheirTexts) {
  struct Case {
    const IID* iid;
    const char* text;
  } cases[] = {
      {&IID_ICoreUnknown, "2FF1584D-DACF-4B42-BE0C-A9490BAF4D02"},
      {&IID_ISceneNode, "8107D6B1-102C-41DB-81FF-ACB487AF3B78"},
      {&IID_IColoredNode, "58C00E43-93F3-41FD-BA2C-F997E048E77F"},
      {&IID_IBackground, "A0AFFA69-F4CE-4898-8EA1-9F2A94DF2E34"},
      {&IID_IBillboardQuad, "24F8C4AE-9FBD-4973-B6F4-9A3E2A0AF642"},
      {&IID_I3DQuad, "B85A318F-C43F-448D-BD56-0751043DACEF"},
      {&IID_ISkybox, "2940E5E0-481E-4722-8279-C121AF7178A2"},
      {&IID_IMotionPath, "55319B42-C957-45DA-ACFB-73CDEDDBF72C"},
      {&IID_IBSplineMotionPath, "96A8B2DA-7FD3-44AC-BE71-EAEDE515C251"},
      {&IID_IParticleEmitter, "F1D00AEB-1795-46B1-8F50-402A64E0BB38"},
      {&IID_IResManager, "52CDEAC7-9356-4723-BE4C-D32C150A76CD"},
      {&IID_IAnimationCollection, "6F465B97-D0EA-48EA-BF12-AE47335F7DEA"},
      {&IID_CResourceTracker, "EFAF1542-F442-47D8-86E9-82BFDA84E09E"},
  };
  for (const Case& c : cases) {
    GUID parsed;
    ASSERT_TRUE(plat::GuidFromString(c.text, &parsed)) << c.text;
    EXPECT_TRUE(IsEqualInterfaceId(parsed, *c.iid)) << c.text;
  }
  EXPECT_FALSE(IsEqualInterfaceId(IID_IFoo, IID_IBar));
}

}  // namespace
