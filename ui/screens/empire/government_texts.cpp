/*
 * Supplies the wording of the government screens from a fixed table of four forms and from lookups
 * that turn entry names into displayed text. The lookups end in TableText, so a missing entry
 * shows its own name instead of a blank. LocalCivilization and SenateBonusLines read the game
 * state afresh at each call and take no lock, so the caller must hold it.
 */
#include "ui/screens/empire/government_texts.h"

#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/game_types.h"
#include "empire/civilization_elections.h"
#include "galaxy/galaxy_topics.h"
#include "platform/safeguards.h"

namespace government {

namespace {

// The row number is the government type, because FormOf indexes by it: 0 must stay Imperial and 3
// Federation.
const Form kFormTable[kForms] = {
    {"Imperial", "ImperialGood", "ImperialDescription", "ImperialEvil", "GovBonuses0",
     "Gfx\\Government\\Gov_Imperial.png", "ImperialBtn", nullptr},
    {"Republic", "RepublicDescriptionGood", "RepublicDescription", "RepublicDescriptionEvil", "GovBonuses1",
     "Gfx\\Government\\Gov_Republic.png", "RepublicBtn", "StarRep"},
    {"Democracy", "DemocracyDescriptionGood", "DemocracyDescription", "DemocracyDescriptionEvil",
     "GovBonuses2", "Gfx\\Government\\Gov_Democracy.png", "DemocracyBtn", "StarDem"},
    {"Federation", "FederationDesriptionGood", "FederationDescription", "FederationDesriptionEvil",
     "GovBonuses3", "Gfx\\Government\\Gov_StarFederation.png", "FederationBtn", "StarFed"},
};

// The description bands; the ethics leaning word has bounds of its own.
constexpr LONG kGoodFrom = 61;
constexpr LONG kPlainFrom = 41;

}  // namespace

const Form* FormOf(LONG type) { return type >= 0 && type < kForms ? &kFormTable[type] : nullptr; }

const char* DescriptionFor(const Form& form, LONG alignment) {
  return alignment >= kGoodFrom ? form.good : alignment >= kPlainFrom ? form.plain : form.evil;
}

std::string BonusText(const Form& form) {
  std::string text = TableText("DomGovernmentScreen", form.bonus);
  ReplaceAll(text, "%%", "%");
  return text;
}

// The result may be the entry pointer itself, so it must not be kept longer than the string passed
// in.
const char* TableText(const char* table, const char* entry) {
  const char* found = g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
  return found != nullptr ? found : entry;
}

classCivilization* LocalCivilization() {
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return nullptr;
  return g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
}

std::string AbilityName(int ability) {
  std::string key;
  FormatString(key, "Ability%lu", static_cast<unsigned long>(ability));
  // The text is copied into the returned string before key is destroyed; a bare pointer would
  // dangle when the lookup falls back to key.
  return TableText("Abilities", key.c_str());
}

std::string SenateBonusLines(const classCivilization& civ, bool percent) {
  std::string out;
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    const LONG bonus = civ.Elections().GetSenateBonus(i);
    if (bonus == 0) continue;
    std::string line;
    // The plus flag writes the sign of gains too: a bonus of 10 ends its line in "+10%" with
    // percent and in "+10" without.
    if (percent)
      FormatString(line, "%s: %+ld%%\n", AbilityName(i).c_str(), static_cast<long>(bonus));
    else
      FormatString(line, "%s:  %+ld\n", AbilityName(i).c_str(), static_cast<long>(bonus));
    out += line;
  }
  return out;
}

}  // namespace government
