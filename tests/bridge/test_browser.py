"""The desk bridge from a real browser: Debian's Chromium, headless, opens a
small desk page served from another loopback address. The page reads the
status, subscribes to the events and shows the holder; what it saw comes
back to the page's own server. Chromium's network log says what it sent
the program (printed, with the console's messages)."""

import base64
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kxbridge import CARDS, Karovex, WebSocket, card_defs, free_port, shown_name
from kxbridge import http as http_request

HERE = os.path.dirname(os.path.abspath(__file__))
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
SCREENSHOT = os.environ.get("KX_BRIDGE_SCREENSHOT", "/tmp/bridge-page.png")


class PageServer(http.server.ThreadingHTTPServer):
    """Serves desk_page.html at / and takes the page's reports at /report."""

    daemon_threads = True

    def __init__(self, address):
        self.reports, self.changed = [], threading.Condition()
        super().__init__((address, free_port(address)), PageHandler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    @property
    def origin(self):
        return "http://%s:%d" % self.server_address

    def last(self):
        with self.changed:
            return self.reports[-1] if self.reports else {}

    def wait(self, test, timeout):
        deadline = time.monotonic() + timeout
        with self.changed:
            while not (self.reports and test(self.reports[-1])):
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)
            return self.reports[-1]


class PageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(os.path.join(HERE, "desk_page.html"), "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        data = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with self.server.changed:
            self.server.reports.append(json.loads(data))
            self.server.changed.notify_all()
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


class Chromium:
    """Headless Chromium on one URL, with a fresh profile, a network log and
    the DevTools port (for a screenshot and a clean close)."""

    def __init__(self, url):
        self.dir = tempfile.mkdtemp(prefix="kxchromium-")
        self.netlog = os.path.join(self.dir, "netlog.json")
        self.stderr = open(os.path.join(self.dir, "stderr.txt"), "wb")
        self.console = []
        self.proc = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + os.path.join(self.dir, "profile"), "--remote-debugging-port=0",
             "--log-net-log=" + self.netlog, "--window-size=760,420", url],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.stderr, start_new_session=True)

    def devtools(self):
        """(port, browser socket path) from the profile, once Chromium has written it."""
        path = os.path.join(self.dir, "profile", "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            try:
                with open(path) as f:
                    lines = f.read().split()
                if len(lines) >= 2:
                    return int(lines[0]), lines[1]
            except FileNotFoundError:
                pass
            time.sleep(0.1)
        raise RuntimeError("Chromium wrote no DevToolsActivePort")

    def call(self, port, path, method, params=None):
        ws = WebSocket.connect(port, path, [("Host", "127.0.0.1:%d" % port)], timeout=30)
        try:
            ws.send_frame(1, json.dumps({"id": 1, "method": method, "params": params or {}}).encode())
            while True:
                got = ws.recv_json(30)
                if got is None:
                    raise RuntimeError("DevTools did not answer " + method)
                if got[0].get("id") == 1:
                    return got[0]
        finally:
            ws.close()

    def page_socket(self):
        port, _ = self.devtools()
        pages = http_request(port, "GET", "/json/list", [("Host", "127.0.0.1:%d" % port)]).json()
        page = [p for p in pages if p.get("type") == "page"][0]
        return port, "/" + page["webSocketDebuggerUrl"].split("/", 3)[3]

    def screenshot(self, out):
        answer = self.call(*self.page_socket(), "Page.captureScreenshot", {"format": "png"})
        with open(out, "wb") as f:
            f.write(base64.b64decode(answer["result"]["data"]))

    def read_console(self):
        """The page's console and its log (network errors included): both
        domains hand over what they collected so far when enabled."""
        port, path = self.page_socket()
        ws = WebSocket.connect(port, path, [("Host", "127.0.0.1:%d" % port)], timeout=30)
        try:
            for i, method in enumerate(("Runtime.enable", "Log.enable"), 1):
                ws.send_frame(1, json.dumps({"id": i, "method": method}).encode())
            deadline = time.monotonic() + 2
            while time.monotonic() < deadline:
                got = ws.recv_json(0.5)
                if not got:
                    continue
                m = got[0]
                if m.get("method") == "Runtime.consoleAPICalled":
                    args = " ".join(str(a.get("value", a.get("description", ""))) for a in m["params"]["args"])
                    self.console.append("console.%s: %s" % (m["params"]["type"], args))
                elif m.get("method") == "Log.entryAdded":
                    e = m["params"]["entry"]
                    self.console.append("%s %s: %s" % (e.get("source"), e.get("level"), e.get("text")))
        finally:
            ws.close()

    def close(self):
        """Browser.close, so that the network log is finished; killed if need be."""
        try:
            self.read_console()
        except Exception as e:
            self.console.append("console not read: %s" % e)
        try:
            port, path = self.devtools()
            self.call(port, path, "Browser.close")
            self.proc.wait(15)
        except Exception:
            pass
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        self.stderr.close()

    def requests_to(self, port):
        """Request lines and headers Chromium sent to 127.0.0.1:port, in order."""
        try:
            with open(self.netlog, encoding="utf-8") as f:
                text = f.read()
        except FileNotFoundError:
            return []
        try:
            log = json.loads(text)
        except ValueError:  # cut short: close the event list ourselves
            log = json.loads(text.rstrip().rstrip(",") + "]}")
        sent = []
        for event in log.get("events", []):
            params = event.get("params") or {}
            headers = params.get("headers")
            if not isinstance(headers, list):
                continue
            line = params.get("line", "").strip()
            host = [h for h in headers if h.lower().startswith("host:")]
            if host and host[0].split(":", 1)[1].strip().endswith(":%d" % port):
                sent.append([line] + headers)
        return sent

    def cleanup(self):
        shutil.rmtree(self.dir, ignore_errors=True)


@unittest.skipUnless(os.path.exists(CHROMIUM), "precondition: Chromium is not installed (scripts/deps.sh)")
class Browser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.allowed_page = PageServer("127.0.0.2")
        cls.other_page = PageServer("127.0.0.3")
        cls.kx = Karovex("poll -2*16 1:alpha -2 repeat\n" + card_defs(["alpha"]),
                         origins=(cls.allowed_page.origin,), lifetime=3600)
        cls.kx.start()

    @classmethod
    def tearDownClass(cls):
        cls.kx.stop()
        cls.kx.cleanup()
        for page in (cls.allowed_page, cls.other_page):
            page.shutdown()

    def open_page(self, page, query=""):
        chromium = Chromium("%s/?port=%d%s" % (page.origin, self.kx.port, query))
        self.addCleanup(chromium.cleanup)
        return chromium

    def note(self, title, chromium):
        print("\n== %s: what Chromium sent the program" % title)
        for request in chromium.requests_to(self.kx.port):
            print("  " + "\n    ".join(request))
        print("== %s: console" % title)
        for line in chromium.console:
            print("  " + line)
        sys.stdout.flush()

    def test_1_allowed_page_shows_the_holder_and_photo(self):
        chromium = self.open_page(self.allowed_page)
        try:
            seen = self.allowed_page.wait(lambda s: s.get("photoWidth") and "cardStatus" in s, 60)
            if seen:
                try:
                    chromium.screenshot(SCREENSHOT)
                    print("\nscreenshot: " + SCREENSHOT)
                except Exception as e:  # the figure for the notes; not the test
                    print("\nno screenshot: %s" % e)
        finally:
            chromium.close()
            self.note("allowed page", chromium)
        state = seen or self.allowed_page.last()
        self.assertEqual(state.get("status"), 200, state)
        self.assertEqual(state["statusBody"]["program"], "Karovex")
        self.assertTrue(state["open"], state)
        self.assertEqual(state["shownName"], shown_name(CARDS["alpha"]))
        self.assertGreater(state["photoWidth"], 0)
        self.assertGreater(state["photoHeight"], 0)
        cards = [e for e in state["events"] if e["type"] == "card"]
        self.assertEqual([c["id_number"] for c in cards], [CARDS["alpha"]["IdNum"]])
        self.assertTrue(cards[0]["photo"])
        # CORS lets the page read the card over HTTP too.
        self.assertEqual((state["cardStatus"], state["cardName"]), (200, shown_name(CARDS["alpha"])))

    def test_2_page_of_another_origin_gets_nothing(self):
        deadline = time.monotonic() + 60
        while self.kx.get("/v1/card").status != 200 and time.monotonic() < deadline:
            time.sleep(0.2)  # a card is there to be refused
        chromium = self.open_page(self.other_page, "&askcard=1")
        try:
            state = self.other_page.wait(lambda s: s.get("closed") is not None and
                                         ("cardStatus" in s or "cardError" in s), 30)
            time.sleep(1)
            state = self.other_page.last()
        finally:
            chromium.close()
            self.note("page of another origin", chromium)
        self.assertIsNotNone(state)
        self.assertEqual(state.get("status"), 403, state)
        self.assertEqual(state["statusBody"], {"error": "origin-not-allowed"})
        self.assertFalse(state["open"])
        self.assertEqual(state["events"], [])
        self.assertIn("cardError", state, "the card answer was readable: %r" % state)
        self.assertNotIn("cardName", state)


if __name__ == "__main__":
    unittest.main(verbosity=2)
