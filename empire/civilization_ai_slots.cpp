// The base behaviour of the empire's virtual operations that later AI
// packages bring; until then each declines: it changes nothing and answers
// none (no design, no target, 0). DoNothing, EmptyMethod and the three query
// stubs are the base behaviour itself. The turn phases, the weapon planning
// and the attitude live in ai/.
#include "empire/civilization.h"
#include "platform/safeguards.h"

classShipTypes* classCivilization::DesignShipForRole(DWORD, LONG) { return nullptr; }
void classCivilization::RefreshShipDesigns() {}
PlanetTile classCivilization::FindImprovementTile(classColony*, LONG, LONG) { return PlanetTile{-1, -1}; }
LONG classCivilization::FormatDesignName(std::string&, const char*, DWORD) { return 0; }
LONG classCivilization::FormatDesignVersionName(std::string&, const char*, DWORD) { return 0; }
LONG classCivilization::SpawnWarships(DWORD, float, float, float, LONG) { return 0; }
void classCivilization::PublishNewDesigns() {}
void classCivilization::HandleTributeDemands() {}
void classCivilization::DoNothing() {}
void classCivilization::SetEconomyRates() {}
const char* classCivilization::FindBestDesignForRole(DWORD) { return nullptr; }
void classCivilization::ScanHumanThreats() {}
void classCivilization::ChooseResearch() {}
void classCivilization::EvaluateDiplomacy() {}
void classCivilization::ConsiderPeace(classCivilization*) {}
void classCivilization::HelpAllies(classCivilization*) {}
void classCivilization::EmptyMethod(LONG) {}
LONG classCivilization::QueryStub62(LONG) { return 0; }
LONG classCivilization::QueryStub63(LONG) { return 0; }
LONG classCivilization::QueryStub65(LONG) { return 0; }
