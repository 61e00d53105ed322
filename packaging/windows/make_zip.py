#!/usr/bin/env python3
"""Packs a folder into a zip that unpacks the same on every Windows: one top folder, the
files in a fixed order with fixed times and attributes, so that two runs give the same
bytes. Python's zipfile marks a name that is not ASCII as UTF-8 (the language-encoding
flag, bit 11), which Windows' own unzip reads; Info-ZIP's zip leaves the flag off and
Windows would read the Cyrillic bitmap names in the OEM code page.

    make_zip.py FOLDER ZIP TOP SOURCE_DATE_EPOCH
"""
import os
import sys
import time
import zipfile

# FILE_ATTRIBUTE_DIRECTORY and FILE_ATTRIBUTE_ARCHIVE, as Windows itself stores them.
DIRECTORY = 0x10
ARCHIVE = 0x20


def entry(name, epoch, attributes):
    info = zipfile.ZipInfo(name, time.gmtime(epoch)[:6])
    info.create_system = 0  # MS-DOS attributes, not Unix modes
    info.external_attr = attributes
    return info


def main():
    folder, out, top, epoch = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    # A zip's times cannot be earlier than 1980.
    epoch = max(epoch, 315532800)
    names = []
    for root, dirs, files in os.walk(folder):
        relative = os.path.relpath(root, folder)
        for d in dirs:
            names.append((os.path.normpath(os.path.join(relative, d)), True))
        for f in files:
            names.append((os.path.normpath(os.path.join(relative, f)), False))
    names.sort()
    with zipfile.ZipFile(out + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr(entry(top + "/", epoch, DIRECTORY), b"")
        for name, is_dir in names:
            stored = top + "/" + name.replace(os.sep, "/")
            if is_dir:
                z.writestr(entry(stored + "/", epoch, DIRECTORY), b"")
            else:
                with open(os.path.join(folder, name), "rb") as f:
                    data = f.read()
                z.writestr(entry(stored, epoch, ARCHIVE), data, zipfile.ZIP_DEFLATED, 9)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
