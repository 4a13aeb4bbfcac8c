/*
 * Links nodes through a pointer inside each node, so the list itself allocates nothing. Appending
 * and removing work on the caller's head pointer, which they change when the first node changes.
 */
#include "core/linked_list.h"

// Last: poisons the calls the game must not make.
#include "platform/safeguards.h"

KXLinkedList* KXLinkedList::AppendTo(KXLinkedList*& head) {
  KXLinkedList* tail = nullptr;
  for (KXLinkedList* node = head; node != nullptr; node = node->m_pNext) {
    // The one walk both finds the tail and detects a node already present; linking it again would
    // close the list into a ring.
    if (node == this) return this;
    tail = node;
  }
  m_pNext = nullptr;
  if (tail == nullptr)
    head = this;
  else
    tail->m_pNext = this;
  return tail;
}

KXLinkedList* KXLinkedList::AppendAtTail(KXLinkedList*& head, KXLinkedList*& tail) {
  if (this == tail || m_pNext != nullptr) return this;
  KXLinkedList* previous = tail;
  if (previous == nullptr)
    head = this;
  else
    previous->m_pNext = this;
  tail = this;
  return previous;
}

void KXLinkedList::Unlink(KXLinkedList*& head) {
  // Points at the link that leads to the current node, so removing the head needs no case of its
  // own.
  KXLinkedList** link = &head;
  while (*link != nullptr) {
    if (*link == this) {
      *link = m_pNext;
      m_pNext = nullptr;
      return;
    }
    link = &(*link)->m_pNext;
  }
}

int KXLinkedList::CountChain() const {
  int count = 0;
  for (const KXLinkedList* node = this; node != nullptr; node = node->m_pNext) ++count;
  return count;
}

void KXLinkedList::DeleteChain() {
  KXLinkedList* node = this;
  while (node != nullptr) {
    // Read before the delete, since the node's memory is gone afterwards.
    KXLinkedList* next = node->m_pNext;
    delete node;
    node = next;
  }
}
