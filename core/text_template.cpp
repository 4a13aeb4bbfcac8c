#include "core/text_template.h"

#include "core/debug_log.h"
#include "platform/text.h"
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

bool CCoreTextExpander::Expand(std::string& text, DWORD context) {
  Expansion expansion;
  expansion.context = context;
  std::string out;
  out.reserve(text.size());
  const bool ok = ExpandInto(text, out, expansion);
  if (expansion.overLimit)
    DebugError("Text expansion stopped at %zu bytes taken from values; the rest stays as written: %.80s",
               expansion.bytesTaken, text.c_str());
  text.swap(out);
  return ok;
}

const std::string* CCoreTextExpander::ChooseValue(const std::string& name, DWORD context) {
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
  return count ? &alternatives[index] : nullptr;
}

// The text is read once, left to right, and the result built in out: the
// inserted text is never scanned again, and nothing is moved around in place
// (which made long texts with many placeholders quadratic).
//
// Malformed placeholders give false: a binding with context 0, a binding
// opener without closer, an unbound binding, a variable opener or capitalise
// sign as the last character, a variable without closer. The text then keeps
// every replacement made before the failure and the rest as it stands.
bool CCoreTextExpander::ExpandInto(const std::string& in, std::string& out, Expansion& expansion) {
  const char open = m_Delimiters[DELIM_VARIABLE_OPEN];
  const char close = m_Delimiters[DELIM_VARIABLE_CLOSE];
  const char capital = m_Delimiters[DELIM_CAPITALISE];
  const char bindOpen = m_Delimiters[DELIM_BINDING_OPEN];
  const char bindClose = m_Delimiters[DELIM_BINDING_CLOSE];
  const char assign = m_Delimiters[DELIM_BINDING_ASSIGN];
  const char openers[] = {open, bindOpen, '\0'};
  const DWORD context = expansion.context;

  std::string::size_type pos = 0;
  while (pos < in.size()) {
    if (expansion.overLimit) break;
    const std::string::size_type start = in.find_first_of(openers, pos, 2);
    if (start == std::string::npos) break;
    out.append(in, pos, start - pos);

    // What the text holds from start up to the variable, had the earlier
    // steps been made in place: kept as it is when the variable fails.
    std::string pending;
    auto fail = [&](std::string::size_type from) {
      out += pending;
      out.append(in, from, std::string::npos);
      return false;
    };
    bool save = false;
    std::string bindingName;
    std::string::size_type varPos = start;

    if (in[start] == bindOpen) {
      if (context == 0) return fail(start);
      const std::string::size_type end = in.find(bindClose, start + 1);
      if (end == std::string::npos) return fail(start);
      bindingName = in.substr(start + 1, end - start - 1);
      varPos = end + 1;
      if (varPos < in.size() && in[varPos] == assign) {
        save = true;
        m_Contexts[context];
        ++varPos;
        pending.assign(in, start, varPos - start);
      } else {
        auto ctx = m_Contexts.find(context);
        if (ctx == m_Contexts.end()) return fail(start);
        auto bound = ctx->second.bindings.find(bindingName);
        if (bound == ctx->second.bindings.end()) return fail(start);
        pending = bound->second;
      }
    }

    // Anything but a variable here: a reference keeps its inserted text, an
    // assignment without a variable after it stays as it is.
    if (varPos >= in.size() || in[varPos] != open) {
      out += pending;
      pos = varPos;
      continue;
    }
    std::string::size_type nameStart = varPos + 1;
    if (nameStart >= in.size()) return fail(varPos);
    bool capitalise = false;
    if (in[nameStart] == capital) {
      capitalise = true;
      if (++nameStart >= in.size()) return fail(varPos);
    }
    const std::string::size_type nameEnd = in.find(close, nameStart);
    if (nameEnd == std::string::npos) return fail(varPos);
    pos = nameEnd + 1;
    // A reference directly followed by a variable ("[a]%X%") is overwritten
    // by the variable's value, as the in-place replacement always did.
    if (!save) pending.clear();
    const std::string name = in.substr(nameStart, nameEnd - nameStart);

    std::string value;
    bool onPath = false;
    for (const std::string* outer : expansion.path) onPath = onPath || *outer == name;
    if (onPath) {
      // A value naming a variable that is being expanded: the placeholder
      // goes in as written instead of recursing.
      value.assign(in, varPos, pos - varPos);
    } else {
      const std::string* chosen = ChooseValue(name, context);
      const std::size_t size = chosen ? chosen->size() : 0;
      if (size > MAX_EXPAND_BYTES - expansion.bytesTaken) {
        expansion.overLimit = true;
        out += pending;
        out.append(in, varPos, std::string::npos);
        return true;
      }
      expansion.bytesTaken += size;
      if (chosen != nullptr && static_cast<int>(expansion.path.size()) + 1 < MAX_EXPAND_DEPTH) {
        auto it = m_Variables.find(name);
        expansion.path.push_back(&it->first);
        value.reserve(size);
        ExpandInto(*chosen, value, expansion);  // a malformed value still goes in
        expansion.path.pop_back();
      } else if (chosen != nullptr) {
        value = *chosen;
      }
      if (capitalise) {
        bool upper = true;
        for (char& c : value) {
          if (upper) {
            c = plat::ToUpperAscii(c);
            upper = false;
          } else {
            upper = c == ' ';
          }
        }
      }
    }
    if (save) m_Contexts[context].bindings[bindingName] = value;
    out += value;
  }
  if (pos < in.size()) out.append(in, pos, std::string::npos);
  return true;
}
