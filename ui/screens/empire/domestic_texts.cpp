/*
 * Turns string-table entries and signed numbers into the texts the domestic pages show, and looks
 * up the local player's empire; the currency unit and the table formats both go through Text.
 */
#include "ui/screens/empire/domestic_texts.h"

#include "core/safe_format.h"
#include "core/string_table.h"
#include "galaxy/galaxy_topics.h"
#include "platform/safeguards.h"

namespace domestic {

const char* Text(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : entry;
}

const char* CurrencyUnit() { return Text("GalaxySetup", "bc"); }

std::string Money(LONGLONG amount) {
  std::string out;
  FormatTableText(out, "%ld %s", "%ld %s", static_cast<long>(amount), CurrencyUnit());
  return out;
}

std::string FormatNumber(const char* table, const char* entry, LONGLONG value) {
  std::string out;
  // The cast narrows to long, 32 bits on Windows, so a larger sum has to be clamped by the caller.
  FormatTableText(out, Text(table, entry), "%ld", static_cast<long>(value));
  return out;
}

std::string Percent(LONG value) {
  std::string out;
  FormatTableText(out, "%ld%%", "%ld%%", static_cast<long>(value));
  return out;
}

classCivilization* LocalCiv() {
  return g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID) : nullptr;
}

}  // namespace domestic
