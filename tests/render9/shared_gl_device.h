// One GL device for a whole test program: a program holds one EGL context,
// so its tests share the device made before the first of them runs.
#pragma once

#include <gtest/gtest.h>

#include "render9/gl_device.h"

namespace r9test {

// The program's device, null when no EGL surfaceless context could be made.
inline IDirect3DDevice9*& SharedDevice() {
  static IDirect3DDevice9* device = nullptr;
  return device;
}

// Makes the shared device (size x size) before the first test and checks
// that the tests left it with no other reference at the end.
class SharedDeviceEnvironment : public ::testing::Environment {
 public:
  explicit SharedDeviceEnvironment(UINT size) : size_(size) {}
  void SetUp() override { r9::CreateHeadlessDevice(size_, size_, &SharedDevice()); }
  void TearDown() override {
    if (SharedDevice() != nullptr) {
      EXPECT_EQ(SharedDevice()->Release(), 0u);
    }
    SharedDevice() = nullptr;
  }

 private:
  UINT size_;
};

}  // namespace r9test
