// Screen-package manifests (tools/screens/manifest/<Package>.toml): what a
// screen's code relies on in its package. The reader takes the small part of
// TOML the manifests use: comments, `key = value` lines with strings,
// integers (decimal or 0x hex), booleans and arrays of those, and
// `[[control]]` tables. Anything else is an error naming the line, never a
// crash: manifests are edited by hand.
//
//   screen = "Setup"              the screen's own name
//   row = false                   true for a list row (controls stay in the row)
//   sizes = [[1024, 768], [1280, 1024]]
//   [[control]]
//   objid = "OkButton"            an OBJID the code names
//   tag = "Button"                its TAG ("" for a frame without one)
//   parent = "Panel"              optional: the parent the code relies on
//   code = 10000                  custom TAGs only: the code the screen registers
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dxpackcheck {

struct ManifestControl {
  std::string objId;
  std::string tag;
  std::string parent;  // empty: any
  std::int64_t code = 0;  // 0: a keyword TAG
  int line = 0;
};

struct Manifest {
  std::string screen;
  bool row = false;
  std::vector<std::pair<int, int>> sizes;
  std::vector<ManifestControl> controls;
};

// Reads text; false with error set ("line N: ...") when it is no manifest.
bool ParseManifest(const std::string& text, Manifest* manifest, std::string* error);

}  // namespace dxpackcheck
