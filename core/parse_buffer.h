// ParseBuffer: the text scanner shared by the string tables, the command line
// and the screen-definition reader, and the evaluator of integer layout
// expressions ("W/2-10") after named values were substituted into them.
//
// A buffer holds a text, a scan position and a limit: the end of the part of
// the current line being scanned (LIMIT_UNSET until FindLineEnd or
// FindContentEnd computed it). Only the space character counts as blank, and
// every scan stops at a NUL, at the text's size and (unless said otherwise) at
// the limit, so no step reads past the text.
//
// Ownership: a buffer either owns its text (drawn from the "Parse" memory
// system, reused by later copies while large enough) or is attached to outside
// text with SetBuffer, which it never frees but may write into (Clear,
// ReplaceChar, RemoveAllBlanks, WriteField). A buffer takes no lock; use one
// per thread.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/win_types.h"

class ParseBuffer {
 public:
  static constexpr DWORD LIMIT_UNSET = 0xFFFFFFFFu;
  static constexpr DWORD NO_TOKEN = 0xFFFFFFFFu;
  // Longest path SplitPath looks at; longer paths are cut.
  static constexpr unsigned MAX_SPLIT_PATH = 259;

  ParseBuffer();
  ~ParseBuffer();
  ParseBuffer(const ParseBuffer&) = delete;
  ParseBuffer& operator=(const ParseBuffer&) = delete;

  // Text management.
  void SetBufferSize(unsigned n);
  void SetBuffer(char* data, unsigned size);
  void CopyData(const char* src, unsigned n);
  void CopyText(const char* src, unsigned bufferSize);
  void Clear();
  unsigned Read(void* dst, unsigned n);
  void WriteField(const char* text, unsigned offset, unsigned width);

  // Scanning steps.
  DWORD FindLineEnd();
  unsigned LineLength();
  void FindContentEnd();
  void TrimTrailingBlanks();
  void SkipBlanks();
  void SkipWordAndBlanks();
  int SkipTo(char c);
  int ReplaceChar(char a, char b);
  void NextLine();
  int NextContentLine();
  const char* NextToken(const char* delimiters, int& length, unsigned& start);
  void RemoveAllBlanks();

  // Substitution and evaluation.
  void ReplaceKeys(std::map<std::string, std::string> values, const std::vector<std::string>* order);
  // Overwrites the token at start (length bytes, as NextToken gave them) with
  // text in place: padded with blanks when shorter, cut to the token's length
  // when longer, so the positions of the tokens after it stay valid while a
  // scan goes on.
  void ReplaceToken(unsigned start, int length, const char* text);
  // divisionByZero, when given, tells whether a step divided by zero (that
  // step gave 0 and the evaluator logged the expression).
  int EvaluateExpression(bool* divisionByZero = nullptr);
  static int SplitPath(const char* path, std::vector<std::string>& parts);

  // State, for the readers built on the scanner.
  char* Data() const { return m_pData; }
  DWORD Size() const { return m_Size; }
  DWORD Capacity() const { return m_Capacity; }
  DWORD Position() const { return m_Position; }
  void SetPosition(DWORD position) { m_Position = position < m_Size ? position : m_Size; }
  DWORD Limit() const { return m_Limit; }
  DWORD LineStart() const { return m_LineStart; }
  bool IsExternal() const { return (m_Flags & FLAG_EXTERNAL) != 0; }
  // The character at the position, or NUL at the end of the text.
  char Current() const { return m_Position < m_Size && m_pData ? m_pData[m_Position] : '\0'; }
  // True when the position is at the size or at a NUL.
  bool AtEnd() const { return Current() == '\0'; }
  // Filled by the screen-definition reader; the buffer only frees it.
  std::vector<std::string>& Tokens() { return m_Tokens; }

 private:
  static constexpr DWORD FLAG_EXTERNAL = 1;

  void FreeText();
  // Allocates n zeroed bytes of owned text; false (and no text) on failure.
  bool AllocateText(unsigned n);
  // End of the scan: the limit when computed, else the size.
  DWORD ScanEnd() const;
  char At(DWORD i) const { return m_pData[i]; }

  DWORD m_Flags = 0;
  char* m_pData = nullptr;
  DWORD m_Size = 0;
  DWORD m_Capacity = 0;
  DWORD m_Position = 0;
  DWORD m_Limit = LIMIT_UNSET;
  std::vector<std::string> m_Tokens;
  DWORD m_LineStart = 0;
};
