// SmartPtr<T>: the shared, reference-counted handle through which processes
// are owned (by a manager's list, by the process chained before them and by
// whoever created them).
//
// The count lives in a separate counter object shared by every handle copied
// from one another. Building a handle from a raw pointer makes a new counter
// with one reference, so an object is wrapped exactly once, right after it is
// created, and every further holder copies that handle: two handles built
// from the same raw pointer would each delete it. The last handle to let go
// deletes the object through its virtual destructor, then the counter.
//
// Threads: the count is atomic, so handles to one object may be copied and
// dropped on different threads (a worker hands a new process to the main
// thread's manager). The object itself is not made thread-safe by this.
#pragma once

#include <atomic>
#include <utility>

#include "platform/win_types.h"

template <typename T>
class SmartPtr {
 public:
  // The shared counter: reference count and the object.
  class RefCounter {
   public:
    explicit RefCounter(T* object) : m_pObject(object) {}
    RefCounter(const RefCounter&) = delete;
    RefCounter& operator=(const RefCounter&) = delete;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the object and the counter when this was the last reference.
    void Release() {
      // acq_rel: every use of the object by a handle on another thread
      // happens before the delete.
      if (m_count.fetch_sub(1, std::memory_order_acq_rel) <= 1) {
        delete m_pObject;
        delete this;
      }
    }
    T* GetPtr() const { return m_pObject; }
    LONG GetCount() const { return m_count.load(std::memory_order_relaxed); }

   private:
    ~RefCounter() = default;
    std::atomic<LONG> m_count{0};
    T* m_pObject;
  };

  SmartPtr() = default;
  // Takes ownership of a new object; null gives an empty handle.
  explicit SmartPtr(T* object) { Assign(object); }
  SmartPtr(const SmartPtr& other) : m_pCounter(other.m_pCounter) {
    if (m_pCounter != nullptr) m_pCounter->AddRef();
  }
  SmartPtr(SmartPtr&& other) noexcept : m_pCounter(std::exchange(other.m_pCounter, nullptr)) {}
  ~SmartPtr() { Reset(); }

  SmartPtr& operator=(const SmartPtr& other) {
    SmartPtr copy(other);
    Swap(copy);
    return *this;
  }
  SmartPtr& operator=(SmartPtr&& other) noexcept {
    SmartPtr taken(std::move(other));
    Swap(taken);
    return *this;
  }

  // Takes ownership of a new object (null empties the handle). The reference
  // held before is released afterwards, so it may delete another object.
  void Assign(T* object) {
    RefCounter* previous = m_pCounter;
    m_pCounter = nullptr;
    if (object != nullptr) {
      m_pCounter = new RefCounter(object);
      m_pCounter->AddRef();
    }
    if (previous != nullptr) previous->Release();
  }
  void Reset() {
    if (RefCounter* counter = std::exchange(m_pCounter, nullptr)) counter->Release();
  }

  T* get() const { return m_pCounter != nullptr ? m_pCounter->GetPtr() : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // Empty: no counter, or a counter without an object.
  bool IsEmpty() const { return get() == nullptr; }
  explicit operator bool() const { return !IsEmpty(); }
  // Number of handles sharing the counter; 0 for an empty handle.
  LONG UseCount() const { return m_pCounter != nullptr ? m_pCounter->GetCount() : 0; }

  void Swap(SmartPtr& other) noexcept { std::swap(m_pCounter, other.m_pCounter); }

 private:
  RefCounter* m_pCounter = nullptr;
};
