/*
 * Passes the ship rules' messages and prompts to the UI port and drops those of ships that the
 * local player doesn't own. Show and Ask look up a string-table entry and hand it to ShowText and
 * AskText, which make that ownership check in one place.
 */
#include "objects/starship_texts.h"

#include "core/string_table.h"
#include "empire/civilization_identity.h"
#include "objects/starship.h"
#include "ports/ui_port.h"
#include "platform/safeguards.h"

namespace shiptext {

// The sign is tested first, because a slot of -1 would turn into a huge unsigned number in the
// cast and could match an id by accident.
bool IsLocal(LONG slot) { return slot >= 0 && static_cast<ULONG>(slot) == g_ulLocalPlayerID; }

const char* Text(const char* section, const char* key) {
  return g_pStringTable != nullptr ? g_pStringTable->GetString(section, key) : key;
}

void ShowText(const classStarShip& ship, const char* picture, const std::string& text, float x, float y) {
  if (!IsLocal(ship.GetOwner())) return;
  GetUiPort().ShowMessageAt(picture, text.c_str(), nullptr, TruncToLong(x), TruncToLong(y));
}

void Show(const classStarShip& ship, const char* picture, const char* section, const char* key, float x,
          float y) {
  ShowText(ship, picture, Text(section, key), x, y);
}

std::string RobotPicture(const classStarShip& ship) {
  const classCivilization* civ = ship.GetOwnerCiv();
  return civ != nullptr ? civ->Identity().m_RobotImage : std::string();
}

void Ask(const classStarShip& ship, const char* section, const char* key, QVObject* other,
         std::function<void()> onYes) {
  AskText(ship, section, key, Text(section, key), other, std::move(onYes));
}

void AskText(const classStarShip& ship, const char* section, const char* key, const std::string& text,
             QVObject* other, std::function<void()> onYes) {
  if (!IsLocal(ship.GetOwner())) return;
  PromptRequest request;
  request.section = section;
  request.key = key;
  request.text = text;
  request.subject = const_cast<classStarShip*>(&ship);
  request.other = other;
  request.slot = ship.GetOwner();
  // Without a callback the prompt is still raised, but its answer has no effect here. With one, an
  // answer other than 1 is ignored.
  if (onYes)
    request.onAnswer = [yes = std::move(onYes)](LONG answer) {
      if (answer == 1) yes();
    };
  GetUiPort().Prompt(std::move(request));
}

}  // namespace shiptext
