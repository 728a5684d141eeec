#!/usr/bin/env bash
# Each rule of scripts/check-layers is shown to bite: a copy of the tree gets one
# planted violation, and the check must fail with that rule's message. A rule
# that no longer fires (a pattern mistyped, a folder renamed) fails here, while
# the check of the real tree would still pass.
#   check_layers_planted.sh <source dir>
set -euo pipefail
src=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree as the check sees it: tracked and new files, not the ignored ones
# (nor tracked files deleted in the working tree). Copied once; each case
# plants its line and takes it out again.
copy="$work/copy"
mkdir -p "$copy"
(cd "$src" && git ls-files -z --cached --others --exclude-standard |
   while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
   tar --null -T - -cf -) | tar -xf - -C "$copy"
git -C "$copy" init -q
# Unplanted, the copy passes: a case fails only for its own line.
"$copy/scripts/check-layers" >/dev/null 2>&1 || { echo "the copy of the tree fails the check before anything is planted"; exit 1; }

failures=0
# plant <name> <file> <line to append> <message the check must print>
# The line is appended to the file (made when new). A case that names an
# existing file keeps the rest of it as it is.
plant() {
  local name=$1 file=$2 line=$3 want=$4 out existed=0
  mkdir -p "$copy/$(dirname "$file")"
  if [ -e "$copy/$file" ]; then existed=1; cp -p "$copy/$file" "$work/kept"; fi
  printf '%s\n' "$line" >> "$copy/$file"
  if out=$("$copy/scripts/check-layers" 2>&1); then
    echo "FAIL $name: the check passed with $file planted"
    failures=$((failures + 1))
  elif ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL $name: the check failed without saying \"$want\":"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
  if [ "$existed" = 1 ]; then cp -p "$work/kept" "$copy/$file"; else rm -f "$copy/$file"; fi
}

# name | file | planted line | message
plant "include upward" \
  foundation/points.h '#include "kernel/mesh/mesh_elements.h"' \
  "an include runs upward"
plant "tool includes the 3D view's header" \
  app/tools/ruler/ruler_measure.cpp '#include "app/views/toy_view.h"' \
  "a tool includes the 3D view's own header"
plant "tool includes the document's header" \
  app/tools/ruler/ruler_measure.cpp '#include "app/model/draw_doc.h"' \
  "includes app/model/draw_doc.h"
plant "tool includes another view header" \
  app/tools/ruler/ruler_measure.cpp '#include "app/views/pat_view.h"' \
  "a tool includes a header of app/views/ other than tool_view.h"
plant "transform mode compared with a number" \
  app/views/toy_view.cpp 'static const bool kTurning = TransformModeNumber(TransformMode::Rotate) == 5;' \
  "a transform mode is compared with a bare number"
plant "transform mode switched over by number" \
  app/frame/mode_commands.cpp $'int Page(int transformMode)\n{\n    switch (transformMode) {\n    case 6: return 1;\n    }\n    return 0;\n}' \
  "a transform mode is compared with a bare number"
plant "view includes the exchange" \
  app/views/toy_view_picture.cpp '#include "app/exchange/dropped_file.h"' \
  "a file of app/views includes a header of app/exchange/"
plant "view header includes the exchange" \
  app/views/toy_view.h '#include <app/exchange/dropped_file.h>' \
  "a file of app/views includes a header of app/exchange/"
plant "sub-mode compared with a number" \
  app/views/toy_view_navigation.cpp 'static bool Planted(FreeHandToolOps& f) { return f.GetSubMode() == 11; }' \
  "a sub-mode is compared with or switched over a bare number"
plant "sub-mode switched over numbered cases" \
  app/tools/free_hand/free_hand_keys.cpp 'void Planted(int m_nSubMode) { switch (m_nSubMode) { case 12: break; } }' \
  "a sub-mode is compared with or switched over a bare number"
plant "frame includes the free-hand tool's core header" \
  app/frame/toy_view_tips.cpp '#include "app/tools/free_hand/free_hand_draw_toy.h"' \
  "includes the free-hand tool's core header"

plant "sub-mode cast and ordered against a number" \
  app/views/toy_view_navigation.cpp 'static bool Planted(FreeHandToolOps& f) { return int(f.GetSubMode()) >= 11; }' \
  "a sub-mode is compared with or switched over a bare number"
plant "number ordered against a cast sub-mode" \
  app/frame/mode_commands.cpp 'static bool Planted(FreeHandToolOps& f) { return 3 < int(f.GetSubMode()); }' \
  "a sub-mode is compared with or switched over a bare number"
plant "core member defined in a family's header" \
  app/tools/sketch/sketch_curve.h 'inline void FFreeHandDrawToy::Planted() {}' \
  "members of the free-hand tool are defined outside app/tools/free_hand/"
plant "deformation step compared with a number" \
  app/tools/deform/free_hand_joint.cpp 'static bool Planted(JointTool& t) { return t.DeformState() > 0; }' \
  "a deformation step is compared with, set to or switched over a bare number"
plant "deformation step set to a number" \
  app/tools/free_hand/free_hand_mouse.cpp 'static void Planted(int& m_nDeformState) { m_nDeformState = -1; }' \
  "a deformation step is compared with, set to or switched over a bare number"
plant "deformation step switched over numbered cases" \
  tests/app/gui/deform_fixture.h 'inline int Planted(int m_nDeformState) { switch (m_nDeformState) { case 2: return 1; } return 0; }' \
  "a deformation step is compared with, set to or switched over a bare number"
plant "deformation step checked against a number" \
  tests/app/gui/deform_joint_gui_test.cpp 'static void Planted(const FFreeHandDrawToy& f) { EXPECT_EQ(f.m_nDeformState, 3); }' \
  "a deformation step is compared with, set to or switched over a bare number"
plant "sketch kind given as a number" \
  tests/app/gui/part_cut_gui_test.cpp 'static void Planted(CSketchCurve& s, const gomb::CSpline& c) { s.SetSketch(c, 6, false); }' \
  "a sketch kind is compared with, set to or switched over a bare number"
plant "sketch kind compared with a number" \
  app/tools/free_hand/free_hand_undo.cpp 'static bool Planted(const CSketchCurve& s) { return s.m_nKind == 4; }' \
  "a sketch kind is compared with, set to or switched over a bare number"

[ "$failures" = 0 ] || { echo "$failures planted violation(s) not caught"; exit 1; }
