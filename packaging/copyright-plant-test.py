# SPDX-License-Identifier: GPL-3.0-or-later
"""Plants wrong or missing terms in a copy of the tree and checks copyright-test.py catches each.

Usage: copyright-plant-test.py SOURCE_DIR WORK_DIR

The copy is the tree's folders with a link to every file, so it is cheap; a
case writes its own files over the links and is undone before the next.
"""
import importlib.util
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("copyright_test", os.path.join(HERE, "copyright-test.py"))
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)


def read(source, path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return f.read()


def old_photo_terms(source):
    # The mistake this check was written for: the wallpaper photos under the
    # terms of the picture they were once listed with.
    text = read(source, "packaging/copyright")
    return text.replace("Files: tests/data/images/* tests/data/photos/hopper.png",
                        "Files: tests/data/images/* tests/data/photos/*") \
               .replace(" tests/data/photos/lps_front_kite.jpg\n", "")


# (what is planted, {path: text}, a path the failure must name; None: passes)
CASES = [
    ("the tree as it is", {}, None),
    ("a source file under another licence than the copyright file gives it",
     {"base/PlantedHelper.cpp": "// SPDX-License-Identifier: MIT\nint planted;\n"}, "base/PlantedHelper.cpp"),
    ("a photo nobody wrote an origin for",
     {"bench/head/photos/newwall-front.jpg": "not a real JPEG\n"}, "bench/head/photos/newwall-front.jpg"),
    ("a picture in the project's own folders with no origin",
     {"resources/app/borrowed.png": "not a real PNG\n"}, "resources/app/borrowed.png"),
    ("the wallpaper photos made public domain again",
     {"packaging/copyright": old_photo_terms}, "tests/data/photos/lps_front_kite.jpg"),
    ("a SOURCES.md entry whose terms the copyright file does not follow",
     {"bench/head/photos/SOURCES.md": lambda s: read(s, "bench/head/photos/SOURCES.md").replace(
         "(CC BY-SA 4.0, and GPL-2+ by the\n  package); the scan CC BY 3.0.",
         "(LGPL-3, and GPL-2+ by the\n  package); the scan CC BY 3.0.", 1)},
     "bench/head/photos/altai-front.jpg"),
    ("a SOURCES.md entry naming a file that is gone",
     {"tests/data/SOURCES.md": lambda s: read(s, "tests/data/SOURCES.md")
      + "- `photos/gone.jpg`: a photo, CC BY 3.0.\n"}, "photos/gone.jpg"),
]


def link_tree(source, work):
    if os.path.exists(work):
        shutil.rmtree(work)
    for path in checker.tree_files(source):
        target = os.path.join(work, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        os.symlink(os.path.join(os.path.abspath(source), path), target)


def main():
    source, work = sys.argv[1], sys.argv[2]
    link_tree(source, work)
    problems = []
    for title, plants, must_name in CASES:
        saved = {}
        for path, content in plants.items():
            target = os.path.join(work, path)
            saved[path] = os.readlink(target) if os.path.islink(target) else None
            if os.path.lexists(target):
                os.remove(target)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "w", encoding="utf-8") as f:
                f.write(content(source) if callable(content) else content)
        found = checker.check(work)
        if must_name is None and found:
            problems.append(f"{title}: fails where it should pass: {found[:3]}")
        elif must_name is not None and not any(must_name in message for message in found):
            problems.append(f"{title}: no failure names {must_name} (got {found[:3]})")
        for path, link in saved.items():
            target = os.path.join(work, path)
            os.remove(target)
            if link is not None:
                os.symlink(link, target)
    shutil.rmtree(work)
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    return 1 if problems else 0


sys.exit(main())
