#!/usr/bin/env python3
"""One checker fault case: copies the sample package, its manifest, its
source and its table of the tooltips into a scratch folder, breaks one thing
in the copy, runs dxpackcheck over it and expects it to fail with the given
line. Every fault the cases make is the sample's own, so the other packages
stay out of the copy: a run over all of them took seconds under
AddressSanitizer, one package a fraction of one. The case "unbroken" runs
the copy as it is and expects it to pass, so each fault found in a broken
copy is the one its case made.

usage: break_package.py CHECKER SOURCE_ROOT SCRATCH CASE EXPECTED_TEXT
"""

import io
import os
import re
import shutil
import subprocess
import sys
import zipfile


def read_package(path):
    with zipfile.ZipFile(path) as package:
        return {info.filename: package.read(info.filename) for info in package.infolist()}


def write_package(path, members):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as package:
        for name in sorted(members):
            package.writestr(zipfile.ZipInfo(name, (1980, 1, 1, 0, 0, 0)), members[name])
    with open(path, "wb") as f:
        f.write(buffer.getvalue())


def blocks(text):
    """package.ini as a list of OBJECT blocks (each a list of lines)."""
    found, current = [], None
    for line in text.split("\n"):
        if line == "OBJECT":
            current = [line]
        elif current is not None:
            current.append(line)
            if line == "!OBJECT":
                found.append(current)
                current = None
    return found


def join(found):
    return "\n".join("\n".join(b) for b in found) + "\n"


def block_of(found, objid):
    for b in found:
        if "OBJID " + objid in b:
            return b
    raise SystemExit("break_package: no object %s in the sample" % objid)


def set_key(found, objid, key, value):
    """Replaces the key's line, or adds it to the object's own keys (before
    its first event)."""
    b = block_of(found, objid)
    for i, line in enumerate(b):
        if line.startswith(key + " "):
            b[i] = "%s %s" % (key, value)
            return
    first_event = next((i for i, line in enumerate(b) if line.startswith("EVENT")), len(b) - 1)
    b.insert(first_event, "%s %s" % (key, value))


def remove(found, objid):
    found.remove(block_of(found, objid))


def move_to_end(found, objid):
    b = block_of(found, objid)
    found.remove(b)
    found.append(b)


def duplicate(found, objid):
    found.append(list(block_of(found, objid)))


def edit_ini(members, change):
    found = blocks(members["package.ini"].decode("latin-1"))
    change(found)
    members["package.ini"] = join(found).encode("latin-1")


SAMPLE = "UiSample"

CASES = {
    "unbroken": lambda m, s: None,
    "missing_objid": lambda m, s: edit_ini(m, lambda f: remove(f, "KindCombo")),
    "wrong_tag": lambda m, s: edit_ini(m, lambda f: set_key(f, "OkButton", "TAG", "Checkbox")),
    "duplicate": lambda m, s: edit_ini(m, lambda f: duplicate(f, "CancelButton")),
    "duplicate_in_other_case": lambda m, s: edit_ini(m, lambda f: set_key(f, "RateValue", "OBJID", "COUNTVALUE")),
    "over_the_caps": lambda m, s: edit_ini(m, lambda f: set_key(f, "Notes", "OBJID", "N" * 60)),
    "parent_after_child": lambda m, s: edit_ini(m, lambda f: move_to_end(f, "OptionsGroup")),
    "zero_width": lambda m, s: edit_ini(m, lambda f: set_key(f, "OptionLabel", "EXPANDEDW", "0")),
    "tiling_past_width": lambda m, s: edit_ini(m, lambda f: set_key(f, "CancelButton", "TILESTARTX", "118")),
    "missing_member": lambda m, s: m.pop(next(n for n in m if n.startswith("Check_Hover."))),
    "off_screen_1280": lambda m, s: edit_ini(
        m, lambda f: set_key(f, "Population", "Object.Width", "System.ScreenHeight+100")),
    "unknown_script_word": lambda m, s: edit_ini(
        m, lambda f: set_key(f, "Notes", "Object.Top", "20+Margin")),
    "divide_by_zero": lambda m, s: edit_ini(m, lambda f: set_key(f, "Notes", "Object.Left", "100/0")),
    "dangling_tooltip": lambda m, s: open(os.path.join(s, "ToolTips.tips"), "a").write(
        "\n[TABLEALIAS UiSample]\n[NoSuchControl] A tooltip for nothing\n"),
    "malformed_manifest": lambda m, s: open(os.path.join(s, "manifest", "UiSample.toml"), "a").write(
        "tag = Button\n"),
    "source_without_manifest": lambda m, s: shutil.copy(os.path.join(s, "src", "UiSample.toml"),
                                                         os.path.join(s, "src", "Extra.toml")),
}


def sample_tips(text):
    """The tooltip table's header comment and the sample's own table."""
    kept, inside = [], False
    for line in text.split("\n"):
        if line.startswith("[TABLEALIAS "):
            inside = line == "[TABLEALIAS %s]" % SAMPLE
        elif line.startswith("//") and not kept:
            kept.append(line)
            continue
        if inside:
            kept.append(line)
    if not any(line.startswith("[TABLEALIAS ") for line in kept):
        raise SystemExit("break_package: no table %s in the tooltips" % SAMPLE)
    return "\n".join(kept) + "\n"


def main(checker, root, scratch, case, expected):
    shutil.rmtree(scratch, ignore_errors=True)
    for folder in ("Screens", "manifest", "src"):
        os.makedirs(os.path.join(scratch, folder))
    shutil.copy(os.path.join(root, "gamedata", "Screens", SAMPLE + ".dxpack"), os.path.join(scratch, "Screens"))
    shutil.copy(os.path.join(root, "tools", "screens", "manifest", SAMPLE + ".toml"),
                os.path.join(scratch, "manifest"))
    shutil.copy(os.path.join(root, "tools", "screens", "src", SAMPLE + ".toml"), os.path.join(scratch, "src"))
    with open(os.path.join(root, "gamedata", "Data", "English", "ToolTips.tips"), encoding="latin-1", newline="") as f:
        tips = sample_tips(f.read())
    with open(os.path.join(scratch, "ToolTips.tips"), "w", encoding="latin-1", newline="") as f:
        f.write(tips)
    sample = os.path.join(scratch, "Screens", SAMPLE + ".dxpack")
    members = read_package(sample)
    CASES[case](members, scratch)
    write_package(sample, members)
    run = subprocess.run([checker, "--screens", os.path.join(scratch, "Screens"), "--manifests",
                          os.path.join(scratch, "manifest"), "--sources", os.path.join(scratch, "src"),
                          "--tips", os.path.join(scratch, "ToolTips.tips")],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(run.stdout)
    wanted = 0 if case == "unbroken" else 1
    if run.returncode != wanted:
        print("break_package: %s: the checker exited with %d, not %d" % (case, run.returncode, wanted))
        return 1
    if not re.search("^screen packages: 1 checked, ", run.stdout, re.MULTILINE):
        print("break_package: %s: the checker did not check the one package of the copy" % case)
        return 1
    if not re.search(expected, run.stdout, re.MULTILINE):
        print("break_package: %s: no line matches %r" % (case, expected))
        return 1
    shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 6 or sys.argv[4] not in CASES:
        print(__doc__ + "cases: " + ", ".join(sorted(CASES)), file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
