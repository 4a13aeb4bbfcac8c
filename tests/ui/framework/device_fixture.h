// A recording device installed in headless app hooks, for call-list tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render9/null_device.h"
#include "ui/framework/app_hooks.h"

class RecordingDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(r9::CreateNullDevice(1024, 768, &device_), S_OK);
    hooks_.SetDevice(device_);
    device_->ClearCalls();
  }
  void TearDown() override {
    hooks_.SetDevice(nullptr);
    if (device_ != nullptr) device_->Release();
  }
  // The calls since the last look, without the merger's batch lines.
  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    for (const std::string& line : device_->Calls())
      if (line.rfind("Batch(", 0) != 0) calls.push_back(line);
    device_->ClearCalls();
    return calls;
  }

  r9::NullDevice* device_ = nullptr;
  ScopedHeadlessAppHooks hooks_;
};
