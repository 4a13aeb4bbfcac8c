// Key maps and their manager.
#include "ui/framework/key_maps.h"

#include <algorithm>
#include <cstring>

#include "core/debug_log.h"
#include "ui/framework/mwin.h"
#include "platform/safeguards.h"

namespace {
KeyMapManager* g_KeyMapManager = nullptr;
}  // namespace

void SetKeyMapManager(KeyMapManager* manager) { g_KeyMapManager = manager; }
KeyMapManager* GetKeyMapManager() { return g_KeyMapManager; }

KeyMap::KeyMap(const char* mapName) : name(mapName != nullptr ? mapName : "") {}

// The table must end with a record whose input mask is kKeyTableEnd, or the loop runs past it.
// Bindings that share an action share one state: both 'M' records of kGameScreen give
// kGameKeyMusic a single entry. A null table leaves the map empty.
void KeyMap::SetBindings(const KeyBindingRecord* table) {
  bindings.clear();
  actionStates.clear();
  if (table == nullptr) return;
  for (const KeyBindingRecord* record = table; record->inputMask != kKeyTableEnd; ++record) {
    bindings.push_back(KeyBinding{record->key, record->modifiers, record->action, record->inputMask,
                                  record->toggleBits});
    const bool known = std::any_of(actionStates.begin(), actionStates.end(),
                                   [&](const KeyActionState& s) { return s.action == record->action; });
    if (!known) actionStates.push_back(KeyActionState{record->action, 0});
  }
}

void KeyMap::SetTarget(MWin* newTarget, KeyMapHandler newHandler) {
  target = newTarget;
  handler = newHandler;
  // The handler is called here even when the target is null, so it must cope with that.
  if (handler != nullptr) handler(target, 0xFFFFFFFFu, reinterpret_cast<std::uintptr_t>(this));
}

DWORD KeyMap::ActionState(DWORD action) const {
  for (const KeyActionState& s : actionStates)
    if (s.action == action) return s.state;
  return 0;
}

KeyMap* KeyMapManager::CreateMap(const char* name, KeyMapHandler handler, MWin* target,
                                 const KeyBindingRecord* bindings, DWORD id) {
  if (name == nullptr || std::strlen(name) > KeyMap::kMaxName) {
    DebugError("Key map name \"%.60s\" is longer than %zu characters; map not created.", name ? name : "",
               KeyMap::kMaxName);
    return nullptr;
  }
  auto* map = new KeyMap(name);
  allMaps_.push_back(map);
  map->id = id;
  // Bindings go in before the target, as SetTarget passes the map's address to the handler, which
  // then finds a filled map. The manager owns the map until DestroyAll.
  map->SetBindings(bindings);
  map->SetTarget(target, handler);
  return map;
}

KeyMap* KeyMapManager::FindMap(const char* name) const {
  if (name == nullptr) return nullptr;
  for (KeyMap* map : allMaps_)
    if (map->name == name) return map;
  return nullptr;
}

int KeyMapManager::Activate(const char* name, int deactivateOthers) {
  // This runs before the lookup, so an unknown name still leaves no map active.
  if (deactivateOthers == 1) DeactivateAll();
  KeyMap* map = FindMap(name);
  if (map == nullptr) return 1;
  map->active |= 1;
  // A map that is already active keeps its place in the order; only a newly added one goes to the
  // front.
  if (std::find(activeMaps_.begin(), activeMaps_.end(), map) == activeMaps_.end()) activeMaps_.push_front(map);
  return 0;
}

void KeyMapManager::Deactivate(const char* name) {
  KeyMap* map = FindMap(name);
  if (map == nullptr) return;
  map->active &= ~1u;
  activeMaps_.erase(std::remove(activeMaps_.begin(), activeMaps_.end(), map), activeMaps_.end());
}

void KeyMapManager::DeactivateAll() {
  for (KeyMap* map : allMaps_) map->active &= ~1u;
  activeMaps_.clear();
}

int KeyMapManager::SetMapTarget(const char* name, MWin* target, KeyMapHandler handler) {
  KeyMap* map = FindMap(name);
  if (map == nullptr) return 1;
  map->SetTarget(target, handler);
  return 0;
}

void KeyMapManager::DestroyAll() {
  activeMaps_.clear();
  for (KeyMap* map : allMaps_) delete map;
  allMaps_.clear();
}

void KeyMapManager::ForgetTarget(const MWin* window) {
  for (KeyMap* map : allMaps_) {
    if (map->target != window) continue;
    // The fields are cleared directly, since SetTarget would call a handler. The map stays active
    // and still consumes its keys.
    map->target = nullptr;
    map->handler = nullptr;
  }
}

int KeyMapManager::Dispatch(DWORD key, DWORD modifiers, DWORD inputMask, DWORD pressed) {
  // A handler may hide or free windows: they wait for the end of the key.
  MWinDeliveryScope scope;
  for (KeyMap* map : activeMaps_) {
    for (const KeyBinding& binding : map->bindings) {
      // Modifiers must match exactly, so Ctrl+L and Ctrl+Shift+L are separate bindings. The first
      // match in the most forward map takes the key, even without a handler.
      if ((binding.inputMask & inputMask) == 0 || binding.key != key || binding.modifiers != modifiers) continue;
      for (KeyActionState& s : map->actionStates)
        if (s.action == binding.action) s.state = pressed;
      // heldKeys gathers the bits of the keys that are down: in kShip, Up (1) and Right (8)
      // together give 9, and releasing Up leaves 8.
      if (binding.toggleBits != 0) {
        if (pressed != 0) {
          map->heldKeys |= binding.toggleBits;
        } else {
          map->heldKeys &= ~binding.toggleBits;
        }
      }
      // The handler may change the active list: nothing of it is read after.
      if (map->handler != nullptr) map->handler(map->target, binding.action, pressed);
      return 0;
    }
  }
  return 1;
}

void PopupKeyMapHandler(MWin* target, DWORD action, std::uintptr_t value) {
  // A value of 0 is a key release. The call from SetTarget carries action 0xFFFFFFFF and fails the
  // range test below.
  if (target == nullptr || value == 0) return;
  if (action >= 1 && action <= 4) target->Hide(1);
}

void DefaultEditFieldKeyMapHandler(MWin* target, DWORD action, std::uintptr_t value) {
  if (target == nullptr || value == 0) return;
  // Space, bound to action 2 in kDefaultEditField, is consumed by Dispatch but does nothing here.
  if (action == 1) target->Hide(1);
}
