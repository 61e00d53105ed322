#!/usr/bin/python3
"""The installed game as a player meets it, on an Xvfb of its own.

Started as the menu starts it (the desktop entry's Exec, in the player's home folder) and
as the player types it in a terminal (a login shell in an empty folder), the game deals a
game from its pop-up menu, and the board then shows six tanks, each cell exactly one of the
installed bitmaps. Typed in a terminal, --version answers with the upstream version of the
installed package.
"""
import os
import shlex
import subprocess
import sys
import tempfile
import time

APP_ID = "io.github.zhuklony.zhuklony"
ENTRY = f"/usr/share/applications/{APP_ID}.desktop"
BITMAPS = "/usr/share/games/zhuklony"
CELL = 30
BOARD = 15 * CELL
PATIENCE = 20.0

work = sys.argv[1]
failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def wait_until(condition, timeout=PATIENCE, step=0.1):
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result or time.monotonic() > end:
            return result
        time.sleep(step)


def run(argv, env=None, check=True):
    done = subprocess.run(argv, env=env, capture_output=True, timeout=60)
    if check and done.returncode != 0:
        raise RuntimeError(f"{argv} failed: {done.stderr.decode(errors='replace')}")
    return done


class Picture:
    """An RGB picture from ImageMagick's PPM."""

    def __init__(self, ppm):
        fields = []
        at = 0
        while len(fields) < 4:  # P6, width, height, maximum
            while ppm[at:at + 1].isspace():
                at += 1
            end = at
            while not ppm[end:end + 1].isspace():
                end += 1
            fields.append(ppm[at:end])
            at = end
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = ppm[at + 1:at + 1 + 3 * self.width * self.height]

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return self.pixels[at:at + 3]


def bitmap(path):
    return Picture(run(["convert", path, "-depth", "8", "ppm:-"]).stdout)


class Desktop:
    """Xvfb without a window manager: windows sit where they ask to, without a frame."""

    def __init__(self):
        read, write = os.pipe()
        # -noreset: the server must not reset when its last client leaves, or a client
        # that connects during the reset is turned away.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
             "-noreset", "-nolisten", "tcp"], pass_fds=[write])
        os.close(write)
        with os.fdopen(read) as number:
            self.display = ":" + number.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display)

    def close(self):
        self.server.terminate()
        self.server.wait()

    def windows(self, pid):
        """The visible windows of a process: id -> (left, top, width, height)."""
        found = run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                    env=self.env, check=False).stdout.split()
        windows = {}
        for wid in found:
            shell = run(["xdotool", "getwindowgeometry", "--shell", wid], env=self.env,
                        check=False).stdout.decode()
            values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
            if {"X", "Y", "WIDTH", "HEIGHT"} <= values.keys():
                windows[wid.decode()] = tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        return windows

    def shot(self, left, top, width, height):
        return Picture(run(["import", "-silent", "-window", "root", "-crop",
                            f"{width}x{height}+{left}+{top}", "-depth", "8", "ppm:-"],
                           env=self.env).stdout)

    def xdotool(self, *arguments):
        run(["xdotool", *arguments], env=self.env)


def installed_bitmaps():
    names = sorted(n for n in os.listdir(BITMAPS) if n.endswith(".bmp"))
    return {name: bitmap(os.path.join(BITMAPS, name)) for name in names}


def drawn(after, left, top, tank):
    """Whether the cell at (left, top) of `after` is the bitmap `tank`, pixel for pixel."""
    return all(after.pixels[3 * ((top + y) * after.width + left):][:3 * tank.width] ==
               tank.pixels[3 * y * tank.width:][:3 * tank.width] for y in range(tank.height))


def tanks_on_board(before, after, bitmaps):
    """Where `after` differs from `before` inside the board, each differing cell must show one
    installed bitmap. The board lies at the left edge of the window's client area, below the
    menu bar, whose height the game does not tell: every offset that leaves the board inside
    the window is tried. Returns {cell: bitmap name} for the offset that explains every
    difference, or None."""
    changed = [(x, y) for y in range(after.height) for x in range(BOARD)
               if before.pixel(x, y) != after.pixel(x, y)]
    if not changed:
        return None
    for offset in range(0, after.height - BOARD + 1):
        cells = {(x // CELL, (y - offset) // CELL) for x, y in changed}
        if any(row < 0 or row >= 15 for _, row in cells):
            continue
        shown = {}
        for column, row in sorted(cells):
            names = [name for name, tank in bitmaps.items()
                     if drawn(after, column * CELL, offset + row * CELL, tank)]
            if len(names) != 1:
                break
            shown[(column, row)] = names[0]
        else:
            return shown
    return None


def play(desktop, how, argv, folder, bitmaps):
    print(f"--- {how}: {shlex.join(argv)} in {folder}", flush=True)
    log = open(os.path.join(work, f"{how}.log"), "w+")
    game = subprocess.Popen(argv, cwd=folder, env=desktop.env, stdout=log,
                            stderr=subprocess.STDOUT)
    try:
        window = wait_until(lambda: desktop.windows(game.pid) or game.poll() is not None)
        if not isinstance(window, dict) or not window:
            log.seek(0)
            fail(f"{how}: no window appeared; the game said:\n{log.read()}")
            return
        (wid, (left, top, width, height)), = window.items()
        if width < BOARD or height < BOARD:
            fail(f"{how}: a window of {width}x{height} cannot hold the board")
            return
        # The empty board, once the window has settled.
        previous = None
        before = desktop.shot(left, top, width, height)
        while before.pixels != getattr(previous, "pixels", None):
            previous, before = before, desktop.shot(left, top, width, height)
            time.sleep(0.2)
        # "Новая игра", the pop-up menu's second item, from a right-click on the board.
        desktop.xdotool("mousemove", str(left + BOARD // 2), str(top + BOARD // 2), "click", "3")
        if not wait_until(lambda: len(desktop.windows(game.pid)) > 1):
            fail(f"{how}: the pop-up menu did not open")
            return
        desktop.xdotool("key", "--delay", "30", "Down", "Down", "Return")
        wait_until(lambda: len(desktop.windows(game.pid)) == 1)
        shown = None
        after = before

        def dealt():
            nonlocal shown, after
            after = desktop.shot(left, top, width, height)
            shown = tanks_on_board(before, after, bitmaps)
            return shown is not None and len(shown) == 6

        wait_until(dealt, step=0.3)
        run(["import", "-silent", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
             os.path.join(work, f"{how}.png")], env=desktop.env, check=False)
        if shown is None or len(shown) != 6:
            fail(f"{how}: the board does not show six tanks drawn with the installed bitmaps"
                 f" (cells explained: {shown})")
        elif len(set(shown.values())) != 6:
            fail(f"{how}: six tanks, but not six different bitmaps: {shown}")
        else:
            print(f"{how}: dealt, six tanks from the installed bitmaps: " +
                  ", ".join(f"{name} at {cell}" for cell, name in sorted(shown.items())))
        others = len(desktop.windows(game.pid)) - 1
        if others:
            fail(f"{how}: {others} more windows beside the game's (an error box?)")
        if game.poll() is not None:
            fail(f"{how}: the game ended with {game.returncode}")
    finally:
        if game.poll() is None:
            game.terminate()
            game.wait(10)
        log.seek(0)
        said = log.read()
        if said:
            print(f"{how}: the game said:\n{said}", flush=True)
        log.close()


def desktop_exec():
    """The command of the desktop entry's Exec key, without field codes."""
    with open(ENTRY, encoding="utf-8") as entry:
        group = None
        for line in entry:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == "[Desktop Entry]" and line.startswith("Exec="):
                return [a for a in shlex.split(line[5:]) if not a.startswith("%")]
    raise RuntimeError(f"{ENTRY} has no Exec")


def main():
    bitmaps = installed_bitmaps()
    if len(bitmaps) != 12:
        fail(f"{len(bitmaps)} bitmaps installed in {BITMAPS}, not 12")
    home = os.environ["HOME"]
    empty = tempfile.mkdtemp(prefix="empty-", dir=work)
    # A terminal's login shell: its PATH is the profile's, which holds /usr/games.
    typed = ["bash", "-l", "-c", 'cd "$0" && exec zhuklony "$@"', empty]

    # The release the package holds, whatever its revision, rebuild or backport suffix.
    version = run(["dpkg-query", "-W", "-f=${source:Upstream-Version}", "zhuklony"]).stdout.decode()
    answer = run(typed + ["--version"], check=False)
    if answer.returncode != 0 or answer.stdout.decode() != f"zhuklony {version}\n":
        fail(f"zhuklony --version: exit {answer.returncode}, said {answer.stdout!r}"
             f" {answer.stderr!r}, expected 'zhuklony {version}'")
    else:
        print(f"zhuklony --version: {answer.stdout.decode().strip()}")

    desktop = Desktop()
    try:
        play(desktop, "menu", desktop_exec(), home, bitmaps)
        play(desktop, "terminal", typed, empty, bitmaps)
    finally:
        desktop.close()
    if os.listdir(empty):
        fail(f"the game wrote into the player's folder: {os.listdir(empty)}")
    if failures:
        sys.exit(1)
    print("PASS")


main()
