"""Karovex.exe under Wine with the desk bridge switched on, and the clients
that speak to it: a raw HTTP client (so that a test can send what no
library would: duplicate or malformed headers, half requests) and a
minimal WebSocket client. Python's standard library only."""

import base64
import hashlib
import os
import re
import secrets
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WINERUN = os.path.join(ROOT, "scripts", "winerun")

def now():
    """Wine's performance counter is this clock in 100 ns ticks, so the
    simulated reader's log times and ours compare directly."""
    return time.clock_gettime(time.CLOCK_MONOTONIC_RAW)


# Wine on a busy 2-core machine can take many seconds to start a program.
START_S = 90
STOP_S = 20


def bin_dir():
    d = os.environ.get("KX_BIN_DIR") or os.path.join(ROOT, "build", "x64", "bin")
    return os.path.abspath(d)


def winpath(path):
    """The Windows name Wine gives a Linux path (drive Z: is the root)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def free_port(host="127.0.0.1"):
    with socket.socket() as s:
        s.bind((host, 0))
        return s.getsockname()[1]


# Cards of the real form, as the simulated reader's scenario writes them.
def card_lines(name, **values):
    lines = ["card " + name + (" from " + values.pop("base") if "base" in values else "")]
    for key, value in values.items():
        lines.append("  %s = %s" % (key, value))
    return "\n".join(lines) + "\n"


# The check character of an identity number (ISO 7064 MOD 11-2).
def id_check_char(first17):
    weights = [7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2]
    total = sum(int(c) * w for c, w in zip(first17, weights))
    return "10X98765432"[total % 11]


def id_number(region, birth, seq):
    first = "%s%s%s" % (region, birth, seq)
    return first + id_check_char(first)


class Karovex:
    """One run of Karovex.exe from a fresh folder: the program and the
    simulated reader copied in, a scenario, a call log and settings.ini
    of its own. Use as a context manager, or start() and stop()."""

    def __init__(self, scenario, origins=(), lifetime=None, port=None, token=None, bridge="on"):
        self.scenario = scenario
        self.origins = list(origins)
        self.lifetime = lifetime
        self.port = port or free_port()
        self.token = token if token is not None else secrets.token_hex(32)
        self.bridge = bridge
        self.folder = tempfile.mkdtemp(prefix="kxbridge-")
        self.proc = None
        self.exit_status = None

    # -- files ------------------------------------------------------------
    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def settings_text(self):
        lines = ["bridge=" + self.bridge, "port=%d" % self.port]
        lines += ["origin=" + o for o in self.origins]
        if self.token:
            lines.append("token=" + self.token)
        if self.lifetime is not None:
            lines.append("card_lifetime=%d" % self.lifetime)
        return "\n".join(lines) + "\n"

    def call_log(self):
        try:
            with open(self.path("calls.log"), encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def reads(self):
        """The leave lines of polls that read a card: (ms, q ticks) each."""
        found = []
        for line in self.call_log().splitlines():
            m = re.match(r"(\d+) t=\d+ (?:q=(\d+) )?VXRC_ReadCard -> 1$", line)
            if m:
                found.append((int(m.group(1)), int(m.group(2) or 0)))
        return found

    def polls(self):
        return len(re.findall(r"VXRC_ReadCard -> ", self.call_log()))

    # -- running ----------------------------------------------------------
    def start(self):
        for f in ("Karovex.exe", "VXReadcarder.dll"):
            shutil.copy(os.path.join(bin_dir(), f), self.path(f))
        os.makedirs(self.path("settings"))
        with open(self.path("settings", "settings.ini"), "w", encoding="utf-8") as f:
            f.write(self.settings_text())
        with open(self.path("scenario.txt"), "w", encoding="utf-8") as f:
            f.write(self.scenario)
        env = dict(os.environ)
        # A session of its own: a Karovex an earlier test left behind never
        # turns this start into a second one (which ends at once).
        env.update(KX_SETTINGS_DIR=winpath(self.path("settings")),
                   VXSIM_SCENARIO=winpath(self.path("scenario.txt")),
                   VXSIM_LOG=winpath(self.path("calls.log")),
                   KX_TEST_SESSION=os.path.basename(self.folder))
        self.out = open(self.path("wine.out"), "wb")
        # winerun execs the Wine loader: this pid is the program's process.
        self.proc = subprocess.Popen([WINERUN, self.path("Karovex.exe")], cwd=self.folder, env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + START_S
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("Karovex.exe ended at start with status %s" % self.proc.returncode)
            try:
                r = self.get("/v1/status", timeout=2)
                if r.status == 200:
                    return self
            except OSError:
                pass
            time.sleep(0.2)
        raise RuntimeError("the bridge did not answer on 127.0.0.1:%d within %d s" % (self.port, START_S))

    def stop(self):
        """Escape closes the main window (IDCANCEL), as an operator may; the
        program must then end by itself. Killed only when it does not."""
        if not self.proc:
            return None
        if self.proc.poll() is None:
            subprocess.run([WINERUN, os.path.join(bin_dir(), "kxdrive.exe"), "key", "esc"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=60, check=False)
            try:
                self.exit_status = self.proc.wait(STOP_S)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
                self.exit_status = "killed"
        else:
            self.exit_status = self.proc.returncode
        self.out.close()
        return self.exit_status

    def cleanup(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        self.cleanup()

    def alive(self):
        return self.proc is not None and self.proc.poll() is None

    def proc_figures(self):
        """VmRSS (kB), threads and open file descriptors of the Wine process."""
        pid = self.proc.pid
        rss = 0
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    rss = int(line.split()[1])
        return {"rss_kb": rss, "threads": len(os.listdir("/proc/%d/task" % pid)),
                "fds": len(os.listdir("/proc/%d/fd" % pid))}

    # -- clients ----------------------------------------------------------
    def host(self):
        return "127.0.0.1:%d" % self.port

    def auth(self):
        return [("Authorization", "Bearer " + self.token)]

    def get(self, target, headers=None, timeout=5):
        """GET with the right Host and, unless headers are given, the token."""
        hs = [("Host", self.host())] + (self.auth() if headers is None else list(headers))
        return http(self.port, "GET", target, hs, timeout=timeout)

    def ws(self, path="/v1/events", headers=None, timeout=5):
        hs = [("Host", self.host())] + (self.auth() if headers is None else list(headers))
        return WebSocket.connect(self.port, path, hs, timeout=timeout)


# -- HTTP ------------------------------------------------------------------
class Response:
    def __init__(self, status, reason, headers, body):
        self.status, self.reason, self.headers, self.body = status, reason, headers, body

    def header(self, name):
        """The value of a header that came once; None when absent; a list when repeated."""
        values = [v for k, v in self.headers if k.lower() == name.lower()]
        return None if not values else values[0] if len(values) == 1 else values

    def json(self):
        import json
        return json.loads(self.body.decode("utf-8"))

    def __repr__(self):
        return "<%d %s %r>" % (self.status, self.reason, self.body[:200])


class Closed(Exception):
    """The server closed the connection before a whole answer."""


class Conn:
    """One TCP connection; requests are bytes as given, answers parsed."""

    def __init__(self, port, timeout=5, host="127.0.0.1"):
        self.sock = socket.create_connection((host, port), timeout=timeout)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buf = b""

    def send(self, data):
        self.sock.sendall(data)

    def _more(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise Closed("closed after %r" % self.buf[:300] if self.buf else "closed with no answer")
        self.buf += chunk

    def read_response(self):
        while b"\r\n\r\n" not in self.buf:
            self._more()
        head, self.buf = self.buf.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        parts = lines[0].split(" ", 2)
        status = int(parts[1])
        headers = []
        for line in lines[1:]:
            k, _, v = line.partition(":")
            headers.append((k.strip(), v.strip()))
        length = None
        for k, v in headers:
            if k.lower() == "content-length":
                length = int(v)
        if length is None:
            length = 0 if status in (101, 204, 304) else None
        if length is None:  # to the end of the connection
            try:
                while True:
                    self._more()
            except (Closed, socket.timeout):
                pass
            body, self.buf = self.buf, b""
        else:
            while len(self.buf) < length:
                self._more()
            body, self.buf = self.buf[:length], self.buf[length:]
        return Response(status, parts[2] if len(parts) > 2 else "", headers, body)

    def closed_within(self, seconds):
        """True when the server closes (or resets) the connection in time;
        anything it sends meanwhile is kept in buf."""
        self.sock.settimeout(seconds)
        try:
            while True:
                chunk = self.sock.recv(65536)
                if not chunk:
                    return True
                self.buf += chunk
        except socket.timeout:
            return False
        except ConnectionError:
            return True

    def close(self):
        self.sock.close()


def _b(text):
    return text.encode("latin-1") if isinstance(text, str) else text


def request_bytes(method, target, headers, body=b""):
    """A request as given: target and headers may be bytes, to carry what
    no client library would."""
    data = _b(method) + b" " + _b(target) + b" HTTP/1.1\r\n"
    for k, v in headers:
        data += _b(k) + b": " + _b(v) + b"\r\n"
    return data + b"\r\n" + body


def http(port, method, target, headers, timeout=5):
    c = Conn(port, timeout)
    try:
        c.send(request_bytes(method, target, headers))
        return c.read_response()
    finally:
        c.close()


# -- WebSocket --------------------------------------------------------------
WS_GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
OP_TEXT, OP_BINARY, OP_CLOSE, OP_PING, OP_PONG = 1, 2, 8, 9, 10


class Refused(Exception):
    def __init__(self, response):
        super().__init__("handshake refused: %r" % (response,))
        self.response = response


class WebSocket:
    """A client that answers pings with pongs, counts them, and hands out
    text messages with the time each arrived (now())."""

    def __init__(self, conn):
        self.conn = conn
        self.pings = 0
        self.closed = False
        self.close_code = None

    @classmethod
    def connect(cls, port, path, headers, timeout=5, host="127.0.0.1"):
        key = base64.b64encode(os.urandom(16))
        c = Conn(port, timeout, host)
        hs = list(headers) + [("Upgrade", "websocket"), ("Connection", "Upgrade"),
                              ("Sec-WebSocket-Key", key.decode()), ("Sec-WebSocket-Version", "13")]
        try:
            c.send(request_bytes("GET", path, hs))
            r = c.read_response()
        except BaseException:
            c.close()
            raise
        if r.status != 101:
            c.close()
            raise Refused(r)
        accept = base64.b64encode(hashlib.sha1(key + WS_GUID).digest()).decode()
        if r.header("Sec-WebSocket-Accept") != accept:
            c.close()
            raise RuntimeError("bad Sec-WebSocket-Accept: %r" % (r.header("Sec-WebSocket-Accept"),))
        ws = cls(c)
        ws.handshake = r
        return ws

    def _parse(self):
        """One whole frame from the buffer, consumed; None while it is
        incomplete (nothing is consumed then, so a timeout loses nothing)."""
        buf = self.conn.buf
        if len(buf) < 2:
            return None
        b0, b1 = buf[0], buf[1]
        length, at = b1 & 0x7F, 2
        if length == 126:
            if len(buf) < 4:
                return None
            length, at = struct.unpack(">H", buf[2:4])[0], 4
        elif length == 127:
            if len(buf) < 10:
                return None
            length, at = struct.unpack(">Q", buf[2:10])[0], 10
        mask = None
        if b1 & 0x80:
            mask, at = buf[at:at + 4], at + 4
        if len(buf) < at + length:
            return None
        payload, self.conn.buf = buf[at:at + length], buf[at + length:]
        if mask:
            payload = bytes(c ^ mask[i % 4] for i, c in enumerate(payload))
        return b0 & 0x80, b0 & 0x0F, payload

    def read_frame(self):
        while True:
            frame = self._parse()
            if frame:
                return frame
            self.conn._more()

    def send_frame(self, opcode, payload=b""):
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([0x80 | opcode])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        self.conn.send(head + mask + bytes(c ^ mask[i % 4] for i, c in enumerate(payload)))

    def recv(self, timeout):
        """The next text message as (text, arrival time); None when the
        time runs out. Raises Closed when the socket closes."""
        deadline = time.monotonic() + timeout
        message = b""
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.conn.sock.settimeout(left)
            try:
                fin, opcode, payload = self.read_frame()
            except socket.timeout:
                return None
            except ConnectionError as e:
                self.closed = True
                raise Closed(str(e))
            except Closed:
                self.closed = True
                raise
            if opcode == OP_PING:
                self.pings += 1
                self.send_frame(OP_PONG, payload)
            elif opcode == OP_CLOSE:
                self.closed = True
                self.close_code = struct.unpack(">H", payload[:2])[0] if len(payload) >= 2 else None
                raise Closed("close frame %s" % self.close_code)
            elif opcode in (OP_TEXT, OP_BINARY, 0):
                message += payload
                if fin:
                    return message.decode("utf-8"), now()

    def recv_json(self, timeout):
        import json
        got = self.recv(timeout)
        return None if got is None else (json.loads(got[0]), got[1])

    def close(self):
        try:
            self.send_frame(OP_CLOSE, struct.pack(">H", 1000))
        except OSError:
            pass
        self.conn.close()


class EventCollector(threading.Thread):
    """Reads one socket's messages on a thread of its own: (message, arrival) pairs."""

    def __init__(self, ws):
        super().__init__(daemon=True)
        self.ws, self.messages, self.error = ws, [], None
        self.running = True

    def run(self):
        while self.running:
            try:
                got = self.ws.recv_json(0.5)
            except Exception as e:  # closed or broken: noted for the test
                self.error = e
                return
            if got:
                self.messages.append(got)

    def stop(self):
        self.running = False
        self.join(5)
        self.ws.close()

    def cards(self):
        return [(m, t) for m, t in self.messages if m.get("type") == "card"]


class LogWatcher(threading.Thread):
    """Follows the simulated reader's call log as it grows: reads holds the
    time (now()) each card read was answered, from the line's performance
    counter, or when the line was seen (every 5 ms) if it has none."""

    def __init__(self, program):
        super().__init__(daemon=True)
        self.program, self.reads, self.polls = program, [], 0
        self.running = True
        self._pos, self._partial = 0, b""

    def run(self):
        path = self.program.path("calls.log")
        while self.running:
            try:
                with open(path, "rb") as f:
                    f.seek(self._pos)
                    data = f.read()
            except FileNotFoundError:
                data = b""
            seen = now()
            if data:
                self._pos += len(data)
                lines = (self._partial + data).split(b"\n")
                self._partial = lines.pop()
                for line in lines:
                    text = line.decode("utf-8", "replace").rstrip("\r")
                    if re.search(r" VXRC_ReadCard -> -?\d+$", text):
                        self.polls += 1
                    m = re.match(r"\d+ t=\d+ (?:q=(\d+) )?VXRC_ReadCard -> 1$", text)
                    if m:
                        self.reads.append((int(m.group(1)) / 1e7 if m.group(1) else seen, text))
            time.sleep(0.005)

    def stop(self):
        self.running = False
        self.join(2)


# Four holders whose checks differ: an ordinary card, a long-term one, a
# child's, and one expired whose number's check character is wrong.
def _wrong_check(number):
    return number[:17] + ("0" if number[17] != "0" else "1")


CARDS = {
    "alpha": dict(Name='"王晓燕            "', Sex="女", Nation="汉", BirthDay="19900307",
                  Address="北京市海淀区中关村大街27号1号楼3单元402号", IdNum=id_number("110108", "19900307", "124"),
                  Issuer="北京市公安局海淀分局", UseLifeStart="20150610", UseLifeEnd="20350610"),
    "beta": dict(Name="赵建国", Sex="男", Nation="回", BirthDay="19600101",
                 Address="宁夏回族自治区银川市兴庆区解放东街5号", IdNum=id_number("640104", "19600101", "131"),
                 Issuer="银川市公安局兴庆区分局", UseLifeStart="20100101", UseLifeEnd="长期"),
    "gamma": dict(Name="林小雨", Sex="女", Nation="汉", BirthDay="20150505",
                  Address="福建省厦门市思明区鹭江道100号", IdNum=id_number("350203", "20150505", "028"),
                  Issuer="厦门市公安局思明分局", UseLifeStart="20240601", UseLifeEnd="20290601"),
    "delta": dict(Name="孙立", Sex="男", Nation="满", BirthDay="19751111",
                  Address="辽宁省沈阳市沈河区北京街1号", IdNum=_wrong_check(id_number("210103", "19751111", "017")),
                  Issuer="沈阳市公安局沈河分局", UseLifeStart="20000101", UseLifeEnd="20200101"),
}


def card_defs(names=None):
    return "".join(card_lines(n, **CARDS[n]) for n in (names or CARDS))


def shown_name(card):
    return card["Name"].strip('"').strip()


# -- administrator policies ------------------------------------------------
POLICY_KEY = r"Software\Policies\Karovex"
HIVES = {"HKLM": "HKEY_LOCAL_MACHINE", "HKCU": "HKEY_CURRENT_USER"}


def wine_prefix():
    return os.environ.get("WINEPREFIX") or os.path.join(ROOT, "build", "wineprefix")


def wine_reg(*args):
    """Wine's own reg.exe (64-bit: the registry's native view, as an
    installer or Group Policy writes it) in the test's prefix, through
    winerun so that a server it starts has the program's locale."""
    reg = os.path.join(wine_prefix(), "drive_c", "windows", "system32", "reg.exe")
    return subprocess.run([WINERUN, reg] + list(args), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=120)


def _reg_data(value):
    if isinstance(value, int):
        return "dword:%08x" % value
    return '"%s"' % value.replace("\\", "\\\\").replace('"', '\\"')


def set_policies(policies):
    """Writes the policy key anew in each hive given, in one reg import:
    {"HKLM": {"BridgeEnabled": 1, "BridgePort": 40000,
              "BridgeAllowedOrigins": ["https://a.example", ...]}, "HKCU": {...}}.
    A list becomes the subkey of that name with values "1", "2", ...;
    an int a REG_DWORD, a str a REG_SZ."""
    lines = ["Windows Registry Editor Version 5.00", ""]
    for hive, values in policies.items():
        key = HIVES[hive] + "\\" + POLICY_KEY
        lines += ["[-%s]" % key, "[%s]" % key]
        lists = {k: v for k, v in values.items() if isinstance(v, (list, tuple))}
        lines += ['"%s"=%s' % (k, _reg_data(v)) for k, v in values.items() if k not in lists]
        for name, items in lists.items():
            lines += ["", "[%s\\%s]" % (key, name)]
            lines += ['"%d"=%s' % (i, _reg_data(item)) for i, item in enumerate(items, 1)]
        lines.append("")
    with tempfile.NamedTemporaryFile("wb", suffix=".reg", delete=False) as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("utf-16"))  # with its byte-order mark, as regedit writes
    try:
        done = wine_reg("import", f.name)
    finally:
        os.unlink(f.name)
    if done.returncode != 0:
        raise RuntimeError("reg import failed: %r" % done.stdout)


def remove_policies():
    """Deletes the policy key from both hives; a key not there is no fault."""
    for hive in HIVES:
        wine_reg("delete", hive + "\\" + POLICY_KEY, "/f")


def refuses_connections(port, seconds):
    """True when nothing accepts on 127.0.0.1:port for that long."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return False
        except OSError:
            time.sleep(0.2)
    return True


class PolicyRun(Karovex):
    """Karovex with a settings file as given (None: the user has none yet),
    started without waiting for the bridge, which its policies may keep
    off: wait_polls() waits for the reader's first polls instead."""

    def __init__(self, scenario, file_text, **kw):
        super().__init__(scenario, **kw)
        self.file_text = file_text

    def settings_path(self):
        return self.path("settings", "settings.ini")

    def start(self):
        for f in ("Karovex.exe", "VXReadcarder.dll"):
            shutil.copy(os.path.join(bin_dir(), f), self.path(f))
        os.makedirs(self.path("settings"))
        if self.file_text is not None:
            with open(self.settings_path(), "w", encoding="utf-8") as f:
                f.write(self.file_text)
        with open(self.path("scenario.txt"), "w", encoding="utf-8") as f:
            f.write(self.scenario)
        env = dict(os.environ)
        env.update(KX_SETTINGS_DIR=winpath(self.path("settings")), VXSIM_SCENARIO=winpath(self.path("scenario.txt")),
                   VXSIM_LOG=winpath(self.path("calls.log")), KX_TEST_SESSION=os.path.basename(self.folder))
        self.out = open(self.path("wine.out"), "wb")
        self.proc = subprocess.Popen([WINERUN, self.path("Karovex.exe")], cwd=self.folder, env=env,
                                     stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.STDOUT)
        return self

    def wait_polls(self, count, timeout=START_S):
        """Waits until the reader has been polled count times: the program
        is up, its bridge (if any) started at the same time."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise RuntimeError("Karovex.exe ended with status %s" % self.proc.returncode)
            if self.polls() >= count:
                return
            time.sleep(0.2)
        raise RuntimeError("the reader was not polled %d times within %d s" % (count, timeout))

    def user_settings(self):
        try:
            with open(self.settings_path(), encoding="utf-8-sig") as f:
                return f.read()
        except FileNotFoundError:
            return None

# -- the hand-over log as committed ------------------------------------------
def _log_files(program):
    db = program.path("CardBmp", "records.db")
    return db, db + "-wal"


def committed_handovers(program):
    """The hand-over log's rows as committed at this moment, as
    (client, id_number, first_at, last_at, times): records.db and its -wal
    copied as they lie on disk (no lock taken in the running program's
    files) and opened by SQLite, which keeps of the -wal only the
    transactions whose commit is whole in the copy."""
    import sqlite3
    db, wal = _log_files(program)
    d = tempfile.mkdtemp(prefix="kxlog-")
    try:
        # The -wal first: pages checkpointed meanwhile are then in the file.
        if os.path.exists(wal):
            shutil.copyfile(wal, os.path.join(d, "records.db-wal"))
        if not os.path.exists(db):
            return []
        shutil.copyfile(db, os.path.join(d, "records.db"))
        con = sqlite3.connect(os.path.join(d, "records.db"))
        try:
            return sorted(con.execute("SELECT client, id_number, first_at, last_at, times FROM handovers"))
        except sqlite3.OperationalError:
            return []  # no log table yet
        finally:
            con.close()
    finally:
        shutil.rmtree(d, ignore_errors=True)


def _wal_checksum(data, s0, s1, big_endian):
    words = struct.unpack(("%s%dI" % (">" if big_endian else "<", len(data) // 4)), data)
    for i in range(0, len(words), 2):
        s0 = (s0 + words[i] + s1) & 0xFFFFFFFF
        s1 = (s1 + words[i + 1] + s0) & 0xFFFFFFFF
    return s0, s1


def wal_commits(program):
    """(salt, commits) of the log's -wal as it lies on disk: how many
    transactions it holds whole, read as SQLite's recovery reads it (frames
    of the header's salt whose running checksum holds, a commit being a
    frame that gives the database's size). The count is comparable only
    while the salt stays the same (the -wal not started again)."""
    _, wal = _log_files(program)
    try:
        with open(wal, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None, 0
    if len(data) < 32:
        return None, 0
    magic, _, page_size = struct.unpack(">III", data[:12])
    big = bool(magic & 1)
    salt = data[16:24]
    s = _wal_checksum(data[:24], 0, 0, big)
    if s != struct.unpack(">II", data[24:32]):
        return None, 0
    commits, at = 0, 32
    while at + 24 + page_size <= len(data):
        head = data[at:at + 24]
        if head[8:16] != salt:
            break
        s = _wal_checksum(head[:8], s[0], s[1], big)
        s = _wal_checksum(data[at + 24:at + 24 + page_size], s[0], s[1], big)
        if s != struct.unpack(">II", head[16:24]):
            break
        if struct.unpack(">I", head[4:8])[0]:
            commits += 1
        at += 24 + page_size
    return salt, commits


def write_big_bmp(path, side=2000):
    """A 24-bit BMP of side x side pixels of noise (12 MB at 2000): a photo
    the program takes hundreds of milliseconds to decode and encode as PNG,
    so that the moments after its card's read returns can be watched."""
    row = (side * 3 + 3) & ~3
    size = 54 + row * side
    head = b"BM" + struct.pack("<IHHI", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, side, side, 1, 24, 0, row * side, 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + os.urandom(row * side))

# -- clients that leave each connection, and clients of another user --------
def get_closing(port, target, headers, timeout=5):
    """One request on a connection of its own, as HTTP/1.0 clients and
    urllib make them: `Connection: close`, the answer read to the server's
    close, then closed at once (the peer's FIN follows the server's at once).
    The answer, or the exception it ended with."""
    try:
        c = Conn(port, timeout)
    except OSError as e:
        return e
    try:
        c.send(request_bytes("GET", target, list(headers) + [("Connection", "close")]))
        r = c.read_response()
        if not c.closed_within(timeout):
            raise Closed("the server kept the connection after Connection: close")
        return r
    except (Closed, OSError) as e:
        return e
    finally:
        c.close()


def other_user():
    """(uid, gid) of a Linux user other than ours that a client can be run
    as (nobody), or None when this process cannot switch users."""
    import pwd
    if os.geteuid() != 0 or not shutil.which("setpriv"):
        return None
    try:
        entry = pwd.getpwnam("nobody")
    except KeyError:
        return None
    import sys
    user = entry.pw_uid, entry.pw_gid
    # That user must be able to run this Python and read this folder.
    ran = subprocess.run(_as_user(user) + [sys.executable, "-c", "import sys; sys.path.insert(0, %r); import kxbridge"
                                           % os.path.dirname(os.path.abspath(__file__))],
                         capture_output=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
    return user if ran.returncode == 0 else None


def _as_user(user):
    return ["setpriv", "--reuid=%d" % user[0], "--regid=%d" % user[1], "--clear-groups"]


def http_as_user(user, port, method, target, headers, timeout=10):
    """One request from a process of another Linux user: (status, body)."""
    import json
    import sys
    code = ("import json, sys; sys.path.insert(0, %r); from kxbridge import http\n"
            "r = http(%d, %r, %r, %r)\n"
            "print(json.dumps([r.status, r.body.decode('latin-1')]))" % (
                os.path.dirname(os.path.abspath(__file__)), port, method, target, [list(h) for h in headers]))
    out = subprocess.run(_as_user(user) + [sys.executable, "-c", code], capture_output=True, text=True,
                         timeout=timeout, check=True, env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
    status, body = json.loads(out.stdout)
    return status, body.encode("latin-1")


def start_refused_clients(port, requests, count, seconds):
    """`count` clients in a process of their own (so that they do not hold
    this one's interpreter), each repeating one of `requests` (bytes, taken
    in turn) for `seconds` as fast as it can: send, read the answer, send
    again on the same connection, a new connection when the bridge closes
    it. Returns the process; its output's last line is the number of
    answers read."""
    import json
    import sys
    code = "import sys; sys.path.insert(0, %r); import kxbridge; kxbridge._refused_clients()" % (
        os.path.dirname(os.path.abspath(__file__)))
    spec = json.dumps([port, [r.decode("latin-1") for r in requests], count, seconds])
    return subprocess.Popen([sys.executable, "-c", code, spec], stdout=subprocess.PIPE, text=True,
                            env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))


def _refused_clients():
    import json
    import sys
    port, requests, count, seconds = json.loads(sys.argv[1])
    stop, answered = threading.Event(), [0] * count

    def client(i):
        data, c = requests[i % len(requests)].encode("latin-1"), None
        while not stop.is_set():
            try:
                if c is None:
                    c = Conn(port, timeout=5)
                c.send(data)
                c.read_response()
                answered[i] += 1
            except (Closed, OSError):
                if c:
                    c.close()
                c = None
        if c:
            c.close()

    clients = [threading.Thread(target=client, args=(i,), daemon=True) for i in range(count)]
    for c in clients:
        c.start()
    time.sleep(seconds)
    stop.set()
    for c in clients:
        c.join(10)
    print(sum(answered))
