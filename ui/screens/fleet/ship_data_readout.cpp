/*
 * Builds the text of a ship design in one pass over its parts. Each line is formatted from a table
 * text and appended to one of four group strings, and the groups are joined only at the end, so
 * the order of parts in the design affects the order within a group but not the order of the
 * groups. The hull gives no line of its own, only the name under its heading.
 */
#include "ui/screens/fleet/ship_data_readout.h"

#include "core/edition.h"
#include "core/safe_format.h"
#include "data/component_def.h"
#include "data/ship_types.h"
#include "platform/text.h"
#include "ui/screens/planet/planet_texts.h"
#include "platform/safeguards.h"

namespace {

constexpr const char* kReadoutTable = "ShipDataReadout";

// Labels by weapon class 0, 1, 2 and defence class 0, 1, 2; a part of any
// other class is listed with no label and 0.
const char* const kWeaponLabels[] = {"Mass", "Beam", "Missile"};
const char* const kDefenseLabels[] = {"Armor", "Shield", "PtDefense"};

std::string ReadoutText(const char* entry) { return PlanetTableText(kReadoutTable, entry); }

// The literal format spells the types of the arguments that follow it, string, string and long, so
// the two must change together.
std::string ValueLine(const char* name, const std::string& label, long value) {
  std::string line;
  FormatTableText(line, ReadoutText("ComponentEntry").c_str(), "%s %s %ld", name, label.c_str(), value);
  return line;
}

std::string NoDataLine(const char* name, const char* ability) {
  std::string line;
  FormatTableText(line, ReadoutText("ComponentEntryNoData").c_str(), "%s %s", name,
                  ReadoutText(ability).c_str());
  return line;
}

// A classed part's label and value: none and 0 outside the three classes.
std::string ClassedLine(const CComponentDef& part, const char* name, LONG partClass,
                        const char* const labels[3], const char* valueKey) {
  // A beam weapon has class 1, so it takes the label entry "Beam" and its "Damage" figure. The
  // range test also keeps labels[partClass] inside the three-entry array.
  if (partClass < 0 || partClass > 2) return ValueLine(name, std::string(), 0);
  return ValueLine(name, ReadoutText(labels[partClass]), part.GetInt(valueKey, 0));
}

}  // namespace

// Whatever out held before is discarded, so a caller adds its own text after this call, not before
// it.
void BuildShipDataReadout(const classShipTypes* design, std::string& out) {
  out.clear();
  if (design == nullptr) return;
  out = design->GetDescription();
  std::string hull;
  std::string weapons, defences, engines, others;
  auto add = [](std::string& group, const std::string& line) { group += line + "\n"; };
  for (const CComponentDef* part : design->GetComponents()) {
    // A null entry in the component list is passed over.
    if (part == nullptr) continue;
    const char* name = part->GetString("DisplayName", "");
    switch (part->GetComponentClass()) {
      case COMPONENT_WEAPON:
        add(weapons, ClassedLine(*part, name, part->GetWeaponClass(), kWeaponLabels, "Damage"));
        break;
      case COMPONENT_DEFENSE:
        add(defences, ClassedLine(*part, name, part->GetDefenseClass(), kDefenseLabels, "Absorption"));
        break;
      case COMPONENT_DRIVE:
        add(engines, ValueLine(name, ReadoutText("Speed"), part->GetInt("Speed", 0)));
        break;
      case COMPONENT_SENSOR:
        add(others, ValueLine(name, ReadoutText("SensorRange"), part->GetInt("SensorRange", 0)));
        break;
      case COMPONENT_LIFESUPPORT:
        add(others, ValueLine(name, ReadoutText("Range"), part->GetInt("Range", 0)));
        break;
      // Trade and space-truck modules have no figure to print, so they use the line format without
      // a number. Modules with another ability show their capacity, 0 when the part has none.
      case COMPONENT_MODULE: {
        const char* ability = part->GetString("Ability", "");
        if (plat::EqualsNoCase(ability, "Trade"))
          add(others, NoDataLine(name, "Trade"));
        else if (plat::EqualsNoCase(ability, "SpaceTruck"))
          // The base edition has no space trucks: its readout has no such line.
          IsBaseEdition() ? void() : add(others, NoDataLine(name, "SpaceTruck"));
        else
          add(others, ValueLine(name, ReadoutText("Capacity"), part->GetInt("MaxCapacity", 0)));
        break;
      }
      // With more than one hull part the last one names the hull.
      case COMPONENT_HULL:
        hull = name;
        break;
      default:
        break;
    }
  }
  // Each part line already ends in a newline, so an empty group adds nothing, not even a blank
  // line.
  out += "\n\n" + PlanetTableText("ShipDetailsWnd", "HullSize") + "\n" + hull + "\n\n" +
         PlanetTableText("ShipDetailsWnd", "ShipComponenets") + "\n" + weapons + defences + engines + others;
}
