"""What the desk bridge costs the main window, as figures (never a pass or
fail): kxbench_labels (card to screen) and kxbench_repaint (full repaints)
run three times each,

  off        settings.ini says bridge=off;
  on         the bridge on, no client;
  on + N WS  the bridge on and N WebSockets (30 by default) kept on
             /v1/events by a thread here, as native clients with the
             token, answering pings; they reconnect whenever the port
             answers again, since both benchmarks start Karovex.exe
             themselves (kxbench_repaint twice) and kill it at the end.

Both benchmarks measure from soon after the program's start, and 30
handshakes take the bridge a few seconds: the first reads, and with
kxbench_repaint (which repaints as soon as the card shows) most of the
repaints, fall while the sockets are still connecting, as when clients
come back to a restarted program. The lines per program run say when all
were open.

The benchmarks start Karovex.exe with their own environment, which Wine
gives them from ours: KX_SETTINGS_DIR set here reaches the program. The
label benchmark reads a card on every poll, so each read is also an event
to every socket.

Printed: median and p95 of the name label, the tenth label (validity) and
the photo drawn after VXRC_ReadCard returns 1, and of the full repaint with
a card and without, per case; then what the sockets saw, so that a case
that did not have its clients shows it. The clients run on the same
machine and take some CPU of their own, as a page or a desk program would.

Usage (tests/bridge/run.sh sets up Wine): bench_screen.py [--reads 30]
[--repaints 100] [--sockets 30] [--photo]   (--photo: the sockets ask
/v1/events?photo=1, so each event carries the photo as well)."""

import argparse
import os
import queue
import re
import secrets
import selectors
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kxbridge import (OP_CLOSE, OP_PING, OP_PONG, OP_TEXT, ROOT, WINERUN, Closed, Refused, WebSocket,
                      bin_dir, free_port, winpath)

TESTBIN = os.path.join(os.path.dirname(bin_dir()), "testbin")
RUN_S = 900  # one benchmark's run, at most (Wine on a busy machine is slow)


class SocketPool(threading.Thread):
    """N WebSockets kept connected to 127.0.0.1:port, read on one thread (a
    selector, so that 30 sockets cost one Python thread, not 30). A slot
    whose socket closes tries again 0.2 s later; while none is open, one
    try every 0.2 s stands for all, and once it succeeds the others
    connect at once, each on a short thread of its own."""

    RETRY_S = 0.2

    def __init__(self, port, token, n, path):
        super().__init__(daemon=True)
        self.port, self.n, self.path = port, n, path
        self.headers = [("Host", "127.0.0.1:%d" % port), ("Authorization", "Bearer " + token)]
        self.running, self.lock = True, threading.Lock()
        self.connects = self.refusals = self.messages = self.cards = self.pings = 0
        self.card_counts = []  # (time closed, card events) per socket's life
        # (time, sockets connected) at each change; the program's runs are
        # the stretches with at least one.
        self.open = 0
        self.timeline = [(time.monotonic(), 0)]

    def run(self):
        sel = selectors.DefaultSelector()
        slots = [None] * self.n  # [ws, cards] per slot
        retry_at = [0.0] * self.n
        pending, done = set(), queue.Queue()  # slots being connected on threads of their own
        while self.running:
            while not done.empty():
                i, ws = done.get()
                pending.discard(i)
                if ws is None:
                    retry_at[i] = time.monotonic() + self.RETRY_S
                else:
                    self._add(sel, slots, i, ws)
            t = time.monotonic()
            empty = [i for i in range(self.n) if slots[i] is None and i not in pending and t >= retry_at[i]]
            if empty and self.open == 0 and not pending:
                # One try stands for all while the port may be closed.
                ws = self._connect()
                if ws is None:
                    retry_at = [time.monotonic() + self.RETRY_S] * self.n
                    empty = []
                else:
                    self._add(sel, slots, empty.pop(0), ws)
            # The rest at once, as many clients coming back would: one
            # handshake after another takes seconds under Wine.
            for i in empty:
                pending.add(i)
                threading.Thread(target=lambda i=i: done.put((i, self._connect())), daemon=True).start()
            for key, _ in sel.select(0.05):
                i = key.data
                try:
                    chunk = slots[i][0].conn.sock.recv(65536)
                except (socket.timeout, BlockingIOError):
                    continue
                except OSError:
                    chunk = b""
                if chunk:
                    slots[i][0].conn.buf += chunk
                if not chunk or not self._frames(slots[i]):
                    self._drop(sel, slots, i)
                    retry_at[i] = time.monotonic() + self.RETRY_S
        for i in range(self.n):
            if slots[i]:
                self._drop(sel, slots, i)
        sel.close()

    def _add(self, sel, slots, i, ws):
        slots[i] = [ws, 0]
        sel.register(ws.conn.sock, selectors.EVENT_READ, i)
        self._note(+1)
        if not self._frames(slots[i]):  # what came with the handshake
            self._drop(sel, slots, i)

    def _connect(self):
        try:
            ws = WebSocket.connect(self.port, self.path, self.headers, timeout=5)
        except ConnectionRefusedError:
            return None
        except (Refused, Closed, OSError, RuntimeError):
            with self.lock:
                self.refusals += 1  # the port answered, but not with a socket
            return None
        with self.lock:
            self.connects += 1
        return ws

    def _frames(self, slot):
        """Handles the whole frames in the buffer; False once the socket closes."""
        ws = slot[0]
        while True:
            frame = ws._parse()
            if frame is None:
                return True
            _, opcode, payload = frame
            if opcode == OP_PING:
                self.pings += 1
                try:
                    ws.send_frame(OP_PONG, payload)
                except OSError:
                    return False
            elif opcode == OP_CLOSE:
                return False
            elif opcode == OP_TEXT:
                self.messages += 1
                if b'"type":"card"' in payload:
                    self.cards += 1
                    slot[1] += 1

    def _drop(self, sel, slots, i):
        sel.unregister(slots[i][0].conn.sock)
        slots[i][0].conn.close()
        self.card_counts.append((time.monotonic(), slots[i][1]))
        slots[i] = None
        self._note(-1)

    def _note(self, delta):
        self.open += delta
        self.timeline.append((time.monotonic(), self.open))

    def stop(self):
        self.running = False
        self.join(10)

    def runs(self):
        """Per program run (a stretch with a socket open): its seconds, the
        seconds until all N were open (None: never), and the fewest and
        most card events a socket of it had (the difference is about the
        reads made before the last socket was open)."""
        out, start, full_at = [], None, None
        for t, c in self.timeline:
            if c > 0 and start is None:
                start, full_at = t, None
            if c == self.n and full_at is None and start is not None:
                full_at = t - start
            if c == 0 and start is not None:
                cards = [k for when, k in self.card_counts if start <= when <= t]
                out.append((t - start, full_at, min(cards), max(cards)))
                start = None
        return out


def bench(exe, arg, env):
    """One benchmark's output; None with its error printed when it failed."""
    r = subprocess.run([WINERUN, os.path.join(TESTBIN, exe), str(arg)], env=env, cwd=ROOT,
                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_S)
    out = r.stdout.decode("utf-8", "replace").replace("\r", "")
    if r.returncode != 0:
        sys.stderr.write("%s failed (status %d):\n%s%s" % (exe, r.returncode, out,
                                                        r.stderr.decode("utf-8", "replace")))
        return None
    return out


FIGURES = [  # (benchmark, label, pattern of its line)
    ("labels", "name label", r"until label 1 \(name\)"),
    ("labels", "tenth label", r"until label 10 \(validity\)"),
    ("labels", "photo drawn", r"until the photo is drawn"),
    ("repaint", "full repaint", r"full repaint \(picture"),
    ("repaint", "repaint, no card", r"full repaint, no card shown"),
]


def parse(out, pattern):
    m = re.search(pattern + r".*?median\s+([\d.]+) ms\s+p95\s+([\d.]+) ms", out or "")
    return (float(m.group(1)), float(m.group(2))) if m else None


class ListenWatch(threading.Thread):
    """Whether anything listened on the port during a case, read from
    /proc/net/tcp every 0.2 s: it adds no connection of its own."""

    def __init__(self, port):
        super().__init__(daemon=True)
        self.needle = ":%04X 00000000:0000 0A" % port  # local port, LISTEN
        self.running, self.seen = True, 0

    def run(self):
        while self.running:
            with open("/proc/net/tcp") as f:
                if self.needle in f.read():
                    self.seen += 1
            time.sleep(0.2)

    def stop(self):
        self.running = False
        self.join(2)


def run_case(name, settings_dir, settings, sockets, photo, reads, repaints, port, token):
    with open(os.path.join(settings_dir, "settings.ini"), "w", encoding="utf-8") as f:
        f.write(settings)
    env = dict(os.environ, KX_SETTINGS_DIR=winpath(settings_dir))
    watch = ListenWatch(port)
    watch.start()
    pool = None
    if sockets:
        pool = SocketPool(port, token, sockets, "/v1/events" + ("?photo=1" if photo else ""))
        pool.start()
    try:
        out = {"labels": bench("kxbench_labels.exe", reads, env),
               "repaint": bench("kxbench_repaint.exe", repaints, env)}
    finally:
        watch.stop()
        if pool:
            pool.stop()
    return {"name": name, "out": out, "pool": pool, "listened": watch.seen > 0}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reads", type=int, default=30)
    ap.add_argument("--repaints", type=int, default=100)
    ap.add_argument("--sockets", type=int, default=30)
    ap.add_argument("--photo", action="store_true")
    args = ap.parse_args()

    port, token = free_port(), secrets.token_hex(32)
    folder = tempfile.mkdtemp(prefix="kxscreen-")
    on = "bridge=on\nport=%d\ntoken=%s\n" % (port, token)
    cases = [("bridge off", "bridge=off\nport=%d\n" % port, 0),
             ("bridge on, no client", on, 0),
             ("bridge on, %d WebSockets%s" % (args.sockets, " with photos" if args.photo else ""), on, args.sockets)]
    results = []
    try:
        for name, settings, sockets in cases:
            sys.stderr.write("bench_screen: %s\n" % name)
            results.append(run_case(name, folder, settings, sockets, args.photo, args.reads, args.repaints,
                                    port, token))
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    print("the main window with the desk bridge: %d reads (kxbench_labels), %d repaints (kxbench_repaint), "
          "port %d" % (args.reads, args.repaints, port))
    print("%-36s %-18s %11s %11s" % ("case", "figure", "median", "p95"))
    failed = False
    for r in results:
        for bench_name, label, pattern in FIGURES:
            fig = parse(r["out"][bench_name], pattern)
            failed = failed or fig is None
            cells = ("%8.2f ms" % fig[0], "%8.2f ms" % fig[1]) if fig else ("-", "-")
            print("%-36s %-18s %11s %11s" % (r["name"], label, cells[0], cells[1]))
    print()
    for r in results:
        pool = r["pool"]
        line = "%-36s port listened: %s" % (r["name"], "yes" if r["listened"] else "no")
        if pool:
            line += "; %d connects, %d refused; %d card events, %d pings answered" % (
                pool.connects, pool.refusals, pool.cards, pool.pings)
            for k, (secs, full, fewest, most) in enumerate(pool.runs()):
                line += "\n  program run %d: %5.1f s, all %d sockets open after %s, %d to %d card events a socket" % (
                    k + 1, secs, pool.n, "%.1f s" % full if full is not None else "never", fewest, most)
        print(line)

    # Summary lines for scripts/bench.sh's table, the photo and the repaint
    # with a card only: each case against the bridge switched off.
    base = results[0]
    for r in results[1:]:
        for bench_name, label, pattern in (FIGURES[2], FIGURES[3]):
            fig, ref = parse(r["out"][bench_name], pattern), parse(base["out"][bench_name], pattern)
            if fig and ref:
                print("= %s, %s | %.3f | %.3f | %s, bridge off | %.3f | %.3f | %.2f | %.2f | ms"
                      % (label, r["name"], fig[0], fig[1], label, ref[0], ref[1], fig[0] / ref[0], fig[1] / ref[1]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
