/*
 * Chooses between an animated cursor object on the Direct3D device and a plain system cursor
 * handle, and keeps the state behind both. IsSoftwareCursorShown makes the choice from
 * g_bSoftwareCursor and g_object, and the update, button and animation functions ask it on each
 * call, so deleting the object switches the pointer to the handle at the next update.
 * CreateCursorObject needs g_pD3DDevice to be set first, and RememberArrowCursor has to run before
 * the fall-back arrow is wanted.
 */
#include "shell/mouse_cursor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "platform/ini.h"
#include "render9/image_codec.h"
#include "shell/main_window.h"
#include "shell/preferences.h"
#include "shell/render_device.h"
#include "shell/shell_folders.h"
#include "ui/framework/animated_cursor.h"
#include "ui/screens/game/ui_commands_map.h"
#include "platform/safeguards.h"

bool g_bSoftwareCursor = true;

namespace {
HCURSOR g_current = nullptr;
HCURSOR g_arrow = nullptr;
std::unique_ptr<AnimatedCursor> g_object;
// The program's pointer images by id, loaded once.
std::map<int, HCURSOR> g_loaded;

// Null when no cursor was set and the arrow is not loaded yet; SetCursor then takes the pointer
// off the screen.
HCURSOR Current() { return g_current != nullptr ? g_current : g_arrow; }

// A failed load is stored as null too, so a missing image is looked up and logged once here, not
// at each change of map pointer.
HCURSOR AppCursor(int resourceId) {
  auto found = g_loaded.find(resourceId);
  if (found == g_loaded.end()) found = g_loaded.emplace(resourceId, LoadAppCursor(resourceId)).first;
  return found->second;
}

class MapPointer : public IMapPointer {
 public:
  void ShowMapPointer(const char* image, int systemCursor) override {
    if (IsSoftwareCursorShown()) {
      // The handle in g_current stays as it was; the next UpdateMouseCursor clears it.
      g_object->SetCursor(image);
    } else if (HCURSOR cursor = AppCursor(systemCursor)) {
      SetAppCursor(cursor);
    }
  }
};

}  // namespace

bool HasCursorObject() { return g_object != nullptr; }

AnimatedCursor* GetCursorObject() { return g_object.get(); }

IMapPointer& ProgramMapPointer() {
  static MapPointer pointer;
  return pointer;
}

HCURSOR LoadAppCursor(int resourceId) {
  const std::string folder = GetInstallPath() + "/gfx/Shell/";
  const std::string ini = folder + "Cursors.ini";
  const std::string section = std::to_string(resourceId);
  char file[260] = {};
  plat::ProfileGetString(section.c_str(), "File", "", file, sizeof(file), ini.c_str());
  // With no file name the load ends before the image is read; for id 104 the section looked up is
  // "104".
  if (file[0] == '\0') {
    DebugMessage("Cursor %d is not in %s.", resourceId, ini.c_str());
    return nullptr;
  }
  std::vector<BYTE> bytes;
  r9::img::Image image;
  const std::string path = folder + file;
  if (FAILED(r9::img::ReadFileBytes(path.c_str(), &bytes)) ||
      FAILED(r9::img::Decode(bytes.data(), bytes.size(), &image)) || image.levels.empty()) {
    DebugMessage("Cursor image %s could not be read.", path.c_str());
    return nullptr;
  }
  const UINT w = image.info.Width, h = image.info.Height;
  const std::vector<BYTE>& level = image.Level(0, 0);
  // The loop below reads four bytes for each pixel of level 0, so a shorter buffer would be read
  // past its end.
  if (level.size() < static_cast<std::size_t>(w) * h * 4) return nullptr;
  // Packs each pixel with its first byte lowest: the bytes 10 20 30 FF (hex) become 0xFF302010.
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < argb.size(); ++i)
    argb[i] = static_cast<std::uint32_t>(level[i * 4]) | (static_cast<std::uint32_t>(level[i * 4 + 1]) << 8) |
              (static_cast<std::uint32_t>(level[i * 4 + 2]) << 16) |
              (static_cast<std::uint32_t>(level[i * 4 + 3]) << 24);
  const int hotX = plat::ProfileGetInt(section.c_str(), "HotSpotX", 0, ini.c_str());
  const int hotY = plat::ProfileGetInt(section.c_str(), "HotSpotY", 0, ini.c_str());
  return plat::CreateColourCursor(argb, static_cast<int>(w), static_cast<int>(h), hotX, hotY);
}

HCURSOR SetAppCursor(HCURSOR cursor) {
  HCURSOR previous = g_current;
  g_current = cursor;
  SetCursor(cursor);
  return previous;
}

// Switching off shows the arrow at once. Switching on changes just the flag; the pointer follows
// at the next UpdateMouseCursor or OnSetCursorMessage.
void SetSoftwareCursor(bool on) {
  g_bSoftwareCursor = on;
  if (!on) SetAppCursor(g_arrow);
}

// Without a cursor object (the window system has not made one) the software
// cursor would leave the pointer invisible, so the system cursor shows.
bool IsSoftwareCursorShown() { return g_bSoftwareCursor && g_object != nullptr; }

void UpdateMouseCursor() {
  if (IsSoftwareCursorShown()) {
    // Drops the remembered handle, so that Current() gives the arrow, not an old map pointer, if
    // the software cursor goes away later.
    g_current = nullptr;
    SetCursor(nullptr);
    if (g_pD3DDevice != nullptr) g_pD3DDevice->ShowCursor(1);
    short x = 0, y = 0;
    GetMousePosition(x, y);
    g_object->SetPosition(x, y, g_bFullscreen, GetMainWindow());
  } else {
    SetCursor(Current());
  }
}

void OnSetCursorMessage() {
  if (IsSoftwareCursorShown()) {
    SetCursor(nullptr);
    if (g_pD3DDevice != nullptr) g_pD3DDevice->ShowCursor(1);
  } else {
    SetCursor(Current());
  }
}

void RememberArrowCursor() {
  if (g_arrow == nullptr) g_arrow = LoadArrowCursor();
}

void CreateCursorObject() {
  // Goes before the device check, so a call without a device leaves no object tied to an earlier
  // one.
  DeleteCursorObject();
  if (g_pD3DDevice == nullptr) return;
  // In a window the device cursor takes screen points.
  AnimatedCursor::SetClientToScreen(&ClientToScreen);
  const std::string folder = GetInstallPath() + "/gfx/Cursors/Default";
  g_object = std::make_unique<AnimatedCursor>(g_pD3DDevice, folder.c_str(), "Arrow.png");
  // An empty name is the sign that the image was not made. Keeping such an object would make
  // IsSoftwareCursorShown true and hide the system cursor with nothing in its place.
  if (g_object->CursorName().empty()) {
    DebugMessage("The cursor %s/Arrow.png could not be made: the system cursor shows.", folder.c_str());
    g_object.reset();
  }
}

void DeleteCursorObject() { g_object.reset(); }

void CursorObjectLostDevice() {
  // Tests the object alone, not g_bSoftwareCursor: an object that exists while the system cursor
  // shows must still follow the device's loss and reset.
  if (g_object != nullptr) g_object->OnLostDevice();
}

void CursorObjectResetDevice() {
  if (g_object != nullptr) g_object->OnResetDevice(g_pD3DDevice);
}

void CursorObjectButton(UINT message, LPARAM point) {
  if (IsSoftwareCursorShown()) g_object->OnMessage(nullptr, message, 0, point);
}

void AdvanceCursorObject(float seconds) {
  if (IsSoftwareCursorShown()) g_object->Animate(seconds);
}

void ResetCursorState() {
  DeleteCursorObject();
  g_bSoftwareCursor = true;
  g_current = nullptr;
  g_arrow = nullptr;
  g_loaded.clear();
}
