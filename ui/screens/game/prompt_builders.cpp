/*
 * Builds the messages and yes/no prompts the game puts before the player and places them in the
 * popup queue. A builder takes its text from the string table, formats names and numbers into it,
 * and sets picture and buttons through Fill or Robot. QueueMessageRecord then wraps the record in
 * a request and gives it to g_pPopupManager at the place the builder chose. Prompts whose answer
 * acts on something use a record subclass that carries the object, name or number, and it must be
 * filled before queueing, because the popup may open inside that call. Nothing here waits for the
 * answer. Invasions, the save-item dialog and the reopened starbase window build their own
 * requests.
 */
#include "ui/screens/game/prompt_builders.h"

#include <cstdio>
#include <string>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/ship_types.h"
#include "data/tech.h"
#include "empire/civilization_abilities.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_messages.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starbase_upgrade.h"
#include "objects/starship.h"
#include "shell/preferences.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kStarPicture = "Gfx\\Star05.png";
constexpr const char* kSenatePicture = "Gfx\\UnitedPlayets_small.png";
constexpr const char* kSpyPicture = "Gfx\\Event_spy.png";
constexpr const char* kNeutralAlienPicture = "/gfx/Message_AlienNeutral.png";
constexpr const char* kResourceStarbasePicture = "Gfx\\Thumbnails\\S0_ResourceStarbase1.png";
constexpr const char* kLawPicture = "gfx\\RovereZavozuz_small.png";

// Fill turns these into the record's two flags: kDone sets neither, kYesNo sets bYesNo,
// kCancelDone sets bCancel, so the two are never set together.
enum Buttons { kDone, kYesNo, kCancelDone };

// Null when no string table is loaded. Where the result goes to FormatTableText, the list beside
// it, such as "%s %ld", names the arguments in order and type, which is why numbers are cast to
// long there.
const char* TableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
}

// A table text shown as written: no conversions, so a "%" the mod wrote
// shows as it stands.
std::string Plain(const char* table, const char* entry) {
  // A std::string must not be built from a null pointer, so a missing table gives an empty text
  // instead.
  const char* text = TableText(table, entry);
  return text != nullptr ? text : "";
}

// Empty for a negative slot, before a galaxy exists, or when the slot has no civilization.
std::string EmpireName(LONG slot) {
  // The sign is tested before the cast: as a ULONG, -1 would become a huge index.
  const classCivilization* civ =
      slot >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  return civ != nullptr ? civ->Banner().m_DisplayName : std::string();
}

// Returns the record with the type it came in, so a caller can create a subclass, fill the common
// part and go on to set the subclass's own fields in one chain.
template <class Record = CMessageData>
Record* Fill(Record* record, const char* picture, std::string text, Buttons buttons) {
  record->SetPicture(picture);
  record->strText = std::move(text);
  record->bYesNo = buttons == kYesNo ? 1 : 0;
  record->bCancel = buttons == kCancelDone ? 1 : 0;
  return record;
}

// A message of the common form: robot picture, a text, the buttons.
void Robot(std::string text, Buttons buttons, PromptQueue where, CMessageData* record = nullptr) {
  // A prompt whose answer needs data passes its own record, already filled; without one a plain
  // message record is made. Either way the record belongs to the queue after this function and the
  // caller must not use it again.
  if (record == nullptr) record = new CMessageData;
  Fill(record, GetPlayerRobotImagePath().c_str(), std::move(text), buttons);
  QueueMessageRecord(record, where);
}

// A null ship gives an empty name, so the result can always be formatted as a string.
std::string ShipName(const classStarShip* ship) { return ship != nullptr ? ship->GetName() : std::string(); }

// The one-line messages about a single ship: the entry's text receives the ship's name. Without a
// ship nothing is shown.
void ShipMessage(const char* entry, classStarShip* ship, PromptQueue where) {
  if (ship == nullptr) return;
  std::string text;
  FormatTableText(text, TableText("Dialog", entry), "%s", ShipName(ship).c_str());
  Robot(std::move(text), kDone, where);
}

}  // namespace

// ---- Queueing

void QueueMessageRecord(CMessageData* record, PromptQueue where, int kind) {
  // Takes ownership of the record in every case: it is either handed to the popup manager or, when
  // there is none, deleted here. It may be gone or already on show when this returns, so callers
  // set all fields first.
  if (record == nullptr) return;
  if (g_pPopupManager == nullptr) {
    delete record;
    return;
  }
  PopupRequest request;
  request.pMessage = record;
  // Back waits behind everything queued. Next goes directly behind the front request, so it never
  // displaces a popup that is open. NowOrNext opens at once, within this call, when no popup is
  // open, and otherwise acts as Next.
  switch (where) {
    case PromptQueue::Back:
      g_pPopupManager->Push(kind, request);
      break;
    case PromptQueue::Next:
      g_pPopupManager->PushFront(kind, request);
      break;
    case PromptQueue::NowOrNext:
      g_pPopupManager->PushNow(kind, request);
      break;
  }
}

void ShowMessageRecord(CMessageData* record) { QueueMessageRecord(record, PromptQueue::NowOrNext); }

// Builds the picture path from type and level: a military starbase of level 6 gives
// "gfx/Thumbnails/S0_MilitaryStarbase4.png". A type outside the four leaves an empty string.
void GetStarbaseThumbnail(LONG type, LONG level, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  // Emptied before the type is looked up, since callers pass an uninitialised local buffer and use
  // it without asking whether a name was found.
  out[0] = '\0';
  const char* name = type == STARBASE_TYPE_MILITARY   ? "Military"
                     : type == STARBASE_TYPE_ECONOMIC ? "Economy"
                     : type == STARBASE_TYPE_CULTURE  ? "Culture"
                     : type == STARBASE_TYPE_RESOURCE ? "Resource"
                                                      : nullptr;
  if (name == nullptr) return;
  // Four pictures exist; a bigger starbase looks like the biggest.
  const long shown = level > 4 ? 4 : level;
  // The size bounds the write: a path too long for the buffer is cut and still ends in a null
  // character.
  std::snprintf(out, size, "gfx/Thumbnails/S0_%sStarbase%ld.png", name, shown);
}

// Acts only on state 1 of commands 0 and 1: command 1 zooms by +20, command 0 by -20. Without a
// research screen behind the seam the key does nothing.
void ResearchKeyCallback(DWORD command, DWORD state) {
  // The base game's research screen has no zoom keys.
  if (IsBaseEdition() || state != 1 || (command != 0 && command != 1)) return;
  if (IResearchScreenCommands* research = g_ResearchScreenCommands.Get())
    research->ZoomTree(command == 1 ? 20.0f : -20.0f);
}

// ---- Naming and searching

void UIPromptNamePlanet(classPlanet* planet, int isNew, int immediate) {
  if (planet == nullptr) return;
  // A new planet's prompt has Done only, so naming it cannot be cancelled, while a rename also
  // offers Cancel.
  auto* record = Fill(new CNameQVObjectMessageData, kStarPicture,
                      Plain("Dialog", isNew ? "NamePlanet" : "RenamePlanet"), isNew ? kDone : kCancelDone);
  // The planet travels inside the record, not in the request's object fields, so the queue's
  // PurgeDeadRequests and ForgetObject do not see it there.
  record->pNamedObject = PromptObject::Of(planet);
  // The entry field starts with the present name, ready to be kept or edited.
  record->strEntryText = planet->GetName();
  record->bEntryField = 1;
  QueueMessageRecord(record, immediate != 0 ? PromptQueue::NowOrNext : PromptQueue::Back);
}

void UIPromptRenameStar(classStar* star) {
  if (star == nullptr || IsBaseEdition()) return;
  auto* record = Fill(new CNameQVObjectMessageData, kStarPicture, Plain("Dialog", "RenameStar"), kCancelDone);
  record->pNamedObject = PromptObject::Of(star);
  // The qualified call takes the name from QVObject itself, even if classStar has a GetName of its
  // own.
  record->strEntryText = star->QVObject::GetName();
  record->bEntryField = 1;
  QueueMessageRecord(record, PromptQueue::Back);
}

void UIPromptRenameMiningBase(CAsteroidFieldMiningBase* base) {
  if (base == nullptr || IsBaseEdition()) return;
  // The picture is that of the base's current module; a base without one gets an empty picture
  // name.
  const CAsteroidFieldMiningBaseModule* module = base->GetCurrentModule();
  auto* record = Fill(new CNameQVObjectMessageData, module != nullptr ? module->m_Thumbnail.c_str() : "",
                      Plain("Dialog", "RenameMiningBase"), kCancelDone);
  record->pNamedObject = PromptObject::Of(base);
  record->strEntryText = base->GetName();
  record->bEntryField = 1;
  QueueMessageRecord(record, PromptQueue::Back);
}

// Both searches share one record class; nSearchMode tells them apart, 2 for planets and 0 for
// ships. No entry text is set, unlike the rename prompts, which start with the old name.
static void SearchPrompt(const char* entry, int mode) {
  auto* record = Fill(new CSearchByNameMessageData, kStarPicture, Plain("Dialog", entry), kCancelDone);
  record->nSearchMode = mode;
  record->bEntryField = 1;
  QueueMessageRecord(record, PromptQueue::Back);
}

void UIPromptSearchPlanet() { SearchPrompt("SearchPlanet", 2); }
void UIPromptSearchShip() { SearchPrompt("SearchShip", 0); }

void UIPromptNameShip(classStarShip* ship) {
  if (ship == nullptr) return;
  auto* record = Fill(new CNameQVObjectMessageData, ship->GetThumbnailPath().c_str(), Plain("Dialog", "NameShip"),
                      kCancelDone);
  // The ship's picture is a texture of the map's scene, named, not a file.
  record->bTextureName = 1;
  record->pNamedObject = PromptObject::Of(ship);
  record->strEntryText = ship->GetName();
  record->bEntryField = 1;
  QueueMessageRecord(record, PromptQueue::Back);
}

// ---- The empire

void UIPromptChangeGovernment(LONG type) {
  auto* record = new CChangeGovernment;
  record->nGovernmentType = static_cast<int>(type);
  // The type also selects the question: type 3 reads the entry "Government3". A new government
  // type therefore needs an entry with its number in the Dialog table.
  const std::string entry = "Government" + std::to_string(type);
  Robot(Plain("Dialog", entry.c_str()), kYesNo, PromptQueue::Back, record);
}

// Carries no data, like the quit and retire prompts below: the record's class alone says what is
// being asked. Being queued as Next, it opens from a later manager update, not inside this call.
void UIPromptLeaveRovereZavozuz() {
  QueueMessageRecord(Fill(new CLeaveRovereZavozuz, kSenatePicture, Plain("Dialog", "LeaveRZ"), kYesNo),
                     PromptQueue::Next);
}

void UIPromptQuit() {
  Robot(Plain("Dialog", "AreYouSureYouWantToQuit"), kYesNo, PromptQueue::Next,
        new CAreYouSureYouWantToQuitPrompt);
}

void UIPromptRetire() {
  Robot(Plain("Dialog", "AreYouSureYouWantToRetire"), kYesNo, PromptQueue::Next,
        new CAreYouSureYouWantToRetirePrompt);
}

void UIPromptDestroyColony(classPlanet* planet) {
  if (planet == nullptr) return;
  auto* record = new CConfirmDestroyColonyPrompt;
  // Set before Robot, because with NowOrNext the popup can open and read the record inside that
  // call.
  record->pPlanet = planet;
  Robot(Plain("Dialog", "ConfirmDestroyColony"), kYesNo, PromptQueue::NowOrNext, record);
}

void UIShowAITechVictoryWarning(LONG slot, const classTech* tech) {
  const std::string empire = EmpireName(slot);
  std::string text;
  // With no empire name or no tech there is nothing to format; the text stays empty and the
  // message is queued all the same.
  if (!empire.empty() && tech != nullptr)
    FormatTableText(text, TableText("Dialog", "AITechVictoryWarning"), "%s %s", empire.c_str(),
                    tech->m_DisplayName.c_str());
  Robot(std::move(text), kDone, PromptQueue::Back);
}

void UIShowCheater() { Robot(Plain("Dialog", "Cheater"), kDone, PromptQueue::Next); }
void UIShowInvalidRaceConfig() { Robot(Plain("Dialog", "InvalidRaceConfig"), kDone, PromptQueue::Next); }
void UIShowCannotAffordAbilityOption() {
  Robot(Plain("Dialog", "CannotAffordAbilityOption"), kDone, PromptQueue::Next);
}
void UIShowCannotAffordTechnology() {
  Robot(Plain("Dialog", "CannotAffordTechnology"), kDone, PromptQueue::Next);
}

// ---- Ships, starbases and mining bases

void UIShowCantAutoExplore(classStarShip* ship) { ShipMessage("CantAutoExplore", ship, PromptQueue::Back); }
void UIShowCantAutoAttack(classStarShip* ship) { ShipMessage("CantAutoAttack", ship, PromptQueue::Back); }
// Goes directly behind the front request, where the auto-explore and auto-attack messages join the
// end of the queue.
void UIShowCannotFindAnomalies(classStarShip* ship) {
  ShipMessage("CannotFindAnomalies", ship, PromptQueue::Next);
}
void UIShowCannotFindAsteroidFields(classStarShip* ship) {
  if (IsBaseEdition()) return;
  ShipMessage("CannotFindAsteroidFields", ship, PromptQueue::Next);
}

void UIShowUpgradeShipInOrbit(classStarShip* ship) {
  if (ship == nullptr) return;
  std::string text;
  // With 3 turns left the text gives the number; with 1 or fewer the next-week entry is used,
  // which takes only the ship's name.
  if (ship->m_lRefitTurns > 1)
    FormatTableText(text, TableText("Dialog", "UpgradeShipInOrbitWeeks"), "%s %ld", ShipName(ship).c_str(),
                    static_cast<long>(ship->m_lRefitTurns));
  else
    FormatTableText(text, TableText("Dialog", "UpgradeShipInOrbitNextWeek"), "%s", ShipName(ship).c_str());
  Robot(std::move(text), kDone, PromptQueue::Back);
}

void UIPromptBuyStarbaseModule(classStarShip* constructor, classStarShip* starbase,
                               const classStarbaseModule* module) {
  // The starbase is passed as a ship, and a ship need not have a starbase record, so the record is
  // checked here before it is dereferenced below.
  if (constructor == nullptr || starbase == nullptr || module == nullptr ||
      starbase->GetStarbase() == nullptr)
    return;
  const classStarbase& record = *starbase->GetStarbase();
  std::string text;
  // The cost is asked for the constructor's owner, so the text shows what that civilization would
  // pay.
  FormatTableText(text, TableText("Dialog", "ModuleCost"), "%s %ld", module->m_Name.c_str(),
                  static_cast<long>(module->GetModuleCost(constructor->GetOwnerCiv())));
  char picture[CMessageData::PICTURE_SIZE];
  // The built count serves as the level, so the picture changes with the starbase's growth until
  // it reaches 4.
  GetStarbaseThumbnail(record.m_lType, static_cast<LONG>(record.m_dwBuiltCount), picture, sizeof picture);
  // CStarbasePrompt takes constructor, starbase, resource and module, and the three prompts here
  // differ in what they leave null: buying a module has no resource, harvesting has only the
  // resource, upgrading has only the starbase.
  auto* prompt = new CStarbasePrompt(constructor, starbase, nullptr, module);
  QueueMessageRecord(Fill(prompt, picture, std::move(text), kYesNo), PromptQueue::Next);
}

void UIShowInsufficientFunds() {
  // The message first, then the starbase window again behind it: both go
  // next, so the window is queued first.
  if (g_pPopupManager != nullptr) g_pPopupManager->PushFront(8, PopupRequest());
  Robot(Plain("ErrorMessages", "InsufficientFunds"), kDone, PromptQueue::Next);
}

// The owner's Logistics value, its starbases and the fee, in the entry's
// order.
static std::string StarbaseFeeText(const char* table, const char* entry, classStarShip* constructor,
                                   classResource* resource) {
  std::string text;
  // The text is empty without a constructor, since all three numbers are asked through it.
  if (constructor == nullptr) return text;
  classCivilization* owner = constructor->GetOwnerCiv();
  // The harvest question and the funds error use the same three values, so both table entries must
  // take them in this order. A constructor without an owner counts as Logistics 0. The resource
  // may be null, as it is for the funds error.
  FormatTableText(text, TableText(table, entry), "%ld %ld %ld",
                  static_cast<long>(owner != nullptr ? owner->Abilities().GetAbility(ABILITY_LOGISTICS) : 0),
                  static_cast<long>(constructor->CountOwnerStarbases()),
                  static_cast<long>(constructor->CalcStarbaseFee(resource)));
  return text;
}

std::string HarvestResourceText(classStarShip* constructor, classResource* resource) {
  return StarbaseFeeText("Dialog", "HarvestResource", constructor, resource);
}

void UIPromptHarvestResource(classStarShip* constructor, classResource* resource) {
  if (constructor == nullptr || resource == nullptr) return;
  auto* prompt = new CStarbasePrompt(constructor, nullptr, resource, nullptr);
  QueueMessageRecord(Fill(prompt, kResourceStarbasePicture, HarvestResourceText(constructor, resource), kYesNo),
                     PromptQueue::Back);
}

void UIShowStarbaseFundsError(classStarShip* constructor) {
  if (constructor == nullptr) return;
  QueueMessageRecord(Fill(new CMessageData, constructor->GetThumbnailPath().c_str(),
                          StarbaseFeeText("ErrorMessages", "InsufficientFundsSB", constructor, nullptr), kDone),
                     PromptQueue::Back);
}

// The question naming the starbase, then one line for each module type that has something to
// offer. Empty when either ship is null.
std::string UpgradeStarbaseText(classStarShip* constructor, classStarShip* starbase) {
  std::string text;
  if (constructor == nullptr || starbase == nullptr) return text;
  FormatTableText(text, TableText("Dialog", "UpgradeStarbase"), "%s", starbase->GetName().c_str());
  text += "\n";
  // Not initialised here: CountUpgradeModules has to write all kStarbaseModuleTypes slots before
  // the loop reads them.
  LONG counts[kStarbaseModuleTypes];
  CountUpgradeModules(starbase, counts);
  // These two words are the same on every line, so they are looked up once, outside the loop.
  const std::string modules = Plain("SBUpgradeWin", "Modules");
  const std::string available = Plain("Dialog", "Available");
  for (int type = 0; type < kStarbaseModuleTypes; ++type) {
    // Types without modules get no line. A count of 2 for type 1 gives "2", the StarbaseType1 name
    // and the two looked-up words, separated by spaces and ended by a line break.
    if (counts[type] < 1) continue;
    const std::string typeName = Plain("ShipStr", ("StarbaseType" + std::to_string(type)).c_str());
    text += std::to_string(counts[type]) + " " + typeName + " " + modules + " " + available + "\n";
  }
  return text;
}

void UnhideUpgradeStarbasePrompt(classStarShip* constructor, classStarShip* starbase) {
  // The constructor itself decides whether the upgrade is allowed; if not, no prompt appears and
  // nothing is reported.
  if (constructor == nullptr || starbase == nullptr || !constructor->CanUpgradeStarbase(starbase)) return;
  const classStarbase* record = starbase->GetStarbase();
  if (record == nullptr) return;
  // The owner is not used further on; the test only keeps a prompt from being queued for a
  // constructor that belongs to no one.
  if (constructor->GetOwnerCiv() == nullptr) {
    DebugMessage("UnhideUpgradeStarbasePrompt failed to get constructor owner");
    return;
  }
  char picture[CMessageData::PICTURE_SIZE];
  GetStarbaseThumbnail(record->m_lType, static_cast<LONG>(record->m_dwBuiltCount), picture, sizeof picture);
  auto* prompt = new CStarbasePrompt(constructor, starbase, nullptr, nullptr);
  Fill(prompt, picture, UpgradeStarbaseText(constructor, starbase), kYesNo);
  // The starbase's map position goes along with the prompt, cut to whole numbers.
  prompt->nMapX = static_cast<int>(starbase->GetPosition().x);
  prompt->nMapY = static_cast<int>(starbase->GetPosition().y);
  QueueMessageRecord(prompt, PromptQueue::Back);
}

void UIShowStarbaseRuleChange(int added, classStarShip* starbase, const char* empireName) {
  if (starbase == nullptr) return;
  std::string text;
  // A non-zero added picks the text for a rule being added, zero the one for its removal. Both
  // entries take starbase, empire and the two sector numbers, and a null empire name becomes an
  // empty string.
  FormatTableText(text, TableText("TradeWnd", added != 0 ? "StarbaseRuleAdd" : "StarbaseRuleRemove"),
                  "%s %s %ld %ld", starbase->GetName().c_str(), empireName != nullptr ? empireName : "",
                  static_cast<long>(starbase->GetSectorX()), static_cast<long>(starbase->GetSectorY()));
  Robot(std::move(text), kDone, PromptQueue::NowOrNext);
}

void UIOpenInvasion(classPlanet* planet, classStarShip* ship, LONG value) {
  if (planet == nullptr || ship == nullptr) return;
  // The war declared this turn under the anti-aggression law: no invasion
  // until the next turn (the ship's own rule).
  if (ship->IsAntiAggressionInForce(planet->GetOwner())) {
    // Only the local player is told why; for another empire's ship the invasion is refused
    // silently. The owner is tested for being negative before the cast, so an ownerless ship
    // cannot match a player number by wrapping round.
    if (ship->GetOwner() >= 0 && static_cast<ULONG>(ship->GetOwner()) == g_ulLocalPlayerID && g_pGalaxy != nullptr)
      g_pGalaxy->Messages().QueueMessagePopup(
          kLawPicture, Plain("RZLaws", "AntiAggression_CantInvade").c_str(), nullptr,
          static_cast<LONG>(ship->GetPosition().x), static_cast<LONG>(ship->GetPosition().y), 0);
    return;
  }
  if (g_pPopupManager == nullptr) return;
  // An invasion has no message record: kind 5 gets the ship, the planet and the value in the
  // request itself. Since the two objects sit in pObject and pTarget, the queue drops the waiting
  // request if either is removed.
  PopupRequest request;
  request.pObject = ship;
  request.pTarget = planet;
  request.nValue = value;
  g_pPopupManager->PushFront(5, request);
}

void UIPromptDecommissionMiningBase(CAsteroidFieldMiningBase* base) {
  if (base == nullptr || IsBaseEdition()) return;
  std::string text;
  // The refund in the text is the value at the time of queueing. The record keeps only the base,
  // and the prompt may wait behind others before it is seen.
  FormatTableText(text, TableText("Dialog", "DeleteShip"), "%s %ld", base->GetName().c_str(),
                  static_cast<long>(base->GetRefundValue()));
  auto* record = new CDecommissionAsteroidFieldMiningBase;
  record->pMiningBase = PromptObject::Of(base);
  Robot(std::move(text), kYesNo, PromptQueue::Back, record);
}

// Shared by the mining base and its modules. The edition test here covers both callers, and the
// entries take name, cost and treasury in that order.
static void CannotAfford(const char* entry, const char* name, LONG cost, LONG treasury) {
  if (IsBaseEdition()) return;
  std::string text;
  FormatTableText(text, TableText("Dialog", entry), "%s %ld %ld", name != nullptr ? name : "",
                  static_cast<long>(cost), static_cast<long>(treasury));
  Robot(std::move(text), kDone, PromptQueue::Back);
}

void UIShowCannotAffordMiningBase(const char* name, LONG cost, LONG treasury) {
  CannotAfford("CannotAffordAsteroidFieldMiningBase", name, cost, treasury);
}
void UIShowCannotAffordMiningBaseModule(const char* name, LONG cost, LONG treasury) {
  CannotAfford("CannotAffordAsteroidFieldMiningBaseModule", name, cost, treasury);
}

void UIShowMiningBaseModuleTechMissing(const char* module, const classTech* tech) {
  if (IsBaseEdition()) return;
  std::string text;
  // A missing module name or tech leaves its place in the text empty instead of suppressing the
  // message.
  FormatTableText(text, TableText("Dialog", "DoNotMeetTechReqAsteroidFieldMiningBaseModule"), "%s %s",
                  module != nullptr ? module : "", tech != nullptr ? tech->m_DisplayName.c_str() : "");
  Robot(std::move(text), kDone, PromptQueue::Back);
}

// ---- Agents, leases, espionage

static void AgentMessage(const char* entry) {
  // Tested here once for all the agent messages, so their callers need no edition check of their
  // own.
  if (IsBaseEdition()) return;
  Robot(Plain("PlaceAgentWnd", entry), kDone, PromptQueue::NowOrNext);
}

void UIShowNoMinorRaces() { AgentMessage("NoMinorRaces"); }
void UIShowEspionageDisabled() { AgentMessage("EspionageDisabled"); }
void UIShowNoAgents() { AgentMessage("NoAgents"); }

void UIShowCounterSpy(classPlanet* planet) {
  if (IsBaseEdition()) return;
  std::string text;
  if (planet != nullptr)
    FormatTableText(text, TableText("PlaceAgentWnd", "CounterSpy"), "%s", planet->GetName());
  Robot(std::move(text), kDone, PromptQueue::NowOrNext);
}

void UIShowCannotPlaceAgent(classPlanet* planet, int ownColony) {
  // The order matters: without a planet ownColony is not looked at. With one, a non-zero ownColony
  // selects "YourColony", and zero "NoColony".
  AgentMessage(planet == nullptr ? "NoPlanet" : ownColony != 0 ? "YourColony" : "NoColony");
}

void UIShowLeasePayoffTooHigh() {
  if (IsBaseEdition()) return;
  Robot(Plain("DomesticLeaseAndMaintWnd", "LeasePayoffTooHigh"), kDone, PromptQueue::NowOrNext);
}

void UIShowNoUserDefinedTemplates() {
  if (IsBaseEdition()) return;
  QueueMessageRecord(Fill(new CMessageData, kNeutralAlienPicture,
                          Plain("CustomShipStyleWnd", "NoUserDefinedTemplates"), kDone),
                     PromptQueue::Back);
}

void UIShowEspionageTip(ULONG level) {
  // One level names two entries: level 2 reads its title from "Level2" and its body from
  // "Level2Para".
  const std::string title = "Level" + std::to_string(level);
  auto* record = Fill(new CMessageData, kSpyPicture, Plain("EspionageTips", (title + "Para").c_str()), kDone);
  record->strTitle = Plain("EspionageTips", title.c_str());
  QueueMessageRecord(record, PromptQueue::Back);
}

// ---- Ship designs

void UIShowComponentWontFit() { Robot(Plain("Dialog", "ComponentWontFit"), kDone, PromptQueue::NowOrNext); }
void UIShowCannotNameSameAsComponent() {
  Robot(Plain("Dialog", "UnhideCannotNameSameAsComponent"), kDone, PromptQueue::NowOrNext);
}
void UIShowCannotDeleteComponent() {
  Robot(Plain("Dialog", "CannotDeleteComponent"), kDone, PromptQueue::NowOrNext);
}
void UIShowCannotMoveComponent() {
  Robot(Plain("Dialog", "CannotMoveComponent"), kDone, PromptQueue::NowOrNext);
}

void UIPromptLoseDesignChanges(int stayInDesigner, classShipTypes* designToLoad) {
  auto* record = new CLoseShipDesignChangesPrompt;
  // Any non-zero value is stored as 1. The design to load is passed on as given, null included.
  record->bStayInDesigner = stayInDesigner != 0 ? 1 : 0;
  record->pDesignToLoad = PromptDesign::Of(designToLoad);
  Robot(Plain("Dialog", "LoseDesignChanges"), kYesNo, PromptQueue::NowOrNext, record);
}

void UIPromptDeleteShipDesign(classShipTypes* design) {
  if (design == nullptr) return;
  std::string text;
  FormatTableText(text, TableText("Dialog", "DeleteShipDesign"), "%s", design->GetDisplayName());
  auto* record = new CDeleteDesignPrompt;
  record->pDesign = PromptDesign::Of(design);
  Robot(std::move(text), kYesNo, PromptQueue::NowOrNext, record);
}

void UIPromptDecommissionDeletedDesigns(classShipTypes* design) {
  if (design == nullptr || g_pGalaxy == nullptr) return;
  // Counts the local player's ships of this design now; the same number goes into the text and
  // into the record.
  const LONG count =
      g_pGalaxy->Objects().CountShipsOfType(design, static_cast<LONG>(g_ulLocalPlayerID), false);
  std::string text;
  // The last number is a quarter of the cost for each ship, rounded down per ship before
  // multiplying: three ships of cost 250 show 3 * 62 = 186, not 187.
  FormatTableText(text, TableText("Dialog", "DecommissionDeletedDesigns"), "%ld %s %ld",
                  static_cast<long>(count), design->GetDisplayName(),
                  static_cast<long>(count) * (design->GetStats().lCost / 4));
  Robot(std::move(text), kYesNo, PromptQueue::NowOrNext,
        new CDecommisionDeletedDesignPrompt(design, static_cast<int>(count), 0));
}

// A mod's or the core set's design; a template or a ship type.
static const char* LockedDesignEntry(const classShipTypes* design, const char* modTemplate, const char* modType,
                                     const char* coreTemplate, const char* coreType) {
  // Whether the design comes from a mod is decided first, then template or type. A core template
  // that may not be deleted thus gives "CannotDeleteCoreShipTemplate". The four entries must be
  // passed in the declared order, as nothing but position tells them apart.
  const bool isTemplate = design->IsTemplate() != 0;
  if (design->IsMod() != 0) return isTemplate ? modTemplate : modType;
  return isTemplate ? coreTemplate : coreType;
}

void UIShowCannotOverwriteShipDesign(const classShipTypes* design) {
  if (design == nullptr) return;
  Robot(Plain("Dialog", LockedDesignEntry(design, "CannotOverwriteModShipTemplate", "CannotOverwriteModShipType",
                                          "CannotModifyCoreShipTemplate", "CannotModifyCoreShipType")),
        kDone, PromptQueue::NowOrNext);
}

void UIShowCannotDeleteShipDesign(const classShipTypes* design) {
  if (design == nullptr) return;
  Robot(Plain("Dialog", LockedDesignEntry(design, "CannotDeleteModShipTemplate", "CannotDeleteModShipType",
                                          "CannotDeleteCoreShipTemplate", "CannotDeleteCoreShipType")),
        kDone, PromptQueue::NowOrNext);
}

void UIPromptOverwriteShipDesign(classShipTypes* oldDesign, classShipTypes* oldTemplate,
                                 classShipTypes* newDesign) {
  // One of the two old designs is enough, but there must be something to overwrite.
  if (oldDesign == nullptr && oldTemplate == nullptr) return;
  const char* newName = newDesign != nullptr ? newDesign->GetDisplayName() : "";
  std::string text;
  // Each case names something different: both present gives the new design's name and the old
  // template's, a design alone the new name, a template alone the old template's name. The last
  // branch can use oldTemplate unchecked because the test above has ruled out both being null.
  if (oldDesign != nullptr && oldTemplate != nullptr)
    FormatTableText(text, TableText("Dialog", "OverwriteShipDesignAndTemplate"), "%s %s", newName,
                    oldTemplate->GetDisplayName());
  else if (oldDesign != nullptr)
    FormatTableText(text, TableText("Dialog", "OverwriteShipDesign"), "%s", newName);
  else
    FormatTableText(text, TableText("Dialog", "OverwriteShipTemplate"), "%s", oldTemplate->GetDisplayName());
  auto* record = new COverwriteShipDesignPrompt;
  // All three references are stored, null ones too, so the record shows whether a design, a
  // template or both are to be replaced.
  record->pOldDesign = PromptDesign::Of(oldDesign);
  record->pOldTemplate = PromptDesign::Of(oldTemplate);
  record->pNewDesign = PromptDesign::Of(newDesign);
  Robot(std::move(text), kYesNo, PromptQueue::NowOrNext, record);
}

// The save-item dialog's place: now when nothing is open, else next.
static void OpenSaveItem(CMessageData* record, int saveAsTemplate) {
  // Does not go through QueueMessageRecord because the request needs nParam beside the record. The
  // ownership rule is the same: without a manager the record is deleted here.
  if (g_pPopupManager == nullptr) {
    delete record;
    return;
  }
  PopupRequest request;
  request.pMessage = record;
  request.nParam = saveAsTemplate;
  g_pPopupManager->PushNow(25, request);
}

void UIOpenShipDescription(classShipTypes* design) {
  if (design == nullptr) return;
  auto* record = new CShipDescriptionPrompt;
  // Name and description both go along: the name fills the entry field's text and the description
  // the body. No picture or buttons are set, as this opens kind 25 and not a message.
  record->pDesign = PromptDesign::Of(design);
  record->strEntryText = design->GetDisplayName();
  record->strText = design->GetDescription();
  OpenSaveItem(record, 0);
}

void UIOpenSaveCustomMap() {
  if (IsBaseEdition()) return;
  OpenSaveItem(new CSaveCustomMapPrompt, 1);
}

// ---- Saved games, races, ship styles

static std::string FileText(const char* withCampaign, const char* plain, const char* file,
                            const char* campaign) {
  std::string text;
  // A null and an empty campaign name are treated alike and select the plain entry with the file
  // name only. The campaign entry takes the campaign first, then the file.
  if (campaign != nullptr && *campaign != '\0')
    FormatTableText(text, TableText("Dialog", withCampaign), "%s %s", campaign, file != nullptr ? file : "");
  else
    FormatTableText(text, TableText("Dialog", plain), "%s", file != nullptr ? file : "");
  return text;
}

void UIPromptDeleteSaveGame(const char* file, const char* campaign) {
  Robot(FileText("DeleteCampaignSave", "DeleteSaveGame", file, campaign), kYesNo, PromptQueue::Next,
        new CDeleteSaveGamePrompt(file, campaign));
}

void UIPromptOverwriteSaveGame(const char* file, const char* campaign) {
  Robot(FileText("OverwriteCampaignSave", "OverwriteSaveGame", file, campaign), kYesNo, PromptQueue::Next,
        new COverwriteSaveGamePrompt(file, campaign));
}

static std::string NameText(const char* table, const char* entry, const char* name) {
  std::string text;
  // A null name is formatted as an empty string. The table is a parameter because the delete
  // questions are in "Dialog" and the overwrite questions in "ErrorMsgs".
  FormatTableText(text, TableText(table, entry), "%s", name != nullptr ? name : "");
  return text;
}

void UIPromptDeleteCustomRace(const char* name) {
  Robot(NameText("Dialog", "DeleteCustomRace", name), kYesNo, PromptQueue::Next,
        new CDeleteCustomRacePrompt(name));
}

void UIPromptOverwriteCustomRace(const char* name) {
  Robot(NameText("ErrorMsgs", "OverwriteCustomRace", name), kYesNo, PromptQueue::Next,
        new COverwriteCustomRacePrompt(name));
}

void UIPromptDeleteCustomShipStyle(const char* name) {
  if (IsBaseEdition()) return;
  Robot(NameText("Dialog", "DeleteCustomShipStyle", name), kYesNo, PromptQueue::Next,
        new CDeleteCustomShipStylePrompt(name));
}

void UIPromptOverwriteCustomShipStyle(const char* name) {
  if (IsBaseEdition()) return;
  Robot(NameText("ErrorMsgs", "OverwriteCustomShipStyle", name), kYesNo, PromptQueue::Next,
        new COverwriteCustomShipStylePrompt(name));
}

// ---- The online ranking service

void UIPromptPostGameOutcome() {
  Robot(Plain("OmnirankPostGameOutcomeDlg", "AskToPostMessage"), kYesNo, PromptQueue::Back,
        new CPostGameOutcomeToOmnirank);
}

void UIPromptPostGameOutcomeError(ULONG errorType) {
  const char* entry;
  // Several error numbers have a text of their own; any other falls to the general failure
  // message.
  switch (errorType) {
    case 1:
      entry = "ErrorNoInternetConnectionMessage";
      break;
    case 2:
      entry = "ErrorBadLoginCredentialsMessage";
      break;
    case 3:
      entry = "ErrorExpiredLoginTokenMessage";
      break;
    case 6:
      entry = "ErrorTimeoutMessage";
      break;
    case 9:
      entry = "ErrorNegativeScore";
      break;
    case 14:
      entry = "ErrorGameAlreadySubmitted";
      break;
    case 15:
      entry = "ErrorServerDatabaseError";
      break;
    default:
      entry = "ErrorGenericFailureMessage";
      break;
  }
  // The number stands in front, so the general message still tells which error came back. Error 6
  // gives "(6) ", the timeout text, a line break and the question whether to try again.
  std::string text = "(" + std::to_string(errorType) + ") ";
  text += Plain("OmnirankPostGameOutcomeDlg", entry);
  text += "\n";
  text += Plain("OmnirankPostGameOutcomeDlg", "AskToRetryMessage");
  // The same record class as the first question to post, so a Yes here is handled in the same way
  // as a Yes there.
  Robot(std::move(text), kYesNo, PromptQueue::Back, new CPostGameOutcomeToOmnirank);
}

void UIPromptCreateOmnirankCharacter() {
  Robot(Plain("OmnirankCreateCharacterDlg", "AskToCreateCharacterMessage"), kYesNo, PromptQueue::Back,
        new CCreateOmnirankCharacter);
}

void UIShowMessageNow(const char* picture, int textureName, const char* text, const char* sound) {
  // The text comes ready from the caller, not from the string table; null is shown as an empty
  // text.
  auto* record = Fill(new CMessageData, picture, text != nullptr ? text : "", kDone);
  record->bTextureName = textureName != 0 ? 1 : 0;
  record->SetSound(sound);
  // Must stay last: it gives the record away and, with no popup open, shows it at once, so texture
  // flag and sound have to be set by then.
  ShowMessageRecord(record);
}
