// What the government page and the government choice window share: the
// four forms of government with their names, pictures and texts, the local
// empire, table lookups, and the senate's bonus lines. Reading only.
//
// Main thread.
#pragma once

#include <string>

#include "platform/win_types.h"

class classCivilization;

namespace government {

constexpr int kForms = 4;

struct Form {
  const char* title;  // table "DomesticGovernmentWnd"
  const char* good;   // description at alignment 61 and up
  const char* plain;  // description at 41..60 (the choice window's)
  const char* evil;   // description at 40 and below
  const char* bonus;  // table "DomGovernmentScreen"
  const char* picture;
  const char* button;      // the choice window's button text
  const char* technology;  // needed to choose it; null: none
};

// The form of a government type; null outside 0..3.
const Form* FormOf(LONG type);
// The description of the form for an alignment: good from 61, plain from
// 41, evil at 40 and below.
const char* DescriptionFor(const Form& form, LONG alignment);

// The form's bonus text: a format without values in the table
// "DomGovernmentScreen", so its "%%" reads as one percent sign.
std::string BonusText(const Form& form);

// The entry of a table, or the entry's name when the table lacks it (a
// missing text then shows what is missing, never a blank).
const char* TableText(const char* table, const char* entry);
// The local empire; null without a galaxy or a local player.
classCivilization* LocalCivilization();
// The name of ability i from the table "Abilities" ("Ability%lu").
std::string AbilityName(int ability);
// One line per ability whose senate bonus is not 0: the ability's name and
// the bonus, as "%s:  %+ld\n" (the page) or, with percent, "%s: %+ld%%\n"
// (the choice window's details).
std::string SenateBonusLines(const classCivilization& civ, bool percent);

}  // namespace government
