// Rules of this unit come with a later package; until then each
// operation reports that it is not yet built and answers none.
#include "objects/star.h"

#include "objects/not_yet_built.h"
#include "platform/safeguards.h"

classStar::classStar() { m_lKind = OBJECT_KIND_STAR; }

classStar::~classStar() = default;

float classStar::DistanceToPoint(const WorldPoint& point, LONG metric) const {
  return QVObject::DistanceToPoint(point, metric);
}

LONG classStar::TileDistanceToPoint(const WorldPoint& point, LONG metric) const {
  return QVObject::TileDistanceToPoint(point, metric);
}

LONG classStar::TileDistanceToObject(const QVObject* object, LONG metric) const {
  return QVObject::TileDistanceToObject(object, metric);
}

classPlanet* classStar::GetPlanet(LONG orbit) const {
  ReportNotYetBuilt("classStar::GetPlanet");
  return nullptr;
}

std::string classStar::GetTextureName() const {
  ReportNotYetBuilt("classStar::GetTextureName");
  return std::string();
}

std::string classStar::GetHaloName() const {
  ReportNotYetBuilt("classStar::GetHaloName");
  return std::string();
}

DWORD classStar::GetStarColor() const {
  ReportNotYetBuilt("classStar::GetStarColor");
  return 0;
}

DWORD classStar::GetLightColor() const {
  ReportNotYetBuilt("classStar::GetLightColor");
  return 0;
}

LONG classStar::CountColonizedPlanets() const {
  ReportNotYetBuilt("classStar::CountColonizedPlanets");
  return 0;
}

LONG classStar::CountPlanets() const {
  ReportNotYetBuilt("classStar::CountPlanets");
  return 0;
}

LONG classStar::CountHabitablePlanets() const {
  ReportNotYetBuilt("classStar::CountHabitablePlanets");
  return 0;
}

classPlanet* classStar::GetBestPlanet() const {
  ReportNotYetBuilt("classStar::GetBestPlanet");
  return nullptr;
}

LONG classStar::CountAsteroidFields() const {
  ReportNotYetBuilt("classStar::CountAsteroidFields");
  return 0;
}

classPlanet* classStar::FindPlanetByName(const char* name) const {
  ReportNotYetBuilt("classStar::FindPlanetByName");
  return nullptr;
}

void classStar::SetName(const char* name) { ReportNotYetBuilt("classStar::SetName"); }

void classStar::SetNames(const char* name, const char* initialName) {
  ReportNotYetBuilt("classStar::SetNames");
}

DWORD classStar::Save(MemBuffer* buffer) const {
  ReportNotYetBuilt("classStar::Save");
  return 0;
}

LONG classStar::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  ReportNotYetBuilt("classStar::Load");
  return 0;
}

std::string ToRomanNumeral(LONG n) {
  ReportNotYetBuilt("ToRomanNumeral");
  return std::string();
}
