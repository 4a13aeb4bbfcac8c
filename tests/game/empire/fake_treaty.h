// A treaty for the empire tests until the treaty kinds exist: in force
// until told otherwise, counting its share updates and, in a shared Counts,
// how many treaties were destroyed. It starts with no reference, as every
// reference-counted object of the game does; the first holder adds one.
#pragma once

#include "empire/treaty.h"

namespace qvtest {

class FakeTreaty final : public ITreaty {
 public:
  struct Counts {
    int destroyed = 0;
  };
  explicit FakeTreaty(Counts* counts, classCivilization* first = nullptr, classCivilization* second = nullptr)
      : m_counts(counts), m_first(first), m_second(second) {}

  DWORD GetKind() override { return 3; }
  classCivilization* GetFirstParty() override { return m_first; }
  classCivilization* GetSecondParty() override { return m_second; }
  void Execute(bool accepted) override { m_active = accepted; }
  bool IsActive() override { return m_active; }
  void UpdateShare() override { ++shareUpdates; }
  DWORD Save(MemBuffer&) override { return 0; }
  LONG Load(const void*, DWORD, DWORD& consumed, DWORD) override {
    consumed = 0;
    return 0;
  }
  LONG AddRef() override { return ++m_refs; }
  LONG Release() override {
    const LONG left = --m_refs;
    if (left == 0) {
      if (m_counts != nullptr) ++m_counts->destroyed;
      delete this;
    }
    return left;
  }

  int shareUpdates = 0;

 private:
  ~FakeTreaty() = default;
  Counts* m_counts;
  classCivilization* m_first;
  classCivilization* m_second;
  bool m_active = true;
  LONG m_refs = 0;
};

}  // namespace qvtest
