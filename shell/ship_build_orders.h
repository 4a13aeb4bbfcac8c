// The build command of a ship or fleet, shared by the game keys, the ship
// side panel, the ship details window and the fleet manager: what the
// command would do on the ship's tile (the button's text and whether it may
// be pressed) and the command itself.
//
// On an empty tile a space truck switches its automatic improvement and a
// constructor builds a starbase (or uses itself on the starbase already
// there); on an asteroid field or a mining base a space truck builds or
// improves the base, or stops the work under way. The base edition has no
// asteroid fields or mining bases and no space-truck steps.
//
// Threads: main thread, under the game-state lock (the command changes the
// ship and may queue prompts and windows through the shell screens).
#pragma once

class classStarShip;

enum class ShipBuildAction {
  Construct,
  AutoImprove,
  StopAutoImprove,
  BuildMiningBase,
  ImproveMiningBase,
  CancelImprovement,
};

struct ShipBuildButton {
  ShipBuildAction action = ShipBuildAction::Construct;
  bool enabled = false;
};

// What the build command would do for the ship where it stands, and whether
// the player may give it (the owner's check is the caller's).
ShipBuildButton GetShipBuildButton(classStarShip& ship);

// What RunShipBuildCommand did.
enum class ShipBuildResult {
  Nothing,
  StoppedWork,
  MiningWork,
  AutoImproveOn,
  AutoImproveOff,
  ConstructSteps,
};

// The build command: a space truck stops its work, builds or improves the
// base on its tile, or switches automatic improvement; a ship that can
// build starbases takes the construct steps (OrderConstructStarbase); any
// other ship does nothing.
ShipBuildResult RunShipBuildCommand(classStarShip& ship);

// The construct steps of a constructor: no starbase on an asteroid field or
// a mining base (the orders are cleared); on the owner's starbase the
// upgrade question or, without it, the constructor used on the starbase;
// without the money for a new starbase the funds message; on a resource the
// harvest question or, without it, the resource starbase at once; at four
// starbases in the sector the limit message; else the starbase window to
// choose the type. The side panel is refreshed with reselection after each
// step but the funds message.
void OrderConstructStarbase(classStarShip& constructor);
