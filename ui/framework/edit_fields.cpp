/*
 * Builds a screen's child controls from its converted definition and then carries values both ways
 * between those controls and the data bound to them. CreateDX walks the objects in order, lets
 * MakeControl create each window, and stores one EFDefinition per object, which ties an OBJID and
 * field id to a window id. EditFieldsUpdate goes from bound data to controls, and HandleMessage
 * goes back, storing what the user changed and swapping the window id in the message for the field
 * id. Both find the data through BoundValueAddress. Custom types have to be registered before
 * CreateDX, which looks them up by tag.
 */
#include "ui/framework/edit_fields.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/debug_log.h"
#include "core/mem_manager.h"
#include "core/resource_pack.h"
#include "core/string_table.h"
#include "platform/files.h"
#include "ui/framework/app_hooks.h"
#include "ui/framework/combo_box.h"
#include "ui/framework/entry_field.h"
#include "ui/framework/galleries.h"
#include "ui/framework/list_box.h"
#include "ui/framework/font_manager.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/screen_registry.h"
#include "ui/framework/spinner.h"
#include "ui/framework/texture_painter.h"
#include "ui/framework/value_displays.h"
#include "platform/safeguards.h"

namespace {

// Window flags the builder sets: 0x200 marks a control made from a
// definition; 0x80 is cleared on a control whose parent lacks it.
constexpr DWORD kMadeFromDefinition = 0x200;
constexpr DWORD kInheritedFlag = 0x80;

// The message kind that asks the screen to fill a list.
constexpr DWORD kFillListKind = 0x8300;
// The kind of a field notification after a bound value changed.
constexpr DWORD kValueChangedKind = 0x8301;

// Names longer than kNameBytes - 1 are cut so the terminator fits. The name map in CreateDX keeps
// the whole OBJID, so the two can differ for long names.
void CopyName(char (&out)[EFDefinition::kNameBytes], const std::string& name) {
  const std::size_t length = std::min(name.size(), EFDefinition::kNameBytes - 1);
  std::memcpy(out, name.data(), length);
  out[length] = '\0';
}

// The extension is compared with its dot and without regard to case, so "main.dxpack" matches.
bool IsPackagePath(const std::string& path) {
  char ext[plat::MAX_EXT];
  plat::SplitPath(path.c_str(), nullptr, nullptr, nullptr, ext);
  for (char& c : ext) c = plat::ToUpperAscii(c);
  return std::strcmp(ext, ".DXPACK") == 0;
}

// Drops directory and extension: "screens/options.dxpack" gives "options", the form CreateDX uses
// as the table name for tool tips.
std::string BaseName(const char* path) {
  char fname[plat::MAX_FNAME];
  plat::SplitPath(path, nullptr, nullptr, fname, nullptr);
  return fname;
}

}  // namespace

// The definition's images into the painter: states 1 to 4 when they have an
// image and a non-zero alpha, the numbered ones whatever their alpha.
// Answers which of the states 1 to 4 got images (bit state - 1) and 0x10
// when numbered images exist.
DWORD LoadPainterStates(TexturePainter& painter, const EFDXObjectDef& def, IDirect3DDevice9* device) {
  // One test serves both the count and the load below, so the number announced to the painter
  // matches the images it is given. State 5 is never loaded, whatever the definition holds for it.
  auto loaded = [&def](UINT state, const std::string& path) {
    return !path.empty() && state != 5 && (state > 4 || def.GetStateAlpha(state) != 0);
  };
  // The painter is told how many images to expect before the first one arrives, which is why the
  // map is walked twice.
  UINT count = 0;
  for (const auto& [state, path] : def.stateImages) count += loaded(state, path) ? 1 : 0;
  painter.ExpectStateImages(count);
  DWORD report = 0;
  for (const auto& [state, path] : def.stateImages) {
    if (!loaded(state, path)) continue;
    const int alpha = def.GetStateAlpha(state);
    // The colour is white with the state's alpha in the top byte: alpha 128 gives 0x80FFFFFF.
    painter.SetStateColour(static_cast<D3DCOLOR>(alpha & 0xFF) << 24 | 0x00FFFFFFu, state);
    painter.AddStateImage(device, path.c_str(), state, false);
    // Images for states 1, 3 and 7 report 0x1, 0x4 and 0x10, together 0x15.
    report |= state <= 4 ? 1u << (state - 1) : 0x10u;
  }
  return report;
}

void* BoundValueAddress(const EFGroup& group, const EFDefinition& definition) {
  // A direct binding names its address; an unbound one (0) has none even
  // when the group has a record, since its offset would be meaningless.
  if ((definition.flags & EFDEF_DIRECT) != 0) return reinterpret_cast<void*>(definition.value);
  // Without the direct flag the value is a byte offset inside the group's record: group offset 100
  // and value 12 address byte 112. A group with no record gives null, which EditFieldsUpdate takes
  // as a field to skip.
  if (group.boundRecord != nullptr)
    return static_cast<char*>(group.boundRecord) + group.offset + definition.value;
  return nullptr;
}

// ---- PictureFrame ----------------------------------------------------------

void PictureFrame::SetColour(BYTE red, BYTE green, BYTE blue) {
  // Takes the alpha from the frame itself: alpha 255 with 16, 32, 48 becomes 0xFF102030.
  SetColourARGB(static_cast<D3DCOLOR>(alpha) << 24 | static_cast<D3DCOLOR>(red) << 16 |
                static_cast<D3DCOLOR>(green) << 8 | blue);
}

// The frame's painter gets the new colour with the frame's own alpha, and only while colourizing
// is on. The children are passed argb unchanged, including its alpha byte, whether or not the
// frame itself was coloured.
void PictureFrame::SetColourARGB(D3DCOLOR argb) {
  if (colourize != 0 && texturePainter != nullptr)
    texturePainter->SetColourARGB((argb & 0x00FFFFFFu) | static_cast<D3DCOLOR>(alpha) << 24, false);
  // Held for the whole walk so the child list cannot change under the index for anyone who takes
  // the same lock. It is recursive, so a child's call may take it again on this thread.
  std::lock_guard<std::recursive_mutex> lock(childLock);
  for (int i = 0; i < ChildCount(); ++i)
    if (MWin* child = GetChildAt(i)) child->SetColourARGB(argb);
}

// Installed by MakeControl on frames, picture boxes and picture frames. It hands the message on
// unchanged but names the group's owner as the receiving window, so notifications from controls
// nested inside a frame reach the screen. Without a group, an owner or an owner procedure the
// answer is 0.
LONG ControlCallbackForward(MWin* control, DWORD message, WPARAM wparam, LPARAM lparam) {
  auto* frame = dynamic_cast<PictureFrame*>(control);
  if (frame == nullptr || frame->context.group == nullptr) return 0;
  MWin* owner = frame->context.group->owner;
  if (owner == nullptr || owner->messageProc == nullptr) return 0;
  return owner->messageProc(owner, message, wparam, lparam);
}

// ---- MWinEditFields: custom types and lookups ------------------------------

int MWinEditFields::RegisterCustomType(int code, EFCustomFactory factory, EFCustomUpdate update,
                                       EFCustomMessage message, const char* name) {
  // Codes are 32-bit type words read unsigned, as the message dispatch reads
  // them: the movie control's 0x80000001 is a custom code, not a negative one.
  if (static_cast<DWORD>(code) < EF_TYPE_FIRST_CUSTOM || FindCustomType(code) != nullptr) return 1;
  // A name of exactly kMaxName characters is still accepted. Refusals answer 1 and leave the list
  // as it was.
  if (name != nullptr && std::strlen(name) > EFCustomType::kMaxName) {
    DebugMessage("Custom edit field type %d refused: its name is over %zu characters", code,
                 EFCustomType::kMaxName);
    return 1;
  }
  EFCustomType type;
  type.code = code;
  type.name = name != nullptr ? name : "";
  type.factory = factory;
  type.update = update;
  type.message = message;
  // Newest first matters for names: only codes are checked for duplicates, so when two types share
  // a name, the lookup by name finds the one registered last.
  customTypes_.push_front(type);
  return 0;
}

const EFCustomType* MWinEditFields::FindCustomType(int code) const {
  for (const EFCustomType& type : customTypes_)
    if (type.code == code) return &type;
  return nullptr;
}

// The match is exact and case-sensitive; MakeControl passes the definition's tag here.
const EFCustomType* MWinEditFields::FindCustomTypeByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const EFCustomType& type : customTypes_)
    if (type.name == name) return &type;
  return nullptr;
}

// Clears the group's definitions only when CreateDX was run on this container, so a group whose
// definitions came from elsewhere keeps them. The custom types go too and must be registered again
// before the next CreateDX that uses them.
void MWinEditFields::Reset() {
  if (ownsDefinitions_ && group_ != nullptr) group_->definitions.clear();
  ownsDefinitions_ = false;
  std::memset(state_, 0, sizeof state_);
  customTypes_.clear();
}

// Rebinds the first definition with this field id, passing over list entries, and answers 1 when
// there is none. The control itself is not touched: it shows the new value at the next
// EditFieldsUpdate.
int MWinEditFields::BindField(EFGroup& group, WORD fieldId, void* address) {
  for (EFDefinition& def : group.definitions) {
    if (def.type == EF_TYPE_LISTBOX_ENTRY || def.fieldId != fieldId) continue;
    def.value = reinterpret_cast<std::uintptr_t>(address);
    if (address != nullptr)
      def.flags |= EFDEF_DIRECT;
    else
      def.flags &= ~static_cast<DWORD>(EFDEF_DIRECT);
    return 0;
  }
  return 1;
}

// The int answer leaves room for -1 beside every WORD id. It means either that the field is
// unknown or that its definition made no control, which is stored as 0xFFFF.
int MWinEditFields::WindowIdOfField(const EFGroup& group, WORD fieldId) {
  for (const EFDefinition& def : group.definitions)
    if (def.type != EF_TYPE_LISTBOX_ENTRY && def.fieldId == fieldId)
      return def.windowId == 0xFFFF ? -1 : def.windowId;
  return -1;
}

int MWinEditFields::FieldOfWindowId(const EFGroup& group, WORD windowId) {
  for (const EFDefinition& def : group.definitions)
    if (def.type != EF_TYPE_LISTBOX_ENTRY && def.windowId == windowId) return def.fieldId;
  return -1;
}

// Works only after CreateDX has set group_. The id is looked up in the definitions first and then
// searched for under the owner on each call, so no window pointer is kept that could outlive its
// control.
MWin* MWinEditFields::GetFieldWindow(WORD fieldId) const {
  if (group_ == nullptr || group_->owner == nullptr) return nullptr;
  const int windowId = WindowIdOfField(*group_, fieldId);
  return windowId < 0 ? nullptr : group_->owner->FindWindowById(static_cast<WORD>(windowId));
}

// ---- CreateDX --------------------------------------------------------------

void MWinEditFields::ApplyFont(const EFDXObjectDef& def, MWin* target, IDirect3DDevice9* device) {
  // The target is the control the font object names as its parent. CreateDX sets fieldType right
  // after making a control, so the checks below work only when the font comes later in the
  // definition than its control.
  DWORD format = 276;  // DT_WORDBREAK | DT_NOCLIP | DT_VCENTER
  DWORD alignment = static_cast<DWORD>(def.alignment);
  if (target->fieldType == EF_TYPE_FORMATTED_TEXT) {
    // The same flags as 276 but without DT_VCENTER, so the text starts at the top.
    format = 272;
  } else if (target->fieldType == EF_TYPE_LISTBOX) {
    format = 32;
  } else if (target->fieldType == EF_TYPE_BUTTON && (def.left != 0 || def.top != 0)) {
    // A button with a text offset is placed by that offset, so the centring bits 1 and 4 are
    // dropped. Alignment 5 gives 0x110 and alignment 2 gives 0x112. Alignment is then zeroed
    // because it is already part of the format and would be added twice.
    format = (alignment & ~5u) | 0x110;
    alignment = 0;
  }
  // This is a sum, so 276 with alignment 1 gives 277. It equals combining the flags only while the
  // alignment shares no bit with the format.
  target->textFormat = format + alignment;
  target->hoverTextColour = def.hoverFontColour;
  target->SetTextColour(def.fontColour);
  if (def.textBorder != 0) {
    target->flags |= MWF_TEXT_OUTLINE;
    target->SetTextEffectDistance(1);
    target->textEffectColour = def.borderColour;
  }
  // With no font manager, or when the font cannot be made, the target keeps the font it had. Bold
  // and italic count only when they are exactly 1.
  if (FontManager* fonts = GetAppHooks()->GetFontManager()) {
    std::string name;
    if (SUCCEEDED(fonts->FindOrCreateFont(name, def.fontFace, def.fontSize, def.bold == 1, def.italic == 1,
                                          device, true)))
      target->SetFontName(name.c_str());
  }
  // For a font object, left and top are the offset of the text inside its control, not a place on
  // the screen.
  target->SetTextOffset(def.left, def.top);
}

MWin* MWinEditFields::MakeControl(EFGroup& group, const EFDXObjectDef& def, MWin* parent, EFDefinition& out,
                                  IDirect3DDevice9* device) {
  MWin* owner = group.owner;
  // List-type controls get the first claim. A true answer ends the work even when it yields no
  // control, so null from here does not mean that the type is unknown.
  if (MWin* listControl = nullptr; MakeListControl(def, parent, out, device, &listControl)) return listControl;
  switch (def.type) {
    case EF_TYPE_STATIC_STRING: {
      auto* label = new StaticString(parent, NextWindowId(), 0);
      label->SetTextOffset(0, 0);
      // Clicks on a label go to what lies behind it. CreateDX takes this flag off again when the
      // label has a tool tip, and LinkToParentControl does so for a spinner's display.
      label->flags |= MWF_MOUSE_TRANSPARENT;
      return label;
    }
    case EF_TYPE_BUTTON: {
      auto* button = new PushButton(parent, NextWindowId());
      // Only the two exact spellings make the builder's checkbox; the
      // conversion's flag ignores case.
      if (def.tag == "Checkbox" || def.tag == "CheckBox") {
        button->SetHoverHighlight(0);
        // Replaces the mask CreateDX took from the definition's minimum, so the checkbox follows
        // bit 0 of its bound value.
        out.mask = 1;
      } else {
        button->SetHoverHighlight(1);
      }
      return button;
    }
    case EF_TYPE_FRAME:
    case EF_TYPE_PICTURE_BOX:
    case EF_TYPE_PICTURE_FRAME: {
      auto* frame = new PictureFrame(parent);
      frame->SetName(def.objId.c_str());
      frame->id = NextWindowId();
      // The context is a member of the frame, so the pointer stored in messageContext lives
      // exactly as long as the frame. ControlCallbackForward reads the group from it to find the
      // owner.
      frame->context.group = &group;
      frame->context.container = this;
      frame->messageContext = &frame->context;
      frame->messageProc = ControlCallbackForward;
      if (def.type == EF_TYPE_FRAME) frame->flags |= MWF_MOUSE_TRANSPARENT;
      const int alpha = def.GetStateAlpha(1);
      // A picture frame with alpha 0 becomes fully opaque, 255, while a frame or picture box with
      // alpha 0 keeps 0.
      frame->alpha = static_cast<BYTE>(alpha == 0 && def.type == EF_TYPE_PICTURE_FRAME ? 255 : alpha);
      return frame;
    }
    case EF_TYPE_FONT:
      // A font restyles its parent and makes no window, so its definition is stored with window id
      // 0xFFFF.
      ApplyFont(def, parent, device);
      return nullptr;
    // ---- entry and value controls
    case EF_TYPE_STRING: {
      auto* field = new EntryField(parent, &g_EditFieldsMemManager, NextWindowId());
      field->SetTextOffset(2, 2);
      // The same maximum bounds the bound buffer, which holds maximum + 1 bytes, so the entry
      // field and the copy in HandleMessage agree on the longest text.
      field->SetMaxLength(static_cast<DWORD>(def.maximum));
      field->SetFixedSize(true);
      return field;
    }
    case EF_TYPE_COMBO_BOX:
      return new ComboBox(parent, NextWindowId());
    case EF_TYPE_SLIDESHOW: {
      // It gets the same context as a picture frame, but no forwarding procedure is installed on
      // it here.
      auto* show = new SlideShow(parent);
      show->SetName(def.objId.c_str());
      show->id = NextWindowId();
      show->context.group = &group;
      show->context.container = this;
      show->messageContext = &show->context;
      return show;
    }
    case EF_TYPE_SPINNER:
    case EF_TYPE_IMAGE_SELECT_WND:
    case EF_TYPE_PICTOGRAPH:
    case EF_TYPE_PIE_BAR:
    case EF_TYPE_PIE_GRAPH:
    case EF_TYPE_DIAL: {
      // The casts give the branches the one type a conditional expression needs. The case labels
      // above leave Dial as the remaining possibility.
      MWin* made = def.type == EF_TYPE_SPINNER            ? static_cast<MWin*>(new Spinner(parent))
                   : def.type == EF_TYPE_IMAGE_SELECT_WND ? static_cast<MWin*>(new ImageSelectWnd(parent))
                   : def.type == EF_TYPE_PICTOGRAPH       ? static_cast<MWin*>(new PictoGraph(parent))
                   : def.type == EF_TYPE_PIE_BAR          ? static_cast<MWin*>(new PieBar(parent))
                   : def.type == EF_TYPE_PIE_GRAPH        ? static_cast<MWin*>(new PieGraph(parent))
                                                          : static_cast<MWin*>(new Dial(parent));
      made->SetName(def.objId.c_str());
      made->id = NextWindowId();
      return made;
    }
    case EF_TYPE_LISTBOX_ENTRY:
      return nullptr;  // it configures its list
    default:
      break;
  }
  // Custom types are looked up only for type codes outside the built-in range, so a tag cannot
  // replace a built-in control.
  if (def.type < EF_TYPE_STRING || def.type > EF_TYPE_DIAL) {
    if (const EFCustomType* custom = FindCustomTypeByName(def.tag.c_str())) {
      // The definition is filled in before the factory runs, since the factory receives it.
      // CreateDX writes name, flags, maximum and field id again afterwards, but keeps the type and
      // mask left here. Without the custom code in type, later updates and messages would not find
      // the custom type.
      CopyName(out.name, def.objId);
      out.flags = def.flags;
      out.maximum = static_cast<DWORD>(def.maximum);
      out.mask = static_cast<DWORD>(def.minimum);
      out.type = custom->code;
      out.fieldId = static_cast<WORD>(def.fieldId);
      return custom->factory != nullptr ? custom->factory(parent, nullptr, NextWindowId(), out, &owner->id,
                                                          GetAppHooks()->GetDevice())
                                        : nullptr;
    }
  }
  DebugError("%s: Unknown edit field %s type: %s", owner->name, def.objId.c_str(), def.tag.c_str());
  // An unknown type still gets a window, so its position is kept and later objects that name it as
  // parent find it.
  auto* plain = new MWin(parent);
  plain->id = NextWindowId();
  return plain;
}

// Parts of combo boxes, spinners and galleries: the parent control takes
// them as its list, buttons, text or picture slots, with the window ids it answers to.
void MWinEditFields::LinkToParentControl(MWin* control, const EFDXObjectDef& def) {
  MWin* parent = control->parent;
  // A case-sensitive search anywhere in the OBJID, so "ButtonUpOne" contains both "Up" and "One".
  auto has = [&](const char* word) { return def.objId.find(word) != std::string::npos; };
  if (auto* combo = dynamic_cast<ComboBox*>(parent)) {
    if (auto* list = dynamic_cast<ListBox*>(control)) {
      combo->list = list;
      // A drop-down list chooses on one click, as a player expects of it.
      list->flags = (list->flags & ~static_cast<DWORD>(LBF_MULTIPLE)) | LBF_CLICK_SELECTS;
      // The list starts closed, whatever the definition's own hide flag says.
      list->Hide(1);
    } else if (auto* label = dynamic_cast<StaticString*>(control)) {
      combo->textWindow = label;
    } else if (auto* button = dynamic_cast<PushButton*>(control)) {
      combo->button = button;
      button->SetHoverHighlight(0);
    }
  } else if (auto* spinner = dynamic_cast<Spinner*>(parent)) {
    // The type check keeps out other controls that are also StaticStrings by class; only a plain
    // label becomes the display.
    if (auto* label = dynamic_cast<StaticString*>(control); label != nullptr && def.type == EF_TYPE_STATIC_STRING) {
      spinner->display = label;
      // The display has to receive the mouse itself, which labels otherwise let through.
      label->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
      // The spinner's parts carry fixed ids in place of the ones from NextWindowId. CreateDX
      // copies the id into the definition after this step, so the definition records the fixed
      // one.
      label->id = kSpinnerDisplayId;
    } else if (auto* button = dynamic_cast<PushButton*>(control)) {
      if (has("Up")) {
        spinner->upButton = button;
        button->id = kSpinnerUpId;
      } else if (has("Down")) {
        spinner->downButton = button;
        button->id = kSpinnerDownId;
      }
    }
  } else if (auto* gallery = dynamic_cast<ImageSelectWnd*>(parent)) {
    if (auto* button = dynamic_cast<PushButton*>(control)) {
      // The four gallery buttons get ids by name: Right or Down is 0, Left or Up is 1, and with
      // "One" they are 2 and 3. Id 0 survives because CreateDX replaces zero ids before it calls
      // this method.
      const bool one = has("One");
      if (has("Left") || has("Up"))
        button->id = one ? 3 : 1;
      else if (has("Right") || has("Down"))
        button->id = one ? 2 : 0;
    } else if (dynamic_cast<PictureFrame*>(control) != nullptr && dynamic_cast<SlideShow*>(control) == nullptr) {
      // Picture frames become slots in the order the definition lists them. Slide shows are kept
      // out by the second cast.
      gallery->AddSlot(control);
    }
  }
}

int MWinEditFields::CreateDX(EFGroup& group, const char* path, std::map<std::string, WORD>* nameMap,
                             IDirect3DDevice9* device, std::vector<EFDXObjectDef>* cache, bool toolTips) {
  // Set before anything can fail, so even after an answer of 1 this container refers to the group.
  // The group's definitions are replaced only at the end of a successful build.
  ownsDefinitions_ = true;
  group.firstWindowId = static_cast<WORD>(g_WindowIdCounter + 1);
  group_ = &group;
  std::memset(state_, 0, sizeof state_);
  if (path == nullptr) {
    DebugMessage("No filename passed to MWinEditFields::CreateDX.");
    return 1;
  }
  if (GetAppHooks()->IsDebugMode()) DebugMessage("Parsing %s", path);
  MWin* owner = group.owner;
  if (owner == nullptr) return 1;
  const std::string screenPath = ResolveScreenPath(path);

  std::vector<EFDXObjectDef> converted;
  const std::vector<EFDXObjectDef>* defs = &converted;
  std::string loadedPath = screenPath;
  // A filled cache skips loading and conversion; an empty one is filled at the end of this call,
  // for the next build.
  if (cache != nullptr && !cache->empty()) {
    defs = cache;
  } else {
    EFDXScreen screen;
    if (screen.Load(screenPath.c_str()) != S_OK) {
      DebugMessage("Could not parse file %s for EFDX objects.", path);
      return 1;
    }
    // The path the screen was really loaded from is kept, because the pack is released under that
    // name at the end.
    loadedPath = screen.Path();
    if (screen.Convert(converted) == 0) return 1;
    // Screens built again from the cached definitions (a list's rows) take
    // the images the first one decoded. Without a cache every build decodes
    // its own.
    if (cache != nullptr) {
      const auto share = std::make_shared<PainterImageShare>();
      for (EFDXObjectDef& def : converted) def.imageShare = share;
    }
  }
  // Taken from the path as the caller gave it, not from the resolved one, so tool tips are looked
  // up under the same table name wherever the screen was found.
  const std::string tableName = BaseName(path);

  std::vector<EFDefinition> out;
  out.reserve(defs->size());
  for (const EFDXObjectDef& def : *defs) {
    // Parents are found among the windows already made, so a parent must come before its children
    // in the definition. A child whose parent is not found is placed directly on the owner.
    MWin* parent = def.parentId.empty() ? nullptr : owner->FindWindowByName(def.parentId.c_str());
    if (parent == nullptr) parent = owner;
    EFDefinition efdef;
    // Set before MakeControl, which may overwrite both: a checkbox puts in its own mask and a
    // custom type its own code.
    efdef.mask = static_cast<DWORD>(def.minimum);
    efdef.type = def.type;  // a custom type's factory step puts its own code
    MWin* control = MakeControl(group, def, parent, efdef, device);
    if (control != nullptr) {
      // A scrollbar's arrows keep their ids 0 and 1.
      if (control->id == 0 && dynamic_cast<Scrollbar*>(control->parent) == nullptr) control->id = NextWindowId();
      int left = def.left, top = def.top;
      MWin* controlParent = control->parent;
      // Positions with child 0 are given on the screen, so inside another control they are turned
      // into that control's coordinates: 120, 80 in a parent whose client corner is at 100, 50
      // becomes 20, 30. A nonzero child means the position is already relative to the parent.
      if (controlParent != nullptr && controlParent != owner && def.child == 0) {
        short x = 0, y = 0;
        controlParent->ScreenToClient(left, top, &x, &y);
        left = x;
        top = y;
      }
      // A status bar behaves as a slider as a window, while its definition keeps the status bar
      // type.
      control->fieldType = static_cast<DWORD>(def.type == EF_TYPE_STATUS_BAR ? EF_TYPE_SLIDER : def.type);
      control->SetPosition(left, top);
      control->SetSize(def.width, def.height);
      control->flags |= kMadeFromDefinition;
      control->SetName(def.objId.c_str());
      if (!def.text.empty()) control->SetText(def.text.c_str());
      control->EnableColourize(static_cast<DWORD>(def.hueShift));
      // Parents are built before their children, so once the flag is missing on one control, it is
      // cleared at every level below it.
      if (controlParent != nullptr && (controlParent->flags & kInheritedFlag) == 0)
        control->flags &= ~kInheritedFlag;
      // This has to come before the definition takes the window id, since linking can replace it.
      LinkToParentControl(control, def);
      if (toolTips && g_pToolTipTable != nullptr) {
        if (const char* tip = g_pToolTipTable->GetString(tableName.c_str(), control->name, 1, 0)) {
          control->SetToolTipText(tip);
          // A window transparent to the mouse would never be hovered, and its tip would never
          // appear.
          control->flags &= ~static_cast<DWORD>(MWF_MOUSE_TRANSPARENT);
        }
      }
      if ((def.flags & EFDEF_PAINTER) != 0) {
        if (TexturePainter* painter = control->EnsureTexturePainter()) {
          // Package, image share and rectangle are set before the images are loaded below. The
          // rectangle is the control's place on the screen, so position and size have to be set by
          // now.
          if (IsPackagePath(def.sourceFile)) painter->SetPackage(def.sourceFile.c_str());
          painter->SetImageShare(def.imageShare);
          painter->SetRect(control->GetScreenRect());
          painter->tileStartX = def.tileStartX;
          painter->tileStartY = def.tileStartY;
          painter->tileEndX = def.tileEndX;
          painter->tileEndY = def.tileEndY;
          painter->stretchMiddleX = def.stretchMiddleX != 0;
          painter->stretchMiddleY = def.stretchMiddleY != 0;
          painter->tileX = def.tileX != 0;
          painter->tileY = def.tileY != 0;
          painter->scaleToWindow = def.scaleToWindow != 0;
          // A picture frame takes its picture from the name bound to it, which EditFieldsUpdate
          // loads, so nothing is loaded for it here.
          if (def.type != EF_TYPE_PICTURE_FRAME && def.type != EF_TYPE_SLIDESHOW) {
            control->imageStates = LoadPainterStates(*painter, def, device);
            // Sets the numbered-images bit even when none were loaded. The comparison relies on
            // the numeric order of the type codes.
            if (def.type >= EF_TYPE_PICTURE_BOX && def.type <= EF_TYPE_SLIDESHOW)
              control->imageStates |= 0x10;
          }
        } else {
          DebugMessage("EditFields:CreateDX: Failed to create texture painter for new window");
        }
      }
    }
    CopyName(efdef.name, def.objId);
    efdef.flags = def.flags;
    efdef.maximum = static_cast<DWORD>(def.maximum);
    efdef.fieldId = static_cast<WORD>(def.fieldId);
    // 0xFFFF marks a definition without a control; the lookups by field turn it into -1.
    efdef.windowId = control != nullptr ? control->id : 0xFFFF;
    // When two objects share an OBJID, the later one's field id stays in the map.
    if (nameMap != nullptr) (*nameMap)[def.objId] = efdef.fieldId;
    out.push_back(efdef);
    // Hidden last, once the control is fully set up. For types without their own case in
    // EditFieldsUpdate, the same flag later shows or hides the control from its bound bits.
    if ((def.flags & EFDEF_HIDE) != 0 && control != nullptr) control->Hide(1);
  }
  // The old definitions stay in the group until every control is made, then are replaced in one
  // step.
  group.definitions = std::move(out);
  // Scrollbars lay out the arrows and sliders the later objects configured.
  for (const EFDefinition& def : group.definitions)
    if (def.type == EF_TYPE_SCROLLBAR && def.windowId != 0xFFFF)
      if (MWin* bar = owner->FindWindowById(def.windowId)) bar->SetSize(bar->width, bar->height);

  if (cache != nullptr && cache->empty()) {
    *cache = std::move(converted);
  } else if (cache == nullptr) {
    // Without a cache nothing will build from this pack again in this call, so it is released.
    // With a cache the pack stays loaded for the builds that follow.
    if (ICorePackManager* packs = GetAppHooks()->GetResourcePacks()) packs->RemovePack(loadedPath.c_str());
  }
  // Done once at the end, when the controls and their mouse flags are final.
  owner->UpdateHitTestFlags();
  return 0;
}

// ---- EditFieldsUpdate ------------------------------------------------------

int EditFieldsUpdate(MWinEditFields* container, EFGroup& group, WORD fieldId) {
  // Copies bound values into the controls. Field id 0xFFFF means the whole group; otherwise each
  // definition with that id is updated. Fields with no address or no window are passed over
  // silently, and only an empty group answers 1.
  if (group.definitions.empty()) {
    DebugError("No edit field definitions for group passed to EditFieldsUpdate");
    return 1;
  }
  MWin* owner = group.owner;
  for (EFDefinition& def : group.definitions) {
    if (fieldId != 0xFFFF && def.fieldId != fieldId) continue;
    void* address = BoundValueAddress(group, def);
    if (address == nullptr || owner == nullptr) continue;
    MWin* control = owner->FindWindowById(def.windowId);
    if (control == nullptr) continue;
    // A bound text holds the field's maximum + 1 bytes: never read past it.
    // Only text fields read it; a number's storage is no text buffer.
    auto boundText = [&]() {
      const char* text = static_cast<const char*>(address);
      // Stops at the terminator or after maximum bytes, whichever comes first: with maximum 8, an
      // unterminated buffer gives 8 characters.
      return std::string(text, strnlen(text, def.maximum));
    };
    switch (def.type) {
      case EF_TYPE_LONG:
        control->SetText(std::to_string(*static_cast<const int32_t*>(address)).c_str());
        break;
      case EF_TYPE_SHORT:
        control->SetText(std::to_string(*static_cast<const int16_t*>(address)).c_str());
        break;
      case EF_TYPE_CHAR:
        // The value is read as a number, not as a character: a stored 65 shows "65".
        control->SetText(std::to_string(*static_cast<const int8_t*>(address)).c_str());
        break;
      case EF_TYPE_ULONG:
        control->SetText(std::to_string(*static_cast<const uint32_t*>(address)).c_str());
        break;
      case EF_TYPE_USHORT:
        control->SetText(std::to_string(*static_cast<const uint16_t*>(address)).c_str());
        break;
      case EF_TYPE_BYTE:
        control->SetText(std::to_string(*static_cast<const uint8_t*>(address)).c_str());
        break;
      case EF_TYPE_FLOAT: {
        char buffer[64];
        // Six decimals are shown, so 1.5 becomes "1.500000". The largest float has 39 digits
        // before the point, which still fits in 64 bytes with sign and terminator.
        std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(*static_cast<const float*>(address)));
        control->SetText(buffer);
        break;
      }
      case EF_TYPE_ULFLAG:
      case EF_TYPE_USFLAG:
      case EF_TYPE_BFLAG: {
        // Read at the exact width of the bound type, so neighbouring fields in the record do not
        // leak into the test. Any bit of the mask turns the button on: value 4 with mask 6 counts
        // as set.
        DWORD value = def.type == EF_TYPE_ULFLAG   ? *static_cast<const uint32_t*>(address)
                      : def.type == EF_TYPE_USFLAG ? *static_cast<const uint16_t*>(address)
                                                   : *static_cast<const uint8_t*>(address);
        if (auto* button = dynamic_cast<PushButton*>(control)) {
          if ((def.flags & EFDEF_CHECKBOX) != 0)
            button->SetChecked((value & def.mask) != 0);
          else
            button->SetLatched((value & def.mask) != 0);
        }
        break;
      }
      case EF_TYPE_STRING:
        control->SetText(boundText().c_str());
        break;
      case EF_TYPE_STATIC_STRING:
      case EF_TYPE_FORMATTED_TEXT:
        // The no-fill flag leaves the text alone. Otherwise UpdateListControl is asked first, and
        // plain text is set only when it declines.
        if ((def.flags & EFDEF_NO_FILL) == 0 && !MWinEditFields::UpdateListControl(def, control, address))
          control->SetText(boundText().c_str());
        break;
      case EF_TYPE_BUTTON:
        // A checkbox reads its bound value as 32 bits, while any other button reads it as the text
        // of its caption.
        if ((def.flags & EFDEF_CHECKBOX) != 0) {
          if (auto* button = dynamic_cast<PushButton*>(control))
            button->SetChecked((*static_cast<const uint32_t*>(address) & def.mask) != 0);
        } else {
          control->SetText(boundText().c_str());
        }
        break;
      case EF_TYPE_LISTBOX:
      case EF_TYPE_FORMATTED_LISTBOX:
        // The bound value is not read here. The parent is asked to fill the list and gets the
        // field id in wparam, so a list must be bound to something for the request to be sent.
        control->SendToParent(MWinMessage(kFillListKind, 0), def.fieldId, 0);
        break;
      case EF_TYPE_SLIDER:
      case EF_TYPE_SCROLLBAR:
        MWinEditFields::UpdateListControl(def, control, address);
        break;
      case EF_TYPE_PICTURE_BOX:
        // The bound byte counts from state 5: value 2 shows state 7. Value 0 selects state 5, the
        // one LoadPainterStates leaves out.
        control->SetImageState(static_cast<UINT>(*static_cast<const uint8_t*>(address)) + 5);
        break;
      case EF_TYPE_PICTURE_FRAME: {
        auto* frame = dynamic_cast<PictureFrame*>(control);
        // The image is loaded again only when the name differs from the last one, so repeated
        // updates of an unchanged picture cost no decoding. The old tiles are cleared first, and
        // the new picture goes in as state 1, selected below.
        if (frame != nullptr && frame->pictureName != boundText()) {
          frame->pictureName = boundText();
          if (TexturePainter* painter = frame->texturePainter) {
            painter->Clear();
            painter->AddStateImage(GetAppHooks()->GetDevice(), boundText().c_str(), 1, true);
          } else {
            DebugMessage("Picture Frame Texture Painter is NULL. Cannot create texture tiles.");
          }
        }
        control->SetImageState(1);
        break;
      }
      default:
        if (def.type == EF_TYPE_TAB || def.type == EF_TYPE_LISTBOX_ENTRY || def.type == EF_TYPE_SLIDESHOW ||
            def.type < 0)
          break;
        // Frames and every other type: shown from the bound bits.
        if ((def.flags & EFDEF_HIDE) != 0) {
          // One set bit of the mask is enough to show the control; none hides it.
          if ((*static_cast<const uint32_t*>(address) & def.mask) != 0)
            control->Show();
          else
            control->Hide(1);
        }
        if (def.type == EF_TYPE_FRAME) break;
        // The container is needed for its list of custom types. Without one, or with a code not
        // registered in it, the update ends in the error below.
        if (const EFCustomType* custom =
                container != nullptr ? container->FindCustomType(def.type) : nullptr) {
          if (custom->update != nullptr) custom->update(control, address, def);
        } else {
          DebugError("Tried to update an unknown edit field type");
        }
        break;
    }
  }
  // Called once after the loop, since any number of controls may have been shown or hidden in it.
  if (owner != nullptr) owner->OnVisibilityChanged(0);
  return 0;
}

// ---- HandleMessage ---------------------------------------------------------

LONG MWinEditFields::HandleMessage(EFGroup& group, DWORD& message, WPARAM& wparam, LPARAM& lparam) {
  // The kind and the sender's window id share one message word. The id is matched against the
  // definitions, and a message from a window that has none leaves here unchanged with 0.
  const DWORD kind = MWinKind(message);
  const WORD windowId = static_cast<WORD>(message & 0xFFFF);
  if (group.definitions.empty()) {
    _AssertMsg("editfields", 1683);
    return 0;
  }
  EFDefinition* def = nullptr;
  for (EFDefinition& candidate : group.definitions)
    if (candidate.windowId == windowId) {
      def = &candidate;
      break;
    }
  if (def == nullptr) return 0;
  if (def->type == EF_TYPE_TAB || def->type == EF_TYPE_LISTBOX_ENTRY || def->type == -3) return 0;
  void* address = BoundValueAddress(group, *def);
  MWin* control = group.owner != nullptr ? group.owner->FindWindowById(windowId) : nullptr;
  // The same kind with the field id in the low word: kind 0x8301 for field 12 is 0x8301000C.
  const DWORD rewritten = MWinMessage(kind, def->fieldId);
  bool changed = false, refreshNow = false, refreshAtEnd = false;

  switch (kind) {
    case MWIN_MSG_ACTIVATE:
      // A button press is only renamed, even for a checkbox; its bound value is not changed here.
      if (def->type == EF_TYPE_BUTTON) {
        message = rewritten;
        return 0;
      }
      // An activated control that is neither a button nor bound keeps its window id in the
      // message.
      if (address == nullptr) return 0;
      if (def->type == EF_TYPE_ULFLAG || def->type == EF_TYPE_USFLAG || def->type == EF_TYPE_BFLAG) {
        // Maximum holds the bits to clear and mask the bits to set. With EFDEF_SET_BITS the mask
        // is always set, as for one choice of several: old 5, maximum 3, mask 2 gives 6. Without
        // it the mask flips: with both at 1, old 1 gives 0 and old 0 gives 1. Switching off works
        // only when maximum includes the mask's bits.
        auto toggle = [&](DWORD old) {
          const DWORD bits = (def->flags & EFDEF_SET_BITS) != 0 ? def->mask : (def->mask & ~old);
          return (old & ~def->maximum) | bits;
        };
        if (def->type == EF_TYPE_ULFLAG) {
          auto* value = static_cast<uint32_t*>(address);
          *value = toggle(*value);
        } else if (def->type == EF_TYPE_USFLAG) {
          auto* value = static_cast<uint16_t*>(address);
          *value = static_cast<uint16_t>(toggle(*value));
        } else {
          auto* value = static_cast<uint8_t*>(address);
          *value = static_cast<uint8_t>(toggle(*value));
        }
        changed = true;
        // The whole group is refreshed, because other buttons may show bits of the same value that
        // were just cleared.
        EditFieldsUpdate(this, group, 0xFFFF);
        refreshAtEnd = def->type == EF_TYPE_ULFLAG && (def->flags & EFDEF_REFRESH_ALL) != 0;
      }
      break;
    case MWIN_MSG_WHEEL:
      ListControlMessage(*def, control, address, message, wparam, lparam, &changed, &refreshNow);
      break;
    case MWIN_MSG_SLIDER:
      // When the list code does not take the message itself, a changed value still refreshes the
      // whole group.
      if (!ListControlMessage(*def, control, address, message, wparam, lparam, &changed, &refreshNow))
        refreshNow = changed;
      break;
    case 0x802D:  // text edited
      if (address != nullptr && control != nullptr) {
        const char* text = control->GetText();
        if (text == nullptr) text = "";
        // Relies on the number types having consecutive codes. A number field with flag 0x8000 is
        // not stored here, but the screen is still told that its value changed.
        if (def->type >= EF_TYPE_LONG && def->type <= EF_TYPE_BYTE && (def->flags & 0x8000) == 0) {
          // Parsing stops at the first character that is no digit, so "12ab" gives 12 and text
          // without a number gives 0. Signed and unsigned types share a store because the low bits
          // are the same; a byte field given 300 keeps 44.
          const long value = std::strtol(text, nullptr, 10);
          if (def->type == EF_TYPE_LONG || def->type == EF_TYPE_ULONG)
            *static_cast<uint32_t*>(address) = static_cast<uint32_t>(value);
          else if (def->type == EF_TYPE_SHORT || def->type == EF_TYPE_USHORT)
            *static_cast<uint16_t*>(address) = static_cast<uint16_t>(value);
          else
            *static_cast<uint8_t*>(address) = static_cast<uint8_t>(value);
        } else if (def->type == EF_TYPE_FLOAT) {
          *static_cast<float*>(address) = std::strtof(text, nullptr);
        } else if (def->type == EF_TYPE_STRING) {
          // The buffer holds maximum + 1 bytes, so the copy keeps its
          // terminator.
          char* buffer = static_cast<char*>(address);
          // With maximum 8, nine bytes are cleared and at most eight copied, so the last stays
          // zero and no old text remains behind a shorter one.
          std::memset(buffer, 0, static_cast<std::size_t>(def->maximum) + 1);
          std::memcpy(buffer, text, strnlen(text, def->maximum));
        }
        // Unlike a flag change, this asks for no refresh, so the control being typed into is not
        // filled again from its own value.
        changed = true;
      }
      break;
    case 0x802E:
    case 0x802F:
    case 0x8041:
      // Lists pass these kinds on under their field id. For other types the answer is 1 and the
      // message keeps its window id.
      if (def->type == EF_TYPE_LISTBOX || def->type == EF_TYPE_FORMATTED_LISTBOX) {
        message = rewritten;
        return 0;
      }
      return 1;
    case MWIN_MSG_SET_FOCUS:
    case MWIN_MSG_KILL_FOCUS:
    case MWIN_MSG_CHILD_FOCUS:
    case MWIN_MSG_CHILD_UNFOCUS:
      // Focus changes touch no bound value, so the screen gets them with just the id replaced.
      message = rewritten;
      return 0;
    case MWIN_MSG_HOVER:
      message = rewritten;
      ShowFieldToolTip(control, lparam);
      return 1;
    default:
      break;
  }

  LONG result = 0;
  // The unsigned comparison lets codes such as 0x80000001 through as custom types, while -4 to -1
  // are kept out. The handler runs before the message is rewritten, so it still sees the control's
  // window id.
  if (static_cast<DWORD>(def->type) > 37 && static_cast<DWORD>(def->type) < 0xFFFFFFFCu) {
    if (const EFCustomType* custom = FindCustomType(def->type))
      if (custom->message != nullptr)
        custom->message(control, message, wparam, lparam, address, *def, state_, result);
  }
  // Written last, so the screen gets the value-changed kind when a bound value was stored and the
  // original kind otherwise, with the field id in both cases.
  message = MWinMessage(changed ? kValueChangedKind : kind, def->fieldId);
  // The new value is already stored at this point, so controls bound to the same data show it too.
  if (refreshNow || refreshAtEnd) EditFieldsUpdate(this, group, 0xFFFF);
  return 0;
}
