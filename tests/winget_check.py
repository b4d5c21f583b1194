#!/usr/bin/env python3
"""Checks a release's winget manifest (dist/winget/): each of its three files against the JSON
schema of its kind (third_party/winget-schemas), and what the schemas cannot know: the
installer's SHA-256 is the installer's in the release, the version is the release's, both
scopes are there with their switches, and the product code is the key of the uninstall entry
the installer writes. Prints one line per failure and closes with "N passed, N failed".
  tests/winget_check.py DIST_FOLDER"""
import hashlib
import json
import pathlib
import re
import sys

import jsonschema
import yaml

root = pathlib.Path(__file__).resolve().parent.parent
schemas = root / "third_party" / "winget-schemas" / "v1.10.0"
dist = pathlib.Path(sys.argv[1])
passed = failed = 0


def expect(what, ok):
    global passed, failed
    if ok:
        passed += 1
    else:
        failed += 1
        print(f"FAIL [winget] {what}")


class Yaml12Loader(yaml.SafeLoader):
    """Winget reads YAML 1.2, which has no dates: ReleaseDate: 2026-01-02 is a string."""


Yaml12Loader.yaml_implicit_resolvers = {
    first: [(tag, regexp) for tag, regexp in resolvers if tag != "tag:yaml.org,2002:timestamp"]
    for first, resolvers in yaml.SafeLoader.yaml_implicit_resolvers.items()}


def load(name):
    with open(dist / "winget" / name, encoding="utf-8") as file:
        return yaml.load(file, Loader=Yaml12Loader)


setups = sorted(dist.glob("qorvel-*-windows-x64-setup.exe"))
if len(setups) != 1:
    sys.exit(f"winget_check: no single qorvel-*-windows-x64-setup.exe in {dist}")
setup = setups[0]
version = re.fullmatch(r"qorvel-(.+)-windows-x64-setup\.exe", setup.name).group(1)
manifests = {
    "version": load("Velmar.Qorvel.yaml"),
    "installer": load("Velmar.Qorvel.installer.yaml"),
    "defaultLocale": load("Velmar.Qorvel.locale.zh-CN.yaml"),
}
# Formats too (a date, an address); the checker's name depends on the module's version.
format_checker = getattr(jsonschema.Draft7Validator, "FORMAT_CHECKER", None) or jsonschema.draft7_format_checker
for kind, manifest in manifests.items():
    with open(schemas / f"manifest.{kind}.1.10.0.json", encoding="utf-8") as file:
        schema = json.load(file)
    errors = [f"{'/'.join(map(str, e.absolute_path))}: {e.message}"
              for e in jsonschema.Draft7Validator(schema, format_checker=format_checker).iter_errors(manifest)]
    expect(f"the {kind} file is valid: {'; '.join(errors)}", not errors)
    expect(f"the {kind} file is of Velmar.Qorvel {version}",
           manifest.get("PackageIdentifier") == "Velmar.Qorvel" and manifest.get("PackageVersion") == version)
expect("the default locale is zh-CN", manifests["version"].get("DefaultLocale") == "zh-CN"
       and manifests["defaultLocale"].get("PackageLocale") == "zh-CN")

installer = manifests["installer"]
digest = hashlib.sha256(setup.read_bytes()).hexdigest().upper()
scopes = {entry.get("Scope"): entry for entry in installer.get("Installers", [])}
expect(f"both scopes, user and machine: {sorted(map(str, scopes))}", sorted(map(str, scopes)) == ["machine", "user"])
for scope, entry in scopes.items():
    expect(f"the {scope} installer's SHA-256 is the release's installer's",
           str(entry.get("InstallerSha256")).upper() == digest)
    expect(f"the {scope} installer is downloaded as {setup.name}",
           str(entry.get("InstallerUrl")).endswith("/" + setup.name))
    switches = entry.get("InstallerSwitches", {})
    expect(f"the {scope} installer is silent with /S", switches.get("Silent") == "/S")
    expect(f"the {scope} installer asks for all users exactly when it is the machine's",
           ("/ALLUSERS" in str(switches.get("Custom", "")).split()) == (scope == "machine"))
expect("the machine scope needs elevation",
       scopes.get("machine", {}).get("ElevationRequirement") == "elevationRequired")
expect("the installer is a nullsoft one", installer.get("InstallerType") == "nullsoft")

# The uninstall entry the installer writes, as its script names it.
nsi = (root / "resources" / "windows" / "qorvel.nsi").read_text(encoding="utf-8")
key = re.search(r'^!define UNINSTALL_KEY "(.*)"$', nsi, re.M).group(1)
expect(f"the product code is the uninstall entry's key {key!r}",
       key.startswith("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\")
       and installer.get("ProductCode") == key.rsplit("\\", 1)[1]
       and all(e.get("ProductCode") == installer.get("ProductCode")
               for e in installer.get("AppsAndFeaturesEntries", [])))

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
