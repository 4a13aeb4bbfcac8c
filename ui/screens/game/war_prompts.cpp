/*
 * Turns the game model's questions and notices into queued popups and hands the player's answers
 * back. Requests arrive at CScreensPrompts, whose ShowPrompt picks a popup kind, a scrapping
 * record or a CModelPrompt; the war and alliance prompts raised by the screens build their own
 * records and share the same text formatter. A record outlives the call that queued it, so ships,
 * mining bases and empires are kept as identifiers and looked up again when OnResult runs. The
 * answers that act on the model do so under the game-state lock.
 */
#include "ui/screens/game/war_prompts.h"

#include <cstring>
#include <utility>

#include "core/debug_log.h"
#include "core/edition.h"
#include "core/game_state_lock.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/tech.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_relations.h"
#include "galaxy/galaxy_topics.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/qv_object.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "objects/start_war.h"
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

// Gives null while no string table is loaded, so a caller that uses the text directly has to test
// it first.
const char* WarTableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
}

// A null object gives an empty name, so the formatter can ask for both names before it knows which
// of them the key uses.
std::string NameOf(QVObject* object) {
  if (object == nullptr) return std::string();
  // A planet's shown name is its own (the galaxy's name for it).
  if (object->GetKind() == OBJECT_KIND_PLANET) return static_cast<classPlanet*>(object)->GetName();
  return object->GetName();
}

std::string EmpireOf(const QVObject* object) {
  // A negative owner means no empire. It has to be refused before the cast, because -1 as a ULONG
  // would become a huge index.
  if (object == nullptr || g_pGalaxy == nullptr || object->GetOwner() < 0) return std::string();
  const classCivilization* civ = g_pGalaxy->GetCivilization(static_cast<ULONG>(object->GetOwner()));
  return civ != nullptr ? civ->Banner().m_DisplayName : std::string();
}

bool KeyIs(const PromptRequest& request, const char* key) { return request.key == key; }

const classCivilization* CivAt(LONG slot) {
  // The sign test comes first for the same reason as in EmpireOf: only a slot of 0 or more may be
  // cast to ULONG.
  return slot >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
}

std::string EmpireAt(LONG slot) {
  const classCivilization* civ = CivAt(slot);
  return civ != nullptr ? civ->Banner().m_DisplayName : std::string();
}

// The kind is tested before the static_cast, which checks nothing itself. A planet or a resource
// therefore gives null instead of a wrongly typed ship.
classStarShip* ShipOf(QVObject* object) {
  return object != nullptr && object->GetKind() == OBJECT_KIND_SHIP ? static_cast<classStarShip*>(object) : nullptr;
}
classStarShip* SubjectShip(const PromptRequest& request) { return ShipOf(request.subject); }
classStarShip* OtherShip(const PromptRequest& request) { return ShipOf(request.other); }

// The picture of a model prompt: the request's, else the builder's for its
// key, else the player's robot.
std::string PromptPicture(const PromptRequest& request) {
  // A picture given with the request wins over the key's own picture.
  if (!request.picture.empty()) return request.picture;
  if (KeyIs(request, "HarvestResource")) return "Gfx\\Thumbnails\\S0_ResourceStarbase1.png";
  // The upgrade picture needs the other object to be a ship that carries a starbase record. If
  // either is missing, the prompt falls through to the robot picture.
  if (KeyIs(request, "UpgradeStarbase") && OtherShip(request) != nullptr &&
      OtherShip(request)->GetStarbase() != nullptr) {
    // The record's type and its built count together select the thumbnail, so the picture follows
    // the state of this starbase and not just its class.
    const classStarbase& record = *OtherShip(request)->GetStarbase();
    char picture[CMessageData::PICTURE_SIZE];
    GetStarbaseThumbnail(record.m_lType, static_cast<LONG>(record.m_dwBuiltCount), picture, sizeof picture);
    return picture;
  }
  return GetPlayerRobotImagePath();
}

// These two keys name empires by slot and not by object. The text and the picture both branch on
// this test, so a new prompt of that sort belongs here.
bool IsAlliancePrompt(const PromptRequest& request) {
  return KeyIs(request, "HumanHonorAlliance") || KeyIs(request, "HumanHelpSuperOrganizer");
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
  // Both identifiers were taken before the request was moved: members are initialised in the order
  // they are declared, and subject and other stand before m_request. Moving m_request ahead of
  // them in the class would make them read a moved-from request.
  m_request.other = nullptr;
}

// The lock is taken before the objects are looked up and held through onAnswer, so the check and
// the action see the same game state. Button 1 is passed on as 1 and every other button as 0. A
// record without onAnswer has nothing to do and returns before locking.
void CModelPrompt::OnResult(const char*, int button) {
  if (!m_request.onAnswer) return;
  GameStateGuard lock;
  // An object the prompt is about that is gone makes the answer nothing:
  // the model's answer would act on it.
  if ((subject.IsSet() && subject.Find() == nullptr) || (other.IsSet() && other.Find() == nullptr)) {
    DebugMessage("Prompt \"%s\": its object is gone; the answer is dropped", m_request.key.c_str());
    return;
  }
  // Reached only when each object that was set is still found. An object that was never set does
  // not block the answer.
  m_request.onAnswer(button == 1 ? 1 : 0);
}

// ---- The key table

std::string FormatModelPromptText(const PromptRequest& request) {
  // An empty section means the "Dialog" table, which is why the builders below can leave the
  // section out of their requests.
  const char* table = request.section.empty() ? "Dialog" : request.section.c_str();
  // May be null without a string table. The last branch tests for that before it copies the text
  // into a std::string, which must not be built from a null pointer.
  const char* text = WarTableText(table, request.key.c_str());
  const std::string ship = NameOf(request.subject);
  const std::string target = NameOf(request.other);
  std::string out;
  if (IsAlliancePrompt(request)) {
    // Honouring an alliance: the aggressor, then the ally attacked.
    // Joining an organizer's war: its target, then the organizer.
    FormatTableText(out, text, "%s %s", EmpireAt(request.slot).c_str(), EmpireAt(request.otherSlot).c_str());
  } else if (KeyIs(request, "StartWar") || KeyIs(request, "StartWarPlanet")) {
    // The arguments follow the order of the placeholders: attacking ship, target, the target's
    // empire, the ship's empire. The invasion and ruin-star texts start with the target's empire
    // instead, so the argument lists are not interchangeable.
    FormatTableText(out, text, "%s %s %s %s", ship.c_str(), target.c_str(), EmpireOf(request.other).c_str(),
                    EmpireOf(request.subject).c_str());
  } else if (KeyIs(request, "StartWarRuinStar")) {
    FormatTableText(out, text, "%s %s", EmpireOf(request.other).c_str(), target.c_str());
  } else if (KeyIs(request, "StartWarInvade")) {
    FormatTableText(out, text, "%s %s %s", EmpireOf(request.other).c_str(), target.c_str(),
                    EmpireOf(request.subject).c_str());
  } else if (KeyIs(request, "CannotAttackAlly") || KeyIs(request, "CannotAttackAllyPlanet")) {
    const std::string empire = EmpireOf(request.other);
    // The ally's name is passed twice, as the first and the last of the four placeholders, with
    // the ship and the target between them.
    FormatTableText(out, text, "%s %s %s %s", empire.c_str(), ship.c_str(), target.c_str(), empire.c_str());
  } else if (KeyIs(request, "HarvestResource") && request.other != nullptr &&
             request.other->GetKind() == OBJECT_KIND_RESOURCE) {
    // The kind test in the condition is what makes the cast to classResource valid. With another
    // kind of object the key goes on to the later branches and shows the request's text or the
    // table entry.
    out = HarvestResourceText(SubjectShip(request), static_cast<classResource*>(request.other));
  } else if (KeyIs(request, "UpgradeStarbase") && OtherShip(request) != nullptr) {
    out = UpgradeStarbaseText(SubjectShip(request), OtherShip(request));
  } else if (KeyIs(request, "CantAutoExplore") || KeyIs(request, "CantAutoAttack") ||
             KeyIs(request, "CannotFindAnomalies") || KeyIs(request, "CannotFindAsteroidFields")) {
    FormatTableText(out, text, "%s", ship.c_str());
  } else if (!request.text.empty()) {
    // The request's own text is preferred to the table entry, which is shown as written, with no
    // names filled in.
    out = request.text;
  } else if (text != nullptr) {
    out = text;
  }
  // Still empty when no branch matched, that is, with neither a text in the request nor a table
  // entry for the key.
  return out;
}

// ---- The display

void CScreensPrompts::SetKindOpened(int kind, bool opened) {
  // The flags cover kinds 0 to 47. Anything outside is ignored, since writing kind 48 would run
  // past the array.
  if (kind >= 0 && kind < static_cast<int>(sizeof m_kindOpened)) m_kindOpened[kind] = opened;
}

void CScreensPrompts::ShowPrompt(PromptRequest request) {
  if (request.kind == kInvasionWindow || request.kind == kInvasionOptions || request.kind == kModuleChoice) {
    const int kind = static_cast<int>(request.kind);
    // Either source is enough: a flag set through SetKindOpened or an opener registered with the
    // popup queue. The three kinds handled here, 5, 6 and 9, all lie inside the flag array, so the
    // index needs no range test.
    if (g_pPopupManager == nullptr || !(m_kindOpened[kind] || g_pPopupManager->IsKindRegistered(kind))) {
      DebugMessage("Prompt of popup kind %d: no window opens it yet; answered as an unattended game answers",
                   kind);
      // With no window to ask the player, the default answer is given at once and under the lock,
      // as a real answer would be. PROMPT_NOT_ANSWERED means the request has no default, and then
      // onAnswer is not called.
      if (request.headlessAnswer != PROMPT_NOT_ANSWERED && request.onAnswer) {
        GameStateGuard lock;
        request.onAnswer(request.headlessAnswer);
      }
      return;
    }
    PopupRequest popup;
    // The module choice carries its second object in pObject2, while the two invasion kinds carry
    // theirs in pTarget.
    popup.pObject = request.subject;
    if (kind == kModuleChoice)
      popup.pObject2 = request.other;
    else
      popup.pTarget = request.other;
    // The invasion view's tactic: none, the invading empire chooses.
    if (kind == kInvasionWindow) popup.nValue = -1;
    g_pPopupManager->Push(kind, popup);
    return;
  }

  // Picture, text and the test for onAnswer are all taken from the request before it is moved into
  // the record further down. Reading them after the move would find emptied fields.
  std::string picture = PromptPicture(request);
  if (IsAlliancePrompt(request)) {
    // The logo of the ally attacked, or of the organizer.
    const classCivilization* shown = CivAt(request.otherSlot);
    // An unknown empire or one without a logo keeps the picture chosen above.
    if (shown != nullptr && !shown->Banner().m_Logo.empty()) picture = shown->Banner().m_Logo;
  }
  // Scrapping prompts carry their ships by identifier; the answer is the
  // scrapping prompt's own.
  if (KeyIs(request, "DeleteShip") || KeyIs(request, "DeleteMultipleShips")) {
    // This path uses the request's text as it stands and returns before the formatter and the
    // CModelPrompt, so each prompt is queued once.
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
  // Yes and No are offered only when somebody waits for the answer.
  record->bYesNo = asks ? 1 : 0;
  // The record names its objects, so the queue drops it when one goes.
  PopupRequest popup;
  // Looked up again from the identifiers, because the constructor has cleared the request's own
  // pointers.
  popup.pObject = record->subject.Find();
  popup.pObject2 = record->other.Find();
  popup.pMessage = record;
  // Without a popup queue nothing would take the record over, so it is deleted here.
  if (g_pPopupManager != nullptr)
    g_pPopupManager->Push(10, popup);
  else
    delete record;
}

void CScreensPrompts::ShowRelationMessage(const char* key, LONG first, LONG second) {
  const classCivilization* joining = CivAt(first);
  // Both empires must exist, since the text names both. Checking before formatting avoids a
  // message with a blank name.
  if (key == nullptr || joining == nullptr || CivAt(second) == nullptr) return;
  std::string text;
  FormatTableText(text, WarTableText("RelationNews", key), "%s %s", EmpireAt(first).c_str(),
                  EmpireAt(second).c_str());
  UIShowMessageBox(joining->Banner().m_Logo.c_str(), text.c_str(), nullptr, nullptr);
}

void CScreensPrompts::OpenWarVote(classStarShip* ship, classStarShip* targetShip, classPlanet* planet,
                                  LONG tactic, CAsteroidFieldMiningBase* base) {
  UIShowWarVote(ship, targetShip, planet, tactic, base);
}

void CScreensPrompts::ShowCheaterMessage() { UIShowCheater(); }
void CScreensPrompts::ShowLeasePayoffTooHigh() { UIShowLeasePayoffTooHigh(); }
void CScreensPrompts::OfferGovernmentChange(LONG government) { UIPromptChangeGovernment(government); }

void CScreensPrompts::WarnAITechVictory(classCivilization* civ, classTech* goal) {
  // A null empire is passed on as slot -1.
  UIShowAITechVictoryWarning(civ != nullptr ? static_cast<LONG>(civ->m_PlayerID) : -1, goal);
}

void CScreensPrompts::ShowDiplomaticMessage(const char* portrait, const char* text, const char* soundCue,
                                            LONG slot, LONG x, LONG y) {
  UIShowAlienMessage(portrait, text, soundCue, slot, x, y);
}

// ---- The war and alliance prompts

namespace {

// Unlike CivAt, this gives an empire that can be changed and treats an eliminated one as missing,
// so no war is declared on an empire already out of the game.
classCivilization* LivingCiv(LONG slot) {
  classCivilization* civ =
      slot >= 0 && g_pGalaxy != nullptr ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  return civ != nullptr && civ->Banner().m_Eliminated == 0 ? civ : nullptr;
}

// The start-war prompt with its text, queued at the back; a ship sweeping
// its sector stops to wait for the answer.
void QueueStartWar(classStarShip* ship, QVObject* target, const char* key, CAreYouYouSureYouWantWar* record) {
  PromptRequest request;
  request.key = key;
  request.subject = ship;
  request.other = target;
  // The shared part of every start-war record is filled in here; the callers set only the target
  // they attack.
  record->pShip = PromptObject::Of(ship);
  record->SetPicture(GetPlayerRobotImagePath().c_str());
  // The text is fixed at this point. A ship or empire renamed while the prompt waits in the queue
  // is still shown under its earlier name.
  record->strText = FormatModelPromptText(request);
  record->bYesNo = 1;
  QueueMessageRecord(record, PromptQueue::Back);
  if (ship->m_lSectorSweep != 0) ship->SetSectorSweep(false);
}

// A plain message record is enough, as a refusal has no answer to act on. The ship's sector sweep
// is left as it is.
void QueueRefusal(classStarShip* ship, QVObject* target, const char* key) {
  PromptRequest request;
  request.key = key;
  request.subject = ship;
  request.other = target;
  auto* record = new CMessageData;
  record->SetPicture(GetPlayerRobotImagePath().c_str());
  record->strText = FormatModelPromptText(request);
  QueueMessageRecord(record, PromptQueue::Back);
}

}  // namespace

// Rebuilds the attack from the stored identifiers, then chooses between opening the invasion view
// and the model's AnswerStartWar. The lock covers the lookups as well as the action.
void CAreYouYouSureYouWantWar::OnResult(const char*, int button) {
  GameStateGuard lock;
  StartWarAttack attack;
  attack.ship = pShip.FindShip();
  attack.planet = pTargetPlanet;
  attack.targetShip = pTargetShip.FindShip();
  attack.base = pTargetBase.FindMiningBase();
  attack.tactic = nInvasionValue;
  // A target gone by the answer leaves nothing to decide.
  const bool targetGone = (pTargetShip.IsSet() && attack.targetShip == nullptr) ||
                          (pTargetBase.IsSet() && attack.base == nullptr);
  // IsSet separates a target that was never part of this attack from one that has gone since. Only
  // the second, or a missing attacker, cancels the answer.
  if (attack.ship == nullptr || targetGone) return;
  classCivilization* civ = attack.ship->GetOwnerCiv();
  if (bInvasion && button == 1 && attack.planet != nullptr && civ != nullptr &&
      civ->Elections().m_Government == 0) {
    // An unowned planet, owner -1, has nobody to declare war on. With owner 3 and no war yet, war
    // is declared on empire 3 first, and the invasion view opens after it. An existing war is not
    // declared again.
    if (attack.planet->GetOwner() >= 0 && civ->Relations().GetRelation(static_cast<ULONG>(
                                              attack.planet->GetOwner())) != classCivilization::RELATION_WAR)
      civ->Relations().DeclareWar(static_cast<ULONG>(attack.planet->GetOwner()));
    UIOpenInvasion(attack.planet, attack.ship, attack.tactic);
    return;
  }
  // Handles every other case, including No, which is passed as false.
  AnswerStartWar(attack, button == 1);
}

// Player numbers are stored instead of the pointers, with -1 for a null empire. OnResult can then
// test them however late the answer comes.
CHonorAlliance::CHonorAlliance(const classCivilization* victim, const classCivilization* aggressor)
    : pVictim(victim != nullptr ? victim->m_PlayerID : -1),
      pAggressor(aggressor != nullptr ? aggressor->m_PlayerID : -1) {}

void CHonorAlliance::OnResult(const char*, int button) {
  GameStateGuard lock;
  classCivilization* local = PromptLocalCiv();
  if (local == nullptr) return;
  // Yes acts only if the aggressor is still in the game. Button 2 is No and breaks the alliance;
  // any other button changes nothing.
  if (button == 1 && LivingCiv(pAggressor) != nullptr)
    local->Relations().DeclareWar(static_cast<ULONG>(pAggressor));
  else if (button == 2 && pVictim >= 0)
    local->Relations().BreakAlliance(static_cast<ULONG>(pVictim));
}

CHelpSuperOrganizer::CHelpSuperOrganizer(const classCivilization* organizer, const classCivilization* target)
    : pOrganizer(organizer != nullptr ? organizer->m_PlayerID : -1),
      pWarTarget(target != nullptr ? target->m_PlayerID : -1) {}

// Declining has no effect on the model, so it returns before taking the lock.
void CHelpSuperOrganizer::OnResult(const char*, int button) {
  if (button != 1) return;
  GameStateGuard lock;
  classCivilization* local = PromptLocalCiv();
  if (local != nullptr && LivingCiv(pWarTarget) != nullptr)
    local->Relations().DeclareWar(static_cast<ULONG>(pWarTarget));
}

void UIShowCannotAttackAlly(classStarShip* ship, classStarShip* target) {
  if (ship != nullptr && target != nullptr) QueueRefusal(ship, target, "CannotAttackAlly");
}

void UIShowCannotAttackAllyPlanet(classStarShip* ship, classPlanet* planet) {
  if (ship != nullptr && planet != nullptr) QueueRefusal(ship, planet, "CannotAttackAllyPlanet");
}

void UIPromptStartWar(classStarShip* ship, classStarShip* target) {
  if (ship == nullptr || target == nullptr) return;
  auto* record = new CAreYouYouSureYouWantWar;
  record->pTargetShip = PromptObject::Of(target);
  QueueStartWar(ship, target, "StartWar", record);
}

void UIPromptStartWarPlanet(classStarShip* ship, classPlanet* planet) {
  if (ship == nullptr || planet == nullptr) return;
  auto* record = new CAreYouYouSureYouWantWar;
  record->pTargetPlanet = planet;
  QueueStartWar(ship, planet, "StartWarPlanet", record);
}

// Shares the "StartWarPlanet" text with planets, the base's name standing in the target's place.
// The base edition never asks.
void UIPromptStartWarMiningBase(classStarShip* ship, CAsteroidFieldMiningBase* base) {
  if (ship == nullptr || base == nullptr || IsBaseEdition()) return;
  auto* record = new CAreYouYouSureYouWantWar;
  record->pTargetBase = PromptObject::Of(base);
  QueueStartWar(ship, base, "StartWarPlanet", record);
}

void UIPromptStartWarInvade(classStarShip* ship, classPlanet* planet, LONG tactic) {
  if (ship == nullptr || planet == nullptr) return;
  auto* record = new CAreYouYouSureYouWantWar;
  record->pTargetPlanet = planet;
  record->nInvasionValue = static_cast<int>(tactic);
  // This flag is what lets a Yes open the invasion view with the stored tactic. The other
  // start-war prompts leave it false and go straight to AnswerStartWar.
  record->bInvasion = true;
  QueueStartWar(ship, planet, "StartWarInvade", record);
}

// Differs from the planet prompt only in its text; the record and the handling of its answer are
// the same.
void UIPromptStartWarRuinStar(classStarShip* ship, classPlanet* planet) {
  if (ship == nullptr || planet == nullptr) return;
  auto* record = new CAreYouYouSureYouWantWar;
  record->pTargetPlanet = planet;
  QueueStartWar(ship, planet, "StartWarRuinStar", record);
}

void UIPromptHonorAlliance(classCivilization* victim, classCivilization* aggressor) {
  if (victim == nullptr || aggressor == nullptr || victim->Banner().m_Eliminated != 0 ||
      aggressor->Banner().m_Eliminated != 0)
    return;
  // The record takes the victim first, while the text below names the aggressor first.
  auto* record = new CHonorAlliance(victim, aggressor);
  FormatTableText(record->strText, WarTableText("Dialog", "HumanHonorAlliance"), "%s %s",
                  aggressor->Banner().m_DisplayName.c_str(), victim->Banner().m_DisplayName.c_str());
  record->SetPicture(victim->Banner().m_Logo.c_str());
  record->bYesNo = 1;
  QueueMessageRecord(record, PromptQueue::Back);
}

void UIPromptHelpSuperOrganizer(classCivilization* organizer, classCivilization* target) {
  if (organizer == nullptr || target == nullptr || organizer->Banner().m_Eliminated != 0 ||
      target->Banner().m_Eliminated != 0 || IsBaseEdition())
    return;
  // Here too the orders differ: organizer then target in the record, target then organizer in the
  // text.
  auto* record = new CHelpSuperOrganizer(organizer, target);
  FormatTableText(record->strText, WarTableText("Dialog", "HumanHelpSuperOrganizer"), "%s %s",
                  target->Banner().m_DisplayName.c_str(), organizer->Banner().m_DisplayName.c_str());
  record->SetPicture(organizer->Banner().m_Logo.c_str());
  record->bYesNo = 1;
  QueueMessageRecord(record, PromptQueue::Back);
}

// ---- Defections

namespace {

// The text of a defection alert: the holding, the empire it left, the
// empire it joined; empty when either empire does not exist.
std::string DefectionText(const char* entry, const std::string& holding, LONG formerOwner, LONG slot) {
  std::string text;
  if (CivAt(formerOwner) == nullptr || CivAt(slot) == nullptr) return text;
  FormatTableText(text, WarTableText("SocialNews", entry), "%s %s %s", holding.c_str(),
                  EmpireAt(formerOwner).c_str(), EmpireAt(slot).c_str());
  return text;
}

}  // namespace

// Each dynamic_cast gives null for an empty slot or an object of another type, so a request
// without an attack yields an attack with no ship and no target.
StartWarAttack WarVoteAttack(const PopupRequest& request) {
  StartWarAttack attack;
  attack.ship = dynamic_cast<classStarShip*>(request.pObject);
  attack.targetShip = dynamic_cast<classStarShip*>(request.pObject2);
  attack.planet = dynamic_cast<classPlanet*>(request.pTarget);
  attack.tactic = request.nValue;
  attack.base = dynamic_cast<CAsteroidFieldMiningBase*>(request.pObject5);
  return attack;
}

void UIShowDefectionAlien(classPlanet* planet, LONG slot, LONG formerOwner) {
  if (planet == nullptr) return;
  // With formerOwner 2 the text names empire 2, even if the planet already belongs to the new
  // empire. With -1 the present owner is taken, which is right only before the planet changes
  // hands.
  const LONG left = formerOwner >= 0 ? formerOwner : planet->GetOwner();
  const std::string text = DefectionText("Defection_Alien", planet->GetName(), left, slot);
  // An empty text means one of the empires does not exist. Neither the alert nor the planet screen
  // is opened then.
  if (text.empty()) return;
  UIShowAlert(GetPlayerRobotImagePath().c_str(), text.c_str(), nullptr, nullptr);
  // The planet screen after the alert, returning to the galaxy.
  UIOpenPlanet(planet, 0, 0);
}

void UIShowMiningBaseDefectionAlien(CAsteroidFieldMiningBase* base, LONG slot, LONG formerOwner) {
  if (base == nullptr || IsBaseEdition()) return;
  const LONG left = formerOwner >= 0 ? formerOwner : base->GetOwner();
  const std::string text = DefectionText("Defection_MiningBase_Alien", base->GetName(), left, slot);
  if (!text.empty()) UIShowAlert(GetPlayerRobotImagePath().c_str(), text.c_str(), nullptr, nullptr);
}

void CScreensPrompts::ShowPlanetDefection(classPlanet* planet, LONG formerOwner, LONG slot) {
  // The last two arguments change places: the port passes the former owner first, the alert
  // function the new empire. Both are LONG, so the compiler would not notice a mix-up.
  UIShowDefectionAlien(planet, slot, formerOwner);
}

void CScreensPrompts::ShowMiningBaseDefection(CAsteroidFieldMiningBase* base, LONG formerOwner, LONG slot) {
  UIShowMiningBaseDefectionAlien(base, slot, formerOwner);
}
