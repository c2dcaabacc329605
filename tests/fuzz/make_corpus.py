#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/.

Every seed is made up here: offer rows and blocks as the operator's page
gives them when copied, offer lists, number fields, code-page files and
marked odds. Run it again after changing a seed; it rewrites the folder.
The layout of each target's input is described at the top of its source.
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

CRLF = "\r\n"


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def cp1250(text):
    return text.encode("cp1250")


def utf8(text):
    return text.encode("utf-8")


# --- Copied offers -------------------------------------------------------------

SINGLE_ROWS = [
    "12345 H Alfa - Béta 1,85",
    "12346 D Gamma - Delta 3,40",
    "12347 V Epszilon - Zéta 2,10",
    "12348 1X Éta - Théta 1,25",
    "12349 X2 Ióta - Kappa 1,45",
    "23456 H Lambda - Mű 11,50",
]

NINE_LINE_BLOCK = ["12345", "12.16. 18:00", "Alfa - Béta", "H", "1,85", "D 3,40", "V 4,20", "Labdarúgás", "+12 >"]
NINE_LINE_BLOCK_2 = ["23456", "12.16. 20:30", "Győr - Pécs", "H", "2,05", "D 3,10", "V 3,55", "Kézilabda", "+8 >"]
SEVEN_LINE_BLOCK = ["12345", "12.16. 18:00", "Alfa - Béta", "H Alfa csapat 1,85", "D 3,40", "V 4,20",
                    "V Béta győz"]
SEVEN_LINE_BLOCK_2 = ["34567", "12.17. 15:00", "Szeged - Debrecen", "H", "1,60", "D 3,75", "V 5,00",
                      "V Debrecen győz"]


def offer_import_seed(layout, append=False, no_auto=False, code_page=False, comma=True, group=1,
                      text="", before=None):
    choices = layout | (4 if append else 0) | (8 if no_auto else 0) | (0x10 if code_page else 0) | \
        (0x20 if comma else 0)
    encode = cp1250 if code_page else utf8
    body = encode(text)
    if before is not None:
        body = encode(CRLF.join(before)) + b"\0" + body
    return bytes([choices, (group - 1) % 20]) + body


def offer_import_seeds():
    t = "offer_import"
    write(t, "single_load", offer_import_seed(0, text=CRLF.join(SINGLE_ROWS) + CRLF))
    write(t, "single_cp1250", offer_import_seed(0, code_page=True, group=7, text=CRLF.join(SINGLE_ROWS)))
    page = ["SORSZÁM\tEsemény\tOdds", "B", "12345\tH\tAlfa - Béta\t1,85", "  ", "B",
            "12346\tD\tGamma - Delta\t3,40", "Minimális tét: 200 Ft", "Ügyfélszolgálat"]
    write(t, "single_page_tabs_b_lines", offer_import_seed(0, group=3, text=CRLF.join(page) + CRLF))
    write(t, "single_lf_only", offer_import_seed(0, text="\n".join(SINGLE_ROWS)))
    write(t, "single_long_id", offer_import_seed(0, text=CRLF.join(["12345 H a 1,50", "123456 H b 2,00",
                                                                    "12347 H c 3,00"])))
    write(t, "single_three_outcome_rows", offer_import_seed(0, text=CRLF.join(
        ["Esemény", "H Alfa 1,85", "D 3,40", "V Béta 4,20"])))
    before = ["12345 H Alfa 1,85*01", "12346 D Gamma 3,40*01"]
    write(t, "single_append", offer_import_seed(0, append=True, group=2, before=before,
                                                text="22222 V y 2,50" + CRLF))
    write(t, "single_append_long_id", offer_import_seed(0, append=True, group=2, before=before,
                                                        text="33333 H z 2,00\r\n123456 V w 1,20"))
    write(t, "single_odd_ids", offer_import_seed(0, no_auto=True, text="1234 5 H a 1,50\r\n-1 H a 1,50\r\n"
                                                                      "12.5 H b 2,00\r\n1e3 H c 1,10\r\n99999X"))

    nine = NINE_LINE_BLOCK + NINE_LINE_BLOCK_2
    write(t, "nine_two_blocks", offer_import_seed(1, group=1, text=CRLF.join(nine) + CRLF))
    write(t, "nine_cp1250", offer_import_seed(1, code_page=True, group=19, text=CRLF.join(nine)))
    write(t, "nine_cut_short", offer_import_seed(1, text=CRLF.join(nine[:13])))
    write(t, "nine_no_more_bets_line", offer_import_seed(1, text=CRLF.join(NINE_LINE_BLOCK[:8] + ["x"])))
    write(t, "nine_long_id", offer_import_seed(1, text=CRLF.join(["123456"] + NINE_LINE_BLOCK[1:])))
    write(t, "nine_negative_id", offer_import_seed(1, text=CRLF.join(["-1"] + NINE_LINE_BLOCK[1:])))
    spaced = []
    for line in nine:
        spaced += [" " + line + "\t", "B", ""]
    write(t, "nine_b_and_blank_lines", offer_import_seed(1, text=CRLF.join(spaced)))
    no_dash = list(NINE_LINE_BLOCK_2)
    no_dash[2] = "no hyphen here"
    write(t, "nine_teams_kept", offer_import_seed(1, text=CRLF.join(NINE_LINE_BLOCK + no_dash)))
    write(t, "nine_append", offer_import_seed(1, append=True, group=5, before=before,
                                              text=CRLF.join(NINE_LINE_BLOCK)))
    write(t, "nine_not_three_outcome", offer_import_seed(1, text="12345\r\nx\r\nAlfa - Béta\r\nHazai 1,85"))

    seven = SEVEN_LINE_BLOCK + SEVEN_LINE_BLOCK_2
    write(t, "seven_two_blocks_bare_h", offer_import_seed(2, group=4, text=CRLF.join(seven) + CRLF))
    write(t, "seven_cp1250", offer_import_seed(2, code_page=True, text=CRLF.join(SEVEN_LINE_BLOCK)))
    write(t, "seven_bad_closing", offer_import_seed(2, text=CRLF.join(SEVEN_LINE_BLOCK[:6] + ["+3 >"])))
    write(t, "seven_append_bad_closing", offer_import_seed(2, append=True, before=before,
                                                           text=CRLF.join(SEVEN_LINE_BLOCK[:6] + ["+3 >"])))
    write(t, "seven_bare_h_at_end", offer_import_seed(2, text=CRLF.join(SEVEN_LINE_BLOCK[:3] + ["H"])))


# --- Offer lists for Convert ----------------------------------------------------

OFFER_LIST = [
    "12345 H Alfa 1,85*01",
    "12345 D Döntetlen 3,40*01",
    "12345 V Béta 4,20*01",
    "23456 H Győr 2,05*02",
    "23456 D Döntetlen 3,10*02",
    "23456 V Pécs 3,55*02",
    "34567 1X Szeged 1,25*03",
]


def convert_seed(comma, code_page, rows, line_end=CRLF, repeat=0):
    choices = (1 if comma else 0) | (2 if code_page else 0) | (repeat << 2)
    text = line_end.join(rows)
    return bytes([choices]) + (cp1250(text) if code_page else utf8(text))


def convert_seeds():
    t = "convert"
    write(t, "comma_rows", convert_seed(True, False, OFFER_LIST))
    write(t, "point_rows", convert_seed(False, False, [r.replace(",", ".") for r in OFFER_LIST]))
    write(t, "comma_rows_point_system", convert_seed(False, True, OFFER_LIST))
    messy = ["SORSZÁM Esemény Odds", "", "   ", "  12345 H Alfa 1,85*01  ", "12345-Alfa 1,85*01",
             "1234 H 1,5*01", " 123 H Kis 1,50*04", "12 45 H x 1,50*04", "abcde H x 1,50*04",
             "12346 D 3,40*1", "12347 V Béta 4,2O*05", "Minimális tét 200", "Ügyfél: 123"]
    write(t, "headers_and_odd_rows", convert_seed(True, True, messy, "\n"))
    write(t, "long_id", convert_seed(True, False, OFFER_LIST[:3] + ["123456 H x 2,00*01"] + OFFER_LIST[3:]))
    write(t, "short_rows", convert_seed(True, False, ["12345H1,85*01", "12345 H1,85*01", "12345 H 1,8*01",
                                                      "12345 HDV 1,85*01", "12345 H ,85*01"]))
    # Ten rows four hundred times: more rows than the table holds.
    write(t, "more_than_a_table", convert_seed(True, False, OFFER_LIST + ["45678 H x 1,50*04"] * 3, repeat=3))
    write(t, "forty_times", convert_seed(False, False, [r.replace(",", ".") for r in OFFER_LIST], repeat=2))


# --- Offer files and the offer editor's text --------------------------------------


def offerfile_seed(utf8_rows=False, lf_rows=False, data=b""):
    return bytes([(1 if utf8_rows else 0) | (2 if lf_rows else 0)]) + data


def offerfile_seeds():
    t = "offerfile"
    write(t, "saved_list", offerfile_seed(data=cp1250(CRLF.join(OFFER_LIST) + CRLF)))
    saved = ["12345 H Újpest – Győri ETO 1,85*01", "   ", "23456 V Béta 2,40*18", "34567 D Döntetlen 3,10*19"]
    write(t, "accents_group_19", offerfile_seed(data=cp1250(CRLF.join(saved) + CRLF)))
    write(t, "hand_edited_line_ends", offerfile_seed(data=cp1250("12345 H Győr 1,85*03\n\n23456 V Pécs 2,40*07\r"
                                                                 "\r\n34567 D x 3,10*20\r\n\r\n")))
    write(t, "no_final_line_end", offerfile_seed(data=cp1250("12345 H Alfa 1,85*01\r\n23456 V Béta 2,40*07")))
    ends = ["x*20", "x*99", "x*-1", "x*.5", "x* 7", "x*7", "x*1e", "x*00", "B", "", "Alfa"]
    write(t, "group_endings", offerfile_seed(lf_rows=True, data=cp1250("\n".join(ends))))
    page = ["  SORSZÁM\tEsemény\tOdds", "Ügyfélszolgálat: 123", "B", "\t12345\tH\tAlfa 1,85*01 ", "", "   ",
            "Minimális tét: 200 Ft", "23456 V Béta 2,40*02"]
    write(t, "editor_page_text", offerfile_seed(utf8_rows=True, data=utf8(CRLF.join(page))))
    write(t, "editor_lf_text", offerfile_seed(utf8_rows=True, data=utf8("\n".join(page) + "\n")))
    write(t, "rows_with_cr", offerfile_seed(utf8_rows=True, lf_rows=True,
                                            data=utf8("12345 H a\r1,50*01\n\r\n23456 V b 2,00*02\r")))
    write(t, "utf8_outside_code_page", offerfile_seed(utf8_rows=True, data=utf8("€ ✓ 😀 ﬁ\u00a0x*05\r\n\u2028y*06")))
    write(t, "undefined_bytes", offerfile_seed(data=bytes(range(0x80, 0x100)) + b"\r\n" + bytes(range(0, 0x20))))
    nbsp = ["12345 H Alfa\u00a0Beta  1,85*01", "23456 H Gamma  2,00*02\u00a0", "\u00a0 34567 D x 3,10*03 \u00a0 ",
            "\t45678 V y 1,20*04\t"]
    write(t, "no_break_spaces", offerfile_seed(data=cp1250(CRLF.join(nbsp) + CRLF)))
    write(t, "first_row_as_marks", offerfile_seed(data=cp1250("ţ˙12345 H Győr 1,85*01" + CRLF + "ď»ż23456 V*02" + CRLF)))
    write(t, "first_row_as_utf8_mark", offerfile_seed(data=cp1250("ď»ż12345 H Alfa 1,85*01" + CRLF)))
    write(t, "empty", offerfile_seed())


# --- Number fields ---------------------------------------------------------------


def numbers_seed(code_page, fields):
    text = "\n".join(fields)
    return bytes([1 if code_page else 0]) + (cp1250(text) if code_page else utf8(text))


def numbers_seeds():
    t = "numbers"
    write(t, "blanks", numbers_seed(False, [" 1 . 5", "2 5", "\t-\t3", "+ 7", " 1 2 e 3"]))
    write(t, "exponents", numbers_seed(False, ["1e5", "1E-5", "1d3", "2D+2", "1e", "1e+", "1e999", "-1e999",
                                               "1e-999", "1e0000000000000000000007"]))
    write(t, "signs_and_zero", numbers_seed(False, ["-0", "+0", "-", "+", ".", "-.5", "0.0", "00", "-0e5"]))
    write(t, "separators", numbers_seed(True, ["2,5", "1,85", "3.40", " 4,20 ", "1.2.3", "1,2,3", "..5"]))
    write(t, "stops", numbers_seed(False, ["12abc", "&H10", "&O7", "1\r2", "x1", "9 9 9 9 9X"]))
    write(t, "rounding", numbers_seed(False, ["2.675", "0.005", "0.015", "-2.5", "1.0000000000000002",
                                              "0.1", "123456.785", "99999.995"]))
    write(t, "extremes", numbers_seed(False, ["1.7976931348623157e308", "1.797693134862315e308", "2.2250738585072014e-308",
                                              "4.9e-324", "1e-310", "3.4028235e38", "3.5e38", "1.17549435e-38",
                                              "123456789012345678901234567890"]))
    write(t, "groups", numbers_seed(False, ["07", " 7", "7 ", "-1", "1.5", "2.5", "32767", "32768", "-32768",
                                            "-32768.5", "32767.5", "", "xx", "1e2", "0x10"]))
    write(t, "odds", numbers_seed(True, ["1,85", "11,50", "1.01", "999,9", "1000", "  1,5", "1,50 "]))
    write(t, "patterns", numbers_seed(False, ["0.00", "###0", "#.##", "00000", "0.0000000", "0.0.0", "#"]))


# --- Code-page files ---------------------------------------------------------------


def textfile_seed(mode, data):
    return bytes([mode]) + data


def textfile_seeds():
    t = "textfile"
    key = ["12345 H*23456 D*", "12345 H*34567 V*", "23456 D*34567 V*"]
    write(t, "key_rows_crlf", textfile_seed(0, cp1250(CRLF.join(key) + CRLF)))
    items = ['"12345 H*23456 D*",    6.29', '"Győr, Pécs","a ""b"" c"', "1.85,3.40,  4.20  ", ",,", "",
             '"no closing quote', '  "x" tail  ,y']
    write(t, "items_crlf", textfile_seed(0, cp1250(CRLF.join(items))))
    write(t, "mixed_line_ends", textfile_seed(0, b"one\r\ntwo\rthree\nfour\r\n\r\n\rfive"))
    write(t, "hungarian_cp1250", textfile_seed(0, cp1250("ŐŰőű ÁÉÍÓÖÚÜ áéíóöúü Döntetlen, győz" + CRLF)))
    write(t, "undefined_bytes", textfile_seed(0, bytes(range(0x80, 0x100)) + b"\r\n" + bytes(range(0, 0x20))))
    write(t, "utf8_marks", textfile_seed(1, utf8("\ufeffAlfa\u200b - Béta\u200e 1,85\r\n€ ✓ 😀 ﬁ\u00a0x\r\n")))
    write(t, "utf8_plain", textfile_seed(1, utf8("12345 H Alfa 1,85*01\r\n12345 D Döntetlen 3,40*01\r\n")))
    lone = struct.pack("<8H", ord("a"), 0xD83D, ord("b"), 0xDE00, 0xD83D, 0xDE00, 0x0D, 0xD800)
    write(t, "utf16_surrogates", textfile_seed(2, lone))
    write(t, "utf16_text", textfile_seed(2, "Győr, Pécs\r\n\"x,y\"".encode("utf-16-le")))
    # Files as the reader takes them: a byte-order mark says the encoding.
    write(t, "file_utf8_mark", textfile_seed(3, b"\xef\xbb\xbf" + utf8('"10","Győr, Pécs"\r\n€ 中\r\n')))
    write(t, "file_utf16le_mark", textfile_seed(3, b"\xff\xfe" + '"10",Győr\r\nPécs\n'.encode("utf-16-le") + b"x"))
    write(t, "file_utf16be_mark", textfile_seed(3, b"\xfe\xff" + '"10",Győr\rPécs'.encode("utf-16-be")))
    write(t, "file_cp1250", textfile_seed(3, b"\xef\xbb" + cp1250("Győr" + CRLF) + b"\xff\xfe"))
    write(t, "file_cp1250_as_utf16_mark", textfile_seed(3, cp1250("ţ˙12345 H Győr 1.85*01" + CRLF + "˙ţ" + CRLF)))
    write(t, "file_cp1250_as_utf8_mark", textfile_seed(3, cp1250("ď»żŐsz" + CRLF)))
    write(t, "file_utf8_mark_ascii", textfile_seed(3, b"\xef\xbb\xbf" + b"10001 H*20002 D*" + CRLF.encode()))


# --- The help text's first bytes -----------------------------------------------------

def helptext_seed(cut, rows, columns, data):
    return bytes([1 if cut else 0, rows - 1, columns - 1]) + data


def helptext_seeds():
    t = "helptext"
    help_lines = ["VARMOLA WEB - a munka sorrendje", "", "1. Vágólap betöltése: az ajánlat sorai",
                  "2. Konvertálás, majd az oddsok jelölése", "3. Kulcs készítése és mentése"]
    write(t, "help_cp1250", helptext_seed(False, 40, 120, cp1250(CRLF.join(help_lines) + CRLF)))
    write(t, "help_cut", helptext_seed(True, 3, 30, cp1250(CRLF.join(help_lines))[:70]))
    write(t, "one_long_line", helptext_seed(True, 2, 10, b"x" * 300))
    write(t, "lines_too_many", helptext_seed(False, 4, 80, cp1250("\n".join(str(i) for i in range(50)))))
    write(t, "utf8_cut_in_a_character", helptext_seed(True, 10, 40, b"\xef\xbb\xbf" + utf8("Győr\r\nPécs ő")[:-1]))
    write(t, "utf16_cut", helptext_seed(True, 10, 40, b"\xff\xfe" + "Győr\r\nPécs".encode("utf-16-le")[:-3]))
    write(t, "nul_bytes", helptext_seed(True, 5, 20, bytes(200)))
    # A Korean syllable with more trailing letters and vowel signs than a
    # cluster keeps, then trailing letters that would join what is left.
    korean = "\ud78c" + "\ud7d7" * 31 + "\u1a1a" * 27 + "\ud7d7" * 3
    write(t, "cut_cluster_joining_next", helptext_seed(False, 10, 40, b"\xff\xfe" + korean.encode("utf-16-le")))


# --- Marked odds -------------------------------------------------------------------


def keys_seed(type_, count, first_id_byte, entries):
    data = bytes([type_ - 1, count & 0xFF, count >> 8, first_id_byte])
    for step, outcome_group, odds in entries:
        data += bytes([step & 0xFF, outcome_group & 0xFF, odds & 0xFF])
    return data


def group_byte(outcome, group):
    # outcome 0-2 (H, D, V), group 1-20
    g = group - 1
    for b in range(256):
        if b % 3 == outcome and b // 3 % 48 == g:
            return b
    raise ValueError(group)


def keys_seeds():
    t = "keys"
    # Three events a group each, H D V marked: a type-3 key of one pick per event.
    entries = [(e, group_byte(o, e + 1), 14 + 6 * o) for e in range(3) for o in range(3)]
    write(t, "type3_three_events", keys_seed(3, 9, 10, entries))
    # Twelve events in twelve groups, one mark each: types 1, 2 and 12.
    entries = [(e, group_byte(0, e % 20 + 1), 10 + e) for e in range(12)]
    write(t, "type1_twelve", keys_seed(1, 12, 40, entries))
    write(t, "type2_twelve", keys_seed(2, 12, 40, entries))
    write(t, "type12_twelve_neighbours", keys_seed(12, 12, 40, entries))
    # Neighbour check: groups 1 1 2 2 3 3 ..., a type-4 key over forty marks.
    entries = [(e, group_byte(e % 3, e // 2 % 20 + 1), 8 + e % 30) for e in range(40)]
    write(t, "type4_pairs", keys_seed(4, 40, 77, entries))
    # All marks in one group: no row.
    entries = [(e, group_byte(0, 5), 12) for e in range(20)]
    write(t, "type5_one_group", keys_seed(5, 20, 3, entries))
    # A hundred marks in alternating groups: the row limit of type 6.
    entries = [(e, group_byte(e % 3, e % 2 + 1), 9) for e in range(100)]
    write(t, "type6_row_limit", keys_seed(6, 100, 200, entries))
    # Three hundred marks of twenty groups (entries used again): a type-2
    # key over the row limit.
    entries = [(e, group_byte(e % 3, e % 20 + 1), 5 + e) for e in range(50)]
    write(t, "type2_row_limit", keys_seed(2, 300, 120, entries))
    # A thousand marks of a type-1 key; odds 0 and 1e20 among them.
    entries = [(e * 5, group_byte(e % 3, e % 20 + 1), [0, 255, 16, 30][e % 4]) for e in range(40)]
    write(t, "type1_thousand", keys_seed(1, 1000, 250, entries))
    # Group texts that are not two digits (" 7", "7 ", "xx", ...).
    entries = [(e, 3 * (40 + e % 8) + e % 3, 20) for e in range(16)]
    write(t, "type3_odd_groups", keys_seed(3, 16, 90, entries))
    write(t, "type7_odd_groups", keys_seed(7, 16, 90, entries))


# --- Key files ---------------------------------------------------------------------

def keyfile_seeds():
    t = "keyfile"
    type3 = ["10001 H*10002 D*10003 V*", "10001 H*10002 D*10004 H*", "10001 H*10003 V*10004 H*"]
    write(t, "type3", cp1250(CRLF.join(type3) + CRLF))
    write(t, "no_last_line_end", cp1250(CRLF.join(type3)))
    write(t, "two_digit_codes", cp1250("1234510*5432102*" + CRLF))
    write(t, "last_star_missing", cp1250("12345 H*23456 D" + CRLF + "30000 H*23456 VX" + CRLF))
    write(t, "lower_case", cp1250("12345 h*23456 D*" + CRLF))
    write(t, "foreign", cp1250("Kulcs: 12345-H, 23456-D" + CRLF + "12345 H 23456 D" + CRLF + CRLF +
                               "\t" + CRLF + "12345 1*54321 2*" + CRLF))
    write(t, "lf_only", cp1250("12345 H*\n23456 D*\n"))
    write(t, "quoted", cp1250('"12345 H*,23456 D*"' + CRLF + "12345 H*,23456 D*" + CRLF))
    write(t, "accents", cp1250("őű 12345 V*ÁÉ" + CRLF))
    fixed = ["10001 H*10002 D*20001 H*2000210*", "10001 H*10004 V*20001 H*2000210*"]
    write(t, "fixed_picks", cp1250(CRLF.join(fixed) + CRLF))


# --- Key files for the filtering program -------------------------------------------

def filterkey_seeds():
    t = "filterkey"
    type3 = ["10001 H*10002 D*10003 V*", "10001 H*10002 D*10004 H*", "10001 H*10003 V*10004 H*"]
    write(t, "type3", cp1250(CRLF.join(type3) + CRLF))
    write(t, "unsorted_picks", cp1250("23456 D*12345 H*" + CRLF + "40000 H*10000 D*30000 V*" + CRLF))
    write(t, "same_event_twice", cp1250("12345 V*12345 D*12345 H*" + CRLF))
    write(t, "third_item_letter", cp1250("12345 H*" + CRLF + "23456 D*" + CRLF + "34567 X*" + CRLF))
    write(t, "lower_case", cp1250("12345 h*23456 D*" + CRLF))
    write(t, "digit_codes", cp1250("1234510*5432102*" + CRLF))
    write(t, "last_star_missing", cp1250("12345 H*" + CRLF + "30000 H*23456 VX" + CRLF + "12345 H*23456 D" + CRLF))
    write(t, "blank_line_inside", cp1250("12345 H*" + CRLF + CRLF + "23456 D*" + CRLF))
    write(t, "commas", cp1250("12345 H*,23456 D*" + CRLF + "34567 V*,,45678 H*" + CRLF))
    write(t, "quoted", cp1250('"23456 D*12345 H*"' + CRLF + '"12345 H*,23456 D*"' + CRLF))
    write(t, "short_ids", cp1250("1234 H*" + CRLF + "1234A H*12345 X*" + CRLF + "12345 H*23456 D*3" + CRLF))
    write(t, "event_zero", cp1250("00000 H*00005 D*" + CRLF + "00009 V*00000 D*" + CRLF))
    rows = ["".join("%05d %s*" % (99999 - 1999 * (r * 10 + k), "HDV"[(r + k) % 3]) for k in range(9, -1, -1))
            for r in range(5)]
    write(t, "fifty_events", cp1250(CRLF.join(rows) + CRLF))
    write(t, "accents", cp1250("12345 H*" + CRLF + "12345 Ő*" + CRLF))
    write(t, "line_ends", cp1250("12345 H*\n23456 D*\r34567 V*\r\n\r\n  \t"))
    write(t, "empty", b"")


# --- Key files for the printing program --------------------------------------------

def printkey_seeds():
    t = "printkey"
    type3 = ["10001 H*10002 D*10003 V*", "10001 H*10002 D*10004 H*", "10001 H*10003 V*1000410*"]
    write(t, "type3", cp1250(CRLF.join(type3) + CRLF))
    write(t, "blank_lines_first", cp1250(CRLF + "   " + CRLF + CRLF + "12345 H*23456 D*" + CRLF))
    write(t, "lines_skipped_between", cp1250("12345 H*" + CRLF + CRLF + "kulcs vege" + CRLF + "\t" + CRLF +
                                             "***" + CRLF + "23456 D*" + CRLF))
    write(t, "foreign", cp1250("Kulcs: 12345-H, 23456-D" + CRLF + "12345 H 23456 D" + CRLF +
                               "1234510 5432102" + CRLF))
    write(t, "two_digits_later", cp1250("12345 H*" + CRLF + "23456 D*" + CRLF + "12" + CRLF + "34567 V*" + CRLF))
    two = ["%05d H*%05d D*" % (10000 + i, 20000 + i) for i in range(4)]
    write(t, "fifth_row_three_picks", cp1250(CRLF.join(two + ["30000 H*30001 D*30002 V*"] + two[:1]) + CRLF))
    write(t, "lower_case_first", cp1250("12345 h*" + CRLF + "23456 D*" + CRLF))
    write(t, "one_digit_codes", cp1250("1234515*" + CRLF + "12345 1*54321 2*" + CRLF))
    write(t, "cut_short", cp1250("12345 H 23456" + CRLF))
    write(t, "tab_first", cp1250("\t" + CRLF + "12345 H*" + CRLF))
    write(t, "line_ends", cp1250("12345 H*\r23456 D*\n\r\n34567 V*\n\r"))
    write(t, "accents", cp1250("őrült tippek" + CRLF + "12345 V*ÁÉ" + CRLF + "Győr 23456-H" + CRLF +
                               "Hódmező" + CRLF))
    row = "".join("%05d %s*" % (10001 + k, "HDV"[k % 3]) for k in range(20))
    write(t, "twenty_picks", cp1250(CRLF.join([row] * 3) + CRLF))
    write(t, "only_blank", cp1250(CRLF + "  " + CRLF))
    write(t, "empty", b"")


# --- Print settings files ----------------------------------------------------------

def settings_seed(mark=0, fields=False, utf=False, text=""):
    choices = mark | (4 if fields else 0) | (8 if utf else 0)
    return bytes([choices]) + (utf8(text) if utf else cp1250(text))


def settings_seeds():
    t = "settings"
    write(t, "saved", settings_seed(text="0,0,60,1,0,0,0,0,0,0,0,0,0" + CRLF))
    write(t, "mark_two_fine", settings_seed(text="0,0,0,2,1,2,3,4,5,6,7,8,9" + CRLF))
    write(t, "negative_lf", settings_seed(text="-5.5,-53,45,0,0,0,0,0,0,0,0,0,0\n"))
    write(t, "short", settings_seed(mark=1, text="3,4"))
    write(t, "empty", settings_seed(mark=2, text=""))
    write(t, "mark_halves", settings_seed(text="1,2,3,2.5" + CRLF + "1,2,3,1.5,\"0.5\",abc,7"))
    write(t, "quoted", settings_seed(text='"abc","0,5","72"," 1 ","060",,"",x1,2 mm' + CRLF))
    write(t, "number_forms", settings_seed(text="060,+1.50,.5,1,-.25,1e3,2D1,-0,007.100,1e308,4.9e-324,"
                                                 "1e999,123456789012345678" + CRLF))
    write(t, "more_items", settings_seed(text="1,2,3,0,5,6,7,8,9,10,11,12,13,14,15" + CRLF + "16,17" + CRLF))
    write(t, "accents_utf8", settings_seed(utf=True, text="ő,Ű,60,1,é" + CRLF))
    write(t, "typed_fields", settings_seed(mark=1, fields=True, text="-5,5| 3 mm|45||0,25|1,5,2| -0,5 |abc|0|12.|.5|-0|1e20"))
    write(t, "typed_rows_zero", settings_seed(fields=True, text="0|0|0"))
    write(t, "typed_extremes", settings_seed(mark=2, fields=True, text="1.7976931348623157e308|4.9e-324|1e-320|"
                                                                     "|0.30000000000000004|99999999999999999|1e15|"
                                                                     "-1e-7|2,675|1e999|-1e999|1\r\n2|\"3\""))


# --- Results files -----------------------------------------------------------------

def results_seed(offer_row_count, text):
    return struct.pack("<H", offer_row_count) + cp1250(text)


def results_seeds():
    t = "results"
    write(t, "saved", results_seed(20, " 2 " + CRLF + " 5 " + CRLF + " 11 " + CRLF))
    write(t, "spacing_and_commas", results_seed(20, "11" + CRLF + "   2   " + CRLF + "3,7" + CRLF))
    write(t, "out_of_range", results_seed(7, " 0 " + CRLF + "-2" + CRLF + "7" + CRLF + "x" + CRLF + "1000" + CRLF))
    write(t, "twice", results_seed(1001, " 5 " + CRLF + " 5 " + CRLF + "1000" + CRLF))
    write(t, "no_table", results_seed(0, " 2 " + CRLF))
    write(t, "fractions", results_seed(30, "2.5" + CRLF + "3.5" + CRLF + "1e1" + CRLF + '"4"' + CRLF))
    write(t, "empty", results_seed(20, ""))


# --- Factory key files -------------------------------------------------------------

def patterns_seed(marks, text, sharing=0):
    # marks 0-119; sharing 0-2 chooses how the events share ban groups
    return bytes([sharing * 120 + marks]) + cp1250(text)


def patterns_seeds():
    t = "patterns"
    write(t, "three_patterns", patterns_seed(5, "001 002 003" + CRLF + "002 004" + CRLF + "003 005 001" + CRLF))
    write(t, "commas_and_quotes", patterns_seed(6, "001,002" + CRLF + '"001 002,003"' + CRLF + "004 005 006"))
    write(t, "index_outside", patterns_seed(3, "001 002" + CRLF + "001 004" + CRLF))
    write(t, "zero_negative_no_number", patterns_seed(3, "000" + CRLF + "-01 002" + CRLF + "abc" + CRLF))
    write(t, "short_fragments", patterns_seed(10, "001 002 00" + CRLF + "01" + CRLF + "7" + CRLF + CRLF +
                                              "001 002 003 4" + CRLF + "1  " + CRLF))
    write(t, "lone_line_ends", patterns_seed(8, "001 002\n003 004\r005\n\n  006 007  "))
    # Events 6 and 7, 13 and 14 share a group: one mark twice, the group's
    # marks side by side and apart, and rows that keep the ban.
    clashing = ["001 001", "006 007", "006 002 007", "013 001 002 014", "002 003 004", "005 010 015 020"]
    write(t, "shared_groups", patterns_seed(20, CRLF.join(clashing) + CRLF))
    write(t, "five_groups", patterns_seed(12, CRLF.join(clashing + ["001 002 003 004 005"]) + CRLF, sharing=1))
    write(t, "codeless_events", patterns_seed(15, CRLF.join(["005 010", "004 009 014", "001 002"]) + CRLF,
                                              sharing=2))
    rows = [" ".join("%03d" % ((r * 7 + k * 11) % 119 + 1) for k in range(1 + r % 10)) for r in range(60)]
    write(t, "long_key", patterns_seed(119, CRLF.join(rows) + CRLF, sharing=1))
    write(t, "no_marks", patterns_seed(0, "001" + CRLF))
    # Marks 9 and 19 have odds 1e20: products past the range of a float.
    write(t, "huge_odds", patterns_seed(20, "009 001" + CRLF + "009 019" + CRLF + "007 009 019 002" + CRLF))
    write(t, "empty", patterns_seed(4, ""))


# --- Key descriptions --------------------------------------------------------------

def descriptions_seeds():
    t = "descriptions"
    index = ["01_05_03 Egyesek", "02_02_02", "03_05_01 Tippmix 5 esemény", "03_12_01 Nagy kulcs, ötös",
             "04_08_02  két szóköz  "]
    write(t, "index", cp1250(CRLF.join(index) + CRLF))
    write(t, "one_underscore", cp1250(CRLF.join(["07_12abc x", "07_12345", "7_3x  99 z", "1_2"]) + CRLF))
    write(t, "no_underscore", cp1250(CRLF.join(["abcdefgh", "12345678 x", "", "5", "3 tipp  x"]) + CRLF))
    write(t, "underscore_runs", cp1250(CRLF.join(["01__5___ y", "01_05___", "_05_03xy", "1_2_3_4x", "1__",
                                                  "________"]) + CRLF))
    write(t, "wide_numbers", cp1250(CRLF.join(["100_5_3x tail", "-2_-1_-3", "2.6_1.4_", "1e1_2_3x",
                                               "9e99_1_1", "1000_5_3 z", "1 2_ 3_ 4 x"]) + CRLF))
    write(t, "file_names", cp1250(CRLF.join(["../../etc/passwd", "..", ".", "a\\b", "..abc", "03_05_01 Tip/x",
                                             "/", "a..b", ".. "]) + CRLF))
    write(t, "accents", cp1250("03_05_01 Győr – Pécs őű" + CRLF + "ÁÉ_ÍÓ_ÖÚ Ü" + CRLF))
    write(t, "line_ends", b"03_05_01 a\n\n01_02_03 b\r05_05_05\r\n\x00_1_2\x81\x98")
    write(t, "empty", b"")


# --- Optimal list files ------------------------------------------------------------

def optilist_seed(key_set=0, derived=False, step=1, suffix=0, text=""):
    # key_set 0-3 the target's fixed key rows; derived: key rows made from the
    # items, every step-th (1-4), with suffix 0-3
    choices = key_set | (4 if derived else 0) | ((step - 1) << 3) | (suffix << 5)
    return bytes([choices]) + cp1250(text)


def optilist_seeds():
    t = "optilist"
    lead = "2018.05.12 Sz 3.15 Ab"  # 21 characters before the row
    row1, row2 = "12345 H*23456 D*", "12345 V*23456 D*"
    write(t, "rows_in_order", optilist_seed(text=CRLF.join([lead + row1, lead + row2]) + CRLF))
    write(t, "passed_over", optilist_seed(text=CRLF.join([lead + row2, lead + row1, lead + row2, lead + row2]) + CRLF))
    write(t, "beginning_of_row", optilist_seed(text=CRLF.join([lead + "12345 H", lead + "  12345 V*  ", lead + "9"])))
    type3 = ["10001 H*10002 D*10003 V*", "10001 H*10002 D*10004 H*", "10001 H*10003 V*1000410*"]
    write(t, "type3_commas", optilist_seed(key_set=1, text=",".join(lead + r for r in type3) + CRLF))
    write(t, "type3_quoted", optilist_seed(key_set=1, text=CRLF.join('"' + lead + r + '"' for r in type3[:2]) +
                                           CRLF + '"' + lead + type3[2] + ', 1,85"' + CRLF + '"' + lead + type3[2]))
    write(t, "short_items", optilist_seed(text="x" + CRLF + lead + CRLF + "," + CRLF + lead[:20] + CRLF))
    write(t, "no_rows", optilist_seed(key_set=2, text=lead + row1 + CRLF))
    write(t, "blank_and_empty_rows", optilist_seed(key_set=3, text=CRLF.join(
        [lead + " 12345 H*", lead + "12345 H* ", lead, lead + "\t23456 D*", lead + "23456"]) + CRLF))
    items = ["2019.01.%02d Győr %d,5  %05d %s*" % (d, d, 10000 + d, "HDV"[d % 3]) for d in range(1, 13)]
    write(t, "derived_every_item", optilist_seed(derived=True, text=CRLF.join(items) + CRLF))
    write(t, "derived_every_third", optilist_seed(key_set=1, derived=True, step=3, suffix=1,
                                                  text=CRLF.join(items) + CRLF))
    write(t, "derived_blanks", optilist_seed(derived=True, step=2, suffix=2, text="\n".join(items) + "\r"))
    write(t, "derived_longer_row", optilist_seed(key_set=3, derived=True, step=4, suffix=3,
                                                 text=CRLF.join(items + [lead + "őű ÁÉ"]) + CRLF))
    write(t, "line_ends", optilist_seed(text=lead + row1 + "\r" + lead + row2 + "\n\r\n" + lead + row2))
    write(t, "empty", optilist_seed())


# --- What a printer reports about its paper ----------------------------------------

def ipp_value(tag, name, value):
    return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value


def ipp_integer(name, *values):
    out = b""
    for i, v in enumerate(values):
        out += ipp_value(0x21, name if i == 0 else b"", struct.pack(">i", v))
    return out


def ipp_keyword(name, *values):
    out = b""
    for i, v in enumerate(values):
        out += ipp_value(0x44, name if i == 0 else b"", v)
    return out


def ipp_collection_body(members):
    """The members of a collection, each (name, encoded value with an empty
    name), and its end."""
    out = b""
    for member, value in members:
        out += ipp_value(0x4A, b"", member) + value
    return out + ipp_value(0x37, b"", b"")


def ipp_collection(name, *collections):
    out = b""
    for i, members in enumerate(collections):
        out += ipp_value(0x34, name if i == 0 else b"", b"") + ipp_collection_body(members)
    return out


def member_integer(v):
    return ipp_value(0x21, b"", struct.pack(">i", v))


def member_keyword(v):
    return ipp_value(0x44, b"", v)


def member_collection(members):
    return ipp_value(0x34, b"", b"") + ipp_collection_body(members)


def media_col(x, y, name=None, margins=None, source=None):
    members = []
    if x is not None:
        members.append((b"media-size", member_collection([(b"x-dimension", member_integer(x)),
                                                          (b"y-dimension", member_integer(y))])))
    if name:
        members.append((b"media-size-name", member_keyword(name)))
    if margins:
        for side, v in zip((b"left", b"top", b"right", b"bottom"), margins):
            members.append((b"media-" + side + b"-margin", member_integer(v)))
    if source:
        members.append((b"media-source", member_keyword(source)))
    return members


def ipp_answer(printer_attributes, status=0, message=None):
    head = struct.pack(">BBHI", 2, 0, status, 1)
    operation = (b"\x01" + ipp_value(0x47, b"attributes-charset", b"utf-8") +
                 ipp_value(0x48, b"attributes-natural-language", b"en"))
    if message is not None:
        operation += ipp_value(0x41, b"status-message", message)
    return head + operation + b"\x04" + printer_attributes + b"\x03"


def printerpaper_seeds():
    t = "printerpaper"
    supported = (ipp_integer(b"media-left-margin-supported", 0, 300) + ipp_integer(b"media-top-margin-supported", 0, 850) +
                 ipp_integer(b"media-right-margin-supported", 0, 1200) +
                 ipp_integer(b"media-bottom-margin-supported", 0, 423))
    legal = media_col(21590, 35560, b"na_legal_8.5x14in", (300, 850, 1200, 423))
    write(t, "legal_default", bytes([0]) + ipp_answer(ipp_keyword(b"media-default", b"na_legal_8.5x14in") + supported +
                                                   ipp_collection(b"media-col-default", legal)))
    write(t, "default_without_margins",
          bytes([0]) + ipp_answer(supported + ipp_collection(b"media-col-default", media_col(21000, 29700))))
    write(t, "keyword_only", bytes([0]) + ipp_answer(ipp_keyword(b"media-default", b"iso_a4_210x297mm") + supported +
                                                  ipp_collection(b"media-col-default",
                                                                 media_col(None, None, source=b"main"))))
    database = ipp_collection(b"media-col-database", legal,
                              media_col(21000, 29700, b"iso_a4_210x297mm", (500, 400, 700, 600)),
                              media_col(14800, 21000, b"iso_a5_148x210mm", (0, 0, 0, 0)))
    for choice, name in ((1 << 2, "asked_a4"), (2 << 2, "asked_legal"), (3 << 2, "asked_letter"),
                         (4 << 2, "asked_tray_and_a5"), (5 << 2, "asked_custom"), (6 << 2, "asked_pwg_custom")):
        write(t, name, bytes([choice]) + ipp_answer(supported + database +
                                                    ipp_keyword(b"media-default", b"na_letter_8.5x11in")))
    write(t, "tiny_and_huge", bytes([0]) + ipp_answer(ipp_collection(b"media-col-default",
                                                                    media_col(1, 1, b"tiny", (-5, 0, 0, 0)))))
    write(t, "area_too_wide", bytes([0]) + ipp_answer(ipp_collection(b"media-col-default",
                                                                    media_col(10000, 10000, b"x", (6000, 0, 6000, 0)))))
    write(t, "nothing", bytes([0]) + ipp_answer(b""))
    write(t, "busy", bytes([0]) + ipp_answer(b"", 0x0507, b"The server is busy."))
    write(t, "not_accepting", bytes([0]) + ipp_answer(b"", 0x0506, b'Destination "Varprinto" is not accepting jobs.'))
    write(t, "no_status_at_all", bytes([0]) + ipp_answer(b"", 0x3F00, b"\x01\x02 0x3f00"))
    write(t, "status_name_only", bytes([0]) + ipp_answer(b"", 0x0406, b"client-error-not-found"))
    write(t, "sign_in_ways", bytes([0x20]) + b'Negotiate, Digest realm="a, b", nonce="x", Basic realm="CUPS"')
    write(t, "sign_in_unquoted", bytes([0x20]) + b'Basic realm="open, PeerCred')
    model = lambda flags, *v: bytes([flags]) + struct.pack("<6d", *v)
    write(t, "model_a4", model(1, 595, 842, 12, 12, 583, 824))
    write(t, "model_no_area", model(3, 595, 842, 0, 0, 0, 0))
    write(t, "model_upside_down", model(1, 595, 842, 12, 824, 583, 12))
    write(t, "model_beyond", model(1, 595, 842, -20, 12, 583, 900))
    write(t, "model_not_numbers", model(1, float("nan"), 842, 0, float("inf"), 583, 824))


def printermodel_seeds():
    t = "printermodel"
    # A model of every kind of entry counted, a quoted value over lines, a
    # comment; then the same with CR line ends.
    ppd = (b'*PPD-Adobe: "4.3"\n*FormatVersion: "4.3"\n*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n'
           b'*PCFileName: "VTEST.PPD"\n*ModelName: "Teszt"\n*NickName: "Teszt"\n*OpenGroup: General/Altalanos\n'
           b'*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: "<</PageSize[595 842]>>'
           b'setpagedevice"\n*PageSize Kupon: "x"\n*CloseUI: *PageSize\n*OpenSubGroup: Extra\n'
           b'*OpenUI *Duplex: PickOne\n*Duplex None: ""\n*CloseUI: *Duplex\n*CloseSubGroup: Extra\n'
           b'*CloseGroup: General\n*InputSlot Tray1: ""\n*ImageableArea A4/A4: "10 20 565 802"\n'
           b'*PaperDimension A4/A4: "595 842"\n*CustomPageSize True: "pop pop pop\n*NotAnEntry\n setpagedevice"\n'
           b'*ParamCustomPageSize Width: 1 points 36 1000\n*% a comment\n*JCLOpenUI *JCLTray: PickOne\n'
           b'*JCLTray A: ""\n*JCLCloseUI: *JCLTray\n')
    write(t, "model", ppd)
    write(t, "model_cr", ppd.replace(b"\n", b"\r"))


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    offer_import_seeds()
    convert_seeds()
    offerfile_seeds()
    numbers_seeds()
    textfile_seeds()
    helptext_seeds()
    keys_seeds()
    keyfile_seeds()
    results_seeds()
    patterns_seeds()
    descriptions_seeds()
    filterkey_seeds()
    printkey_seeds()
    settings_seeds()
    optilist_seeds()
    printerpaper_seeds()
    printermodel_seeds()


if __name__ == "__main__":
    main()
