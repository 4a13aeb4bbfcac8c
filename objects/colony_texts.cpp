// classColony: the word on the street, what a citizen of the colony says
// about its culture, its politics and its planet. The phrases come from the
// diplomacy phrase database; without a phrase the text stays empty.
#include <string>

#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/political_party.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_registries.h"
#include "objects/colony.h"
#include "objects/colony_rules.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

// Above this culture pressure the colony talks only of the alien culture.
constexpr float kHighPressure = 4.0f;
// Above this and up to kHighPressure, the 30 in 100 culture roll picks the alien phrase; at 2.0 or
// less the same roll picks the empire's own.
constexpr float kNoticedPressure = 2.0f;

// With the owner's dialogue tag first, then for anyone.
const CPhrase* TaggedPhrase(const char* topic, LONG tag, LONG mood) {
  // A tag of -1 skips the first lookup. An owner whose tag has no phrase for the topic and mood
  // gets the untagged one, so null means that both failed.
  const CPhrase* phrase = tag != -1 ? GetTopicPhrase(topic, tag, -1, mood) : nullptr;
  return phrase != nullptr ? phrase : GetTopicPhrase(topic, -1, -1, mood);
}

// Class 7 and up counts as high, 4 to 6 as medium, 3 and below as low.
const CPhrase* PlanetQualityPhrase(LONG planetClass, LONG tag, LONG mood) {
  if (planetClass >= 7) return TaggedPhrase("WordOnStreet_HighPlanetQuality", tag, mood);
  if (planetClass > 3) return TaggedPhrase("WordOnStreet_MedPlanetQuality", tag, mood);
  return TaggedPhrase("WordOnStreet_LowPlanetQuality", tag, mood);
}

// Without a string table the text is empty, so callers can pass the result straight on as a C
// string.
const char* ColonyTableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : "";
}

}  // namespace

void classColony::BuildWordOnStreet() {
  // Topic 0 is culture, 1 politics and money, 2 trade. A strong alien pressure overrides the roll
  // below.
  LONG topic = crt_rand() % 3;
  const LONG morale = m_lMorale;
  // Text and flag are reset before the first early return, so a colony without an owner or phrase
  // reads as empty and is not built again on each call.
  m_WordOnStreet.clear();
  m_lWordOnStreetDirty = 0;
  const float pressure = m_pPlanet != nullptr ? m_pPlanet->GetInfluenceRatio() : 0.0f;
  if (pressure > kHighPressure) topic = 0;
  classCivilization* civ = GetOwnerCiv();
  if (civ == nullptr) return;

  // Morale 40 gives mood 2, 41 to 74 mood 1, and 75 or more mood 0.
  const LONG mood = morale <= 40 ? 2 : morale < 75 ? 1 : 0;
  const LONG tag = GetDialogueTagIndex(civ->Identity().m_DialogueTag);
  const CPhrase* phrase = nullptr;
  LONG alienSlot = -1;
  // Choosing an alien phrase also records the rival's slot, which the alien placeholders need
  // further down.
  const auto alien = [&]() {
    alienSlot = m_pPlanet != nullptr ? m_pPlanet->GetStrongestRivalAt() : -1;
    return GetTopicPhrase("WordOnStreet_HighAlienCulture", -1, -1, mood);
  };
  if (topic == 0) {
    if (pressure > kHighPressure) {
      phrase = alien();
    } else if (crt_rand() % 100 < 10 && IsDefended()) {
      phrase = GetTopicPhrase("WordOnStreet_HighEmpireCulture", -1, -1, mood);
    } else if (crt_rand() % 100 < 30) {
      // This roll is made only when the first one fails. A defended colony speaks of culture in 10
      // + 0.9 * 30 = 37 of 100 cases, an undefended one in 30; the rest fall through to planet
      // quality.
      phrase = pressure > kNoticedPressure ? alien()
                                           : GetTopicPhrase("WordOnStreet_HighEmpireCulture", -1, -1, mood);
    }
  } else if (topic == 1) {
    // Party talk takes 20 of 100 cases, and debt 10 in 100 of the remainder if the treasury is
    // negative. What is left goes by tax rate, where 30 and 70 themselves still count as normal.
    if (crt_rand() % 100 < 20) {
      phrase = GetTopicPhrase(civ->Elections().IsLeadersPartyInPower()
                                  ? "WordOnStreet_LeadersPoliticalPartyInPower"
                                  : "OppositionPoliticalPartyInPower",
                              -1, -1, mood);
    } else if (crt_rand() % 100 < 10 && civ->Treasury().GetTreasury() < 0) {
      phrase = GetTopicPhrase("WordOnStreet_InDebt", -1, -1, mood);
    } else if (civ->Treasury().m_TaxRate > 70) {
      phrase = TaggedPhrase("WordOnStreet_HighTaxes", tag, mood);
    } else if (civ->Treasury().m_TaxRate < 30) {
      phrase = TaggedPhrase("WordOnStreet_LowTaxes", tag, mood);
    } else {
      phrase = TaggedPhrase("WordOnStreet_NormalTaxes", tag, mood);
    }
  } else if (civ->TradeRoutes().m_RZMember == 0 && crt_rand() % 100 < 40) {
    phrase = FindPhrase("WordOnStreet_WeLeftRovereZavozuz", tag, -1, morale);
  }
  // Catches both a topic whose rolls all failed and one whose phrase was not found.
  if (phrase == nullptr) phrase = PlanetQualityPhrase(GetPlanetClass(), tag, mood);
  if (phrase == nullptr) return;

  std::string text = phrase->GetRandomText();
  const classPoliticalPartyType* party =
      g_pGalaxy != nullptr ? g_pGalaxy->Registries().FindPoliticalPartyById(civ->Elections().m_PoliticalParty)
                           : nullptr;
  // The opening bracket is part of the key, so [EmpireName] does not match inside
  // [ShortEmpireName] or [AlienEmpireName].
  ReplaceAll(text, "[EmpireName]", civ->Banner().m_DisplayName);
  ReplaceAll(text, "[LeaderName]", civ->Banner().m_RaceLeader);
  ReplaceAll(text, "[PlanetName]", m_pPlanet != nullptr ? m_pPlanet->GetName() : "");
  ReplaceAll(text, "[LeaderGenderHisHer]", ColonyTableText("Units", "His"));
  ReplaceAll(text, "[ShortEmpireName]", civ->Banner().m_ShortEmpireName);
  ReplaceAll(text, "[LeadingPoliticalParty]", party != nullptr ? party->m_DisplayName : "");
  if (classCivilization* other = colony_rules::CivOf(alienSlot)) {
    ReplaceAll(text, "[AlienShortCivName]", other->Banner().m_ShortEmpireName);
    ReplaceAll(text, "[AlienEmpireName]", other->Banner().m_DisplayName);
  }
  // The mood is fixed at 1 here, so the choice of name does not depend on morale.
  const CPhrase* names = TaggedPhrase("CitizenNames", tag, 1);
  const std::string citizen = names != nullptr ? names->GetRandomText() : std::string();
  // The remainder is 0 to 29, so ages run from 20 to 49.
  const LONG age = crt_rand() % 30 + 20;
  FormatString(m_WordOnStreet, "%s\n\n-%s, %s %lu\n%s", text.c_str(), citizen.c_str(),
               ColonyTableText("PlanetDetailsWnd", "Age"), static_cast<unsigned long>(age),
               m_pPlanet != nullptr ? m_pPlanet->GetName() : "");
}

// Builds only when the flag is set, so repeated reads show the same citizen. The reference is to
// the member string, which the next build overwrites.
const std::string& classColony::GetWordOnStreet() {
  if (m_lWordOnStreetDirty != 0) BuildWordOnStreet();
  return m_WordOnStreet;
}
