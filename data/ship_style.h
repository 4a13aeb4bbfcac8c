// CShipStyle: the look of an empire's ships and the AI's 26 template slots.
//
// A style has a name, a display name, the prefix of its model and ship
// configuration files ("<prefix>_<model>") and, for each standard AI role, the
// name of a ship template and the template it resolves to. Styles come from
// "QV2ShipStyles" files (data folder, mod, user folder); the custom-style
// screens write them back with WriteXml.
//
// Ownership: the galaxy owns the styles (classGalaxy::AddShipStyle); a style
// points at templates of the galaxy's template list without owning them, so
// its pointers are looked up again (ResolveTemplates) whenever that list is
// rebuilt. Main thread; the AI worker reads styles during the AI phases.
#pragma once

#include <string>

#include "platform/win_types.h"

class CPropertyBucket;
class MemBuffer;
class classShipTypes;
namespace pugi {
class xml_node;
}

// First slot of each AI role; a role's slots are its first slot plus 0..2.
enum EAIShipTemplate : DWORD {
  AISHIP_COLONY = 0,
  AISHIP_DEFENDER = 1,
  AISHIP_FRIGATE = 2,
  AISHIP_FREIGHTER = 5,
  AISHIP_FIGHTER = 6,
  AISHIP_ATTACKER = 9,
  AISHIP_BATTLESHIP = 12,
  AISHIP_DREADNOUGHT = 15,
  AISHIP_TRANSPORT = 18,
  AISHIP_CONSTRUCTOR = 19,
  AISHIP_HEAVYFIGHTER = 20,
  AISHIP_SPACEMINER = 23,
  AISHIP_SURVEY = 24,
  AISHIP_SPORE = 25,
  AISHIP_SLOT_COUNT = 26,
};

class CShipStyle {
 public:
  CShipStyle();
  CShipStyle(const CShipStyle& other);
  CShipStyle& operator=(const CShipStyle& other);
  ~CShipStyle();

  const char* GetName() const { return m_Name.c_str(); }
  void SetName(const char* name) { m_Name = name ? name : ""; }
  const char* GetDisplayName() const { return m_DisplayName.c_str(); }
  void SetDisplayName(const char* name) { m_DisplayName = name ? name : ""; }
  const char* GetPrefix() const { return m_Prefix.c_str(); }
  void SetPrefix(const char* prefix) { m_Prefix = prefix ? prefix : ""; }
  BYTE IsHidden() const { return m_bHidden; }
  void SetHidden(BYTE hidden) { m_bHidden = hidden; }
  void SetModuleStyle(LONG style) { m_lModuleStyle = style; }
  LONG GetModuleStyle() const { return m_lModuleStyle; }
  LONG GetDefaultModuleStyle() const { return m_lDefaultModuleStyle; }
  // The style's position in the galaxy's style list, set by the galaxy.
  LONG GetStyleNumber() const { return m_lStyleNumber; }
  void SetStyleNumber(LONG number) { m_lStyleNumber = number; }
  // What the style puts before "_" in ship model, configuration and model
  // cache names: its prefix, or in the base game, which numbers its styles,
  // "S" and its number ("S3").
  std::string GetFilePrefix() const;

  // Template of slot role + index; null above slot 25.
  classShipTypes* GetAITemplate(DWORD role, DWORD index) const;
  // The slot's template name ("" above slot 25).
  const char* GetAITemplateName(DWORD role, DWORD index) const;
  // Slot role + index (ignored above 25) takes the name and the visible
  // template of that name (null when unknown).
  void SetAITemplateByName(DWORD role, DWORD index, const char* name);
  // The slot takes the design and its name (null empties the name).
  void SetAITemplate(DWORD role, DWORD index, classShipTypes* design);
  // out = the slot's template model; "" and a log line when it has none.
  void GetAIShipTemplateConfig(std::string& out, DWORD role, DWORD index) const;
  // Looks every slot's name up again; an empty spore slot borrows the
  // transport's template.
  void ResolveTemplates();

  void FromBucket(const CPropertyBucket& bucket);
  void ToBucket(CPropertyBucket& bucket) const;

  // The saved record (length-prefixed).
  void Save(MemBuffer& buffer) const;
  // Reads a record body. consumed receives the bytes read. 0 when the record
  // is damaged (a slot count or text length that cannot fit; logged), 1 on
  // success.
  int Load(const void* data, DWORD size, DWORD& consumed);
  // Writes the style file; 0 on success, E_FAIL when it cannot be written.
  HRESULT WriteXml(const char* path) const;

  // The element key of a slot ("AIFrigate2" for slot 3); "" above 25.
  static std::string SlotKey(DWORD slot);

 private:
  std::string m_Name;
  std::string m_DisplayName;
  std::string m_Prefix;
  classShipTypes* m_pTemplates[AISHIP_SLOT_COUNT] = {};
  std::string m_TemplateNames[AISHIP_SLOT_COUNT];
  BYTE m_bHidden = 0;
  LONG m_lModuleStyle = -1;
  LONG m_lDefaultModuleStyle = 0;
  LONG m_lStyleNumber = -1;  // not saved: the galaxy numbers its styles
};

// Reads every style element below the document's "QV2ShipStyles" element and
// hands each to the galaxy, which replaces a style of the same name. 0.
int ReadShipStylesXml(const pugi::xml_node& document);
