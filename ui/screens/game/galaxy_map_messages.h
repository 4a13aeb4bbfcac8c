// The message kinds the galaxy map window takes from the game screen and
// the map commands, and the notifications it takes about one map object
// beside the model's own (MapMessage in objects/object_types.h). One list,
// so a sender and the map cannot drift apart.
#pragma once

#include "platform/win_types.h"

// The camera: centre on a map point (three floats in lparam), zoom a tenth
// out or in, pan by a screen offset (three floats).
constexpr DWORD MAP_MSG_CENTRE = 1055;
constexpr DWORD MAP_MSG_ZOOM_OUT = 1056;
constexpr DWORD MAP_MSG_ZOOM_IN = 1057;
constexpr DWORD MAP_MSG_SCROLL = 1060;
// The zones of control drawn again (lparam the sector mapper's zone map).
constexpr DWORD MAP_MSG_ZOC_BORDERS = 1054;
// The selected ships ordered to a map point (three floats in lparam).
constexpr DWORD MAP_MSG_ORDER_TO = 1087;

// About one object: its ship's thumbnail rendered, its planet's battle
// shown or over (the globe holds still meanwhile), the ships in its orbit
// hidden or shown again.
constexpr DWORD MAP_MSG_THUMBNAIL = 1038;
constexpr DWORD MAP_MSG_BATTLE_VIEW_ON = 1046;
constexpr DWORD MAP_MSG_BATTLE_VIEW_OFF = 1047;
constexpr DWORD MAP_MSG_ORBIT_HIDDEN = 1050;
constexpr DWORD MAP_MSG_ORBIT_SHOWN = 1051;
