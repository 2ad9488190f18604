#!/usr/bin/env python3
"""Makes what operators download for one architecture: a portable zip and
an installer, both named after the version block of Karovex.exe.

make_package.py --arch x86|x64 --bin DIR --out DIR --strip STRIP
The programs are stripped on the way; the build tree keeps its debug
information. DIR is the script's own: emptied first, and packages.txt,
written last, lists the two files made."""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM_FILES = ("Karovex.exe", "VXReadcarder.dll")
# A fixed time for every entry, so that the same build gives the same zip.
ZIP_TIME = (2026, 1, 1, 0, 0, 0)


def file_version(exe):
    """The file version of a PE's version block (VS_FIXEDFILEINFO)."""
    data = open(exe, "rb").read()
    # The signature right after the block's key: the same four bytes may
    # stand anywhere in the code before it.
    key = data.find("VS_VERSION_INFO".encode("utf-16-le"))
    at = data.find(struct.pack("<I", 0xFEEF04BD), key) if key >= 0 else -1
    if at < 0:
        sys.exit("make_package: %s has no version block" % exe)
    ms, ls = struct.unpack_from("<II", data, at + 8)
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


def read_me(arch, version):
    """The read-me in both languages, as Notepad opens it everywhere:
    UTF-8 with a byte-order mark and CRLF line ends."""
    text = open(os.path.join(HERE, "README.txt"), encoding="utf-8").read()
    text = text.replace("@VERSION@", version).replace("@ARCH@", arch)
    return ("\ufeff" + text.replace("\n", "\r\n")).encode("utf-8")


def stage(args, version, folder):
    for name in PROGRAM_FILES:
        target = os.path.join(folder, name)
        shutil.copyfile(os.path.join(args.bin, name), target)
        subprocess.run([args.strip, "--strip-all", target], check=True)
    os.mkdir(os.path.join(folder, "CardBmp"))
    # The administrator's policy templates (ADMX with its ADML per language),
    # for Group Policy's central store or a device manager that ingests them.
    shutil.copytree(os.path.join(HERE, "policies"), os.path.join(folder, "policies"))
    with open(os.path.join(folder, "README.txt"), "wb") as f:
        f.write(read_me(args.arch, version))


def write_zip(folder, top, path):
    """Everything below one top folder, empty folders (the records
    folder) and subfolders (the policy templates) included."""
    def add(z, full, name):
        if os.path.isdir(full):
            z.writestr(zipfile.ZipInfo(name + "/", ZIP_TIME), b"")
            for child in sorted(os.listdir(full)):
                add(z, os.path.join(full, child), name + "/" + child)
            return
        info = zipfile.ZipInfo(name, ZIP_TIME)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        with open(full, "rb") as f:
            z.writestr(info, f.read())

    with zipfile.ZipFile(path + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        add(z, folder, top)
    os.replace(path + ".part", path)


def write_installer(args, version, folder, path):
    defines = {"ARCH": args.arch, "VERSION": version, "STAGE": folder, "OUTFILE": path + ".part",
               "ICON": os.path.join(HERE, "..", "res", "Karovex.ico")}
    cmd = ["makensis", "-V2", "-NOCD"] + ["-D%s=%s" % kv for kv in defines.items()]
    subprocess.run(cmd + [os.path.join(HERE, "Karovex.nsi")], check=True)
    os.replace(path + ".part", path)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--arch", choices=("x86", "x64"), required=True)
    p.add_argument("--bin", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--strip", required=True)
    args = p.parse_args()
    version = file_version(os.path.join(args.bin, "Karovex.exe"))
    base = "Karovex-%s-%s" % (version, args.arch)
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    with tempfile.TemporaryDirectory() as tmp:
        folder = os.path.join(tmp, base)
        os.mkdir(folder)
        stage(args, version, folder)
        zip_path = os.path.join(args.out, base + ".zip")
        setup_path = os.path.join(args.out, base + "-setup.exe")
        write_zip(folder, base, zip_path)
        write_installer(args, version, folder, setup_path)
    with open(os.path.join(args.out, "packages.txt"), "w") as f:
        f.write(os.path.basename(zip_path) + "\n" + os.path.basename(setup_path) + "\n")


if __name__ == "__main__":
    main()
