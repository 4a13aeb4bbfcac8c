#include "ui/screens/game/war_prompts.h"

#include <cstring>
#include <utility>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "empire/civilization.h"
#include "galaxy/galaxy.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/qv_object.h"
#include "objects/starship.h"
#include "shell/preferences.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

namespace {

// The numbered prompts of the fleet windows.
constexpr LONG kInvasionWindow = 5;
constexpr LONG kInvasionOptions = 6;
constexpr LONG kModuleChoice = 9;

const char* TableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
}

std::string NameOf(QVObject* object) {
  if (object == nullptr) return std::string();
  // A planet's shown name is its own (the galaxy's name for it).
  if (object->GetKind() == OBJECT_KIND_PLANET) return static_cast<classPlanet*>(object)->GetName();
  return object->GetName();
}

std::string EmpireOf(const QVObject* object) {
  if (object == nullptr || g_pGalaxy == nullptr || object->GetOwner() < 0) return std::string();
  const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(object->GetOwner()));
  return civ != nullptr ? civ->m_DisplayName : std::string();
}

bool KeyIs(const PromptRequest& request, const char* key) { return request.key == key; }

const classCivilization* CivAt(LONG slot) {
  return slot >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

std::string EmpireAt(LONG slot) {
  const classCivilization* civ = CivAt(slot);
  return civ != nullptr ? civ->m_DisplayName : std::string();
}

}  // namespace

// ---- The record

CModelPrompt::CModelPrompt(PromptRequest request)
    : subject(PromptObject::Of(request.subject)),
      other(PromptObject::Of(request.other)),
      m_request(std::move(request)) {
  // The record keeps identifiers only; the pointers may be gone by the
  // answer.
  m_request.subject = nullptr;
  m_request.other = nullptr;
}

void CModelPrompt::OnResult(const char*, int button) {
  if (!m_request.onAnswer) return;
  GameStateGuard lock;
  // An object the prompt is about that is gone makes the answer nothing:
  // the model's answer would act on it.
  if ((subject.IsSet() && subject.Find() == nullptr) || (other.IsSet() && other.Find() == nullptr)) {
    DebugMessage("Prompt \"%s\": its object is gone; the answer is dropped", m_request.key.c_str());
    return;
  }
  m_request.onAnswer(button == 1 ? 1 : 0);
}

// ---- The key table

std::string FormatModelPromptText(const PromptRequest& request) {
  const char* table = request.section.empty() ? "Dialog" : request.section.c_str();
  const char* text = TableText(table, request.key.c_str());
  const std::string ship = NameOf(request.subject);
  const std::string target = NameOf(request.other);
  std::string out;
  if (KeyIs(request, "StartWar") || KeyIs(request, "StartWarPlanet")) {
    FormatTableText(out, text, "%s %s %s %s", ship.c_str(), target.c_str(), EmpireOf(request.other).c_str(),
                    EmpireOf(request.subject).c_str());
  } else if (KeyIs(request, "StartWarRuinStar")) {
    FormatTableText(out, text, "%s %s", EmpireOf(request.other).c_str(), target.c_str());
  } else if (KeyIs(request, "StartWarInvade")) {
    FormatTableText(out, text, "%s %s %s", EmpireOf(request.other).c_str(), target.c_str(),
                    EmpireOf(request.subject).c_str());
  } else if (KeyIs(request, "CannotAttackAlly") || KeyIs(request, "CannotAttackAllyPlanet")) {
    const std::string empire = EmpireOf(request.other);
    FormatTableText(out, text, "%s %s %s %s", empire.c_str(), ship.c_str(), target.c_str(), empire.c_str());
  } else if (KeyIs(request, "CantAutoExplore") || KeyIs(request, "CantAutoAttack") ||
             KeyIs(request, "CannotFindAnomalies") || KeyIs(request, "CannotFindAsteroidFields")) {
    FormatTableText(out, text, "%s", ship.c_str());
  } else if (!request.text.empty()) {
    out = request.text;
  } else if (text != nullptr) {
    out = text;
  }
  return out;
}

// ---- The display

void CScreensPrompts::SetKindOpened(int kind, bool opened) {
  if (kind >= 0 && kind < static_cast<int>(sizeof m_kindOpened)) m_kindOpened[kind] = opened;
}

void CScreensPrompts::ShowPrompt(PromptRequest request) {
  if (request.kind == kInvasionWindow || request.kind == kInvasionOptions || request.kind == kModuleChoice) {
    const int kind = static_cast<int>(request.kind);
    if (!m_kindOpened[kind] || g_pPopupManager == nullptr) {
      DebugMessage("Prompt of popup kind %d: no window opens it yet; answered as an unattended game answers",
                   kind);
      if (request.headlessAnswer != PROMPT_NOT_ANSWERED && request.onAnswer) {
        GameStateGuard lock;
        request.onAnswer(request.headlessAnswer);
      }
      return;
    }
    PopupRequest popup;
    popup.pObject = request.subject;
    if (kind == kModuleChoice)
      popup.pObject2 = request.other;
    else
      popup.pTarget = request.other;
    g_pPopupManager->Push(kind, popup);
    return;
  }

  const std::string picture = request.picture.empty() ? GetPlayerRobotImagePath() : request.picture;
  // Scrapping prompts carry their ships by identifier; the answer is the
  // scrapping prompt's own.
  if (KeyIs(request, "DeleteShip") || KeyIs(request, "DeleteMultipleShips")) {
    auto* record = new CDecommissionShip;
    for (LONG id : request.ships) record->vecShips.push_back(PromptObject{OBJECT_KIND_SHIP, id});
    record->SetPicture(picture.c_str());
    record->strText = request.text;
    record->bYesNo = 1;
    QueueMessageRecord(record, PromptQueue::Back);
    return;
  }
  std::string text = FormatModelPromptText(request);
  const bool asks = static_cast<bool>(request.onAnswer);
  auto* record = new CModelPrompt(std::move(request));
  record->SetPicture(picture.c_str());
  record->strText = std::move(text);
  record->bYesNo = asks ? 1 : 0;
  // The record names its objects, so the queue drops it when one goes.
  PopupRequest popup;
  popup.pObject = record->subject.Find();
  popup.pObject2 = record->other.Find();
  popup.pMessage = record;
  if (g_pPopupManager != nullptr)
    g_pPopupManager->Push(10, popup);
  else
    delete record;
}

void CScreensPrompts::ShowCheaterMessage() { UIShowCheater(); }
void CScreensPrompts::ShowLeasePayoffTooHigh() { UIShowLeasePayoffTooHigh(); }
void CScreensPrompts::OfferGovernmentChange(LONG government) { UIPromptChangeGovernment(government); }

void CScreensPrompts::WarnAITechVictory(classCivilization* civ, classTech* goal) {
  UIShowAITechVictoryWarning(civ != nullptr ? static_cast<LONG>(civ->m_PlayerID) : -1, goal);
}

void CScreensPrompts::ShowDiplomaticMessage(const char* portrait, const char* text, const char* soundCue,
                                            LONG slot, LONG x, LONG y) {
  UIShowAlienMessage(portrait, text, soundCue, slot, x, y);
}

void CScreensPrompts::ShowRelationMessage(const char* key, LONG first, LONG second) {
  const classCivilization* joining = CivAt(first);
  if (key == nullptr || joining == nullptr || CivAt(second) == nullptr) return;
  std::string text;
  FormatTableText(text, TableText("RelationNews", key), "%s %s", EmpireAt(first).c_str(),
                  EmpireAt(second).c_str());
  UIShowMessageBox(joining->m_Logo.c_str(), text.c_str(), nullptr, nullptr);
}
