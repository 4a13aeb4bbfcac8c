#!/usr/bin/env python3
"""File-local names that two files of one batch both define.

A batched build (cmake/unity.cmake) compiles several .cpp files as one
translation unit. Two helpers of one name in unnamed namespaces (or file
statics) of two files of a batch then meet: the same signature fails to
compile, but a different one quietly becomes an overload, and a call in one
file may bind to the other file's helper. This reads the batches a build
folder generated (<target>.dir/Unity/*.cxx) and the names each batched file
defines at file scope inside an unnamed namespace (the enumerators of its
plain enums there too) or as a static, with the
names its using-declarations and using-directives outside named namespaces
bring (a batch's later files see those too; a directive brings the names
the namespace has in the file's own headers), and prints every name two
files of one batch share, unless they name the same thing or the pair is
listed as harmless. It also prints a file-local name that a header of ours declares
in the global namespace (an enumerator of a plain enum too) when another
file of the batch includes that header and the file itself does not: the
file compiled alone never meets that header, the batch does. A batch's
files share one unnamed namespace, and a name there hides, from the code a
later file writes inside its own unnamed namespace, the name that file brings
into the global namespace with a using-directive or a using-declaration: such
a pair clashes whatever its parameter lists, listed as harmless or not.

    tools/unity_clashes.py BUILD_FOLDER [--skip FOLDER]... [--root SOURCE_ROOT]
                           [--harmless NAME SIDE SIDE]...

--harmless adds a pair to HARMLESS for one run (the broken twins' own).

Exit status 1 when a batch holds a shared name not listed in HARMLESS. The scan is a reader of
declarations, not a compiler: it sees functions, types, aliases, constants
and variables written at namespace level.
"""

import os
import re
import sys

# Shared names known to be harmless: overloads whose parameter types no
# argument of the other one converts to, as long as neither side hides the
# other (a name of an earlier file's unnamed namespace against what a later
# file brings into the global namespace is a clash even when listed here). Each side is a file (its own
# helper) or what a using-declaration or using-directive of a file brings
# ("namespace::Name"), or a header. (name, side, side): why.
HARMLESS = {
    ("Draw", "ai/research_choice.cpp", "ai/starbase_sites.cpp"): "Chance against LONG",
    ("Draw", "ai/colony_production.cpp", "galaxy/galaxy_music.cpp"): "two terms against LONG",
    ("Body", "tests/game/objects/colony_save_test.cpp", "tests/game/objects/starbase_test.cpp"):
        "a colony against a buffer",
    ("ReleaseAndClear", "graphics/mesh_merge.cpp", "graphics/lit_node.h"):
        "a holder's address against a holder: a call with a holder fits only the header's, one with its address "
        "prefers the file's, and the header's would not compile for it",
    ("CivAt", "empire_texts::CivAt", "random_events::CivAt"): "a slot against a galaxy and a slot",
    ("CivAt", "empire_walks::CivAt", "random_events::CivAt"): "a slot against a galaxy and a slot",
    ("IsLocal", "aidiplo::IsLocal", "shiptext::IsLocal"): "an empire's address against a slot",
    ("IsLocalPlayer", "empire_texts::IsLocalPlayer", "galaxy/galaxy_civ_turn.cpp"): "a slot against an empire",
}


def harmless(name, a, b):
    return (name, a, b) in HARMLESS or (name, b, a) in HARMLESS

USAGE = "usage: unity_clashes.py BUILD_FOLDER [--skip FOLDER]... [--root SOURCE_ROOT] [--harmless NAME SIDE SIDE]..."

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


def split_top_level(text):
    """The parts of a declaration between commas outside brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


def declared_names(text):
    """Every name a namespace-level declaration introduces: one, or each
    declarator of a variable list (int a = 1, b = 2;)."""
    name = declared_name(text)
    if not name:
        return set()
    names = {name}
    head = text.split("=", 1)[0]
    if "(" not in head and not re.match(r"\s*(using|typedef|template|struct|class|union|enum)\b", text):
        for part in split_top_level(text)[1:]:
            m = re.match(r"[\s*&]*(\w+)\s*(?:=|\[|\{|$)", part)
            if m:
                names.add(m.group(1))
    return names


def enumerators(text):
    """The names a plain enum's body declares."""
    names = set()
    for part in split_top_level(text):
        m = re.match(r"\s*(\w+)", part)
        if m:
            names.add(m.group(1))
    return names


PLAIN_ENUM = re.compile(r"(?:typedef\s+)?enum(?:\s+\w+)?(?:\s*:\s*[\w:\s]+)?")


# using a::b::Name; brings Name into the unnamed namespace as well.
USING_DECLARATION = re.compile(r"using\s+(?:typename\s+)?(?:::)?([\w:]+::(\w+))")
# using namespace a::b; brings every name of a::b the file sees.
USING_DIRECTIVE = re.compile(r"using\s+namespace\s+(?:::)?([\w:]+)")
# using Name = type; (compared by its text, spaces aside).
ALIAS = re.compile(r"using\s+(\w+)\s*=\s*(.+)", re.S)


def file_local_names(path):
    """Names defined at file scope inside unnamed namespaces, or static, and
    the names a using-declaration brings there or into the global namespace
    (in a batch, the files after it see them too): name -> what a
    using-declaration or an alias names (the same one twice is no clash), or
    None for the file's own. Also the namespaces the file's using-directives
    outside named namespaces name: their names reach the whole batch. And
    the names that live in the unnamed namespace (a helper there, or what a
    using-declaration there brings): from code inside the unnamed namespace
    such a name hides every name of the global namespace."""
    with open(path, encoding="utf-8", errors="replace") as f:
        source = f.read()
    names = {}
    unnamed = set()
    directives = []
    stack = []  # 'anon', 'ns', or 'block'
    enum_body = None  # the body of a plain enum of the unnamed namespace, while it is read
    text = ""
    for m in TOKEN.finditer(source):
        tok = m.group(0)
        if tok.startswith(("//", "/*", "#")):
            continue
        if enum_body is not None:
            if tok == "}":
                # Its enumerators are names of the unnamed namespace.
                declared = enumerators(enum_body)
                names.update(dict.fromkeys(declared))
                unnamed.update(declared)
                enum_body = None
                text = ""
            else:
                enum_body += tok
            continue
        at_namespace_level = all(s in ("anon", "ns") for s in stack)
        if tok == "{":
            stripped = text.strip()
            plain_enum = PLAIN_ENUM.fullmatch(stripped)
            if at_namespace_level and "anon" in stack and plain_enum:
                # An unnamed enum ("enum : DWORD {") names no type; a named
                # one names its type as well as its enumerators.
                named = re.match(r"(?:typedef\s+)?enum\s+(\w+)", stripped)
                if named:
                    names[named.group(1)] = None
                    unnamed.add(named.group(1))
                enum_body = ""
            elif at_namespace_level and re.fullmatch(r"namespace", stripped):
                stack.append("anon")
            elif at_namespace_level and re.fullmatch(r"(inline\s+)?namespace\s+[\w:]+", stripped):
                stack.append("ns")
            elif at_namespace_level and re.fullmatch(r'extern\s+"C(\+\+)?"', stripped):
                stack.append("ns")
            else:
                if at_namespace_level and ("anon" in stack or stripped.startswith("static ")):
                    declared = declared_names(stripped)
                    names.update(dict.fromkeys(declared))
                    if "anon" in stack:
                        unnamed.update(declared)
                stack.append("block")
            text = ""
        elif tok == "}":
            if stack:
                stack.pop()
            text = ""
        elif tok == ";":
            stripped = text.strip()
            if at_namespace_level and stripped and "ns" not in stack:
                used = USING_DECLARATION.fullmatch(stripped)
                if used:
                    names[used.group(2)] = used.group(1)
                    if "anon" in stack:
                        unnamed.add(used.group(2))
                directive = USING_DIRECTIVE.fullmatch(stripped)
                if directive:
                    directives.append(directive.group(1))
            if at_namespace_level and stripped and ("anon" in stack or stripped.startswith("static ")):
                declared = declared_names(stripped)
                names.update(dict.fromkeys(declared))
                if "anon" in stack:
                    unnamed.update(declared)
                # An alias of one type may be declared again: the same
                # alias in two files is one.
                alias = ALIAS.fullmatch(stripped)
                if alias:
                    names[alias.group(1)] = "= " + " ".join(alias.group(2).split())
            text = ""
        elif all(s in ("anon", "ns") for s in stack):
            text += tok
    return names, unnamed, directives


def namespace_names(path):
    """Names a header declares at namespace level, by namespace ("" for the
    global one, "a::b" for a nested one), with the enumerators of its plain
    enums (they land in the enum's namespace): name -> what a
    using-declaration there names, or None for the namespace's own."""
    with open(path, encoding="utf-8", errors="replace") as f:
        source = f.read()
    names = {}
    spaces = []  # per open namespace brace, the names it opens ([] for an unnamed one)
    depth = 0  # braces of anything but a namespace or an enum, inside the innermost namespace
    enum_body = None
    text = ""

    def here():
        return names.setdefault("::".join(n for opened in spaces for n in opened), {})

    for m in TOKEN.finditer(source):
        tok = m.group(0)
        if tok.startswith(("//", "/*", "#")):
            continue
        if enum_body is not None:
            if tok == "}":
                here().update(dict.fromkeys(enumerators(enum_body)))
                enum_body = None
            else:
                enum_body += tok
            continue
        if tok == "{":
            stripped = text.strip()
            space = re.fullmatch(r"(?:inline\s+)?namespace(?:\s+([\w:]+))?", stripped)
            if depth == 0 and space:
                spaces.append(space.group(1).split("::") if space.group(1) else [])
            elif depth == 0 and re.fullmatch(r'extern\s+"C(\+\+)?"', stripped):
                spaces.append([])  # its declarations are the enclosing namespace's
            elif depth == 0 and PLAIN_ENUM.fullmatch(stripped):
                enum_body = ""
            else:
                if depth == 0:
                    here().update(dict.fromkeys(declared_names(stripped)))
                depth += 1
            text = ""
        elif tok == "}":
            if depth:
                depth -= 1
            elif spaces:
                spaces.pop()
            text = ""
        elif tok == ";":
            stripped = text.strip()
            used = USING_DECLARATION.fullmatch(stripped)
            if depth == 0 and used:
                here()[used.group(2)] = used.group(1)
            elif depth == 0 and stripped:
                here().update(dict.fromkeys(declared_names(stripped)))
            text = ""
        elif depth == 0:
            text += tok
    return names


INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)


def included_headers(path, root, closure):
    """Our headers a file includes, directly or through each other, found
    beside the file or from the repository root (as the build finds them)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        wanted = INCLUDE.findall(f.read())
    for name in wanted:
        for folder in (os.path.dirname(path), root):
            if not folder:
                continue
            header = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(header):
                if header not in closure:
                    closure.add(header)
                    included_headers(header, root, closure)
                break
    return closure


def batches(build, skip):
    """(batch file, [its .cpp files]) for every batch of the build folder.
    The files of a batch that compile alone while they are being worked on
    (QV_EDIT_DIRS) are listed beside its batch file, in
    unity_batch_N_edited.txt, and count as its members."""
    for root, folders, files in os.walk(build):
        folders[:] = [f for f in folders if os.path.abspath(os.path.join(root, f)) not in skip]
        if not root.endswith(os.sep + "Unity"):
            continue
        listed = {}
        for name in sorted(files):
            if name.endswith(".cxx"):
                listed.setdefault(name[: -len("_cxx.cxx")] if name.endswith("_cxx.cxx") else name, []).append(name)
            elif name.endswith("_edited.txt"):
                listed.setdefault(name[: -len("_edited.txt")], []).append(name)
        for key in sorted(listed):
            members = []
            for name in listed[key]:
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    members += re.findall(r'^#include "([^"]+\.cpp)"', f.read(), re.M)
            yield os.path.join(root, listed[key][0]), list(dict.fromkeys(members))


def source_name(path, root):
    """A member's path from the repository root, for HARMLESS."""
    return os.path.relpath(path, root) if root else path


def main():
    args = sys.argv[1:]
    skip = set()
    root = None
    folders = []
    while args:
        arg = args.pop(0)
        if arg in ("--skip", "--root") and args:
            value = os.path.abspath(args.pop(0))
            if arg == "--skip":
                skip.add(value)
            else:
                root = value
        elif arg == "--harmless" and len(args) >= 3:
            HARMLESS[tuple(args[:3])] = "given on the command line"
            del args[:3]
        elif arg.startswith("--"):
            folders = []
            break
        else:
            folders.append(arg)
    if len(folders) != 1:
        print(__doc__.strip().splitlines()[0])
        print(USAGE)
        return 2
    build = folders[0]
    cache = {}
    unnamed_of = {}
    brought_of = {}
    includes = {}
    header_names = {}
    spaces_of = {}
    clashes = 0
    seen = 0
    for batch, members in batches(build, skip):
        seen += 1
        owners = {}
        for member in members:
            if member not in cache:
                names, unnamed, directives = file_local_names(member)
                # What the file brings into the global namespace: its
                # using-declarations outside the unnamed namespace, and below
                # its using-directives' names.
                brought = {n for n, used in names.items()
                           if used and not used.startswith("= ") and n not in unnamed}
                includes[member] = included_headers(member, root, set())
                # The names of a namespace a using-directive names, as far
                # as the file's headers and the file itself declare them.
                for space in directives:
                    for header in sorted(includes[member] | {member}):
                        if header not in spaces_of:
                            spaces_of[header] = namespace_names(header)
                        for name, used in spaces_of[header].get(space, {}).items():
                            if name not in names:
                                names[name] = used or f"{space}::{name}"
                                brought.add(name)
                cache[member] = names
                unnamed_of[member] = unnamed
                brought_of[member] = brought
            for name, used in cache[member].items():
                owners.setdefault(name, []).append((member, used))
        # A header one file of the batch includes and another does not.
        for member in members:
            if not cache[member]:
                continue
            for other in members:
                for header in sorted(includes[other] - includes[member]):
                    if header not in spaces_of:
                        spaces_of[header] = namespace_names(header)
                    if header not in header_names:
                        header_names[header] = spaces_of[header].get("", {}).keys()
                    for name in sorted(cache[member].keys() & header_names[header]):
                        if harmless(name, source_name(member, root), source_name(header, root)):
                            continue
                        clashes += 1
                        print(f"{os.path.relpath(batch, build)}: '{name}' in {source_name(member, root)}"
                              f" and {source_name(header, root)} (included by {source_name(other, root)})")
        for name, files in sorted(owners.items()):
            if len(files) < 2:
                continue
            # Each file's side: its own helper, or what its using brings.
            sides = {(used or source_name(f, root)) for f, used in files}
            # A name of an earlier file's unnamed namespace hides, from a
            # later file's code inside the unnamed namespace (the same one in
            # a batch), the name that file brings into the global namespace:
            # its calls find the other file's helper, whatever the
            # parameters, so no overload pair is harmless then.
            hidden = any(
                (used_a or source_name(a, root)) != (used_b or source_name(b, root))
                and name in unnamed_of[a] and name in brought_of[b]
                for i, (a, used_a) in enumerate(files) for b, used_b in files[i + 1:])
            if not hidden and all(a == b or harmless(name, a, b) for a in sides for b in sides):
                continue  # the same using-declaration in each, or known overloads
            rel = [source_name(f, root) for f, _ in files]
            clashes += 1
            print(f"{os.path.relpath(batch, build)}: '{name}' in {', '.join(rel)}"
                  + (" (hidden from the later file's unnamed namespace)" if hidden else ""))
    if seen == 0:
        print(f"unity_clashes: no batches in {build}")
        return 2
    print(f"unity_clashes: {seen} batches, {clashes} shared names")
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
