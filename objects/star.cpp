// The star: its planets and asteroid fields, its star type's looks, naming,
// the saved record, and the three-float vector helpers.
#include "objects/star.h"

#include <cmath>
#include <cstring>

#include "core/debug_log.h"
#include "core/membuffer.h"
#include "core/string_table.h"
#include "core/text_helpers.h"
#include "data/record_io.h"
#include "data/star_types.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "galaxy/galaxy_techs.h"
#include "galaxy/sector_mapper.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "platform/crt_rand.h"
#include "platform/safeguards.h"

namespace {

constexpr LONG kStarSensorRange = 5;
constexpr float kMinStarSize = 0.02f;
constexpr float kMaxStarSize = 0.08f;
constexpr float kMaxSecondSize = 60.0f;
// Five orbit positions of 4 bytes each give 20, the size word that Save writes ahead of the two
// arrays.
constexpr DWORD kOrbitArrayBytes = sizeof(LONG) * classStar::MAX_ORBITS;

const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The type is looked up afresh on every call, so a changed star type shows at once. Without a
// galaxy the result is null, and the look getters turn that into null names or white.
StarType* FindStarType(LONG id) { return g_pGalaxy ? g_pGalaxy->Techs().GetStarTypeById(id) : nullptr; }

// Appends the name of the empire of a slot, after ", " when out already
// holds a name; nothing for an empty slot.
void AppendEmpireName(std::string& out, LONG slot) {
  // The separator depends only on whether the text is empty. Both owner lists can therefore be
  // appended to one string and still read as a single list, but a caller's own prefix would also
  // be followed by a comma.
  classCivilization* civ =
      g_pGalaxy && slot >= 0 ? g_pGalaxy->GetCivilization(static_cast<ULONG>(slot)) : nullptr;
  if (civ == nullptr) return;
  if (!out.empty()) out += ", ";
  out += civ->Banner().m_Name;
}

}  // namespace

classStar::classStar() {
  m_lKind = OBJECT_KIND_STAR;
  m_lSensorRange = kStarSensorRange;
  // Drawn in this order from the rule generator, as a new galaxy expects.
  m_Appearance[0] = static_cast<float>(crt_rand() % 101) * 0.01f;
  // The roll is 0 to 50, so the value runs from 0.1 to 0.6; a roll of 25 gives 0.35.
  m_Appearance[1] = static_cast<float>(crt_rand() % 51) * 0.01f + 0.1f;
  m_Appearance[2] = static_cast<float>(crt_rand() % 101) * 0.01f;
  // Ten possible rolls give 0 to 0.09. Adding, dropping or reordering a draw would shift every
  // later number from the same generator.
  m_Appearance[3] = static_cast<float>(crt_rand() % 10) * 0.01f;
}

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

classPlanet* classStar::GetPlanet(LONG position) const {
  if (position < 0 || position >= MAX_ORBITS || g_pGalaxy == nullptr) return nullptr;
  // The star holds table indexes and not pointers, so each call asks the galaxy again and callers
  // must check for null.
  return g_pGalaxy->Objects().GetPlanet(m_PlanetIndices[position]);
}

const char* classStar::GetTextureName() const {
  const StarType* type = FindStarType(m_lStarType);
  return type ? type->m_Texture : nullptr;
}

const char* classStar::GetHaloName() const {
  const StarType* type = FindStarType(m_lStarType);
  return type ? type->m_Halo : nullptr;
}

void classStar::GetStarColor(float out[4]) const {
  const StarType* type = FindStarType(m_lStarType);
  std::memcpy(out, type ? type->m_StarColor : kWhite, sizeof(float) * 4);
}

void classStar::GetLightColor(float out[4]) const {
  const StarType* type = FindStarType(m_lStarType);
  std::memcpy(out, type ? type->m_LightColor : kWhite, sizeof(float) * 4);
}

LONG classStar::CountColonizedPlanets() const {
  LONG count = 0;
  // This reads the flags alone, so it works without a galaxy and does not look at the planets
  // themselves.
  for (LONG flag : m_SlotFlags) count += flag != -1 ? 1 : 0;
  return count;
}

LONG classStar::CountPlanets() const {
  LONG count = 0;
  for (LONG p = 0; p < MAX_ORBITS; ++p) {
    const classPlanet* planet = GetPlanet(p);
    count += planet != nullptr && planet->IsActive() ? 1 : 0;
  }
  return count;
}

LONG classStar::CountHabitablePlanets() const {
  LONG count = 0;
  for (LONG p = 0; p < MAX_ORBITS; ++p) {
    classPlanet* planet = GetPlanet(p);
    count += planet != nullptr && planet->IsActive() && planet->GetEffectivePlanetClass() != 0 ? 1 : 0;
  }
  return count;
}

classPlanet* classStar::GetBestPlanet() const {
  classPlanet* best = nullptr;
  // Starting at 0 with a strict comparison rules out class 0 and keeps the first of equals.
  // Classes 0, 7, 10, 10, 3 pick the planet at position 2.
  LONG bestClass = 0;
  for (LONG p = 0; p < MAX_ORBITS; ++p) {
    classPlanet* planet = GetPlanet(p);
    if (planet == nullptr) continue;
    const LONG planetClass = planet->GetEffectivePlanetClass();
    if (planetClass > bestClass) {
      best = planet;
      bestClass = planetClass;
    }
  }
  return best;
}

LONG classStar::CountAsteroidFields() const {
  LONG count = 0;
  // The star keeps no list of its fields, so the whole galaxy table is scanned for fields that
  // carry this star's index.
  for (LONG i = 0; g_pGalaxy != nullptr && i < MAX_ASTEROID_FIELDS; ++i) {
    const CAsteroidField* field = g_pGalaxy->Objects().GetAsteroidField(i);
    count += field != nullptr && field->GetStarIndex() == m_lIndex ? 1 : 0;
  }
  return count;
}

classPlanet* classStar::FindPlanetByName(const char* name) const {
  if (name == nullptr) return nullptr;
  for (LONG p = 0; p < MAX_ORBITS; ++p) {
    classPlanet* planet = GetPlanet(p);
    if (planet != nullptr && planet->QVObject::GetName() == name) return planet;
  }
  return nullptr;
}

// Owners are not merged: an empire with two flagged planets here is named twice.
void classStar::ListColonyOwners(std::string& out) const {
  for (LONG p = 0; p < MAX_ORBITS; ++p) {
    if (m_SlotFlags[p] == -1) continue;
    if (const classPlanet* planet = GetPlanet(p)) AppendEmpireName(out, planet->GetOwner());
  }
}

void classStar::ListMiningBaseOwners(std::string& out) const {
  for (LONG i = 0; g_pGalaxy != nullptr && i < MAX_ASTEROID_FIELDS; ++i) {
    const CAsteroidField* field = g_pGalaxy->Objects().GetAsteroidField(i);
    if (field == nullptr || field->GetStarIndex() != m_lIndex) continue;
    // The field gives a base ID and the galaxy resolves it; a field whose ID finds no base adds
    // nothing.
    if (const CAsteroidFieldMiningBase* base = g_pGalaxy->Objects().GetMiningBase(field->GetMiningBaseID()))
      AppendEmpireName(out, base->GetOwner());
  }
}

void classStar::SetName(const char* name) {
  const char* text = name != nullptr ? name : "";
  // Only the first non-empty name sticks as the initial one. Naming a new star "Vega" and then
  // "Altair" leaves "Vega" here.
  if (m_InitialName.empty()) m_InitialName = text;
  // The star's own name must be set before its members are named, because the planet names are
  // built from m_Name.
  QVObject::SetName(text);
  NameMembers(text, false);
}

void classStar::SetNames(const char* name) {
  const char* text = name != nullptr ? name : "";
  m_InitialName = text;
  QVObject::SetName(text);
  NameMembers(text, true);
}

void classStar::NameMembers(const char* name, bool replaceInitialNames) {
  std::string planetName;
  for (LONG p = 0; p < MAX_ORBITS; ++p) {
    classPlanet* planet = GetPlanet(p);
    if (planet == nullptr) continue;
    // The numeral comes from the orbit position and not from a running count. With position 1
    // empty, the planet at position 2 is still "Vega III".
    FormatString(planetName, "%s %s", m_Name.c_str(), ToRomanNumeral(p + 1).c_str());
    if (replaceInitialNames)
      planet->SetNames(planetName.c_str());
    else
      planet->SetName(planetName.c_str());
  }
  // Fields are numbered per star, in the order of the galaxy's table.
  const char* word = g_pStringTable ? g_pStringTable->GetString("Common", "AsteroidField") : "AsteroidField";
  // The counter rises only for this star's fields: if they sit at table entries 3 and 9, they
  // become numbers 1 and 2.
  DWORD counter = 1;
  std::string fieldName;
  for (LONG i = 0; g_pGalaxy != nullptr && i < MAX_ASTEROID_FIELDS; ++i) {
    CAsteroidField* field = g_pGalaxy->Objects().GetAsteroidField(i);
    if (field == nullptr || field->GetStarIndex() != m_lIndex) continue;
    FormatString(fieldName, "%s %s %u", name, word, counter++);
    field->SetName(fieldName.c_str());
  }
}

DWORD classStar::Save(MemBuffer* buffer) const {
  MemBufferChunk chunk;
  chunk.Begin(buffer, MemBufferChunk::kWrite, 0);
  QVObject::Save(chunk.GetBuffer());
  // One size word covers both arrays, so they must keep the same length. Load reads the fields in
  // exactly this order, and a change here needs the same change there.
  chunk.WriteValue(kOrbitArrayBytes);
  chunk.Write(m_SlotFlags, kOrbitArrayBytes);
  chunk.Write(m_PlanetIndices, kOrbitArrayBytes);
  chunk.WriteValue(m_lStarType);
  chunk.WriteValue(m_lPlanetCount);
  chunk.WriteString(m_InitialName);
  chunk.WriteValue(m_fSize);
  chunk.WriteValue(m_fSecondSize);
  chunk.Write(m_Appearance, sizeof(m_Appearance));
  return chunk.End();
}

LONG classStar::Load(const void* data, DWORD size, DWORD* bytesRead, DWORD version) {
  MemBufferReader reader(data, size);
  MemBuffer& in = reader.Buffer();
  LONG result = LoadNestedRecord(in, version);
  RegisterWithSectorMapper();
  std::string record;
  // The label is built after the nested record so that error messages carry the loaded index and
  // name.
  FormatString(record, "Star %d \"%s\"", static_cast<int>(m_lIndex), m_Name.c_str());

  // Both arrays are stored with the one size word; a longer one is cut.
  DWORD arrayBytes = 0;
  in.ReadValue(arrayBytes);
  // The checks stop at the first failure, and the fields after the arrays are then not read, since
  // their place in the record would be unknown.
  bool ok = !reader.Failed() &&
            ReadCappedBytes(in, arrayBytes, m_SlotFlags, kOrbitArrayBytes, record.c_str()) &&
            ReadCappedBytes(in, arrayBytes, m_PlanetIndices, kOrbitArrayBytes, record.c_str());
  if (ok) {
    in.ReadValue(m_lStarType);
    in.ReadValue(m_lPlanetCount);
    in.ReadString(m_InitialName);
    in.ReadValue(m_fSize);
    in.ReadValue(m_fSecondSize);
    in.Read(m_Appearance, sizeof(m_Appearance));
    ok = !reader.Failed();
  }
  // A star whose record gave no initial name takes its current one, so a later SetName does not
  // fill it with the new name.
  if (m_InitialName.empty()) m_InitialName = m_Name;
  // fmin and fmax give the bound for a NaN, so a broken value loads in range.
  m_fSecondSize = std::fmin(m_fSecondSize, kMaxSecondSize);
  // The sign is dropped before the limits apply: -0.05 loads as 0.05, 0 as 0.02 and 0.5 as 0.08.
  // This also runs after a failed read.
  m_fSize = std::fmin(std::fmax(std::fabs(m_fSize), kMinStarSize), kMaxStarSize);
  // Every loaded star was filed above, before its removed state was checked, so a removed one is
  // taken out of the mapper here.
  if (IsRemoved() && m_pSectorMapper) m_pSectorMapper->RemoveStar(this);
  if (!ok) {
    DebugError("%s: the record ends early", record.c_str());
    // An error from the nested record is kept in result even when the rest reads well; a short
    // record sets it to 1 in either case.
    result = 1;
  }
  if (bytesRead) *bytesRead = reader.BytesRead();
  return result;
}

std::string ToRomanNumeral(LONG n) {
  static const char* const kNumerals[] = {"0", "I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X"};
  // The range test protects the eleven-entry table; 11 falls through and comes back as "11".
  if (n >= 0 && n <= 10) return kNumerals[n];
  std::string text;
  FormatString(text, "%d", static_cast<int>(n));
  return text;
}

// ---- Three-float vectors

void AddVec3(const WorldPoint& a, WorldPoint& out, const WorldPoint& b) {
  // Each component is written only after its own inputs are read, so out may be the same vector as
  // a or b. Vec3AddInPlace relies on this.
  out.x = a.x + b.x;
  out.y = a.y + b.y;
  out.z = a.z + b.z;
}

void Vec3AddInPlace(WorldPoint& v, const WorldPoint& w) { AddVec3(v, v, w); }

void Vec3SubtractInPlace(WorldPoint& v, const WorldPoint& w) {
  v.x -= w.x;
  v.y -= w.y;
  v.z -= w.z;
}

// As with AddVec3, out may be v itself, which is how Vec3Normalize calls it.
void Vec3Scale(const WorldPoint& v, WorldPoint& out, float s) {
  out.x = s * v.x;
  out.y = s * v.y;
  out.z = s * v.z;
}

int Vec3NearlyEqual(const WorldPoint& v, const WorldPoint& w) {
  constexpr float kTolerance = 0.0001f;
  // The tolerance applies per axis and not to the distance between the points. A NaN in either
  // vector fails the comparison and gives 0.
  return std::fabs(v.x - w.x) <= kTolerance && std::fabs(v.y - w.y) <= kTolerance &&
                 std::fabs(v.z - w.z) <= kTolerance
             ? 1
             : 0;
}

float Vec3Length(const WorldPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// For (3, 0, 4) the length is 5, so every component is scaled by 0.2, giving (0.6, 0, 0.8).
void Vec3Normalize(WorldPoint& v) { Vec3Scale(v, v, 1.0f / Vec3Length(v)); }

// Only the pointers are stored, so the object and the vector must outlive the record's use, and
// later changes to them show through it.
void InitObjectVectorValue(ObjectVectorValue& record, QVObject* object, WorldPoint* vector, LONG value) {
  record.object = object;
  record.vector = vector;
  record.value = value;
}
