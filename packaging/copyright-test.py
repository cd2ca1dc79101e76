# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks packaging/copyright against Debian's machine-readable format and the tree.

Usage: copyright-test.py SOURCE_DIR

The file must parse as DEP-5 (header, Files paragraphs with Files, Copyright
and License, a text for every licence named), every Files pattern must match
something in the tree, and the files whose terms we know must come out under
those terms by the format's rule (the last matching paragraph wins).
"""
import fnmatch
import os
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
# Material that is not ours, with the licence it must resolve to, and files
# of our own that must stay under ours.
EXPECTED = {
    "tests/data/head/LeePerrySmith.glb": "CC-BY-3.0",
    "tests/data/head/Map-COL.jpg": "CC-BY-3.0",
    "tests/data/head/lps_front.png": "CC-BY-3.0",
    "tests/data/head/lps_profile_left.png": "CC-BY-3.0",
    "tests/data/head/LeePerrySmith_License.txt": "CC-BY-3.0",
    "tests/data/head/lps_hints.txt": "GPL-3.0+",
    "tests/data/photos/hopper.png": "public-domain",
    "tests/data/images/bmp_1bit.bmp": "public-domain",
    "tests/data/images/jpeg_baseline.jpg": "public-domain",
    "docs/screenshots/head-room.png": "GPL-3.0+ and CC-BY-3.0",
    "app/program/main.cpp": "GPL-3.0+",
    "resources/dialogs/manifest.txt": "GPL-3.0+",
    "resources/app/vtplus.svg": "GPL-3.0+",
    "LICENSE": "GPL-3.0+",
}
# Pictures and models in the test data are all someone else's work; a new
# one must be given its terms here.
THIRD_PARTY_EXTENSIONS = (".png", ".jpg", ".bmp", ".gif", ".tga", ".tif", ".glb")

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


def main():
    source = sys.argv[1]
    with open(os.path.join(source, "packaging", "copyright"), encoding="utf-8") as f:
        parsed = paragraphs(f.read())
    if not parsed:
        fail("empty file")
        return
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
        return
    for p in file_paragraphs:
        for pattern in p["Files"].split():
            if not any(matches(pattern, f) for f in files):
                fail(f"the pattern {pattern} matches no file in the tree")

    def licence_of(path):
        found = None
        for p in file_paragraphs:
            if any(matches(pattern, path) for pattern in p["Files"].split()):
                found = p.get("License", "").split("\n")[0]
        return found

    for path, expected in EXPECTED.items():
        if path not in files:
            fail(f"{path} is not in the tree (update this test)")
        elif licence_of(path) != expected:
            fail(f"{path} comes out as {licence_of(path)!r}, not {expected!r}")
    for path in files:
        if path.startswith("tests/data/") and path.lower().endswith(THIRD_PARTY_EXTENSIONS) \
                and licence_of(path) == "GPL-3.0+":
            fail(f"{path}: third-party test data under the project's own terms; give it a Files paragraph")


main()
for message in failures:
    print(f"FAIL: {message}", file=sys.stderr)
sys.exit(1 if failures else 0)
