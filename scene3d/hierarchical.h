// A list of child items with a small virtual interface, shared by scene
// nodes and the window system's windows. A derived class may route Add, Get
// and Remove to its own child operations, so that the container view and
// its own view of the children agree; IndexOf goes through Get.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win_types.h"

template <class T>
class CHierarchical {
 public:
  CHierarchical() = default;
  CHierarchical(const CHierarchical&) = default;
  CHierarchical& operator=(const CHierarchical&) = default;
  virtual ~CHierarchical() = default;

  // Appends; S_OK.
  virtual HRESULT Add(T item) {
    m_items.push_back(item);
    return S_OK;
  }
  // The item at index; a value-initialised item (null for pointers) past the
  // end.
  virtual T Get(int index) { return InRange(index) ? m_items[static_cast<std::size_t>(index)] : T{}; }
  // Overwrites the entry and returns a pointer to it; null past the end.
  virtual T* Set(int index, T item) {
    if (!InRange(index)) return nullptr;
    m_items[static_cast<std::size_t>(index)] = item;
    return &m_items[static_cast<std::size_t>(index)];
  }
  // The first index whose Get equals item, −1 when none.
  virtual int IndexOf(T item) {
    const int count = static_cast<int>(m_items.size());
    for (int i = 0; i < count; ++i) {
      if (Get(i) == item) return i;
    }
    return -1;
  }
  // Erases the first equal entry, keeping the others' order; E_FAIL when
  // there is none.
  virtual HRESULT Remove(T item) {
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
      if (*it == item) {
        m_items.erase(it);
        return S_OK;
      }
    }
    return E_FAIL;
  }

 protected:
  bool InRange(int index) const { return index >= 0 && static_cast<std::size_t>(index) < m_items.size(); }

  std::vector<T> m_items;
};
