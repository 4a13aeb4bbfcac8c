// CCoreTextExpander: fills placeholders in localized texts.
//
// A screen makes one on the stack, adds values for named variables
// (PLANETNAME, SHIPNAME, NAME), takes a text from the string table and
// expands it in place:
//   %NAME%          a variable: replaced by one of its alternatives, chosen at
//                   random when it has several
//   %^NAME%         the same, with the first letter of each word upper-cased
//   [b]=%NAME%      within a context: chooses a value and binds it to b
//                   (the construct itself is removed)
//   [b]             within a context: inserts the value bound to b again
// Within a context, alternatives are not repeated until all have been used.
// Context 0 is no context: no bindings and no memory of used alternatives.
//
// Values include names the player typed (ships, planets) and are expanded
// before they are inserted. A variable that is already being expanded on the
// current path goes in literally as its placeholder, so a ship called
// "%SHIPNAME%" or two values naming each other cannot recurse for ever;
// MAX_EXPAND_DEPTH only backstops very long chains (deeper values go in
// unexpanded). One expansion takes at most MAX_EXPAND_BYTES from values in
// all: values that refer to others several times would otherwise grow as
// the references to the power of the depth. Past the limit the rest of the
// text goes in literally and one line is logged.
//
// Threads: one expander belongs to one thread. The delimiters are the default
// "%%^[]=" unless changed with SetDelimiter.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/random.h"
#include "platform/win_types.h"

class CCoreTextExpander {
 public:
  enum DelimiterIndex {
    DELIM_VARIABLE_OPEN = 0,
    DELIM_VARIABLE_CLOSE = 1,
    DELIM_CAPITALISE = 2,
    DELIM_BINDING_OPEN = 3,
    DELIM_BINDING_CLOSE = 4,
    DELIM_BINDING_ASSIGN = 5,
    DELIM_COUNT = 6
  };
  // Levels of values inside values that are still expanded.
  static constexpr int MAX_EXPAND_DEPTH = 32;
  // Bytes one expansion may take from values, at every level together.
  static constexpr std::size_t MAX_EXPAND_BYTES = 64 * 1024;

  CCoreTextExpander();
  virtual void SetDelimiter(int index, char c);
  // Appends an alternative for the variable (duplicates kept).
  virtual void AddValue(const std::string& name, const std::string& text);
  virtual void SetSeed(DWORD seed);
  // 1, 2, 3, ...
  virtual DWORD NewContext();
  // Number of contexts removed (0 or 1).
  virtual int ReleaseContext(DWORD id);
  // Rewrites text in place. false on a malformed placeholder (see the .cpp);
  // the text then keeps every replacement made before it.
  virtual bool Expand(std::string& text, DWORD context);
  virtual ~CCoreTextExpander();

  CCoreTextExpander(const CCoreTextExpander&) = delete;
  CCoreTextExpander& operator=(const CCoreTextExpander&) = delete;

 private:
  struct Context {
    std::map<std::string, std::string> bindings;
    std::map<std::string, std::set<DWORD>> used;
  };

  // What one call of Expand carries through its levels.
  struct Expansion {
    DWORD context = 0;
    std::vector<const std::string*> path;  // variables being expanded, outermost first
    std::size_t bytesTaken = 0;            // taken from values so far
    bool overLimit = false;                // MAX_EXPAND_BYTES reached: the rest goes in literally
  };

  // Appends the expansion of in to out; false on a malformed placeholder,
  // after appending the rest of in as it stands.
  bool ExpandInto(const std::string& in, std::string& out, Expansion& expansion);
  // The chosen alternative; null for a variable without alternatives.
  const std::string* ChooseValue(const std::string& name, DWORD context);

  DWORD m_dwNextContext = 1;
  CCoreRandomSimple m_Random;
  char m_Delimiters[DELIM_COUNT];
  std::map<std::string, std::vector<std::string>> m_Variables;
  std::map<DWORD, Context> m_Contexts;
};
