// Fleet formations: the file reader and its refusals, slot assignment,
// scaling and mirroring, the formation types and the registry.
#include "graphics/fleet_formation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/crt_rand.h"
#include "tests/support/test_support.h"

namespace {

// Files must open with this line, matched whole but without regard to case; the slot count and
// then the slots follow it.
constexpr const char* kHeader = "[VASTRIM2FLEETFORMATION]\n";

class FleetFormationTest : public ::testing::Test {
 protected:
  // The registry is a global that outlives the fixture, so it is emptied after each test.
  // RandomNamesAreRegistryKeys depends on this: its first check expects the name given while
  // nothing is registered.
  ~FleetFormationTest() override { g_FleetFormationRegistry = FileRegistry(); }

  std::string Write(const std::string& name, const std::string& text) {
    return m_folders.WriteFile("formations/" + name, text);
  }
  // Registers the four built-in names with distinct slot counts (1..4).
  void RegisterBuiltIns() {
    // The position in this list sets the slot count: std_vee_3 gets 1, std_ech_3 2, std_pyr_3 3
    // and default_ranks_2 4. A test can then tell from GetSlotCount which file was loaded.
    const char* names[] = {"std_vee_3", "std_ech_3", "std_pyr_3", "default_ranks_2"};
    for (int i = 0; i < 4; ++i) {
      std::string text = kHeader + std::to_string(i + 1) + "\n";
      for (int s = 0; s <= i; ++s) text += std::to_string(s + 1) + " 1 2 3 0 0\n";
      Write(std::string(names[i]) + ".fleet", text);
    }
    FileRegistry registry;
    // The pattern picks up files already on disk, so they have to be written before this call.
    registry.RegisterFiles((m_folders.Root() + "/formations/*.fleet").c_str(), 1, 0);
    SetFleetFormationRegistry(registry);
  }

  qvtest::TempFolders m_folders;
  CFleetFormation m_formation;
};

TEST_F(FleetFormationTest, FilesAreReadOrRefused) {
  // The slots-across-lines text shows that numbers are separated by any whitespace, not read line
  // by line. After the count 2, the first slot takes 1 1 2 3 0 0 and the second 2 4 5 6 7 0; the 0
  // left at the end does no harm.
  struct Case {
    const char* what;
    std::string text;
    DWORD slots;  // 0: refused
  } cases[] = {
      {"lower-case header", "[vastrim2fleetformation]\n1\n1 10.0 0.0 -5.0 0 3\n", 1},
      {"slots across lines", std::string(kHeader) + "2 1 1 2\n3 0 0 2 4 5 6 7 0 0\n", 2},
      {"other header", "[FLEET]\n1\n1 0 0 0 0 0\n", 0},
      {"long header", std::string(10000, 'A') + "\n1\n1 0 0 0 0 0\n", 0},
      {"header with a tail", "[VASTRIM2FLEETFORMATION]X\n1\n1 0 0 0 0 0\n", 0},
      {"count 0", std::string(kHeader) + "0\n", 0},
      {"count -5", std::string(kHeader) + "-5\n1 0 0 0 0 0\n", 0},
      {"count 100000", std::string(kHeader) + "100000\n1 0 0 0 0 0\n", 0},
      {"count 257", std::string(kHeader) + "257\n1 0 0 0 0 0\n", 0},
      {"short of lines", std::string(kHeader) + "2\n1 0 0 0 0 0\n", 0},
      {"a line of words", std::string(kHeader) + "1\nslot\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFleetFormation formation;
    EXPECT_EQ(formation.Load(Write("case.fleet", c.text)), c.slots != 0);
    EXPECT_EQ(formation.GetSlotCount(), c.slots);
    EXPECT_EQ(formation.IsFull(), c.slots == 0);  // an unloaded formation is full
  }
  ASSERT_TRUE(m_formation.Load(Write("one.fleet", cases[0].text)));
  const CFleetFormation::Slot* slot = m_formation.GetSlot(0);
  EXPECT_EQ(slot->x, 10.0f);
  EXPECT_EQ(slot->y, 0.0f);
  EXPECT_EQ(slot->z, -5.0f);
  // The file's last two columns are stored less one: 0 becomes -1 and 3 becomes 2.
  EXPECT_EQ(slot->a, -1);
  EXPECT_EQ(slot->b, 2);
  EXPECT_FALSE(m_formation.Load(m_folders.Root() + "/none.fleet"));
}

TEST_F(FleetFormationTest, ShipsTakeSlotsInOrderAndAreRefusedWhenNoneIsFree) {
  CSceneNode nodes[3];
  int ship = 0;
  // This is a bare address with no ship object behind it, so the formation must store it and hand
  // it back without reading through it.
  auto* fake = reinterpret_cast<classStarShip*>(&ship);
  EXPECT_FALSE(m_formation.AddShip(fake, &nodes[0]));  // nothing loaded
  ASSERT_TRUE(
      m_formation.Load(Write("two.fleet", std::string(kHeader) + "2\n1 10 0 0 0 0\n2 -10 0 5 0 0\n")));
  EXPECT_EQ(m_formation.GetLeadShipNode(), nullptr);
  ASSERT_TRUE(m_formation.AddShip(fake, &nodes[0]));
  // A null ship still takes a slot and counts as a ship, and its node is placed like the others.
  ASSERT_TRUE(m_formation.AddShip(nullptr, &nodes[1]));
  EXPECT_TRUE(m_formation.IsFull());
  EXPECT_FALSE(m_formation.AddShip(fake, &nodes[2]));
  EXPECT_EQ(m_formation.GetShipCount(), 2u);
  EXPECT_EQ(m_formation.GetShip(0), fake);
  EXPECT_EQ(m_formation.GetShipNode(1), &nodes[1]);
  EXPECT_EQ(m_formation.GetShipNode(2), nullptr);
  EXPECT_EQ(m_formation.GetLeadShipNode(), &nodes[0]);

  // Placed through the formation's transform; the ship keeps its turn.
  D3DXMATRIX turn;
  D3DXMatrixRotationY(&turn, 1.0f);
  nodes[0].SetLocalMatrix(&turn);
  D3DXMATRIX move;
  D3DXMatrixTranslation(&move, 100.0f, 0.0f, 0.0f);
  m_formation.SetLocalMatrix(&move);
  m_formation.PlaceShips();
  D3DXMATRIX placed;
  nodes[0].GetLocalMatrix(&placed);
  // The slot's x of 10 is moved by the formation's 100 to 110, and the second ship's -10 gives 90.
  // The rotation set earlier stays, as _11 shows.
  EXPECT_FLOAT_EQ(placed._41, 110.0f);
  EXPECT_FLOAT_EQ(placed._11, turn._11);
  nodes[1].GetLocalMatrix(&placed);
  EXPECT_FLOAT_EQ(placed._41, 90.0f);
  EXPECT_FLOAT_EQ(placed._43, 5.0f);

  CFleetFormation locked;
  ASSERT_TRUE(locked.Load(Write("two.fleet", std::string(kHeader) + "2\n1 0 0 0 0 0\n2 0 0 0 0 0\n")));
  // Both slots are still free, yet a locked formation takes no ship and reports itself full. It is
  // then full and empty at once, so IsFull does not prove that ships are present.
  locked.Lock();
  EXPECT_FALSE(locked.AddShip(fake, &nodes[2]));
  EXPECT_TRUE(locked.IsEmpty());
  EXPECT_TRUE(locked.IsFull());
}

TEST_F(FleetFormationTest, ScaleCompoundsAndMirrorTwiceRestores) {
  ASSERT_TRUE(
      m_formation.Load(Write("two.fleet", std::string(kHeader) + "2\n1 10 1 -5 0 0\n2 -4 0 2 0 0\n")));
  CSceneNode node;
  CBoundBox box;
  box.Set(D3DXVECTOR3(-1, -1, -1), D3DXVECTOR3(1, 1, 1));
  node.SetBounds(&box);
  D3DXMATRIX at;
  D3DXMatrixTranslation(&at, 10.0f, 0.0f, 0.0f);
  node.SetLocalMatrix(&at);
  ASSERT_TRUE(m_formation.AddShip(nullptr, &node));
  m_formation.Scale(2, 2, 2);
  m_formation.Scale(2, 2, 2);
  // Each call multiplies the slots as they stand, so 10 becomes 20 and then 40, while GetScale
  // gives the factors of the last call and not the product 4.
  EXPECT_EQ(m_formation.GetSlot(0)->x, 40.0f);
  EXPECT_EQ(m_formation.GetSlot(0)->z, -20.0f);
  EXPECT_EQ(m_formation.GetScale(), D3DXVECTOR3(2, 2, 2));
  // Bounds hold the ship's box and the origin.
  EXPECT_FLOAT_EQ(m_formation.GetMinX(), 0.0f);
  // The node's box reaches 1 to each side of x = 10, so it spans 9 to 11, and taking in the origin
  // widens that to 0 to 11. The slots have been scaled, but the node is still where it was.
  EXPECT_FLOAT_EQ(m_formation.GetMaxX(), 11.0f);
  EXPECT_FLOAT_EQ(m_formation.GetWidth(), 11.0f);
  m_formation.Mirror();
  EXPECT_EQ(m_formation.GetSlot(0)->x, -40.0f);
  EXPECT_FLOAT_EQ(m_formation.GetMinX(), -11.0f);
  m_formation.Mirror();
  EXPECT_EQ(m_formation.GetSlot(0)->x, 40.0f);
  EXPECT_EQ(m_formation.GetSlot(1)->x, -16.0f);
  EXPECT_FLOAT_EQ(m_formation.GetMinX(), 0.0f);
  EXPECT_FLOAT_EQ(m_formation.GetMaxX(), 11.0f);
}

TEST_F(FleetFormationTest, TypesLoadTheirFiles) {
  RegisterBuiltIns();
  // Types 1, 2 and 5 end up with the same one-slot file yet keep their own number in GetType. Type
  // 9 is refused and leaves no slots and type 0.
  struct Case {
    int type;
    bool loads;
    DWORD slots;
    int stored;
  } cases[] = {{1, true, 1, 1}, {2, true, 1, 2}, {3, true, 2, 3},
               {4, true, 3, 4}, {5, true, 1, 5},  // mods off: the default file, no draw
               {7, true, 4, 7}, {9, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    crt_srand(7);
    // Seeding twice with the same value reveals the number that comes first. Had SetType drawn
    // once, the check at the end would get the second number instead.
    const int before = crt_rand();
    crt_srand(7);
    CFleetFormation formation;
    EXPECT_EQ(formation.SetType(c.type), c.loads);
    EXPECT_EQ(formation.GetSlotCount(), c.slots);
    EXPECT_EQ(formation.GetType(), c.stored);
    EXPECT_EQ(crt_rand(), before);  // nothing was drawn
  }
  // Type 6 draws a type of 1..5, or 6 which is stored as 1.
  for (unsigned seed = 1; seed < 40; ++seed) {
    crt_srand(seed);
    CFleetFormation formation;
    formation.SetType(6);
    EXPECT_GE(formation.GetType(), 1);
    EXPECT_LE(formation.GetType(), 5);
  }
  // 0 and 8 change nothing; 7 empties the formation first.
  ASSERT_TRUE(m_formation.SetType(3));
  CSceneNode node;
  ASSERT_TRUE(m_formation.AddShip(nullptr, &node));
  EXPECT_FALSE(m_formation.SetType(8));
  EXPECT_FALSE(m_formation.ResetAndSetType(0));
  EXPECT_EQ(m_formation.GetShipCount(), 1u);
  EXPECT_EQ(m_formation.GetType(), 3);
  EXPECT_TRUE(m_formation.ResetAndSetType(7));
  EXPECT_EQ(m_formation.GetShipCount(), 0u);
  EXPECT_EQ(m_formation.GetSlotCount(), 4u);
}

TEST_F(FleetFormationTest, RandomNamesAreRegistryKeys) {
  EXPECT_EQ(RandomFormationFileName(), "std_vee_3");
  RegisterBuiltIns();
  crt_srand(3);
  for (int i = 0; i < 10; ++i) {
    const std::string name = RandomFormationFileName();
    CFleetFormation formation;
    EXPECT_TRUE(formation.LoadByName(name)) << name;  // found as it is returned
  }
  // The argument is the global itself, and its four entries must survive being assigned to
  // themselves.
  SetFleetFormationRegistry(g_FleetFormationRegistry);  // itself: kept
  EXPECT_EQ(g_FleetFormationRegistry.Count(kFileTypeAny), 4);
}

// A file named with an accent is UTF-8 on disk and registered under the
// game's code page name; it loads under that name.
TEST_F(FleetFormationTest, AFileNamedWithAnAccentLoadsUnderItsName) {
  // The literal is split because a hex escape takes in every hex digit after it, and the c of che
  // is one. The bytes C3 A8 are è in UTF-8; the lookup below uses the single byte E8.
  Write("Fl\xC3\xA8" "che.fleet", std::string(kHeader) + "1\n1 0 0 0 0 0\n");
  FileRegistry registry;
  registry.RegisterFiles((m_folders.Root() + "/formations/*.fleet").c_str(), 1, 0);
  SetFleetFormationRegistry(registry);
  EXPECT_TRUE(m_formation.LoadByName("Fl\xE8" "che"));
  EXPECT_EQ(m_formation.GetSlotCount(), 1u);
}

}  // namespace
