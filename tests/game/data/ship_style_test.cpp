/*
 * Checks how a ship style maps its AI ship slots to design templates, and how that mapping
 * survives XML files and saved records. The tests first put named templates into the fixture's
 * galaxy, because a style stores names that lead to the designs there. A style then goes out
 * through WriteXml or Save, comes back through ReadShipStylesXml or Load, and is compared with its
 * source. Both ways back are also given input without a spore slot, which then falls back to the
 * transport.
 */
#include "data/ship_style.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/membuffer.h"
#include "data/ship_types.h"
#include "empire/civilization_ships.h"
#include "galaxy/galaxy_ships.h"
#include "platform/files.h"
#include "ship_test_support.h"
#include "tests/support/written_bytes.h"

class ShipStyleTest : public ShipDataTest {
 protected:
  classShipTypes* Template(const char* name, const char* model) {
    classShipTypes* t = m_Galaxy.Ships().GetOrCreateShipTemplate(name, true, false);
    t->SetModel(model);
    return t;
  }

  // A style with every slot named "T<slot>" and templates for all of them.
  void FillAll(CShipStyle& style) {
    for (DWORD slot = 0; slot < AISHIP_SLOT_COUNT; ++slot) {
      const std::string name = "T" + std::to_string(slot);
      Template(name.c_str(), ("M" + std::to_string(slot)).c_str());
      style.SetAITemplateByName(slot, 0, name.c_str());
    }
  }

  static std::string Bytes(MemBuffer& buffer) { return qvtest::WrittenText(buffer); }
};

TEST_F(ShipStyleTest, SlotsAndKeys) {
  // Key numbers count from 1 within a role, so slot 3 is the second frigate. Slot 26 lies one past
  // the spore at 25, the last slot, and gives an empty key.
  EXPECT_EQ(CShipStyle::SlotKey(0), "AIColonyShip1");
  EXPECT_EQ(CShipStyle::SlotKey(3), "AIFrigate2");
  EXPECT_EQ(CShipStyle::SlotKey(22), "AIHeavyFighter3");
  EXPECT_EQ(CShipStyle::SlotKey(25), "AISpore1");
  EXPECT_EQ(CShipStyle::SlotKey(26), "");

  CShipStyle style;
  classShipTypes* miner = Template("Miner", "MinerModel");
  style.SetAITemplateByName(AISHIP_SPACEMINER, 0, "Miner");
  EXPECT_EQ(style.GetAITemplate(20, 3), miner);  // role 20 index 3 is slot 23
  // Role 25 plus index 1 is slot 26, past the end, so the lookup gives null.
  EXPECT_EQ(style.GetAITemplate(25, 1), nullptr);
  std::string model;
  style.GetAIShipTemplateConfig(model, AISHIP_SPACEMINER, 0);
  EXPECT_EQ(model, "MinerModel");
  // The old text proves that an unfilled slot clears the output string and does not leave it
  // untouched.
  model = "stale";
  style.GetAIShipTemplateConfig(model, AISHIP_SURVEY, 0);
  EXPECT_EQ(model, "");
}

TEST_F(ShipStyleTest, WriteThenReadKeepsEverySlotAndHidden) {
  CShipStyle style;
  style.SetName("Glass");
  style.SetDisplayName("Glass Fleet");
  style.SetPrefix("GL");
  style.SetHidden(1);
  FillAll(style);
  const std::string path = m_Folders.Root() + "/Glass.xml";
  ASSERT_EQ(style.WriteXml(path.c_str()), S_OK);

  std::string text;
  ASSERT_TRUE(plat::ReadWholeFile(path, text));
  // Keys in byte order: the first attacker key first, "Prefix" last.
  EXPECT_LT(text.find("<AIAttacker1>"), text.find("<AIColonyShip1>"));
  EXPECT_GT(text.find("<Prefix>"), text.find("<Name>"));

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(text.c_str()));
  ReadShipStylesXml(doc);
  const CShipStyle* read = m_Galaxy.Ships().FindShipStyle("Glass");
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetDisplayName(), "Glass Fleet");
  EXPECT_STREQ(read->GetPrefix(), "GL");
  EXPECT_EQ(read->IsHidden(), 1);
  EXPECT_EQ(read->GetDefaultModuleStyle(), 0);
  for (DWORD slot = 0; slot < AISHIP_SLOT_COUNT; ++slot) {
    EXPECT_STREQ(read->GetAITemplateName(slot, 0), style.GetAITemplateName(slot, 0));
    // Equal pointers mean that the names led back to the same template objects in the galaxy.
    EXPECT_EQ(read->GetAITemplate(slot, 0), style.GetAITemplate(slot, 0));
  }
}

TEST_F(ShipStyleTest, MissingSporeSlotBorrowsTheTransport) {
  classShipTypes* transport = Template("Hauler", "HaulerModel");
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<QV2ShipStyles><ShipStyle Name='Old'><AITransport1>Hauler</AITransport1></ShipStyle>"
                      "<ShipStyle Name='Skip' NoParse='1'/></QV2ShipStyles>"));
  ReadShipStylesXml(doc);
  // The entry marked NoParse is left out, so one style remains of the two.
  EXPECT_EQ(m_Galaxy.Ships().GetShipStyleCount(), 1u);
  m_Galaxy.Ships().ResolveShipStyleTemplates();
  const CShipStyle* style = m_Galaxy.Ships().FindShipStyle("Old");
  // Resolving fills the spore's template pointer but leaves its name empty, so the borrowed
  // transport does not pass for a name the style was given.
  EXPECT_EQ(style->GetAITemplate(AISHIP_SPORE, 0), transport);
  EXPECT_STREQ(style->GetAITemplateName(AISHIP_SPORE, 0), "");
}

TEST_F(ShipStyleTest, SaveLoadAndTheOlderRecordWithoutSpore) {
  CShipStyle style;
  style.SetName("Glass");
  style.SetPrefix("GL");
  style.SetModuleStyle(3);
  FillAll(style);
  MemBuffer out(nullptr);
  style.Save(out);
  // Save puts four bytes in front of the record that Load does not take, so they are cut off here.
  const std::string record = Bytes(out).substr(4);

  CShipStyle loaded;
  DWORD consumed = 0;
  ASSERT_EQ(loaded.Load(record.data(), static_cast<DWORD>(record.size()), consumed), 1);
  EXPECT_EQ(consumed, record.size());
  EXPECT_EQ(loaded.GetModuleStyle(), 3);
  MemBuffer again(nullptr);
  loaded.Save(again);
  EXPECT_EQ(Bytes(again).substr(4), record);

  // The older layout: 25 names. The spore slot takes the transport's.
  MemBuffer old(nullptr);
  MemBufferChunk chunk;
  chunk.Begin(&old, MemBufferChunk::kWrite, 0);
  chunk.WriteValue(static_cast<LONG>(0));
  chunk.WriteString("Old");
  chunk.WriteString("Old");
  chunk.WriteString("OL");
  chunk.WriteValue(static_cast<DWORD>(25));
  for (DWORD slot = 0; slot < 25; ++slot) chunk.WriteString("T" + std::to_string(slot));
  chunk.WriteValue(static_cast<BYTE>(0));
  chunk.End();
  const std::string oldRecord = Bytes(old).substr(4);
  CShipStyle older;
  ASSERT_EQ(older.Load(oldRecord.data(), static_cast<DWORD>(oldRecord.size()), consumed), 1);
  EXPECT_EQ(older.GetAITemplate(AISHIP_SPORE, 0), older.GetAITemplate(AISHIP_TRANSPORT, 0));
  // Here the name is borrowed along with the template, unlike in the XML case; T18 is the name
  // written for the transport's slot.
  EXPECT_STREQ(older.GetAITemplateName(AISHIP_SPORE, 0), "T18");

  // A slot count that cannot fit is refused.
  std::string bad = record;
  // Bytes before the slot count: a LONG, "Glass" behind its 4-byte length, an empty display name
  // (length alone) and "GL" behind its length, 4 + 9 + 4 + 6 = 23. The count is little-endian, so
  // offset 26 is its highest byte, and 0x7f there makes it more than two billion.
  const std::size_t countAt = 4 + (4 + 5) + 4 + (4 + 2);
  bad[countAt + 3] = '\x7f';
  CShipStyle refused;
  EXPECT_EQ(refused.Load(bad.data(), static_cast<DWORD>(bad.size()), consumed), 0);
}
