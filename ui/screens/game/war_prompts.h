// The game model's prompts on screen, and the war prompts' texts.
//
// The model asks the player through UiPort::Prompt by a section and key
// ("Dialog", "StartWar"), or by a numbered popup kind; the screens' port
// hands each request to CScreensPrompts on the main thread. A key with a
// builder here is shown with that builder's text, formatted from the
// request's subject, other object and slot ("HarvestResource" and
// "UpgradeStarbase" with their builders' pictures too); any other key shows
// the request's text (else the table entry as written). The answer stays the
// model's: Yes runs the request's onAnswer with 1, No with 0, on the main
// thread under the game-state lock; a prompt without onAnswer shows Done
// alone. A prompt whose subject or other object is gone by the answer is
// dropped unanswered (the popup queue also drops a queued one when the
// model forgets the object).
//
// Numbered kinds 5 and 6 (invasion) and 9 (module choice) queue their popup
// kinds for the fleet windows; with no window registered for the kind the
// prompt gets its headlessAnswer at once, with a log line.
//
// Threads: main thread.
#pragma once

#include <string>

#include "objects/start_war.h"
#include "ports/ui_port.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/screens_ui_port.h"

class CPopupManager;
class CAsteroidFieldMiningBase;
class classPlanet;
class classStarShip;

// ---- The war and alliance prompts the screens raise themselves (the
// invasion options window, the election window): their answers are the
// game model's (AnswerStartWar, classCivilization::DeclareWar and
// BreakAlliance).

// Whether to start a war with the ship's attack: exactly one target is set.
// The invasion options window's question (bInvasion) carries its tactic:
// Yes, where no senate must vote first, declares the war and queues the
// invasion view with that tactic (UIOpenInvasion); every other answer is
// the game model's AnswerStartWar.
class CAreYouYouSureYouWantWar : public CMessageData {
 public:
  void OnResult(const char* text, int button) override;
  classPlanet* pTargetPlanet = nullptr;
  PromptObject pShip;
  PromptObject pTargetShip;
  int nInvasionValue = -1;
  PromptObject pTargetBase;
  bool bInvasion = false;
};

// Whether to honour the alliance with the victim against the aggressor:
// Yes declares war on the aggressor, No ends the alliance.
class CHonorAlliance : public CMessageData {
 public:
  CHonorAlliance(const classCivilization* victim, const classCivilization* aggressor);
  void OnResult(const char* text, int button) override;
  LONG pVictim = -1;
  LONG pAggressor = -1;
};

// Whether to join the organizer's war on its target: Yes declares war.
class CHelpSuperOrganizer : public CMessageData {
 public:
  CHelpSuperOrganizer(const classCivilization* organizer, const classCivilization* target);
  void OnResult(const char* text, int button) override;
  LONG pOrganizer = -1;
  LONG pWarTarget = -1;
};

void UIShowCannotAttackAlly(classStarShip* ship, classStarShip* target);
void UIShowCannotAttackAllyPlanet(classStarShip* ship, classPlanet* planet);
void UIPromptStartWar(classStarShip* ship, classStarShip* target);
void UIPromptStartWarPlanet(classStarShip* ship, classPlanet* planet);
void UIPromptStartWarMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base);
void UIPromptStartWarInvade(classStarShip* ship, classPlanet* planet, LONG tactic);
void UIPromptStartWarRuinStar(classStarShip* ship, classPlanet* planet);
void UIPromptHonorAlliance(classCivilization* victim, classCivilization* aggressor);
void UIPromptHelpSuperOrganizer(classCivilization* organizer, classCivilization* target);

// The attack a war vote (popup kind 29, asked by a start-war Yes under a
// senate) carries in its request: the election window, when the vote
// passes, hands it to AnswerStartWar(attack, true, true) so the war is
// declared and the attack goes on. A request of a treaty's vote carries
// none (every pointer null).
StartWarAttack WarVoteAttack(const PopupRequest& request);

// The alerts of a holding gone over to another empire (popup kind 11, at
// the back): "SocialNews" "Defection_Alien" with the planet, the empire it
// left and the empire it joined, then the planet screen (kind 13, return
// mode 0); "Defection_MiningBase_Alien" for a mining base, the alert alone.
// formerOwner: the empire it left, when the holding may already have
// changed hands (-1: its owner now). Nothing when the holding is null or
// either empire does not exist.
void UIShowDefectionAlien(classPlanet* planet, LONG slot, LONG formerOwner = -1);
void UIShowMiningBaseDefectionAlien(CAsteroidFieldMiningBase* base, LONG slot, LONG formerOwner = -1);

// The record of a model prompt: its answer is the request's onAnswer.
class CModelPrompt : public CMessageData {
 public:
  explicit CModelPrompt(PromptRequest request);
  void OnResult(const char* text, int button) override;

  PromptObject subject;
  PromptObject other;

 private:
  PromptRequest m_request;
};

// The text and picture of a model prompt: the builder's when the key has
// one, else the request's own. Exposed for the tests.
std::string FormatModelPromptText(const PromptRequest& request);

class CScreensPrompts : public PromptDisplay {
 public:
  void ShowPrompt(PromptRequest request) override;
  void ShowCheaterMessage() override;
  void ShowLeasePayoffTooHigh() override;
  void OfferGovernmentChange(LONG government) override;
  void WarnAITechVictory(classCivilization* civ, classTech* goal) override;
  void ShowDiplomaticMessage(const char* portrait, const char* text, const char* soundCue, LONG slot, LONG x,
                             LONG y) override;
  // "RelationNews" key with the two empires' names; the first's logo.
  void ShowRelationMessage(const char* key, LONG first, LONG second) override;
  void OpenWarVote(classStarShip* ship, classStarShip* targetShip, classPlanet* planet, LONG tactic,
                   CAsteroidFieldMiningBase* base) override;
  void ShowPlanetDefection(classPlanet* planet, LONG formerOwner, LONG slot) override;
  void ShowMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG formerOwner, LONG slot) override;

  // The kinds a window opens (the fleet windows register 5, 6 and 9 when
  // they are built).
  void SetKindOpened(int kind, bool opened);

 private:
  bool m_kindOpened[48] = {};
};
