// The shipped sample screen and list row driven by input scripts on the
// headless window with the GL device, ending in screenshots that pin the
// interface art at both screen sizes.
#include <gtest/gtest.h>

#include "ui_sample_screen.h"

namespace {

struct SampleCase {
  const char* script;
  int width, height;
};

class UiSampleScript : public ::testing::TestWithParam<SampleCase> {};

TEST_P(UiSampleScript, ClicksHoversAndTypesIntoTheSampleScreen) {
  const SampleCase& sample = GetParam();
  const std::string path = qvtest::WindowHarness::InputScript(sample.script);
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl, sample.width, sample.height);
  ASSERT_NE(harness.device(), nullptr);
  qvtest::SampleToolTips tips;
  auto* screen = new qvtest::UiSampleScreen(harness, sample.width, sample.height);
  ASSERT_TRUE(screen->created());
  EXPECT_TRUE(harness.RunScript(path));
  MWin::DeleteWhenIdle(screen);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UiSampleScript,
                         ::testing::Values(SampleCase{"ui_sample_1024.txt", 1024, 768},
                                           SampleCase{"ui_sample_1280.txt", 1280, 1024}),
                         [](const ::testing::TestParamInfo<SampleCase>& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// Three rows of the row package under one another: as drawn normally, in
// state 2 (the selected row) and in state 3 (the row under the pointer), as
// a custom list shows them.
TEST(UiSampleRowScript, RowsShowTheirStates) {
  const std::string path = qvtest::WindowHarness::InputScript("ui_sample_row.txt");
  ASSERT_TRUE(qvtest::WindowHarness::ScriptTakesScreenshots(path));
  qvtest::WindowHarness harness(qvtest::WindowHarness::Device::Gl);
  ASSERT_NE(harness.device(), nullptr);
  qvtest::SampleToolTips tips;
  MWin* list = harness.CreateOwner("RowList", 100, 100, 340, 72);
  qvtest::SampleScreen* rows[3] = {};
  const char* const names[3] = {"First row", "Selected row", "Row under the pointer"};
  for (int i = 0; i < 3; ++i) {
    rows[i] = new qvtest::SampleScreen(harness, list, "UiSampleRow", 0, 24 * i, 340, 24);
    ASSERT_TRUE(rows[i]->created());
    rows[i]->SetFieldText(rows[i]->GetFieldId("RowName"), names[i]);
    rows[i]->SetFieldText(rows[i]->GetFieldId("RowValue"), std::to_string(100 * (i + 1)).c_str());
    rows[i]->Show();
  }
  ASSERT_NE(rows[0]->Control("RowName"), nullptr);
  EXPECT_STREQ(rows[0]->Control("RowName")->GetToolTipText(), "The row's name");
  rows[1]->Control("UiSampleRow")->SetImageState(2);
  rows[2]->Control("UiSampleRow")->SetImageState(3);
  harness.SetOwnerUnderTest(list);
  EXPECT_TRUE(harness.RunScript(path));
}

}  // namespace
