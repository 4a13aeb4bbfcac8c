// How the battle scenes show and sound a weapon, read from optional values
// of the ship part definitions (a missing value falls back to a fixed
// default), and the choice of the one part of each kind that best stands
// for a ship's design in the ship report's data bubbles.
//
// The random picks draw on the caller's current stream: the battle scenes
// run under the display stream. Main thread.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win_types.h"

class CComponentDef;
class classStarShip;

// Model file of the shot; null when the part names none (the weapon then
// fires no visible shot); "Miniballs.x" without a part.
const char* GetWeaponAnimation(const CComponentDef* component);
// Frames at 30 a second: launch 1, impact 30, count 30 by default; 1 each
// without a part.
int GetLaunchFrame(const CComponentDef* component);
int GetImpactFrame(const CComponentDef* component);
int GetFrameCount(const CComponentDef* component);
// Percent; 0 or absent gives 100.
int GetScaleWidthPercent(const CComponentDef* component);
// Copies the "Explosion" texture name (or "exp_01.png") into out, at most
// size bytes with the ending zero; nothing for a null buffer.
void GetExplosionTexture(const CComponentDef* component, char* out, std::size_t size);
// "Exp_01.png" .. "Exp_13.png", one draw of the current stream; nothing for
// a null buffer.
void GetRandomExplosionTexture(char* out, std::size_t size);
// The part's sound or the default; a null part gives the default too.
const char* GetAttackSound(const CComponentDef* component);
const char* GetDeflectSound(const CComponentDef* component);
// One draw n of 0..2; the first of "ExplosionSound<n>" down to
// "ExplosionSound0" that the part has, else "BATTLE_EXPLOSION_SMALL".
const char* GetExplosionSound(const CComponentDef* component);

// The parts of the ship's design (empty without a design).
void GetDesignComponents(const classStarShip* ship, std::vector<CComponentDef*>& out);
// The strongest weapon of the weapon class in the design (the first of
// equals), or null.
CComponentDef* GetBestWeaponOfClass(LONG weaponClass, const classStarShip* ship);
// "ParticleBeam" for type 1, "Sparrow" for 2, "Miniballs0" otherwise (any
// case) among the weapons; GetDefaultWeaponDef() when that one is missing.
CComponentDef* GetWeaponDefForType(LONG type);
// The weapon named "Miniballs0", or null.
CComponentDef* GetDefaultWeaponDef();

// The data bubbles' modules: each walks the design's parts once, in order.
CComponentDef* FindBestWeaponModule(const classStarShip* ship);
CComponentDef* FindBestDefenseModule(const classStarShip* ship);
CComponentDef* FindBestColonyModule(const classStarShip* ship);
CComponentDef* FindBestTroopModule(const classStarShip* ship);
CComponentDef* FindBestSurveyModule(const classStarShip* ship);
CComponentDef* FindBestEngineModule(const classStarShip* ship);
CComponentDef* FindBestLifeSupportModule(const classStarShip* ship);
CComponentDef* FindBestSensorModule(const classStarShip* ship);
CComponentDef* FindCheapestSpaceTruckModule(const classStarShip* ship);
CComponentDef* FindCheapestStarbaseModule(const classStarShip* ship);
CComponentDef* FindCheapestSporeModule(const classStarShip* ship);
CComponentDef* FindCheapestTradeModule(const classStarShip* ship);
CComponentDef* FindHullModule(const classStarShip* ship);
