#!/usr/bin/env bash
# The CI workflows under .github/workflows, which only GitHub runs: each passes the workflow
# schema (@action-validator/cli from the npm registry, installed into a temporary folder), a
# workflow with a fault is refused by the same check, the Windows workflow's MSVC steps are
# README's commands word for word, calls of the msvc presets, and the rest of what
# tests/windows-workflow-check.py checks (each fault of a table refused), and a Windows checkout
# keeps the committed line ends, and the Pages workflow publishes what the web preset builds.
# Closes with "N passed, N failed".
#   tests/workflow-test.sh
set -uo pipefail
cd "$(dirname "$0")/.."
. tests/lib.sh
# Runs a command, showing the start of what it printed only when it fails.
quiet() { "$@" >"$work/log" 2>&1 || { head -n 40 "$work/log"; return 1; }; }

need_tools test npm node python3
work=$(mktemp -d)
on_exit 'rm -rf "$work"'
# npm's cache and settings in the test's folder, not the caller's home.
private_home "$work/home"
export npm_config_cache="$work/npm-cache" npm_config_update_notifier=false
validator_version=0.6.0
npm install --prefix "$work/validator" --no-save --no-audit --no-fund --loglevel=error \
    "@action-validator/cli@$validator_version" >"$work/npm.log" 2>&1 ||
  { cat "$work/npm.log"; fail "could not install @action-validator/cli $validator_version from the npm registry"; }
validate() { "$work/validator/node_modules/.bin/action-validator" "$1"; }

for workflow in .github/workflows/*.yml; do
  expect "$workflow passes the workflow schema" quiet validate "$workflow"
done
sed 's/^\(    \)runs-on:/\1runs_on:/' .github/workflows/windows.yml >"$work/faulty.yml"
expect "a workflow whose job has no runs-on is refused" quiet sh -c '! "$1" "$2"' - \
  "$work/validator/node_modules/.bin/action-validator" "$work/faulty.yml"

# The Windows workflow against README's MSVC recipe, the msvc presets and vcpkg.json, and the
# same check refusing each fault of its table.
tally_from "the Windows workflow, README, the msvc presets and vcpkg.json" \
  < <(python3 tests/windows-workflow-check.py 2>&1 || true)
# CMake reads the presets file whole on any host, the msvc presets too (shown only on Windows).
expect "cmake reads CMakePresets.json" quiet cmake --list-presets=all

# A Windows checkout gives every file the bytes committed: every text file has LF line ends
# (.gitattributes pins them), and no file with CR LF or mixed line ends is taken as text.
renormalized() {
  local listing
  listing=$(git ls-files --eol | awk '$1 ~ /^i\/(crlf|mixed)$/ && $3 !~ /^attr\/-text/')
  [ -z "$listing" ] || { printf 'a checkout would change the line ends of:\n%s\n' "$listing"; return 1; }
  [ "$(git check-attr eol -- CMakeLists.txt)" = "CMakeLists.txt: eol: lf" ] ||
    { echo "text files have no fixed line ends: $(git check-attr eol -- CMakeLists.txt)"; return 1; }
}
if git rev-parse --git-dir >/dev/null 2>&1; then
  expect "a Windows checkout has the committed line ends" renormalized
else
  expect "the test runs in a git work tree (for the line ends' check)" false
fi

# The Pages workflow builds the site with the web workflow preset and uploads the folder that
# preset's build writes the site into; only its deploy job may write to Pages.
expect "the Pages workflow publishes the site folder the web preset builds" quiet python3 - <<'PYTHON'
import json, sys, yaml
presets = json.load(open("CMakePresets.json", encoding="utf-8"))
workflow = yaml.safe_load(open(".github/workflows/pages.yml", encoding="utf-8"))
configures = {preset["name"]: preset for preset in presets["configurePresets"]}
def binary_dir(name):
    preset = configures[name]
    if "binaryDir" in preset:
        return preset["binaryDir"]
    parents = preset.get("inherits", [])
    return binary_dir(parents if isinstance(parents, str) else parents[0])
faults = []
site = None
build = workflow["jobs"]["build"]
runs = [step.get("run", "") for step in build["steps"]]
built = [run.split()[-1] for run in runs if run.startswith("cmake --workflow --preset ")]
if len(built) != 1:
    faults.append("the build job runs no one `cmake --workflow --preset NAME`")
else:
    flows = {flow["name"]: flow for flow in presets.get("workflowPresets", [])}
    if built[0] not in flows:
        faults.append(f"no workflow preset {built[0]} in CMakePresets.json")
    else:
        site = binary_dir(flows[built[0]]["steps"][0]["name"]).replace("${sourceDir}/", "") + "/site"
        uploads = [step.get("with", {}).get("path") for step in build["steps"]
                   if step.get("uses", "").startswith("actions/upload-pages-artifact@")]
        if uploads != [site]:
            faults.append(f"the build job uploads {uploads}, not the preset's site folder {site}")
if workflow.get("permissions") != {"contents": "read"}:
    faults.append("the workflow's own permissions are more than contents: read")
deploy = workflow["jobs"]["deploy"]
if deploy.get("needs") != "build" or deploy.get("permissions") != {"pages": "write", "id-token": "write"}:
    faults.append("the deploy job must need build and hold pages: write and id-token: write")
print("\n".join(faults) or f"builds {built[0]}, uploads {site}")
sys.exit(1 if faults else 0)
PYTHON

tally
