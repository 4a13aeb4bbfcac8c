/*
 * Checks how a star names, counts and ranks its planets and asteroid fields, lists colony owners
 * and reads its saved record, along with the numeral and vector helpers. A star and its planet
 * refer to each other by index, while a field knows its star by a stored index and is found
 * through the galaxy's table. The record tests hold the body as a string without its length word,
 * so they can cut it or splice bytes in before loading it again.
 */
#include "objects/star.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/membuffer.h"
#include "empire/civilization_banner.h"
#include "galaxy/galaxy_objects.h"
#include "objects/asteroid_field.h"
#include "objects/planet.h"
#include "tests/game/small_galaxy.h"
#include "tests/support/written_bytes.h"

namespace {

using qvtest::SmallGalaxy;

// The star's record body (without its length word).
std::string SavedBody(classStar& star) {
  // Save puts the length word in front, and substr(4) takes it off; with fewer than four bytes
  // written, substr would throw.
  MemBuffer buffer(nullptr);
  star.Save(&buffer);
  return qvtest::WrittenText(buffer).substr(4);
}

// Gives back Load's result, 0 for success and 1 for a record that ends early. The size is passed
// along, so zero bytes inside the body do no harm.
LONG LoadStar(classStar& star, const std::string& body) {
  DWORD used = 0;
  return star.Load(body.data(), static_cast<DWORD>(body.size()), &used, 52);
}

// Puts a planet of a class into an orbit position of the star.
classPlanet* Orbit(SmallGalaxy& world, classStar* star, LONG position, LONG planetClass) {
  // Links both sides: the planet stores the star's index and the star stores the planet's. The
  // position counts from 0 while names count from 1, so position 2 is planet III. The planet is
  // made active because CountPlanets leaves inactive ones out.
  classPlanet* planet = world.AddPlanet(star->GetTileX(), star->GetTileY(), -1);
  planet->SetPlanetClass(planetClass);
  planet->m_lStarIndex = star->GetIndex();
  planet->SetActive(true);
  star->m_PlanetIndices[position] = planet->GetIndex();
  return planet;
}

// The table entry and the star are independent: the entry fixes the order in which a star's fields
// are numbered, the stored index says whose field it is.
CAsteroidField* Field(SmallGalaxy& world, LONG tableIndex, LONG starIndex) {
  auto* field = new CAsteroidField();
  field->SetStarIndex(starIndex);
  world.Galaxy().Objects().SetAsteroidField(tableIndex, field);
  return field;
}

// Numerals cover 1 to 10 only; zero, negative numbers and anything from 11 up come out as
// decimals.
TEST(Star, RomanNumeralsUpToTenAndDecimalsBeyond) {
  const struct {
    LONG n;
    const char* text;
  } cases[] = {{0, "0"},  {1, "I"},  {3, "III"}, {4, "IV"}, {5, "V"},
               {9, "IX"}, {10, "X"}, {11, "11"}, {-2, "-2"}};
  for (const auto& c : cases) EXPECT_EQ(ToRomanNumeral(c.n), c.text) << c.n;
}

TEST(Star, NamesItsPlanetsByPositionAndItsFieldsByItsOwnCounter) {
  SmallGalaxy world;
  classStar* star = world.AddStar(4, 4);
  classStar* other = world.AddStar(20, 20);
  classPlanet* third = Orbit(world, star, 2, 5);
  classPlanet* fifth = Orbit(world, star, 4, 5);
  // The star's fields sit at table entries 0, 2 and 4, with another star's
  // between them.
  CAsteroidField* fields[] = {Field(world, 0, star->GetIndex()), Field(world, 2, star->GetIndex()),
                              Field(world, 4, star->GetIndex())};
  CAsteroidField* foreign = Field(world, 1, other->GetIndex());
  foreign->SetName("Elsewhere");
  Field(world, 3, other->GetIndex());

  // This first name also becomes the initial name of the star and its planets. The later SetName
  // changes the current names alone.
  star->SetName("Vessa");
  EXPECT_EQ(star->QVObject::GetName(), "Vessa");
  EXPECT_EQ(star->GetInitialName(), "Vessa");
  EXPECT_STREQ(third->GetName(), "Vessa III");
  EXPECT_STREQ(fifth->GetName(), "Vessa V");
  EXPECT_STREQ(third->GetNameText(), "Vessa III");
  EXPECT_EQ(fields[0]->GetName(), "Vessa AsteroidField 1");
  // Table entry 4 holds this star's third field, so it gets number 3: the other star's entries 1
  // and 3 are passed over without being counted.
  EXPECT_EQ(fields[2]->GetName(), "Vessa AsteroidField 3");
  EXPECT_EQ(foreign->GetName(), "Elsewhere");
  EXPECT_EQ(star->CountAsteroidFields(), 3);

  // A rename keeps the initial names; SetNames replaces them.
  star->SetName("Orro");
  EXPECT_EQ(star->GetInitialName(), "Vessa");
  EXPECT_STREQ(third->GetName(), "Orro III");
  EXPECT_STREQ(third->GetNameText(), "Vessa III");
  star->SetNames("Quill");
  EXPECT_EQ(star->GetInitialName(), "Quill");
  EXPECT_STREQ(fifth->GetNameText(), "Quill V");
  EXPECT_EQ(star->FindPlanetByName("Quill V"), fifth);
  // The search compares letter case.
  EXPECT_EQ(star->FindPlanetByName("quill v"), nullptr);
}

TEST(Star, BestPlanetIsTheFirstOfTheLargestEffectiveClassAndNeverClassZero) {
  SmallGalaxy world;
  classStar* barren = world.AddStar(4, 4);
  Orbit(world, barren, 0, 0);
  Orbit(world, barren, 1, 0);
  // With nothing but class 0 planets there is no best planet, so callers must expect null, even
  // though CountPlanets still reports two.
  EXPECT_EQ(barren->GetBestPlanet(), nullptr);
  EXPECT_EQ(barren->CountPlanets(), 2);
  EXPECT_EQ(barren->CountHabitablePlanets(), 0);

  classStar* rich = world.AddStar(10, 10);
  Orbit(world, rich, 0, 3);
  classPlanet* first = Orbit(world, rich, 2, 9);
  Orbit(world, rich, 3, 9);
  classPlanet* offMap = Orbit(world, rich, 4, 12);
  offMap->SetActive(false);
  // Class 12 beats the two of class 9 although this planet is inactive.
  EXPECT_EQ(rich->GetBestPlanet(), offMap);  // the best planet need not be on the map
  offMap->SetPlanetClass(0);
  // Positions 2 and 3 tie at class 9 and the lower position wins.
  EXPECT_EQ(rich->GetBestPlanet(), first);
  // The inactive planet at position 4 is not counted, which leaves positions 0, 2 and 3.
  EXPECT_EQ(rich->CountPlanets(), 3);
  EXPECT_EQ(rich->CountHabitablePlanets(), 3);
  // Positions run from 0 to 4, so 5 is out of range; position 1 is in range but empty. Both give
  // null.
  EXPECT_EQ(rich->GetPlanet(5), nullptr);
  EXPECT_EQ(rich->GetPlanet(1), nullptr);
}

TEST(Star, ColonyOwnersAreListedForFlaggedPositions) {
  SmallGalaxy world;
  world.AddEmpire(1)->Banner().m_Name = "Ardent";
  world.AddEmpire(4)->Banner().m_Name = "Brim";
  classStar* star = world.AddStar(4, 4);
  Orbit(world, star, 0, 5)->QVObject::SetOwner(1);
  Orbit(world, star, 1, 5)->QVObject::SetOwner(4);
  Orbit(world, star, 2, 5)->QVObject::SetOwner(4);
  // Position 1 keeps its default flag of -1. Its planet has an owner but is not counted, so two
  // planets are colonized and not three; Brim is listed for position 2.
  star->m_SlotFlags[0] = 1;
  star->m_SlotFlags[2] = 0;  // any value but -1 flags the position
  std::string owners;
  star->ListColonyOwners(owners);
  EXPECT_EQ(owners, "Ardent, Brim");
  EXPECT_EQ(star->CountColonizedPlanets(), 2);
}

TEST(Star, RecordRoundTripsAndClampsSizesOnLoad) {
  SmallGalaxy world;
  classStar* star = world.AddStar(7, 8);
  star->SetName("Teth");
  star->m_PlanetIndices[1] = 42;
  star->m_SlotFlags[1] = 3;
  star->m_lPlanetCount = 2;
  star->SetStarType(4);
  // Both sizes lie inside the limits applied on load. Values outside would be changed there, and
  // the second save would no longer match the first.
  star->m_fSize = 0.05f;
  star->m_fSecondSize = 12.5f;
  const std::string body = SavedBody(*star);

  classStar back;
  back.SetSectorMapper(&world.Mapper());
  ASSERT_EQ(LoadStar(back, body), 0);
  EXPECT_EQ(back.GetInitialName(), "Teth");
  EXPECT_EQ(back.m_PlanetIndices[1], 42);
  EXPECT_EQ(back.GetStarType(), 4);
  EXPECT_EQ(SavedBody(back), body);

  // Sizes out of range: the size's absolute value is held to 0.02..0.08,
  // the second value to at most 60; NaN takes the bound.
  const struct {
    float size, second, wantSize, wantSecond;
  } cases[] = {
      {-0.5f, 75.0f, 0.08f, 60.0f},
      {0.001f, 10.0f, 0.02f, 10.0f},
      {-0.03f, -4.0f, 0.03f, -4.0f},
      {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0.02f, 60.0f}};
  // -0.5 becomes 0.5 and is then cut to 0.08, and 0.001 is raised to 0.02. The second value has an
  // upper limit only, so -4 stays as it is. Comparisons with NaN are false, so the limiting code
  // must let a failed comparison choose the bound.
  for (const auto& c : cases) {
    star->m_fSize = c.size;
    star->m_fSecondSize = c.second;
    classStar loaded;
    ASSERT_EQ(LoadStar(loaded, SavedBody(*star)), 0);
    EXPECT_FLOAT_EQ(loaded.m_fSize, c.wantSize) << c.size;
    EXPECT_FLOAT_EQ(loaded.m_fSecondSize, c.wantSecond) << c.second;
  }
}

TEST(Star, LongerStoredArraysAreCutAndShortRecordsFail) {
  SmallGalaxy world;
  classStar* star = world.AddStar(7, 8);
  star->SetName("Teth");
  star->SetStarType(6);
  const std::string body = SavedBody(*star);
  // After the nested record: the size word 20, then 2 x 20 bytes. Store 28
  // instead, with eight bytes more behind each array.
  DWORD nested = 0;
  // The body opens with the length of the nested base record, so the star's own fields start at 4
  // plus that length.
  std::memcpy(&nested, body.data(), 4);
  const size_t at = 4 + nested;
  std::string inflated = body.substr(0, at);
  const DWORD bigger = 28;
  inflated.append(reinterpret_cast<const char*>(&bigger), 4);
  const LONG extra[2] = {77, 77};
  for (int array = 0; array < 2; ++array) {
    // In the original body the arrays start at offsets 4 and 24 past the star's own fields. Each
    // is copied whole and followed by two values of 77, which makes 28 bytes.
    inflated.append(body, at + 4 + 20 * array, 20);
    inflated.append(reinterpret_cast<const char*>(extra), 8);
  }
  // The remaining fields start at 44: the size word of 4 and two arrays of 20.
  inflated.append(body, at + 44, std::string::npos);

  classStar loaded;
  ASSERT_EQ(LoadStar(loaded, inflated), 0);
  // The eight bytes behind each array are skipped: neither array takes them
  // and what follows reads in place.
  EXPECT_EQ(loaded.m_SlotFlags[0], -1);
  EXPECT_EQ(loaded.m_PlanetIndices[0], -1);
  EXPECT_EQ(loaded.GetStarType(), 6);
  EXPECT_EQ(loaded.GetInitialName(), "Teth");

  classStar cut;
  // Three bytes less leaves the last value incomplete; Load must return 1 and write the reason to
  // the log.
  EXPECT_EQ(LoadStar(cut, body.substr(0, body.size() - 3)), 1);
  EXPECT_NE(world.Log().find("the record ends early"), std::string::npos);
}

TEST(Star, UnknownStarTypeGivesWhiteAndNoTextures) {
  SmallGalaxy world;
  classStar* star = world.AddStar(2, 2);
  star->SetStarType(99);
  // Starts at zero, so a 1 in each of the four places shows that all of them were written.
  float color[4] = {};
  star->GetStarColor(color);
  for (float c : color) EXPECT_EQ(c, 1.0f);
  EXPECT_EQ(star->GetTextureName(), nullptr);
  EXPECT_EQ(star->GetHaloName(), nullptr);
}

// A vector of (3, 4, 0) has length 5 and normalizes to (0.6, 0.8, 0). Rounding errors pass the
// comparison, but a difference of 0.0002 in one component does not.
TEST(Star, VectorsCompareWithinATolerance) {
  WorldPoint v{3.0f, 4.0f, 0.0f};
  EXPECT_FLOAT_EQ(Vec3Length(v), 5.0f);
  Vec3Normalize(v);
  EXPECT_EQ(Vec3NearlyEqual(v, WorldPoint{0.6f, 0.8f, 0.0f}), 1);
  EXPECT_EQ(Vec3NearlyEqual(v, WorldPoint{0.6f, 0.8f, 0.0002f}), 0);
}

}  // namespace
