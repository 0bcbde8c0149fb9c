#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/).

The settings files are written from the registry editor's documented export
forms: "Windows Registry Editor Version 5.00" in UTF-16LE after a byte-order
mark, the older "REGEDIT4" in the ANSI code page (here Shift_JIS), each with
CRLF and LF line ends; the files Glasslate itself writes; and every text the
unit tests refuse. Run it again after changing a seed here; the files are
committed.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
V5 = "Windows Registry Editor Version 5.00"
HKCU = "HKEY_CURRENT_USER"
KEY = "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate\\setting]\n"
HEADER = V5 + "\n\n"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def crlf(text):
    return text.replace("\n", "\r\n")


def utf16(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


# What Glasslate writes: the empty product key after a first start, the
# factor 1.025 and 1.1, and the caption language added by hand.
OWN_EMPTY = (HEADER + "[HKEY_CURRENT_USER\\Software]\n\n[HKEY_CURRENT_USER\\Software\\Nimbo]\n\n"
             "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate]\n\n")
OWN_1025 = OWN_EMPTY + KEY + "\"Scall\"=hex:66,66,66,66,66,66,f0,3f\n\n"
OWN_11_LOCALE = OWN_EMPTY + KEY + "\"locale\"=\"en\"\n\"Scall\"=hex:9a,99,99,99,99,99,f1,3f\n\n"

# An export of the editor with every kind of value it writes: texts with
# escapes and Japanese, the unnamed value, dword, binary continued over
# lines, expandable and multi texts and a qword as hex(N).
LONG_HEX = ",".join("%02x" % ((i * 37) & 0xFF) for i in range(90))
EXPORT_BODY = (
    "[HKEY_CURRENT_USER\\Software\\Nimbo]\n\n"
    "[HKEY_CURRENT_USER\\Software\\Nimbo\\Glasslate]\n"
    "@=\"既定\"\n\n"
    + KEY +
    "\"Scall\"=hex:9a,99,99,99,99,99,f1,3f\n"
    "\"locale\"=\"ja_JP\"\n"
    "\"path\"=\"C:\\\\Program Files\\\\\\\"Glasslate\\\"\"\n"
    "\"caption\"=\"ﾒｼﾞｬ-\"\n"
    "\"count\"=dword:0000002a\n"
    "\"home\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,00,\\\n"
    "  45,00,25,00,00,00\n"
    "\"list\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
    "\"big\"=hex(b):01,02,03,04,05,06,07,08\n"
    "\"blob\"=hex:" + LONG_HEX[:71] + ",\\\n  " + LONG_HEX[72:] + "\n\n")
EXPORT_V5 = HEADER + EXPORT_BODY

reg = "reg_file_fuzz"
write(reg, "own_empty_product_key.reg", OWN_EMPTY)
write(reg, "own_factor_1025.reg", OWN_1025)
write(reg, "own_factor_11_locale.reg", OWN_11_LOCALE)
write(reg, "own_utf8_bom.reg", b"\xef\xbb\xbf" + OWN_1025.encode())
write(reg, "v5_utf16_crlf.reg", utf16(crlf(EXPORT_V5)))
write(reg, "v5_utf16_lf.reg", utf16(EXPORT_V5))
write(reg, "v5_utf16_factor_crlf.reg", utf16(crlf(HEADER + KEY + "\"Scall\"=hex:66,66,66,66,66,66,f0,3f\n\n")))
write(reg, "v5_utf8_crlf_comments.reg",
      crlf(HEADER + "; hand-edited\n[hkey_current_user\\SOFTWARE\\nimbo\\glasslate\\SETTING]\n"
           "\"Scall\"=HEX:9A,99, 99 ,99,99,\\\n    99,F1,3F\n\"n\" = DWORD:2a\n"))
REGEDIT4 = "REGEDIT4\n\n" + EXPORT_BODY.replace("hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,00,\\\n"
                                                "  45,00,25,00,00,00", "hex(2):25,55,53,45,52,50,52,4f,46,49,4c,45,25,00")
write(reg, "regedit4_ansi_crlf.reg", crlf(REGEDIT4).encode("shift_jis"))
write(reg, "regedit4_ansi_lf.reg", REGEDIT4.encode("shift_jis"))

# Every text the unit tests refuse.
deep = HEADER + "[" + HKCU + "\\k" * 513 + "]\n"
refused = [
    "garbage\n",
    "REGEDIT4\n\n" + KEY,
    "\x7fELF\x02\x01\x01",
    HEADER + "\"Scall\"=hex:00\n",
    HEADER + "[HKEY_LOCAL_MACHINE\\Software]\n",
    HEADER + "[HKEY_CURRENT_USERS\\Software]\n",
    HEADER + "[HKEY_CURRENT_USER\\Software\n",
    HEADER + "[-HKEY_CURRENT_USER\\Software]\n",
    HEADER + "[HKEY_CURRENT_USER\\Software\\\\Nimbo]\n",
    HEADER + "[HKEY_CURRENT_USER\\]\n",
    deep,
    HEADER + KEY + "Scall=hex:00\n",
    HEADER + KEY + "\"Scall\"=hex:66,66,66,6\n",
    HEADER + KEY + "\"Scall\"=hex:66,66,\n",
    HEADER + KEY + "\"Scall\"=hex:66,,66\n",
    HEADER + KEY + "\"Scall\"=hex:66,66,\\\n  66,zz\n",
    HEADER + KEY + "\"Scall\"=hex:66,66,\\\n",
    HEADER + KEY + "\"Scall\"=hex(zz):00\n",
    HEADER + KEY + "\"Scall\"=hex(2:00\n",
    HEADER + KEY + "\"Scall\"=hex(2)00\n",
    HEADER + KEY + "\"n\"=dword:123456789\n",
    HEADER + KEY + "\"n\"=dword:\n",
    HEADER + KEY + "\"n\"=-\n",
    HEADER + KEY + "\"n\"=1.025\n",
    HEADER + KEY + "\"n\"=\n",
    HEADER + KEY + "\"locale\"=\"ja_JP\n",
    HEADER + KEY + "\"locale\"=\"ja\" \"JP\"\n",
    HEADER + KEY + "\"path\"=\"C:\\temp\"\n",
    HEADER + KEY + "\"locale\" \"ja_JP\"\n",
    HEADER + KEY + "\"locale=\"ja_JP\"\n",
    HEADER + KEY + "\"Scall\"=hex:66\x0066\n",
    (HEADER + KEY).encode() + b"\"locale\"=\"\xff\xfe\"\n",
    (HEADER + KEY).encode() + b"\"locale\"=\"\xe3\x81\"\n",
    HEADER + KEY + "\"Scall\"=hex:66,66,66,66,6",
    b"\x7fELF\x02\x01\x01\x00\x00\x00",
    utf16(V5 + "\r\n\r\n[") + b"\x00\xd8",
    b"\xff\xfeW",
]
for i, text in enumerate(refused):
    write(reg, "refused_%02d.reg" % i, text)

# The store: two bytes giving the length of the initial file, the file, then
# the bytes that choose the operations.
def store_seed(name, text, operations):
    data = text.encode() if isinstance(text, str) else text
    write("store_fuzz", name, struct.pack("<H", len(data)) + data + operations)

OPS = bytes(range(0, 256, 3)) + b"setting\\Scall\\locale\\" + bytes(range(255, 0, -7))
store_seed("no_file", b"", OPS)
store_seed("own_empty_product_key", OWN_EMPTY, OPS)
store_seed("own_factor_11_locale", OWN_11_LOCALE, OPS[::-1])
store_seed("export_utf16", utf16(crlf(EXPORT_V5)), OPS)
store_seed("wrong_types", HEADER + KEY + "\"Scall\"=hex:66,66,66,66,66,66,f0,3f,00\n\"locale\"=dword:1\n"
           "\"x\"=hex(3):01\n", OPS)
store_seed("refused_file", HEADER + KEY + "\"Scall\"=hex:66,66,66,66,6", OPS)

# StrToFloat: what an entry field holds while typing, numbers and not.
for i, text in enumerate(["1.025", "0.3", "-0.1", "1E15", "1E-5", " 2 ", "+3", ".5", "5.", "1e3", "1E-2",
                          "1e-400", "1.79769313486232E308", "4.94065645841247E-324", "123456789012345",
                          "0.333333333333333", "", "-", "abc", "1.2.3", "1e", "1,025", "inf", "1e999", "0x10",
                          "1 2"]):
    write("str_to_float_fuzz", "text_%02d" % i, text)

# FormatFloat: measured values as the target reads them from its bytes
# (the last byte picks the kind; a double's bytes little-endian before it).
def doubles(values):
    return b"".join(struct.pack("<d", v) + b"\x00" for v in reversed(values))

def hundredths(wholes):
    return b"".join(b"\x01" + struct.pack("<q", w) + b"\x01" for w in reversed(wholes))

write("format_float_fuzz", "gauge_values", doubles([45.0, 0.26, 25.8, 0.25, 0.04, -0.04, -45.0, 53.13]))
write("format_float_fuzz", "rounding_edges", doubles([12345.678, 0.95, 9.96, -0.05, 0.0, 0.15, 1e20, 5e-324]))
write("format_float_fuzz", "halves", hundredths([5, 15, 25, -25, 95, 995, -5, 1234565]))
