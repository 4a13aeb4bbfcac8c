// The small object model of reference-counted interfaces shared by the game
// programs and the 3D scene library.
//
// An interface derives from ICoreUnknown and is queried by a 16-byte id. A
// concrete class mixes in CCoreRefCount for its one count and derives from
// one or more interfaces; every interface's AddRef and Release forward to the
// CCoreRefCount part and every QueryInterface to the class's one query, so
// all interfaces of an object share the count (CORE_REFCOUNT_FORWARDERS).
//
// Ownership: an object starts at count 0; its factory adds the first
// reference and hands it to the receiver, who gives it back with Release.
// The Release that brings the count from 1 to 0 deletes the object within
// that call. Plain getters return pointers without a reference. Code that
// keeps a reference holds it in a CCoreRef, which adds one when copied and
// gives it back when destroyed, instead of pairing the calls by hand.
// Threads: the count is atomic, so any thread may add or give back a
// reference it holds (the AI worker takes references to shared records while
// the main thread runs). Only the count is: the object's other state follows
// its own class's thread rule, and whoever gives back the last reference must
// be the only user left. Header only, so the scene library can use it
// without linking the core library.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include "platform/win_types.h"

class ICoreUnknown {
 public:
  // True when the object offers the interface: *out then holds it and a
  // reference was added for it.
  virtual bool QueryInterface(REFIID iid, void** out) = 0;
  virtual LONG AddRef() = 0;
  // The new count; 0 after the object was destroyed.
  virtual LONG Release() = 0;

 protected:
  ~ICoreUnknown() = default;
};

class CCoreRefCount {
 public:
  CCoreRefCount() = default;
  virtual ~CCoreRefCount() = default;
  CCoreRefCount(const CCoreRefCount&) = delete;
  CCoreRefCount& operator=(const CCoreRefCount&) = delete;

  virtual LONG AddRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
  // Destroys the object when the count was 1; a count already at 0 (never
  // referenced) goes to -1 and the object stays.
  virtual LONG Release() {
    // Only the call that takes the count from 1 to 0 sees 0, so exactly one
    // thread deletes; acquire-release makes every earlier write of the other
    // holders visible to the destructor.
    const LONG count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) Destroy(this);
    return count;
  }

  LONG GetRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

 private:
  // Out of line on purpose: inlined into a class whose count part sits at an
  // offset, GCC's guess at the dynamic type makes it warn that the delete
  // frees a pointer into the middle of a block, which it never does (the
  // destructor is virtual).
  __attribute__((noinline)) static void Destroy(CCoreRefCount* object) { delete object; }

  std::atomic<LONG> m_refCount{0};
};

// In a class deriving from CCoreRefCount and ICoreUnknown-based interfaces:
// one AddRef and one Release serve every interface.
#define CORE_REFCOUNT_FORWARDERS                             \
  LONG AddRef() override { return CCoreRefCount::AddRef(); } \
  LONG Release() override { return CCoreRefCount::Release(); }

// One counted reference on an object of an ICoreUnknown interface (or any
// class with AddRef and Release): copying adds a reference, destruction and
// reassignment give it back, moving hands it over. Null holds nothing.
//
// CCoreRef<T>(p) adds a reference of its own to p, the way a table that keeps
// a borrowed pointer does. An object just made with new starts at count 0, so
// this also gives it its first reference. Adopt takes over a reference the
// caller already owns (what a factory or QueryInterface handed out) without
// adding one. Same thread rule as the count: one holder is used by one thread
// at a time.
template <class T>
class CCoreRef {
 public:
  CCoreRef() = default;
  CCoreRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): null converts freely
  explicit CCoreRef(T* object) : m_p(object) {
    if (m_p != nullptr) m_p->AddRef();
  }
  CCoreRef(const CCoreRef& other) : CCoreRef(other.m_p) {}
  CCoreRef(CCoreRef&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
  ~CCoreRef() { Reset(); }
  CCoreRef& operator=(CCoreRef other) noexcept {
    std::swap(m_p, other.m_p);
    return *this;
  }

  // A holder of the reference the caller owns; none is added.
  static CCoreRef Adopt(T* object) {
    CCoreRef ref;
    ref.m_p = object;
    return ref;
  }
  // Gives up the reference without giving it back: the caller owns it now.
  T* Detach() { return std::exchange(m_p, nullptr); }
  // Gives the reference back; the holder is null afterwards.
  void Reset() {
    if (T* old = std::exchange(m_p, nullptr)) old->Release();
  }
  // For a call that hands out a reference through a T** argument: gives the
  // current one back and lets the call fill the holder.
  T** Receive() {
    Reset();
    return &m_p;
  }

  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }
  friend bool operator==(const CCoreRef& a, const T* b) { return a.m_p == b; }

 private:
  T* m_p = nullptr;
};

// The interface iid of object as a holder: null when the object is null or
// does not offer it. T must be the interface that iid names.
template <class T>
CCoreRef<T> CoreQueryInterface(ICoreUnknown* object, REFIID iid) {
  void* out = nullptr;
  if (object == nullptr || !object->QueryInterface(iid, &out) || out == nullptr) return nullptr;
  return CCoreRef<T>::Adopt(static_cast<T*>(out));
}

// Equal when all four 32-bit words of the ids are equal.
inline bool IsEqualInterfaceId(REFIID a, REFIID b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && a.Data4[0] == b.Data4[0] &&
         a.Data4[1] == b.Data4[1] && a.Data4[2] == b.Data4[2] && a.Data4[3] == b.Data4[3] &&
         a.Data4[4] == b.Data4[4] && a.Data4[5] == b.Data4[5] && a.Data4[6] == b.Data4[6] &&
         a.Data4[7] == b.Data4[7];
}

// The interface ids of the scene library; the programs compare against the
// same values.
inline constexpr IID IID_ICoreUnknown{
    0x2FF1584D, 0xDACF, 0x4B42, {0xBE, 0x0C, 0xA9, 0x49, 0x0B, 0xAF, 0x4D, 0x02}};
inline constexpr IID IID_ISceneNode{
    0x8107D6B1, 0x102C, 0x41DB, {0x81, 0xFF, 0xAC, 0xB4, 0x87, 0xAF, 0x3B, 0x78}};
inline constexpr IID IID_IColoredNode{
    0x58C00E43, 0x93F3, 0x41FD, {0xBA, 0x2C, 0xF9, 0x97, 0xE0, 0x48, 0xE7, 0x7F}};
inline constexpr IID IID_IBackground{
    0xA0AFFA69, 0xF4CE, 0x4898, {0x8E, 0xA1, 0x9F, 0x2A, 0x94, 0xDF, 0x2E, 0x34}};
inline constexpr IID IID_IBillboardQuad{
    0x24F8C4AE, 0x9FBD, 0x4973, {0xB6, 0xF4, 0x9A, 0x3E, 0x2A, 0x0A, 0xF6, 0x42}};
inline constexpr IID IID_I3DQuad{
    0xB85A318F, 0xC43F, 0x448D, {0xBD, 0x56, 0x07, 0x51, 0x04, 0x3D, 0xAC, 0xEF}};
inline constexpr IID IID_ISkybox{
    0x2940E5E0, 0x481E, 0x4722, {0x82, 0x79, 0xC1, 0x21, 0xAF, 0x71, 0x78, 0xA2}};
inline constexpr IID IID_IMotionPath{
    0x55319B42, 0xC957, 0x45DA, {0xAC, 0xFB, 0x73, 0xCD, 0xED, 0xDB, 0xF7, 0x2C}};
inline constexpr IID IID_IBSplineMotionPath{
    0x96A8B2DA, 0x7FD3, 0x44AC, {0xBE, 0x71, 0xEA, 0xED, 0xE5, 0x15, 0xC2, 0x51}};
inline constexpr IID IID_IParticleEmitter{
    0xF1D00AEB, 0x1795, 0x46B1, {0x8F, 0x50, 0x40, 0x2A, 0x64, 0xE0, 0xBB, 0x38}};
inline constexpr IID IID_IResManager{
    0x52CDEAC7, 0x9356, 0x4723, {0xBE, 0x4C, 0xD3, 0x2C, 0x15, 0x0A, 0x76, 0xCD}};
inline constexpr IID IID_IAnimationCollection{
    0x6F465B97, 0xD0EA, 0x48EA, {0xBF, 0x12, 0xAE, 0x47, 0x33, 0x5F, 0x7D, 0xEA}};
inline constexpr IID IID_CResourceTracker{
    0xEFAF1542, 0xF442, 0x47D8, {0x86, 0xE9, 0x82, 0xBF, 0xDA, 0x84, 0xE0, 0x9E}};
