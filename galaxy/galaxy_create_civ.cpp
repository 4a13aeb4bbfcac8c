// classGalaxy::CreateCivilization and ApplyRaceConfiguration: one empire in
// its slot, dressed from its race configuration or from the defaults of the
// requested index.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/property_bucket.h"
#include "core/text_helpers.h"
#include "data/name_tables.h"
#include "data/race_config.h"
#include "data/ship_style.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_ethics.h"
#include "empire/civilization_factory.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_lifecycle.h"
#include "empire/civilization_race.h"
#include "empire/civilization_research.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_statistics.h"
#include "empire/phrase_database.h"
#include "galaxy/galaxy_empires.h"
#include "galaxy/galaxy_new_game.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_techs.h"
#include "platform/safeguards.h"

namespace {

// Puts a new empire into a free galaxy slot and dresses it from a race configuration, or from
// defaults chosen by the requested index when no configuration is found. CreateCivilization picks
// the slot, hands the object to the galaxy, resets its state and then calls
// ApplyRaceConfiguration, whose false result selects the default colours, style and dialogue tag.
// ApplyRaceConfiguration copies names, pictures, colours, technologies and abilities from the
// property bucket, and for a new game may end in GrantSuperAbility. The order matters: the resets
// come before the race's values, and the super ability is set before its grants are worked out.
constexpr LONG kMinorRacePersonality = 5;
// Names are kept to the empire record's 32-byte fields.
constexpr size_t kNameChars = classCivilization::NUM_NAME_CHARS;

// The ship style of each requested index when no race configuration names
// one: g_DefaultShipStyleNames, one entry per slot.
static_assert(kDefaultShipStyleCount == static_cast<std::size_t>(NUM_CIV_SLOTS));

// The race colour of each index, also its interface and sector colour.
constexpr DWORD kDefaultRaceColors[NUM_CIV_SLOTS] = {
    0xff0000ff, 0xffff0000, 0xff00ffff, 0xffffff00, 0xff00ff00, 0xff9900cc, 0xffffa8c6, 0xffed5813,
    0xffc49362, 0xff62b5c4, 0xffe5b13c, 0xff605813, 0xffedde13, 0xff8958db, 0xff25bcdb, 0xff25bc13,
    0xffed5813, 0xff00ff13, 0xff16ff3c, 0xffffc07e, 0xff808080, 0xff405640, 0xff202020, 0xffc0c0c0,
    0xff8f7a85, 0xff645864, 0xffed5813, 0xffed5813, 0xffed5813, 0xffed5813, 0xffed5813, 0xffed5813,
    0xffed5813, 0xffed5813, 0xffed5813, 0xffed5813};

// Each channel of an ARGB colour mapped to lo + c * (hi - lo) / 255.
DWORD MapChannels(DWORD color, DWORD lo, DWORD hi) {
  // Alpha starts opaque and the input's own alpha is dropped, since the loop stops before bit 24.
  DWORD out = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const DWORD c = (color >> shift) & 0xffu;
    // With lo <= hi <= 0xff the result stays between lo and hi, so no channel spills into the
    // next; hi below lo would wrap, the arithmetic being unsigned. Division rounds down:
    // 0xff9900cc with 0x40 and 0xc0 gives 64 + 153 * 128 / 255 = 140 for red, 64 for green and 166
    // for blue, so 0xff8c40a6.
    out |= (lo + c * (hi - lo) / 0xffu) << shift;
  }
  return out;
}

// The further colours of an index are shades of its race colour: defended
// stars light, undefended ones darker, the shadow near black, the trim a
// deep shade; the hull base and the engine glow are the same for everyone.
struct DefaultColors {
  // DefaultColorsOf fills these by position, so a change of order here must be made there too; all
  // are DWORD and the compiler would not notice.
  DWORD race, defended, undefended, shadow, base, trim, engine;
};
// The index goes straight into the table, so it must be below NUM_CIV_SLOTS; CreateCivilization
// clamps it first.
DefaultColors DefaultColorsOf(ULONG index) {
  const DWORD race = kDefaultRaceColors[index];
  return {race,
          MapChannels(race, 0x80, 0xff),
          MapChannels(race, 0x40, 0xc0),
          MapChannels(race, 0x00, 0x29),
          0xfff1fbdc,
          MapChannels(race, 0x00, 0x80),
          0xff00ffff};
}

// Null gives an empty string. The limit counts bytes, so a cut can fall inside a multi-byte
// character.
std::string Clip(const char* text, size_t chars) {
  std::string out = text != nullptr ? text : "";
  if (out.size() > chars) out.resize(chars);
  return out;
}

// Starbase modules in the second style for the odd indexes but 1 and 13.
LONG DefaultModuleStyle(ULONG index) { return (index % 2 == 1 && index != 1 && index != 13) ? 1 : 0; }

}  // namespace

// The requested index chooses the search and the defaults, not the final slot. Returns null when
// no slot is free or the factory makes nothing; otherwise the pointer is a borrowed one, the
// galaxy holding the object.
classCivilization* GalaxyCreation::CreateCivilization(const char* raceName, ULONG requestedIndex,
                                                   LONG personality, const char* description) {
  ULONG slot = CIV_SLOT_NONE;
  if (requestedIndex < static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS)) {
    // A major index takes the first empty slot from 0 upwards, whatever its own number: a request
    // for 3 can land in slot 0. The menace slot is passed over even when empty, and the search is
    // not confined to the major slots.
    for (ULONG s = 0; IsCivSlot(s); ++s)
      if (s != static_cast<ULONG>(CIV_SLOT_MENACE) && Galaxy().GetCivilization(s) == nullptr) {
        slot = s;
        break;
      }
  } else {
    slot = Galaxy().Empires().FindFreeCivSlot(requestedIndex);
    // The second try starts from the first slot after the majors, so a failed search from the
    // requested index is not yet the end.
    if (slot == CIV_SLOT_NONE) slot = Galaxy().Empires().FindFreeCivSlot(static_cast<ULONG>(NUM_MAJOR_CIV_SLOTS));
  }
  if (slot == CIV_SLOT_NONE) {
    DebugError("DANGER: Ran out of slots.");
    return nullptr;
  }

  // The defaults below are by the requested index; one above the slots
  // takes the last index's.
  const ULONG index = std::min<ULONG>(requestedIndex, NUM_CIV_SLOTS - 1);
  std::unique_ptr<classCivilization> made = MakeCivilizationFor(personality, index);
  // Nothing has been stored or counted at this point, so the slot stays empty for a later request.
  if (!made) return nullptr;
  classCivilization* civ = made.get();
  // The raw pointer was taken above because release() empties the unique_ptr. The empire is in its
  // slot before the set-up calls below.
  Galaxy().SetCivilization(slot, made.release());
  civ->Lifecycle().InitNewGame();
  // Personality and description are starting values: a race configuration found below sets both
  // again, with its own defaults where its keys are missing.
  civ->Identity().SetAIPersonality(static_cast<DWORD>(personality));
  civ->m_PlayerID = static_cast<LONG>(slot);
  civ->Identity().SetDescription(description);
  // This comes before the race is applied, so that the technologies granted there are added after
  // the reset and not lost to it.
  civ->Research().ResetResearch(Galaxy().Techs().GetTechCount());

  // The personality argument also decides which set of configurations is searched: 5 looks among
  // the minor races, any other value among the ordinary ones.
  const CPropertyBucket* race =
      personality == kMinorRacePersonality ? FindMinorRaceConfig(raceName) : FindRaceConfig(raceName);
  // The empire is not null here, so false means that no configuration was found for the name, and
  // everything in this block stands in for it.
  if (!ApplyRaceConfiguration(civ, race, true)) {
    // A null name leaves the display name the empire already has.
    if (raceName != nullptr) civ->Banner().m_DisplayName = Clip(raceName, kNameChars);
    // The dialogue tag a race definition without one gives: a saved game
    // reads an empty tag as this one, so the empire talks alike after a load.
    civ->Identity().SetDialogueTag("Generic");
    // The index is looked up from the stored tag, so it has to follow SetDialogueTag.
    civ->Identity().m_DialogueTagID = GetDialogueTagIndex(civ->Identity().m_DialogueTag);
    const DefaultColors colors = DefaultColorsOf(index);
    civ->Banner().m_RaceColor = colors.race;
    // The base game has no table of default styles: such an empire keeps
    // none, and its ships are drawn by their style number.
    if (!IsBaseEdition())
      civ->Ships().SetShipStyle(Galaxy().Ships().FindShipStyle(g_DefaultShipStyleNames[index]));
    civ->Banner().m_ShadowColor = colors.shadow;
    civ->Banner().m_UndefendedStarColor = colors.undefended;
    civ->Banner().m_DefendedStarColor = colors.defended;
    civ->Banner().m_SectorColor = colors.race;
    civ->Banner().m_ModuleStyle = DefaultModuleStyle(index);
    civ->Banner().m_BaseColor = colors.base;
    civ->Banner().m_TrimColor = colors.trim;
    civ->Banner().m_EngineColor = colors.engine;
    civ->Banner().m_InterfaceColor = colors.race;
  }
  // Reached on success alone; the two early returns leave the count as it was.
  ++Galaxy().Empires().m_lEmpiresCreated;
  return civ;
}

// Returns false, with nothing changed, when either pointer is null. With newGame false the
// technologies are marked through SetTechKnown instead of GiveTech, and no super ability grants
// follow.
bool GalaxyCreation::ApplyRaceConfiguration(classCivilization* civ, const CPropertyBucket* race, bool newGame) {
  if (civ == nullptr || race == nullptr) return false;
  char portrait[64];
  char logo[64];
  // Fallback paths for races that name no picture: id 7 gives RaceImage07. They use the id the
  // empire holds on entry, before the RaceID key is read.
  std::snprintf(portrait, sizeof(portrait), "Gfx\\Race\\RaceImage%02ld",
                static_cast<long>(civ->Banner().m_RaceID));
  std::snprintf(logo, sizeof(logo), "Gfx\\Race\\RaceLogo%02ld", static_cast<long>(civ->Banner().m_RaceID));

  // Read first because the clipped display name is the fallback for the name and the short empire
  // name, and later for the ship style.
  civ->Banner().m_DisplayName =
      Clip(race->GetString("DisplayName", civ->Banner().m_DisplayName.c_str()), kNameChars);
  civ->Banner().m_Name = race->GetString("Name", civ->Banner().m_DisplayName.c_str());
  civ->Banner().m_CivType = race->GetInt("CivType", CIV_TYPE_MINOR);
  if (race->HasValue("RaceID") != 0) {
    civ->Banner().m_RaceID = race->GetInt("RaceID", RACE_ID_CUSTOM);
  } else {
    // A race without a RaceID key is looked up by name and type, so both must already be set.
    civ->Banner().m_RaceID =
        Galaxy().Empires().GetRaceIdForName(civ->Banner().m_Name.c_str(), civ->Banner().m_CivType);
  }
  civ->Banner().m_RaceLeader =
      Clip(race->GetString("RaceLeader", civ->Banner().m_RaceLeader.c_str()), kNameChars);
  const LONG gender = race->GetInt("LeaderGender", 0);
  // A value outside 0 to 2 keeps the present gender, while a missing key counts as 0.
  if (gender >= 0 && gender <= 2) civ->Identity().m_LeaderGender = gender;
  civ->Banner().m_ShortEmpireName =
      Clip(race->GetString("ShortEmpireName", civ->Banner().m_DisplayName.c_str()), kNameChars);
  civ->Identity().m_GeneratedDescription = race->GetInt("GeneratedDescription", 0);
  // A race with no description clears the one passed to CreateCivilization.
  civ->Identity().SetDescription(race->GetString("Description", ""));
  const LONG personality = race->GetInt("AIPersonality", 11);
  // The range test comes before the cast to DWORD. An out-of-range value keeps the earlier
  // personality; a missing key gives 11.
  if (personality >= 0 && personality < classCivilization::NUM_AI_PERSONALITIES)
    civ->Identity().SetAIPersonality(static_cast<DWORD>(personality));
  civ->Identity().SetDialogueTag(race->GetString("DialogueTag", "Generic"));
  civ->Identity().m_DialogueTagID = GetDialogueTagIndex(civ->Identity().m_DialogueTag);
  // The base game keeps no index of super abilities: no empire of its new
  // games has one, whatever its race names (a preview still shows the
  // race's own).
  civ->Abilities().SetSuperAbility(newGame && IsBaseEdition() ? -1 : race->GetInt("SuperAbility", -1));
  civ->Race().m_AIAbilities = race->GetInt("AIAbilities", 50);
  civ->Race().m_Aggression = race->GetInt("Aggression", 50);
  civ->Race().m_FinancialResources = race->GetInt("FinancialResources", 100);
  civ->Race().m_CPUUsage = race->GetInt("CPUUsage", 0);
  civ->Identity().SetResearchAdvantage(race->GetString("ResearchAdvantage", ""));
  civ->Identity().SetAbilitiesDescription(race->GetString("AbilitiesDescription", ""));
  // Set before the trade portrait, which falls back to it.
  civ->Banner().m_Portrait = Clip(race->GetString("Portrait", portrait), classCivilization::NUM_PATH_CHARS);
  civ->Identity().m_DefaultTradePortrait =
      Clip(race->GetString("DefaultTradePortrait", civ->Banner().m_Portrait.c_str()),
           classCivilization::NUM_PATH_CHARS);
  civ->Identity().m_DefaultTradeMovie =
      Clip(race->GetString("DefaultTradeMovie", ""), classCivilization::NUM_PATH_CHARS);
  civ->Identity().m_FriendlyTradeMovie =
      Clip(race->GetString("FriendlyTradeMovie", ""), classCivilization::NUM_PATH_CHARS);
  civ->Identity().m_UnfriendlyTradeMovie =
      Clip(race->GetString("UnfriendlyTradeMovie", ""), classCivilization::NUM_PATH_CHARS);
  civ->Identity().m_RovereZavozuzMovie =
      Clip(race->GetString("RovereZavozuzMovie", ""), classCivilization::NUM_PATH_CHARS);
  civ->Identity().m_RobotMovie =
      Clip(race->GetString("RobotMovie", "NewsRobot_Alien"), classCivilization::NUM_PATH_CHARS);
  civ->Identity().m_RobotImage =
      Clip(race->GetString("RobotImage", "gfx\\Message_Alien"), classCivilization::NUM_PATH_CHARS);
  civ->Identity().SetSoundCue(race->GetString("RaceMusic", "Race00"));
  civ->Banner().m_Logo = Clip(race->GetString("Logo", logo), classCivilization::NUM_PATH_CHARS);
  civ->Banner().m_Homeworld =
      Clip(race->GetString("Homeworld", civ->Banner().m_Homeworld.c_str()), kNameChars);
  civ->Banner().m_Homestar =
      Clip(race->GetString("Homestar", civ->Banner().m_Homestar.c_str()), kNameChars);
  // Negative values become 0 before the cast; without that, -1 would turn into 4294967295. There
  // is no upper limit at this point.
  civ->Ethics().SetAlignment(static_cast<DWORD>(std::max(0, race->GetInt("Alignment", 50))));

  // The style is sought in three steps: the configured name, then the display name with " Style"
  // added, so "Abc" tries "Abc Style", then style 0. If all three fail, SetShipStyle is still
  // called, with null.
  const char* styleName = race->GetString("ShipStyle", "");
  CShipStyle* style = Galaxy().Ships().FindShipStyle(styleName);
  if (style == nullptr) {
    DebugMessage(
        "WARNING: Could not find specified ship style '%s' for civilization: %s.  Trying default style name: "
        "'%s "
        "Style'",
        styleName, civ->Banner().m_DisplayName.c_str(), civ->Banner().m_DisplayName.c_str());
    style = Galaxy().Ships().FindShipStyle((civ->Banner().m_DisplayName + " Style").c_str());
    if (style == nullptr) {
      DebugMessage("WARNING: Could not find civilization ship style. Using first style we can find.");
      style = Galaxy().Ships().GetShipStyle(0);
      if (style == nullptr) DebugMessage("WARNING: No suitable ship style was not found.");
    }
  }
  civ->Ships().SetShipStyle(style);

  civ->Banner().m_ModuleStyle = race->GetInt("ModuleStyle", 0);
  // A missing colour key gives 0, not a shade from DefaultColorsOf; those defaults serve empires
  // without any configuration.
  civ->Banner().m_BaseColor = race->GetColor("BaseColor", 0);
  civ->Banner().m_InterfaceColor = race->GetColor("InterfaceColor", 0);
  civ->Banner().m_TrimColor = race->GetColor("TrimColor", 0);
  civ->Banner().m_EngineColor = race->GetColor("EngineColor", 0);
  civ->Banner().m_RaceColor = race->GetColor("RaceColor", 0);
  civ->Banner().m_ShadowColor = race->GetColor("ShadowColor", 0);
  civ->Banner().m_UndefendedStarColor = race->GetColor("UndefendedStarColor", 0);
  civ->Banner().m_DefendedStarColor = race->GetColor("DefendedStarColor", 0);
  civ->Banner().m_SectorColor = race->GetColor("SectorColor", 0);

  std::vector<std::string> techs;
  race->GetValues("Tech", techs);
  for (const std::string& name : techs) {
    const LONG id = Galaxy().Techs().FindTechId(name.c_str());
    // A name the technology table does not know is skipped, and the rest of the list still
    // applies.
    if (id < 0) continue;
    if (newGame) {
      civ->Research().GiveTech(id, false, false, false);
    } else {
      civ->Research().SetTechKnown(id);
    }
  }

  std::vector<LONG> numbered;
  std::vector<LONG> named;
  ReadNumberedAbilities(*race, numbered);
  ReadNamedAbilities(*race, named);
  // The loop reads entries 0 to NUM_ABILITIES - 1 of both lists without checking their sizes, so
  // both readers must fill at least that many.
  for (int i = 0; i < NUM_ABILITIES; ++i) {
    civ->Abilities().AddAbilityAdjustment(i, numbered[static_cast<size_t>(i)]);
    civ->Abilities().SetRaceAbility(i, named[static_cast<size_t>(i)]);
  }
  civ->Elections().m_PoliticalParty = race->GetInt("PoliticalParty", civ->Elections().m_PoliticalParty);

  // Runs last, after the race's technologies and ability adjustments. It needs both a new game and
  // the game option switched on.
  if (newGame && Galaxy().Settings().GetGameOption(OPTION_SUPER_ABILITIES) != 0) GrantSuperAbility(civ);
  return true;
}

// Works from m_SuperAbility, so that must be set beforehand. A number without a case, such as the
// -1 used for none, grants nothing.
void GalaxyCreation::GrantSuperAbility(classCivilization* civ) {
  // A technology the special cache names, when the data has it and it is
  // not hidden.
  const auto grantSpecial = [&](int which) {
    // The id is tested before the lookup, so a negative one never reaches GetTech.
    const LONG id = Galaxy().Techs().GetSpecialTechId(which);
    const classTech* tech = id >= 0 ? Galaxy().Techs().GetTech(id) : nullptr;
    if (tech != nullptr && tech->m_Disabled == 0) civ->Research().GiveTech(id, false, false, false);
  };
  const auto grantNamed = [&](const char* name) {
    const LONG id = Galaxy().Techs().FindTechId(name);
    if (id >= 0) civ->Research().GiveTech(id, false, false, false);
  };
  switch (civ->Abilities().m_SuperAbility) {
    case 5:
      grantSpecial(SPECIAL_TECH_BARREN);
      break;
    case 6:
      // The trader starts with every technology that improves trade.
      for (LONG id = 0; id < Galaxy().Techs().GetTechCount(); ++id) {
        const classTech* tech = Galaxy().Techs().GetTech(id);
        // The scan goes through ids and not a list of entries, so an id with no technology behind
        // it has to be stepped over.
        if (tech == nullptr || tech->m_Disabled != 0) continue;
        // One positive value is enough: trade 0 with routes 1 qualifies, while trade -5 with
        // routes 0 does not.
        if (tech->m_Abilities[ABILITY_TRADE] <= 0 && tech->m_Abilities[ABILITY_TRADE_ROUTES] <= 0) continue;
        if (civ->Research().IsTechAllowed(id)) civ->Research().GiveTech(id, false, false, false);
      }
      break;
    case 8:
      // Comes after the race's own adjustments were added in ApplyRaceConfiguration, so it is the
      // last range value given there.
      civ->Abilities().SetAbilityAdjustment(ABILITY_RANGE, 20);
      break;
    case 9:
      grantSpecial(SPECIAL_TECH_TOXIC);
      grantSpecial(SPECIAL_TECH_AQUATIC);
      break;
    case 10:
      grantNamed("GermWarfare");
      grantSpecial(SPECIAL_TECH_TOXIC);
      break;
    case 11:
      civ->Statistics().AddPrestige(1, true);
      grantNamed("Counter Espionage");
      break;
    default:
      break;
  }
}
