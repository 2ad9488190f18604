"""The desk bridge under load, as figures (never a pass or fail): while the
simulated reader reads a card every 2 s, clients ask GET /v1/card about
1000 times a second over a few kept-alive connections and 30 WebSockets
listen. Printed:

- card read to event at each socket: from the poll that read the card to
  the event's arrival. The read's time is the simulated reader's own
  performance counter in its call log; under Wine that counter is
  CLOCK_MONOTONIC_RAW in 100 ns ticks, the clock the arrivals are taken
  on, so no clock is guessed and the 1 s resolution of read_time does not
  enter. Includes the client's thread waking (Python, 30 threads).
- the same for the first GET /v1/card answer that carried the new card
  (bounded below by the request interval, about 1 ms per connection).
- whether every card reached every socket once, in order;
- request rate reached, answer times, statuses;
- VmRSS, threads and open descriptors of the Wine process at the start,
  under load and after the clients have gone.

Usage (tests/bridge/run.sh sets up Wine): bench_bridge.py [--seconds 60]
[--rate 1000] [--conns 2] [--sockets 30] [--quickack]

Two HTTP connections by default: the server has 32 connection threads and
each WebSocket holds one for its life, so with 30 sockets a third HTTP
connection waits (--conns 4 shows it)."""

import argparse
import os
import socket
import statistics
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kxbridge import (Closed, Conn, EventCollector, Karovex, LogWatcher, card_defs, now, request_bytes)


def pct(values, p):
    if not values:
        return float("nan")
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


def ms(values):
    return "median %7.1f ms  p95 %7.1f ms  max %7.1f ms  (n=%d)" % (
        1000 * pct(values, 50), 1000 * pct(values, 95), 1000 * max(values or [float("nan")]), len(values))


class Asker(threading.Thread):
    """One kept-alive connection asking GET /v1/card at a steady rate."""

    def __init__(self, kx, rate, until, quickack):
        super().__init__(daemon=True)
        self.kx, self.interval, self.until, self.quickack = kx, 1.0 / rate, until, quickack
        self.answers = []  # (sent, took, status, sequence)
        self.errors = 0

    def run(self):
        req = request_bytes("GET", "/v1/card", [("Host", self.kx.host())] + self.kx.auth())
        conn, due = None, now()
        import json
        while now() < self.until:
            try:
                if conn is None:
                    conn = Conn(self.kx.port, timeout=10)
                t0 = now()
                conn.send(req)
                if self.quickack:
                    conn.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_QUICKACK, 1)
                r = conn.read_response()
                seq = json.loads(r.body).get("sequence") if r.status == 200 else None
                self.answers.append((t0, now() - t0, r.status, seq))
            except (Closed, OSError):
                self.errors += 1
                if conn:
                    conn.close()
                conn = None
            due += self.interval
            delay = due - now()
            if delay > 0:
                time.sleep(delay)
            elif delay < -1:
                due = now()  # fallen behind by a second: do not burst to catch up
        if conn:
            conn.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seconds", type=float, default=60)
    ap.add_argument("--rate", type=float, default=1000)
    ap.add_argument("--conns", type=int, default=2)
    ap.add_argument("--sockets", type=int, default=30)
    # The answer's head and body leave in two writes; with Nagle's algorithm
    # on the server's socket the body waits for our delayed ACK (about
    # 40 ms on Linux). Acknowledging at once shows the server without that.
    ap.add_argument("--quickack", action="store_true")
    args = ap.parse_args()

    # A card every fourth poll: every 2 s at the program's 500 ms rhythm.
    scenario = "poll -2*3 1:alpha -2*3 1:beta -2*3 1:gamma -2*3 1:delta loop\n" + card_defs()
    kx = Karovex(scenario, lifetime=3600)
    kx.start()
    try:
        time.sleep(2)
        fig = {"start": kx.proc_figures()}
        watcher = LogWatcher(kx)
        watcher.start()
        sockets = []
        for _ in range(args.sockets):
            c = EventCollector(kx.ws(timeout=10))
            c.start()
            sockets.append(c)
        time.sleep(1)
        fig["sockets open"] = kx.proc_figures()
        t_begin = now()
        until = t_begin + args.seconds
        askers = [Asker(kx, args.rate / args.conns, until, args.quickack) for _ in range(args.conns)]
        for a in askers:
            a.start()
        time.sleep(args.seconds / 2)
        fig["under load"] = kx.proc_figures()
        for a in askers:
            a.join(args.seconds + 30)
        time.sleep(1.5)  # the last read's events on their way
        t_end = now()
        for c in sockets:
            c.stop()
        watcher.stop()
        time.sleep(6)  # past the keep-alive timeout
        fig["clients gone"] = kx.proc_figures()
        alive = kx.alive()
    finally:
        status = kx.stop()
        kx.cleanup()

    # The watcher read the call log from its start: the n-th read of the
    # run is the card of sequence n. Only reads during the load count.
    all_reads = [t for t, _ in watcher.reads]
    seq_of_read = {t: i + 1 for i, t in enumerate(all_reads) if t_begin <= t <= t_end - 1.0}
    reads = sorted(seq_of_read)
    by_socket = [[(m["sequence"], t) for m, t in c.cards()] for c in sockets]
    event_lat, missing, dup_or_order = [], 0, 0
    for c in by_socket:
        seqs = [s for s, _ in c]
        dup_or_order += sum(1 for a, b in zip(seqs, seqs[1:]) if b <= a)
        arrival = dict((s, t) for s, t in reversed(c))
        for read_at, seq in seq_of_read.items():
            if seq in arrival:
                event_lat.append(arrival[seq] - read_at)
            else:
                missing += 1
    answers = [a for asker in askers for a in asker.answers]
    http_lat = []
    for read_at, seq in seq_of_read.items():
        seen = [t0 + took for t0, took, st, s in answers if s == seq]
        if seen:
            http_lat.append(min(seen) - read_at)
    took = [a[1] for a in answers]
    statuses = {}
    for a in answers:
        statuses[a[2]] = statuses.get(a[2], 0) + 1

    print("desk bridge under load: %d s, %d WebSockets, %d kept-alive HTTP connections asking %d/s%s"
          % (args.seconds, args.sockets, args.conns, args.rate, ", ACKs at once" if args.quickack else ""))
    print("cards read during the load       %d (every %.2f s)" % (len(reads), (
        (reads[-1] - reads[0]) / (len(reads) - 1)) if len(reads) > 1 else float("nan")))
    print("read -> event at a socket        " + ms(event_lat))
    print("read -> first GET /v1/card       " + ms(http_lat))
    print("events delivered                 %d of %d (reads x sockets); %d missing, %d out of order or twice"
          % (len(event_lat), len(reads) * len(sockets), missing, dup_or_order))
    print("socket errors                    %s" % ([str(c.error) for c in sockets if c.error] or "none"))
    print("HTTP requests                    %d in %.1f s = %.0f/s; statuses %s; connection errors %d"
          % (len(answers), args.seconds, len(answers) / args.seconds, statuses, sum(a.errors for a in askers)))
    print("HTTP answer time                 " + ms(took))
    for i, a in enumerate(askers):
        print("  connection %d                   %d answers, %d errors" % (i + 1, len(a.answers), a.errors))
    print("Wine process                     VmRSS        threads  descriptors")
    for k, v in fig.items():
        print("  %-28s %7.1f MB  %7d  %11d" % (k, v["rss_kb"] / 1024.0, v["threads"], v["fds"]))
    print("program alive at the end         %s; exit status %s" % (alive, status))


if __name__ == "__main__":
    main()
