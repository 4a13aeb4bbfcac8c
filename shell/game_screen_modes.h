// The game screen's modes: which sub-screen it shows over (or instead of)
// the galaxy map. The numbers are the ones the screens, the keys and the
// sub-screens' return modes pass around; a sub-screen registers for its
// mode (CGameScreen::RegisterSubScreen).
#pragma once

enum EGameScreenMode {
  eScreenMap = 0,                 // the galaxy map alone
  eScreenPlanetShipList = 1,      // the planet and ship list over the map
  eScreenResearch = 2,            // the research screen
  eScreenDomestic = 3,            // the domestic screen
  eScreenForeign = 4,             // the foreign-relations screen
  eScreenCivManager = 5,          // the civilization manager
  eScreenShipDesign = 6,          // the ship designer
  eScreenShipYard = 7,            // the shipyard
  eScreenStarport = 8,            // a planet's starport
  eScreenPlanet = 9,              // a planet's screen
  eScreenPlanetDetails = 10,      // a planet's details page
  eScreenDomesticEspionage = 11,  // the domestic screen on its espionage page
};
