#!/usr/bin/env bash
# Golden images of the picture tests (tests/fixtures/golden/<suite>/).
#
#   tools/update_goldens.sh           build, run the picture tests, list the
#                                     goldens that differ or are missing
#   tools/update_goldens.sh --write   the same, rewriting every golden from
#                                     what the tests draw now
#
# Only this script writes goldens. Look at each written PNG (and at the diff
# PNGs a failing test leaves in the build folder) before committing it. The
# goldens are drawn by Mesa's llvmpipe; tests/fixtures/golden/README.md
# names the version that made them.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BUILD="${BUILD:-build}"
# The binaries that compare pictures with goldens.
BINARIES=(tests/render9/render9_gl_tests tests/render9/render9_gl_mesh_tests tests/scene3d/scene3d_gl_tests tests/graphics/graphics_gl_tests
  tests/ui/framework/ui_framework_gl_tests tests/ui/framework/ui_window_gl_tests tests/shell_program/shell_movie_gl_tests
  tests/shell_program/shell_program_gl_tests
  tests/battle/battle_gl_tests tests/ui/screens/game/ui_screens_game_gl_tests
  tests/ui/screens/planet/ui_screens_planet_gl_tests tests/ui/screens/diplomacy/ui_screens_diplomacy_gl_tests
  tests/ui/screens/fleet/ui_screens_fleet_gl_tests
  tests/ui/screens/research/ui_screens_research_gl_tests
  tests/ui/screens/shell/ui_screens_shell_gl_tests tests/ui/screens/shell/ui_screens_options_gl_tests
  tests/ui/screens/empire/ui_screens_empire_gl_tests)

write=0
case "${1:-}" in
  --write) write=1 ;;
  "") ;;
  *) echo "usage: tools/update_goldens.sh [--write]" >&2; exit 2 ;;
esac

[ -f "$BUILD/build.ninja" ] || { echo "update_goldens: no build in $BUILD; run ./dev test first" >&2; exit 1; }
targets=()
for b in "${BINARIES[@]}"; do targets+=("$(basename "$b")"); done
cmake --build "$BUILD" --target "${targets[@]}" -j "${JOBS:-4}"

export EGL_PLATFORM=surfaceless LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe MESA_SHADER_CACHE_DISABLE=true
status=0
# One process a suite, as CTest runs them: a suite must not draw with what an
# earlier suite of the same program left behind.
for b in "${BINARIES[@]}"; do
  dir="$BUILD/$(dirname "$b")"
  prog="./$(basename "$b")"
  suites=$(cd "$dir" && "$prog" --gtest_list_tests | grep -oE '^[A-Za-z0-9_/]+\.' | sed 's/\.$//')
  for suite in $suites; do
    if [ "$write" = 1 ]; then
      (cd "$dir" && QV_GOLDEN_WRITE=1 "$prog" --gtest_brief=1 --gtest_filter="$suite.*") >/dev/null || status=1
    else
      # Without --write: every golden that differs or is missing, one a line.
      (cd "$dir" && "$prog" --gtest_brief=1 --gtest_filter="$suite.*" 2>&1) |
        grep -oE '(no golden image [^;]*|[0-9]+ pixels of [0-9]+ differ from [^ ]*)' || true
    fi
  done
done
# The player's session in a real X window and its parts keep a few screens
# as full-size goldens (tests/fixtures/golden/session/); they write them
# themselves.
cmake --build "$BUILD" --target QV2Umbrath Vastrim2 qv_content qv_fonts -j "${JOBS:-4}"
if [ "$write" = 1 ]; then
  # The main session and its parts (the parts write only their own).
  QV_GOLDEN_WRITE=1 ctest --test-dir "$BUILD" -R '^session\.' -E '^session\.screen_compare$' --output-on-failure \
    >/dev/null || status=1
else
  ctest --test-dir "$BUILD" -R '^session\.' --output-on-failure 2>&1 | grep -oE 'the screen differs from [^ ]*|no golden [^ ]*' || true
fi
if [ "$write" = 1 ]; then
  git -C "$ROOT" status --short -- tests/fixtures/golden
fi
exit $status
