#!/usr/bin/env python3
"""The ADMX template and its ADML files against the program: they parse as
XML, every string and presentation the template refers to is in both
languages, and the template defines exactly the policies the program reads
(policy/policy_table.h): same key, value name and type, the program's
bounds for numbers. Python's standard library only."""

import os
import re
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
POLICIES = os.path.join(ROOT, "packaging", "policies")
LANGUAGES = ("en-US", "zh-CN")


def local(tag):
    return tag.rsplit("}", 1)[-1]


def children(element, name):
    return [c for c in element.iter() if local(c.tag) == name]


def parse(*parts):
    return ET.parse(os.path.join(POLICIES, *parts)).getroot()


def source(*parts):
    with open(os.path.join(ROOT, *parts), encoding="utf-8") as f:
        return f.read()


def program_table():
    """The key and {name: type} the program reads, from its table."""
    text = source("policy", "policy_table.h")
    key = re.search(r'kPolicyKey\[\]\s*=\s*"((?:[^"\\]|\\.)*)"', text).group(1).replace("\\\\", "\\")
    names = dict(re.findall(r'inline constexpr char (kPolicy\w+)\[\]\s*=\s*"(\w+)"', text))
    table = re.search(r"kPolicies\[\]\s*=\s*\{(.*?)\};", text, re.S).group(1)
    policies = {names[c]: t for c, t in re.findall(r"\{\s*(kPolicy\w+)\s*,\s*KxPolicyType::(\w+)\s*\}", table)}
    # Every name the header spells is in the table as this reads it.
    assert sorted(policies) == sorted(names.values()), (names, policies)
    return key, policies


def program_bounds():
    text = source("bridge", "bridge_settings.h")
    value = lambda name: int(re.search(r"\b%s\s*=\s*(\d+)" % name, text).group(1))
    return {"BridgePort": (value("kMinBridgePort"), value("kMaxBridgePort")),
            "CardLifetimeSeconds": (value("kMinCardLifetimeSec"), value("kMaxCardLifetimeSec"))}


def decimal_value(element, name):
    found = [c for c in element if local(c.tag) == name]
    decimals = children(found[0], "decimal") if found else []
    return decimals[0].get("value") if decimals else None


def registry_values(policy):
    """What one ADMX policy writes: [(key, value name, type)] with the
    program's type names, and the problems found on the way."""
    key = policy.get("key")
    written, problems = [], []
    if policy.get("valueName"):
        if (decimal_value(policy, "enabledValue"), decimal_value(policy, "disabledValue")) != ("1", "0"):
            problems.append("a switch must write decimal 1 when enabled, 0 when disabled")
        written.append((key, policy.get("valueName"), "Dword"))
    for element in next((c for c in policy if local(c.tag) == "elements"), []):
        kind, where = local(element.tag), element.get("key") or key
        if kind == "decimal":
            written.append((where, element.get("valueName"), "Dword"))
        elif kind == "text":
            written.append((where, element.get("valueName"), "String"))
        elif kind == "list":
            # An empty prefix names the values 1, 2, ...; none at all would
            # name each after its text.
            if element.get("valuePrefix") != "" or element.get("explicitValue") == "true":
                problems.append("a list must name its values 1, 2, ... (valuePrefix=\"\")")
            parent, _, name = where.rpartition("\\")
            written.append((parent, name, "List"))
        else:
            problems.append("an element the program does not read: " + kind)
    return written, problems


class Templates(unittest.TestCase):
    def setUp(self):
        self.admx = parse("Karovex.admx")
        self.adml = {lang: parse(lang, "Karovex.adml") for lang in LANGUAGES}

    def test_every_reference_is_in_both_languages(self):
        text = ET.tostring(self.admx, encoding="unicode")
        strings = set(re.findall(r"\$\(string\.(\w+)\)", text))
        presentations = set(re.findall(r"\$\(presentation\.(\w+)\)", text))
        self.assertTrue(strings and presentations)
        for lang, adml in self.adml.items():
            with self.subTest(lang=lang):
                table = {s.get("id"): (s.text or "") for s in children(adml, "string")}
                shown = {p.get("id"): p for p in children(adml, "presentation")}
                self.assertEqual(set(table), strings, "strings defined and referred to")
                self.assertEqual(set(shown), presentations, "presentations defined and referred to")
                self.assertFalse([k for k, v in table.items() if not v.strip()], "empty strings")
                for policy in children(self.admx, "policy"):
                    ref = re.fullmatch(r"\$\(presentation\.(\w+)\)", policy.get("presentation") or "")
                    ids = {e.get("id") for e in children(policy, "elements") for e in e}
                    refs = {c.get("refId") for c in shown[ref.group(1)].iter() if c.get("refId")} if ref else set()
                    self.assertEqual(refs, ids, policy.get("name"))

    def test_the_template_defines_exactly_what_the_program_reads(self):
        key, table = program_table()
        defined = {}
        for policy in children(self.admx, "policy"):
            written, problems = registry_values(policy)
            self.assertEqual(problems, [], policy.get("name"))
            self.assertEqual(policy.get("class"), "Both", "HKLM and HKCU alike: " + policy.get("name"))
            for where, name, kind in written:
                self.assertEqual(where.lower(), key.lower(), name)  # the registry ignores case in keys
                self.assertNotIn(name, defined, "defined twice")
                defined[name] = kind
        self.assertEqual(defined, table)

    def test_numbers_keep_the_programs_bounds(self):
        bounds = program_bounds()
        found = {e.get("valueName"): (int(e.get("minValue")), int(e.get("maxValue")))
                 for e in children(self.admx, "decimal") if e.get("valueName")}
        self.assertEqual(found, bounds)

    def test_categories_and_support_are_defined(self):
        categories = {c.get("name") for c in children(self.admx, "category")}
        supported = {d.get("name") for d in children(self.admx, "definition")}
        for policy in children(self.admx, "policy"):
            self.assertIn(children(policy, "parentCategory")[0].get("ref"), categories)
            self.assertIn(children(policy, "supportedOn")[0].get("ref"), supported)


if __name__ == "__main__":
    unittest.main()
