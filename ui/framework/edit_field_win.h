// classEditFieldWin: the base of every screen, popup and list row built
// from a screen definition. It owns a control group (ui/framework/
// edit_fields.h) whose controls are its children, finds them by OBJID or
// field id, fills them from bound values, turns their notifications into
// field notifications for OnMessage (kind << 16 | field id), activates its
// key map while shown and can join the tick list.
//
// Screens derive from it, build their controls in their constructor with
// CreateDX (the control group's) and override UpdateFields, Refresh and
// OnMessage.
//
// A message tap (null in the programs) sees each message as OnMessage
// receives it, after the control group rewrote it; the test harness records
// from it.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/framework/edit_fields.h"
#include "ui/framework/key_maps.h"
#include "ui/framework/mwin.h"

class classEditFieldWin;
class KeyMapManager;
struct IDirect3DTexture9;

using EditFieldMessageTap = void (*)(classEditFieldWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
extern EditFieldMessageTap g_EditFieldMessageTap;

// The message procedure of every classEditFieldWin.
LONG EditFieldWinProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

class classEditFieldWin : public MWin {
 public:
  explicit classEditFieldWin(MWin* parent);
  ~classEditFieldWin() override;

  // Slots of MWin that the window overrides.
  void Create() override { MWin::Create(); }
  // The one opening of a window's Create(): the window counts as made, and
  // the answer is true once, on the first call, the one that builds the
  // controls (`created` is the window's own flag, so a derived window and
  // its base class each build theirs once). Later calls change nothing.
  bool CreateOnce(bool& created) {
    classEditFieldWin::Create();
    if (created) return false;
    created = true;
    return true;
  }
  virtual void SetPopup(DWORD flag);
  void Hide(int mode) override;
  void Show() override;

  // Its own slots.
  virtual void PushKeyMap();
  virtual void PopKeyMap();
  virtual void UpdateIfCreated();
  virtual void UpdateFields();
  virtual void UpdateField(WORD fieldId);
  virtual void Refresh();
  virtual void StartTicks() { MWin::StartTicks(); }
  virtual void StopTicks() { MWin::StopTicks(); }
  virtual void SetFieldToolTip(WORD fieldId, const char* text);
  virtual LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

  // Builds the controls from a definition (the control group's CreateDX
  // with this window's group and name map).
  int CreateFromDefinition(const char* path, std::vector<EFDXObjectDef>* cache = nullptr,
                           bool toolTips = true);

  // Field access by field id; an unknown id does nothing.
  MWin* GetFieldWindow(WORD fieldId) const { return controlGroup->GetFieldWindow(fieldId); }
  // The control of a field as the class the screen expects of it; null when
  // the field is unknown or its control is of another class.
  template <class T>
  T* FieldAs(WORD fieldId) const {
    return dynamic_cast<T*>(GetFieldWindow(fieldId));
  }
  void SetFieldText(WORD fieldId, const char* text);
  const char* GetFieldText(WORD fieldId) const;
  const char* GetFieldString(WORD fieldId) const { return GetFieldText(fieldId); }
  void SetFieldNumber(WORD fieldId, LONG value, bool isSigned, const char* suffix);
  // Entry fields: a fixed-size field takes a nonzero maxLength as its new
  // capacity before the text; the read-only flag; the field's text (null
  // for a field that is no entry field).
  void SetFieldEntryText(WORD fieldId, const char* text, DWORD maxLength);
  void SetReadOnlyField(WORD fieldId, bool readOnly);
  const char* GetFieldEntryText(WORD fieldId) const;
  void FitToField(WORD fieldId);
  // A window whose package draws it on one back control takes that control's
  // place and size, and the back moves to the window's corner so the
  // controls on it stay where the package put them on the screen. False, and
  // the window left as it is, when the package has no such control.
  bool FitToBackControl(WORD backId);
  void SetFieldTextColour(WORD fieldId, D3DCOLOR argb);
  void SetFieldTextColourRGBA(WORD fieldId, int red, int green, int blue, int alpha);
  void SetFieldTransparent(WORD fieldId, bool transparent, bool update);
  void SetFieldDisabled(WORD fieldId, DWORD disabled, DWORD showLook);
  void SetFieldChecked(WORD fieldId, bool checked);
  bool IsFieldChecked(WORD fieldId) const;
  void SetFieldHidden(WORD fieldId, bool hide, bool parentInstead);
  void BindField(WORD fieldId, void* pointer);
  // Sliders and scrollbars (edit_fields_lists.cpp): range max(value,
  // maximum), then the position value; other controls: nothing.
  void SetFieldValue(WORD fieldId, int value, int maximum);
  // Formatted-text controls: the text, wrapped and measured with the
  // installed font manager.
  void SetFieldFormattedText(WORD fieldId, const char* text);
  void SetNamedFormattedText(const char* name, const char* text);
  // autoSize: the control's height follows its text, up to maxHeight (below
  // 1: this window's height); off: at most the control's height.
  void SetFieldAutoSize(WORD fieldId, bool autoSize, int maxHeight);
  static void SetRefreshOnShow(classEditFieldWin* window, DWORD flag);

  // Field access by OBJID name; unknown names log "%s: Cannot find OBJID %s".
  WORD GetFieldId(const char* name) const;
  int FindFieldId(const char* name, WORD* outId) const;
  int FindFieldIdInt(const char* name, int* outId) const;
  LONG SetFieldTextByName(const char* name, const char* text);
  DWORD SetNamedFieldText(const char* name, const char* text);

  // Pictures on PictureFrame controls.
  void SetPictureFrame(WORD fieldId, const char* fileName);
  DWORD SetPictureFrameByName(const char* name, const char* fileName);
  void SetPictureFrameTexture(WORD fieldId, const char* name, IDirect3DTexture9* texture, bool clearFirst,
                              bool tile);

  // Key maps: a null name empties the window's.
  void SetKeyMap(const char* name, const KeyBindingRecord* bindings, KeyMapHandler handler);
  void EnableKeyMap(DWORD flag);

  // Layout from converted definitions.
  static int FindObjectDefByName(const std::vector<EFDXObjectDef>& objects, const char* name,
                                 EFDXObjectDef& out);
  static void ApplyObjectLayout(const std::vector<EFDXObjectDef>& objects, MWin* window);

  std::map<std::string, WORD> objIdMap;
  MWinEditFields* controlGroup;
  EFGroup efGroup;
  DWORD refreshOnShow = 1;
  DWORD fieldsBound = 0;
  DWORD isPopup = 0;
  DWORD keyMapEnabled = 0;
  std::string keyMapName;
  KeyMapHandler keyMapHandler = nullptr;
  const KeyBindingRecord* keyMapBindings = nullptr;
};

// A window laid out again from its definition's stored scripts.
void RelayoutEFWindows(const EFDXObjectDef& definition, MWin* window);
