/*
 * Carries out the player's answers to question popups: each record's OnResult receives the typed
 * text, if there is one, and the number of the button pressed. Plain questions act on button 1,
 * while dialogs with fields to fill in act on button 2. Many records keep a kind and identifier
 * instead of a pointer, because the object may be gone when the answer comes; it is looked up
 * again under the game state lock. Work that belongs to a window goes through that window's door,
 * and an answer whose door has no owner is dropped, in several cases with a log line. Some answers
 * queue a further popup, whose record the popup queue then owns.
 */
#include "ui/screens/game/prompts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/debug_log.h"
#include "core/game_state_lock.h"
#include "core/owned_list.h"
#include "core/safe_format.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/empire_records.h"
#include "data/ship_types.h"
#include "empire/civilization_banner.h"
#include "empire/civilization_elections.h"
#include "empire/civilization_identity.h"
#include "empire/civilization_messages.h"
#include "empire/civilization_planets.h"
#include "empire/civilization_relations.h"
#include "empire/civilization_ships.h"
#include "empire/civilization_trade_routes.h"
#include "empire/civilization_treasury.h"
#include "flow/process_manager.h"
#include "galaxy/galaxy_calendar.h"
#include "galaxy/galaxy_end_game_record.h"
#include "galaxy/galaxy_messages.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_ownership.h"
#include "galaxy/galaxy_registries.h"
#include "galaxy/galaxy_ships.h"
#include "galaxy/galaxy_turn.h"
#include "galaxy/galaxy_units.h"
#include "objects/anomaly.h"
#include "objects/asteroid_field.h"
#include "objects/colony.h"
#include "objects/object_types.h"
#include "objects/planet.h"
#include "objects/star.h"
#include "objects/starbase.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "shell/game_start.h"
#include "shell/preferences.h"
#include "shell/save_file_manager.h"
#include "ui/screens/game/custom_file_prompts.h"
#include "ui/screens/game/game_screen.h"
#include "ui/screens/game/interface_glue.h"
#include "ui/screens/game/popup_manager.h"
#include "ui/screens/game/prompt_builders.h"
#include "ui/screens/game/ui_commands_windows.h"
#include "platform/safeguards.h"

namespace {

// Map notification: the object changed, its label is drawn again.
constexpr DWORD kObjectChanged = 1039;
// The news kind of a colony named in its founding turn.
constexpr LONG kNewsPlanetColonized = 24;

// Null when there is no string table, so a text can be asked for at any time.
const char* PromptTableText(const char* table, const char* entry) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, entry) : nullptr;
}

// The sign is tested before the cast: an owner of -1 would become 4294967295 and be compared as if
// it were a real slot.
bool IsLocalSlot(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

void RefreshSidePanel(bool reselect) {
  if (g_pGameScreen != nullptr) g_pGameScreen->RefreshContextPanel(reselect);
}

// Null is accepted so that a caller can pass an object it may not have found, such as the new
// capital when a colony is destroyed.
void NotifyChanged(QVObject* object) {
  if (object != nullptr) UIUpdateObjectOnMap(kObjectChanged, object);
}

// The window's name lands in the middle of the sentence, so pass a noun phrase without an article;
// one that carries a clause must close it with its own comma.
void LogMissingWindow(const char* prompt, const char* window) {
  DebugMessage("%s: there is no %s; the answer does nothing", prompt, window);
}

// Scraps one ship of the local player's: a quarter of its cost back, the
// selection moves on when it was selected, and the ship goes.
void ScrapShip(classCivilization& local, classStarShip& ship) {
  // The refund is read from the ship, so it is paid before Destroy. The galaxy is not checked
  // here: callers pass a ship that ScrappableShip found, which proves there is one.
  local.Treasury().AddTreasury(ship.GetCost() / 4);
  // The selection has to leave the ship before it is destroyed, or the panel and the selected unit
  // would still refer to it. The panel is emptied first, then the next unit is chosen.
  if (g_pGalaxy->Units().GetSelectedShip() == &ship) {
    if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(nullptr);
    GetUiPort().SelectNextUnit();
    ship.SetAboutToAttack(false);
  }
  ship.Destroy(0);
}

// The ship of the prompt, when it still exists, is the local player's and
// is not about to fight in the battle being shown.
classStarShip* ScrappableShip(const PromptObject& ref) {
  // Tested when the answer arrives, not when the question was asked: in between the ship may have
  // been destroyed or changed owner. The battle test needs both flags, so a ship not about to
  // attack can be scrapped while movement is blocked.
  classStarShip* ship = ref.FindShip();
  if (ship == nullptr || !IsLocalSlot(ship->GetOwner())) return nullptr;
  if (g_bPreventMoveShip && ship->IsAboutToAttack()) return nullptr;
  return ship;
}

}  // namespace

Seam<IDomesticScreenCommands> g_DomesticScreenCommands("IDomesticScreenCommands");
Seam<IShipStyleFileCommands> g_ShipStyleFileCommands("IShipStyleFileCommands");
Seam<IRaceFileCommands> g_RaceFileCommands("IRaceFileCommands");

// ---- Objects by identifier

PromptObject PromptObject::Of(const QVObject* object) {
  PromptObject ref;
  if (object == nullptr) return ref;
  // The kind is kept with the index because the lookup needs both: ship 7 and planet 7 are
  // different objects.
  ref.kind = object->GetKind();
  ref.id = object->GetIndex();
  return ref;
}

QVObject* PromptObject::Find() const {
  if (!IsSet() || g_pGalaxy == nullptr) return nullptr;
  // An object marked as removed can still be found by its index, so it is treated here as gone;
  // otherwise a late answer would act on it.
  QVObject* object = g_pGalaxy->Objects().GetObjectByKind(kind, id);
  return object != nullptr && !object->IsRemoved() ? object : nullptr;
}

classStarShip* PromptObject::FindShip() const {
  // The kind is checked before the cast: a reference to a planet gives null instead of a planet
  // read as a ship.
  return kind == OBJECT_KIND_SHIP ? static_cast<classStarShip*>(Find()) : nullptr;
}

CAsteroidFieldMiningBase* PromptObject::FindMiningBase() const {
  return kind == OBJECT_KIND_MINING_BASE ? static_cast<CAsteroidFieldMiningBase*>(Find()) : nullptr;
}

classResource* PromptObject::FindResource() const {
  // Resources have a typed lookup of their own, so this one does not pass through Find and tests
  // the galaxy itself.
  return kind == OBJECT_KIND_RESOURCE && g_pGalaxy != nullptr ? g_pGalaxy->Objects().GetResource(id)
                                                              : nullptr;
}

PromptDesign PromptDesign::Of(const classShipTypes* design) {
  PromptDesign ref;
  if (design == nullptr) return ref;
  // The template flag belongs to the identity: templates and ship types are searched separately,
  // so the identifier alone does not say which record is meant.
  ref.id = design->GetIdentifier();
  ref.isTemplate = design->IsTemplate() != 0;
  return ref;
}

classShipTypes* PromptDesign::Find() const {
  // A negative identifier means that no design was given.
  if (id < 0 || g_pGalaxy == nullptr) return nullptr;
  return isTemplate ? g_pGalaxy->Ships().FindShipTemplateById(id)
                    : g_pGalaxy->Ships().FindShipTypeById(id, true);
}

// Null both without a galaxy and without a local player. Answers that need the local empire then
// leave out that part of their work.
classCivilization* PromptLocalCiv() {
  if (g_pGalaxy == nullptr || g_ulLocalPlayerID == CIV_SLOT_NONE) return nullptr;
  return g_pGalaxy->GetCivilization(g_ulLocalPlayerID);
}

// ---- Naming and searching

void CNameQVObjectMessageData::OnResult(const char* text, int button) {
  if (text == nullptr || button != 2) return;
  // Taken before the lookup and held to the end, so that the object is found, renamed and reported
  // under one lock.
  GameStateGuard lock;
  QVObject* object = pNamedObject.Find();
  if (object == nullptr) return;
  // Each kind names itself: a star renames its planets and fields, a ship
  // its destination marker.
  switch (object->GetKind()) {
    case OBJECT_KIND_PLANET:
      static_cast<classPlanet*>(object)->SetName(text);
      break;
    case OBJECT_KIND_STAR:
      static_cast<classStar*>(object)->SetName(text);
      break;
    case OBJECT_KIND_SHIP:
      static_cast<classStarShip*>(object)->SetName(text);
      break;
    default:
      object->SetName(text);
      break;
  }
  if (object->GetKind() == OBJECT_KIND_PLANET) {
    auto* planet = static_cast<classPlanet*>(object);
    classColony* colony = planet->GetColony();
    // An unowned planet has a negative owner, which must not be cast to a slot number.
    classCivilization* owner = planet->GetOwner() >= 0
                                   ? g_pGalaxy->GetCivilization(static_cast<ULONG>(planet->GetOwner()))
                                   : nullptr;
    // The news of a new colony carries the name the player gave it, so it
    // is made here, in the founding turn only.
    if (colony != nullptr && owner != nullptr &&
        static_cast<LONG>(colony->m_wAcquisitionTurn) == g_pGalaxy->Calendar().GetTurnNumber()) {
      ONNMessage news;
      news.m_Kind = kNewsPlanetColonized;
      news.m_Object = g_pGalaxy->Objects().GetPlanetIndex(planet);
      std::string headline;
      FormatTableText(headline, PromptTableText("Dialog", "PlanetColonized"), "%s", text);
      // strncpy writes no terminator when the headline fills the space it is given, so the last
      // byte is set by hand. A headline of exactly TEXT_SIZE characters loses its last one.
      std::strncpy(news.m_Headline, headline.c_str(), ONNMessage::TEXT_SIZE - 1);
      news.m_Headline[ONNMessage::TEXT_SIZE - 1] = '\0';
      owner->Messages().PostMessage(news, true);
    }
    UIRefreshPlanetWindows();
  } else {
    RefreshSidePanel(false);
  }
  if (object->GetKind() != OBJECT_KIND_MINING_BASE) NotifyChanged(object);
}

void CSearchByNameMessageData::OnResult(const char* text, int button) {
  if (text == nullptr || button != 2 || g_pGalaxy == nullptr) return;
  GameStateGuard lock;
  // The mode was fixed when the question was raised: 0 looks among ships, 1 among stars, 2 among
  // planets. Another value searches nothing.
  switch (nSearchMode) {
    case 0:
      g_pGalaxy->Objects().FindShipForSearch(text, true, true);
      break;
    case 1:
      g_pGalaxy->Objects().FindStarForSearch(text, true, true);
      break;
    case 2:
      g_pGalaxy->Objects().FindPlanetForSearch(text, true, true);
      break;
    default:
      break;
  }
}

// ---- The empire

void CChangeGovernment::OnResult(const char*, int button) {
  if (button != 1) return;
  GameStateGuard lock;
  if (classCivilization* local = PromptLocalCiv()) local->Elections().SetGovernment(nGovernmentType);
}

void CLeaveRovereZavozuz::OnResult(const char*, int button) {
  if (button != 1) return;
  GameStateGuard lock;
  if (classCivilization* local = PromptLocalCiv()) local->TradeRoutes().LeaveRovereZavozuz();
  // Told after the empire has left, so that a screen which redraws itself now reads the new state.
  if (IForeignScreenCommands* foreign = g_ForeignScreenCommands.Get()) foreign->RovereZavozuzLeft();
}

void CAreYouSureYouWantToQuitPrompt::OnResult(const char*, int button) {
  if (button != 1) return;
  if (IProgramShell* shell = g_ProgramShell.Get()) shell->PostClose();
}

void CAreYouSureYouWantToRetirePrompt::OnResult(const char*, int button) {
  if (button != 1) return;
  GameStateGuard lock;
  classCivilization* local = PromptLocalCiv();
  if (local == nullptr) {
    DebugMessage("Could not retire: player civ not found");
    return;
  }
  local->Relations().Retire();
}

// ---- Starbases and mining bases

CStarbasePrompt::CStarbasePrompt(classStarShip* constructor, classStarShip* starbase, classResource* resource,
                                 const classStarbaseModule* module)
    : pConstructor(PromptObject::Of(constructor)),
      pStarbase(PromptObject::Of(starbase)),
      pResource(PromptObject::Of(resource)),
      pModule(module != nullptr ? module->m_lModuleNumber : -1) {}

// One record serves three questions, told apart by what it refers to: a resource means building a
// starbase there, a starbase with a module means adding that module, and a starbase alone means
// upgrading it.
void CStarbasePrompt::OnResult(const char*, int button) {
  GameStateGuard lock;
  // The constructor must pass the same tests as a ship to be scrapped. If it was lost or changed
  // hands while the question waited, the whole answer is dropped, a refusal included.
  classStarShip* constructor = ScrappableShip(pConstructor);
  if (constructor == nullptr) return;
  classStarShip* starbase = pStarbase.FindShip();
  // Module number 0 is looked up like any other; -1 is what the constructor stores when the
  // question concerns no module.
  const classStarbaseModule* module = pModule >= 0 && g_pGalaxy != nullptr
                                          ? g_pGalaxy->Registries().FindStarbaseModuleById(pModule)
                                          : nullptr;
  // A refusal also has work to do: the constructor's orders are cleared, and when a module was on
  // offer popup kind 9 opens next for the same constructor and starbase.
  if (button != 1) {
    constructor->ClearOrders(true);
    if (module != nullptr && starbase != nullptr && g_pPopupManager != nullptr) {
      PopupRequest request;
      request.pObject = constructor;
      request.pObject2 = starbase;
      g_pPopupManager->PushFront(9, request);
    }
    return;
  }
  // The resource is tested first, so it decides when it is found. If it has vanished the code
  // falls through to the starbase cases.
  if (classResource* resource = pResource.FindResource()) {
    constructor->ConstructStarbase(STARBASE_TYPE_RESOURCE, resource);
  } else if (starbase != nullptr && module != nullptr) {
    starbase->AddStarbaseModule(module, constructor);
    if (g_pPopupManager != nullptr) {
      // The starbase's details come next, whatever other constructors the
      // starbase window holds.
      PopupRequest request;
      request.pObject = starbase;
      g_pPopupManager->PushFront(32, request);
    }
    if (g_pGameScreen != nullptr) g_pGameScreen->UpdateTreasury();
  } else if (starbase != nullptr) {
    constructor->UpgradeStarbase(starbase);
  } else {
    // Neither a resource nor a starbase was found, so the target disappeared while the question
    // waited; the constructor is not left with orders towards it.
    constructor->ClearOrders(true);
  }
  RefreshSidePanel(true);
}

void CDecommissionAsteroidFieldMiningBase::OnResult(const char*, int button) {
  if (button != 1) return;
  GameStateGuard lock;
  CAsteroidFieldMiningBase* base = pMiningBase.FindMiningBase();
  classCivilization* local = PromptLocalCiv();
  if (base == nullptr || local == nullptr || !IsLocalSlot(base->GetOwner())) return;
  // While movement is blocked, a base with upgrade progress is left alone. Neither condition is
  // enough by itself.
  if (g_bPreventMoveShip && base->m_lUpgradeProgress != 0) return;
  // The refund is worked out from the base, so it is paid before the base is demolished.
  local->Treasury().AddTreasury(base->GetRefundValue());
  // The panel and the selection must let go of the base before Demolish, or they would keep
  // pointing to it.
  if (g_pGalaxy->Units().m_pSelectedMiningBase == base) {
    if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(nullptr);
    g_pGalaxy->Units().m_pSelectedMiningBase = nullptr;
  }
  base->Demolish();
  UIRequestTreasuryUpdate();
}

// ---- Ships and designs

void CDecommissionShip::OnResult(const char*, int button) {
  if (button != 1) return;
  GameStateGuard lock;
  classCivilization* local = PromptLocalCiv();
  if (local == nullptr) return;
  // A single ship takes precedence: when it is set, the list is not looked at, even if that ship
  // can no longer be scrapped.
  if (pShip.IsSet()) {
    classStarShip* ship = ScrappableShip(pShip);
    if (ship == nullptr) return;
    ScrapShip(*local, *ship);
  } else {
    // Each reference is looked up just before its ship is scrapped, so one that is gone is skipped
    // and the rest still go. With three ships costing 400 each and one already lost, the treasury
    // gains 200.
    for (const PromptObject& ref : vecShips)
      if (classStarShip* ship = ScrappableShip(ref)) ScrapShip(*local, *ship);
  }
  UIRequestTreasuryUpdate();
  RefreshSidePanel(false);
  if (IDomesticScreenCommands* domestic = g_DomesticScreenCommands.Get()) domestic->ShipsScrapped();
}

void CDeleteDesignPrompt::OnResult(const char*, int button) {
  if (button != 1) return;
  GameStateGuard lock;
  classShipTypes* design = pDesign.Find();
  if (design == nullptr || g_pGalaxy == nullptr) return;
  // Decides whether one question is enough: without ships of the design it goes at once, otherwise
  // a second question about those ships follows and the design stays until that is answered.
  const LONG count =
      g_pGalaxy->Objects().CountShipsOfType(design, static_cast<LONG>(g_ulLocalPlayerID), false);
  if (count <= 0) {
    if (IShipYardCommands* shipYard = g_ShipYardCommands.Get()) shipYard->RemoveDesign(design);
    return;
  }
  auto* next = new CDecommisionDeletedDesignPrompt(design, count, 1);
  next->SetPicture(GetPlayerRobotImagePath().c_str());
  next->bYesNo = 1;
  // Divided before multiplying, exactly as the payment does later, so the sum shown is the sum
  // paid. A cost of 1003 gives 250, and three ships give 750, not 752.
  const LONG quarter = design->GetStats().lCost / 4;
  FormatTableText(next->strText, PromptTableText("Dialog", "DecommissionDeletedDesigns"), "%ld %s %ld",
                  static_cast<long>(count), design->GetDisplayName(), static_cast<long>(count) * quarter);
  // The queue takes over the record when it is pushed; without a popup manager nobody would, so it
  // is deleted here.
  PopupRequest request;
  request.pMessage = next;
  if (g_pPopupManager != nullptr)
    g_pPopupManager->PushFront(10, request);
  else
    delete next;
}

CDecommisionDeletedDesignPrompt::CDecommisionDeletedDesignPrompt(const classShipTypes* design, int shipCount,
                                                                 int removeFromShipyard)
    : pDesign(PromptDesign::Of(design)), nShipCount(shipCount), bRemoveFromShipyard(removeFromShipyard) {}

void CDecommisionDeletedDesignPrompt::OnResult(const char*, int button) {
  GameStateGuard lock;
  classShipTypes* design = pDesign.Find();
  if (design == nullptr || g_pGalaxy == nullptr) return;
  if (button == 1) {
    // Uses the count stored with the question, which keeps the payment equal to the amount the
    // player agreed to. The cast comes before the multiplication, so a large fleet cannot overflow
    // a 32-bit product.
    if (classCivilization* local = PromptLocalCiv())
      local->Treasury().AddTreasury(static_cast<LONGLONG>(design->GetStats().lCost / 4) * nShipCount);
    bool selectedGone = false;
    // Collected first: destroying a ship takes it out of the list.
    std::vector<classStarShip*> doomed;
    for (classStarShip* ship = g_pGalaxy->Objects().GetFirstShip(); ship != nullptr;
         ship = KXOwnedList<classStarShip>::Next(ship))
      if (ship->GetDesign() == design && !ship->IsRemoved()) doomed.push_back(ship);
    for (classStarShip* ship : doomed) {
      // Only noted here. Choosing the next unit inside the loop could select another ship that is
      // about to be destroyed.
      if (g_pGalaxy->Units().GetSelectedShip() == ship) selectedGone = true;
      ship->SetAboutToAttack(false);
      ship->Destroy(0);
    }
    if (selectedGone) {
      if (g_pGameScreen != nullptr) g_pGameScreen->ShowContextFor(nullptr);
      GetUiPort().SelectNextUnit();
    }
    UIRequestTreasuryUpdate();
  }
  // Reached whichever button was pressed: refusing keeps the ships and pays nothing, but the
  // design is still withdrawn. It is either removed through the shipyard's door or kept and marked
  // obsolete.
  if (bRemoveFromShipyard != 0) {
    if (IShipYardCommands* shipYard = g_ShipYardCommands.Get()) shipYard->RemoveDesign(design);
  } else {
    design->SetObsolete(1);
  }
}

void COverwriteShipDesignPrompt::OnResult(const char*, int button) {
  IShipDesignCommands* designer = g_ShipDesignCommands.Get();
  if (designer == nullptr) {
    LogMissingWindow("COverwriteShipDesignPrompt", "ship designer");
    return;
  }
  // The new design is the designer's own (it may carry the old one's
  // identifier): only the galaxy's two records are looked up here.
  classShipTypes* oldDesign = nullptr;
  classShipTypes* oldTemplate = nullptr;
  {
    // The lock covers the two lookups and is released before the designer is called. Either result
    // may be null if its record has gone.
    GameStateGuard lock;
    oldDesign = pOldDesign.Find();
    oldTemplate = pOldTemplate.Find();
  }
  // The button is passed on untouched, because the designer decides what each answer means.
  designer->AnswerOverwrite(oldDesign, oldTemplate, button);
}

void CShipDescriptionPrompt::OnResult(const char* text, int button) {
  if (button != 2) return;  // Cancel leaves the design as it was
  IShipDesignCommands* designer = g_ShipDesignCommands.Get();
  // The design being described is the designer's, not yet the galaxy's.
  classShipTypes* design = designer != nullptr ? designer->DesignBeingSaved() : nullptr;
  if (design == nullptr) {
    LogMissingWindow("CShipDescriptionPrompt", "ship designer, which saves the design,");
    return;
  }
  // The name as typed: handed over, or read back from the save-item dialog
  // with the description and the template box; the record holds what the
  // dialog was filled with.
  std::string name = text != nullptr ? text : strEntryText;
  // The dialog is read when no text was handed over. With a given text, the description and
  // template flag already in the record are used.
  if (ISaveItemCommands* saveItem = g_SaveItemCommands.Get(); text == nullptr && saveItem != nullptr) {
    std::string details;
    bool asTemplate = false;
    saveItem->ReadFields(name, details, asTemplate);
    strText = details;
    bSaveAsTemplate = asTemplate ? 1 : 0;
  }
  // The design's files are named after it, without its spaces.
  std::string file = name;
  // "Star Cutter II" gives the file name "StarCutterII", while the display name keeps its spaces.
  file.erase(std::remove(file.begin(), file.end(), ' '), file.end());
  // The length is measured after the spaces are gone, so a display name may be longer than
  // kMaxNameLength as long as its file name is not.
  if (file.size() <= kMaxNameLength && IsValidFileName(reinterpret_cast<const unsigned char*>(file.c_str())) != 0) {
    design->SetDisplayName(name.c_str());
    design->SetName(file.c_str());
    design->SetDescription(strText.c_str());
    designer->SaveCheckedDesign(bSaveAsTemplate != 0);
    return;
  }
  // Nothing has been saved at this point; both names are blanked so that the design does not keep
  // earlier ones while the player is asked again.
  design->SetDisplayName("");
  design->SetName("");
  UIShowMessageBox(GetPlayerRobotImagePath().c_str(), PromptTableText("SDesignWnd", "InvalidName"),
                   PromptTableText("SDesignWnd", "InvalidNameHeader"), nullptr);
  // The dialog comes back after the message, with the name to type again.
  if (g_pPopupManager == nullptr) return;
  // A fresh record is needed because the queue owns the one being answered. It carries over the
  // design, the description and the template box, but not the rejected name.
  auto* again = new CShipDescriptionPrompt;
  again->pDesign = pDesign;
  again->strText = strText;
  again->bSaveAsTemplate = bSaveAsTemplate;
  PopupRequest request;
  request.pMessage = again;
  // Pushed to the back on purpose: PushFront would place the dialog ahead of the message that
  // explains why it returned.
  g_pPopupManager->Push(25, request);
}

void CSaveCustomMapPrompt::OnResult(const char*, int button) {
  if (button != 2) return;  // Cancel saves nothing
  std::string title;
  std::string description;
  bool asTemplate = false;
  ISaveItemCommands* saveItem = g_SaveItemCommands.Get();
  if (saveItem == nullptr) {
    LogMissingWindow("CSaveCustomMapPrompt", "save-item dialog");
    return;
  }
  // The fields are read before the lock is taken. The same call fills in the template box, which
  // plays no part in saving a map.
  saveItem->ReadFields(title, description, asTemplate);
  if (g_pGalaxy == nullptr) return;
  GameStateGuard lock;
  const HRESULT saved = g_pGalaxy->EndGameRecord().SaveCustomMap(title.c_str(), description.c_str());
  const std::string robot = GetPlayerRobotImagePath();
  g_pGalaxy->Messages().QueueMessagePopup(
      robot.c_str(), PromptTableText("Dialog", FAILED(saved) ? "SaveMapFailed" : "SaveMapSuccess"), nullptr,
      -1, -1, 0);
}

void CLoseShipDesignChangesPrompt::OnResult(const char*, int button) {
  // The second button keeps the design as it is.
  if (button != 1) return;
  IShipDesignCommands* designer = g_ShipDesignCommands.Get();
  if (designer == nullptr) {
    LogMissingWindow("CLoseShipDesignChangesPrompt", "ship designer");
    return;
  }
  // The flag was set when the question was raised and tells the designer whether to remain open
  // once the changes are dropped.
  designer->LoseChanges(bStayInDesigner != 0);
}

// ---- The online ranking service

namespace {
// Not owned here: whoever installs the screens must set this back to null before destroying them.
IOmnirankPrompts* g_pOmnirankPrompts = nullptr;
}  // namespace

void SetOmnirankPrompts(IOmnirankPrompts* prompts) { g_pOmnirankPrompts = prompts; }
IOmnirankPrompts* GetOmnirankPrompts() { return g_pOmnirankPrompts; }

void CPostGameOutcomeToOmnirank::OnResult(const char*, int button) {
  // Checked before the button, since both answers need the ranking screens.
  IOmnirankPrompts* ranking = GetOmnirankPrompts();
  if (ranking == nullptr) {
    DebugError("CPostGameOutcomeToOmnirank: no ranking screens are installed; the answer does nothing");
    return;
  }
  // Yes posts the game (when the session has an account to post it with);
  // No goes to the ranking screen without posting.
  if (button == 2)
    ranking->OpenRankingScreen();
  else
    ranking->PostGameOutcome();
}

void CCreateOmnirankCharacter::OnResult(const char*, int button) {
  // Handled before the ranking screens are looked up, because refusing leads to the title screen
  // and has to work without them.
  if (button == 2) {
    UIShowTitleScreen();
    return;
  }
  IOmnirankPrompts* ranking = GetOmnirankPrompts();
  if (ranking == nullptr) {
    DebugError("CCreateOmnirankCharacter: no ranking screens are installed; the answer does nothing");
    return;
  }
  ranking->OpenAddCharacterPage();
}

// ---- Saved games, races and ship styles

CRaceDescriptionPrompt::CRaceDescriptionPrompt(classCivilization* race, int saveToFile)
    : pRace(race != nullptr ? static_cast<LONG>(race->m_PlayerID) : -1), bSaveToFile(saveToFile) {
  // Kept for comparison when the answer comes, to tell whether the player changed the description.
  if (race != nullptr) strOriginalDescription = race->Identity().m_Description;
}

void CRaceDescriptionPrompt::OnResult(const char* text, int button) {
  // Only the dialog's save button keeps what was typed.
  if (button != 2) return;
  IRaceFileCommands* races = g_RaceFileCommands.Get();
  // The editor is asked for the race by player number, with -1 when the prompt was made without
  // one; no pointer to it is kept.
  classCivilization* race = races != nullptr ? races->DescribedRace(pRace) : nullptr;
  if (race == nullptr) {
    LogMissingWindow("CRaceDescriptionPrompt", "custom race editor");
    return;
  }
  // The name as handed over, or both fields as the player left them in the
  // save-item dialog.
  std::string name = text != nullptr ? text : race->Banner().m_DisplayName;
  // Starts from the race's present description, so a name handed over as text leaves it as it was.
  // Otherwise ReadFields below replaces both values.
  std::string description = race->Identity().m_Description;
  if (text == nullptr) {
    bool asTemplate = false;
    ISaveItemCommands* saveItem = g_SaveItemCommands.Get();
    if (saveItem == nullptr) {
      LogMissingWindow("CRaceDescriptionPrompt", "save-item dialog");
      return;
    }
    saveItem->ReadFields(name, description, asTemplate);
  }
  // Cut before anything uses it, so the banner, the file name check and the search for an existing
  // race all see the same name. A name three characters over MAX_NAME loses its last three.
  if (name.size() > MAX_NAME) name.resize(MAX_NAME);
  race->Banner().m_DisplayName = name;
  race->Identity().SetDescription(description.c_str());
  // A description of the player's own is no longer one the personality
  // page may write over.
  if (description != strOriginalDescription) race->Identity().m_GeneratedDescription = 0;
  // When no file is wanted the editor is told and the work ends here, so the name need not be
  // valid as a file name.
  if (bSaveToFile == 0) {
    races->RaceDescribed();
    return;
  }
  // The race file is named after the empire.
  const std::string robot = GetPlayerRobotImagePath();
  // The race already has its new name and description by now; a name that cannot be a file name
  // stops just the saving.
  if (IsValidFileName(reinterpret_cast<const unsigned char*>(name.c_str())) == 0) {
    UIShowMessageBox(robot.c_str(), PromptTableText("ErrorMsgs", "InvalidCivFileName"), nullptr, nullptr);
    return;
  }
  // A race already listed under this name is not written over here: a second question is raised,
  // and its yes reaches OverwriteRace.
  if (races->IsRaceListed(name.c_str())) {
    UIPromptOverwriteCustomRace(name.c_str());
    return;
  }
  UIShowMessageBox(robot.c_str(), PromptTableText("Dialog", "RaceSaved"), nullptr, nullptr);
  races->SaveWorkingRace();
}

// The strings are copied, so the caller's buffers need not outlive the prompt. Null becomes an
// empty string, because a std::string must not be built from a null pointer, and an empty campaign
// later marks an ordinary save.
CDeleteSaveGamePrompt::CDeleteSaveGamePrompt(const char* fileName, const char* campaign)
    : strFileName(fileName != nullptr ? fileName : ""), strCampaign(campaign != nullptr ? campaign : "") {}

void CDeleteSaveGamePrompt::OnResult(const char*, int button) {
  // A refusal skips the deletion but not the rest: the dialog is shown again after either answer.
  if (button == 1 && g_pSaveFileManager != nullptr) {
    if (strCampaign.empty())
      g_pSaveFileManager->DeleteSave(strFileName.c_str());
    else
      g_pSaveFileManager->DeleteCampaignSave(strCampaign.c_str(), strFileName.c_str());
  }
  // The save and load dialog comes back with its list read again.
  UIShowSaveWindow();
}

COverwriteSaveGamePrompt::COverwriteSaveGamePrompt(const char* fileName, const char* campaign)
    : strFileName(fileName != nullptr ? fileName : ""), strCampaign(campaign != nullptr ? campaign : "") {}

void COverwriteSaveGamePrompt::OnResult(const char*, int button) {
  if (button != 1 || g_pProcessManager == nullptr) return;
  auto* process = new CSaveGameProcess();
  // SetSaveInfo gets null instead of an empty string when the save belongs to no campaign.
  process->SetSaveInfo(strCampaign.empty() ? nullptr : strCampaign.c_str(), strFileName.c_str(), 0);
  // The save is handed to the process manager as a process, and the smart pointer owns it from
  // here on.
  g_pProcessManager->Attach(SmartPtr<CProcess>(process));
}

namespace {

// Yes (the first button) reaches the door's owner; no leaves everything as
// it was.
template <class I>
void AnswerCustomFile(const Seam<I>& door, void (I::*answer)(const char*), int button,
                      const std::string& name, const char* prompt, const char* window) {
  // Tested before the door, so a refusal logs nothing even when the window is missing. The member
  // pointer lets one body serve deleting and overwriting for both races and ship styles.
  if (button != 1) return;
  I* owner = door.Get();
  if (owner == nullptr) {
    LogMissingWindow(prompt, window);
    return;
  }
  (owner->*answer)(name.c_str());
}

}  // namespace

CDeleteCustomRacePrompt::CDeleteCustomRacePrompt(const char* name)
    : strRaceName(name != nullptr ? name : "") {}
void CDeleteCustomRacePrompt::OnResult(const char*, int button) {
  AnswerCustomFile(g_RaceFileCommands, &IRaceFileCommands::DeleteRace, button, strRaceName,
                   "CDeleteCustomRacePrompt", "custom-race window");
}

COverwriteCustomRacePrompt::COverwriteCustomRacePrompt(const char* name)
    : strRaceName(name != nullptr ? name : "") {}
void COverwriteCustomRacePrompt::OnResult(const char*, int button) {
  AnswerCustomFile(g_RaceFileCommands, &IRaceFileCommands::OverwriteRace, button, strRaceName,
                   "COverwriteCustomRacePrompt", "custom-race window");
}

COverwriteCustomShipStylePrompt::COverwriteCustomShipStylePrompt(const char* name)
    : strStyleName(name != nullptr ? name : "") {}
void COverwriteCustomShipStylePrompt::OnResult(const char*, int button) {
  AnswerCustomFile(g_ShipStyleFileCommands, &IShipStyleFileCommands::OverwriteShipStyle, button, strStyleName,
                   "COverwriteCustomShipStylePrompt", "ship-style editor");
}

CDeleteCustomShipStylePrompt::CDeleteCustomShipStylePrompt(const char* name)
    : strStyleName(name != nullptr ? name : "") {}
void CDeleteCustomShipStylePrompt::OnResult(const char*, int button) {
  AnswerCustomFile(g_ShipStyleFileCommands, &IShipStyleFileCommands::DeleteShipStyle, button, strStyleName,
                   "CDeleteCustomShipStylePrompt", "ship-style editor");
}

// ---- Colonies

void CConfirmDestroyColonyPrompt::OnResult(const char*, int button) {
  if (button != 1 || pPlanet == nullptr || g_pGalaxy == nullptr) return;
  if (g_PlanetDetailsCommands.Get() == nullptr) return;
  GameStateGuard lock;
  classPlanet* capital = nullptr;
  const LONG owner = pPlanet->GetOwner();
  // A successor is sought while the planet still has its owner, because abandoning it comes later.
  // A planet that is not a capital skips this step.
  if (pPlanet->IsCapital() && owner >= 0) {
    const LONG index = g_pGalaxy->Objects().GetPlanetIndex(pPlanet);
    // Tried first with the last argument true; the wider attempt with false follows when that
    // finds nothing.
    capital = g_pGalaxy->Objects().FindNextPlanetOfCiv(index, static_cast<ULONG>(owner), true);
    if (capital == nullptr)
      capital = g_pGalaxy->Objects().FindNextPlanetOfCiv(index, static_cast<ULONG>(owner), false);
    // The search may come back round to the planet being destroyed, for example when it is the
    // empire's last one; that counts as having no successor.
    if (capital == pPlanet) capital = nullptr;
    if (capital != nullptr) {
      if (classCivilization* local = PromptLocalCiv()) local->Planets().SetCapitalPlanet(capital, true);
      capital->SetCapital(true, true);
    }
  }
  // The order matters: the successor is already in place, this planet then gives up its capital
  // flag, and after that it is abandoned and its class set to 0.
  pPlanet->SetCapital(false, true);
  g_pGalaxy->Ownership().AbandonPlanet(g_pGalaxy->Objects().GetPlanetIndex(pPlanet));
  pPlanet->SetPlanetClass(0);
  // The map is told once all changes are made, so the labels are drawn from the final state. The
  // capital is null when there was no successor, which NotifyChanged ignores.
  NotifyChanged(capital);
  NotifyChanged(pPlanet);
  if (g_pGameScreen != nullptr) g_pGameScreen->SwitchScreen(eScreenMap, false);
}
