"""The desk bridge as its clients meet it: Karovex.exe under Wine with the
simulated reader, spoken to over loopback. Run with the x64 bin folder in
KX_BIN_DIR (ctest sets it), a display and the project's Wine prefix
(scripts/test.sh, or tests/bridge/run.sh)."""

import datetime
import os
import sqlite3
import struct
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kxbridge import (CARDS, Closed, Conn, EventCollector, Karovex, LogWatcher, Refused, WebSocket, card_defs, free_port,
                      http, now, request_bytes, shown_name, OP_TEXT)
from kxbridge import card_lines, committed_handovers, wal_commits, write_big_bmp

POLL_S = 0.5  # the worker polls twice a second
ORIGIN = "http://127.0.0.2:%d" % free_port("127.0.0.2")
OTHER_ORIGIN = "http://127.0.0.9:8123"


def iso(d):
    return "%s-%s-%s" % (d[:4], d[4:6], d[6:])


def expected_card(card):
    """The card's JSON as the bridge should give it, checks included."""
    today = datetime.date.today()
    birth = datetime.date(int(card["BirthDay"][:4]), int(card["BirthDay"][4:6]), int(card["BirthDay"][6:]))
    age = today.year - birth.year - ((today.month, today.day) < (birth.month, birth.day))
    long_term = card["UseLifeEnd"] == "长期"
    expired = not long_term and datetime.date(*map(int, iso(card["UseLifeEnd"]).split("-"))) < today
    number = card["IdNum"]
    from kxbridge import id_check_char
    return {"name": shown_name(card), "sex": card["Sex"], "nation": card["Nation"],
            "birth_date": iso(card["BirthDay"]), "address": card["Address"], "issuer": card["Issuer"],
            "id_number": number, "valid_from": iso(card["UseLifeStart"]),
            "valid_to": None if long_term else iso(card["UseLifeEnd"]), "long_term": long_term,
            "checks": {"id_check_digit_valid": id_check_char(number[:17]) == number[17], "expired": expired,
                       "age": age, "under_18": age < 18}}


def assert_common_headers(test, r):
    test.assertEqual(r.header("Cache-Control"), "no-store", r.headers)
    test.assertEqual(r.header("X-Content-Type-Options"), "nosniff", r.headers)
    test.assertTrue((r.header("Content-Type") or "").startswith("application/json"), r.headers)


def assert_no_card_data(test, r):
    for card in CARDS.values():
        test.assertNotIn(card["IdNum"].encode(), r.body)
        test.assertNotIn(shown_name(card).encode(), r.body)
    test.assertNotIn(b"photo", r.body)


class Program(unittest.TestCase):
    """One program for the class's tests (a start under Wine costs seconds)."""
    scenario = "poll -2 repeat\n"
    origins = (ORIGIN,)
    lifetime = None

    @classmethod
    def setUpClass(cls):
        cls.kx = Karovex(cls.scenario, origins=cls.origins, lifetime=cls.lifetime)
        cls.kx.start()

    @classmethod
    def tearDownClass(cls):
        cls.kx.stop()
        cls.kx.cleanup()

    def wait_card(self, timeout=15):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            r = self.kx.get("/v1/card")
            if r.status == 200:
                return r.json()
            time.sleep(0.1)
        self.fail("no card within %d s" % timeout)


class Delivery(Program):
    """Four cards read five seconds apart, after the reader comes up."""
    scenario = ("poll -1*12 -2*8 1:alpha -2*9 1:beta -2*9 1:gamma -2*9 1:delta -2 repeat\n" +
                card_defs(["alpha", "beta", "gamma", "delta"]))

    def test_each_read_reaches_sockets_and_card_within_a_poll(self):
        watcher = LogWatcher(self.kx)
        watcher.start()
        try:
            time.sleep(0.1)
            polls_at_connect = watcher.polls
            token_ws = EventCollector(self.kx.ws())
            origin_ws = EventCollector(self.kx.ws("/v1/events?photo=1", headers=[("Origin", ORIGIN)]))
            token_ws.start()
            origin_ws.start()
            self.assertEqual(self.kx.reads(), [], "connect before the first read: the scenario's start is too short")

            # /v1/card asked every 50 ms on one kept-alive connection.
            sightings, stop = [], threading.Event()

            def poll_card():
                c = Conn(self.kx.port)
                req = request_bytes("GET", "/v1/card", [("Host", self.kx.host())] + self.kx.auth())
                while not stop.is_set():
                    c.send(req)
                    r = c.read_response()
                    sightings.append((now(), r.status,
                                      r.json().get("id_number") if r.status == 200 else None))
                    time.sleep(0.05)
                c.close()

            poller = threading.Thread(target=poll_card, daemon=True)
            poller.start()
            deadline = time.monotonic() + 60
            while len(watcher.reads) < 4 and time.monotonic() < deadline:
                time.sleep(0.1)
            time.sleep(1.0)
            stop.set()
            poller.join(5)
            token_ws.stop()
            origin_ws.stop()
        finally:
            watcher.stop()

        order = ["alpha", "beta", "gamma", "delta"]
        self.assertEqual(len(watcher.reads), 4, "reads in the call log")
        for ws in (token_ws, origin_ws):
            self.assertIsNone(ws.error)
            # Reader state first, and the reader coming up while connected.
            first = ws.messages[0][0]
            self.assertEqual(first["type"], "reader")
            self.assertFalse(first["card_available"])
            states = [m["reader"] for m, _ in ws.messages if m["type"] == "reader"]
            if polls_at_connect < 12:
                self.assertIn("not-connected", states[:2], states)
                self.assertEqual(states[-1], "connected", states)
            cards = ws.cards()
            self.assertEqual([m["id_number"] for m, _ in cards], [CARDS[n]["IdNum"] for n in order],
                             "each card once, in the order read; reads at %s; the socket had %s" % (
                                 [round(t, 2) for t, _ in watcher.reads],
                                 [(round(t, 2), m["type"], m.get("reader"), m.get("sequence"))
                                  for m, t in ws.messages]))
            for (msg, arrived), (read_at, _), name in zip(cards, watcher.reads, order):
                with self.subTest(socket=ws is origin_ws and "origin" or "token", card=name):
                    self.assertLess(arrived - read_at, POLL_S, "event %.3f s after the read" % (arrived - read_at))
                    want = expected_card(CARDS[name])
                    checks = want.pop("checks")
                    for key, value in want.items():
                        self.assertEqual(msg[key], value, key)
                    for key, value in checks.items():
                        self.assertEqual(msg["checks"][key], value, key)
                    self.assertEqual("photo" in msg, ws is origin_ws, "photo only with ?photo=1")
        # Sequence and run as the program counts them.
        seqs = [m["sequence"] for m, _ in token_ws.cards()]
        self.assertEqual(seqs, list(range(seqs[0], seqs[0] + 4)))
        self.assertEqual(len({m["run_id"] for m, _ in token_ws.cards() + origin_ws.cards()}), 1)

        # /v1/card: each card within a poll of its read; never the previous
        # one after the next has been seen.
        for (read_at, _), name in zip(watcher.reads, order):
            seen = [t for t, s, n in sightings if n == CARDS[name]["IdNum"]]
            with self.subTest(http_card=name):
                self.assertTrue(seen)
                self.assertLess(seen[0] - read_at, POLL_S + 0.1, "/v1/card %.3f s after the read" % (seen[0] - read_at))
        ids = [n for _, s, n in sightings if s == 200]
        firsts = [ids.index(CARDS[n]["IdNum"]) for n in order]
        for earlier, later in zip(order, order[1:]):
            after = ids[ids.index(CARDS[later]["IdNum"]):]
            self.assertNotIn(CARDS[earlier]["IdNum"], after, "%s handed out after %s" % (earlier, later))
        self.assertEqual(firsts, sorted(firsts))
        self.assertTrue(all(s == 404 for _, s, n in sightings if n is None and s != 200))

    def test_photo_is_a_png_on_request_only(self):
        self.wait_card(60)
        plain = self.kx.get("/v1/card").json()
        self.assertNotIn("photo", plain)
        photo = self.kx.get("/v1/card?photo=1").json()
        import base64
        png = base64.b64decode(photo["photo"], validate=True)
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        width, height = struct.unpack(">II", png[16:24])
        self.assertGreater(width, 0)
        self.assertGreater(height, 0)


class Refusals(Program):
    """Host, Origin and token checks, routes and headers, with a card held
    (so that a refusal that leaks it can be seen)."""
    # The read after a few polls: the bridge keeps only cards read while it serves.
    scenario = "poll -2*4 1:alpha -2 repeat\n" + card_defs(["alpha"])
    lifetime = 3600

    def setUp(self):
        self.wait_card()

    def cases(self):
        kx, h, t = self.kx, ("Host", self.kx.host()), self.kx.auth()[0]
        p = kx.port
        return [
            # name, method, target, headers, status, error
            ("token", "GET", "/v1/card", [h, t], 200, None),
            ("localhost", "GET", "/v1/status", [("Host", "localhost:%d" % p), t], 200, None),
            ("Host in capitals", "GET", "/v1/status", [("Host", "LOCALHOST:%d" % p), t], 200, None),
            ("another host", "GET", "/v1/card", [("Host", "example.com:%d" % p), t], 421, "misdirected"),
            ("another port", "GET", "/v1/card", [("Host", "127.0.0.1:%d" % (p + 1)), t], 421, "misdirected"),
            ("no port", "GET", "/v1/card", [("Host", "127.0.0.1"), t], 421, "misdirected"),
            ("trailing dot", "GET", "/v1/card", [("Host", "localhost.:%d" % p), t], 421, "misdirected"),
            ("address with trailing dot", "GET", "/v1/card", [("Host", "127.0.0.1.:%d" % p), t], 421, "misdirected"),
            ("user in Host", "GET", "/v1/card", [("Host", "u@127.0.0.1:%d" % p), t], 421, "misdirected"),
            ("two Hosts alike", "GET", "/v1/card", [h, h, t], 421, "misdirected"),
            ("two Hosts", "GET", "/v1/card", [h, ("Host", "evil.example"), t], 421, "misdirected"),
            ("no Host", "GET", "/v1/card", [t], 421, "misdirected"),
            ("absolute form", "GET", "http://127.0.0.1:%d/v1/card" % p, [h, t], 421, "misdirected"),
            ("absolute form elsewhere", "GET", "http://evil.example/v1/card", [h, t], 421, "misdirected"),
            ("Host before Origin", "GET", "/v1/card", [("Host", "evil.example"), ("Origin", OTHER_ORIGIN)], 421,
             "misdirected"),
            ("allowed origin", "GET", "/v1/card", [h, ("Origin", ORIGIN)], 200, None),
            ("unknown origin", "GET", "/v1/card", [h, ("Origin", OTHER_ORIGIN)], 403, "origin-not-allowed"),
            ("Origin null", "GET", "/v1/card", [h, ("Origin", "null")], 403, "origin-not-allowed"),
            ("origin over https", "GET", "/v1/card", [h, ("Origin", ORIGIN.replace("http:", "https:"))], 403,
             "origin-not-allowed"),
            ("origin without its port", "GET", "/v1/card", [h, ("Origin", "http://127.0.0.2")], 403,
             "origin-not-allowed"),
            ("origin as a prefix", "GET", "/v1/card", [h, ("Origin", ORIGIN + "0")], 403, "origin-not-allowed"),
            ("unknown origin with the token", "GET", "/v1/card", [h, ("Origin", OTHER_ORIGIN), t], 403,
             "origin-not-allowed"),
            ("two origins", "GET", "/v1/card", [h, ("Origin", ORIGIN), ("Origin", ORIGIN)], 400, None),
            ("allowed origin, unknown path", "GET", "/v1/cards", [h, ("Origin", ORIGIN)], 404, None),
            ("allowed origin, POST", "POST", "/v1/card", [h, ("Origin", ORIGIN), ("Content-Length", "0")], 405,
             None),
            ("unknown origin, OPTIONS", "OPTIONS", "/v1/card",
             [h, ("Origin", OTHER_ORIGIN), ("Access-Control-Request-Method", "GET")], 403, "origin-not-allowed"),
            ("no token", "GET", "/v1/card", [h], 401, "unauthorized"),
            ("no token, status", "GET", "/v1/status", [h], 401, "unauthorized"),
            ("wrong token", "GET", "/v1/card", [h, ("Authorization", "Bearer " + "0" * 64)], 401, "unauthorized"),
            ("token cut short", "GET", "/v1/card", [h, ("Authorization", "Bearer " + kx.token[:-1])], 401,
             "unauthorized"),
            ("token and more", "GET", "/v1/card", [h, ("Authorization", "Bearer " + kx.token + "0")], 401,
             "unauthorized"),
            ("token as Basic", "GET", "/v1/card", [h, ("Authorization", "Basic " + kx.token)], 401, "unauthorized"),
            ("token alone", "GET", "/v1/card", [h, ("Authorization", kx.token)], 401, "unauthorized"),
            ("unknown path", "GET", "/v1/cards", [h, t], 404, None),
            ("root", "GET", "/", [h, t], 404, None),
            ("POST", "POST", "/v1/card", [h, t, ("Content-Length", "0")], 405, None),
            ("DELETE", "DELETE", "/v1/status", [h, t], 405, None),
        ]

    def test_requests_answered_as_the_checks_say(self):
        for name, method, target, headers, status, error in self.cases():
            with self.subTest(name):
                try:
                    r = http(self.kx.port, method, target, headers)
                except Closed as e:
                    self.fail("no HTTP answer (%s)" % e)
                self.assertEqual(r.status, status, r)
                assert_common_headers(self, r)
                if error:
                    self.assertEqual(r.json().get("error"), error, r)
                if status != 200:
                    assert_no_card_data(self, r)
                # An allowed origin is named back on every answer, errors too.
                if [v for k, v in headers if k == "Origin"] == [ORIGIN]:
                    self.assertEqual(r.header("Access-Control-Allow-Origin"), ORIGIN, r.headers)
                    self.assertIn("origin", (r.header("Vary") or "").lower())
                else:
                    self.assertIsNone(r.header("Access-Control-Allow-Origin"), r.headers)
                if status == 200 and target.startswith("/v1/card"):
                    self.assertEqual(r.json()["id_number"], CARDS["alpha"]["IdNum"])

    def test_status_readable_by_any_page_but_says_no(self):
        h = ("Host", self.kx.host())
        r = http(self.kx.port, "GET", "/v1/status", [h, ("Origin", OTHER_ORIGIN)])
        self.assertEqual((r.status, r.json()), (403, {"error": "origin-not-allowed"}))
        self.assertEqual(r.header("Access-Control-Allow-Origin"), OTHER_ORIGIN)
        ok = http(self.kx.port, "GET", "/v1/status", [h, ("Origin", ORIGIN)])
        self.assertEqual(ok.status, 200)
        status = ok.json()
        self.assertEqual(status["program"], "Karovex")
        self.assertEqual(status["reader"], "connected")
        self.assertIs(status["card_available"], True)
        self.assertEqual(status["handover"], "ok")
        self.assertTrue(status["version"])

    def test_preflight_from_an_allowed_origin(self):
        r = http(self.kx.port, "OPTIONS", "/v1/card",
                 [("Host", self.kx.host()), ("Origin", ORIGIN), ("Access-Control-Request-Method", "GET"),
                  ("Access-Control-Request-Private-Network", "true")])
        self.assertEqual(r.status, 204, r)
        self.assertEqual(r.header("Access-Control-Allow-Origin"), ORIGIN)
        self.assertIn("GET", r.header("Access-Control-Allow-Methods") or "")
        self.assertIsNotNone(r.header("Access-Control-Allow-Headers"))
        self.assertEqual(r.header("Access-Control-Allow-Private-Network"), "true")
        self.assertEqual(r.body, b"")

    def test_socket_handshake_checks(self):
        p = self.kx.port
        h = ("Host", self.kx.host())
        cases = [
            ("another host", [("Host", "evil.example:%d" % p)] + self.kx.auth(), 421),
            ("two Hosts", [h, h] + self.kx.auth(), 421),
            ("unknown origin", [h, ("Origin", OTHER_ORIGIN)], 403),
            ("Origin null", [h, ("Origin", "null")], 403),
            ("no token", [h], 401),
            ("wrong token", [h, ("Authorization", "Bearer " + "f" * 64)], 401),
        ]
        for name, headers, status in cases:
            with self.subTest(name):
                with self.assertRaises(Refused) as refused:
                    try:
                        WebSocket.connect(p, "/v1/events?photo=1", headers)
                    except Closed as e:
                        self.fail("the refusal is no HTTP answer (%s)" % e)
                self.assertEqual(refused.exception.response.status, status)
                assert_no_card_data(self, refused.exception.response)
        for name, headers in [("token", None), ("origin", [("Origin", ORIGIN)])]:
            with self.subTest(name):
                ws = self.kx.ws(headers=headers)
                first, _ = ws.recv_json(5)
                card, _ = ws.recv_json(5)
                ws.close()
                self.assertEqual((first["type"], first["reader"], first["card_available"]),
                                 ("reader", "connected", True))
                self.assertEqual((card["type"], card["id_number"]), ("card", CARDS["alpha"]["IdNum"]))

    def test_data_frame_closes_a_socket_that_pings_keep(self):
        ws = self.kx.ws()
        try:
            # A quiet socket is pinged and stays open while it answers.
            deadline = time.monotonic() + 25
            while ws.pings == 0 and time.monotonic() < deadline:
                ws.recv(1)
            self.assertGreater(ws.pings, 0, "no ping within 25 s")
            self.assertIsNone(ws.recv(1))
            ws.send_frame(OP_TEXT, b"hello")
            with self.assertRaises(Closed):
                self.assertIsNone(ws.recv(5), "a message after the data frame")
                self.fail("the socket is still open 5 s after a data frame")
        finally:
            ws.conn.close()
        self.assertEqual(self.kx.get("/v1/status").status, 200)


class Lifetime(Program):
    """card_lifetime=10: a card read is handed over for ten seconds, no more."""
    scenario = "poll -2*14 1:alpha -2 repeat\n" + card_defs(["alpha"])
    lifetime = 10

    def test_no_card_before_the_first_read_nor_after_the_limit(self):
        watcher = LogWatcher(self.kx)
        watcher.start()
        try:
            time.sleep(0.1)
            if not watcher.reads:
                r = self.kx.get("/v1/card")
                self.assertEqual((r.status, r.json()), (404, {"error": "no-card"}))
                self.assertIs(self.kx.get("/v1/status").json()["card_available"], False)
            deadline = time.monotonic() + 60
            while not watcher.reads and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(watcher.reads)
            read_at = watcher.reads[0][0]
        finally:
            watcher.stop()
        self.wait_card(2)
        time.sleep(max(0.0, read_at + 8 - now()))
        self.assertEqual(self.kx.get("/v1/card").status, 200, "within the limit")
        time.sleep(max(0.0, read_at + 11 - now()))
        r = self.kx.get("/v1/card?photo=1")
        self.assertEqual((r.status, r.json()), (404, {"error": "no-card"}))
        self.assertIs(self.kx.get("/v1/status").json()["card_available"], False)
        ws = self.kx.ws("/v1/events?photo=1")
        first, _ = ws.recv_json(5)
        self.assertEqual((first["type"], first["card_available"]), ("reader", False))
        self.assertIsNone(ws.recv(2), "a card past its limit on a new socket")
        ws.close()


class FailedRead(Program):
    """Another card on the reader that fails to read: the card before it is
    withdrawn at once, on the socket and on /v1/card."""
    scenario = "poll -2*20 1:alpha -2*8 -4 -2 repeat\n" + card_defs(["alpha"])

    def test_a_failed_read_withdraws_the_card_before_it(self):
        ws = self.kx.ws("/v1/events")
        try:
            seen = []
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline:
                got = ws.recv_json(max(0.1, deadline - time.monotonic()))
                if got is None:
                    break
                message = got[0]
                seen.append(message)
                if message["type"] == "reader" and seen[0] is not message and not message["card_available"]:
                    break
            types = [m["type"] for m in seen]
            self.assertIn("card", types, "the card read first")
            self.assertEqual((seen[-1]["type"], seen[-1].get("card_available")), ("reader", False), seen)
            self.assertLess(types.index("card"), len(seen) - 1)
        finally:
            ws.close()
        r = self.kx.get("/v1/card")
        self.assertEqual((r.status, r.json()), (404, {"error": "no-card"}))


class Robustness(Program):
    """Hostile and broken clients against the running program; after each,
    it still answers a good request."""
    # The read after a few polls: the bridge keeps only cards read while it serves.
    scenario = "poll -2*4 1:alpha -2 repeat\n" + card_defs(["alpha"])
    lifetime = 3600

    def assert_answers(self, within=2.0):
        t0 = time.monotonic()
        r = self.kx.get("/v1/status", timeout=within + 1)
        self.assertEqual(r.status, 200)
        self.assertLess(time.monotonic() - t0, within)

    def status_of(self, data):
        """The answer's status (or None when closed unanswered)."""
        c = Conn(self.kx.port, timeout=10)
        try:
            c.send(data)
            try:
                return c.read_response().status
            except (Closed, ConnectionError):
                return None
        finally:
            c.close()

    def test_oversized_requests_refused_and_closed(self):
        h = ("Host", self.kx.host())
        big = "a" * 10240
        for name, data in [("request line", request_bytes("GET", "/v1/status?" + big, [h] + self.kx.auth())),
                           ("header", request_bytes("GET", "/v1/status", [h, ("X-Pad", big)] + self.kx.auth())),
                           ("many headers", request_bytes("GET", "/v1/status",
                                                          [h] + [("X-%d" % i, "v" * 40) for i in range(250)] +
                                                          self.kx.auth()))]:
            with self.subTest(name):
                c = Conn(self.kx.port, timeout=10)
                try:
                    try:
                        c.send(data)
                    except ConnectionError:
                        pass  # refused before it was all sent
                    try:
                        status = c.read_response().status
                    except (Closed, ConnectionError):
                        status = None
                    self.assertIn(status, (None, 400, 413, 414, 431))
                    self.assertTrue(c.closed_within(5), "an oversized request's connection left open")
                finally:
                    c.close()
                self.assert_answers()

    # Bytes a C string or a decoder could cut at: where the request would
    # then read as an allowed one, it must still be refused.
    def test_nul_and_bad_utf8(self):
        h = ("Host", self.kx.host())
        t = self.kx.auth()[0]
        port = self.kx.port
        refuse, any_answer = True, False
        cases = [
            ("NUL in the target", request_bytes("GET", b"/v1/ca\x00rd", [h, t]), refuse),
            ("NUL after the target", request_bytes("GET", b"/v1/card\x00", [h, t]), refuse),
            ("bad UTF-8 in the target", request_bytes("GET", b"/v1/card\xff\xfe", [h, t]), refuse),
            ("bad UTF-8 in the query", request_bytes("GET", b"/v1/card?photo=\xc3", [h, t]), any_answer),
            ("NUL in Host", request_bytes("GET", "/v1/card", [("Host", b"127.0.0.1:%d\x00.evil" % port), t]), refuse),
            ("bad UTF-8 in Host", request_bytes("GET", "/v1/card", [("Host", b"127.0.0.1:%d\xff" % port), t]), refuse),
            ("NUL in Origin", request_bytes("GET", "/v1/card", [h, ("Origin", ORIGIN.encode() + b"\x00")]), refuse),
            ("bad UTF-8 in Origin", request_bytes("GET", "/v1/card", [h, ("Origin", ORIGIN.encode() + b"\xff")]),
             refuse),
            ("NUL in the token", request_bytes("GET", "/v1/card", [h, ("Authorization", t[1].encode() + b"\x00")]),
             refuse),
            ("bad UTF-8 in the token", request_bytes("GET", "/v1/card", [h, ("Authorization", b"Bearer \xc3\x28")]),
             refuse),
            ("NUL in a header name", request_bytes("GET", "/v1/card", [h, t, (b"X\x00Y", "1")]), any_answer),
            ("NUL line in the headers", b"GET /v1/card HTTP/1.1\r\nHost: 127.0.0.1\r\n\x00\r\n\r\n", refuse),
            ("a body", request_bytes("GET", "/v1/card", [h, t, ("Content-Length", "5")], b"hello"), refuse),
            ("a chunked body", request_bytes("GET", "/v1/card", [h, t, ("Transfer-Encoding", "chunked")],
                                             b"5\r\nhello\r\n0\r\n\r\n"), refuse),
            ("not HTTP", b"\x16\x03\x01\x00\xa5\x01\x00\x00\xa1\x03\x03" + os.urandom(64) + b"\r\n\r\n", refuse),
        ]
        for name, data, must_refuse in cases:
            with self.subTest(name):
                status = self.status_of(data)
                if must_refuse:
                    self.assertNotEqual(status, 200, "a card for a broken request")
                self.assert_answers()

    def test_half_requests_and_a_slow_client_do_not_hold_others(self):
        h = ("Host", self.kx.host())
        full = request_bytes("GET", "/v1/status", [h] + self.kx.auth())
        halves = []
        for cut in (5, len(full) // 2, len(full) - 2):
            c = Conn(self.kx.port, timeout=30)
            c.send(full[:cut])
            halves.append(c)
        slow = Conn(self.kx.port, timeout=30)
        answered, sent = [], 0
        try:
            t_end = time.monotonic() + 8
            while time.monotonic() < t_end:
                try:
                    slow.send(full[sent:sent + 1])
                    sent += 1
                except OSError:
                    break
                t0 = time.monotonic()
                answered.append((self.kx.get("/v1/status").status, time.monotonic() - t0))
                time.sleep(max(0.0, 1 - (time.monotonic() - t0)))
            self.assertTrue(all(s == 200 for s, _ in answered), answered)
            self.assertLess(max(d for _, d in answered), 1.0, "another client waited %.2f s" % max(d for _, d in answered))
            # Whatever the server's patience, half a request is not kept forever.
            for c in halves:
                self.assertTrue(c.closed_within(60), "a half request still open after a minute")
        finally:
            for c in halves + [slow]:
                c.close()
        self.assert_answers()

    def test_forty_connections_at_once(self):
        self.wait_card()
        h = ("Host", self.kx.host())
        req = request_bytes("GET", "/v1/card", [h] + self.kx.auth())
        results = [None] * 40
        conns = []

        def one(i):
            t0 = time.monotonic()
            try:
                c = Conn(self.kx.port, timeout=30)
                conns.append(c)
                c.send(req)
                results[i] = (c.read_response().status, time.monotonic() - t0)
            except (Closed, OSError) as e:
                results[i] = (type(e).__name__, time.monotonic() - t0)

        threads = [threading.Thread(target=one, args=(i,)) for i in range(40)]
        for th in threads:
            th.start()
        for th in threads:
            th.join(60)
        statuses = [r[0] if r else "no answer" for r in results]
        try:
            self.assertNotIn("no answer", statuses)
            self.assertNotIn("timeout", statuses)
            self.assertGreaterEqual(statuses.count(200), 32, statuses)
            self.assertTrue(all(s in (200, 503, "Closed", "ConnectionResetError", "ConnectionRefusedError")
                                for s in statuses), statuses)
        finally:
            for c in conns:
                c.close()
        # Forty idle connections held open, then let go.
        idle = []
        for _ in range(40):
            try:
                idle.append(Conn(self.kx.port, timeout=5))
            except OSError:
                pass
        time.sleep(1)
        for c in idle:
            c.close()
        self.assert_answers(3.0)


class HandoverLog(unittest.TestCase):
    """Every card handed over is in the records index once the program has ended."""

    def test_handovers_recorded_by_client(self):
        kx = Karovex("poll -2*2 1:alpha -2*6 1:beta -2 repeat\n" + card_defs(["alpha", "beta"]),
                     origins=(ORIGIN,), lifetime=3600)
        kx.start()
        try:
            ws = kx.ws(headers=[("Origin", ORIGIN)])
            deadline = time.monotonic() + 30
            seen = set()
            while len(seen) < 2 and time.monotonic() < deadline:
                got = ws.recv_json(1)
                if got and got[0]["type"] == "card":
                    seen.add(got[0]["id_number"])
                    for _ in range(2):
                        self.assertEqual(kx.get("/v1/card").status, 200)
            ws.close()
            self.assertEqual(seen, {CARDS["alpha"]["IdNum"], CARDS["beta"]["IdNum"]})
            # A refused request hands nothing over.
            http(kx.port, "GET", "/v1/card", [("Host", kx.host()), ("Origin", OTHER_ORIGIN)])
        finally:
            status = kx.stop()
        try:
            self.assertEqual(status, 0, "exit status after Escape")
            db = sqlite3.connect("file:%s?mode=ro" % kx.path("CardBmp", "records.db"), uri=True)
            rows = db.execute("SELECT client, id_number, first_at, last_at, times FROM handovers").fetchall()
            db.close()
            by = {(r[0], r[1]): r for r in rows}
            for number in (CARDS["alpha"]["IdNum"], CARDS["beta"]["IdNum"]):
                self.assertIn((ORIGIN, number), by, rows)
                self.assertIn(("token", number), by, rows)
                self.assertGreaterEqual(by[("token", number)][4], 2, rows)
                self.assertLessEqual(by[("token", number)][2], by[("token", number)][3])
            self.assertFalse([r for r in rows if r[0] == OTHER_ORIGIN], rows)
        finally:
            kx.cleanup()


def next_card(ws, timeout):
    """The next card message on a socket, skipping reader events; None when
    none came in time."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        got = ws.recv_json(max(0.1, deadline - time.monotonic()))
        if got and got[0]["type"] == "card":
            return got[0]
    return None


class CardOnlyOnceLogged(unittest.TestCase):
    """No log, no card: a card leaves only once its hand-over row is
    committed to records.db. Each program's first hand-overs are watched:
    the moment a log written behind the answer would still be opening its
    index."""

    def test_a_pushed_card_is_logged_for_every_socket_in_one_transaction(self):
        kx = Karovex("poll -2*16 1:alpha -2 repeat\n" + card_defs(["alpha"]), origins=(ORIGIN,), lifetime=3600)
        kx.start()
        try:
            sockets = [kx.ws(), kx.ws(), kx.ws(headers=[("Origin", ORIGIN)])]
            for ws in sockets:
                self.assertEqual(ws.recv_json(5)[0]["type"], "reader")
            self.assertEqual(kx.reads(), [], "the sockets opened after the read: the scenario's start is too short")
            salt, before = wal_commits(kx)
            seen = []
            for ws in sockets:
                card = next_card(ws, 30)
                seen.append((card and card["id_number"], committed_handovers(kx)))
            salt_after, after = wal_commits(kx)
            for ws in sockets:
                ws.close()
        finally:
            kx.stop()
            kx.cleanup()
        number = CARDS["alpha"]["IdNum"]
        for i, (got, rows) in enumerate(seen):
            with self.subTest(socket=i):
                self.assertEqual(got, number)
                # Every socket's row, already there when the first socket has its card.
                self.assertEqual([(r[0], r[1], r[4]) for r in rows], [(ORIGIN, number, 1), ("token", number, 2)], rows)
                self.assertEqual(len({(r[2], r[3]) for r in rows}), 1, rows)
        self.assertEqual(salt_after, salt, "the log's -wal started again: its transactions cannot be counted")
        self.assertEqual(after - before, 1, "transactions committed for one read's pushes to three sockets")

    def test_a_card_answer_is_logged_before_it_arrives(self):
        kx = Karovex("poll -2*4 1:alpha -2 repeat\n" + card_defs(["alpha"]), origins=(ORIGIN,), lifetime=3600)
        kx.start()
        try:
            deadline = time.monotonic() + 30
            while not kx.get("/v1/status").json()["card_available"] and time.monotonic() < deadline:
                time.sleep(0.05)
            number = CARDS["alpha"]["IdNum"]
            counts = {}
            for client, headers in [("token", None), (ORIGIN, [("Origin", ORIGIN)]), ("token", None),
                                    (ORIGIN, [("Origin", ORIGIN)]), ("token", None)]:
                r = kx.get("/v1/card", headers)
                rows = committed_handovers(kx)
                with self.subTest(answer=sum(counts.values()) + 1, client=client):
                    self.assertEqual((r.status, r.json().get("id_number")), (200, number), r)
                    counts[client] = counts.get(client, 0) + 1
                    self.assertEqual({r[0]: r[4] for r in rows if r[1] == number}, counts, rows)
        finally:
            kx.stop()
            kx.cleanup()


class LogUnwritable(unittest.TestCase):
    """A file named CardBmp where the records folder should be: the log can
    never be written, so no card is handed over, and status says so from
    its first answer."""

    def test_no_card_while_the_log_cannot_be_written(self):
        kx = Karovex("poll -2*12 1:alpha -2 repeat\n" + card_defs(["alpha"]), origins=(ORIGIN,), lifetime=3600)
        with open(kx.path("CardBmp"), "w") as f:
            f.write("not a folder\n")
        kx.start()
        try:
            self.assertEqual(kx.get("/v1/status").json()["handover"], "audit-unavailable")
            listeners = [EventCollector(kx.ws()), EventCollector(kx.ws(headers=[("Origin", ORIGIN)]))]
            for c in listeners:
                c.start()
            deadline = time.monotonic() + 30
            while not kx.get("/v1/status").json()["card_available"] and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(kx.reads(), "no card read")
            time.sleep(1.0)
            for c in listeners:
                c.stop()
            for headers in (None, [("Origin", ORIGIN)]):
                r = kx.get("/v1/card", headers)
                self.assertEqual((r.status, r.json()), (503, {"error": "audit-unavailable"}))
                assert_no_card_data(self, r)
            status = kx.get("/v1/status").json()
            self.assertEqual((status["handover"], status["card_available"]), ("audit-unavailable", True))
            late = kx.ws()
            self.assertEqual(late.recv_json(5)[0]["type"], "reader")
            self.assertIsNone(next_card(late, 2), "a card on a socket opened later")
            late.close()
            for c in listeners:
                self.assertEqual(c.cards(), [], "a card pushed with no log")
                self.assertTrue(c.messages, "the socket heard nothing at all")
        finally:
            kx.stop()
            kx.cleanup()


class PreviousHolder(unittest.TestCase):
    """The next card's read has returned: from then on the previous holder
    is not served, however long the new card's fields and photo take (a
    large photo here, some hundreds of milliseconds)."""

    def test_the_previous_card_is_withdrawn_when_the_next_read_returns(self):
        scenario = ("poll -2*4 1:alpha -2*6 1:beta -2 repeat\n" + card_defs(["alpha"]) +
                    card_lines("beta", photo="file big.bmp", **CARDS["beta"]))
        kx = Karovex(scenario, lifetime=3600)
        write_big_bmp(kx.path("big.bmp"))
        kx.start()
        watcher = LogWatcher(kx)
        watcher.start()
        answers, stop = [], threading.Event()
        alpha, beta = CARDS["alpha"]["IdNum"], CARDS["beta"]["IdNum"]

        def ask():
            c = Conn(kx.port)
            req = request_bytes("GET", "/v1/card", [("Host", kx.host())] + kx.auth())
            while not stop.is_set():
                t0 = now()
                c.send(req)
                r = c.read_response()
                answers.append((t0, now(), r.status, r.json().get("id_number") if r.status == 200 else None))
            c.close()

        asker = threading.Thread(target=ask, daemon=True)
        try:
            asker.start()
            deadline = time.monotonic() + 60
            while not any(a[3] == beta for a in answers) and time.monotonic() < deadline:
                time.sleep(0.05)
            stop.set()
            asker.join(10)
        finally:
            watcher.stop()
            kx.stop()
            kx.cleanup()
        self.assertEqual(len(watcher.reads), 2, "the two reads in the call log")
        self.assertIn(alpha, [a[3] for a in answers], "the first card served at all")
        beta_read = watcher.reads[1][0]
        beta_first = min(a[1] for a in answers if a[3] == beta)
        # Asked once the read had returned, with a margin for the worker's
        # thread to run on a busy machine.
        after = [a for a in answers if a[0] > beta_read + 0.1]
        self.assertEqual([a for a in after if a[3] == alpha], [], "the previous holder served during the next read")
        waiting = [a for a in after if a[1] < beta_first]
        self.assertGreaterEqual(len(waiting), 3, "too few answers between the read and its card to show anything")
        self.assertTrue(all(a[2] == 404 for a in waiting), waiting[:5])

# -- refusals that cost nothing, obsolete forms, other users, closing clients --
from kxbridge import Response, get_closing, http_as_user, other_user, start_refused_clients  # noqa: E402

OTHER_USER = other_user()
CARD_HELD = "poll -2*4 1:alpha -2 repeat\n" + card_defs(["alpha"])


class RefusalsClose(Program):
    """Every refusal is its connection's last answer: it says so and the
    bridge closes, so a refused client holds no thread waiting for more."""
    scenario = CARD_HELD
    lifetime = 3600

    def setUp(self):
        self.wait_card()

    def test_each_refusal_closes_its_connection(self):
        h, t = ("Host", self.kx.host()), self.kx.auth()[0]
        socket_headers = [("Upgrade", "websocket"), ("Connection", "Upgrade"), ("Sec-WebSocket-Version", "13"),
                          ("Sec-WebSocket-Key", "dGhlIHNhbXBsZSBub25jZQ==")]
        cases = [
            ("no request line civetweb reads", b"GET /v1/card\r\n\r\n", 400),
            ("two origins", request_bytes("GET", "/v1/card", [h, ("Origin", ORIGIN), ("Origin", ORIGIN)]), 400),
            ("no token", request_bytes("GET", "/v1/card", [h]), 401),
            ("unknown origin", request_bytes("GET", "/v1/card", [h, ("Origin", OTHER_ORIGIN)]), 403),
            ("unknown origin's preflight", request_bytes("OPTIONS", "/v1/card", [
                h, ("Origin", OTHER_ORIGIN), ("Access-Control-Request-Method", "GET")]), 403),
            ("unknown path", request_bytes("GET", "/v1/cards", [h, t]), 404),
            ("POST", request_bytes("POST", "/v1/card", [h, t, ("Content-Length", "0")]), 405),
            ("another host", request_bytes("GET", "/v1/card", [("Host", "evil.example"), t]), 421),
            ("socket without a token", request_bytes("GET", "/v1/events", [h] + socket_headers), 401),
        ]
        for name, data, status in cases:
            with self.subTest(name):
                c = Conn(self.kx.port)
                try:
                    c.send(data)
                    r = c.read_response()
                    self.assertEqual(r.status, status, r)
                    self.assertEqual(r.header("Connection"), "close", r.headers)
                    self.assertTrue(c.closed_within(3), "the connection still open 3 s after the refusal")
                    assert_no_card_data(self, r)
                finally:
                    c.close()


class ObsoleteForms(Program):
    """Request forms RFC 9112 tells a server to refuse, each built so that
    a parser that skipped its odd line would serve the card: 400, closed."""
    scenario = CARD_HELD
    lifetime = 3600

    def setUp(self):
        self.wait_card()

    def test_refused_whole(self):
        host = "Host: %s" % self.kx.host()
        allowed, evil = "Origin: " + ORIGIN, "Origin: https://evil.example"
        many = "".join("X-%d: v\r\n" % i for i in range(63))
        cases = [
            ("a folded line between two Origins", [host, allowed, " folded", evil]),
            ("a line of an empty name", [host, allowed, ": x", evil]),
            ("space between a name and its colon", [host, allowed, "Origin : https://evil.example"]),
            ("an empty LF line, then CRLF, then more", [host, allowed + "\n", evil]),
            ("more headers than civetweb keeps", [host, allowed, many + evil]),
        ]
        requests = [(name, ("GET /v1/card HTTP/1.1\r\n" + "\r\n".join(lines) + "\r\n\r\n").encode())
                    for name, lines in cases]
        heads = [("a bare CR ending the request line", "GET /v1/card HTTP/1.1\r%s\r\n%s\r\n\r\n"),
                 ("space before the first header", "GET /v1/card HTTP/1.1\r\n %s\r\n%s\r\n\r\n"),
                 ("two spaces in the request line", "GET  /v1/card HTTP/1.1\r\n%s\r\n%s\r\n\r\n")]
        requests += [(name, (head % (host, allowed)).encode()) for name, head in heads]
        requests.append(("an HTTP/0.9 request line", b"GET /v1/card\r\n\r\n"))
        for name, data in requests:
            with self.subTest(name):
                c = Conn(self.kx.port)
                try:
                    c.send(data)
                    try:
                        r = c.read_response()
                    except (Closed, ConnectionError) as e:
                        self.fail("no answer (%s)" % e)
                    self.assertEqual(r.status, 400, r)
                    assert_no_card_data(self, r)
                    self.assertEqual(r.header("Connection"), "close", r.headers)
                    self.assertTrue(c.closed_within(3), "the connection still open 3 s after the refusal")
                finally:
                    c.close()
        self.assertEqual(self.kx.get("/v1/card", headers=[("Origin", ORIGIN)]).status, 200)


class RefusedFlood(Program):
    """Forty clients repeating refused requests as fast as they can; a
    client with the token still gets each answer within 1 s (a bound of
    correctness: each refused client closes and waits its turn behind the
    others, never holding a thread)."""
    scenario = CARD_HELD
    lifetime = 3600

    def setUp(self):
        self.wait_card()

    def test_a_served_client_is_never_starved(self):
        h, t = ("Host", self.kx.host()), self.kx.auth()[0]
        refused = [request_bytes("GET", "/v1/card", [h]),                            # 401
                   request_bytes("GET", "/v1/card", [h, ("Origin", OTHER_ORIGIN)]),  # 403
                   request_bytes("GET", "/v1/nothing", [h, t]),                      # 404
                   request_bytes("GET", "/v1/card", [("Host", "evil.example"), t])]  # 421
        flood = start_refused_clients(self.kx.port, refused, 40, 10)
        served = []
        try:
            time.sleep(1)  # every refused client under way
            t_end = time.monotonic() + 8
            while time.monotonic() < t_end:
                t0 = time.monotonic()
                try:
                    r = self.kx.get("/v1/card", timeout=5)
                    served.append((r.status, time.monotonic() - t0))
                except (Closed, OSError) as e:
                    served.append((type(e).__name__, time.monotonic() - t0))
                time.sleep(max(0.0, 0.25 - (time.monotonic() - t0)))
        finally:
            refused_answers = int(flood.communicate(timeout=60)[0].split()[-1])
        self.assertGreater(refused_answers, 400, "the refused clients barely ran")
        self.assertTrue(all(s == 200 for s, _ in served), served)
        slowest = max(d for _, d in served)
        self.assertLess(slowest, 1.0, "an answer took %.2f s: %s" % (slowest, [round(d, 2) for _, d in served]))


@unittest.skipUnless(OTHER_USER, "running a client as another Linux user needs root and setpriv")
class OtherUser(Program):
    """Under Wine the table of connections names no Linux program (a Linux
    client's row has PID 0), so the bridge asks Linux which user holds the
    client's end: another user's client is refused, token or origin."""
    scenario = CARD_HELD
    lifetime = 3600

    def test_another_users_client_refused(self):
        self.wait_card()  # ours is served
        h = ("Host", self.kx.host())
        for name, headers in [("token", [h] + self.kx.auth()), ("allowed origin", [h, ("Origin", ORIGIN)])]:
            with self.subTest(name):
                status, body = http_as_user(OTHER_USER, self.kx.port, "GET", "/v1/card", headers)
                self.assertEqual((status, body), (403, b'{"error":"other-session"}'))


class ClosingClients(Program):
    """Two hundred requests, ten a second, each on a connection of its own
    with Connection: close, read to the bridge's close and closed at once:
    Karovex keeps running and answers every one."""

    def test_two_hundred_closing_clients(self):
        headers = [("Host", self.kx.host())] + self.kx.auth()
        results = []
        for _ in range(200):
            t0 = time.monotonic()
            results.append(get_closing(self.kx.port, "/v1/status", headers))
            if not isinstance(results[-1], Response) and not self.kx.alive():
                break
            time.sleep(max(0.0, 0.1 - (time.monotonic() - t0)))
        answered = [r.status if isinstance(r, Response) else repr(r) for r in results]
        failed = [(i + 1, a) for i, a in enumerate(answered) if a != 200]
        self.assertFalse(failed, "unanswered from request %d of %d: %s" % (
            failed[0][0], len(answered), failed[:3]) if failed else "")
        self.assertEqual(len(answered), 200)
        self.assertTrue(self.kx.alive())
        self.assertEqual(self.kx.get("/v1/status").status, 200)


if __name__ == "__main__":
    unittest.main(verbosity=2)
