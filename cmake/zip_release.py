#!/usr/bin/env python3
"""Writes the players' zip so that the same files always give the same bytes: the entries
sorted by name, every time stamp taken from SOURCE_DATE_EPOCH, fixed permissions, and no
owner, extra fields or comment. Everything goes under one top folder.

Usage: zip_release.py OUTPUT TOP_FOLDER FILE... [--package DIR]
FILEs go into the top folder under their own names; with --package, the mod's package in
DIR (d3d11.dll, KWOB, KWOB Mod) goes beside them."""

import argparse
import os
import sys
import time
import zipfile

PACKAGE_ENTRIES = ("d3d11.dll", "KWOB", "KWOB Mod")
ZIP_EPOCH = 315532800  # 1980-01-01, the earliest time a zip entry can hold


def fail(message):
    sys.exit("%s: %s" % (os.path.basename(sys.argv[0]), message))


def release_epoch():
    """The release's time in seconds, from SOURCE_DATE_EPOCH; fails when it is not set."""
    text = os.environ.get("SOURCE_DATE_EPOCH")
    if not text or not text.isdigit():
        fail("SOURCE_DATE_EPOCH must hold the release's time in seconds (scripts/release sets it)")
    return int(text)


def zip_time():
    return time.gmtime(max(release_epoch(), ZIP_EPOCH))[:6]


def package_entries(package):
    """(archive name, path or None for a folder) for the package's three entries and all they
    hold; fails when one is missing, since the installer would then fail for every player."""
    missing = [name for name in PACKAGE_ENTRIES if not os.path.exists(os.path.join(package, name))]
    if missing:
        fail("the package folder %s lacks %s" % (package, ", ".join(missing)))
    if not os.path.isfile(os.path.join(package, "d3d11.dll")):
        fail("%s is not a file" % os.path.join(package, "d3d11.dll"))
    entries = [("d3d11.dll", os.path.join(package, "d3d11.dll"))]
    for folder in PACKAGE_ENTRIES[1:]:
        top = os.path.join(package, folder)
        if not os.path.isdir(top):
            fail("%s is not a folder" % top)
        entries.append((folder + "/", None))
        for parent, folders, files in os.walk(top):
            relative = os.path.relpath(parent, package).replace(os.sep, "/")
            entries += [("%s/%s/" % (relative, name), None) for name in folders]
            entries += [("%s/%s" % (relative, name), os.path.join(parent, name)) for name in files]
    return entries


def write_zip(output, top, entries, date_time):
    temporary = output + ".part"
    with zipfile.ZipFile(temporary, "w") as archive:
        for name, path in sorted([("", None)] + entries):
            info = zipfile.ZipInfo(top + "/" + name, date_time)
            info.create_system = 3  # Unix, so that the permissions below are read as such
            if path is None:
                info.external_attr = (0o40755 << 16) | 0x10  # folder, also for Windows
                archive.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as source:
                    archive.writestr(info, source.read(), compresslevel=9)
    os.replace(temporary, output)


def release_arguments():
    """The command line of the release writers, OUTPUT TOP_FOLDER FILE... [--package DIR];
    makes OUTPUT's folder."""
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("top")
    parser.add_argument("files", nargs="+")
    parser.add_argument("--package")
    arguments = parser.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(arguments.output)), exist_ok=True)
    return arguments


def main():
    arguments = release_arguments()
    entries = [(os.path.basename(path), path) for path in arguments.files]
    if arguments.package:
        entries += package_entries(arguments.package)
    write_zip(arguments.output, arguments.top, entries, zip_time())


if __name__ == "__main__":
    main()
