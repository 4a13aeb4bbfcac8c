// Terrain colour schemes: the XML reader and the table.
#include "data/terrain_color_schemes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/debug_log.h"
#include "data/game_definitions.h"
#include "platform/format.h"
#include "platform/safeguards.h"

namespace {

// terrainType is the key that a TerrainType text is matched against; the other two are the values
// a new scheme's slot starts with.
struct SlotDefault {
  const char* terrainType;
  const char* queryPicture;
  const char* terrainName;
};

// The position in this table is the slot number, so the order must not change: "Usable" is 0,
// "LowAltUnusable" 7 and "HighAltUnusable" 8, the slot the constructor gives its own shadow
// settings.
const SlotDefault kSlots[NUM_TERRAIN_SLOTS] = {
    {"Usable", "Prairie_Query.png", "TerrainTypePrairie"},
    {"PolarImprovable1", "Tundra_Query.png", "TerrainTypeTundra"},
    {"EquatorialImprovable1", "Swamp_Query.png", "TerrainTypeSwamp"},
    {"PolarImprovable2", "Foothills_Query.png", "TerrainTypeFoothills"},
    {"EquatorialImprovable2", "Jungle_Query.png", "TerrainTypeJungle"},
    {"PolarImprovable3", "Foothills_Query.png", "TerrainTypeFoothills"},
    {"EquatorialImprovable3", "Jungle_Query.png", "TerrainTypeJungle"},
    {"LowAltUnusable", "Water_Query.png", "TerrainTypeWater"},
    {"HighAltUnusable", "Mountain_Query.png", "TerrainTypeMountain"},
    {"PolarUnusable", "Wasteland_Query.png", "TerrainTypeWasteland"},
    {"EquatorialUnusable", "Desert_Query.png", "TerrainTypeDesert"},
};

// Only the first 30 characters of a colour count.
constexpr size_t kColorChars = 30;

// Text with no leading number gives 0, and "12abc" gives 12. Parsing in 64 bits first lets a value
// such as 5000000000 be held at the LONG maximum, 2147483647, instead of wrapping.
LONG ReadLong(const char* text) {
  const long long value = std::strtoll(text, nullptr, 10);
  if (value > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
  if (value < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
  return static_cast<LONG>(value);
}

// A number the file gives as text. A non-finite one ("nan", "inf") would
// break the threshold order and every clamp, so it is refused.
bool ReadFinite(const char* element, const char* text, float* out) {
  // Text without a number reads as 0, which is finite and accepted. A refused value leaves out as
  // it was, so the caller's default stays.
  const float value = std::strtof(text, nullptr);
  if (!std::isfinite(value)) {
    DebugError("Terrain colour scheme: %s \"%s\" is not a finite number; ignored", element, text);
    return false;
  }
  *out = value;
  return true;
}

// "r,g,b" cut to 30 characters; a missing part reads as 0.
void ReadTriple(const char* text, LONG out[3]) {
  const std::string cut = std::string(text).substr(0, kColorChars);
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    // For "10,20" the second part finds no comma and sets start to npos, so the third part becomes
    // 0. After a trailing comma start equals the length, where substr is still valid and gives an
    // empty text, also read as 0.
    if (start == std::string::npos || start > cut.size()) {
      out[i] = 0;
      continue;
    }
    const size_t comma = cut.find(',', start);
    out[i] = ReadLong(cut.substr(start, comma == std::string::npos ? std::string::npos : comma - start).c_str());
    start = comma == std::string::npos ? std::string::npos : comma + 1;
  }
}

// Clamping comes before the cast: 300 becomes 255, where a bare cast would wrap it to 44.
BYTE ToByte(LONG value) { return static_cast<BYTE>(std::clamp<LONG>(value, 0, 255)); }

bool Is(const char* element, const char* name) { return std::strcmp(element, name) == 0; }

// Entries with equal thresholds keep their file order because the sort is stable. An empty slot
// list is skipped, as front and back need an element, and its bounds stay as they are.
void SortAndBound(CTerrainColorScheme& scheme) {
  auto byThreshold = [](const TerrainColorEntry& a, const TerrainColorEntry& b) {
    return a.threshold < b.threshold;
  };
  std::stable_sort(scheme.colors.begin(), scheme.colors.end(), byThreshold);
  for (TerrainSlot& slot : scheme.slots) {
    std::stable_sort(slot.thresholds.begin(), slot.thresholds.end(), byThreshold);
    if (slot.thresholds.empty()) continue;
    slot.lowest = slot.thresholds.front().threshold;
    slot.highest = slot.thresholds.back().threshold;
  }
}

}  // namespace

CTerrainColorScheme::CTerrainColorScheme() {
  for (int i = 0; i < NUM_TERRAIN_SLOTS; ++i) {
    slots[i].queryPicture = kSlots[i].queryPicture;
    slots[i].terrainName = kSlots[i].terrainName;
  }
  slots[8].shadowThrow = 2;
  slots[8].shadowHardness = 15.0f;
}

// Resets everything the walk collects. The provisional name uses the table's size, so with three
// schemes stored it is "Scheme 3" until a SchemeName replaces it.
bool CColorSchemeXMLParser::begin(pugi::xml_node&) {
  m_Scheme = CTerrainColorScheme();
  m_Scheme.name = plat::Format("Scheme %d", static_cast<int>(m_Table.size()));
  m_Entry = TerrainColorEntry();
  m_nEntryChildren = 0;
  m_bOverride = false;
  m_nSlot = NO_TERRAIN_SLOT;
  m_GroundTexture.clear();
  m_HorizonTexture.clear();
  return true;
}

// Returns true throughout, since false would stop the whole walk. The walk visits a parent before
// its children, so a container can prepare the state that its children's texts then fill.
bool CColorSchemeXMLParser::for_each(pugi::xml_node& node) {
  if (node.type() != pugi::node_element || !node.first_child()) return true;
  const char* element = node.name();
  const char* value = node.child_value();
  // child_value gives the element's first text, so an element holding only other elements yields
  // an empty string and is taken as a container.
  if (*value == '\0') {
    // A container.
    if (Is(element, "InvasionTextures")) {
      // Its two children follow in the walk; the pair is added at the
      // second of them, when both have said something.
      m_GroundTexture.clear();
      m_HorizonTexture.clear();
    } else if (Is(element, "ColorDef")) {
      m_Entry = TerrainColorEntry();
      m_nEntryChildren = 0;
      // The entry commits when this count runs out. With Thresh, RGBColor and Shadow the count is
      // 3 and the third one read stores the entry, in whatever order they come. An empty or
      // unknown child is counted here but never counted down, so such an entry is not stored.
      for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) ++m_nEntryChildren;
    } else if (Is(element, "Override")) {
      // Nothing switches this off before the next begin, so ColorDefs for the main list must come
      // before the scheme's first Override.
      m_bOverride = true;
      m_nSlot = NO_TERRAIN_SLOT;
    }
    return true;
  }
  ReadText(element, value);
  return true;
}

// A count already at 0 is ignored, so a stray Thresh or Shadow outside a ColorDef stores nothing.
// Inside an override with no slot chosen, the finished entry is dropped.
void CColorSchemeXMLParser::CountDown() {
  if (m_nEntryChildren <= 0) return;
  if (--m_nEntryChildren != 0) return;
  if (!m_bOverride)
    m_Scheme.colors.push_back(m_Entry);
  else if (m_nSlot != NO_TERRAIN_SLOT)
    m_Scheme.slots[m_nSlot].thresholds.push_back(m_Entry);
}

// Goes by element name alone and relies on m_bOverride, m_nSlot and m_nEntryChildren, set earlier
// in the walk, to know where a value belongs.
void CColorSchemeXMLParser::ReadText(const char* element, const char* value) {
  float number = 0.0f;
  if (Is(element, "Thresh")) {
    // A refused threshold counts nothing down: its entry never commits.
    if (!ReadFinite(element, value, &number)) return;
    m_Entry.threshold = number;
    CountDown();
  } else if (Is(element, "RGBColor")) {
    LONG rgb[3];
    ReadTriple(value, rgb);
    m_Entry.red = rgb[0];
    m_Entry.green = rgb[1];
    m_Entry.blue = rgb[2];
    CountDown();
  } else if (Is(element, "Shadow")) {
    m_Entry.shadow = ReadLong(value) != 0 ? 1 : 0;
    CountDown();
  } else if (Is(element, "SchemeName")) {
    m_Scheme.name = value;
  } else if (Is(element, "PolarCapExtent")) {
    if (ReadFinite(element, value, &number)) m_Scheme.polarCapExtent = std::clamp(number, 0.0f, 3.0f);
  } else if (Is(element, "SurfaceLightColor")) {
    LONG rgb[3];
    ReadTriple(value, rgb);
    m_Scheme.lightRed = ToByte(rgb[0]);
    m_Scheme.lightGreen = ToByte(rgb[1]);
    m_Scheme.lightBlue = ToByte(rgb[2]);
  } else if (Is(element, "InvasionGroundTexture") || Is(element, "InvasionHorizonTexture")) {
    (Is(element, "InvasionGroundTexture") ? m_GroundTexture : m_HorizonTexture) = value;
    // The two textures may come in either order. Clearing both after the pair is stored keeps one
    // pair's texture from being joined to the next.
    if (!m_GroundTexture.empty() && !m_HorizonTexture.empty()) {
      m_Scheme.invasionTextures.emplace_back(m_GroundTexture, m_HorizonTexture);
      m_GroundTexture.clear();
      m_HorizonTexture.clear();
    }
  } else if (Is(element, "TerrainType")) {
    // An unknown type leaves m_nSlot unchanged. Override has just reset it to none, so the
    // settings that follow are ignored; TerrainType therefore has to precede them.
    for (int i = 0; i < NUM_TERRAIN_SLOTS; ++i)
      if (Is(value, kSlots[i].terrainType)) m_nSlot = i;
  } else if (m_bOverride && m_nSlot != NO_TERRAIN_SLOT) {
    TerrainSlot& slot = m_Scheme.slots[m_nSlot];
    if (Is(element, "BlendFactor")) {
      if (ReadFinite(element, value, &number)) slot.blendFactor = std::clamp(number, 0.0f, 1.0f);
    } else if (Is(element, "ShadowHardness")) {
      if (ReadFinite(element, value, &number)) slot.shadowHardness = std::max(number, 0.0f);
    } else if (Is(element, "ShadowThrow")) {
      slot.shadowThrow = std::clamp<LONG>(ReadLong(value), 1, 3);
    } else if (Is(element, "QueryPicture")) {
      slot.queryPicture = value;
    } else if (Is(element, "TerrainName")) {
      slot.terrainName = value;
    }
  }
}

// Storing waits until the walk is over because SchemeName, the table key, may appear anywhere in
// the element.
bool CColorSchemeXMLParser::end(pugi::xml_node&) {
  m_Table[m_Scheme.name] = m_Scheme;
  return true;
}

void LoadTerrainColorSchemesInto(const pugi::xml_node& document, TerrainColorSchemeTable& table) {
  const pugi::xml_node list = document.child("TerrainColorSchemes");
  for (pugi::xml_node item = list.child("TerrainColorScheme"); item;
       item = item.next_sibling("TerrainColorScheme")) {
    if (!item.first_child()) continue;
    CColorSchemeXMLParser parser(table);
    item.traverse(parser);
  }
  // Covers the whole table, including schemes from earlier files; sorting those again changes
  // nothing.
  for (auto& entry : table) SortAndBound(entry.second);
}

int LoadTerrainColorSchemes(const pugi::xml_node& document) {
  if (CGameDefinitions* definitions = GetGameDefinitions())
    LoadTerrainColorSchemesInto(document, definitions->m_TerrainColorSchemes);
  return 0;
}

// The pointer leads into the map itself. Adding other schemes leaves it valid, but clearing the
// table or destroying the definitions ends it.
const CTerrainColorScheme* FindTerrainColorScheme(const std::string& name) {
  const CGameDefinitions* definitions = GetGameDefinitions();
  if (definitions == nullptr) return nullptr;
  auto it = definitions->m_TerrainColorSchemes.find(name);
  return it == definitions->m_TerrainColorSchemes.end() ? nullptr : &it->second;
}

void ClearTerrainColorSchemes() {
  if (CGameDefinitions* definitions = GetGameDefinitions()) definitions->m_TerrainColorSchemes.clear();
}
