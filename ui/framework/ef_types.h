// The control types of screen definitions, by their TAG keywords
// (ui/framework/screen_package.h has the table): every control class and
// the screen builder share these codes.
#pragma once

// Control types named by the TAG key. 1 and 37 have no keyword; codes from
// EF_TYPE_FIRST_CUSTOM up are registered by screens under their own TAGs.
enum EFType : int {
  EF_TYPE_TAB = 0,
  EF_TYPE_LONG = 2,
  EF_TYPE_ULONG = 3,
  EF_TYPE_SHORT = 4,
  EF_TYPE_USHORT = 5,
  EF_TYPE_CHAR = 6,
  EF_TYPE_BYTE = 7,
  EF_TYPE_FLOAT = 8,
  EF_TYPE_ULFLAG = 9,
  EF_TYPE_USFLAG = 10,
  EF_TYPE_BFLAG = 11,
  EF_TYPE_STRING = 12,
  EF_TYPE_STATIC_STRING = 13,
  EF_TYPE_BUTTON = 14,
  EF_TYPE_LISTBOX = 15,
  EF_TYPE_LISTBOX_ENTRY = 16,
  EF_TYPE_FRAME = 17,
  EF_TYPE_SLIDER = 18,
  EF_TYPE_SCROLLBAR = 19,
  EF_TYPE_FORMATTED_TEXT = 20,
  EF_TYPE_FORMATTED_LISTBOX = 21,
  EF_TYPE_CUSTOM_LISTBOX = 22,
  EF_TYPE_LIST_GRID = 23,
  EF_TYPE_STATUS_BAR = 24,
  EF_TYPE_COMBO_BOX = 25,
  EF_TYPE_FONT = 26,
  EF_TYPE_PICTURE_BOX = 27,
  EF_TYPE_PICTURE_FRAME = 28,
  EF_TYPE_SLIDESHOW = 29,
  EF_TYPE_SPINNER = 30,
  EF_TYPE_SCALED_IMAGE = 31,
  EF_TYPE_IMAGE_SELECT_WND = 32,
  EF_TYPE_PICTOGRAPH = 33,
  EF_TYPE_PIE_BAR = 34,
  EF_TYPE_PIE_GRAPH = 35,
  EF_TYPE_DIAL = 36,
  EF_TYPE_FIRST_CUSTOM = 38,
};
