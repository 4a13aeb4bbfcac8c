// KXOwnedList<T>: an intrusive list of T nodes (T derives KXLinkedList) that
// owns its nodes: they are deleted with the list or by Clear, so whoever
// holds one needs no destructor of its own for them.
//
// Ownership: Append hands a node over; Remove gives it back to the caller.
// Pointers from First and GetNext are borrowed and stay valid until the node
// is removed or the list cleared. Threads: the list has no lock; its owner's
// thread rule applies.
#pragma once

#include <utility>

#include "core/linked_list.h"

template <class T>
class KXOwnedList {
 public:
  KXOwnedList() = default;
  ~KXOwnedList() { Clear(); }
  KXOwnedList(const KXOwnedList&) = delete;
  KXOwnedList& operator=(const KXOwnedList&) = delete;

  T* First() const { return static_cast<T*>(m_pHead); }
  static T* Next(const T* node) { return static_cast<T*>(node->GetNext()); }
  int Count() const { return m_pHead != nullptr ? m_pHead->CountChain() : 0; }
  bool Empty() const { return m_pHead == nullptr; }

  // Appends the node at the tail and takes it over; null does nothing, and a
  // node already in the list stays where it is. Constant time: a load
  // appends every ship of a late game one after another.
  void Append(T* node) {
    if (node != nullptr) node->AppendAtTail(m_pHead, m_pTail);
  }
  // Unlinks the node without deleting it: it is the caller's again.
  void Remove(T* node) {
    if (node == nullptr) return;
    node->Unlink(m_pHead);
    if (node != m_pTail) return;
    m_pTail = m_pHead;
    while (m_pTail != nullptr && m_pTail->GetNext() != nullptr) m_pTail = m_pTail->GetNext();
  }
  // Deletes every node.
  void Clear() {
    m_pTail = nullptr;
    if (KXLinkedList* head = std::exchange(m_pHead, nullptr)) head->DeleteChain();
  }

 private:
  KXLinkedList* m_pHead = nullptr;
  KXLinkedList* m_pTail = nullptr;
};
