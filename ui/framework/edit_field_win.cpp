/*
 * Runs a screen window whose controls come from a definition. A message goes first to the control
 * group, then past an optional tap to the screen's OnMessage. Creating the controls supplies the
 * table of names and ids, so the calls that take a name depend on it; they find the id and then
 * work on the control with that id. Setters look their control up afresh and change nothing on it
 * when it is absent. Showing and hiding the screen also activates and deactivates its key map.
 */
#include "ui/framework/edit_field_win.h"

#include <cstdio>
#include <cstring>

#include "core/debug_log.h"
#include "platform/text.h"
#include "scene3d/resource_manager.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/named_textures.h"
#include "ui/framework/push_button.h"
#include "ui/framework/texture_painter.h"
#include "platform/safeguards.h"

EditFieldMessageTap g_EditFieldMessageTap = nullptr;

namespace {

// Null-safe: a missing text equals nothing.
bool SameNameNoCase(const char* a, const char* b) {
  return a != nullptr && b != nullptr && plat::EqualsNoCase(a, b);
}

// Tells the handlers EnableKeyMap installs from one a screen chose itself; SetPopup relies on the
// difference.
bool IsDefaultHandler(KeyMapHandler handler) {
  return handler == PopupKeyMapHandler || handler == DefaultEditFieldKeyMapHandler;
}

}  // namespace

// A nonzero result from the control group ends delivery, so neither the tap nor OnMessage sees a
// message that a control consumed. The tap only observes: OnMessage runs after it in any case and
// alone decides the result.
LONG EditFieldWinProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* screen = dynamic_cast<classEditFieldWin*>(window);
  if (screen == nullptr) return 0;
  if (screen->controlGroup != nullptr && !screen->efGroup.definitions.empty()) {
    const LONG consumed = screen->controlGroup->HandleMessage(screen->efGroup, message, wparam, lparam);
    if (consumed != 0) return consumed;
  }
  if (g_EditFieldMessageTap != nullptr) g_EditFieldMessageTap(screen, message, wparam, lparam);
  return screen->OnMessage(window, message, wparam, lparam);
}

// Leaves the screen hidden, as large as the application's screen and without controls until
// CreateFromDefinition runs. Virtual calls made here reach this class's versions, because a
// derived part does not exist yet.
classEditFieldWin::classEditFieldWin(MWin* parentWindow)
    : MWin(parentWindow), controlGroup(new MWinEditFields) {
  id = NextWindowId();
  PopKeyMap();
  Hide(0);  // screens start hidden
  efGroup.owner = this;
  IPlumvexAppHooks* hooks = GetAppHooks();
  SetPosition(0, 0);
  SetSize(hooks->GetScreenWidth(), hooks->GetScreenHeight());
  messageProc = EditFieldWinProc;
  fieldType = 1;
}

classEditFieldWin::~classEditFieldWin() {
  objIdMap.clear();
  delete controlGroup;
  // EditFieldWinProc tests this pointer before it uses the group.
  controlGroup = nullptr;
  MWin::StopTicks();
}

int classEditFieldWin::CreateFromDefinition(const char* path, std::vector<EFDXObjectDef>* cache,
                                            bool toolTips) {
  return controlGroup->CreateDX(efGroup, path, &objIdMap, GetAppHooks()->GetDevice(), cache, toolTips);
}

// The flag is stored before EnableKeyMap is called, because that method reads isPopup to choose
// between the popup map and the default one.
void classEditFieldWin::SetPopup(DWORD flag) {
  isPopup = flag;
  BringToFront(flag);
  // A screen's own key map stays; only the built-in ones follow the kind.
  if (keyMapEnabled != 0 && IsDefaultHandler(keyMapHandler)) EnableKeyMap(1);
}

// Unlike Show, this has no early return: hiding a hidden screen asks for the deactivation again.
void classEditFieldWin::Hide(int mode) {
  PopKeyMap();
  MWin::Hide(mode);
}

void classEditFieldWin::Show() {
  if ((flags & MWF_HIDDEN) == 0) return;  // a shown window pushes nothing again
  MWin::Show();
  PushKeyMap();
  // Refresh comes before UpdateFields so that bound values it changes reach the controls in the
  // same call.
  if (refreshOnShow != 0) Refresh();
  if (!efGroup.definitions.empty()) UpdateFields();
}

// Activates the map and then points it at this screen. Maps are found by name and the built-in
// names are shared between screens, so without the second step the keys could still go to the
// screen that last set the map.
void classEditFieldWin::PushKeyMap() {
  KeyMapManager* manager = GetKeyMapManager();
  if (manager == nullptr || keyMapEnabled == 0 || keyMapName.empty()) return;
  manager->Activate(keyMapName.c_str(), 0);
  manager->SetMapTarget(keyMapName.c_str(), this, keyMapHandler);
}

void classEditFieldWin::PopKeyMap() {
  KeyMapManager* manager = GetKeyMapManager();
  if (manager == nullptr || keyMapEnabled == 0 || keyMapName.empty()) return;
  manager->Deactivate(keyMapName.c_str());
}

void classEditFieldWin::UpdateIfCreated() {
  if (IsCreated() != 0) UpdateFields();
}

// Passing 0xFFFF in place of a field id covers the whole group. Before the first BindField there
// is nothing to update from, and the call does nothing.
void classEditFieldWin::UpdateFields() {
  if (fieldsBound != 0) EditFieldsUpdate(controlGroup, efGroup, 0xFFFF);
}

void classEditFieldWin::UpdateField(WORD fieldId) {
  if (fieldsBound != 0) EditFieldsUpdate(controlGroup, efGroup, fieldId);
}

// This version only clears the flag, so a request made through SetRefreshOnShow lasts for one
// Show.
void classEditFieldWin::Refresh() { refreshOnShow = 0; }

// A mouse-transparent control is passed over by the pointer and could not show its tip, so the
// flag is taken off, even for a null text. The hit-test flags are recomputed only when that
// changed something.
void classEditFieldWin::SetFieldToolTip(WORD fieldId, const char* text) {
  MWin* control = GetFieldWindow(fieldId);
  if (control == nullptr) return;
  control->SetToolTipText(text);
  if ((control->flags & MWF_MOUSE_TRANSPARENT) != 0) {
    control->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
    UpdateHitTestFlags();
  }
}

// Claims the pointer and activation messages that the controls did not consume; other kinds return
// 0 as unhandled.
LONG classEditFieldWin::OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) {
  switch (MWinKind(message)) {
    case MWIN_MSG_MOUSE_MOVE:
    case MWIN_MSG_LCLICK:
    case MWIN_MSG_RCLICK:
    case MWIN_MSG_WHEEL:
    case MWIN_MSG_ACTIVATE:
      return 1;
    default:
      return 0;
  }
}

// ---- Field access by field id ----------------------------------------------

void classEditFieldWin::SetFieldText(WORD fieldId, const char* text) {
  if (MWin* control = GetFieldWindow(fieldId)) control->SetText(text);
}

// Null means that no control has the id, so callers must test for it before using the text.
const char* classEditFieldWin::GetFieldText(WORD fieldId) const {
  MWin* control = GetFieldWindow(fieldId);
  return control != nullptr ? control->GetText() : nullptr;
}

void classEditFieldWin::SetFieldEntryText(WORD fieldId, const char* text, DWORD maxLength) {
  auto* field = dynamic_cast<EntryField*>(GetFieldWindow(fieldId));
  if (field == nullptr) return;
  // The limit is set before the text, so the new text meets the new limit and not the old one. A
  // maxLength of 0 keeps the current limit.
  if (field->IsFixedSize() && maxLength != 0) field->SetMaxLength(maxLength);
  field->SetText(text);
}

void classEditFieldWin::SetReadOnlyField(WORD fieldId, bool readOnly) {
  auto* field = dynamic_cast<EntryField*>(GetFieldWindow(fieldId));
  if (field == nullptr) return;
  field->SetReadOnly(readOnly);
  field->OnStateChanged();
}

const char* classEditFieldWin::GetFieldEntryText(WORD fieldId) const {
  auto* field = dynamic_cast<EntryField*>(GetFieldWindow(fieldId));
  return field != nullptr ? field->GetText() : nullptr;
}

// The value -1 reads "-1" when signed and "4294967295" when unsigned. A suffix follows after one
// space. The longest number takes 11 characters, which leaves 39 for the suffix ahead of the
// terminator.
void classEditFieldWin::SetFieldNumber(WORD fieldId, LONG value, bool isSigned, const char* suffix) {
  MWin* control = GetFieldWindow(fieldId);
  if (control == nullptr) return;
  // The text field held 52 bytes: a long suffix is cut, never overrun.
  char buffer[52];
  if (suffix != nullptr) {
    if (isSigned)
      std::snprintf(buffer, sizeof buffer, "%ld %s", static_cast<long>(value), suffix);
    else
      std::snprintf(buffer, sizeof buffer, "%lu %s", static_cast<unsigned long>(static_cast<ULONG>(value)),
                    suffix);
  } else if (isSigned) {
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value));
  } else {
    std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(static_cast<ULONG>(value)));
  }
  control->SetText(buffer);
}

void classEditFieldWin::FitToField(WORD fieldId) {
  if (MWin* control = GetFieldWindow(fieldId)) SetSize(control->width, control->height);
}

// Moves the screen onto its back control and puts that control at the screen's origin. A back
// control spanning 100,50 to 500,350 gives a screen of 400 by 300 at 100,50. The rectangle is read
// once, before anything moves. FitToField, by contrast, takes over only the size.
bool classEditFieldWin::FitToBackControl(WORD backId) {
  MWin* back = GetFieldWindow(backId);
  if (back == nullptr) return false;
  const RECT r = back->GetRect();
  SetPosition(r.left, r.top);
  SetSize(r.right - r.left, r.bottom - r.top);
  back->SetPosition(0, 0);
  return true;
}

void classEditFieldWin::SetFieldTextColour(WORD fieldId, D3DCOLOR argb) {
  if (MWin* control = GetFieldWindow(fieldId)) control->SetTextColour(argb);
}

// Components are masked, not clamped: 256 becomes 0, where PackColour would stop at 255. The casts
// come before the shifts because an alpha of 255 shifted by 24 would overflow a signed int.
void classEditFieldWin::SetFieldTextColourRGBA(WORD fieldId, int red, int green, int blue, int alpha) {
  SetFieldTextColour(fieldId,
                     static_cast<D3DCOLOR>(alpha & 0xFF) << 24 | static_cast<D3DCOLOR>(red & 0xFF) << 16 |
                         static_cast<D3DCOLOR>(green & 0xFF) << 8 | static_cast<D3DCOLOR>(blue & 0xFF));
}

void classEditFieldWin::SetFieldTransparent(WORD fieldId, bool transparent, bool update) {
  MWin* control = GetFieldWindow(fieldId);
  if (control == nullptr) return;
  if (transparent)
    control->flags |= MWF_MOUSE_TRANSPARENT;
  else
    control->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
  // With update false the recomputation is left to a later call, so a run of changes needs it only
  // once.
  if (update) UpdateHitTestFlags();
}

void classEditFieldWin::SetFieldDisabled(WORD fieldId, DWORD disabledFlag, DWORD showLook) {
  if (MWin* control = GetFieldWindow(fieldId)) control->SetDisabled(disabledFlag, showLook);
}

// Also turns the button's hover highlight off, when unchecking too, and nothing here turns it on
// again. Controls that are not a PushButton are left alone, and IsFieldChecked reports false for
// them.
void classEditFieldWin::SetFieldChecked(WORD fieldId, bool checked) {
  if (auto* button = dynamic_cast<PushButton*>(GetFieldWindow(fieldId))) {
    button->SetHoverHighlight(0);
    button->SetChecked(checked ? 1 : 0);
  }
}

bool classEditFieldWin::IsFieldChecked(WORD fieldId) const {
  auto* button = dynamic_cast<PushButton*>(GetFieldWindow(fieldId));
  return button != nullptr && button->IsChecked() != 0;
}

void classEditFieldWin::SetFieldHidden(WORD fieldId, bool hide, bool parentInstead) {
  MWin* control = GetFieldWindow(fieldId);
  if (control == nullptr) return;
  // Acts on the container, and so on everything else inside it; a control without a parent is used
  // itself.
  if (parentInstead && control->parent != nullptr) control = control->parent;
  if (hide)
    control->Hide(1);
  else
    control->Show();
}

// Opens the gate that UpdateFields and UpdateField test. Those calls pass no pointer, so the group
// works from the one bound here, which must stay valid as long as updates can run.
void classEditFieldWin::BindField(WORD fieldId, void* pointer) {
  fieldsBound = 1;
  MWinEditFields::BindField(efGroup, fieldId, pointer);
}

void classEditFieldWin::SetRefreshOnShow(classEditFieldWin* window, DWORD flag) {
  if (window != nullptr) window->refreshOnShow = flag;
}

// ---- Field access by name ---------------------------------------------------

WORD classEditFieldWin::GetFieldId(const char* name) const {
  WORD id16 = 0xFFFF;
  FindFieldId(name, &id16);
  return id16;
}

// Gives 1 and the id, or 0 and 0xFFFF; outId may be null when only the result matters. A null name
// counts as a miss without a lookup. Misses are logged, so probing for optional names fills the
// log.
int classEditFieldWin::FindFieldId(const char* name, WORD* outId) const {
  auto it = name != nullptr ? objIdMap.find(name) : objIdMap.end();
  if (it == objIdMap.end()) {
    DebugMessage("%s: Cannot find OBJID %s", this->name, name != nullptr ? name : "(null)");
    if (outId != nullptr) *outId = 0xFFFF;
    return 0;
  }
  if (outId != nullptr) *outId = it->second;
  return 1;
}

int classEditFieldWin::FindFieldIdInt(const char* name, int* outId) const {
  WORD id16 = 0xFFFF;
  const int found = FindFieldId(name, &id16);
  // A miss becomes -1, because 0xFFFF widened to int would be 65535 and look like an id.
  if (outId != nullptr) *outId = found != 0 ? id16 : -1;
  return found;
}

LONG classEditFieldWin::SetFieldTextByName(const char* name, const char* text) {
  const WORD fieldId = GetFieldId(name);
  if (fieldId == 0xFFFF) return 0;
  MWin* control = GetFieldWindow(fieldId);
  if (control == nullptr) return 0;
  control->SetText(text);
  return 1;
}

// Returns the id even when no control has it, whereas SetFieldTextByName returns 1 only if a
// control received the text.
DWORD classEditFieldWin::SetNamedFieldText(const char* name, const char* text) {
  const WORD fieldId = GetFieldId(name);
  if (fieldId != 0xFFFF) SetFieldText(fieldId, text);
  return fieldId;
}

// ---- Pictures ----------------------------------------------------------------

void classEditFieldWin::SetPictureFrame(WORD fieldId, const char* fileName) {
  auto* frame = dynamic_cast<PictureFrame*>(GetFieldWindow(fieldId));
  if (frame == nullptr) return;
  TexturePainter* painter = frame->texturePainter;
  if (fileName == nullptr) {
    if (painter != nullptr) painter->Clear();
    frame->pictureName.clear();
    return;
  }
  // The resolved name is the one compared and stored, so two spellings that lead to the same file
  // count as one picture. A name that does not resolve is used as given.
  const char* resolved = ResourceManagerFindFile(fileName);
  const std::string name = resolved != nullptr ? resolved : fileName;
  if (name == frame->pictureName) return;
  // Stored before loading, so a texture that fails to load is not tried again on each call with
  // the same name.
  frame->pictureName = name;
  if (painter != nullptr) {
    IDirect3DDevice9* device = GetAppHooks()->GetDevice();
    IDirect3DTexture9* texture =
        GetTextureFromGlobalResourceManager(device, nullptr, name.c_str(), nullptr, true);
    // The old picture goes even if the new texture is missing, which leaves the frame empty
    // instead of showing a stale image.
    painter->Clear();
    if (texture != nullptr) {
      painter->AddStateTexture(device, name.c_str(), texture, 1, false);
      painter->SetAlpha(frame->alpha);
      texture->Release();  // the painter keeps its own reference
    }
  } else {
    DebugMessage("SetPictureFrame ver 1: TexturePainter is NULL. File: %s", name.c_str());
  }
  frame->SetImageState(1);
}

DWORD classEditFieldWin::SetPictureFrameByName(const char* name, const char* fileName) {
  const WORD fieldId = GetFieldId(name);
  if (fieldId != 0xFFFF) SetPictureFrame(fieldId, fileName);
  return fieldId;
}

void classEditFieldWin::SetPictureFrameTexture(WORD fieldId, const char* name, IDirect3DTexture9* texture,
                                               bool clearFirst, bool tile) {
  auto* frame = dynamic_cast<PictureFrame*>(GetFieldWindow(fieldId));
  if (frame == nullptr) return;
  TexturePainter* painter = frame->texturePainter;
  if (name == nullptr) {
    if (painter != nullptr) painter->Clear();
    frame->pictureName.clear();
    return;
  }
  // Lets a new texture under an unchanged name pass the comparison below, which would otherwise
  // skip it.
  if (clearFirst) frame->pictureName.clear();
  // From here on one reference is held either way, and the Release at the end gives it back: a
  // caller's texture gains one, and a texture found by name is treated as arriving with its own.
  if (texture != nullptr)
    texture->AddRef();
  else
    texture = FindNamedTexture(name);
  if (texture == nullptr) {
    // Without any texture the name is taken as a file to load.
    SetPictureFrame(fieldId, name);
    return;
  }
  // Names are compared and stored as given here, not resolved as in SetPictureFrame.
  if (frame->pictureName != name) {
    frame->pictureName = name;
    if (painter != nullptr) {
      painter->Clear();
      painter->tileX = painter->tileY = tile;
      painter->AddStateTexture(GetAppHooks()->GetDevice(), name, texture, 1, false);
      painter->SetAlpha(frame->alpha);
    } else {
      DebugMessage("SetPictureFrame ver 2: TexturePainter is NULL. File: %s", name);
    }
    frame->SetImageState(1);
  }
  // Outside the comparison, so the reference is also given back when the picture was already in
  // place.
  texture->Release();
}

// ---- Key maps -------------------------------------------------------------------

void classEditFieldWin::SetKeyMap(const char* mapName, const KeyBindingRecord* bindings,
                                  KeyMapHandler handler) {
  // Remembered even without a manager, since PushKeyMap reads these fields when the screen is
  // shown.
  keyMapName = mapName != nullptr ? mapName : "";
  keyMapHandler = handler;
  keyMapBindings = bindings;
  KeyMapManager* manager = GetKeyMapManager();
  if (manager == nullptr || mapName == nullptr) return;
  // An existing map of this name is taken over, bindings and target both, instead of being created
  // twice.
  if (KeyMap* map = manager->FindMap(mapName)) {
    map->SetBindings(bindings);
    map->SetTarget(this, handler);
  } else {
    // The last argument is the inverted window id cut to 16 bits: id 5 gives 0xFFFA.
    manager->CreateMap(mapName, handler, this, bindings, static_cast<DWORD>(static_cast<WORD>(~id)));
  }
}

// Replaces whatever map was set with a built-in one, so a screen's own SetKeyMap has to come after
// this call. The map is only registered here; PushKeyMap activates it.
void classEditFieldWin::EnableKeyMap(DWORD flag) {
  keyMapEnabled = flag;
  if (flag != 0) {
    if (isPopup != 0)
      SetKeyMap(keymaps::kPopupName, keymaps::kPopup, PopupKeyMapHandler);
    else
      SetKeyMap(keymaps::kDefaultEditFieldName, keymaps::kDefaultEditField, DefaultEditFieldKeyMapHandler);
  } else {
    keyMapName.clear();
    keyMapHandler = nullptr;
    keyMapBindings = nullptr;
  }
}

// ---- Layout from definitions -----------------------------------------------------

int classEditFieldWin::FindObjectDefByName(const std::vector<EFDXObjectDef>& objects, const char* name,
                                           EFDXObjectDef& out) {
  // The first match wins, ignoring case. Without a match out keeps its old content, so it may be
  // read only after a result of 1.
  for (const EFDXObjectDef& object : objects) {
    if (SameNameNoCase(object.objId.c_str(), name)) {
      out = object;
      return 1;
    }
  }
  return 0;
}

void classEditFieldWin::ApplyObjectLayout(const std::vector<EFDXObjectDef>& objects, MWin* window) {
  if (window == nullptr) return;
  // An explicit stack: a subtree is skipped with a window that has no
  // definition, and windows can nest as deep as a definition allows.
  std::vector<MWin*> pending{window};
  EFDXObjectDef def;
  while (!pending.empty()) {
    MWin* current = pending.back();
    pending.pop_back();
    if (FindObjectDefByName(objects, current->name, def) == 0) continue;
    // A window is placed before its children, because their layout reads the parent's rectangle.
    RelayoutEFWindows(def, current);
    // Pushed last to first so that they come off in child order: for A, B, C the stack yields A,
    // then A's subtree, then B.
    for (int i = current->ChildCount() - 1; i >= 0; --i)
      if (MWin* child = current->GetChildAt(i)) pending.push_back(child);
  }
}

void RelayoutEFWindows(const EFDXObjectDef& definition, MWin* window) {
  if (window == nullptr) return;
  // Both rectangles are read before the window moves, so the result depends on the old layout of
  // this window and the current one of its parent. A window without a parent is given an empty
  // parent rectangle.
  const RECT own = window->GetRect();
  const RECT parent = window->parent != nullptr ? window->parent->GetRect() : RECT{0, 0, 0, 0};
  IPlumvexAppHooks* hooks = GetAppHooks();
  const RECT rect = RelayoutRect(definition, own, parent, hooks->GetScreenWidth(), hooks->GetScreenHeight());
  window->SetPosition(rect.left, rect.top);
  window->SetSize(rect.right - rect.left, rect.bottom - rect.top);
}
