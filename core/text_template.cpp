#include "core/text_template.h"

#include <cctype>

#include "platform/safeguards.h"

CCoreTextExpander::CCoreTextExpander() : m_Delimiters{'%', '%', '^', '[', ']', '='} {
  m_Random.m_dwSeed = m_Random.MakeSeed();
}

CCoreTextExpander::~CCoreTextExpander() = default;

void CCoreTextExpander::SetDelimiter(int index, char c) {
  if (index >= 0 && index < DELIM_COUNT) m_Delimiters[index] = c;
}

void CCoreTextExpander::AddValue(const std::string& name, const std::string& text) {
  m_Variables[name].push_back(text);
}

void CCoreTextExpander::SetSeed(DWORD seed) { m_Random.m_dwSeed = seed; }

DWORD CCoreTextExpander::NewContext() { return m_dwNextContext++; }

int CCoreTextExpander::ReleaseContext(DWORD id) { return static_cast<int>(m_Contexts.erase(id)); }

bool CCoreTextExpander::Expand(std::string& text, DWORD context) { return ExpandAtDepth(text, context, 0); }

std::string CCoreTextExpander::ChooseValue(const std::string& name, DWORD context) {
  // An unknown name enters the table with no alternatives and expands to "".
  const std::vector<std::string>& alternatives = m_Variables[name];
  const DWORD count = static_cast<DWORD>(alternatives.size());
  DWORD index = 0;
  if (count > 1) {
    if (context != 0) {
      std::set<DWORD>& used = m_Contexts[context].used[name];
      if (used.size() >= count) {
        index = m_Random.UniformBelow(count);
      } else {
        // Terminates: at least one index is still free.
        do index = m_Random.UniformBelow(count);
        while (used.count(index));
        used.insert(index);
      }
    } else {
      index = m_Random.UniformBelow(count);
    }
  }
  return count ? alternatives[index] : std::string();
}

// Malformed placeholders give false: a binding with context 0, a binding
// opener without closer, an unbound binding, a variable opener or capitalise
// sign as the last character, a variable without closer.
bool CCoreTextExpander::ExpandAtDepth(std::string& text, DWORD context, int depth) {
  const char open = m_Delimiters[DELIM_VARIABLE_OPEN];
  const char close = m_Delimiters[DELIM_VARIABLE_CLOSE];
  const char capital = m_Delimiters[DELIM_CAPITALISE];
  const char bindOpen = m_Delimiters[DELIM_BINDING_OPEN];
  const char bindClose = m_Delimiters[DELIM_BINDING_CLOSE];
  const char assign = m_Delimiters[DELIM_BINDING_ASSIGN];
  const char openers[] = {open, bindOpen, '\0'};

  std::string::size_type pos = 0;
  while (pos < text.size()) {
    const std::string::size_type start = text.find_first_of(openers, pos, 2);
    if (start == std::string::npos) return true;
    bool save = false;
    std::string bindingName;

    if (text[start] == bindOpen) {
      if (context == 0) return false;
      const std::string::size_type end = text.find(bindClose, start + 1);
      if (end == std::string::npos) return false;
      bindingName = text.substr(start + 1, end - start - 1);
      if (end + 1 < text.size() && text[end + 1] == assign) {
        save = true;
        m_Contexts[context];
        pos = end + 2;
      } else {
        auto ctx = m_Contexts.find(context);
        if (ctx == m_Contexts.end()) return false;
        auto bound = ctx->second.bindings.find(bindingName);
        if (bound == ctx->second.bindings.end()) return false;
        const std::string value = bound->second;
        text.replace(start, end - start + 1, value);
        pos = start + value.size();
      }
    } else {
      pos = start;
    }

    // A binding assignment without a variable after it stays as it is.
    if (pos >= text.size() || text[pos] != open) continue;

    std::string::size_type nameStart = pos + 1;
    if (nameStart >= text.size()) return false;
    bool capitalise = false;
    if (text[nameStart] == capital) {
      capitalise = true;
      if (++nameStart >= text.size()) return false;
    }
    const std::string::size_type nameEnd = text.find(close, nameStart);
    if (nameEnd == std::string::npos) return false;
    const std::string name = text.substr(nameStart, nameEnd - nameStart);

    std::string value = ChooseValue(name, context);
    // Values may hold names the player typed; past the depth limit they go in
    // as they are, so a value naming itself cannot recurse for ever.
    if (depth + 1 < MAX_EXPAND_DEPTH) ExpandAtDepth(value, context, depth + 1);
    if (capitalise) {
      bool upper = true;
      for (char& c : value) {
        if (upper) {
          c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
          upper = false;
        } else {
          upper = c == ' ';
        }
      }
    }
    if (save) m_Contexts[context].bindings[bindingName] = value;
    text.replace(start, nameEnd + 1 - start, value);
    pos = start + value.size();  // the inserted text is not scanned again
  }
  return true;
}
