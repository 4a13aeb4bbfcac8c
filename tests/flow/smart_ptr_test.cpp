/*
 * Checks when a shared handle deletes its object, using an object that counts its own destruction
 * in an integer of the test.
 */
#include "flow/smart_ptr.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

struct Tracked {
  explicit Tracked(int* deaths) : m_pDeaths(deaths) {}
  virtual ~Tracked() { ++*m_pDeaths; }
  int* m_pDeaths;
};

TEST(SmartPtr, CopiesShareOneCountAndTheLastDeletes) {
  int deaths = 0;
  SmartPtr<Tracked> first(new Tracked(&deaths));
  {
    SmartPtr<Tracked> copy = first;
    SmartPtr<Tracked> moved = std::move(copy);
    // The move hands over copy's share without adding one, so only first and moved count.
    EXPECT_EQ(first.UseCount(), 2);
    EXPECT_TRUE(copy.IsEmpty());
    EXPECT_EQ(moved.get(), first.get());
  }
  EXPECT_EQ(deaths, 0);
  SmartPtr<Tracked> assigned;
  assigned = first;
  first.Reset();
  EXPECT_EQ(deaths, 0);
  // Releasing the old object before taking the new one would delete it here, as this is the last
  // handle.
  assigned = assigned;  // self-assignment keeps the object
  EXPECT_EQ(deaths, 0);
  assigned.Reset();
  EXPECT_EQ(deaths, 1);
}

TEST(SmartPtr, AssignReleasesWhatTheHandleHeld) {
  int oldDeaths = 0, newDeaths = 0;
  SmartPtr<Tracked> handle(new Tracked(&oldDeaths));
  SmartPtr<Tracked> other = handle;
  handle.Assign(new Tracked(&newDeaths));
  EXPECT_EQ(oldDeaths, 0) << "another handle still holds the old object";
  other.Assign(nullptr);
  EXPECT_EQ(oldDeaths, 1);
  EXPECT_TRUE(other.IsEmpty());
  EXPECT_EQ(other.UseCount(), 0);
  handle.Assign(nullptr);
  EXPECT_EQ(newDeaths, 1);
}

}  // namespace
