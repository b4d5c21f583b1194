#!/usr/bin/env bash
# The CI workflows under .github/workflows, which only GitHub runs: each passes the workflow
# schema (@action-validator/cli from the npm registry, installed into a temporary folder), a
# workflow with a fault is refused by the same check, and the Windows workflow's MSVC steps
# are README's commands word for word. Closes with "N passed, N failed".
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

# README's MSVC commands (its bat blocks), each the whole of one step of the Windows job.
expect "the Windows workflow runs README's MSVC commands as they are written" quiet python3 - <<'PYTHON'
import re, sys, yaml
readme = open("README.md", encoding="utf-8").read()
commands = [line.strip() for block in re.findall(r"```bat\n(.*?)```", readme, re.S) for line in block.splitlines() if line.strip()]
workflow = yaml.safe_load(open(".github/workflows/windows.yml", encoding="utf-8"))
runs = [step.get("run", "").strip() for step in workflow["jobs"]["msvc"]["steps"]]
missing = [command for command in commands if command not in runs]
print("\n".join(f"not a step: {command}" for command in missing) or f"{len(commands)} commands")
sys.exit(1 if missing or not commands else 0)
PYTHON

tally
