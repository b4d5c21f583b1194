#!/usr/bin/env python3
"""Checks the Windows workflow against README's MSVC recipe, the msvc presets and vcpkg.json,
which only GitHub's Windows runners use. Checks the files as they are, then a copy of them with
each fault of the table below made in it, which must be refused; prints each result, closes
with "N passed, N failed" and exits 1 if anything failed.

  - every command of README's bat blocks is the whole of one step of the msvc job, and is a
    preset call (cmake --preset, cmake --build --preset, ctest --preset) naming a preset of
    that kind, with nothing else on the line;
  - the msvc configure preset is CMake's Visual Studio 17 2022 generator for x64 with vcpkg's
    toolchain file from VCPKG_ROOT, shown only on Windows; its build and test presets build
    and test MinSizeRel;
  - vcpkg.json asks for GoogleTest at a baseline (a full commit hash), and no step installs
    anything with vcpkg itself (manifest mode refuses it);
  - the end-to-end driver is uploaded right after the build step that makes it, unconditionally
    and failing when the file is missing, at the path the end-to-end step runs it from;
  - the workflow has a concurrency group.

  tests/windows-workflow-check.py     (from the top of the work tree)
"""
import json
import re
import sys

import yaml

FILES = {"workflow": ".github/workflows/windows.yml", "presets": "CMakePresets.json",
         "readme": "README.md", "manifest": "vcpkg.json"}


def check(texts):
    """The faults of the four files' texts, one line each."""
    faults = []
    fault = faults.append
    workflow = yaml.safe_load(texts["workflow"])
    presets = json.loads(texts["presets"])
    readme = texts["readme"]
    manifest = json.loads(texts["manifest"])

    steps = workflow["jobs"]["msvc"]["steps"]
    runs = [step.get("run", "").strip() for step in steps]

    # README's commands, each a step, each a preset call.
    commands = [line.strip() for block in re.findall(r"```bat\n(.*?)```", readme, re.S)
                for line in block.splitlines() if line.strip()]
    if not commands:
        fault("README has no MSVC commands (```bat blocks)")
    kinds = {"cmake --preset": "configurePresets", "cmake --build --preset": "buildPresets",
             "ctest --preset": "testPresets"}
    named = {kind: {preset["name"]: preset for preset in presets.get(kind, [])} for kind in kinds.values()}
    for command in commands:
        if command not in runs:
            fault(f"not a step of the msvc job: {command}")
        match = re.fullmatch(r"(cmake --preset|cmake --build --preset|ctest --preset) (\S+)", command)
        if not match:
            fault(f"not a preset call alone: {command}")
        elif match.group(2) not in named[kinds[match.group(1)]]:
            fault(f"{command}: no such preset in the {kinds[match.group(1)]}")

    # The msvc presets.
    configure = named["configurePresets"].get("msvc")
    if configure is None:
        fault("no msvc configure preset")
    else:
        if configure.get("generator") != "Visual Studio 17 2022":
            fault(f"the msvc preset's generator is {configure.get('generator')!r}, not 'Visual Studio 17 2022'")
        architecture = configure.get("architecture")
        if (architecture.get("value") if isinstance(architecture, dict) else architecture) != "x64":
            fault(f"the msvc preset's architecture is {architecture!r}, not x64")
        if configure.get("toolchainFile") != "$env{VCPKG_ROOT}/scripts/buildsystems/vcpkg.cmake":
            fault(f"the msvc preset's toolchain file is {configure.get('toolchainFile')!r}, not vcpkg's from VCPKG_ROOT")
        if configure.get("cacheVariables", {}).get("VCPKG_TARGET_TRIPLET") != "x64-windows-static":
            fault("the msvc preset's vcpkg triplet is not x64-windows-static (the static C++ runtime's)")
        if configure.get("condition") != {"type": "equals", "lhs": "${hostSystemName}", "rhs": "Windows"}:
            fault("the msvc preset is not limited to a Windows host")
    for kind in ("buildPresets", "testPresets"):
        preset = named[kind].get("msvc")
        if preset is None:
            fault(f"no msvc preset in the {kind}")
        elif preset.get("configurePreset") != "msvc" or preset.get("configuration") != "MinSizeRel":
            fault(f"the msvc preset of the {kind} is not the msvc configuration's MinSizeRel")

    # vcpkg in manifest mode, at a baseline.
    if "gtest" not in manifest.get("dependencies", []):
        fault("vcpkg.json does not ask for gtest")
    if not re.fullmatch(r"[0-9a-f]{40}", manifest.get("builtin-baseline", "")):
        fault("vcpkg.json has no builtin-baseline commit")
    for run in runs:
        if re.search(r"vcpkg(\.exe)?\"?\s+install", run):
            fault(f"a step installs with vcpkg itself, which manifest mode refuses: {run}")

    # The driver: uploaded right after it is built, whatever comes next.
    uploads = [index for index, step in enumerate(steps)
               if str(step.get("uses", "")).startswith("actions/upload-artifact")
               and step.get("with", {}).get("name") == "e2e-driver"]
    builds = [index for index, run in enumerate(runs) if run.startswith("cmake --build")]
    if len(uploads) != 1 or not builds:
        fault("the msvc job has no one upload of e2e-driver after a build step")
    else:
        upload = steps[uploads[0]]
        if uploads[0] != builds[-1] + 1:
            fault(f"e2e-driver is uploaded at step {uploads[0] + 1}, not right after the build (step {builds[-1] + 1})")
        if "if" in upload:
            fault(f"e2e-driver's upload has a condition: {upload['if']}")
        if upload["with"].get("if-no-files-found") != "error":
            fault("e2e-driver's upload does not fail when the driver is missing (if-no-files-found: error)")
        driver = upload["with"].get("path", "")
        if not any(run.startswith(f"./tests/win32/run-e2e.ps1 {driver} ") for run in runs):
            fault(f"no end-to-end step runs the uploaded driver {driver}")

    if not (workflow.get("concurrency") or {}).get("group"):
        fault("the workflow has no concurrency group")
    return faults


# Each fault: which file, the text replaced and what replaces it.
UNIT_TESTS = "      - name: Unit tests\n        shell: cmd\n        run: ctest --preset msvc\n"
FAULTS = [
    ("the driver uploaded after the unit tests, as it was", "workflow",
     [(UNIT_TESTS, ""), ("      # Uploaded as soon", UNIT_TESTS + "      # Uploaded as soon")]),
    ("the driver's upload only when the steps before it passed", "workflow",
     [("        with:\n          name: e2e-driver\n", "        if: success()\n        with:\n          name: e2e-driver\n")]),
    ("the driver's upload not failing without the driver", "workflow",
     [("if-no-files-found: error", "if-no-files-found: warn")]),
    ("a vcpkg install step, as in classic mode", "workflow",
     [("        run: cmake --preset msvc\n",
       "        run: cmake --preset msvc\n      - shell: cmd\n        run: vcpkg install gtest:x64-windows-static\n")]),
    ("no concurrency group", "workflow", [("concurrency:\n", "concurrency_:\n")]),
    ("README's configure command spelled out", "readme",
     [("  cmake --preset msvc\n", "  cmake -B build/msvc -A x64 -DQORVEL_BACKEND=win32\n")]),
    ("README naming a preset that is not there", "readme", [("  ctest --preset msvc\n", "  ctest --preset msvc-tests\n")]),
    ("the Ninja generator", "presets", [('"Visual Studio 17 2022"', '"Ninja"')]),
    ("32-bit", "presets", [('"architecture": {"value": "x64"', '"architecture": {"value": "Win32"')]),
    ("no vcpkg toolchain", "presets", [("$env{VCPKG_ROOT}/scripts/buildsystems/vcpkg.cmake", "cmake/none.cmake")]),
    ("a Debug build", "presets",
     [('{"name": "msvc", "configurePreset": "msvc", "configuration": "MinSizeRel"}',
       '{"name": "msvc", "configurePreset": "msvc", "configuration": "Debug"}')]),
    ("no baseline", "manifest", [('"builtin-baseline"', '"baseline"')]),
]


def main():
    texts = {name: open(path, encoding="utf-8").read() for name, path in FILES.items()}
    passed = failed = 0
    faults = check(texts)
    for line in faults:
        print(f"FAIL: {line}")
    if faults:
        failed += 1
    else:
        passed += 1
        print("the Windows workflow, README's MSVC commands, the msvc presets and vcpkg.json agree")
    for what, name, changes in FAULTS:
        changed = dict(texts)
        for old, new in changes:
            if old not in changed[name]:
                print(f"FAIL: the fault \"{what}\" cannot be made: {FILES[name]} has no {old!r}")
                failed += 1
                break
            changed[name] = changed[name].replace(old, new, 1)
        else:
            if check(changed):
                passed += 1
            else:
                print(f"FAIL: {what}: not refused")
                failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


sys.exit(main())
