#!/usr/bin/env python3
"""Writes the seed inputs of each fuzz target into corpus/<target>/.

The seeds are the documented cases of each input: typed lines and keys, the
screen's edge cases as operation streams, option texts, typed numbers. Run it
again after changing a target's input encoding; libFuzzer grows the corpus
from here.
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(here, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("latin-1")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(bytes(data))


# Screen model: byte 0 picks 40 columns when odd; then operations
# 0 put, 1 write, 2 endLine, 3 cursorBack, 4 clear, 5 scroll, 6 put to the row's end,
# 7 one byte, 8 frame. A text is a length byte (mod columns + 6) and bytes.
def screen_ops(columns, ops):
    out = [1 if columns == 40 else 0]
    for op in ops:
        out += op
    return out


def text(op, body):
    return [op, len(body)] + list(body.encode("latin-1"))


END, BACK, CLEAR, SCROLL, FRAME = [2], [3], [4], [5], [8, 0]


def to_row_end(columns_left):
    return [6] + [0x41 + i % 26 for i in range(columns_left)]


def screen_seeds():
    yield "row80_then_end", screen_ops(80, [text(1, "A" * 80), END, FRAME])
    lines = [text(1, "line %02d" % i) + END for i in range(23)]
    yield "wrap_on_row24_double_scroll", screen_ops(80, lines + [text(1, "B" * 80), FRAME, END, FRAME])
    yield "fit_rule_40_columns", screen_ops(40, [text(0, "C" * 11), text(1, "C" * 30), FRAME])
    yield "fit_rule_saved_line", screen_ops(80, [text(1, "Flight Plan created Commander.  Saved under: "),
                                                 text(1, "D" * 36), END, text(1, "E" * 81), FRAME])
    yield "cursor_back_across_row", screen_ops(80, [text(0, "F" * 81), BACK, BACK, BACK, [7, 0x20], BACK, FRAME])
    yield "controls_are_glyphs", screen_ops(80, [text(1, "\x07\x08\x09\x0a\x0d\xf8"), END, FRAME])
    yield "row_end_on_row24", screen_ops(80, lines + [text(0, "G" * 7), to_row_end(73), FRAME, [7, 0x47], FRAME])
    yield "empty_text_while_wrap_pending", screen_ops(80, lines + [text(0, "H" * 80), [1, 0], FRAME, CLEAR, FRAME])
    yield "screenful_scrolls", screen_ops(40, [text(1, "I" * 39) + END for _ in range(60)] + [SCROLL, FRAME])


# Presenter: byte 0 settings (odd: 40 columns), terminal columns 40 + b % 100,
# rows 24 + b % 20; then 0/1 write, 2 put, 3/4 endLine, 5 cursorBack,
# 6 clear (when the next byte is a multiple of 4), 7 resize (10 + b % 130 by
# 1 + b % 49; then a byte with bit 2: the rows kept, and one odd: painted at
# once), 8/9 frame (next byte odd: cursor shown).
def presenter_seeds():
    def frame(cursor=0):
        return [8, cursor]

    plan = []
    for i in range(30):
        plan += text(0, "Waypoint %d 12\xf8 34" % i) + [3]
        if i % 7 == 0:
            plan += frame()
    yield "plan_scrolling_80x25", [0, 40, 1] + plan + frame(1)
    yield "plan_40_columns", [1, 20, 1] + plan + frame()
    yield "resize_narrow", [0, 40, 1] + plan[:200] + frame() + [7, 30, 20] + plan[200:] + frame(1)
    yield "short_terminal", [0, 45, 0] + [7, 70, 15] + plan + frame()
    yield "clear_and_glyphs", [0, 40, 1] + text(0, "".join(chr(b) for b in range(256))[:85]) + frame(1) + [6, 0] + frame()
    yield "many_scrolls_one_frame", [0, 40, 1] + [3] * 60 + text(0, "x") + frame(1)
    # Rows fed at 59 columns, then brought back from the scrollback at 125:
    # their right-hand columns were never shown.
    yield "widened_while_fed", [0, 40, 1] + [3] * 20 + text(1, " " * 70 + "xy") + [3] * 6 + \
        [7, 49, 50, 2, 0] + frame() + [7, 115, 17, 2, 0] + frame()
    # Rows fed on a terminal made short, then one taller by more rows than
    # its scrollback holds: the rows it brought back stand above their place.
    yield "taller_than_its_scrollback", [0, 40, 1] + [3] * 10 + text(1, "xy") + [3] * 13 + frame() + \
        [7, 87, 7, 0, 1] + [3] * 4 + frame() + [7, 112, 18, 2, 0] + frame()
    # Rows shown from column 34 on a 47-column terminal go into its scrollback
    # as it gets one row high; fed at 108, brought back at 135 columns.
    yield "cut_rows_pushed_by_a_shrink", [0, 40, 1] + [3] * 16 + text(1, "ab") + [3] * 5 + text(1, " " * 79) + \
        frame(1) + [7, 37, 20, 2, 1] + [7, 98, 0, 2, 0] + [3] * 3 + frame() + [7, 125, 10, 2, 0] + frame()
    # A 42-row terminal made one row high takes the plan's last row into its
    # scrollback, and shows it again; made taller, it brings back both.
    yield "shown_again_after_a_shrink", [0, 40, 18] + [3] * 24 + text(1, "kkkk") + frame() + \
        [7, 107, 0, 2, 1] + [3] + frame() + [7, 107, 9, 2, 0] + frame()
    # Rows that change after they were last drawn, then come back from the
    # scrollback of a 90-column terminal made one row high: the 'x' at the
    # end of row 19 (or 23) is drawn once they are back. Written while the
    # row is in the scrollback; written before the row leaves as the terminal
    # gets shorter; written after the row came back.
    yield "changed_in_the_scrollback", [0, 40, 1] + [3] * 19 + frame(1) + [7, 80, 0, 2, 0] + [5] + text(2, "x") + \
        [3] * 5 + frame() + [7, 80, 17, 2, 0] + frame()
    yield "changed_as_it_left", [0, 40, 1] + [3] * 24 + frame() + [5] + text(2, "x") + \
        [7, 80, 0, 2, 0] + [7, 80, 10, 2, 0] + frame()
    yield "changed_after_it_came_back", [0, 40, 1] + [3] * 24 + frame() + [7, 80, 0, 2, 0] + [3] * 2 + frame() + \
        [7, 80, 10, 2, 0] + frame() + [5] + text(2, "x") + frame()


def key_seeds():
    T, S = 0, 1  # terminal, stream
    yield "code_line", [T] + list(b"1234\r")
    yield "pipe_dialogue", [S] + list(b"plan.txt\n1234\r\n5\r")
    yield "fields", [T] + list(b"  -12.5  , 7\r&HFF\r1,000\rabc\r")
    yield "editing", [T] + list(b"12\x7f\x08\x1b[D3\x1b[C4\x1b\r")
    yield "lone_escape", [T] + list(b"ab\x1b")
    yield "function_keys", [T] + list(b"\x1bOP\x1b[15~\x1b[[A\x1b[1;5D\x1bOD\x1b[H\x1b[2~")
    yield "alt_keys", [T] + list("\x1ba\x1b\u00e9x".encode())
    yield "utf8", [T] + list("10\u00b0 \u00e9\u20ac\U0001F600\r".encode())
    yield "broken_utf8", [S] + [0xC3, 0x28, 0xE2, 0x82, 0xF0, 0x80, 0x80, 0xFF, 0xC0, 0xAF, 0x0D]
    yield "quoted_names", [T] + list(b'  plan.txt  \r"a,b"\r"open\ra,b\r')
    yield "long_line", [T] + list(b"9" * 300) + [0x0D]
    yield "ctrl_keys", [T] + [0x09, 0x1A, 0x00, 0x1C, 0x0A, 0x0D]


def main():
    for name, data in screen_seeds():
        write("screen_model", name, data)
    for name, data in presenter_seeds():
        write("presenter", name, data)
    for name, data in key_seeds():
        write("key_decoder", name, data)
    for target, seeds in extra_seeds():
        for name, data in seeds:
            write(target, name, data)


def number_seeds():
    typed = ["1234", "-0.25", ".5", "5.", "1.5E3", "1D2", "1e-3", "12abc", "1.2.3", "1Ex", "abc", "", "-", "-0",
             "- 5", "&H1F", "&HFFFF", "&17", "&B101", "&H", "&H10000", "&H8000", "&12", "&O777", "&Q17", "&hff",
             "123456789012345678901", "1234567890123456789", "1E5000", "1E-5000", "1E39", "-1E39", "32767.9999",
             "-32768.0001", "3.4028235677973366E+38", "3.4028234E38", "1.401298E-45", "7E-46", "1.1754944E-38",
             "123456789012345678E-4940", "0." + "0" * 40 + "1", "9" * 60, "1E+", "1e-", "+12.5", "0.1",
             "1234.5678", "1234568.5", "0.00000015", "0.01234567", "16777217", "2.5E-8", "1E9999", "1E10000"]
    for i, text in enumerate(typed):
        yield "typed_%02d" % i, text


def serial_seeds():
    options = ["", "9600,N,8,1", "1200,,,,RS,LF", "75", "110,O,5", "115200,M,8,2,CS,DS,CD", "300,S,7,1,CS500,DS0,CD65535",
               "19200,E,6,2,PE,DT,LF,RS", " 9600, N,\t8,\n1", "2400,,,", "9600,X", "9600,N,9", "9600,N,8,3", "CS100",
               "9600,N,8,1,CS99999999", "9600,N,8,1,XX", "9600,N,8,1,", ",,,,LF", "4800,n,8,1,lf"]
    for i, text in enumerate(options):
        yield "options_%02d" % i, text


# Line input: settings (1: 40 columns, 2: stream keys, 4: a prompt, 8: cursor
# shown before, 40h: no "? ", 80h: stay on the line), lines written before,
# prompt length and bytes, typed length (x4 from 128) and bytes, then one byte
# per field step (odd: number, even: text).
def line_seeds():
    def statement(settings, typed, steps, before=2, prompt=b"Enter Filename: "):
        if len(typed) < 128:
            length = [len(typed)]
        else:  # lengths from 512 on count in fours
            typed = typed + b"x" * (-len(typed) % 4)
            length = [len(typed) // 4]
        return [settings, before, len(prompt)] + list(prompt) + length + list(typed) + steps

    NUMBER, TEXT = [1], [0]
    yield "enter_alone", statement(0, b"\r", NUMBER + TEXT)
    yield "number_and_comma", statement(0, b"  -12.5  , 7\r", NUMBER * 3)
    yield "thousands_comma", statement(0, b"1,000\r", NUMBER * 2)
    yield "radix", statement(2, b"&HFF\n", NUMBER)
    yield "not_a_number", statement(0, b"abc\r", NUMBER + TEXT)
    yield "file_names", statement(4, b'  plan.txt  \r', TEXT)
    yield "quoted_comma", statement(4, b'"a,b"  , c\r', TEXT * 3)
    yield "open_quote", statement(4, b'"a,b\r', TEXT * 2)
    yield "comma_field", statement(4, b"a,b\r", TEXT * 2)
    yield "arrow_in_number", statement(0, b"12\x1b[C3\r", NUMBER * 2)
    yield "backspace_left_esc", statement(0, b"12\x7f3\x1b[D4\x1b\x1b[A5\r", NUMBER)
    yield "full_line_40", statement(1, b"7" * 300 + b"\x7f\x7f8\r" + b"x" * 208, NUMBER + TEXT, before=23)
    yield "wrap_and_erase", statement(5, b"x" * 95 + b"\x7f" * 30 + b"\r", TEXT, before=26)
    yield "no_question_stay", statement(0xC4, b"5\r", NUMBER, prompt=b"P" * 90)
    yield "end_without_enter", statement(2, b"42", NUMBER)


# Output file: operations 0 open (number, name choice), 1 text, 2 line end,
# 3 number (4 bytes), 4 write out, 5 closeAll, 6 a text over a buffer, 7 the
# end sequence's close; each file call takes a decision byte (200 on: a
# failure, 200-209 on writes: a short write). Zeros are successes.
def output_file_seeds():
    ok = [0] * 6  # decisions for an open, a create and the queries
    def open_(number, name):
        return [0, number, name] + ok
    def text(number, body):
        return [1, number, len(body)] + list(body)
    plan = open_(0, 0) + text(0, b"THE STAR SYSTEMS") + [2, 0, 0] + text(0, b"Sol 0,0") + [2, 0, 0]
    yield "plan_then_close", plan + [3, 0, 0x44, 0x9A, 0x40, 0x00, 0] + [5, 0, 0, 0]
    yield "disk_full_mid_plan", plan + [6, 0, 9, 230] + [5, 0, 0, 0]
    yield "short_write_then_full", plan + [6, 0, 9, 205, 210] + [5, 0]
    yield "close_fails", plan + [5, 0, 0, 215]
    yield "devices", open_(1, 3) + text(1, b"null") + open_(2, 5) + text(2, b"screen") + [2, 2] + open_(0, 6) + text(0, b"cons") + [5, 0]
    yield "bad_names", open_(0, 8) + open_(0, 9) + open_(0, 10) + open_(0, 7)
    yield "reopen_empties", plan + [5, 0, 0, 0] + open_(0, 1) + text(0, b"again") + [5, 0, 0, 0]
    yield "open_fails", [0, 0, 0, 201] + [0, 0, 0, 0, 205]
    yield "two_numbers", open_(0, 0) + open_(1, 2) + text(0, b"one") + text(1, b"two") + [4, 0, 0, 0] + [5, 0, 0, 0, 0, 0]
    yield "already_open", open_(0, 0) + open_(0, 2) + [5, 0]


def extra_seeds():
    return [("output_file", output_file_seeds()), ("line_input", line_seeds()), ("number", number_seeds()), ("serial_options", serial_seeds())]


if __name__ == "__main__":
    sys.exit(main())
