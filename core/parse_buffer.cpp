/*
 * Loads text into a buffer and walks it by moving a position towards a limit, or rewrites it and
 * works out its integer value. Loading, attaching or clearing text resets position, line start and
 * limit. Line steps then set the limit, and the skip steps move the position up to it, so the
 * limit has to be computed anew after moving to another line, which NextLine does itself. For
 * expressions, ReplaceKeys puts values in place of names and EvaluateExpression then reduces the
 * result with an operand stack and an operator stack.
 */
#include "core/parse_buffer.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "core/debug_log.h"
#include "core/mem_manager.h"
#include "core/text_helpers.h"
#include "platform/safeguards.h"

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
// The cast matters: isalnum is undefined for a negative char other than EOF, and bytes above 127
// are negative where char is signed.
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

}  // namespace

ParseBuffer::ParseBuffer() { SetBufferSize(128); }

ParseBuffer::~ParseBuffer() { FreeText(); }

// Leaves position, line start and limit alone, so callers reset them. Attached text is just
// forgotten; owned text goes back to the memory manager it came from.
void ParseBuffer::FreeText() {
  if (m_pData && !IsExternal()) {
    void* p = m_pData;
    g_ParseMemManager.Free(&p);
  }
  m_pData = nullptr;
  m_Capacity = 0;
  m_Size = 0;
  m_Flags &= ~FLAG_EXTERNAL;
}

// The old text is freed before the new block is requested, so a failure leaves the buffer without
// text rather than with its former one.
bool ParseBuffer::AllocateText(unsigned n) {
  FreeText();
  void* p = nullptr;
  if (n == 0 || g_ParseMemManager.Allocate(&p, n, __FILE__, __LINE__) != 0 || !p) {
    _AssertMsg("parse", __LINE__);
    DebugError("Memory Allocation failed in ParseBuffer::SetBufferSize");
    return false;
  }
  m_pData = static_cast<char*>(p);
  m_Capacity = n;
  std::memset(m_pData, 0, n);
  return true;
}

// LIMIT_UNSET is the largest DWORD, so an uncomputed limit loses this comparison and the size is
// used.
DWORD ParseBuffer::ScanEnd() const { return m_Limit < m_Size ? m_Limit : m_Size; }

// ---- Text management -------------------------------------------------------

void ParseBuffer::SetBufferSize(unsigned n) {
  // Attached text keeps its size and content; CopyData and CopyText detach it first, or this
  // return would stop them from getting a buffer.
  if (IsExternal()) return;
  // The buffer grows but does not shrink: with 128 bytes held, a request for 40 reuses them and
  // one for 200 reallocates.
  if (m_Capacity < n && !AllocateText(n)) {
    m_Position = m_LineStart = 0;
    return;
  }
  // Zeroing the whole capacity gives later, shorter copies their terminating NUL.
  if (m_pData) std::memset(m_pData, 0, m_Capacity);
  m_Size = 0;
  m_Position = 0;
  m_LineStart = 0;
  m_Limit = LIMIT_UNSET;
}

void ParseBuffer::SetBuffer(char* data, unsigned size) {
  FreeText();
  m_Position = 0;
  m_LineStart = 0;
  m_Limit = LIMIT_UNSET;
  if (!data) return;
  m_pData = data;
  m_Size = m_Capacity = size;
  m_Flags |= FLAG_EXTERNAL;
}

// Copies n raw bytes, NULs included, into owned text. The source must not lie in this buffer's
// owned text, which SetBufferSize zeroes or frees before the copy.
void ParseBuffer::CopyData(const char* src, unsigned n) {
  if (IsExternal()) {
    // Attached text belongs to its owner: drop it without freeing.
    m_pData = nullptr;
    m_Capacity = m_Size = 0;
    m_Flags &= ~FLAG_EXTERNAL;
  }
  // One byte more than asked, so that the copy stays NUL-terminated.
  SetBufferSize(n + 1);
  // Covers a failed allocation: the buffer then stays empty.
  if (!m_pData || m_Capacity < n + 1) return;
  if (src && n) std::memcpy(m_pData, src, n);
  m_Size = n;
}

// Copies up to the source's NUL; bufferSize can reserve room beyond that, for example for a later
// WriteField. As in CopyData, the source must not be this buffer's owned text.
void ParseBuffer::CopyText(const char* src, unsigned bufferSize) {
  if (IsExternal()) {
    m_pData = nullptr;
    m_Capacity = m_Size = 0;
    m_Flags &= ~FLAG_EXTERNAL;
  }
  const unsigned length = src ? static_cast<unsigned>(std::strlen(src)) : 0;
  // A buffer size below the text's own length would overrun the copy.
  if (bufferSize < length + 1) bufferSize = length + 1;
  SetBufferSize(bufferSize);
  if (!m_pData || m_Capacity < length + 1) return;
  if (length) std::memcpy(m_pData, src, length);
  m_Size = length;
}

void ParseBuffer::Clear() {
  if (m_pData) std::memset(m_pData, 0, m_Capacity);
  m_Size = 0;
  m_Position = 0;
  m_LineStart = 0;
  m_Limit = LIMIT_UNSET;
}

// Copies from the position up to the text's size, ignoring both limit and NULs, and moves on by
// the count returned. With 10 bytes of text, position 7 and n = 8, it copies 3.
unsigned ParseBuffer::Read(void* dst, unsigned n) {
  if (!m_pData || m_Position >= m_Size || !dst) return 0;
  unsigned count = m_Size - m_Position;
  if (n < count) count = n;
  std::memcpy(dst, m_pData + m_Position, count);
  m_Position += count;
  return count;
}

// Writes a fixed-width field without a terminator and without moving the position. "ab" at offset
// 3 with width 5 fills bytes 3 to 7 with "ab" and three blanks, and raises a smaller size to 8.
void ParseBuffer::WriteField(const char* text, unsigned offset, unsigned width) {
  if (!m_pData || offset >= m_Capacity) return;
  // Subtracting from the capacity, instead of adding offset and width, keeps a huge width from
  // wrapping past the check.
  if (width > m_Capacity - offset) width = m_Capacity - offset;
  unsigned length = text ? static_cast<unsigned>(std::strlen(text)) : 0;
  if (length > width) length = width;
  if (length) std::memcpy(m_pData + offset, text, length);
  std::memset(m_pData + offset + length, ' ', width - length);
  if (offset + width > m_Size) m_Size = offset + width;
}

// ---- Scanning steps --------------------------------------------------------

DWORD ParseBuffer::FindLineEnd() {
  // The search starts at the position, not at the line start, and leaves the position where it is.
  DWORD i = m_Position;
  if (m_pData)
    while (i < m_Size && At(i) != '\0' && !IsLineBreak(At(i))) ++i;
  m_Limit = i < m_Size ? i : m_Size;
  return m_Limit;
}

unsigned ParseBuffer::LineLength() {
  if (m_Limit == LIMIT_UNSET) FindLineEnd();
  // Counts from the position, so it is the rest of the line; a position beyond the limit gives 0
  // instead of wrapping.
  return m_Limit > m_Position ? m_Limit - m_Position : 0;
}

void ParseBuffer::FindContentEnd() {
  DWORD i = m_Position;
  if (m_pData) {
    while (i < m_Size && At(i) != '\0' && !IsLineBreak(At(i))) {
      // A colon directly before the slashes is a web address, not a comment.
      if (At(i) == ':' && i + 2 < m_Size && At(i + 1) == '/' && At(i + 2) == '/') {
        i += 3;
        continue;
      }
      if (At(i) == '/' && i + 1 < m_Size && At(i + 1) == '/') break;
      ++i;
    }
  }
  m_Limit = i < m_Size ? i : m_Size;
}

void ParseBuffer::TrimTrailingBlanks() {
  if (m_Limit == LIMIT_UNSET) FindLineEnd();
  if (m_Limit > m_Size) m_Limit = m_Size;
  while (m_Limit > m_Position && At(m_Limit - 1) == ' ') --m_Limit;
}

void ParseBuffer::SkipBlanks() {
  const DWORD end = ScanEnd();
  while (m_Position < end && At(m_Position) == ' ') ++m_Position;
}

void ParseBuffer::SkipWordAndBlanks() {
  const DWORD end = ScanEnd();
  while (m_Position < end && At(m_Position) != ' ' && At(m_Position) != '\0') ++m_Position;
  SkipBlanks();
}

// Returns 0 with the position on the character found, or 1 with the position at the end of the
// scan.
int ParseBuffer::SkipTo(char c) {
  const DWORD end = ScanEnd();
  while (m_Position < end && At(m_Position) != '\0') {
    if (At(m_Position) == c) return 0;
    ++m_Position;
  }
  return 1;
}

// Rewrites from the position to the end of the scan, leaves the position there, and returns 1
// whether or not anything matched.
int ParseBuffer::ReplaceChar(char a, char b) {
  const DWORD end = ScanEnd();
  while (m_Position < end && At(m_Position) != '\0') {
    if (At(m_Position) == a) m_pData[m_Position] = b;
    ++m_Position;
  }
  return 1;
}

void ParseBuffer::NextLine() {
  if (m_Limit == LIMIT_UNSET) FindLineEnd();
  // The limit may stop before a comment: walk on to the real line break.
  DWORD i = m_Limit < m_Size ? m_Limit : m_Size;
  // A position already past the limit must not be moved back, or the same text would be scanned
  // again.
  if (i < m_Position) i = m_Position;
  while (i < m_Size && At(i) != '\0' && !IsLineBreak(At(i))) ++i;
  while (i < m_Size && IsLineBreak(At(i))) ++i;
  // A whole run of break characters was skipped, so "\r\n" counts as one break and empty lines are
  // passed over.
  m_Position = i;
  m_LineStart = i;
  FindLineEnd();
}

// Returns 0 with position and limit around the next line's content, without outer blanks or
// comment, or 1 at the end of the text. It does not consume the line: call NextLine before asking
// for another, or the same content comes back.
int ParseBuffer::NextContentLine() {
  for (;;) {
    SkipBlanks();
    FindContentEnd();
    TrimTrailingBlanks();
    // Blank and comment-only lines leave position and limit equal, so the loop moves on.
    if (m_Position < m_Limit) return 0;
    if (AtEnd()) return 1;
    NextLine();
  }
}

// Ignores the limit, so tokens may come from later lines, and a line break ends a token just when
// it is among the delimiters. With "," the text "a,b" gives start 0, then start 2, each of length
// 1. The returned pointer leads into the buffer and has no NUL after the token, so use length.
const char* ParseBuffer::NextToken(const char* delimiters, int& length, unsigned& start) {
  length = 0;
  start = NO_TOKEN;
  if (!m_pData) return nullptr;
  if (!delimiters) delimiters = "";
  // strchr also finds the terminator of the delimiter string, so the loops must test for NUL
  // before calling this.
  auto isDelimiter = [delimiters](char c) { return std::strchr(delimiters, c) != nullptr; };
  DWORD i = m_Position;
  while (i < m_Size && At(i) != '\0' && isDelimiter(At(i))) ++i;
  if (i >= m_Size || At(i) == '\0') {
    m_Position = i;
    return nullptr;
  }
  const DWORD first = i;
  while (i < m_Size && At(i) != '\0' && !isDelimiter(At(i))) ++i;
  m_Position = i;
  start = first;
  length = static_cast<int>(i - first);
  return m_pData + first;
}

// Compacts in place; the write index never passes the read index. Token starts taken earlier no
// longer fit the shifted text.
void ParseBuffer::RemoveAllBlanks() {
  if (!m_pData) return;
  DWORD out = 0;
  for (DWORD i = 0; i < m_Size; ++i)
    if (At(i) != ' ') m_pData[out++] = At(i);
  if (out < m_Capacity) std::memset(m_pData + out, 0, m_Capacity - out);
  m_Size = out;
  m_Position = m_LineStart <= m_Size ? m_LineStart : m_Size;
  m_Limit = LIMIT_UNSET;
}

// ---- Substitution and evaluation -------------------------------------------

void ParseBuffer::ReplaceKeys(std::map<std::string, std::string> values,
                              const std::vector<std::string>* order) {
  // Works on a separate copy, which lets CopyText reset the buffer safely. Attached text is
  // thereby detached and stays unchanged.
  std::string text = m_pData ? std::string(m_pData, strnlen(m_pData, m_Size)) : std::string();
  if (order) {
    // The given order matters when one key is part of another: sorted map order handles "W" before
    // "WIDTH". Indexing a missing key adds it to values, which is this function's own copy.
    for (const std::string& key : *order) ReplaceAll(text, key, values[key]);
  } else {
    for (const auto& [key, value] : values) ReplaceAll(text, key, value);
  }
  CopyText(text.c_str(), 0);
}

void ParseBuffer::ReplaceToken(unsigned start, int length, const char* text) {
  if (!m_pData || length <= 0 || start >= m_Size) return;
  unsigned width = static_cast<unsigned>(length);
  // Clipping to the size, not the capacity, keeps WriteField from lengthening the text.
  if (width > m_Size - start) width = m_Size - start;
  WriteField(text, start, width);
}

namespace {

// 32-bit results with wrap-around, as the layout code was written for; the
// arithmetic runs in 64 bits so that no step overflows a signed int.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// A division by zero gives 0 and sets divisionByZero; the caller logs once
// per expression, since a long damaged expression can divide by zero at
// every step and logging the whole text each time costs quadratic time.
int32_t Apply(char op, int32_t left, int32_t right, bool& divisionByZero) {
  switch (op) {
    case '+':
      return Wrap(int64_t{left} + right);
    case '-':
      return Wrap(int64_t{left} - right);
    case '*':
      return Wrap(int64_t{left} * right);
    case '/':
    case '%':  // "%" divides too: screen definitions rely on it.
      if (right == 0) {
        divisionByZero = true;
        return 0;
      }
      // In 64 bits the smallest int divided by -1 is representable and wraps back to the smallest
      // int. Quotients round towards zero: -7 / 2 is -3.
      return Wrap(int64_t{left} / right);
    default:
      return 0;
  }
}

}  // namespace

// Changes the buffer: blanks are removed, even from attached text. Evaluation starts after the
// first '=', so "X=3+4" gives 7.
int ParseBuffer::EvaluateExpression(bool* divisionByZeroOut) {
  if (divisionByZeroOut) *divisionByZeroOut = false;
  RemoveAllBlanks();
  if (!m_pData) {
    DebugError("Empty layout expression");
    return 0;
  }
  const std::string text(m_pData, strnlen(m_pData, m_Size));
  std::string::size_type from = text.find('=');
  from = from == std::string::npos ? 0 : from + 1;

  // Strictly left to right, no precedence: "1+2*3" is 9.
  bool divisionByZero = false;
  std::vector<int32_t> operands;
  std::vector<char> operators;
  auto reduce = [&]() {
    // The right operand lies on top and must come off first, or 10-4 would give -6.
    const int32_t right = operands.back();
    operands.pop_back();
    const int32_t left = operands.back();
    operands.pop_back();
    const char op = operators.back();
    operators.pop_back();
    operands.push_back(Apply(op, left, right, divisionByZero));
  };
  // An open parenthesis is a barrier: in "2*(3+4)" the '+' must not reduce the waiting '*'. At ')'
  // 3+4 becomes 7 and the barrier goes; the final reduction gives 14.
  auto canReduce = [&]() { return operands.size() >= 2 && !operators.empty() && operators.back() != '('; };

  // Starting as if after '=' makes a leading minus unary: "-5" becomes 0-5.
  char previous = '=';
  for (std::string::size_type i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' && !IsAlnum(previous) && previous != ')') operands.push_back(0);  // unary minus: 0 - x
    switch (c) {
      case '+':
      case '-':
      case '*':
      case '/':
      case '%':
      case ')':
        // Reducing the waiting operator before pushing the new one is what makes evaluation run
        // left to right.
        if (canReduce()) reduce();
        if (c == ')') {
          if (!operators.empty()) operators.pop_back();
        } else {
          operators.push_back(c);
        }
        break;
      case '(':
        operators.push_back(c);
        break;
      case '=':
        break;
      default: {
        // Every other character counts as a digit of value c - '0'.
        const int32_t digit = static_cast<int32_t>(c) - '0';
        // A character following an alphanumeric one extends the current number: "12" is 1, then 1
        // * 10 + 2.
        if (IsAlnum(previous) && !operands.empty())
          operands.back() = Wrap(int64_t{operands.back()} * 10 + digit);
        else
          operands.push_back(digit);
        break;
      }
    }
    previous = c;
  }
  // Each operator already reduced the one before it, so a well-formed expression has at most one
  // left here.
  if (operands.size() >= 2 && !operators.empty()) reduce();
  if (divisionByZero) DebugError("Division by zero in layout expression: %s", text.c_str());
  if (divisionByZeroOut) *divisionByZeroOut = divisionByZero;
  if (operands.empty()) {
    DebugError("Layout expression without a value: \"%s\"", text.c_str());
    return 0;
  }
  return operands.back();
}

// Splits at either slash and keeps empty parts: "a//b" gives "a", "" and "b". Parts are appended
// and the result counts the whole vector, so pass an empty one to count this path alone.
int ParseBuffer::SplitPath(const char* path, std::vector<std::string>& parts) {
  if (!path || !*path) return 0;
  const std::string text(path, strnlen(path, MAX_SPLIT_PATH));
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type at = text.find_first_of("/\\", start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return static_cast<int>(parts.size());
}
