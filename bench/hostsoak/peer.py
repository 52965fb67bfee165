"""The host device and the operator of bench/hostsoak/run.sh.

  peer.py soak MINUTES APP_LOG WINDOW_X WINDOW_Y OUT_DIR
      A WebSocket server on 127.0.0.1 at a free port. Per link: it checks
      the greeting ("HOST", "HSFALSE"),
      sends a player message every few seconds, and the operator judges each
      one with the "OK" or "NO" button in turn (the program then sends "RIGHT"
      or "WRONG"). After 25-35 s the host drops the link: a close handshake,
      or every third time a TCP reset. The operator waits until the program's
      log tells the loss, then opens the host popup and presses "Connect"
      again (the program never reconnects by itself); no connection within
      15 s of the press and the operator presses again. At the end the
      operator presses the main window's close button and the host waits for
      the program's goodbye. Writes OUT_DIR/peer.txt (a line per figure) and
      OUT_DIR/events.txt.
  peer.py tones RAW_8KHZ_S16LE
      Counts the fixed samples heard in a recording of the output: P1 (700 Hz),
      OK (900 Hz), NO (1100 Hz); prints "P1=<n> OK=<n> NO=<n>".
"""
import array
import asyncio
import math
import os
import random
import socket
import statistics
import struct
import subprocess
import sys
import time

import websockets

PLAYER = ["Игрок 1", "Игрок 2"]
BUZZ_EVERY = (3.0, 5.0)      # seconds between player messages
JUDGE_AFTER = 1.0            # the operator's reaction to a buzz
LINK_LIFE = (25.0, 35.0)     # seconds a link lives before the host drops it
GREETING_WITHIN = 10.0       # seconds the program has to greet a new link
RESET_EVERY = 3              # every third drop is a TCP reset
RETRY_AFTER = 15.0           # a press of "Connect" that brought no link is repeated
LONG_DOWN = 60.0             # a link down this long is counted

# Click places in the main window (its default size), as tests/app/operator_run.sh.
HOST_BUTTON = (373, 27)
HOST_FIELD = (304, 205)
CONNECT_BUTTON = (423, 323)
OK_BUTTON = (88, 244)
NO_BUTTON = (127, 244)
CLOSE_BUTTON = (574, 27)


class Soak:
    def __init__(self, minutes, app_log, wx, wy, out):
        self.deadline = time.monotonic() + minutes * 60
        self.app_log = app_log
        self.wx, self.wy = wx, wy
        self.out = out
        self.start = time.monotonic()
        self.events = open(os.path.join(out, "events.txt"), "w", encoding="utf-8")
        self.link = None             # the open WebSocket, if any
        self.link_closed = None      # an asyncio.Event set when the handler ends
        self.opened = asyncio.Event()
        self.opened_at = 0.0
        self.received = []           # texts of the current link
        self.close_codes = []
        self.connections = 0
        self.greetings_ok = 0
        self.drops = {"close": 0, "reset": 0}
        self.drop_to_link = []       # drop -> next link open
        self.drop_to_notice = []     # drop -> the program's log tells it
        self.press_to_link = []      # the last click on "Connect" -> link open
        self.presses = 0
        self.unnoticed = 0
        self.long_downs = 0
        self.longest_down = 0.0
        self.buzzes = 0
        self.judged = {"RIGHT": 0, "WRONG": 0}
        self.answers = {"RIGHT": 0, "WRONG": 0}
        self.unexpected = []
        self.goodbye = None

    def note(self, *words):
        line = "%.3f %s" % (time.monotonic() - self.start, " ".join(str(w) for w in words))
        self.events.write(line + "\n")
        self.events.flush()

    async def xdotool(self, *args):
        proc = await asyncio.create_subprocess_exec("xdotool", *args,
                                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        await proc.wait()

    async def click(self, place):
        await self.xdotool("mousemove", str(self.wx + place[0]), str(self.wy + place[1]), "click", "1")

    async def handler(self, ws, path=None):
        if self.link is not None:
            self.note("SECOND-LINK refused")
            await ws.close(1008)
            return
        self.link = ws
        self.link_closed = asyncio.Event()
        self.received = []
        self.connections += 1
        self.note("OPEN", self.connections)
        self.opened_at = time.monotonic()
        self.opened.set()
        try:
            async for message in ws:
                self.received.append(message)
                if message in self.answers:
                    self.answers[message] += 1
                elif message not in ("HOST", "HSFALSE"):
                    self.unexpected.append(message)
                self.note("RECV", message)
        except websockets.ConnectionClosed:
            pass
        finally:
            self.close_codes.append(ws.close_code)
            self.note("CLOSED", ws.close_code)
            self.link = None
            self.link_closed.set()

    def log_size(self):
        try:
            return os.path.getsize(self.app_log)
        except OSError:
            return 0

    def link_lines_since(self, offset):
        with open(self.app_log, "rb") as f:
            f.seek(offset)
            text = f.read().decode("utf-8", "replace")
        return [l for l in text.splitlines() if "vantrelo.hostlink" in l]

    async def drop(self, ws, kind):
        self.drops[kind] += 1
        self.note("DROP", kind)
        if kind == "reset":
            sock = ws.transport.get_extra_info("socket")
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            ws.transport.abort()
        else:
            await ws.close(1000)

    async def connect(self):
        """The operator types the host's address into the host popup and
        presses "Connect", again until a link opens (for a minute past the
        end at most)."""
        self.opened.clear()
        while time.monotonic() < self.deadline + LONG_DOWN:
            self.presses += 1
            self.note("PRESS connect")
            await self.click(HOST_BUTTON)
            await asyncio.sleep(1.0)
            await self.click(HOST_FIELD)
            await self.xdotool("key", "ctrl+a")
            await self.xdotool("type", "--delay", "5", "127.0.0.1:%d" % self.port)
            # Taken before xdotool runs: the link can open before it returns.
            pressed = time.monotonic()
            await self.click(CONNECT_BUTTON)
            await asyncio.sleep(0.3)
            await self.xdotool("key", "Escape")
            try:
                await asyncio.wait_for(self.opened.wait(), RETRY_AFTER)
                self.press_to_link.append(self.opened_at - pressed)
                return True
            except asyncio.TimeoutError:
                self.note("NO-LINK after press")
        self.note("GAVE-UP connecting")
        return False

    async def live(self, ws):
        """One link: its greeting, buzzes judged by the operator, then the drop."""
        # The greeting may come late on a starved machine: waited for, up to
        # GREETING_WITHIN seconds, not taken for missing after a fixed time.
        waited = time.monotonic() + GREETING_WITHIN
        while len(self.received) < 2 and self.link is ws and time.monotonic() < waited:
            await asyncio.sleep(0.05)
        if self.received[:2] == ["HOST", "HSFALSE"]:
            self.greetings_ok += 1
        else:
            self.note("GREETING", repr(self.received[:2]))
        ends = min(time.monotonic() + random.uniform(*LINK_LIFE), self.deadline)
        while self.link is ws:
            wait = random.uniform(*BUZZ_EVERY)
            if time.monotonic() + wait + JUDGE_AFTER + 1.0 > ends:
                break
            await asyncio.sleep(wait)
            if self.link is not ws:
                break
            text = PLAYER[self.buzzes % 2]
            try:
                await ws.send(text)
            except websockets.ConnectionClosed:
                break
            self.buzzes += 1
            self.note("BUZZ", text)
            await asyncio.sleep(JUDGE_AFTER)
            answer = "RIGHT" if self.buzzes % 2 else "WRONG"
            self.judged[answer] += 1
            await self.click(OK_BUTTON if answer == "RIGHT" else NO_BUTTON)
        remaining = ends - time.monotonic()
        if remaining > 0:
            await asyncio.sleep(remaining)

    async def run(self):
        async with websockets.serve(self.handler, "127.0.0.1", 0, ping_interval=None,
                                    close_timeout=10) as server:
            self.port = server.sockets[0].getsockname()[1]
            if not await self.connect():
                self.report()
                return
            drops = 0
            while True:
                ws = self.link
                if ws is None:  # the program dropped the link itself
                    self.note("LOST by the program")
                    if not await self.connect():
                        break
                    continue
                await self.live(ws)
                if time.monotonic() >= self.deadline:
                    break
                if self.link is not ws:
                    continue
                drops += 1
                offset = self.log_size()
                dropped = time.monotonic()
                await self.drop(ws, "reset" if drops % RESET_EVERY == 0 else "close")
                await self.link_closed.wait()
                # The operator reacts once the program tells the loss.
                while not self.link_lines_since(offset):
                    if time.monotonic() - dropped > LONG_DOWN:
                        self.unnoticed += 1
                        self.note("UNNOTICED")
                        break
                    await asyncio.sleep(0.1)
                else:
                    self.drop_to_notice.append(time.monotonic() - dropped)
                linked = await self.connect()
                down = time.monotonic() - dropped
                self.drop_to_link.append(down)
                self.longest_down = max(self.longest_down, down)
                if down > LONG_DOWN:
                    self.long_downs += 1
                if not linked:
                    break
            # The end of the evening: the close button, and the goodbye heard.
            self.note("PRESS close")
            await self.click(CLOSE_BUTTON)
            if self.link is not None:
                try:
                    await asyncio.wait_for(self.link_closed.wait(), 60)
                    self.goodbye = self.close_codes[-1]
                except asyncio.TimeoutError:
                    self.note("NO-GOODBYE")
        self.report()

    def report(self):
        def ms(values):
            if not values:
                return "none"
            return "%.0f/%.0f ms" % (statistics.median(values) * 1000, max(values) * 1000)
        lines = [
            "connections=%d" % self.connections,
            "greetings_ok=%d" % self.greetings_ok,
            "drops=%d (close %d, reset %d)" % (sum(self.drops.values()), self.drops["close"], self.drops["reset"]),
            "drop_to_notice=%s" % ms(self.drop_to_notice),
            "drop_to_link=%s" % ms(self.drop_to_link),
            "press_to_link=%s" % ms(self.press_to_link),
            "connect_presses=%d" % self.presses,
            "unnoticed_drops=%d" % self.unnoticed,
            "down_over_60s=%d" % self.long_downs,
            "longest_down=%.1f s" % self.longest_down,
            "buzzes=%d" % self.buzzes,
            "judged=%d RIGHT/%d WRONG" % (self.judged["RIGHT"], self.judged["WRONG"]),
            "answers=%d RIGHT/%d WRONG" % (self.answers["RIGHT"], self.answers["WRONG"]),
            "unexpected_texts=%d" % len(self.unexpected),
            "goodbye=%s" % self.goodbye,
        ]
        with open(os.path.join(self.out, "peer.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


def goertzel_power(samples, start, length, coeff):
    s1 = s2 = 0.0
    for x in samples[start:start + length]:
        s1, s2 = x + coeff * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coeff * s1 * s2


def tones(path, rate=8000):
    samples = array.array("h")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    window = rate // 50  # 20 ms
    names = {"P1": 700, "OK": 900, "NO": 1100}
    coeffs = {n: 2 * math.cos(2 * math.pi * hz / rate) for n, hz in names.items()}
    # A sine of amplitude A gives (A * window / 2)^2; a tenth of full scale counts.
    threshold = (3276.0 * window / 2) ** 2
    counts = {n: 0 for n in names}
    last_on = {n: -10.0 for n in names}
    for i in range(0, len(samples) - window, window):
        t = i / rate
        for n, c in coeffs.items():
            if goertzel_power(samples, i, window, c) > threshold:
                # A hole inside one tone is not a second tone.
                if t - last_on[n] > 0.5:
                    counts[n] += 1
                last_on[n] = t
    print(" ".join("%s=%d" % (n, counts[n]) for n in names))


if __name__ == "__main__":
    if sys.argv[1] == "tones":
        tones(sys.argv[2])
    else:
        minutes, app_log, wx, wy, out = sys.argv[2:7]
        asyncio.run(Soak(float(minutes), app_log, int(wx), int(wy), out).run())
