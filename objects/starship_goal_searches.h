// The two searches of AutoImproveAsteroidFields that the AI's space-truck
// mission asks as well (starship_orders.cpp): the field a truck builds its
// next mining base on, and the own mining base it improves next. Null when
// none. They only read.
//
// Threads: as the ship rules (the main thread, or the AI worker under the
// game-state lock).
#pragma once

class CAsteroidField;
class CAsteroidFieldMiningBase;
class classStarShip;

CAsteroidField* FindAsteroidFieldGoal(classStarShip& ship);
CAsteroidFieldMiningBase* FindMiningBaseGoal(classStarShip& ship);
