// The confirmation prompts: message records whose answer carries out what
// the player chose. A builder (prompt_builders.h, war_prompts.h) fills the
// texts and buttons and queues the record; the message box (or the
// save-item dialog) calls OnResult once with the entered text and the
// button, 1 "Yes"/"Cancel", 2 "No"/"Done", and deletes the record.
//
// A prompt may wait in the queue for turns, and the ship it asks about may
// be destroyed meanwhile. So ships, fleets, mining bases, resources and
// designs are held by identifier and looked up when the player answers; an
// object that is gone, changed owner or fights in the battle being shown
// makes the answer do nothing. Planets and stars stay pointers: the
// galaxy's tables keep them for the whole game.
//
// Threads: OnResult runs on the main thread and takes the game-state lock
// (re-entrant) around what it changes. Answers that drive the windows of
// the screens above this library (the ship designer, the shipyard, the
// research screen, the custom-race and ship-style editors, the save-item
// dialog) reach them through their doors (ui_commands_windows.h,
// custom_file_prompts.h); before the composition installed one the answer
// logs and does nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win_types.h"
#include "ui/framework/seam.h"
#include "ui/screens/game/message_data.h"

class QVObject;
class CAsteroidFieldMiningBase;
class classCivilization;
class classPlanet;
class classResource;
class classShipTypes;
class classStarShip;
class classStarbaseModule;

// A map object held by (kind, identifier): ships by their identifier,
// everything else by its index in the galaxy's table.
struct PromptObject {
  LONG kind = -1;
  LONG id = -1;

  static PromptObject Of(const QVObject* object);
  bool IsSet() const { return kind >= 0; }
  // The object, or null when it is gone (removed from the game).
  QVObject* Find() const;
  classStarShip* FindShip() const;
  CAsteroidFieldMiningBase* FindMiningBase() const;
  classResource* FindResource() const;
};

// A design held by identifier (designs and templates live in two lists).
struct PromptDesign {
  LONG id = -1;
  bool isTemplate = false;

  static PromptDesign Of(const classShipTypes* design);
  classShipTypes* Find() const;
};

// The local player's civilization, null without one.
classCivilization* PromptLocalCiv();

class CNameQVObjectMessageData : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  PromptObject pNamedObject;
};

class CSearchByNameMessageData : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  int nSearchMode = 0;  // 0 ships, 1 stars, 2 planets
};

class CChangeGovernment : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  int nGovernmentType = 0;
};

class CLeaveRovereZavozuz : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
};

class CStarbasePrompt : public CMessageData {
 public:
  CStarbasePrompt(classStarShip* constructor, classStarShip* starbase, classResource* resource,
                  const classStarbaseModule* module);
  void OnResult(const char* text, int button) override;
  PromptObject pConstructor;
  PromptObject pStarbase;
  PromptObject pResource;
  LONG pModule = -1;  // the module definition's number, -1 none
};

class CDecommissionAsteroidFieldMiningBase : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  PromptObject pMiningBase;
};

class COverwriteShipDesignPrompt : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  PromptDesign pOldDesign, pOldTemplate, pNewDesign;
};

class CShipDescriptionPrompt : public CMessageData {
 public:
  // The longest name a design may take: it names its files.
  static constexpr std::size_t kMaxNameLength = 64;
  void OnResult(const char* text, int button) override;
  PromptDesign pDesign;
  // The save window's "save as template" box.
  int bSaveAsTemplate = 0;
};

class CSaveCustomMapPrompt : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
};

class CDeleteDesignPrompt : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  PromptDesign pDesign;
};

class CDecommisionDeletedDesignPrompt : public CMessageData {
 public:
  CDecommisionDeletedDesignPrompt(const classShipTypes* design, int shipCount, int removeFromShipyard);
  void OnResult(const char* text, int button) override;
  PromptDesign pDesign;
  int nShipCount = 0;
  int bRemoveFromShipyard = 0;
};

class CLoseShipDesignChangesPrompt : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  BYTE bStayInDesigner = 0;
  PromptDesign pDesignToLoad;
};

// What the ranking service's two questions ask of the ranking screens,
// which own the service's account, its requests and its web pages. The
// program installs them with the screens; without them an answer does
// nothing but log an error.
class IOmnirankPrompts {
 public:
  virtual ~IOmnirankPrompts() = default;
  // The finished game's outcome posted for the session's account; false
  // when nothing was started (no account, or a post that still runs).
  virtual bool PostGameOutcome() = 0;
  // The ranking screen over the hidden game screen, the session's
  // character chosen.
  virtual void OpenRankingScreen() = 0;
  // The service's page for making a character, when the data names a web
  // address for it.
  virtual void OpenAddCharacterPage() = 0;
};
// Borrowed until replaced (null: none).
void SetOmnirankPrompts(IOmnirankPrompts* prompts);
IOmnirankPrompts* GetOmnirankPrompts();

class CPostGameOutcomeToOmnirank : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
};

class CCreateOmnirankCharacter : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
};

class CAreYouSureYouWantToQuitPrompt : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
};

class CAreYouSureYouWantToRetirePrompt : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
};

class CDecommissionShip : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  PromptObject pShip;
  std::vector<PromptObject> vecShips;
};

class CRaceDescriptionPrompt : public CMessageData {
 public:
  // The longest empire name the race record takes (its 32-character field
  // keeps the terminator).
  static constexpr size_t MAX_NAME = 31;
  CRaceDescriptionPrompt(classCivilization* race, int saveToFile);
  void OnResult(const char* text, int button) override;
  LONG pRace = -1;  // the race's slot
  int bSaveToFile = 0;
  std::string strOriginalDescription;
};

class CDeleteSaveGamePrompt : public CMessageData {
 public:
  CDeleteSaveGamePrompt(const char* fileName, const char* campaign);
  void OnResult(const char* text, int button) override;
  std::string strFileName, strCampaign;
};

class COverwriteSaveGamePrompt : public CMessageData {
 public:
  COverwriteSaveGamePrompt(const char* fileName, const char* campaign);
  void OnResult(const char* text, int button) override;
  std::string strFileName, strCampaign;
};

class CDeleteCustomRacePrompt : public CMessageData {
 public:
  explicit CDeleteCustomRacePrompt(const char* name);
  void OnResult(const char* text, int button) override;
  std::string strRaceName;
};

class COverwriteCustomRacePrompt : public CMessageData {
 public:
  explicit COverwriteCustomRacePrompt(const char* name);
  void OnResult(const char* text, int button) override;
  std::string strRaceName;
};

class CConfirmDestroyColonyPrompt : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  classPlanet* pPlanet = nullptr;
};

class COverwriteCustomShipStylePrompt : public CMessageData {
 public:
  explicit COverwriteCustomShipStylePrompt(const char* name);
  void OnResult(const char* text, int button) override;
  std::string strStyleName;
};

class CDeleteCustomShipStylePrompt : public CMessageData {
 public:
  explicit CDeleteCustomShipStylePrompt(const char* name);
  void OnResult(const char* text, int button) override;
  std::string strStyleName;
};

// What the scrapping question's yes asks of the domestic screen
// (CDomesticWnd owns it): its maintenance list, while shown, is filled
// again.
class IDomesticScreenCommands {
 public:
  virtual ~IDomesticScreenCommands() = default;
  virtual void ShipsScrapped() = 0;
};
extern Seam<IDomesticScreenCommands> g_DomesticScreenCommands;
