// The rows that show ship parts:
//  - CComponentEntryWnd: one row of a parts list (the designer's browser,
//    the shipyard's and the starport's design lists): thumbnail, name and a
//    one-line stat text whose content depends on the part's class, from
//    "screens\SDesignEntryWnd.dxpack". Rows are reference counted: the
//    designer's cache holds one reference, the list of rows it shows another,
//    and the lists that show a row only link it (they must not own it).
//  - CShipDesignSlotWnd: one cell of the designer's slot grid (a picture with
//    a tooltip for one part of the design), "screens\ShipDesignSlotWnd.dxpack".
//
// Pictures are made lazily: filling a row only marks its thumbnail pending;
// the owner calls LoadThumbnail when the row is about to be seen.
//
// Threads: main thread only; the thumbnail rendering holds the render lock.
#pragma once

#include <string>

#include "core/core_unknown.h"
#include "ui/framework/custom_list_box.h"
#include "ui/screens/planet/planet_rows.h"

class CComponentDef;
class classShipTypes;

// A component row's definition data: the converted records of its package,
// shared by every row built with it (null: read the package).
using ComponentRowTemplate = PlanetRowTemplate;

class CComponentEntryWnd : public CCustomListBoxEntry, public CCoreRefCount {
 public:
  // The bullet between the pairs of a stat text (code page 1252).
  static constexpr char kBullet = static_cast<char>(149);

  CComponentEntryWnd(MWin* list, ComponentRowTemplate* rowTemplate);
  ~CComponentEntryWnd() override;

  // Only records that the row is created: the constructor loads the package.
  void Create() override;
  // Clicks are handled by the owning list.
  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  // Fills the row from the component for a style prefix ("S0", "S99", ...)
  // and marks the thumbnail pending.
  void FillComponentEntry(CComponentDef* component, const char* stylePrefix, LONG value);
  // The component's "ComponentClass"; -1 without a component.
  LONG GetEntryComponentClass() const;
  LONG GetEntryValue() const { return m_value; }
  CComponentDef* GetComponent() const { return m_component; }
  const std::string& GetPicturePath() const { return m_picturePath; }
  const std::string& GetModelFile() const { return m_modelFile; }
  const std::string& GetStylePrefix() const { return m_stylePrefix; }
  const std::string& GetNameText() const { return m_name; }
  const std::string& GetStatText() const { return m_statText; }
  const std::string& GetSuffixedName() const { return m_suffixedName; }
  LONG GetSizeValue() const { return m_sizeValue; }
  LONG GetCost() const { return m_cost; }
  // A design's row costs what the whole design costs.
  void SetCost(LONG cost) { m_cost = cost; }
  // The design or template record a row of class 7 or 8 stands for (the
  // galaxy's; not owned). Null for parts.
  void SetRecord(classShipTypes* record) { m_record = record; }
  classShipTypes* GetRecord() const { return m_record; }
  bool IsNothing() const { return m_nothing; }
  bool IsThumbnailPending() const { return m_thumbnailPending; }

  // The number after "Size" (or "Capacity"); the stat text is rebuilt from
  // the description alone (a template's hull prefix goes).
  void SetSizeValue(LONG size);
  // Suffixed name = name + " (n <TimeUnit>)".
  void SetNameWithTime(LONG n);
  // Suffixed name = name + " (n)"; template rows keep theirs.
  void SetNameWithCount(LONG n);
  void ShowSuffixedName(bool show);
  // With the flag the row stands for no component ("Nothing").
  void SetNothing(bool nothing);
  // Makes or fetches the picture when it is pending.
  void LoadThumbnail();
  // Deletes the picture file (only inside the thumbnail cache folder), drops
  // the row's texture and, with the flag, the cached texture; marks the
  // thumbnail pending.
  void DeleteThumbnail(bool removeFromCache);

  // The stat text of a component by its class; "" (and a log line) for null.
  std::string GetDescriptionText(const CComponentDef* component) const;

 private:
  void ShowTexts();

  CComponentDef* m_component = nullptr;
  classShipTypes* m_record = nullptr;
  std::string m_name;
  std::string m_statText;
  std::string m_picturePath;
  std::string m_modelFile;
  std::string m_suffixedName;
  std::string m_stylePrefix;
  LONG m_value = 0;
  LONG m_sizeValue = 0;
  LONG m_cost = 0;
  bool m_nothing = false;
  bool m_thumbnailPending = false;
  bool m_showSuffix = false;
  bool m_created = false;
};

// Three-way order of two component rows for sorting parts lists: -1 when a
// goes before b, 0 when they do not compare (either without a component,
// two hulls, two designs, two structures).
int CompareComponentEntries(const CComponentEntryWnd* a, const CComponentEntryWnd* b);

// The "ShipStr" name of a weapon's or defence's "Class" (mass driver, beam,
// missile; armour, shield, point defence); "Unknown" for any other value.
std::string PartClassName(const CComponentDef& part);

class CShipDesignSlotWnd : public CCustomListBoxEntry {
 public:
  // The notice a right click sends the designer (wparam: the cell's key).
  static constexpr DWORD kSlotRightClick = 0x0440;

  CShipDesignSlotWnd(MWin* list, ComponentRowTemplate* rowTemplate);
  ~CShipDesignSlotWnd() override;

  LONG OnMessage(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam) override;

  void SetSlotPicture(const std::string& picture);
  void SetSlotTooltip(const std::string& text);
  void SetSlotComponent(CComponentDef* component) { m_component = component; }
  void SetSlotIndex(LONG index) { m_index = index; }
  CComponentDef* GetSlotComponent() const { return m_component; }
  LONG GetSlotIndex() const { return m_index; }

 private:
  CComponentDef* m_component = nullptr;
  LONG m_index = -1;
};
