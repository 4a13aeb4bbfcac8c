/*
 * Looks up a technology kind's colour in a table that lives inside Table and is filled by the
 * first question that finds it empty. Fill starts from the built-in colours, then either reads the
 * preferences over them or writes them there.
 */
#include "ui/screens/research/tech_category_colours.h"

#include <map>

#include "core/ini_file.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kSection = "TechCategoryColors";

struct KindColour {
  const char* kind;
  DWORD colour;
};
constexpr KindColour kBuiltIn[] = {
    {"Weapons", 0xFFCE1010u},  {"Propulsion", 0xFF218AB5u}, {"Culture", 0xFFE7DB18u},
    {"Defenses", 0xFFA551BDu}, {"Biology", 0xFF107129u},    {"Industry", 0xFFE67300u},
    {"Logistics", 0xFFEC007Fu}, {"Computing", 0xFF4F46E6u}, {"RaceSpecific", 0xFFE67300u},
};

std::map<std::string, DWORD>& Table() {
  static std::map<std::string, DWORD> table;
  return table;
}

void Fill(std::map<std::string, DWORD>& table) {
  for (const KindColour& entry : kBuiltIn) table[entry.kind] = entry.colour;
  if (g_pPreferences == nullptr) return;
  const bool stored = g_pPreferences->GetInt(kSection, "Weapons", 0) != 0;
  // Covers the built-in kinds only, so other entries in the section are not read. A missing entry
  // keeps the built-in colour, which is passed as the default.
  for (auto& [kind, colour] : table) {
    if (stored)
      colour = static_cast<DWORD>(g_pPreferences->GetInt(kSection, kind, static_cast<int>(colour)));
    else
      g_pPreferences->SetInt(kSection, kind, static_cast<int>(colour));
  }
}

}  // namespace

DWORD TechCategoryColour(const std::string& kind) {
  std::map<std::string, DWORD>& table = Table();
  if (table.empty()) Fill(table);
  const auto found = table.find(kind);
  return found != table.end() ? found->second : 0;
}

void ResetTechCategoryColours() { Table().clear(); }
