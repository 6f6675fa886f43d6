# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the firmware packages of the updater's tests into the folder given: well-formed ones
and hostile ones, made with Python's zipfile and patched byte by byte where zipfile would not
write the fault."""
import os
import struct
import sys
import zipfile
import zlib

out = sys.argv[1]


def image(size):
    return bytes((7 * i + 3) & 0xFF for i in range(size))


def manifest(name="fw.img", vendor='"0x0E36"', product='"0x1002"', version="1"):
    return ('{"version": %s, "idVendor": %s, "idProduct": %s, "images": {"name": "%s"}}'
            % (version, vendor, product, name)).encode()


def write(file_name, members, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(os.path.join(out, file_name), "w", method) as archive:
        for name, data in members:
            archive.writestr(name, data)


def headers(data, member):
    """The offsets of a member's local header and of its central directory entry."""
    name = member.encode()
    central = data.find(b"PK\x01\x02")
    while central >= 0:
        length = struct.unpack_from("<H", data, central + 28)[0]
        if data[central + 46:central + 46 + length] == name:
            local = struct.unpack_from("<I", data, central + 42)[0]
            return local, central
        central = data.find(b"PK\x01\x02", central + 46)
    raise KeyError(member)


def patch(file_name, member, flags=0, crc=None, size=None):
    path = os.path.join(out, file_name)
    data = bytearray(open(path, "rb").read())
    local, central = headers(data, member)
    for offset, base in ((local, 6), (central, 8)):
        struct.pack_into("<H", data, offset + base, struct.unpack_from("<H", data, offset + base)[0] | flags)
        if crc is not None:
            struct.pack_into("<I", data, offset + base + 8, crc)
        if size is not None:
            struct.pack_into("<I", data, offset + base + 16, size)
    open(path, "wb").write(data)


fw = image(10000)
write("good.kxf", [("info.json", manifest()), ("fw.img", fw)])
write("stored.kxf", [("info.json", manifest()), ("fw.img", fw)], zipfile.ZIP_STORED)
write("for-1004.kxf", [("info.json", manifest(product='"0x1004"')), ("fw.img", fw)])
write("other-product.kxf", [("info.json", manifest(product='"0x1003"')), ("fw.img", fw)])
write("other-vendor.kxf", [("info.json", manifest(vendor='"0x0E37"')), ("fw.img", fw)])
write("version-2.kxf", [("info.json", manifest(version="2")), ("fw.img", fw)])
write("name-case.kxf", [("info.json", manifest(name="FW.img")), ("fw.img", fw)])
write("no-manifest.kxf", [("fw.img", fw)])
write("parent-path.kxf", [("info.json", manifest(name="../x")), ("../x", fw)])
write("absolute-path.kxf", [("info.json", manifest(name="/etc/x")), ("/etc/x", fw)])
write("manifest-array.kxf", [("info.json", b"[1, 2]"), ("fw.img", fw)])
write("manifest-not-json.kxf", [("info.json", b"{\"version\": 1,"), ("fw.img", fw)])
write("vendor-beyond-64-bits.kxf",
      [("info.json", manifest(vendor="18446744073709551616")), ("fw.img", fw)])
write("vendor-text-beyond-64-bits.kxf",
      [("info.json", manifest(vendor='"18446744073709551616"')), ("fw.img", fw)])
write("vendor-text-with-more.kxf", [("info.json", manifest(vendor='"0x0E36 "')), ("fw.img", fw)])
# The identifier nested 32,000 arrays deep, within the size a manifest may have.
write("vendor-nested-deep.kxf", [("info.json", manifest(vendor="[" * 32000 + "]" * 32000)), ("fw.img", fw)])
write("manifest-70k.kxf", [("info.json", manifest() + b" " * (70 * 1024)), ("fw.img", fw)])
write("many-members.kxf",
      [("info.json", manifest()), ("fw.img", fw)] + [("m%04d" % i, b"") for i in range(1998)])
write("encrypted.kxf", [("info.json", manifest()), ("fw.img", fw)])
patch("encrypted.kxf", "fw.img", flags=1)
write("bad-crc.kxf", [("info.json", manifest()), ("fw.img", fw)])
patch("bad-crc.kxf", "fw.img", crc=zlib.crc32(fw) ^ 1)
write("size-mismatch.kxf", [("info.json", manifest()), ("fw.img", fw)], zipfile.ZIP_STORED)
patch("size-mismatch.kxf", "fw.img", size=len(fw) - 1)
write("empty-image.kxf", [("info.json", manifest()), ("fw.img", b"")])

# 1 GiB of zeros that declares 1 KiB and the CRC of its first KiB.
bomb = os.path.join(out, "bomb.kxf")
with zipfile.ZipFile(bomb, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
    archive.writestr("info.json", manifest())
    with archive.open("fw.img", "w", force_zip64=False) as member:
        zeros = bytes(1 << 20)
        for _ in range(1024):
            member.write(zeros)
patch("bomb.kxf", "fw.img", crc=zlib.crc32(bytes(1024)), size=1024)

good = open(os.path.join(out, "good.kxf"), "rb").read()
open(os.path.join(out, "cut-directory.kxf"), "wb").write(good[:-30])
open(os.path.join(out, "not-a-zip.kxf"), "wb").write(b"This is no archive at all.\n")
