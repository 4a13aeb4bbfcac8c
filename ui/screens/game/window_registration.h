// A window's place in the program, set and cleared in one place: the global
// that names the window, the game-screen modes it fills, the popup kinds it
// opens and the command door it stands behind. A window keeps one as its
// last member; its factory fills it in one statement, and when the window
// goes the registration clears what still names this window, after the
// window's destructor body and before its other members and bases go.
//
// A later window of the same class that took the global over keeps it and
// its openers: only the registration that set them clears them, and only in
// the game screen and popup queue it set them in (a test may have put
// others in their place since; either may be gone). Main thread only, like
// the windows.
#pragma once

#include <utility>
#include <vector>

#include "ui/framework/seam.h"
#include "ui/screens/game/popup_manager.h"

class MWin;

class WindowRegistrationBase {
 public:
  WindowRegistrationBase() = default;
  WindowRegistrationBase(const WindowRegistrationBase&) = delete;
  WindowRegistrationBase& operator=(const WindowRegistrationBase&) = delete;

  // The window fills the game screen's sub-screen slot of the mode (one
  // window may fill several modes).
  WindowRegistrationBase& GameScreenMode(int mode);
  // The kind opens through the opener while this window is registered.
  WindowRegistrationBase& PopupKind(int kind, PopupOpener opener);
  // The door the composition root installs this window in: taken away when
  // the window goes, if it still holds this window (the root installs it;
  // a window that outlived it would leave the door on freed memory).
  template <class I>
  WindowRegistrationBase& CommandSlot(Seam<I>& seam) {
    // The owner is compared as the interface the door holds it by.
    const I* owner = dynamic_cast<I*>(m_window);
    m_commandSlots.push_back(CommandDoor{&seam, owner, [](const SeamSlot& door) -> const void* {
                                           return static_cast<const Seam<I>&>(door).Get();
                                         }});
    return *this;
  }

  const std::vector<int>& Modes() const { return m_modes; }
  const std::vector<int>& Kinds() const { return m_kinds; }

 protected:
  ~WindowRegistrationBase() = default;
  // Clears the slots and kinds this registration set; `current` says whether
  // the global still names the window (else a later window owns the kinds).
  void ClearSlots(bool current);

  MWin* m_window = nullptr;

 private:
  // Compared, never followed: where the slots and kinds were set.
  const void* m_screen = nullptr;
  const void* m_manager = nullptr;
  std::vector<int> m_modes;
  std::vector<int> m_kinds;
  // A door and what it must still hold for this window to take it away.
  struct CommandDoor {
    SeamSlot* seam;
    const void* owner;
    const void* (*holder)(const SeamSlot& door);
  };
  std::vector<CommandDoor> m_commandSlots;
};

template <class T>
class WindowRegistration : public WindowRegistrationBase {
 public:
  WindowRegistration() = default;
  ~WindowRegistration() {
    const bool current = m_instance != nullptr && *m_instance == m_self;
    if (current) *m_instance = nullptr;
    ClearSlots(current);
  }

  // Names the window in its global; the modes and kinds follow by chaining.
  WindowRegistrationBase& Register(T* window, T*& instance) {
    m_self = window;
    m_window = window;
    m_instance = &instance;
    instance = window;
    return *this;
  }

 private:
  T* m_self = nullptr;
  T** m_instance = nullptr;
};
