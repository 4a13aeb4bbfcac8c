/*
 * Builds the confirmation text for scrapping ships and hands it to the UI port as a prompt
 * request; no ship is scrapped here. Both entry points drop null and barred ships first, then
 * compose the text from the string table and pass it to RaiseScrapPrompt, which fills in the rest.
 */
#include "ui/flow/scrap_prompts.h"

#include "core/safe_format.h"
#include "core/string_table.h"
#include "data/game_types.h"
#include "empire/civilization_identity.h"
#include "galaxy/galaxy_turn.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace {

const char* TableText(const char* table, const char* key) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(table, key) : nullptr;
}

void RaiseScrapPrompt(const char* key, const std::string& text, const std::vector<classStarShip*>& ships) {
  PromptRequest request;
  request.kind = kScrapPromptKind;
  request.section = "Dialog";
  request.key = key;
  request.text = text;
  request.picture = LocalRobotImagePath();
  // Only a prompt about one ship has a subject. The full list travels as ship indices, and the
  // loop needs every pointer to be non-null, which both callers ensure.
  request.subject = ships.size() == 1 ? ships.front() : nullptr;
  for (classStarShip* ship : ships) request.ships.push_back(ship->GetIndex());
  // Unattended games leave it unanswered, as they leave every popup.
  request.headlessAnswer = PROMPT_NOT_ANSWERED;
  GetUiPort().Prompt(std::move(request));
}

bool Scrappable(const classStarShip* ship) { return !(g_bPreventMoveShip && ship->IsAboutToAttack()); }

}  // namespace

std::string LocalRobotImagePath() {
  classCivilization* player = g_pGalaxy != nullptr && g_ulLocalPlayerID != CIV_SLOT_NONE
                                  ? g_pGalaxy->GetCivilization(g_ulLocalPlayerID)
                                  : nullptr;
  // A player without an image falls back to the neutral robot, just like no player at all.
  const char* image = player != nullptr ? player->Identity().GetRobotImage(true) : nullptr;
  return image != nullptr ? image : "Gfx\\Message_RobotNeutral.png";
}

// The comma stays before the and-word even for two ships: "a, and b". Entries must not be null.
std::string JoinShipNames(const std::vector<classStarShip*>& ships, const char* andWord) {
  std::string names;
  for (std::size_t i = 0; i < ships.size(); ++i) {
    if (i > 0) names += ", ";
    if (i > 0 && i + 1 == ships.size()) {
      names += andWord != nullptr ? andWord : "";
      names += ' ';
    }
    names += ships[i]->GetName();
  }
  return names;
}

void PromptDeleteShip(classStarShip* ship) {
  if (ship == nullptr || !Scrappable(ship)) return;
  std::string text;
  // The division drops any fraction: a cost of 10 quotes 2. The cast matches the %ld.
  FormatTableText(text, TableText("Dialog", "DeleteShip"), "%s %ld", ship->GetName().c_str(),
                  static_cast<long>(ship->GetCost() / 4));
  RaiseScrapPrompt("DeleteShip", text, {ship});
}

void PromptDeleteShips(const std::vector<classStarShip*>& ships) {
  std::vector<classStarShip*> left;
  for (classStarShip* ship : ships)
    if (ship != nullptr && Scrappable(ship)) left.push_back(ship);
  if (left.empty()) return;
  // Counted after filtering, so a list of three with two barred ships asks the single-ship
  // question.
  if (left.size() == 1) {
    PromptDeleteShip(left.front());
    return;
  }
  const std::string names = JoinShipNames(left, TableText("Common", "and"));
  // The refund quoted is a quarter of the last ship's cost alone.
  std::string text;
  FormatTableText(text, TableText("Dialog", "DeleteMultipleShips"), "%s %ld", names.c_str(),
                  static_cast<long>(left.back()->GetCost() / 4));
  RaiseScrapPrompt("DeleteMultipleShips", text, left);
}
