// KXLinkedList: the intrusive singly linked list node many game records
// derive from. A list is a head pointer to its first node; nodes are owned by
// whoever made them unless DeleteChain is called.
//
// Threads: no locking; a list is used by one thread at a time. Undefined:
// linking one node into two lists at once.
#pragma once

#include "platform/win_types.h"

class KXLinkedList {
 public:
  KXLinkedList() = default;
  virtual ~KXLinkedList() = default;
  KXLinkedList(const KXLinkedList&) = delete;
  KXLinkedList& operator=(const KXLinkedList&) = delete;

  // Appends this node at the tail of head's list. Returns the previous tail
  // (null when the node became the head); when the node is already in the
  // list nothing changes and the node itself is returned.
  KXLinkedList* AppendTo(KXLinkedList*& head);
  // The same in constant time for a list that keeps its tail (null when
  // empty); tail becomes this node. A node of the list has a successor or
  // is the tail, so a second append changes nothing and returns the node.
  KXLinkedList* AppendAtTail(KXLinkedList*& head, KXLinkedList*& tail);
  // Removes this node when it is in head's list; else nothing.
  void Unlink(KXLinkedList*& head);
  // Nodes from this one to the end.
  int CountChain() const;
  // Deletes this node and every following one.
  void DeleteChain();

  KXLinkedList* GetNext() const { return m_pNext; }

 private:
  KXLinkedList* m_pNext = nullptr;
  // Unused; keeps the node the two words it always was.
  [[maybe_unused]] DWORD m_reserved = 0;
};
