// Key maps: named tables that bind a key with its modifiers to an action
// number, with a handler and a target window. One KeyMapManager holds every
// map and the ordered list of active maps (the most recently activated
// first); keys that the focus window does not consume are offered to it.
//
// Keys are the window system's translated codes (kKey* below: Escape 0x100
// to Shift 0x11D); letters, digits and the other keys are their virtual-key
// codes ('A' = 65, Space = 32). Modifiers: 0x4000 Ctrl, 0x8000 Shift.
//
// The binding tables of the built-in maps and of the shell's maps are
// constant data here. Map ids of the shell are four letters read as one
// little-endian number ('SHIP' = 0x50494853).
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/win_types.h"

class MWin;
class KeyMap;

// Translated key codes.
enum : DWORD {
  kKeyEscape = 0x100,
  kKeyBackspace = 0x101,
  kKeyTab = 0x102,
  kKeyPause = 0x104,
  kKeyPageUp = 0x105,
  kKeyPageDown = 0x106,
  kKeyEnd = 0x107,
  kKeyHome = 0x108,
  kKeyLeft = 0x109,
  kKeyUp = 0x10A,
  kKeyRight = 0x10B,
  kKeyDown = 0x10C,
  kKeyInsert = 0x10D,
  kKeyDelete = 0x10E,
  kKeyEnter = 0x10F,
  kKeyF1 = 0x110,  // to F12 = 0x11B
  kKeyCtrl = 0x11C,
  kKeyShift = 0x11D,
  kKeySpace = 32,
};
enum : DWORD { kModCtrl = 0x4000, kModShift = 0x8000 };
enum : DWORD { kKeyInputKeyboard = 0x1 };

// One binding record; a record whose input mask is -1 (0xFFFFFFFF) ends a
// table.
struct KeyBindingRecord {
  DWORD key;
  DWORD modifiers;
  DWORD action;
  DWORD inputMask;
  DWORD toggleBits;
};
constexpr DWORD kKeyTableEnd = 0xFFFFFFFFu;

constexpr DWORD KeyMapId(const char (&letters)[5]) {
  return static_cast<DWORD>(static_cast<unsigned char>(letters[0])) |
         static_cast<DWORD>(static_cast<unsigned char>(letters[1])) << 8 |
         static_cast<DWORD>(static_cast<unsigned char>(letters[2])) << 16 |
         static_cast<DWORD>(static_cast<unsigned char>(letters[3])) << 24;
}

namespace keymaps {

// A keyboard binding whose toggle bits are its action.
constexpr KeyBindingRecord Bind(DWORD key, DWORD modifiers, DWORD action) {
  return KeyBindingRecord{key, modifiers, action, kKeyInputKeyboard, action};
}
constexpr KeyBindingRecord kEnd{0, 0, 0, kKeyTableEnd, 0};
constexpr DWORD kCS = kModCtrl | kModShift;

inline constexpr char kPopupName[] = "PopupKeyMap";
inline constexpr KeyBindingRecord kPopup[] = {
    Bind(kKeyEscape, 0, 1), Bind(kKeySpace, 0, 2), Bind('Y', 0, 3), Bind('N', 0, 4), kEnd};

inline constexpr char kDefaultEditFieldName[] = "DefaultEditFieldKeyMap";
inline constexpr KeyBindingRecord kDefaultEditField[] = {Bind(kKeyEscape, 0, 1), Bind(kKeySpace, 0, 2), kEnd};

inline constexpr char kShipName[] = "Ship01";
constexpr DWORD kShipId = KeyMapId("SHIP");
inline constexpr KeyBindingRecord kShip[] = {
    Bind(kKeyUp, 0, 1),   Bind(kKeyDown, 0, 2),     Bind(kKeyLeft, 0, 4), Bind(kKeyRight, 0, 8),
    Bind(kKeyHome, 0, 16), Bind(kKeyPageUp, 0, 32), Bind(kKeyEnd, 0, 64), Bind(kKeyPageDown, 0, 128),
    kEnd};

inline constexpr char kGameScreenName[] = "GameScr";
constexpr DWORD kGameScreenId = KeyMapId("MAIN");
inline constexpr KeyBindingRecord kGameScreen[] = {
    Bind('1', kModCtrl, 55),  Bind('2', kModCtrl, 56),   Bind('3', kModCtrl, 57),  Bind('4', kModCtrl, 58),
    Bind('5', kModCtrl, 59),  Bind('6', kModCtrl, 60),   Bind('7', kModCtrl, 61),  Bind('8', kModCtrl, 62),
    Bind('9', kModCtrl, 63),  Bind('0', kModCtrl, 64),   Bind('F', kModCtrl, 32),  Bind('L', kModCtrl, 34),
    Bind('L', kCS, 76),       Bind('N', kModCtrl, 31),   Bind('S', kModCtrl, 33),  Bind('M', kCS, 37),
    Bind('M', kModCtrl, 37),  Bind(kKeyUp, kModCtrl, 65), Bind(kKeyDown, kModCtrl, 66),
    Bind(kKeyLeft, kModCtrl, 67), Bind(kKeyRight, kModCtrl, 68), Bind(kKeyUp, kModShift, 69),
    Bind(kKeyDown, kModShift, 70), Bind(kKeyLeft, kModShift, 71), Bind(kKeyRight, kModShift, 72),
    Bind(kKeyF1, 0, 39),      Bind(kKeyF1 + 1, 0, 40),   Bind(kKeyF1 + 2, 0, 41),  Bind(kKeyF1 + 3, 0, 42),
    Bind(kKeyF1 + 4, 0, 43),  Bind(kKeyF1 + 5, 0, 44),   Bind(kKeyF1 + 6, 0, 45),  Bind(kKeyF1 + 7, 0, 30),
    Bind(kKeyF1 + 8, 0, 46),  Bind(kKeyF1 + 9, 0, 47),   Bind(kKeyF1 + 10, 0, 48), Bind(kKeyEnter, 0, 3),
    Bind(kKeyPause, 0, 18),   Bind(kKeyEscape, 0, 30),   kEnd};

// The galaxy map window's own keys (the game keys' second map).
inline constexpr char kStarMapName[] = "StarMapKeys";
constexpr DWORD kStarMapId = KeyMapId("SMAP");
inline constexpr KeyBindingRecord kStarMap[] = {
    Bind('Z', 0, 73),         Bind('X', 0, 74),         Bind('F', kModShift, 35), Bind('P', kModShift, 51),
    Bind('S', kModShift, 38), Bind('G', kModCtrl, 36),  Bind('M', kModShift, 75), Bind('A', 0, 12),
    Bind('B', 0, 9),          Bind('C', 0, 21),         Bind('D', 0, 7),          Bind('F', 0, 10),
    Bind('G', 0, 8),          Bind('H', 0, 49),         Bind('I', 0, 50),         Bind('J', 0, 19),
    Bind('K', 0, 13),         Bind('L', 0, 20),         Bind('M', 0, 77),         Bind('P', 0, 16),
    Bind('R', 0, 15),         Bind('S', 0, 6),          Bind('T', 0, 22),         Bind('U', 0, 11),
    Bind('W', 0, 14),         Bind(kKeyTab, 0, 1),      Bind(kKeySpace, 0, 4),    Bind(kKeyDelete, 0, 5),
    Bind(kKeyBackspace, 0, 52), Bind(0xBB, 0, 23),      Bind(0xBD, 0, 24),        Bind(0x6B, 0, 53),
    Bind(0x6D, 0, 54),        Bind('1', 0, 25),         Bind('2', 0, 26),         Bind('3', 0, 27),
    Bind('4', 0, 28),         Bind('5', 0, 29),         kEnd};

inline constexpr char kCheatName[] = "CheatKeys";
constexpr DWORD kCheatId = KeyMapId("CHET");
inline constexpr KeyBindingRecord kCheat[] = {
    Bind('A', kCS, 0xA00000),        Bind('B', kCS, 0x1000),         Bind('C', kCS, 0x2000000),
    Bind('D', kCS, 0x3000),          Bind('E', kCS, 0x500000),       Bind('F', kCS, 0x1000000),
    Bind('G', kCS, 0x7000000),       Bind('H', kCS, 0x4000),         Bind('I', kCS, 0x5000000),
    Bind('J', kCS, 0x6000),          Bind('M', kCS, 0x100000),       Bind('O', kCS, 0x9000),
    Bind('P', kCS, 0x20000),         Bind('R', kCS, 0x700),          Bind('T', kCS, 0x300000),
    Bind('U', kCS, 0x3000000),       Bind('V', kCS, 0x900000),       Bind('W', kCS, 0x40000),
    Bind('Z', kCS, 0x60000),         Bind('A', kModCtrl, 0x800),     Bind('B', kModCtrl, 0x900),
    Bind('C', kModCtrl, 0x200),      Bind('D', kModCtrl, 0x2000),    Bind('E', kModCtrl, 0x80000),
    Bind('H', kModCtrl, 0x500),      Bind('I', kModCtrl, 0x400000),  Bind('K', kModCtrl, 0x800000),
    Bind('J', kModCtrl, 0x5000),     Bind('L', kModCtrl, 0x7000),    Bind('M', kModCtrl, 0x300),
    Bind('O', kModCtrl, 0x8000),     Bind('P', kModCtrl, 0x10000),   Bind('R', kModCtrl, 0x600),
    Bind('T', kModCtrl, 0x100),      Bind('U', kModCtrl, 0x400),     Bind('V', kModCtrl, 0x70000),
    Bind('W', kModCtrl, 0x30000),    Bind('X', kModCtrl, 0x200000),  Bind('Y', kModCtrl, 0x6000000),
    Bind('Z', kModCtrl, 0x50000),    Bind('U', kModShift, 0x90000),  Bind('W', kModShift, 0x600000),
    Bind('L', kModShift, 0x700000),  Bind('X', kCS, 0x90000000),     kEnd};

}  // namespace keymaps

// Called for every matched binding with (target, action, pressed), and once
// with action -1 and the map's address as value when a target and handler
// are set. The value is pointer-sized to carry that address.
using KeyMapHandler = void (*)(MWin* target, DWORD action, std::uintptr_t value);

struct KeyBinding {
  DWORD key = 0;
  DWORD modifiers = 0;
  DWORD action = 0;
  DWORD inputMask = 0;
  DWORD toggleBits = 0;
};

struct KeyActionState {
  DWORD action = 0;
  DWORD state = 0;
};

class KeyMap {
 public:
  // Names longer than this are refused by the manager.
  static constexpr size_t kMaxName = 39;

  explicit KeyMap(const char* mapName);

  void SetBindings(const KeyBindingRecord* table);
  void SetTarget(MWin* newTarget, KeyMapHandler newHandler);

  std::string name;
  std::vector<KeyBinding> bindings;
  std::vector<KeyActionState> actionStates;
  KeyMapHandler handler = nullptr;
  MWin* target = nullptr;
  DWORD id = 0xFFFFFFFFu;
  DWORD active = 0;
  DWORD heldKeys = 0;

  // The last pressed value of an action; 0 when the map does not bind it.
  DWORD ActionState(DWORD action) const;
};

class KeyMapManager {
 public:
  KeyMapManager() = default;
  ~KeyMapManager() { DestroyAll(); }
  KeyMapManager(const KeyMapManager&) = delete;
  KeyMapManager& operator=(const KeyMapManager&) = delete;

  // Null (logged) for a null name or one over 39 characters: a cut name
  // would merge two maps.
  KeyMap* CreateMap(const char* name, KeyMapHandler handler, MWin* target, const KeyBindingRecord* bindings,
                    DWORD id);
  KeyMap* FindMap(const char* name) const;
  // 1 for an unknown name, else 0.
  int Activate(const char* name, int deactivateOthers);
  void Deactivate(const char* name);
  void DeactivateAll();
  int SetMapTarget(const char* name, MWin* target, KeyMapHandler handler);
  void DestroyAll();
  // Maps whose target is the window lose target and handler (the window is
  // being destroyed).
  void ForgetTarget(const MWin* window);
  // 0 when a binding matched, 1 when none did.
  int Dispatch(DWORD key, DWORD modifiers, DWORD inputMask, DWORD pressed);

  const std::deque<KeyMap*>& ActiveMaps() const { return activeMaps_; }
  const std::deque<KeyMap*>& AllMaps() const { return allMaps_; }

 private:
  std::deque<KeyMap*> allMaps_;
  std::deque<KeyMap*> activeMaps_;
};

// The built-in maps' handlers: a press of a bound action hides the target.
void PopupKeyMapHandler(MWin* target, DWORD action, std::uintptr_t value);
void DefaultEditFieldKeyMapHandler(MWin* target, DWORD action, std::uintptr_t value);

// The manager the window system uses (the shell's one for the run).
void SetKeyMapManager(KeyMapManager* manager);
KeyMapManager* GetKeyMapManager();
