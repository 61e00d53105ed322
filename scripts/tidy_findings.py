#!/usr/bin/env python3
"""Judges one clang-tidy run by the findings it exported (--export-fixes).

A finding counts when it lies in a file of ours (tracked by git, reached directly or through a
build tree's include links) or when the file could not be compiled at all. The analyzer may also
show a path-sensitive finding that lies in Qt's or the system's headers when the path passes
through our file (clang-tidy 14 did): the header filter cannot keep that one out, so it is named
here and let go.

usage: tidy_findings.py FINDINGS.yaml ROOT TRACKED_LIST
exit 0 when nothing counts, 1 otherwise.
"""
import os
import sys

import yaml


def line_of(path: str, offset: int) -> int:
    try:
        with open(path, "rb") as f:
            return f.read(offset).count(b"\n") + 1
    except OSError:
        return 0


def main() -> int:
    findings_file, root, tracked_list = sys.argv[1:4]
    root = os.path.realpath(root)
    with open(tracked_list, encoding="utf-8") as f:
        tracked = {line.rstrip("\n") for line in f}
    try:
        with open(findings_file, encoding="utf-8") as f:
            exported = yaml.safe_load(f) or {}
    except FileNotFoundError:
        return 1  # clang-tidy failed before it could export anything
    diagnostics = exported.get("Diagnostics") or []
    counted = 0
    for d in diagnostics:
        name = d.get("DiagnosticName", "")
        message = d.get("DiagnosticMessage", {})
        path = message.get("FilePath", "")
        relative = os.path.relpath(os.path.realpath(path), root) if path else ""
        if name.startswith("clang-diagnostic-error") or relative in tracked:
            counted += 1
        else:
            print(f"lint: not ours, let go: {path}:{line_of(path, message.get('FileOffset', 0))}: "
                  f"{message.get('Message')} [{name}]")
    return 1 if counted or not diagnostics else 0


if __name__ == "__main__":
    sys.exit(main())
