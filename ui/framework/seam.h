// Seam<I>: the one kind of door above the game model. A caller that needs
// something of a window (or of the shell) declares a small interface I in
// its own header, with one Seam<I> object in its own .cpp; the window that
// owns the behaviour implements I; the program's composition root
// (shell/composition_root.cpp) installs the owner once at start-up. The
// caller reaches the owner through Get(), which is null only before the
// composition installed it (or after the program took its windows down):
// callers that can run then do nothing, as a window that does not exist yet
// would.
//
// Every Seam registers itself by name when it is constructed (static
// storage only), so the root's check (and the program's wholeness test) can
// list every door of the program and name the ones left without an owner:
// an uninstalled door is loud at start-up, never a silent no-op. A door
// whose owner does not exist in one edition is marked absent by the root,
// with the reason.
//
// The model's ports (ports/) are not seams: they keep their headless
// defaults.
//
// Threads: main thread only (installation at start-up, calls from the
// windows and the frame).
#pragma once

#include <vector>

class SeamSlot {
 public:
  SeamSlot(const SeamSlot&) = delete;
  SeamSlot& operator=(const SeamSlot&) = delete;

  // The interface's name, as the check lists it.
  const char* Name() const { return m_name; }
  virtual bool IsInstalled() const = 0;
  // Takes the owner away (the program's windows are going).
  virtual void Uninstall() = 0;
  // Why the composition leaves the door without an owner in this run (the
  // edition has no such window); null when it must be installed.
  const char* AbsentReason() const { return m_absent; }
  void MarkAbsent(const char* reason) { m_absent = reason; }

  // Every seam of the program, in construction order.
  static const std::vector<SeamSlot*>& All() { return Registry(); }

 protected:
  explicit SeamSlot(const char* name) : m_name(name) { Registry().push_back(this); }
  // Seams live for the whole run; nothing is ever deleted through the base.
  ~SeamSlot() = default;

 private:
  static std::vector<SeamSlot*>& Registry() {
    static std::vector<SeamSlot*> slots;
    return slots;
  }

  const char* m_name;
  const char* m_absent = nullptr;
};

template <class I>
class Seam final : public SeamSlot {
 public:
  explicit Seam(const char* name) : SeamSlot(name) {}

  // The owner, null before the composition installed one.
  I* Get() const { return m_owner; }
  // Installs the owner (borrowed: it outlives its installation) and returns
  // the one it replaces. Only the composition root installs, and tests that
  // check one side of a door in isolation (through SeamScope).
  I* Install(I* owner) {
    I* previous = m_owner;
    m_owner = owner;
    return previous;
  }
  bool IsInstalled() const override { return m_owner != nullptr; }
  void Uninstall() override { m_owner = nullptr; }

 private:
  I* m_owner = nullptr;
};

// Installs an owner for the scope and puts the previous one back (tests).
template <class I>
class SeamScope {
 public:
  SeamScope(Seam<I>& seam, I* owner) : m_seam(seam), m_previous(seam.Install(owner)) {}
  ~SeamScope() { m_seam.Install(m_previous); }
  SeamScope(const SeamScope&) = delete;
  SeamScope& operator=(const SeamScope&) = delete;

 private:
  Seam<I>& m_seam;
  I* m_previous;
};
