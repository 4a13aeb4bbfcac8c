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
#include "ui/framework/game_key_actions.h"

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
    Bind('1', kModCtrl, kGameKeyDiplomacySlot0), Bind('2', kModCtrl, kGameKeyDiplomacySlot1),
    Bind('3', kModCtrl, kGameKeyDiplomacySlot2), Bind('4', kModCtrl, kGameKeyDiplomacySlot3),
    Bind('5', kModCtrl, kGameKeyDiplomacySlot4), Bind('6', kModCtrl, kGameKeyDiplomacySlot5),
    Bind('7', kModCtrl, kGameKeyDiplomacySlot6), Bind('8', kModCtrl, kGameKeyDiplomacySlot7),
    Bind('9', kModCtrl, kGameKeyDiplomacySlot8), Bind('0', kModCtrl, kGameKeyDiplomacySlot9),
    Bind('F', kModCtrl, kGameKeyFrameRate), Bind('L', kModCtrl, kGameKeySaveGame),
    Bind('L', kCS, kGameKeyPolyCount), Bind('N', kModCtrl, kGameKeyRestart),
    Bind('S', kModCtrl, kGameKeyQuickSave), Bind('M', kCS, kGameKeyMusic),
    Bind('M', kModCtrl, kGameKeyMusic), Bind(kKeyUp, kModCtrl, kGameKeyTurnCameraUp),
    Bind(kKeyDown, kModCtrl, kGameKeyTurnCameraDown), Bind(kKeyLeft, kModCtrl, kGameKeyTurnCameraLeft),
    Bind(kKeyRight, kModCtrl, kGameKeyTurnCameraRight), Bind(kKeyUp, kModShift, kGameKeyScrollUp),
    Bind(kKeyDown, kModShift, kGameKeyScrollDown), Bind(kKeyLeft, kModShift, kGameKeyScrollLeft),
    Bind(kKeyRight, kModShift, kGameKeyScrollRight), Bind(kKeyF1, 0, kGameKeyShipList),
    Bind(kKeyF1 + 1, 0, kGameKeyPlanetList), Bind(kKeyF1 + 2, 0, kGameKeyResearchScreen),
    Bind(kKeyF1 + 3, 0, kGameKeyDomesticScreen), Bind(kKeyF1 + 4, 0, kGameKeyForeignScreen),
    Bind(kKeyF1 + 5, 0, kGameKeyCivManagerScreen), Bind(kKeyF1 + 6, 0, kGameKeyShipYardScreen),
    Bind(kKeyF1 + 7, 0, kGameKeyOptions), Bind(kKeyF1 + 8, 0, kGameKeyShipDesignScreen),
    Bind(kKeyF1 + 9, 0, kGameKeyMapScreen), Bind(kKeyF1 + 10, 0, kGameKeyMaximiseMap),
    Bind(kKeyEnter, 0, kGameKeyEndTurn), Bind(kKeyPause, 0, kGameKeyToggleLoading),
    Bind(kKeyEscape, 0, kGameKeyOptions),
    kEnd};

// The galaxy map window's own keys (the game keys' second map).
inline constexpr char kStarMapName[] = "StarMapKeys";
constexpr DWORD kStarMapId = KeyMapId("SMAP");
inline constexpr KeyBindingRecord kStarMap[] = {
    Bind('Z', 0, kGameKeyPreviousColony), Bind('X', 0, kGameKeyNextColony),
    Bind('F', kModShift, kGameKeyStrongestFleet), Bind('P', kModShift, kGameKeyFirstPlanet),
    Bind('S', kModShift, kGameKeyStrongestShip), Bind('G', kModCtrl, kGameKeyGrid),
    Bind('M', kModShift, kGameKeyAutoImprove), Bind('A', 0, kGameKeyAutoSurvey),
    Bind('B', 0, kGameKeyStarbase), Bind('C', 0, kGameKeyCentreOnSelection),
    Bind('D', 0, kGameKeyDetails), Bind('F', 0, kGameKeyFormFleet),
    Bind('G', 0, kGameKeyGuard), Bind('H', 0, kGameKeyHomePlanet),
    Bind('I', 0, kGameKeyStarport), Bind('J', 0, kGameKeyQuickProject),
    Bind('K', 0, kGameKeyAutoAttack), Bind('L', 0, kGameKeyLaunchPoint),
    Bind('M', 0, kGameKeyMiningBase), Bind('P', 0, kGameKeyTargetMode),
    Bind('R', 0, kGameKeyAutoRetreat), Bind('S', 0, kGameKeySentry),
    Bind('T', 0, kGameKeyRallyPoints), Bind('U', 0, kGameKeyDisbandFleet),
    Bind('W', 0, kGameKeySectorSweep), Bind(kKeyTab, 0, kGameKeyNextUnit),
    Bind(kKeySpace, 0, kGameKeySkipUnit), Bind(kKeyDelete, 0, kGameKeyScrap),
    Bind(kKeyBackspace, 0, kGameKeyTogglePanel), Bind(0xBB, 0, kGameKeyZoomIn),
    Bind(0xBD, 0, kGameKeyZoomOut), Bind(0x6B, 0, kGameKeyMiniMapZoomIn),
    Bind(0x6D, 0, kGameKeyMiniMapZoomOut), Bind('1', 0, kGameKeyCameraPreset0),
    Bind('2', 0, kGameKeyCameraPreset1), Bind('3', 0, kGameKeyCameraPreset2),
    Bind('4', 0, kGameKeyCameraPreset3), Bind('5', 0, kGameKeyCameraPreset4),
    kEnd};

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
