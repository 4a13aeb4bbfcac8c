// The message and prompt builders: game rules and screens raise messages
// and questions through these small functions. Each makes a message record
// (or a confirmation prompt, prompts.h), fills its picture, text and
// buttons from the string tables and queues it for the message box (popup
// kind 10) at one of three places:
//   back         behind everything queued (CPopupManager::Push);
//   next         right after the open popup (CPopupManager::PushFront), so
//                two builders called one after the other show in reverse;
//   now-or-next  at once when no popup is open (the manager opens it in the
//                same call), else next.
//
// Every table text a builder formats goes through FormatTableText with the
// builder's own conversions: mods replace the tables, and a text whose
// conversions do not match is shown as the builder's plain format instead.
//
// The builders the base edition lacks do nothing there.
//
// Threads: main thread (the popup queue is the main thread's).
#pragma once

#include <string>

#include "platform/win_types.h"

class CAsteroidFieldMiningBase;
class CMessageData;
class classCivilization;
class classPlanet;
class classShipTypes;
class classStar;
class classStarShip;
class classStarbaseModule;
class classTech;
class classResource;

enum class PromptQueue { Back, Next, NowOrNext };

// Queues the record for the message box (kind 10) at that place; the queue
// owns it from then on. Without a popup manager the record is deleted.
void QueueMessageRecord(CMessageData* record, PromptQueue where, int kind = 10);
// The now-or-next place.
void ShowMessageRecord(CMessageData* record);

// The picture of a starbase of the type and level ("gfx/Thumbnails/
// S0_MilitaryStarbase%ld.png" ...; levels above 4 use 4); empty for another
// type.
void GetStarbaseThumbnail(LONG type, LONG level, char* out, size_t size);

// ---- Naming and searching
void UIPromptNamePlanet(classPlanet* planet, int isNew, int immediate);
void UIPromptRenameStar(classStar* star);
void UIPromptRenameMiningBase(CAsteroidFieldMiningBase* base);
void UIPromptSearchPlanet();
void UIPromptSearchShip();
void UIPromptNameShip(classStarShip* ship);

// ---- The empire
void UIPromptChangeGovernment(LONG type);
void UIPromptLeaveRovereZavozuz();
void UIPromptQuit();
void UIPromptRetire();
void UIPromptDestroyColony(classPlanet* planet);
void UIShowAITechVictoryWarning(LONG slot, const classTech* tech);
void UIShowCheater();
void UIShowInvalidRaceConfig();
void UIShowCannotAffordAbilityOption();
void UIShowCannotAffordTechnology();

// ---- Ships, starbases and mining bases
void UIShowCantAutoExplore(classStarShip* ship);
void UIShowCantAutoAttack(classStarShip* ship);
void UIShowCannotFindAnomalies(classStarShip* ship);
void UIShowCannotFindAsteroidFields(classStarShip* ship);
void UIShowUpgradeShipInOrbit(classStarShip* ship);
void UIPromptBuyStarbaseModule(classStarShip* constructor, classStarShip* starbase,
                               const classStarbaseModule* module);
void UIShowInsufficientFunds();
// The constructor's owner: "HarvestResource" asks to build a resource
// starbase on the resource, "InsufficientFundsSB" says an ordinary one
// costs more than the treasury holds. Both show the owner's Logistics
// value, its starbases and the fee.
void UIPromptHarvestResource(classStarShip* constructor, classResource* resource);
void UIShowStarbaseFundsError(classStarShip* constructor);
// Whether the constructor should upgrade the starbase, with the modules it
// could add counted by type; nothing when it can add none (the constructor
// tells the player so).
void UnhideUpgradeStarbasePrompt(classStarShip* constructor, classStarShip* starbase);
// The texts of those prompts, also shown for the game model's own questions
// under the same keys.
std::string HarvestResourceText(classStarShip* constructor, classResource* resource);
std::string UpgradeStarbaseText(classStarShip* constructor, classStarShip* starbase);
// A trade agreement's starbase rule added or removed (table "TradeWnd").
void UIShowStarbaseRuleChange(int added, classStarShip* starbase, const char* empireName);
// The invasion window (popup kind 5, next) for the ship at the planet,
// unless the senate's anti-aggression law forbids it this turn (the local
// player is told).
void UIOpenInvasion(classPlanet* planet, classStarShip* ship, LONG value);
void UIPromptDecommissionMiningBase(CAsteroidFieldMiningBase* base);
void UIShowCannotAffordMiningBase(const char* name, LONG cost, LONG treasury);
void UIShowCannotAffordMiningBaseModule(const char* name, LONG cost, LONG treasury);
void UIShowMiningBaseModuleTechMissing(const char* module, const classTech* tech);

// ---- Agents, leases, espionage
void UIShowNoMinorRaces();
void UIShowEspionageDisabled();
void UIShowNoAgents();
void UIShowCounterSpy(classPlanet* planet);
void UIShowCannotPlaceAgent(classPlanet* planet, int ownColony);
void UIShowLeasePayoffTooHigh();
void UIShowNoUserDefinedTemplates();
void UIShowEspionageTip(ULONG level);

// ---- Ship designs
void UIShowComponentWontFit();
void UIShowCannotNameSameAsComponent();
void UIShowCannotDeleteComponent();
void UIShowCannotMoveComponent();
void UIPromptLoseDesignChanges(int stayInDesigner, classShipTypes* designToLoad);
void UIPromptDeleteShipDesign(classShipTypes* design);
void UIPromptDecommissionDeletedDesigns(classShipTypes* design);
// A design from a mod or the core set cannot be changed or deleted.
void UIShowCannotOverwriteShipDesign(const classShipTypes* design);
void UIShowCannotDeleteShipDesign(const classShipTypes* design);
void UIPromptOverwriteShipDesign(classShipTypes* oldDesign, classShipTypes* oldTemplate,
                                 classShipTypes* newDesign);
// The save-item dialog (popup kind 25, now or next): the design's name and
// description to describe it, or empty fields to save the galaxy as a
// custom map. The record carries the dialog's fields (strEntryText the
// name, strText the description) and the request's nParam its
// save-as-template check box.
void UIOpenShipDescription(classShipTypes* design);
void UIOpenSaveCustomMap();

// ---- Saved games, races, ship styles
void UIPromptDeleteSaveGame(const char* file, const char* campaign);
void UIPromptOverwriteSaveGame(const char* file, const char* campaign);
void UIPromptDeleteCustomRace(const char* name);
void UIPromptOverwriteCustomRace(const char* name);
void UIPromptDeleteCustomShipStyle(const char* name);
void UIPromptOverwriteCustomShipStyle(const char* name);

// ---- The online ranking service
void UIPromptPostGameOutcome();
void UIPromptPostGameOutcomeError(ULONG errorType);
void UIPromptCreateOmnirankCharacter();

// The research window's key callback ("ResearchKeyCallback", the
// expansion's only): a press (state 1) of command 1 changes the technology
// tree view's zoom by +20 (out), of command 0 by -20 (in), keeping its
// place, through the research screen's door; nothing before that door has
// its owner.
void ResearchKeyCallback(DWORD command, DWORD state);

// A message with the given picture (a texture's name when textureName is
// set), text and sound cue, now or next.
void UIShowMessageNow(const char* picture, int textureName, const char* text, const char* sound);
