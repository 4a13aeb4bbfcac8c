// EntryField: the single-line text input. Its characters live in a fixed
// buffer of a named memory system, mirrored into the window text that MWin
// measures; the caret is drawn as a "|" inside the text, and a password
// field draws "*" for each character. It tells its owner of Enter
// (0x802C), Tab (0x8055) and every edit (0x802D), each with its window id.
//
// Characters arrive in the game's text code page (1252): the shell turns
// typed UTF-8 into it. The capacity is kept between 1 and 4,096 characters
// whatever a caller asks, so the buffer's size never wraps.
//
// Threads: main thread only.
#pragma once

#include <string>

#include "ui/framework/mwin.h"

class MemManager;

LONG EntryFieldProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);

// Window flags of the entry field.
enum : DWORD { EFF_PASSWORD = 0x20000, EFF_READ_ONLY = 0x40000, EFF_NUMERIC = 0x80000 };
// Its notification kinds.
enum : DWORD { kEntryEnterKind = 0x802C, kEntryEditedKind = 0x802D, kEntryTabKind = 0x8055 };

class EntryField : public MWin {
 public:
  static constexpr DWORD kMaxCapacity = 4096;

  EntryField(MWin* parent, MemManager* memory, WORD windowId);
  ~EntryField() override;

  const char* GetText() override { return buffer_ != nullptr ? buffer_ : ""; }
  void SetText(const char* newText) override;
  void SetText(const std::string& newText) { SetText(newText.c_str()); }
  void SetTextOffset(int x, int y) override;
  HRESULT RenderText(IDirect3DDevice9* device, FontManager* fontManager) override;

  // Frees the buffer and allocates n + 1 zeroed bytes, n clamped to
  // 1..kMaxCapacity. false (logged) when the memory system refuses.
  bool SetMaxLength(DWORD n);
  DWORD GetMaxLength() const { return maxLength_; }
  // caret = min(index, length), the length itself for an empty text;
  // returns the length.
  int SetCaret(int index);
  int GetCaret() const { return caret_; }
  void SetPassword(bool on);
  void SetReadOnly(bool on);
  void SetNumeric(bool on);
  // Accepts only these characters from now on.
  void SetAllowedChars(const char* chars);
  void SetFixedSize(bool on) { fixedSize_ = on; }
  bool IsFixedSize() const { return fixedSize_; }
  void SetInsertMode(bool on) { insertMode_ = on; }
  bool IsInsertMode() const { return insertMode_; }
  bool IsReplaceOnType() const { return replaceOnType_; }
  void SetHighlightColour(D3DCOLOR argb) { highlightColour_ = argb; }

  // The text as drawn: "*" per character in password mode and, focused
  // and editable, "|" at the caret.
  std::string DrawnText();

  // Key handling of translated codes (Backspace, Tab, End, ... Enter, and
  // characters).
  void HandleKey(DWORD code);
  LONG OnMessage(DWORD message, WPARAM wparam, LPARAM lparam);

 private:
  bool Allocate(DWORD n);
  void EditTail();
  void Notify(DWORD kind);
  void TypeCharacter(DWORD code);
  DWORD Length() const;

  MemManager* memory_;
  char* buffer_ = nullptr;
  DWORD maxLength_ = 0;
  int caret_ = 0;
  bool replaceOnType_ = false;
  bool insertMode_ = true;
  bool fixedSize_ = false;
  short marginX_ = 0, marginY_ = 0;
  D3DCOLOR highlightColour_ = 0xFFFFFFFF;
  std::string allowedChars_;
  bool filterOn_ = false;
  bool dirty_ = true;
};
