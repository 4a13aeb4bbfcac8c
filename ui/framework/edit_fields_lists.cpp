// The screen builder's rows for sliders, status bars, scrollbars, text lists
// and their parts: which control an object makes, how a bound value fills
// it and how its notifications reach the screen.
#include <cstdint>
#include <cstring>

#include "core/debug_log.h"
#include "core/mem_manager.h"
#include "platform/text.h"
#include "ui/framework/edit_field_win.h"
#include "ui/framework/custom_list_box.h"
#include "ui/framework/edit_fields.h"
#include "ui/framework/formatted_text_win.h"
#include "ui/framework/list_box.h"
#include "ui/framework/push_button.h"
#include "ui/framework/scrollbar.h"
#include "ui/framework/slider.h"
#include "ui/framework/texture_painter.h"
#include "ui/framework/tool_tip_win.h"
#include "ui/framework/app_hooks.h"
#include "platform/safeguards.h"

namespace {

// For windows that are already built or whose constructor takes no id: the slider inside a
// scrollbar and the ScaledImage. The other controls get their id from NextWindowId() in their
// constructor call.
void NameAndId(MWin* window, const EFDXObjectDef& def, bool nextId) {
  window->SetName(def.objId.c_str());
  if (nextId) window->id = NextWindowId();
}

// A painter filled from an object's definition, over rect.
void FillPainter(TexturePainter& painter, const EFDXObjectDef& def, const RECT& rect, IDirect3DDevice9* device) {
  // The package is set only for a name that ends in ".dxpack", in upper or lower case.
  // "panel.DXPACK" has 12 characters, so the comparison starts at index 5; a bare ".dxpack" fails
  // the size test.
  if (def.sourceFile.size() > 7 && plat::StrICmp(def.sourceFile.c_str() + def.sourceFile.size() - 7, ".dxpack") == 0)
    painter.SetPackage(def.sourceFile.c_str());
  // Package, rect and tiling go in before LoadPainterStates, so the images load into a painter
  // that already knows its size and borders.
  painter.SetRect(rect);
  painter.tileStartX = def.tileStartX;
  painter.tileStartY = def.tileStartY;
  painter.tileEndX = def.tileEndX;
  painter.tileEndY = def.tileEndY;
  painter.stretchMiddleX = def.stretchMiddleX != 0;
  painter.stretchMiddleY = def.stretchMiddleY != 0;
  painter.tileX = def.tileX != 0;
  painter.tileY = def.tileY != 0;
  painter.scaleToWindow = def.scaleToWindow != 0;
  LoadPainterStates(painter, def, device);
}

// Shared by sliders and status bars. The range goes in before the position, and the thumb size
// stays 0 until a "Tab" object brings one through AttachSliderThumb.
void SetupSlider(Slider* slider, const EFDXObjectDef& def, DWORD orientationFlags) {
  slider->flags |= SLF_SELF_MOVING | orientationFlags;
  slider->SetRange(def.maximum, 0);
  slider->SetPosition(0);
  slider->SetThumbSize(0, 0);
}

}  // namespace

// Some objects only configure their parent: list entries and "Tab" thumbs return true with
// *control still null. False leaves the object to the caller's other rows, as for a button outside
// a scrollbar.
bool MWinEditFields::MakeListControl(const EFDXObjectDef& def, MWin* parent, EFDefinition& out,
                                     IDirect3DDevice9* device, MWin** control) {
  *control = nullptr;
  // Orientation follows from the object's shape: 200 by 16 is horizontal, while a square of 16 by
  // 16 counts as vertical.
  const bool wide = def.height < def.width;
  auto* parentBar = dynamic_cast<Scrollbar*>(parent);
  switch (def.type) {
    case EF_TYPE_BUTTON: {
      if (parentBar == nullptr) return false;
      // An arrow of its scrollbar, picked by the half it lies in.
      const bool barWide = parentBar->IsHorizontal();
      short x = 0, y = 0;
      // A child object's point is already relative to its parent, any other is in screen
      // coordinates and needs the conversion. For a horizontal bar 200 wide at screen x 100, a
      // non-child button at 280 lies at 180, past the middle at 100, so it becomes the forward
      // arrow.
      parentBar->ScreenToClient(def.left, def.top, &x, &y);
      const int along = def.child != 0 ? (barWide ? def.left : def.top) : (barWide ? x : y);
      const bool first = along < (barWide ? parentBar->width : parentBar->height) / 2;
      PushButton* button = first ? parentBar->backButton : parentBar->forwardButton;
      // The scrollbar already owns both arrow buttons, so the object names one of them and no new
      // window is made.
      button->SetName(def.objId.c_str());
      // One size serves both arrows, measured along the bar, so the arrow object handled last
      // decides it. A negative extent becomes 0 before the cast to WORD, which would otherwise
      // turn it into a large number.
      parentBar->buttonSize = static_cast<WORD>(std::max(0, barWide ? def.width : def.height));
      *control = button;
      return true;
    }
    case EF_TYPE_LISTBOX:
    case EF_TYPE_FORMATTED_LISTBOX: {
      auto* list = new ListBox(parent, &g_EditFieldsMemManager, NextWindowId());
      list->SetName(def.objId.c_str());
      // A starting height: a later list entry object under this list replaces it with its own
      // height.
      list->SetLineHeight(14);
      if (def.type == EF_TYPE_FORMATTED_LISTBOX) {
        list->fixedLines = 0;
        list->SetTextOffset(0, 0);
      }
      list->RemoveAllItems();
      list->SetColumnCount(1);
      list->flags |= 0x940000;
      *control = list;
      return true;
    }
    case EF_TYPE_LISTBOX_ENTRY: {
      // A row list takes only the row height and the offset from its entry object; the entry's
      // images are not loaded here.
      if (auto* rowList = dynamic_cast<CustomListBox*>(parent)) {
        rowList->SetRowExtent(def.height);
        rowList->offsetX = def.left;
        rowList->offsetY = def.top;
        return true;
      }
      auto* list = dynamic_cast<ListBox*>(parent);
      if (list == nullptr) return false;
      list->SetLineHeight(def.height);
      // A plain list keeps one painter for its entries. It is filled from the entry's definition
      // but laid over the rect of the whole list.
      TexturePainter* painter = list->EnsureEntryPainter();
      FillPainter(*painter, def, list->GetScreenRect(), device);
      if (def.hueShift != 0) list->EnableColourize(1);
      return true;
    }
    case EF_TYPE_SLIDER: {
      Slider* slider = nullptr;
      // A scrollbar brings its own slider, which is renamed and given a new id. Making a second
      // one would leave the bar moving a slider the screen does not know.
      if (parentBar != nullptr) {
        slider = parentBar->slider;
        NameAndId(slider, def, true);
      } else {
        slider = new Slider(parent, NextWindowId());
        slider->SetName(def.objId.c_str());
      }
      SetupSlider(slider, def, wide ? SLF_HORIZONTAL : SLF_VERTICAL);
      // A slider of its own has no thumb picture yet, so the thumb stays hidden until
      // AttachSliderThumb shows it.
      if (parentBar == nullptr) slider->ShowThumb(false);
      // Remembered for a "Tab" object that comes later in the definition without a slider or
      // scrollbar as its parent.
      lastSlider_ = slider;
      *control = slider;
      return true;
    }
    // A status bar is a read-only Slider without a thumb, whose filled length shows the value.
    case EF_TYPE_STATUS_BAR: {
      auto* bar = new Slider(parent, NextWindowId());
      bar->SetName(def.objId.c_str());
      bar->flags |= SLF_READ_ONLY;
      SetupSlider(bar, def, (wide ? SLF_HORIZONTAL : SLF_VERTICAL) | SLF_NO_THUMB | SLF_READ_ONLY);
      bar->ShowThumb(false);
      // The filled part: the object's first numbered image.
      if (const auto image = def.stateImages.find(6); image != def.stateImages.end() && !image->second.empty()) {
        TexturePainter* fill = bar->EnsureFillPainter();
        // The picture is a member of the bar's package and stretches with
        // the track's borders, as the track's picture does; loaded as a
        // definition's state, so each new length of the fill (a resize of
        // the painter) loads it again.
        if (def.sourceFile.size() > 7 &&
            plat::StrICmp(def.sourceFile.c_str() + def.sourceFile.size() - 7, ".dxpack") == 0)
          fill->SetPackage(def.sourceFile.c_str());
        // The fill takes the track's borders but a picture of its own, placed as state 1 at full
        // alpha whatever alpha the definition gives.
        PainterDefinition picture;
        picture.tileStartX = def.tileStartX;
        picture.tileEndX = def.tileEndX;
        picture.tileStartY = def.tileStartY;
        picture.tileEndY = def.tileEndY;
        picture.stretchMiddleX = def.stretchMiddleX != 0;
        picture.stretchMiddleY = def.stretchMiddleY != 0;
        picture.stateImages[1] = image->second;
        picture.stateAlphas[1] = 0xFF;
        fill->LoadFromDefinition(device, picture, nullptr);
      }
      // The field goes on as a slider. UpdateListControl and ListControlMessage have no row for
      // EF_TYPE_STATUS_BAR, so with its own type the bar would never receive its bound value from
      // them.
      out.type = EF_TYPE_SLIDER;
      lastSlider_ = bar;
      *control = bar;
      return true;
    }
    case EF_TYPE_SCROLLBAR: {
      auto* bar = new Scrollbar(parent, NextWindowId());
      bar->SetName(def.objId.c_str());
      bar->flags |= wide ? 0x40000u : 0x80000u;
      // The parent's class decides which AttachScrollbar is called. Under another kind of parent
      // none of the three applies and the bar works on its own.
      if (auto* list = dynamic_cast<ListBox*>(parent)) list->AttachScrollbar(bar);
      if (auto* textWin = dynamic_cast<FormattedTextWin*>(parent)) textWin->AttachScrollbar(bar);
      if (auto* rowList = dynamic_cast<CustomListBox*>(parent)) rowList->AttachScrollbar(bar);
      bar->flags |= SLF_SELF_MOVING;
      // The bar and the slider inside it are separate windows with separate flags, so both need
      // the bit.
      bar->slider->flags |= SLF_SELF_MOVING;
      bar->SetRange(def.maximum);
      bar->SetPosition(0);
      *control = bar;
      return true;
    }
    // ListGrid is a kind of CustomListBox, so its entry objects and scrollbars go through the same
    // casts as those of a plain row list.
    case EF_TYPE_CUSTOM_LISTBOX:
    case EF_TYPE_LIST_GRID: {
      CustomListBox* rowList = def.type == EF_TYPE_LIST_GRID ? new ListGrid(parent, NextWindowId())
                                                              : new CustomListBox(parent, NextWindowId());
      rowList->SetName(def.objId.c_str());
      *control = rowList;
      return true;
    }
    case EF_TYPE_SCALED_IMAGE: {
      auto* image = new ScaledImage(parent);
      NameAndId(image, def, true);
      *control = image;
      return true;
    }
    case EF_TYPE_FORMATTED_TEXT: {
      auto* textWin = new FormattedTextWin(parent, NextWindowId());
      textWin->SetName(def.objId.c_str());
      *control = textWin;
      return true;
    }
    default:
      break;
  }
  // Reached by types without a case above. The range test lets through EF_TYPE_TAB (0) and codes
  // from 37 up, but not built-in types 12 to 36. A custom type that a screen registered under the
  // name "Tab" goes first, so the object is then left to the caller.
  if (def.tag == "Tab" && (def.type < EF_TYPE_STRING || def.type > EF_TYPE_DIAL) &&
      FindCustomTypeByName(def.tag.c_str()) == nullptr) {
    AttachSliderThumb(def, parent, device);
    return true;
  }
  return false;
}

// Finds the slider in three steps: the parent itself, the slider inside a parent scrollbar, or
// else the last slider made. It then places, sizes and paints the thumb on it.
void MWinEditFields::AttachSliderThumb(const EFDXObjectDef& def, MWin* parent, IDirect3DDevice9* device) {
  auto* slider = dynamic_cast<Slider*>(parent);
  MWin* frame = parent;  // the window the object's point is relative to
  if (auto* bar = dynamic_cast<Scrollbar*>(parent)) slider = bar->slider;
  if (slider == nullptr) {
    // The object's real parent is no slider here, so its point is measured from the slider found
    // instead.
    slider = dynamic_cast<Slider*>(lastSlider_);
    frame = slider;
  }
  if (slider == nullptr) {
    DebugMessage("EditFields:CreateDX: Slider Parent is NULL");
    return;
  }
  // A "Tab" directly under a status bar gives it a visible thumb. One that reaches the bar through
  // lastSlider_ leaves SLF_NO_THUMB set, and the ShowThumb call below then keeps the thumb hidden.
  if (parent == slider) slider->flags &= ~static_cast<DWORD>(SLF_NO_THUMB);
  short left = static_cast<short>(def.left), top = static_cast<short>(def.top);
  if (def.child == 0 && frame != nullptr) frame->ScreenToClient(def.left, def.top, &left, &top);
  // Only a scrollbar parent gets here, since in the other two cases frame is the slider. A thumb
  // 10 from the bar's left edge, with the slider at x 8, ends at 2 in the slider.
  if (frame != slider && frame != nullptr) {
    // From the scrollbar's coordinates into the slider's.
    left = static_cast<short>(left - slider->x);
    top = static_cast<short>(top - slider->y);
  }
  // Read from the slider's own size, not from the thumb object, whose shape says nothing about the
  // direction of travel.
  const bool wide = slider->height < slider->width;
  slider->SetTrackOffset(left, top);
  slider->thumbRect = RECT{0, 0, def.width, def.height};
  slider->ShowThumb((slider->flags & SLF_NO_THUMB) == 0);
  slider->SetThumbSize(wide ? def.width : def.height, 0);
  const RECT& screen = slider->GetScreenRect();
  TexturePainter* thumb = slider->EnsureThumbPainter();
  // The painter's rect starts at the slider's screen corner and has the size of the thumb, not of
  // the track.
  FillPainter(*thumb, def, RECT{screen.left, screen.top, screen.left + def.width, screen.top + def.height}, device);
  slider->thumbColourize = def.hueShift != 0;
  // The value stays as it is; it is set again now that the thumb's size and offset are known.
  slider->SetPosition(slider->value);
  if (slider->parent != nullptr)
    slider->parent->ComputeBoundsWithChildren();
  else
    DebugMessage("EditFields:CreateDX: Slider Parent is NULL");
}

// The caller must pass a non-null address, which is read as a 32-bit integer or as text depending
// on the type. For sliders and scrollbars a control of another class is skipped, yet the result is
// still true because the type belongs here.
bool MWinEditFields::UpdateListControl(const EFDefinition& def, MWin* control, void* address) {
  switch (def.type) {
    case EF_TYPE_SLIDER:
      if (auto* slider = dynamic_cast<Slider*>(control)) slider->SetPosition(*static_cast<const int32_t*>(address));
      return true;
    case EF_TYPE_SCROLLBAR:
      if (auto* bar = dynamic_cast<Scrollbar*>(control)) bar->SetPosition(*static_cast<const int32_t*>(address));
      return true;
    case EF_TYPE_FORMATTED_TEXT: {
      auto* textWin = dynamic_cast<FormattedTextWin*>(control);
      if (textWin == nullptr) return false;
      // A bound text holds the field's maximum + 1 bytes.
      const char* bound = static_cast<const char*>(address);
      // The length is capped at the field's maximum, so a buffer of 21 bytes for a maximum of 20
      // is read for at most 20 characters even when it has no terminator. The std::string copy
      // adds one for SetText.
      textWin->SetText(std::string(bound, strnlen(bound, def.maximum)).c_str(), GetAppHooks()->GetFontManager());
      return true;
    }
    default:
      return false;
  }
}

bool MWinEditFields::ListControlMessage(const EFDefinition& def, MWin* control, void* address, DWORD message,
                                        WPARAM wparam, LPARAM lparam, bool* changed, bool* refreshNow) {
  const DWORD kind = MWinKind(message);
  const bool slider = def.type == EF_TYPE_SLIDER, scrollbar = def.type == EF_TYPE_SCROLLBAR;
  if (!slider && !scrollbar) return false;
  // The wheel goes to the control's own procedure. The bound value is not touched in this branch.
  if (kind == MWIN_MSG_WHEEL) {
    if (control != nullptr && control->messageProc != nullptr) control->messageProc(control, message, wparam, lparam);
    return true;
  }
  // A slider message is the one that writes back: the control's value goes into the bound integer,
  // and the two flags tell the caller that the field changed and should be refreshed.
  if (kind != MWIN_MSG_SLIDER) return false;
  const Slider* moved = slider ? dynamic_cast<Slider*>(control) : nullptr;
  if (scrollbar) {
    // A scrollbar reports through its inner slider, and its position is taken from there only
    // while the bar's own value is 0.
    auto* bar = dynamic_cast<Scrollbar*>(control);
    if (bar == nullptr || bar->value != 0) return true;  // only rewritten
    moved = bar->slider;
  }
  // A field without a bound value has nowhere to store the position. The message still counts as
  // handled, with both flags left as the caller set them.
  if (moved == nullptr || address == nullptr) return true;
  *static_cast<int32_t*>(address) = moved->value;
  *changed = true;
  *refreshNow = true;
  return true;
}

// ---- The screen's field operations -------------------------------------------

void classEditFieldWin::SetFieldValue(WORD fieldId, int value, int maximum) {
  MWin* control = GetFieldWindow(fieldId);
  if (auto* bar = dynamic_cast<Scrollbar*>(control)) {
    // The range is widened to hold the value before the position is set: value 12 with maximum 10
    // gives a range of 12, so the position fits. Controls that are neither scrollbar nor slider
    // are left alone.
    bar->SetRange(std::max(value, maximum));
    bar->SetPosition(value);
  } else if (auto* slider = dynamic_cast<Slider*>(control); slider != nullptr && control->fieldType == EF_TYPE_SLIDER) {
    slider->SetRange(std::max(value, maximum), 0);
    slider->SetPosition(value);
  }
}

void MWinEditFields::ShowFieldToolTip(MWin* control, LPARAM point) {
  // Nothing is shown without a tooltip text, without a tooltip window, or while tooltips are
  // switched off.
  if (control == nullptr || control->GetToolTipText() == nullptr || g_pToolTipWindow == nullptr ||
      !g_bToolTipsEnabled)
    return;
  short sx = 0, sy = 0;
  // The hover point is relative to the control, while ShowText and PlaceNear work on the screen.
  control->ClientToScreen(MWinPointX(point), MWinPointY(point), &sx, &sy);
  g_pToolTipWindow->ShowText(control->GetToolTipText(), sx, sy);
  IPlumvexAppHooks* hooks = GetAppHooks();
  g_pToolTipWindow->PlaceNear(control->GetScreenRect(), hooks->GetScreenWidth(), hooks->GetScreenHeight());
}

void classEditFieldWin::SetFieldFormattedText(WORD fieldId, const char* newText) {
  // The cast also covers a field id without a window: a null or a control of another class is
  // ignored.
  if (auto* textWin = dynamic_cast<FormattedTextWin*>(GetFieldWindow(fieldId)))
    textWin->SetText(newText, GetAppHooks()->GetFontManager());
}

void classEditFieldWin::SetNamedFormattedText(const char* controlName, const char* newText) {
  if (controlName == nullptr) return;
  if (auto* textWin = dynamic_cast<FormattedTextWin*>(FindWindowByName(controlName)))
    textWin->SetText(newText, GetAppHooks()->GetFontManager());
}

void classEditFieldWin::SetFieldAutoSize(WORD fieldId, bool on, int maxHeight) {
  auto* textWin = dynamic_cast<FormattedTextWin*>(GetFieldWindow(fieldId));
  if (textWin == nullptr) return;
  // With autoSize on, a maxHeight below 1 means the height of this screen window: 0 in a screen
  // 600 high gives 600, while 120 stays 120. Switching it off pins the limit to the control's
  // present height.
  textWin->autoSize = on;
  textWin->maxHeight = !on ? textWin->height : maxHeight < 1 ? height : maxHeight;
}
