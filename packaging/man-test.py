# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that vtptool's manual page keeps up with its --help.

Usage: man-test.py VTPTOOL MANUAL.scd

MANUAL.scd is the page's source as the build makes it (its option lists
filled in from vtptool's help table).

Every command `vtptool help` lists must have an entry in the manual (a line
starting with *COMMAND*), and every option the command's --help lists must be
named in that entry (as *--option*). The help is the text the options are
parsed from, so an option added there and not to the manual fails here.
"""
import re
import subprocess
import sys


def run(tool, *arguments):
    return subprocess.run([tool, *arguments], capture_output=True, text=True, check=False).stdout


def commands(tool):
    names = []
    for line in run(tool, "help").split("\n"):
        found = re.match(r"  ([a-z][a-z0-9-]+)  ", line)
        if found:
            names.append(found.group(1))
    return names


def options(tool, command):
    text = run(tool, command, "--help")
    words = []
    in_options = False
    for line in text.split("\n"):
        if line.endswith(":") and not line.startswith(" "):
            in_options = line.startswith("Options")
            continue
        if in_options and re.match(r"  -", line):
            head = re.split(r"\s{2,}", line.strip())[0]
            for alternative in head.split(", "):
                words.append(alternative.split(" ")[0])
    return words


def entries(manual):
    """{command: text of its entry}, from lines starting with *command*; the
    headings of one entry (lines ending in ++) share its text."""
    found = {}
    current = []
    joined = False
    for line in manual.split("\n"):
        heading = re.match(r"\*([a-z][a-z0-9-]+)\*", line)
        if heading:
            current = (current if joined else []) + [heading.group(1)]
            joined = line.endswith("++")
        elif line.startswith("#"):
            current = []
        for name in current:
            found[name] = found.get(name, "") + line + "\n"
    return found


def main():
    tool, manual_path = sys.argv[1], sys.argv[2]
    with open(manual_path, encoding="utf-8") as f:
        manual = entries(f.read())
    failures = []
    names = commands(tool)
    if len(names) < 10:
        failures.append(f"vtptool help listed only {names}")
    for command in names:
        if command not in manual:
            failures.append(f"{command}: no entry in the manual")
            continue
        for option in options(tool, command):
            if f"*{option}*" not in manual[command]:
                failures.append(f"{command}: {option} is in its --help but not in the manual")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


sys.exit(main())
