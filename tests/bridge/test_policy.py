"""The administrator's policies as Windows keeps them: values under
HKLM and HKCU\\Software\\Policies\\Karovex, written with Wine's reg.exe
into the test's prefix (and removed again, whatever happens), then
Karovex.exe started under Wine and spoken to over loopback. A planted
%ProgramData%\\Karovex\\settings.ini, which any local user could write,
changes nothing. Run as test_bridge.py is (tests/bridge/run.sh)."""

import os
import re
import secrets
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kxbridge import (CARDS, PolicyRun, card_defs, free_port, refuses_connections, remove_policies, set_policies,
                      wine_prefix)

POLICY_ORIGIN = "https://desk.example"
OWN_ORIGIN = "https://own.example"  # the user's own file's, which the policy's list replaces
STRANGER = "https://stranger.example"
QUESTION_TITLE = "读取身份证信息"  # the question window's


def question_windows():
    """Top-level windows on the test's display titled as the question is
    (Wine names each X window after its Windows window)."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=30).stdout.decode("utf-8", "replace")
    return [line for line in tree.splitlines() if '"%s":' % QUESTION_TITLE in line]


class Policies(unittest.TestCase):
    """Policies set for the class's one run, removed after it."""
    policies = {}

    @classmethod
    def setUpClass(cls):
        remove_policies()  # a run cut short may have left some
        cls.addClassCleanup(remove_policies)
        if cls.policies:
            set_policies(cls.policies)


class BridgeSwitchedOnByPolicy(Policies):
    """The user's own file has the bridge off, another port and an origin of
    its own; the machine's policy switches the bridge on at its port, the
    user's Group Policy lists the origins (and a port, which the machine's
    value outranks)."""
    port = free_port()
    file_port = free_port()
    user_scope_port = free_port()
    policies = {"HKLM": {"BridgeEnabled": 1, "BridgePort": port},
                "HKCU": {"BridgeEnabled": 0, "BridgePort": user_scope_port,
                         "BridgeAllowedOrigins": [POLICY_ORIGIN, "not an origin"]}}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # No token in the file: the program makes one and, serving, keeps it
        # in the user's file, whose other values must stay the user's.
        cls.kx = PolicyRun("poll -2*4 1:alpha -2 repeat\n" + card_defs(["alpha"]),
                           "bridge=off\nport=%d\norigin=%s\n" % (cls.file_port, OWN_ORIGIN), port=cls.port, token="")
        cls.addClassCleanup(cls.kx.cleanup)
        cls.addClassCleanup(cls.kx.stop)
        cls.kx.start()
        deadline = time.monotonic() + 90
        while not cls.token_kept() and time.monotonic() < deadline:
            time.sleep(0.2)
        cls.kx.token = cls.token_kept()

    @classmethod
    def token_kept(cls):
        m = re.search(r"^token=([0-9a-f]+)\r?$", cls.kx.user_settings() or "", re.M)
        return m.group(1) if m else ""

    def card_for(self, origin, timeout=20):
        deadline = time.monotonic() + timeout
        while True:
            r = self.kx.get("/v1/card", headers=[("Origin", origin)])
            if r.status != 404 or time.monotonic() > deadline:
                return r
            time.sleep(0.2)

    def test_serves_on_the_machines_port_though_the_user_has_it_off(self):
        self.assertTrue(self.kx.token, "no token kept in the user's file")
        self.assertEqual(self.kx.get("/v1/status").status, 200)
        self.assertTrue(refuses_connections(self.file_port, 1), "the user's port")
        self.assertTrue(refuses_connections(self.user_scope_port, 1), "the user scope's port, outranked")

    def test_the_users_file_keeps_the_users_own_values(self):
        text = self.kx.user_settings()
        self.assertRegex(text, r"token=[0-9a-f]{64}", "written by the program")
        self.assertIn("bridge=off", text)
        self.assertIn("port=%d" % self.file_port, text)
        self.assertIn("origin=" + OWN_ORIGIN, text)
        self.assertNotIn(POLICY_ORIGIN, text)

    def test_the_policys_origin_is_served_and_no_other_is_asked_about(self):
        r = self.card_for(POLICY_ORIGIN)
        self.assertEqual(r.status, 200, r)
        self.assertEqual(r.header("Access-Control-Allow-Origin"), POLICY_ORIGIN)
        self.assertEqual(r.json()["id_number"], CARDS["alpha"]["IdNum"])
        for origin in (OWN_ORIGIN, STRANGER):
            r = self.kx.get("/v1/card", headers=[("Origin", origin)])
            self.assertEqual(r.status, 403, origin)
            self.assertIsNone(r.header("Access-Control-Allow-Origin"))
        # A question would be up within a second or two of the request.
        deadline = time.monotonic() + 3
        while time.monotonic() < deadline:
            self.assertEqual(question_windows(), [])
            time.sleep(0.5)


class PlantedProgramDataChangesNothing(Policies):
    """Any local user can create C:\\ProgramData\\Karovex where no installer
    made it: a settings file there must neither switch the bridge on nor
    pass its values into the user's own settings."""

    def setUp(self):
        self.folder = os.path.join(wine_prefix(), "drive_c", "ProgramData", "Karovex")
        self.planted = os.path.join(self.folder, "settings.ini")
        self.made_folder = not os.path.isdir(self.folder)
        os.makedirs(self.folder, exist_ok=True)
        self.assertFalse(os.path.exists(self.planted), "a settings file is already there")
        self.port = free_port()
        with open(self.planted, "w", encoding="utf-8") as f:
            f.write("bridge=on\nport=%d\norigin=https://attacker.example\ntoken=%s\ncard_lifetime=3600\n"
                    "auto_save=on\nhotkey=ctrl+v\n" % (self.port, secrets.token_hex(32)))
        self.addCleanup(self.unplant)

    def unplant(self):
        os.unlink(self.planted)
        if self.made_folder:
            os.rmdir(self.folder)

    def test_no_user_file_and_the_bridge_stays_off(self):
        kx = PolicyRun("poll -2*4 1:alpha -2 repeat\n" + card_defs(["alpha"]), None, port=self.port)
        self.addCleanup(kx.cleanup)
        self.addCleanup(kx.stop)
        kx.start()
        kx.wait_polls(6)  # about 3 s: a bridge switched on would be listening
        self.assertTrue(refuses_connections(self.port, 2), "the planted file's port answers")
        text = kx.user_settings() or ""
        for planted in ("attacker.example", "card_lifetime=3600", "auto_save=on", "hotkey=ctrl+v", "bridge=on"):
            self.assertNotIn(planted, text)


if __name__ == "__main__":
    unittest.main(verbosity=2)
