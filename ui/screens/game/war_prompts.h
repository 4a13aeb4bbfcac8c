// The game model's prompts on screen, and the war prompts' texts.
//
// The model asks the player through UiPort::Prompt by a section and key
// ("Dialog", "StartWar"), or by a numbered popup kind; the screens' port
// hands each request to CScreensPrompts on the main thread. A key with a
// builder here is shown with that builder's text, formatted from the
// request's subject, other object and slot; any other key shows the
// request's text (else the table entry as written). The answer stays the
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

#include "ports/ui_port.h"
#include "ui/screens/game/message_data.h"
#include "ui/screens/game/prompts.h"
#include "ui/screens/game/screens_ui_port.h"

class CPopupManager;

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

  // The kinds a window opens (the fleet windows register 5, 6 and 9 when
  // they are built).
  void SetKindOpened(int kind, bool opened);

 private:
  bool m_kindOpened[48] = {};
};
