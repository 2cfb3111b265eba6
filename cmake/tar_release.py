#!/usr/bin/env python3
"""Writes the players' Linux tarball so that the same files always give the same bytes: the
entries sorted by name, every time taken from SOURCE_DATE_EPOCH, owner and group 0 with no
names, fixed permissions (0755 for folders and for files that are executable, 0644 for the
rest and for the whole package), and a gzip header without name or time. Everything goes
under one top folder.

Usage: tar_release.py OUTPUT TOP_FOLDER FILE... [--package DIR]
FILEs go into the top folder under their own names; with --package, the mod's package in
DIR (d3d11.dll, KWOB, KWOB Mod) goes beside them."""

import gzip
import io
import os
import stat
import tarfile

from zip_release import package_entries, release_arguments, release_epoch


def file_mode(path, from_package):
    if from_package or not os.stat(path).st_mode & stat.S_IXUSR:
        return 0o644
    return 0o755


def write_tarball(output, top, entries, epoch):
    temporary = output + ".part"
    with open(temporary, "wb") as raw, \
            gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0, compresslevel=9) as packed, \
            tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT,
                         encoding="utf-8") as archive:
        for name, path, from_package in sorted([("", None, False)] + entries):
            info = tarfile.TarInfo((top + "/" + name).rstrip("/"))
            info.mtime = epoch
            info.uid = info.gid = 0
            info.uname = info.gname = ""
            if path is None:
                info.type = tarfile.DIRTYPE
                info.mode = 0o755
                archive.addfile(info)
                continue
            with open(path, "rb") as source:
                data = source.read()
            info.size = len(data)
            info.mode = file_mode(path, from_package)
            archive.addfile(info, io.BytesIO(data))
    os.replace(temporary, output)


def main():
    arguments = release_arguments()
    entries = [(os.path.basename(path), path, False) for path in arguments.files]
    if arguments.package:
        entries += [(name, path, True) for name, path in package_entries(arguments.package)]
    write_tarball(arguments.output, arguments.top, entries, release_epoch())


if __name__ == "__main__":
    main()
