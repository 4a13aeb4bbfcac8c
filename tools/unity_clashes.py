#!/usr/bin/env python3
"""File-local names that two files of one batch both define.

A batched build (cmake/unity.cmake) compiles several .cpp files as one
translation unit. Two helpers of one name in unnamed namespaces (or file
statics) of two files of a batch then meet: the same signature fails to
compile, but a different one quietly becomes an overload, and a call in one
file may bind to the other file's helper. This reads the batches a build
folder generated (<target>.dir/Unity/*.cxx) and the names each batched file
defines at file scope inside an unnamed namespace or as a static, and prints
every name two files of one batch share, unless the pair is listed as
harmless.

    tools/unity_clashes.py BUILD_FOLDER [--skip FOLDER]...

Exit status 1 when a batch holds a shared name not listed in HARMLESS. The scan is a reader of
declarations, not a compiler: it sees functions, types, aliases, constants
and variables written at namespace level.
"""

import os
import re
import sys

# Shared names known to be harmless: overloads whose parameter types no
# argument of the other file converts to, or the same alias twice.
# (name, file, file): why.
HARMLESS = {
    ("Draw", "ai/research_choice.cpp", "ai/starbase_sites.cpp"): "Chance against LONG",
    ("Draw", "ai/colony_production.cpp", "galaxy/galaxy_music.cpp"): "two terms against LONG",
    ("Text", "data/custom_planets.cpp", "galaxy/galaxy_descriptions.cpp"): "a bucket against a table name",
    ("Body", "tests/game/objects/colony_save_test.cpp", "tests/game/objects/starbase_test.cpp"):
        "a colony against a buffer",
    ("Bytes", "tests/game/data/definitions_save_test.cpp", "tests/game/data/saved_record_golden_test.cpp"):
        "the same alias of std::vector<unsigned char>",
}

KEYWORDS = {
    "if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "static_assert",
    "noexcept", "const", "constexpr", "static", "inline", "unsigned", "signed", "int", "long",
    "char", "bool", "void", "auto", "double", "float", "short", "struct", "class", "enum", "union",
    "template", "typename", "operator", "explicit", "volatile", "thread_local", "extern",
}

TOKEN = re.compile(
    r'//[^\n]*|/\*.*?\*/|R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|"(?:\\.|[^"\\\n])*"|'
    r"'(?:\\.|[^'\\\n])*'|^[ \t]*#(?:\\\n|[^\n])*|[{};]|[^{};\"'/#]+|.",
    re.S | re.M,
)


def declared_name(text):
    """The name a namespace-level declaration or definition head introduces."""
    text = re.sub(r"\[\[[^\]]*\]\]", " ", text)
    text = text.strip()
    # Drop template headers: template <...>.
    while text.startswith("template"):
        depth = 0
        for i, c in enumerate(text):
            if c == "<":
                depth += 1
            elif c == ">":
                depth -= 1
                if depth == 0:
                    text = text[i + 1 :].strip()
                    break
        else:
            return None
    if not text or text.startswith(("namespace", "extern", "friend", "using namespace", "static_assert")):
        return None
    m = re.match(r"using\s+(\w+)\s*=", text)
    if m:
        return m.group(1)
    if text.startswith("using "):
        return None
    m = re.match(r"(?:typedef\b.*\b)(\w+)\s*(?:\[[^\]]*\])?\s*$", text, re.S)
    if m and text.startswith("typedef"):
        return m.group(1)
    head = text.split("=", 1)[0] if "(" not in text.split("=", 1)[0] else text
    m = re.match(r"(?:(?:static|inline|constexpr|const|volatile)\s+)*(?:struct|class|union|enum(?:\s+class|\s+struct)?)\s+(\w+)\s*(?:final\s*)?(?::[^()]*)?$", head, re.S)
    if m:
        return m.group(1)
    if "operator" in head.split("(", 1)[0]:
        return None
    if "(" in head:
        before = head.split("(", 1)[0].rstrip()
    else:
        before = re.sub(r"\[[^\]]*\]", "", head).rstrip()
    m = re.search(r"(\w+)\s*$", before)
    if not m or m.group(1) in KEYWORDS or not re.search(r"\w[\w:<>,\s*&]*\s[\s*&]*\w+\s*$", before):
        return None
    return m.group(1)


def file_local_names(path):
    """Names defined at file scope inside unnamed namespaces, or static."""
    with open(path, encoding="utf-8", errors="replace") as f:
        source = f.read()
    names = set()
    stack = []  # 'anon', 'ns', or 'block'
    text = ""
    for m in TOKEN.finditer(source):
        tok = m.group(0)
        if tok.startswith(("//", "/*", "#")):
            continue
        at_namespace_level = all(s in ("anon", "ns") for s in stack)
        if tok == "{":
            stripped = text.strip()
            if at_namespace_level and re.fullmatch(r"namespace", stripped):
                stack.append("anon")
            elif at_namespace_level and re.fullmatch(r"(inline\s+)?namespace\s+[\w:]+", stripped):
                stack.append("ns")
            elif at_namespace_level and re.fullmatch(r'extern\s+"C(\+\+)?"', stripped):
                stack.append("ns")
            else:
                if at_namespace_level and ("anon" in stack or stripped.startswith("static ")):
                    name = declared_name(stripped)
                    if name:
                        names.add(name)
                stack.append("block")
            text = ""
        elif tok == "}":
            if stack:
                stack.pop()
            text = ""
        elif tok == ";":
            stripped = text.strip()
            if at_namespace_level and stripped and ("anon" in stack or stripped.startswith("static ")):
                name = declared_name(stripped)
                if name:
                    names.add(name)
            text = ""
        elif all(s in ("anon", "ns") for s in stack):
            text += tok
    return names


def batches(build, skip):
    """(batch file, [its .cpp files]) for every batch of the build folder."""
    for root, folders, files in os.walk(build):
        folders[:] = [f for f in folders if os.path.abspath(os.path.join(root, f)) not in skip]
        if not root.endswith(os.sep + "Unity"):
            continue
        for name in sorted(files):
            if not name.endswith(".cxx"):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8") as f:
                members = re.findall(r'^#include "([^"]+\.cpp)"', f.read(), re.M)
            yield path, members


def source_name(path, root):
    """A member's path from the repository root, for HARMLESS."""
    return os.path.relpath(path, root) if root else path


def main():
    args = sys.argv[1:]
    skip = set()
    root = None
    while len(args) >= 2 and args[-2] in ("--skip", "--root"):
        if args[-2] == "--skip":
            skip.add(os.path.abspath(args[-1]))
        else:
            root = os.path.abspath(args[-1])
        args = args[:-2]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[0])
        print("usage: unity_clashes.py BUILD_FOLDER [--skip FOLDER]... [--root SOURCE_ROOT]")
        return 2
    build = args[0]
    cache = {}
    clashes = 0
    seen = 0
    for batch, members in batches(build, skip):
        seen += 1
        owners = {}
        for member in members:
            if member not in cache:
                cache[member] = file_local_names(member)
            for name in cache[member]:
                owners.setdefault(name, []).append(member)
        for name, files in sorted(owners.items()):
            if len(files) < 2:
                continue
            rel = [source_name(f, root) for f in files]
            if len(rel) == 2 and ((name, rel[0], rel[1]) in HARMLESS or (name, rel[1], rel[0]) in HARMLESS):
                continue
            clashes += 1
            print(f"{os.path.relpath(batch, build)}: '{name}' in {', '.join(rel)}")
    if seen == 0:
        print(f"unity_clashes: no batches in {build}")
        return 2
    print(f"unity_clashes: {seen} batches, {clashes} shared names")
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
