// Data check of the options screen's texts: the "OptionsWnd" string table
// of the language folder gives a label for every setting of the screen's
// table and every choice its text spinners and preset slider show, so no
// row shows the table's missing-entry text.
#include <string>

#include "apps/datacheck/datacheck.h"
#include "core/string_table.h"
#include "ui/screens/shell/options_table.h"
#include "platform/safeguards.h"

namespace {

datacheck::CheckResult CheckOptionsLabels(const datacheck::CheckContext& context) {
  datacheck::CheckResult result;
  StringTable table;
  table.LoadFiles((context.installFolder + "/Data/English/*.str").c_str());
  int labels = 0;
  auto need = [&](const std::string& entry) {
    if (table.GetString("OptionsWnd", entry.c_str(), 1) == nullptr)
      result.errors.push_back("Data/English: the string table \"OptionsWnd\" has no entry \"" + entry + "\"");
    else
      ++labels;
  };
  for (const OptionRow& row : GetOptionsTable())
    if (row.key != nullptr) need(row.key);
  for (OptionTexts texts : {OptionTexts::kVideoPresets, OptionTexts::kScreenShotFormats,
                            OptionTexts::kBattleTypes, OptionTexts::kRotateParts})
    for (const std::string& entry : OptionTextEntries(texts)) need(entry);
  result.counts.push_back({"option labels", labels});
  return result;
}

datacheck::DataCheckRegistrar s_registerOptionsLabels("options labels", &CheckOptionsLabels);

}  // namespace
