#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzzers (fuzz/corpus/<fuzzer>/)."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "corpus")


def guid(d1, d2, d3, d4):
    return struct.pack("<IHH", d1, d2, d3) + bytes(d4)


CLSID = guid(0x301AB3CF, 0x48BA, 0x4234, [0x9D, 0x63, 0x33, 0x78, 0xBE, 0x35, 0x6C, 0x6C])
IID = guid(0x4328A3A7, 0x1426, 0x4C02, [0xA8, 0x79, 0x85, 0xD3, 0x04, 0xCF, 0x02, 0x6B])


def frame(kind, body):
    return struct.pack("<IHHI", 0x514D4F43, 1, kind, len(body)) + body


def bstr(text):
    if text is None:
        return struct.pack("<I", 0xFFFFFFFF)
    data = text.encode("utf-16-le")
    return struct.pack("<I", len(data)) + data


def byte_array(data, lower=0):
    return struct.pack("<HHIi", 0x2011, 1, len(data), lower) + data


def call(method, args):
    return frame(2, IID + struct.pack("<I", method) + args)


def call_feature(command, data, fid=252, name="KupStorageProtect"):
    return call(29, struct.pack("<Ii", 1, fid) + bstr(name) + struct.pack("<iiiii", 0, 0, command, 0, 0) + data)


def payload(enable, balloon, sense):
    body = bytearray(64)
    struct.pack_into("<iii", body, 32, enable, balloon, sense)
    return bytes(body)


def write(fuzzer, name, data):
    folder = os.path.join(CORPUS, fuzzer)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def frames():
    activate = frame(1, CLSID + IID)
    register = call(5, bstr("VUZUreraravav") + struct.pack("<I", 0) + struct.pack("<HI", 3, 7) + struct.pack("<i", 0))
    write("frame", "activate", activate)
    write("frame", "register", activate + register)
    write("frame", "register_null_name", call(5, bstr(None) + struct.pack("<IHi", 0, 0, 0)))
    write("frame", "query", call_feature(2, byte_array(b"")))
    write("frame", "apply", activate + call_feature(1, byte_array(payload(1, 1, 2))))
    write("frame", "apply_short", call_feature(1, byte_array(b"\x01" * 63)))
    write("frame", "two_dims", call_feature(1, struct.pack("<HHIiIi", 0x2011, 2, 2, 0, 2, 0) + b"abcd"))
    write("frame", "bstr_variant", call_feature(2, struct.pack("<H", 8) + bstr("x")))
    write("frame", "reserved", call(7, b""))
    write("frame", "truncated", call_feature(2, byte_array(b""))[:-3])


def reg_files():
    header = "Windows Registry Editor Version 5.00\r\n\r\n"
    plain = (header + "[HKEY_LOCAL_MACHINE\\Software\\Korvane Corporation\\Quarl Event Service\\Features]\r\n"
             '"KupStorageProtect"=dword:00000001\r\n\r\n'
             "[HKEY_LOCAL_MACHINE\\Software\\Fuzz]\r\n"
             '@="default"\r\n"Text"="a \\"quoted\\" \\\\ value"\r\n'
             '"Bin"=hex:01,02,ff,\\\r\n  00\r\n"Exp"=hex(2):25,00,41,00,25,00,00,00\r\n'
             '"Multi"=hex(7):61,00,00,00,62,00,00,00,00,00\r\n"Q"=hex(b):01,00,00,00,00,00,00,00\r\n'
             '"Gone"=-\r\n\r\n[-HKEY_LOCAL_MACHINE\\Software\\Old]\r\n')
    write("reg_import", "utf8.reg", plain.encode("utf-8"))
    write("reg_import", "utf16.reg", b"\xff\xfe" + plain.encode("utf-16-le"))
    write("reg_import", "bad_root.reg", (header + "[HKEY_CURRENT_USER\\x]\r\n").encode())
    write("reg_import", "bad_hex.reg", (header + "[HKLM\\x]\r\n\"v\"=hex:zz\r\n").encode())


def values():
    for name, kind, data in [
        ("dword", 4, struct.pack("<I", 2)),
        ("sz", 1, "Sense\0".encode("utf-16-le")),
        ("sz_unterminated", 1, "abc".encode("utf-16-le")),
        ("sz_odd", 2, b"a\0b"),
        ("empty_sz", 1, b""),
        ("binary", 3, bytes(range(40))),
        ("multi", 7, "a\0b\0\0".encode("utf-16-le")),
        ("qword", 11, struct.pack("<Q", 1 << 40)),
    ]:
        write("registry_value", name, struct.pack("<I", kind) + data)


def texts():
    def case(fmt, rect, font, length, text):
        return struct.pack("<IbbhhBB", fmt, *rect, font, length) + text.encode("utf-16-le")
    write("draw_text", "plain", case(0, (0, 0, 60, 20), 0, 0, "Sense"))
    write("draw_text", "wordbreak", case(0x10, (2, 2, 40, 40), 3, 0, "Protect the hard disk when moving"))
    write("draw_text", "prefix", case(0x25, (0, 0, 60, 20), 0, 1, "&Apply && close\0"))
    write("draw_text", "ellipsis", case(0x18020, (0, 0, 30, 16), 5, 0, "C:\\very\\long\\path\\name.txt"))
    write("draw_text", "tabs", case(0x40 | 0x80 | 0x800 | (8 << 8), (0, 0, 64, 48), 1, 2, "a\tb\r\nc\nd"))
    write("draw_text", "surrogates", case(0x10, (0, 0, 20, 48), 9, 0, "\U0001F600x\u0301\u200b"))


if __name__ == "__main__":
    frames()
    reg_files()
    values()
    texts()
    sys.exit(0)
