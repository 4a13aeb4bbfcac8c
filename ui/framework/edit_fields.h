// The control group of a screen window: MWinEditFields::CreateDX builds one
// child control per object of the screen's definition (by type: static
// strings, buttons, picture frames, fonts that style their parent, and the
// custom types a screen registers under its own TAGs) and keeps one
// EFDefinition per object. Afterwards EditFieldsUpdate moves bound values
// into the controls and HandleMessage turns the controls' notifications into
// field notifications for the screen: kind << 16 | field id.
//
// Bound values: a definition holds the value's address (flag
// EFDEF_DIRECT, set by BindField) or an offset into the group's bound
// record. Bound String buffers hold the field's maximum + 1 bytes.
//
// Types whose controls other parts of the window system bring (entry
// fields, lists, sliders, scrollbars, formatted text, combo boxes,
// spinners, graphs) are plain windows, logged as unknown types, until their
// rows join CreateDX, EditFieldsUpdate and HandleMessage.
//
// Ownership: the group owns its definitions; the controls are children of
// the windows of the tree; a PictureFrame's message context is its own.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "render9/d3d9.h"
#include "ui/framework/mwin.h"
#include "ui/framework/screen_definition.h"

class MWinEditFields;

// One control of a screen.
struct EFDefinition {
  static constexpr std::size_t kNameBytes = 50;
  char name[kNameBytes] = {};
  int type = -1;  // EFType, a custom code, or -1 at the end
  DWORD flags = 0;
  std::uintptr_t value = 0;  // an offset into the bound record, or with EFDEF_DIRECT the address
  DWORD mask = 0;
  DWORD maximum = 0;
  WORD windowId = 0xFFFF;
  WORD fieldId = 0;
};

struct EFGroup {
  void* boundRecord = nullptr;
  std::uintptr_t offset = 0;
  MWin* owner = nullptr;
  WORD firstWindowId = 0;
  // Empty until CreateDX made controls.
  std::vector<EFDefinition> definitions;
};

// The address of a definition's bound value, or null when it has none.
void* BoundValueAddress(const EFGroup& group, const EFDefinition& definition);

using EFCustomFactory = MWin* (*)(MWin* parent, void* memoryManager, WORD windowId, EFDefinition& definition,
                                  WORD* ownerId, IDirect3DDevice9* device);
using EFCustomUpdate = void (*)(MWin* control, void* value, EFDefinition& definition);
using EFCustomMessage = void (*)(MWin* control, DWORD& message, WPARAM wparam, LPARAM lparam, void* value,
                                 EFDefinition& definition, DWORD* state, LONG& result);

struct EFCustomType {
  static constexpr std::size_t kMaxName = 99;
  int code = 0;
  std::string name;
  EFCustomFactory factory = nullptr;
  EFCustomUpdate update = nullptr;
  EFCustomMessage message = nullptr;
};

// The definition's images into the painter (states 1 to 4 with an image and
// a non-zero alpha, the numbered ones whatever their alpha); the loaded
// states as bits (state - 1), 0x10 for numbered images.
DWORD LoadPainterStates(TexturePainter& painter, const EFDXObjectDef& def, IDirect3DDevice9* device);

// The image control of Frame, PictureBox and PictureFrame objects.
class PictureFrame : public MWin {
 public:
  explicit PictureFrame(MWin* parent) : MWin(parent) {}
  ~PictureFrame() override = default;
  void SetColour(BYTE red, BYTE green, BYTE blue) override;
  void SetColourARGB(D3DCOLOR argb) override;

  std::string pictureName;
  BYTE alpha = 255;
  // The control group that built it; ControlCallbackForward passes its
  // messages to the group's owner window.
  struct Context {
    EFGroup* group = nullptr;
    MWinEditFields* container = nullptr;
  } context;
};

// PictureFrame controls' message procedure: the call goes on unchanged to
// the owner window of the control's group.
LONG ControlCallbackForward(MWin* control, DWORD message, WPARAM wparam, LPARAM lparam);

class MWinEditFields {
 public:
  MWinEditFields() = default;
  ~MWinEditFields() { Reset(); }
  MWinEditFields(const MWinEditFields&) = delete;
  MWinEditFields& operator=(const MWinEditFields&) = delete;

  // 0 on success, 1 on failure (logged). nameMap gets OBJID -> field id;
  // a cache, when given and empty, is filled with the converted records, and
  // when full it replaces reading the definition.
  int CreateDX(EFGroup& group, const char* path, std::map<std::string, WORD>* nameMap,
               IDirect3DDevice9* device, std::vector<EFDXObjectDef>* cache, bool toolTips);
  // 0 when registered; 1 for a code below EF_TYPE_FIRST_CUSTOM (read
  // unsigned), one already registered, or a name over 99 characters.
  int RegisterCustomType(int code, EFCustomFactory factory, EFCustomUpdate update, EFCustomMessage message,
                         const char* name);
  const EFCustomType* FindCustomType(int code) const;
  // Exact, case-sensitive.
  const EFCustomType* FindCustomTypeByName(const char* name) const;
  void Reset();

  // 0 when the field was found, 1 when not.
  static int BindField(EFGroup& group, WORD fieldId, void* address);
  static int WindowIdOfField(const EFGroup& group, WORD fieldId);
  static int FieldOfWindowId(const EFGroup& group, WORD windowId);
  MWin* GetFieldWindow(WORD fieldId) const;

  // 1 when the message is consumed; the message word may be rewritten.
  LONG HandleMessage(EFGroup& group, DWORD& message, WPARAM& wparam, LPARAM& lparam);

  EFGroup* Group() const { return group_; }

 private:
  friend int EditFieldsUpdate(MWinEditFields* container, EFGroup& group, WORD fieldId);
  // Creates the control of one definition (or configures an existing
  // window); null when the object makes no window.
  MWin* MakeControl(EFGroup& group, const EFDXObjectDef& def, MWin* parent, EFDefinition& out,
                    IDirect3DDevice9* device);
  void ApplyFont(const EFDXObjectDef& def, MWin* target, IDirect3DDevice9* device);
  void LinkToParentControl(MWin* control, const EFDXObjectDef& def);

  // The rows of sliders, scrollbars, lists and texts
  // (edit_fields_lists.cpp). MakeListControl: true when the object is theirs
  // (*control: its window, or null when it makes none). UpdateListControl
  // and ListControlMessage: true when the type is theirs.
  bool MakeListControl(const EFDXObjectDef& def, MWin* parent, EFDefinition& out, IDirect3DDevice9* device,
                       MWin** control);
  void AttachSliderThumb(const EFDXObjectDef& def, MWin* parent, IDirect3DDevice9* device);
  static bool UpdateListControl(const EFDefinition& def, MWin* control, void* address);
  static bool ListControlMessage(const EFDefinition& def, MWin* control, void* address, DWORD message,
                                 WPARAM wparam, LPARAM lparam, bool* changed, bool* refreshNow);
  // Shows the control's tooltip at the hover point (control coordinates).
  static void ShowFieldToolTip(MWin* control, LPARAM point);
  // The slider a later "Tab" object without a slider parent belongs to.
  MWin* lastSlider_ = nullptr;

  DWORD state_[4] = {};
  std::list<EFCustomType> customTypes_;  // newest first
  EFGroup* group_ = nullptr;
  bool ownsDefinitions_ = false;
};

// Fills the controls of the field (every field for 0xFFFF) from their bound
// values; 1 when the group has no definitions.
int EditFieldsUpdate(MWinEditFields* container, EFGroup& group, WORD fieldId);
