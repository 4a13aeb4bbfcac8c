// The game watch lives with the observed runs' record in the game model.
#pragma once

#include "galaxy/ai_game_watch.h"
