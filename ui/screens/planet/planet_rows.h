// The rows of the planet screen's lists, each a small screen of its own
// package built from the row template the list hands over:
//  - CPlanetBuildQueueEntryWnd: a queued project after the first (name and
//    the weeks until it is finished), "screens\PlanetQueueEntrylWnd.dxpack";
//  - CPlanetBuildQueueDetailedEntryWnd: the project being built (a title,
//    name, weeks and a progress bar), "screens\PlanetProjectEntrylWnd.dxpack";
//  - CPlanetImprovementEntryWnd: a project that can be built (picture, name,
//    brief description), greyed and unselectable for building while the
//    colony cannot build it, "screens\PlanetEntryWnd.dxpack";
//  - CPlanetImprovementStatEntryWnd: one bonus line of the project panel
//    (picture, title, value), "screens\PlanetImprovmentEntryWnd.dxpack".
// Each row sizes itself to its background control. The planet screen fills
// the lists (the queue rows on every rebuild, the project rows once into
// its pool).
//
// Threads: main thread only. Ownership: a list owns its rows; the
// improvement and the definition a row shows are borrowed (the surface's
// queue and the galaxy's database outlive the rows).
#pragma once

#include <string>
#include <vector>

#include "ui/framework/custom_list_box.h"

class IPlanetImpDBRecord;
class IPlanetImprovement;
struct EFDXObjectDef;

// A row template: the converted records of a row package, shared by every
// row of its kind (null: read the package).
using PlanetRowTemplate = std::vector<EFDXObjectDef>;

// Builds a row from its package (once: a row already built keeps its
// controls), names it and sizes it to its background control. A package
// that does not load is logged and leaves the row empty.
void LoadPlanetRow(classEditFieldWin& row, const char* windowName, const char* package, const char* background,
                   PlanetRowTemplate* rowTemplate);

class CPlanetBuildQueueEntryWnd : public CCustomListBoxEntry {
 public:
  explicit CPlanetBuildQueueEntryWnd(MWin* list);

  // Builds the row from its package once, then shows the improvement's
  // name.
  virtual void SetData(PlanetRowTemplate* rowTemplate, IPlanetImprovement* improvement, const std::string& name);
  virtual void SetWeeks(const std::string& text);
  virtual const std::string& GetWeeks() const { return m_weeks; }
  virtual IPlanetImprovement* GetImprovement() const { return m_improvement; }
  const std::string& GetName() const { return m_name; }

 protected:
  // The package and the OBJIDs a kind of queue row uses.
  struct Layout {
    const char* windowName;
    const char* package;
    const char* background;
    const char* nameTitle;
    const char* weeksTitle;
  };
  void Build(const Layout& layout, PlanetRowTemplate* rowTemplate, IPlanetImprovement* improvement,
             const std::string& name);

  std::string m_name;
  std::string m_weeks;
  IPlanetImprovement* m_improvement = nullptr;
  const char* m_weeksTitle = nullptr;
};

class CPlanetBuildQueueDetailedEntryWnd : public CPlanetBuildQueueEntryWnd {
 public:
  using CPlanetBuildQueueEntryWnd::CPlanetBuildQueueEntryWnd;

  void SetData(PlanetRowTemplate* rowTemplate, IPlanetImprovement* improvement, const std::string& name) override;
  // The progress bar: position value of maximum, in steps of 1.
  void SetProgress(int value, int maximum);
  void SetTitle(const std::string& text);
  const std::string& GetTitle() const { return m_title; }

 private:
  std::string m_title;
};

class CPlanetImprovementEntryWnd : public CCustomListBoxEntry {
 public:
  // The project rows' look while the colony can build them and while it
  // cannot: text alpha, and the row colour the screen gives a greyed row.
  static constexpr BYTE kEnabledTextAlpha = 255;
  static constexpr BYTE kDisabledTextAlpha = 128;
  static constexpr D3DCOLOR kDisabledColour = 0xFF464646u;

  CPlanetImprovementEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate, IPlanetImpDBRecord* definition);

  void SetDefinition(IPlanetImpDBRecord* definition) { m_definition = definition; }
  IPlanetImpDBRecord* GetDefinition() const { return m_definition; }
  void SetTitle(const std::string& text);
  void SetDescription(const std::string& text);
  const std::string& GetTitle() const { return m_title; }
  const std::string& GetDescription() const { return m_description; }
  // The name and description keep their colour at alpha 255 (enabled) or
  // 128; the row takes enabledColour or disabledColour.
  void SetEnabled(bool enabled, D3DCOLOR enabledColour, D3DCOLOR disabledColour);
  bool IsEnabled() const { return m_enabled != 0; }
  // The row's picture ("" clears it).
  void SetPicture(const std::string& file);

 private:
  std::string m_title;
  std::string m_description;
  IPlanetImpDBRecord* m_definition = nullptr;
  DWORD m_enabled = 1;
};

class CPlanetImprovementStatEntryWnd : public CCustomListBoxEntry {
 public:
  CPlanetImprovementStatEntryWnd(MWin* list, PlanetRowTemplate* rowTemplate);

  void SetTitle(const std::string& text);
  void SetValue(const std::string& text);
  void SetPicture(const std::string& file);
  void SetValueColour(D3DCOLOR argb);
  // The value's colour as the package gave it.
  D3DCOLOR DefaultValueColour() const { return m_defaultValueColour; }

 private:
  D3DCOLOR m_defaultValueColour = 0xFFFFFFFFu;
};

// The message procedure of the project rows: a greyed row lets a left click
// select it (the list hears 0x8400) and swallows everything else, so it is
// never built by a double click.
LONG PlanetImprovementEntryProc(MWin* window, DWORD message, WPARAM wparam, LPARAM lparam);
