// What the ship and starbase windows share: loading a package,
// fixed captions, the test accessors by OBJID, the ship's model node with
// the resource a starbase harvests, the 48-pixel type picture, the
// experience bar and the ship's information text.
//
// Threads: main thread; the ship queries run under the caller's game-state
// lock.
#pragma once

#include <cstddef>
#include <string>

#include "ui/framework/edit_field_win.h"

class CGalaxyMapWnd;
enum class ShipBuildAction;
class ISceneNode;
class classStarShip;

struct ShipWindowCaption {
  const char* objId;
  const char* entry;
};
void SetShipWindowCaption(classEditFieldWin& window, const char* table, const ShipWindowCaption& caption);
template <size_t N>
void SetShipWindowCaptions(classEditFieldWin& window, const char* table,
                           const ShipWindowCaption (&captions)[N]) {
  for (const ShipWindowCaption& caption : captions) SetShipWindowCaption(window, table, caption);
}

// The caption of a ship's build command: the text table and entry of the
// ship panel's Construct button or of the details window's Build button.
// The details window names its own mining-base and construct captions and
// shows the panel's for the automatic improvement.
enum class ShipBuildCaptionSite { ContextPanel, DetailsWindow };
struct ShipBuildCaption {
  const char* table;
  const char* entry;
};
ShipBuildCaption GetShipBuildCaption(ShipBuildAction action, ShipBuildCaptionSite site);

// By OBJID, for tests: the field id (0xFFFF unknown), text, tooltip,
// disabled (also for an unknown control) and shown.
WORD ShipWindowField(const classEditFieldWin& window, const char* objId);
std::string ShipWindowText(const classEditFieldWin& window, const char* objId);
std::string ShipWindowTip(const classEditFieldWin& window, const char* objId);
bool ShipWindowDisabled(const classEditFieldWin& window, const char* objId);
bool ShipWindowShown(const classEditFieldWin& window, const char* objId);

// The icon of a combat value (weapon or defence type 0..2) on a picture
// frame: a picture frame shows only the picture it is given, never one its
// package names.
void ShowCombatIcon(classEditFieldWin& window, const char* objId, bool defense, int type);
// The starbase rows' assist icon.
inline constexpr const char* kAssistIconPicture = ".\\gfx\\Interface\\Icon_Star.png";

// The ship belongs to the local player.
bool IsLocalShip(const classStarShip& ship);

// The ship's model (a fleet's members in formation) with an identity local
// matrix and, for a starbase that harvests a resource, the resource's
// graphic as its child; the caller's reference. Null when no model is made.
ISceneNode* BuildShipWindowModel(CGalaxyMapWnd& map, classStarShip& ship);

// "Gfx\" and the picture name with its last six characters ("16.png")
// replaced by "48.png"; empty for a name shorter than six characters.
std::string TypePicture48(const char* name);
// The ship's type picture: its map role icon at 48 pixels.
std::string ShipTypePicture(classStarShip& ship);

// The table of the starbase abilities' texts.
inline constexpr const char* kStarbaseAbilityTable = "StarbaseAbilities";
// The picture of a starbase (or module) type 0..3; the economic one for
// any other type.
const char* StarbaseTypePicture(LONG type);

// The experience bar's position (range 100): experience against the next
// level's threshold, or the one after it when the experience equals the
// next level's exactly; 0 when the next threshold is 0.
int ExperienceBarPosition(classStarShip& ship);

// The side panel's information text of a ship without a refit under way:
// owner, class, moves, sensor range, supply range and the trade route's
// value of a freighter serving one.
std::string ShipInformationText(classStarShip& ship);
