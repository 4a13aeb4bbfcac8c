// GalaxyShips: the ship designs and templates, the ship styles and the lookups of designs.
//
// Reached as classGalaxy::Ships(); its state lives in the classGalaxy object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/owned_list.h"
#include "galaxy/galaxy_topics.h"
#include "platform/win_types.h"

class CShipStyle;
class classShipTypes;

class GalaxyShips : public GalaxyPart {
 public:
  // Ship designs: the ship types ships are built from and the ship templates
  // the AI and the styles work from, two lists in insertion order owned by the
  // galaxy, with one identifier counter for both.
  classShipTypes* GetFirstShipType() const;
  classShipTypes* GetFirstShipTemplate() const;
  // Registers a design (null: nothing). A design that carries the identifier
  // of a registered one replaces it: the old one is renamed "<name>*<version>"
  // ("<name>_t<version>" for templates) and the new one gets its version + 1.
  void AddShipType(classShipTypes* design);
  void AddShipTemplate(classShipTypes* design);
  classShipTypes* GetOrCreateShipType(const char* name, bool registerIt, bool reset);
  classShipTypes* GetOrCreateShipTemplate(const char* name, bool registerIt, bool reset);
  // (FindShipTypeByName and the other design lookups: the lookups block.)
  // Deletes both design lists and restarts the identifiers.
  void ClearShipDesigns();
  // Removes a design (a template) from its list and deletes it, with what
  // was cached for it: its owner's ship configuration (the first of the
  // player's, the ranked data's, the data's and the mod's that is cached),
  // its thumbnail texture and, for a design, its component definition.
  // While a game runs, the ships refitting to the design abandon the refit.
  // A null design does nothing.
  void DeleteShipDesign(classShipTypes* design);
  void DeleteShipTemplate(classShipTypes* design);

  // Ship styles, owned by the galaxy, numbered by position. AddShipStyle
  // takes ownership and replaces (deletes) a style of the same name.
  void AddShipStyle(CShipStyle* style);
  CShipStyle* FindShipStyle(const char* name) const;
  CShipStyle* GetShipStyle(DWORD index) const;
  DWORD GetShipStyleCount() const { return static_cast<DWORD>(m_ShipStyles.size()); }
  // Links every style's AI template slots to the templates by name.
  void ResolveShipStyleTemplates();
  void ClearShipStyles();

  // Components, designs, templates and styles go.
  void ClearShipDefinitions();
  // Refills the index from technology to the component definitions whose
  // "Tech_Requirement" names it (names matched ignoring case; one entry per
  // naming). Run after the definitions change (load, saved game).
  void BuildTechComponentIndex();

  // Designs by identifier or class name, in list order; names compare
  // exactly. Without minVersion (0) the first of the name that is not
  // obsolete (any with includeObsolete) and, for templates, not hidden (any
  // with includeHidden). With minVersion every entry of the name counts: the
  // first whose version reaches it, else the last of the name. Null for a
  // null or empty name.
  classShipTypes* FindShipTypeById(LONG id, bool includeObsolete) const;
  classShipTypes* FindShipTemplateById(LONG id) const;
  classShipTypes* FindShipTypeByName(const char* name, bool includeObsolete, LONG minVersion = 0) const;
  classShipTypes* FindShipTemplateByName(const char* name, int includeHidden, LONG minVersion) const;
  // The folder of the design's configuration files: a mod's data set, the
  // player's design folders for user designs, else the install's.
  std::string GetShipConfigDir(const classShipTypes* design) const;
  // Whether a "<prefix>_<model>.shipcfg" for the design exists where its
  // kind keeps them.
  bool ShipConfigExists(const classShipTypes* design, const char* stylePrefix) const;

  // Every design recomputes its cost (its components' total) for its owner;
  // the rest of its statistics stand as they are.
  void RecalcShipTypeTotals();

  // Destroys the first style of exactly that name, the later ones moving up
  // a place (and renumbered); an empire using it is left without a style.
  // Nothing happens when no style has the name.
  void RemoveShipStyle(const char* name);

 private:
  friend class GalaxyCreation;
  friend class GalaxyObjects;
  friend class GalaxySaves;
  friend class GalaxyState;
  explicit GalaxyShips(classGalaxy& galaxy);
  ~GalaxyShips();

  KXOwnedList<classShipTypes> m_ShipTypes;
  KXOwnedList<classShipTypes> m_ShipTemplates;
  LONG m_lNextDesignId = 0;
  std::vector<std::unique_ptr<CShipStyle>> m_ShipStyles;
};
