# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks packaging/copyright against Debian's machine-readable format and the tree.

Usage: copyright-test.py SOURCE_DIR

The file must parse as DEP-5 (header, Files paragraphs with Files, Copyright
and License, a text for every licence named), every Files pattern must match
something in the tree, and every file must come out (by the format's rule, the
last matching paragraph wins) under the terms its own origin gives it:

- a file with an SPDX-License-Identifier line near its top, under that licence;
- a file an entry of a SOURCES.md names (in the entry's lead, before its first
  colon; paths from the SOURCES.md's folder or from the top, `*` allowed),
  under every licence the entry's text names and no other;
- a picture, model, sound or container that neither names nor a Files
  paragraph of its own accounts for has no known origin, and fails.
"""
import fnmatch
import os
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# A few fixed points, so that a rule gone quiet is noticed.
EXPECTED = {
    "tests/data/head/LeePerrySmith.glb": "CC-BY-3.0",
    "tests/data/head/lps_front.png": "CC-BY-3.0",
    "tests/data/head/lps_hints.txt": "GPL-3.0+",
    "tests/data/photos/hopper.png": "public-domain",
    "tests/data/photos/lps_front_kite.jpg": "CC-BY-3.0 and LGPL-3 and GPL-2+",
    "tests/data/photos/lps_front_wall_peach.jpg": "CC-BY-3.0",
    "bench/head/photos/volna-front.jpg": "CC-BY-3.0 and CC-BY-SA-4.0 and GPL-2+",
    "docs/screenshots/head-room.png": "GPL-3.0+ and CC-BY-3.0",
    "app/program/main.cpp": "GPL-3.0+",
    "LICENSE": "GPL-3.0+",
}
# Files of these kinds carry no header of their own: their origin must be
# written down somewhere.
MEDIA_EXTENSIONS = (".png", ".jpg", ".jpeg", ".bmp", ".gif", ".tga", ".tif", ".tiff", ".glb", ".gltf",
                    ".wav", ".avi", ".mp4", ".webm", ".xrf", ".vtp", ".vta", ".ttf", ".otf")
# How SOURCES.md texts and SPDX headers name licences, as DEP-5 short names.
LICENCE_PHRASES = [
    (re.compile(r"CC BY 3\.0|Creative Commons Attribution 3\.0"), "CC-BY-3.0"),
    (re.compile(r"CC BY-SA 4\.0"), "CC-BY-SA-4.0"),
    (re.compile(r"(?<![A-Za-z])LGPL-3(?![.\d+])"), "LGPL-3"),
    (re.compile(r"(?<![A-Za-z])GPL-2\+"), "GPL-2+"),
    (re.compile(r"(?<![A-Za-z])GPL-3(\.0)?(\+|-or-later)"), "GPL-3.0+"),
    (re.compile(r"work of the US government|public domain", re.I), "public-domain"),
]
SPDX_TO_DEP5 = {
    "GPL-3.0-or-later": "GPL-3.0+", "GPL-3.0-only": "GPL-3", "GPL-2.0-or-later": "GPL-2+",
    "LGPL-3.0-only": "LGPL-3", "LGPL-3.0-or-later": "LGPL-3+", "MIT": "Expat",
    "CC-BY-3.0": "CC-BY-3.0", "CC-BY-SA-4.0": "CC-BY-SA-4.0", "CC0-1.0": "CC0-1.0",
}
SPDX_LINE = re.compile(rb"SPDX-License-Identifier:\s*([A-Za-z0-9.+-]+)")

failures = []


def fail(message):
    failures.append(message)


def paragraphs(text):
    """Splits DEP-5 text into paragraphs of {field: value}; continuation lines join with newlines."""
    result = []
    current = {}
    field = None
    for number, line in enumerate(text.split("\n"), 1):
        if not line.strip():
            if current:
                result.append(current)
            current, field = {}, None
        elif line[0] in " \t":
            if field is None:
                fail(f"line {number}: continuation line outside a field")
            else:
                current[field] += "\n" + line.strip()
        elif ":" in line:
            field, value = line.split(":", 1)
            if field in current:
                fail(f"line {number}: field {field} given twice in one paragraph")
            current[field] = value.strip()
        else:
            fail(f"line {number}: neither a field nor a continuation: {line!r}")
    if current:
        result.append(current)
    return result


def tree_files(source):
    for root, dirs, files in os.walk(source):
        rel_root = os.path.relpath(root, source)
        dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith("build") and d != "node_modules"]
        for name in files:
            path = os.path.normpath(os.path.join(rel_root, name))
            yield path


def matches(pattern, path):
    # DEP-5 patterns: * matches any characters including '/', ? one character.
    return fnmatch.fnmatchcase(path, pattern)


def licence_set(expression):
    return frozenset(name.strip() for name in expression.split(" and ") if name.strip())


def spdx_licence(path):
    """The DEP-5 name of the SPDX line in the file's first lines, or None."""
    try:
        with open(path, "rb") as f:
            head = f.read(1024)
    except OSError:
        return None
    found = SPDX_LINE.search(head)
    if not found:
        return None
    identifier = found.group(1).decode()
    return SPDX_TO_DEP5.get(identifier, identifier)


def named_licences(text):
    return frozenset(name for pattern, name in LICENCE_PHRASES if pattern.search(text))


def sources_entries(source, files):
    """Yields (SOURCES.md path, entry's lead, paths it names, licences its text names)."""
    for listing in (f for f in files if os.path.basename(f) == "SOURCES.md"):
        folder = os.path.dirname(listing)
        with open(os.path.join(source, listing), encoding="utf-8") as f:
            text = f.read()
        entries = []
        for line in text.split("\n"):
            if line.startswith("- "):
                entries.append(line[2:])
            elif entries and line.startswith("  ") and line.strip():
                entries[-1] += " " + line.strip()
            elif not line.strip() and entries and entries[-1] is not None:
                entries.append(None)
        for entry in filter(None, entries):
            # The lead: up to the first colon outside backticks.
            lead, quoted = "", False
            for ch in entry:
                if ch == "`":
                    quoted = not quoted
                elif ch == ":" and not quoted:
                    break
                lead += ch
            names = re.findall(r"`([^`]+)`", lead)
            paths = []
            for name in names:
                candidates = [os.path.normpath(os.path.join(folder, name)), os.path.normpath(name)]
                hits = [f for c in candidates for f in files if fnmatch.fnmatchcase(f, c)]
                if not hits:
                    fail(f"{listing}: `{name}` names no file in the tree")
                paths.extend(hits)
            yield listing, lead, sorted(set(paths)), named_licences(entry)


def check(source):
    """Checks the copyright file of the tree at SOURCE; returns the failures."""
    failures.clear()
    with open(os.path.join(source, "packaging", "copyright"), encoding="utf-8") as f:
        parsed = paragraphs(f.read())
    if not parsed:
        fail("empty file")
        return list(failures)
    header, rest = parsed[0], parsed[1:]
    if header.get("Format") != FORMAT:
        fail(f"the header's Format is {header.get('Format')!r}, not {FORMAT!r}")
    file_paragraphs = [p for p in rest if "Files" in p]
    licence_texts = {p["License"].split("\n")[0]: p["License"] for p in rest if "Files" not in p and "License" in p}
    if not file_paragraphs or file_paragraphs[0]["Files"] != "*":
        fail("the first Files paragraph must be 'Files: *', the project's own terms")
    for p in rest:
        if "Files" not in p and "License" not in p:
            fail(f"a paragraph with neither Files nor License: {p}")
    for p in file_paragraphs:
        for field in ("Copyright", "License"):
            if not p.get(field):
                fail(f"Files: {p['Files']}: no {field}")
        if not p.get("License"):
            continue
        short, _, text = p["License"].partition("\n")
        for name in short.replace(" or ", " and ").split(" and "):
            name = name.strip()
            if not text and "\n" not in licence_texts.get(name, ""):
                fail(f"Files: {p['Files']}: no text for the licence {name}")
    for name, text in licence_texts.items():
        if "\n" not in text:
            fail(f"License: {name} has no text")

    files = sorted(tree_files(source))
    if "packaging/copyright" not in files:
        fail(f"{source} does not look like the source tree")
        return list(failures)
    for p in file_paragraphs:
        for pattern in p["Files"].split():
            if not any(matches(pattern, f) for f in files):
                fail(f"the pattern {pattern} matches no file in the tree")

    def paragraph_of(path):
        found = None
        for p in file_paragraphs:
            if any(matches(pattern, path) for pattern in p["Files"].split()):
                found = p
        return found

    def licence_of(path):
        p = paragraph_of(path)
        return p.get("License", "").split("\n")[0] if p else None

    for path, expected in EXPECTED.items():
        if path not in files:
            fail(f"{path} is not in the tree (update this test)")
        elif licence_of(path) != expected:
            fail(f"{path} comes out as {licence_of(path)!r}, not {expected!r}")

    accounted = set()
    for listing, lead, paths, licences in sources_entries(source, files):
        if not licences:
            continue  # an entry about where something came from, not its terms
        for path in paths:
            accounted.add(path)
            got = licence_of(path)
            if licence_set(got or "") != licences:
                fail(f"{path} comes out as {got!r}, but {listing} gives it "
                     f"{' and '.join(sorted(licences))}")
    for path in files:
        declared = spdx_licence(os.path.join(source, path))
        got = licence_of(path)
        if declared is not None:
            if licence_set(got or "") != {declared}:
                fail(f"{path} says SPDX {declared} in its header but comes out as {got!r}")
        elif path.lower().endswith(MEDIA_EXTENSIONS) and path not in accounted \
                and paragraph_of(path) is file_paragraphs[0]:
            fail(f"{path}: no origin written down (name it in a SOURCES.md or give it a Files paragraph)")
    return list(failures)


if __name__ == "__main__":
    for message in check(sys.argv[1]):
        print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1 if failures else 0)
