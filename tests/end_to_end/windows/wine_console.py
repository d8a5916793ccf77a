"""Wine's cmd in a tmux pane, as a user meets it: commands typed at its
prompt, the screen read back with its colours, the ERRORLEVEL asked of cmd.

Each console gets a tmux server of its own and a fresh working directory.
cmd runs under a small shell that reports, once cmd has ended, whether the
terminal's settings are what they were before Wine took it.
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

SGR = re.compile(r"\x1b\[([0-9;]*)m")
ESCAPE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b[()][0-9A-Za-z]|\x1b[=>]")


def windows_path(path):
    """The name Wine's Z: drive gives a host path."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def let_time_pass(seconds):
    """Lets `seconds` pass, where nothing happening meanwhile is the point or
    one thing must come well after another; a scenario waits for what it
    needs with wait_for."""
    time.sleep(seconds)


def coloured_cells(line):
    """The cells of one captured row, each (character, foreground, background)
    as SGR numbers: 39 and 49 for the terminal's own colours."""
    cells = []
    foreground, background = 39, 49
    at = 0
    while at < len(line):
        match = SGR.match(line, at)
        if match:
            codes = [int(code) if code else 0 for code in match.group(1).split(";")]
            index = 0
            while index < len(codes):
                code = codes[index]
                if code == 0:
                    foreground, background = 39, 49
                elif 30 <= code <= 37 or 90 <= code <= 97 or code == 39:
                    foreground = code
                elif 40 <= code <= 47 or 100 <= code <= 107 or code == 49:
                    background = code
                elif code in (38, 48):
                    index += 2 if codes[index + 1:index + 2] == [5] else 4
                index += 1
            at = match.end()
            continue
        other = ESCAPE.match(line, at)
        if other:
            at = other.end()
            continue
        cells.append((line[at], foreground, background))
        at += 1
    return cells


class WineConsole:
    def __init__(self, name, rows=30, columns=80, program=None, settings=()):
        """`program`: the words of a Windows program to run in the console in
        cmd's stead, straight from the shell, so that it has the console to
        itself; `settings`: NAME=value pairs for its environment."""
        self.rows = rows
        self.columns = columns
        self.directory = tempfile.mkdtemp(prefix="tw-" + name + "-", dir="/tmp")
        self.socket = "tolvar-wine-%d-%s" % (os.getpid(), name)
        started = "wine " + " ".join(shlex.quote(word) for word in program or ["cmd"])
        shell = (
            "trap : INT; a=$(stty -g); " + started + "; s=$?;"
            ' if [ "$a" = "$(stty -g)" ]; then r=same; else r=changed; fi;'
            ' echo "tty=$r cmd=$s"; exec sleep 3600'
        )
        environment = [
            "WINEPREFIX=" + os.environ["WINEPREFIX"],
            "WINEDEBUG=-all",
            "TERM=xterm-256color",
            "LANG=C.UTF-8",
            "PATH=" + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME=" + os.environ.get("HOME", "/root"),
            *settings,
        ]
        self._tmux(
            "-f", "/dev/null", "new-session", "-d", "-s", "console",
            "-x", str(columns), "-y", str(rows), "-c", self.directory,
            "env", "-i", *environment, "sh", "-c", shell,
        )
        self._tmux("set-option", "-g", "status", "off")
        self.prompt = windows_path(self.directory) + ">"
        if program is None:
            self.wait_for(lambda: any(row == self.prompt for row in self.rows_text()), 60,
                          "cmd's first prompt")

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(self.directory, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def _tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket, *arguments], check=True,
                              stdout=subprocess.PIPE, text=True).stdout

    def path(self, name):
        return os.path.join(self.directory, name)

    def type(self, text, enter=True):
        """Types `text` at the console, then Enter."""
        self._tmux("send-keys", "-t", "console", "-l", text)
        if enter:
            self._tmux("send-keys", "-t", "console", "Enter")

    def press(self, *keys):
        """Presses keys by their tmux names: "x", "F1", "C-c"."""
        self._tmux("send-keys", "-t", "console", *keys)

    def rows_text(self):
        captured = self._tmux("capture-pane", "-p", "-t", "console").split("\n")
        captured = [row.rstrip() for row in captured[: self.rows]]
        return captured + [""] * (self.rows - len(captured))

    def rows_cells(self):
        # -N keeps the blanks at a row's end, which carry colours too.
        captured = self._tmux("capture-pane", "-p", "-e", "-N", "-t", "console").split("\n")
        return [coloured_cells(row) for row in captured[: self.rows]]

    def screen(self):
        return "\n".join("%2d|%s" % (n + 1, row) for n, row in enumerate(self.rows_text()))

    def wait_for(self, condition, seconds, what):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() >= deadline:
                raise AssertionError(
                    "no %s within %d s; the screen:\n%s" % (what, seconds, self.screen()))
            time.sleep(0.1)


    def press_until(self, key, condition, seconds, what, interval=3):
        """Presses `key` until `condition` holds, giving each press `interval`
        seconds to be taken, for a program that throws away keys pressed
        too early."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.press(key)
            try:
                self.wait_for(condition, interval, what)
                return
            except AssertionError:
                pass
        self.wait_for(condition, 0, what)

    def wait_for_text(self, text, seconds=30):
        self.wait_for(lambda: any(text in row for row in self.rows_text()), seconds, repr(text))

    def prompt_count(self):
        return sum(1 for row in self.rows_text() if row.startswith(self.prompt))

    def run(self, command, seconds=30):
        """Types a command and waits for cmd's next prompt."""
        self.clear()
        self.type(command)
        self.wait_for_prompt_after(command, seconds)

    def clear(self):
        self.type("cls")
        self.wait_for(self.cleared, 10, "a cleared console")

    def cleared(self):
        """Only cmd's prompt is left, on the second row, where cmd puts it after cls."""
        rows = self.rows_text()
        return rows[1] == self.prompt and not any(rows[:1] + rows[2:])

    def wait_for_prompt_after(self, command, seconds=30):
        """Waits until a bare prompt stands below the row where `command` was typed."""
        def ended():
            rows = self.rows_text()
            typed = [n for n, row in enumerate(rows) if row == self.prompt + command]
            return bool(typed) and any(self.bare_prompt(row) for row in rows[typed[-1] + 1:])
        self.wait_for(ended, seconds, "prompt after " + repr(command))

    def bare_prompt(self, row):
        """cmd's prompt with nothing typed after it; a prompt that lands inside
        the window leaves the frame's right edge standing behind it."""
        return row.startswith(self.prompt) and not row[len(self.prompt):].strip(" ║")

    def ended_with(self, seconds=30):
        """The exit status of the program the shell ran, once it has ended."""
        found = []

        def ended():
            rows = self.rows_text()
            found[:] = [m for row in rows for m in re.findall(r"tty=\w+ cmd=(\d+)", row)]
            return bool(found)
        self.wait_for(ended, seconds, "the end of the program")
        return int(found[0])

    def level(self):
        """cmd's ERRORLEVEL now, as `echo` shows it below the typed line."""
        command = "echo level=%ERRORLEVEL%"
        self.clear()  # cls leaves ERRORLEVEL as it is
        asked_before = self.rows_text().count(self.prompt + command)
        self.type(command)
        found = []

        def answered():
            rows = self.rows_text()
            typed = [n for n, row in enumerate(rows) if row == self.prompt + command]
            if len(typed) <= asked_before:
                return False
            found[:] = [row for row in rows[typed[-1] + 1:] if re.fullmatch(r"level=\d+", row)]
            return bool(found)
        self.wait_for(answered, 10, "the ERRORLEVEL")
        return int(found[0].split("=")[1])
