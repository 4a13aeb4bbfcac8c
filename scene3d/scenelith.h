// The 3D scene library, libScenelith.so: what every user of it includes
// first. The library is built with hidden visibility; only what carries
// SCENELITH_API and has a row in scene3d/exports.txt leaves it (the linker
// version script is generated from that table, and the scene3d.exports test
// compares the table with what the library really exports).
#pragma once

#define SCENELITH_API __attribute__((visibility("default")))

// The library's own marker exports: a program can check that it bound the
// library it expects.
SCENELITH_API int fnScenelith();
SCENELITH_API extern int nScenelith;

// An empty class kept for the export table; it has no state and no
// behaviour.
class SCENELITH_API CScenelith {
 public:
  CScenelith();
  CScenelith(const CScenelith&) = default;
  CScenelith& operator=(const CScenelith& other);
};
