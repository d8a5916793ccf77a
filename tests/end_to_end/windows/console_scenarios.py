#!/usr/bin/python3
"""tolvar.exe in Wine's cmd, as a Windows user meets it: typed at cmd's
prompt in a console (tmux), judged by the screen and by ERRORLEVEL.

    console_scenarios.py TOLVAR_EXE SCENARIO...   (WINEPREFIX set)
    console_scenarios.py --list
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_console import WineConsole, let_time_pass, windows_path  # noqa: E402

failures = []


def check(condition, message, console=None):
    if not condition:
        failures.append(message + ("\n" + console.screen() if console else ""))


def columns(row, first, last):
    """Columns first..last (1-based) of a row of text."""
    return row.ljust(last)[first - 1:last]


def start(console, exe):
    console.type("set T=" + windows_path(exe))


def waiting(console, command):
    """Types `command` on a cleared console and waits for its wait to begin."""
    console.clear()
    console.type(command)
    console.wait_for_text("seconds for file -")


def ended_by_a_key(console, command, key="x", seconds=30):
    """Presses `key` in the wait and waits for cmd's prompt after `command`."""
    console.press(key)
    console.wait_for_prompt_after(command, seconds)


def the_window_is_painted_with_its_glyphs_and_colours(console, exe):
    start(console, exe)
    console.run("%T%")
    rows = console.rows_text()
    check(columns(rows[6], 8, 22) == "╔═╡Tolvar 1.0╞═", "the frame's top and title", console)
    check(columns(rows[6], 72, 72) == "╗", "the top right corner", console)
    check(columns(rows[16], 8, 9) == "╚═", "the bottom left corner", console)
    check(columns(rows[15], 47, 72) == "Tolvar by the Tolvar team║", "the maker's line", console)
    check(columns(rows[14], 26, 39) == "Free Memory - ", "the free memory", console)
    cells = console.rows_cells()
    # The window bright yellow on cyan, the shadow blue on black.
    _, foreground, background = cells[6][7]
    check((foreground, background) == (93, 46), "frame colours %r" % ((foreground, background),))
    for row, column in ((18, 20), (18, 69), (8, 6), (12, 7)):
        _, foreground, background = cells[row - 1][column - 1]
        check((foreground, background) == (34, 40),
              "shadow colours at row %d column %d: %r" % (row, column, (foreground, background)))
    check(console.level() == 0, "an empty tail ends with level 0", console)


def a_key_ends_the_wait_with_level_1_and_leaves_nothing_behind(console, exe):
    start(console, exe)
    for key in ("x", "F1", "Up"):
        waiting(console, "%T% /F:NOPE.TXT /D:1")
        ended_by_a_key(console, "%T% /F:NOPE.TXT /D:1", key)
        rows = console.rows_text()
        check(sum(map(console.bare_prompt, rows)) == 1 and rows.count(console.prompt) == 1,
              "after %s, nothing typed at the prompt" % key, console)
        check(console.level() == 1, "%s ends the wait with level 1" % key, console)


def a_key_ends_a_long_pause_at_once(console, exe):
    # A minute between tests: the end must come from the key, not the pause.
    start(console, exe)
    command = "%T% /F:NOPE.TXT /D:60"
    console.type(command)
    console.wait_for_text("seconds for file -")
    let_time_pass(1)  # the key comes well inside the pause, not as it begins
    ended_by_a_key(console, command, seconds=15)
    check(console.level() == 1, "the key ends the wait with level 1", console)


def a_found_file_types_the_command_at_the_prompt_once(console, exe):
    start(console, exe)
    command = "%T% /F:REPORT.TXT /D:1 /R:echo ran-it^>^>RAN.LOG"
    console.type(command)
    console.wait_for_text("seconds for file -")
    open(console.path("REPORT.TXT"), "w").close()
    console.wait_for_prompt_after("echo ran-it>>RAN.LOG", 20)
    rows = console.rows_text()
    check(rows.count(console.prompt + "echo ran-it>>RAN.LOG") == 1,
          "the command stands at cmd's prompt once", console)
    with open(console.path("RAN.LOG"), "rb") as log:
        check(log.read() == b"ran-it\r\n", "the command ran once")
    check(console.level() == 3, "a found file ends with level 3", console)


def a_file_moved_in_is_found_within_moments_at_the_default_interval(console, exe):
    # Tests 30 s apart: a command that runs well within that came from the
    # watch. The directory is made after the wait began, so the watch moves
    # down into it first.
    start(console, exe)
    console.clear()  # the command's line stays above the window
    command = "%T% /F:INBOX\\REPORT.TXT /R:echo ran-it^>^>RAN.LOG"
    console.type(command)
    console.wait_for_text("seconds for file -")
    console.wait_for(lambda: re.search(r"\d\d:\d\d:\d\d", console.rows_text()[8]), 10,
                     "the first status line")
    os.mkdir(console.path("inbox"))
    with open(console.path("report.part"), "w") as part:
        part.write("contents")
    os.rename(console.path("report.part"), console.path("inbox/report.txt"))
    console.wait_for_prompt_after("echo ran-it>>RAN.LOG", 15)
    check(console.level() == 3, "a found file ends with level 3", console)


def with_the_watch_off_a_file_moved_in_waits_for_the_next_test(console, exe):
    start(console, exe)
    console.type("set TOLVAR_ARRIVAL_WATCH=off")
    console.clear()  # the command's line stays above the window
    command = "%T% /F:REPORT.TXT /R:echo ran-it^>^>RAN.LOG"
    console.type(command)
    console.wait_for_text("seconds for file -")
    console.wait_for(lambda: re.search(r"\d\d:\d\d:\d\d", console.rows_text()[8]), 10,
                     "the first status line")
    with open(console.path("report.part"), "w") as part:
        part.write("contents")
    os.rename(console.path("report.part"), console.path("report.txt"))
    let_time_pass(3)  # the next test is 30 s away
    check(not os.path.exists(console.path("RAN.LOG")), "no test before the interval's end", console)
    console.press("x")
    console.wait_for_prompt_after(command, 15)
    check(console.level() == 1, "the key ends the wait", console)


def a_time_out_runs_the_time_out_command_with_level_2(console, exe):
    start(console, exe)
    console.type("%T% /F:NOPE.TXT /D:5 /M:1 /C:echo timed-out")
    console.wait_for_text("seconds for file -")
    console.wait_for_prompt_after("echo timed-out", 100)
    check("timed-out" in console.rows_text(), "the time-out command ran", console)
    check(console.level() == 2, "a time-out ends with level 2", console)


def an_error_reports_waits_for_a_key_and_ends_with_255(console, exe):
    start(console, exe)
    command = "%T% /F:NOPE.TXT /D:99999"
    console.type(command)
    console.wait_for_text("Hit any key to return to system")
    report = [row for row in console.rows_text() if "Overflow" in row]
    check(len(report) == 1 and re.match(
        r"Overflow in module TOLVAR   at address [0-9A-F]{4}:[0-9A-F]{4}", report[0].strip()),
        "the error's report", console)

    def ended():
        rows = console.rows_text()
        typed = rows.index(console.prompt + command)
        return any(row.startswith(console.prompt) for row in rows[typed + 1:])
    # Keys typed while the prompt is still being put up are thrown away:
    # press until one is taken, then clear what cmd got of the rest.
    console.press_until("q", ended, 30, "the end of the program")
    console.press("BSpace", "BSpace")
    check(console.level() == 255, "an error ends with 255", console)


def drive_letters_name_files_in_any_case(console, exe):
    start(console, exe)
    open(console.path("Here.txt"), "w").close()
    here = windows_path(console.directory)
    console.type("set H=" + here.lower())
    for name in ("%H%\\HERE.TXT", "%H%\\*.TXT", "Z:HERE.TXT", "C:\\WINDOWS\\SYSTEM32\\CMD.EXE"):
        console.run("%T% /F:" + name)
        check(console.level() == 3, name + " is found", console)
    for name in ("%H%\\NOPE.TXT", "Q:\\HERE.TXT"):
        waiting(console, "%T% /F:" + name + " /D:1")
        ended_by_a_key(console, "%T% /F:" + name + " /D:1")
        check(console.level() == 1, name + " is not found", console)


def redirected_input_is_read_as_keys(console, exe):
    start(console, exe)
    with open(console.path("KEY.TXT"), "w") as key:
        key.write("y")
    for command, level in (("%T% /F:NOPE.TXT /D:1 < NUL", 0),
                           ("%T% /F:NOPE.TXT /D:1 < KEY.TXT", 1),
                           ("echo y| %T% /F:NOPE.TXT /D:1", 1),
                           ("type NUL | %T% /F:NOPE.TXT /D:1", 0)):
        console.run(command)
        check(console.level() == level, "%s ends with %d" % (command, level), console)


def the_end_of_redirected_input_is_told_below_the_window(console, exe):
    start(console, exe)
    console.run("%T% /F:NOPE.TXT /D:1 < NUL")
    rows = console.rows_text()
    told = "tolvar: standard input ended the wait (level 0);"
    check(not any("tolvar:" in row for row in rows[:17]), "told inside the window", console)
    check(columns(rows[16], 8, 9) == "╚═", "the bottom left corner", console)
    check(any(row.startswith(told) for row in rows[17:]), "told below the window", console)
    check(console.level() == 0, "the end of the input ends with level 0", console)


def a_batch_file_branches_on_the_level(console, exe):
    start(console, exe)
    open(console.path("HERE.TXT"), "w").close()
    with open(console.path("WAIT.BAT"), "w", newline="\r\n") as batch:
        batch.write("@echo off\n"
                    "%T% /D:1 /M:1 /F:%*\n"
                    "IF ERRORLEVEL 4 GOTO FAILED\n"
                    "IF ERRORLEVEL 3 GOTO FOUND\n"
                    "IF ERRORLEVEL 2 GOTO LATE\n"
                    "echo stopped-by-a-key\n"
                    "GOTO END\n"
                    ":FOUND\n"
                    "echo found-it\n"
                    "GOTO END\n"
                    ":LATE\n"
                    "echo too-late\n"
                    "GOTO END\n"
                    ":FAILED\n"
                    "echo failed\n"
                    ":END\n")
    for arguments, branch in (("HERE.TXT", "found-it"), ("HERE.TXT /D:99999", "failed")):
        console.clear()
        console.type("WAIT " + arguments)
        if branch == "failed":
            console.wait_for_text("Hit any key to return to system")
            # Keys typed while the prompt is still being put up are thrown away.
            console.press_until("q", lambda: branch in console.rows_text(), 30, "the branch")
        console.wait_for_prompt_after("WAIT " + arguments)
        check(branch in console.rows_text(), "the batch file took the %s branch" % branch, console)


def output_to_a_file_keeps_its_lines_and_a_run_command_starts_a_line_of_its_own(console, exe):
    # The status line is left open; a command run through cmd writes to the
    # same file and must not be glued to it.
    start(console, exe)
    open(console.path("HERE.TXT"), "w").close()
    console.type("set TOLVAR_DELIVERY=run")
    console.run("%T% /F:HERE.TXT /R:echo ran-it > LOG.TXT")
    with open(console.path("LOG.TXT"), "rb") as log:
        lines = log.read().split(b"\r\n")
    check(lines[0] == b"Tolvar by the Tolvar teamFree Memory - 61424 bytes"
          and lines[1].startswith(b"Testing every 30 seconds for file -HERE.TXT")
          and re.fullmatch(rb"\d\d-\d\d-\d{4} {16}\d\d:\d\d:\d\d", lines[1][43:]) is not None,
          "the log's lines end in CR LF: %r" % lines)
    check(lines[2:] == [b"ran-it", b""], "the command's output on a line of its own: %r" % lines)
    check(console.level() == 3, "a found file ends with level 3", console)


def ctrl_c_under_wine_gives_the_terminal_back(console, exe):
    # Wine turns Ctrl-C into a signal that ends cmd and the program alike
    # (on Windows, with processed input off, it is a key): all that can be
    # seen here is that the terminal is left as it was.
    start(console, exe)
    console.type("%T% /F:NOPE.TXT /D:1")
    console.wait_for_text("seconds for file -")
    console.press("C-c")
    console.wait_for(lambda: any(re.search(r"tty=\w+ cmd=", row) for row in console.rows_text()),
                     20, "the end of cmd")
    check(any("tty=same" in row for row in console.rows_text()),
          "the terminal's settings are what they were", console)


def without_a_console_it_runs_as_without_a_terminal(_, exe):
    exe = os.path.abspath(exe)
    work = os.path.dirname(exe)
    dump = os.path.join(work, "tolvar-screen.txt")
    open(os.path.join(work, "HERE.TXT"), "w").close()
    environment = dict(os.environ, WINEDEBUG="-all", TOLVAR_SCREEN_DUMP=windows_path(dump))
    # The command looks for the dump: the final screen is written before it runs.
    ended = subprocess.run(["wine", exe, "/F:HERE.TXT", "/R:if", "exist", "tolvar-screen.txt",
                            "echo", "found-after-the-dump"], cwd=work,
                           stdin=subprocess.DEVNULL, capture_output=True, env=environment,
                           start_new_session=True, timeout=60)
    check(ended.returncode == 3, "found without a console: level %d" % ended.returncode)
    check(b"Testing every 30 seconds for file -" in ended.stdout, "console text on standard output")
    check(b"found-after-the-dump" in ended.stdout.split(b"HERE.TXT")[-1],
          "the command ran through cmd /c, after the dump was written")
    check(os.path.exists(dump), "the final screen dumped")
    for option, answer in (("--help", b"Usage: tolvar [/F:file]"), ("--version", b"tolvar 1.0")):
        asked = subprocess.run(["wine", exe, option], cwd=work, stdin=subprocess.DEVNULL,
                               capture_output=True, env=environment, start_new_session=True,
                               timeout=60)
        check(asked.returncode == 0 and asked.stdout.startswith(answer),
              "%s alone: %d %r" % (option, asked.returncode, asked.stdout[:40]))
    if os.path.exists(dump):
        with open(dump, encoding="utf-8") as screen:
            check("Tolvar 1.0" in screen.read(), "the dump shows the window")
        os.remove(dump)
    os.remove(os.path.join(work, "HERE.TXT"))


def what_cannot_be_written_is_told_once_and_the_level_stays(_, exe):
    # Standard output on a full device, the dump into a folder: each is told
    # in one line on standard error, and the level is the run's own. (Names
    # of its own: other scenarios share the folder at the same time.)
    exe = os.path.abspath(exe)
    work = os.path.dirname(exe)
    folder = os.path.join(work, "TOLDDUMP")
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(work, "TOLDHERE.TXT"), "w").close()
    environment = dict(os.environ, WINEDEBUG="-all", TOLVAR_SCREEN_DUMP="TOLDDUMP")
    for arguments, level in ((["/F:TOLDHERE.TXT"], 3), (["/D:40000"], 255)):
        with open("/dev/full", "wb") as full:
            ended = subprocess.run(["wine", exe] + arguments, cwd=work, stdin=subprocess.DEVNULL,
                                   stdout=full, stderr=subprocess.PIPE, env=environment,
                                   start_new_session=True, timeout=60)
        lines = ended.stderr.decode("utf-8", "replace").splitlines()
        check(ended.returncode == level, "%s: level %d" % (arguments, ended.returncode))
        check(len(lines) == 2 and lines[0].startswith("tolvar: standard output not written: ")
              and lines[1].startswith("tolvar: screen dump not written to TOLDDUMP: "),
              "%s: each failure told once: %r" % (arguments, lines))
    check(os.listdir(folder) == [], "nothing left in the folder")
    check(not [name for name in os.listdir(work) if name.startswith("tolvar-")
               and name.endswith(".tmp")], "no new file left beside it")
    os.rmdir(folder)
    os.remove(os.path.join(work, "TOLDHERE.TXT"))


def a_prompt_on_the_last_row_scrolls_the_rows_above_it_up_one_line(console, exe):
    # Twenty lines end with cmd's prompt on the 24th row, so the program
    # starts with the cursor on the 25th: the rows above it move up by one,
    # the typed line with them, before the window is drawn.
    start(console, exe)
    console.run("for /L %i in (1,1,20) do @echo line%i")
    command = "%T% /F:NOPE.TXT /D:1"
    console.type(command)
    console.wait_for_text("seconds for file -")
    rows = console.rows_text()
    check(rows[22] == console.prompt + command and rows[23] == "",
          "the typed line moved up from row 24 to row 23", console)
    check(rows[0].endswith("@echo line%i") and rows[1] == "line1",
          "the top row scrolled away", console)
    console.press("x")
    console.wait_for_prompt_after(command)
    check(console.level() == 1, "the key ends the wait with level 1", console)


def a_command_too_long_for_cmd_is_told_and_not_run(console, exe):
    # cmd takes 8190 characters a line; a longer command is neither cut nor
    # dropped without a word. Run without the console, in the console's own
    # fresh directory.
    open(console.path("HERE.TXT"), "w").close()
    environment = dict(os.environ, WINEDEBUG="-all")
    ended = subprocess.run(["wine", os.path.abspath(exe), "/F:HERE.TXT", "/R:echo", "x" * 8200],
                           cwd=console.directory, stdin=subprocess.DEVNULL, capture_output=True,
                           env=environment, start_new_session=True, timeout=60)
    check(ended.returncode == 3, "found: level %d" % ended.returncode)
    check(b"xxxxxxxxxx" not in ended.stdout.split(b"HERE.TXT")[-1], "nothing ran")
    check(ended.stderr.startswith(b"tolvar: command not delivered: "),
          "told on standard error: %r" % ended.stderr[:120])


def runs_in_a_console_of_its_own(name, console_name, program, ran, settings=lambda exe: [],
                                 check_nothing_told=True):
    """A scenario: the program started as `program(exe)` has the console to
    itself (with `settings(exe)` in its environment), finds its file and
    runs its command once, which leaves `ran` in RAN.LOG; and, where
    `check_nothing_told`, nothing is told."""
    def scenario(_, exe):
        with WineConsole(console_name, program=program(exe), settings=settings(exe)) as console:
            console.wait_for_text("seconds for file -")
            open(console.path("HERE.TXT"), "w").close()
            check(console.ended_with() == 3, name + ": a found file ends with level 3", console)
            log = console.path("RAN.LOG")
            check(os.path.exists(log) and open(log, "rb").read() == ran,
                  name + ": the command ran once", console)
            if check_nothing_told:
                check(not any(row.startswith("tolvar: ") for row in console.rows_text()),
                      name + ": nothing told", console)
    scenario.__name__ = name
    return scenario


# Started straight from a shell, Wine gives the program a console of its
# own, as Windows does to one started from a shortcut or the Run box: no
# cmd is there to read a typed command once the program has ended.
# `wine tolvar.exe` by name: the console holds Wine's launcher and the
# program and closes with them, so no command interpreter reads it after
# the program, whatever else shares it.
# `wine cmd /c "tolvar ..."`, as a scheduled task or another program starts
# it: the parent is cmd on the same console, but one started to run that
# line and end, so nothing would read a typed command. The carets keep the
# redirection in the command, as the user means it.
RUNS_IN_A_CONSOLE_OF_ITS_OWN = (
    runs_in_a_console_of_its_own(
        "a_program_alone_on_its_console_runs_the_command", "alone",
        lambda exe: [windows_path(exe), "/F:HERE.TXT", "/D:1", "/R:echo ran-it>RAN.LOG"],
        b"ran-it\r\n", check_nothing_told=False),
    runs_in_a_console_of_its_own(
        "started_by_name_from_a_unix_shell_the_command_runs_rather_than_being_typed", "byname",
        lambda exe: [os.path.basename(exe), "/F:HERE.TXT", "/D:1", "/R:echo ran>RAN.LOG"],
        b"ran\r\n",
        settings=lambda exe: ["WINEPATH=" + windows_path(os.path.dirname(os.path.abspath(exe)))]),
    runs_in_a_console_of_its_own(
        "started_by_cmd_c_from_a_unix_shell_the_command_runs_once", "cmdc",
        lambda exe: ["cmd", "/c",
                     windows_path(exe) + " /F:HERE.TXT /D:1 /R:echo ran^>^>RAN.LOG"],
        b"ran\r\n"),
)
alone, started_by_name_from_a_unix_shell_the_command_runs_rather_than_being_typed, \
    started_by_cmd_c_from_a_unix_shell_the_command_runs_once = RUNS_IN_A_CONSOLE_OF_ITS_OWN


def a_program_alone_on_its_console_runs_the_command_rather_than_typing_it(_, exe):
    # Alone on its console, typing forced finds no one to type for: it is
    # told, and nothing runs.
    alone(_, exe)
    program = [windows_path(exe), "/F:HERE.TXT", "/D:1", "/R:echo ran-it>RAN.LOG"]
    with WineConsole("typed", program=program, settings=["TOLVAR_DELIVERY=type"]) as console:
        console.wait_for_text("seconds for file -")
        open(console.path("HERE.TXT"), "w").close()
        check(console.ended_with() == 3, "typing forced: level 3", console)
        check(any(row.startswith("tolvar: command not delivered: ") for row in console.rows_text()),
              "typing forced: told that the command was not delivered", console)
        check(not os.path.exists(console.path("RAN.LOG")), "typing forced: nothing ran", console)


def typed_command_keeps_its_letters(name, text):
    """A scenario: a found file types `echo TEXT` at cmd's prompt, and cmd
    runs it as written."""
    def scenario(console, exe):
        start(console, exe)
        console.type("%T% /F:REPORT.TXT /D:1 /R:echo " + text)
        console.wait_for_text("seconds for file -")
        open(console.path("REPORT.TXT"), "w").close()
        console.wait_for_prompt_after("echo " + text, 20)
        check(text in console.rows_text(), "cmd ran the command as it was written", console)
    scenario.__name__ = name
    return scenario


# Letters beyond ASCII; and letters that all have a code page 437 form, so
# that the program holds the tail in those codes.
a_typed_command_keeps_its_letters_beyond_ascii, a_typed_command_in_code_page_437_keeps_its_letters = (
    typed_command_keeps_its_letters(name, text) for name, text in (
        ("a_typed_command_keeps_its_letters_beyond_ascii", "café €"),
        ("a_typed_command_in_code_page_437_keeps_its_letters", "résumé ÉTÉ"),
    ))


def with_input_redirected_the_console_keeps_ctrl_c_a_signal(console, exe):
    # Keys then come from standard input, so the console's own input is not
    # taken over: Ctrl-C there still stops the program. A helper runs the
    # program with an empty pipe for its input (Wine's cmd runs the two sides
    # of a "|" one after the other), reads the console's mode once the window
    # shows, and closes the pipe, which ends the program.
    start(console, exe)
    probe = os.path.join(os.path.dirname(os.path.abspath(exe)), "tolvar_console_probe.exe")
    console.type("set P=" + windows_path(probe))
    console.clear()
    console.type("%P% GO.TXT MODE.TXT %T% /F:NOPE.TXT /D:1")
    console.wait_for_text("seconds for file -")
    open(console.path("GO.TXT"), "w").close()
    # The end of input leaves the cursor where it was, inside the window,
    # and cmd's prompt comes back there, below the typed line.
    console.wait_for(lambda: any(map(console.bare_prompt, console.rows_text()[2:])), 30,
                     "cmd's prompt")
    with open(console.path("MODE.TXT")) as mode:
        check(mode.read() == "processed=1\n", "Ctrl-C is still a signal", console)
    check(console.level() == 0, "the end of its input ends the program with 0", console)


def a_tall_console_keeps_every_line_when_the_view_scrolls(console, exe):
    # A 40-row console with the prompt below its 25th row: the screen is the
    # 25 rows that end there, and the start scrolls them; the rows above the
    # screen move up with them, so every line stays, in order.
    start(console, exe)
    console.run("for /L %i in (1,1,26) do @echo line %i")
    command = "%T% /F:NOPE.TXT /D:1"
    console.type(command)
    console.wait_for_text("seconds for file -")
    rows = console.rows_text()
    first = [n for n, row in enumerate(rows) if re.match(r"line 1(\D|$)", row)]
    check(len(first) == 1, "line 1 is there once", console)
    if first:
        for number in range(1, 27):
            row = rows[first[0] + number - 1]
            check(re.match(r"line %d(\D|$)" % number, row),
                  "line %d on the row below line %d" % (number, number - 1), console)
        check(any(row.startswith(console.prompt + command) for row in rows[first[0] + 26:]),
              "the typed line below the last line", console)
    console.press("x")
    console.wait_for_prompt_after(command)
    check(console.level() == 1, "the key ends the wait with level 1", console)


def a_console_with_scroll_back_moves_its_view_and_keeps_every_line(console, exe):
    # A buffer taller than its window, as a console with scroll-back has.
    # The prompt ends on the 24th row, so the start's scroll (the cursor on
    # the 25th) moves the view down one row over the spare rows below it,
    # and every line keeps its place in the buffer. The helper reads the
    # buffer back, the key that ends the wait leaving its command for cmd.
    start(console, exe)
    helper = os.path.join(os.path.dirname(os.path.abspath(exe)), "tolvar_console_buffer.exe")
    console.type("set B=" + windows_path(helper))
    console.run("%B% tall 300")
    console.run("for /L %i in (1,1,20) do @echo line%i")
    console.type("%T% /F:NOPE.TXT /D:1")
    console.wait_for_text("seconds for file -")
    shown = console.path("SHOWN.TXT")
    console.type("x%B% show " + windows_path(shown))

    def read_back():
        return open(shown, encoding="utf-8").read().split("\n") if os.path.exists(shown) else []
    # The window's place and 40 rows, each ended.
    console.wait_for(lambda: len(read_back()) == 42, 30, "the buffer read back")
    rows = read_back()
    check(rows[0] == "window=1", "the view moved down one row: %r" % rows[0])
    check(rows[2].startswith(console.prompt + "for /L"), "the typed line kept its row: %r" % rows[2])
    for number in range(1, 21):
        check(rows[number + 2].startswith("line%d" % number),
              "line %d kept its row: %r" % (number, rows[number + 2]))


def the_shadow_falls_on_the_users_text(console, exe):
    # Lines of digits fill the rows the window and its shadow cover: the
    # shadow shows them in its own colours, the window hides them.
    start(console, exe)
    digits = ("0123456789" * 8)[:79]
    console.type("set D=" + digits)
    console.run("for /L %i in (1,1,20) do @echo %D%")
    console.type("%T% /F:NOPE.TXT /D:1")
    console.wait_for_text("seconds for file -")
    cells = console.rows_cells()
    for row, column in ((18, 20), (18, 69), (8, 6), (12, 7)):
        check(cells[row - 1][column - 1] == (digits[column - 1], 34, 40),
              "the shadow at row %d column %d: %r" % (row, column, cells[row - 1][column - 1]),
              console)
    check(cells[11][19][0] == " ", "the window's inside is blank", console)
    console.press("x")
    console.wait_for_prompt_after("%T% /F:NOPE.TXT /D:1")


def a_name_beyond_ascii_shows_centred_by_characters_and_is_found(console, exe):
    # "É" is one cell and one character (code page 437's 0x90): eight
    # characters start at column (78 - 8) / 2 = 35. The system spells the
    # file in lower case.
    start(console, exe)
    command = "%T% /F:CAFÉ.TXT /D:1"
    console.type(command)
    console.wait_for_text("seconds for file -")
    rows = console.rows_text()
    check(columns(rows[12], 34, 43) == " CAFÉ.TXT ", "the name centred by characters", console)
    open(console.path("café.txt"), "w").close()
    console.wait_for_prompt_after(command, 20)
    check(console.level() == 3, "the file is found: level 3", console)


def a_tail_of_tabs_names_no_file(console, exe):
    # Tabs after the blank that ends the program's name are part of the
    # tail, as on the PC: no switch in it, level 4.
    start(console, exe)
    with open(console.path("TABS.BAT"), "w", newline="\r\n") as batch:
        batch.write("@%T% \t\t\n")
    console.run("TABS")
    check(console.level() == 4, "a tail of tabs ends with level 4", console)


# Scenarios that want a console taller and wider than the PC's screen.
TALL_SCENARIOS = {"a_tall_console_keeps_every_line_when_the_view_scrolls"}
TALL_CONSOLE = {"rows": 40, "columns": 120}

SCENARIOS = {f.__name__: f for f in (
    the_window_is_painted_with_its_glyphs_and_colours,
    a_key_ends_the_wait_with_level_1_and_leaves_nothing_behind,
    a_key_ends_a_long_pause_at_once,
    a_found_file_types_the_command_at_the_prompt_once,
    a_file_moved_in_is_found_within_moments_at_the_default_interval,
    with_the_watch_off_a_file_moved_in_waits_for_the_next_test,
    a_time_out_runs_the_time_out_command_with_level_2,
    an_error_reports_waits_for_a_key_and_ends_with_255,
    drive_letters_name_files_in_any_case,
    redirected_input_is_read_as_keys,
    the_end_of_redirected_input_is_told_below_the_window,
    a_batch_file_branches_on_the_level,
    output_to_a_file_keeps_its_lines_and_a_run_command_starts_a_line_of_its_own,
    ctrl_c_under_wine_gives_the_terminal_back,
    without_a_console_it_runs_as_without_a_terminal,
    what_cannot_be_written_is_told_once_and_the_level_stays,
    a_command_too_long_for_cmd_is_told_and_not_run,
    a_prompt_on_the_last_row_scrolls_the_rows_above_it_up_one_line,
    a_program_alone_on_its_console_runs_the_command_rather_than_typing_it,
    a_typed_command_keeps_its_letters_beyond_ascii,
    a_typed_command_in_code_page_437_keeps_its_letters,
    started_by_name_from_a_unix_shell_the_command_runs_rather_than_being_typed,
    started_by_cmd_c_from_a_unix_shell_the_command_runs_once,
    with_input_redirected_the_console_keeps_ctrl_c_a_signal,
    a_tall_console_keeps_every_line_when_the_view_scrolls,
    a_console_with_scroll_back_moves_its_view_and_keeps_every_line,
    the_shadow_falls_on_the_users_text,
    a_name_beyond_ascii_shows_centred_by_characters_and_is_found,
    a_tail_of_tabs_names_no_file,
)}


def main(arguments):
    if arguments[:1] == ["--list"]:
        print("\n".join(SCENARIOS))
        return 0
    exe, names = arguments[0], arguments[1:] or list(SCENARIOS)
    for name in names:
        size = TALL_CONSOLE if name in TALL_SCENARIOS else {}
        with WineConsole(name.split("_")[1][:8], **size) as console:
            try:
                SCENARIOS[name](console, exe)
            except AssertionError as error:
                failures.append("%s: %s" % (name, error))
    for failure in failures:
        print("FAILED:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
