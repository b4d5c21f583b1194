#!/usr/bin/env bash
# Makes the release of the work tree into dist/ (what the package and installer tests then
# use), makes it again from a copy in another folder some seconds later, and checks that the
# two give the same bytes. Also checks that scripts/release refuses a work tree with
# uncommitted changes.
#   tests/release-test.sh
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
fail() { printf 'release-test: %s\n' "$*" >&2; exit 1; }

SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) || fail "not a git work tree"
export SOURCE_DATE_EPOCH QORVEL_RELEASE_WORK_TREE=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts/release || fail "scripts/release failed"

# The copy holds the work tree's files as they are, committed or not, without build/ or dist/.
mkdir -p "$work/copy"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  xargs -0 cp --parents -t "$work/copy" || fail "could not copy the work tree"
# Checked by its bytes: lintian and appstreamcli have passed the first build's.
(cd "$work/copy" && QORVEL_RELEASE_UNCHECKED=1 scripts/release >"$work/second.log" 2>&1) || { cat "$work/second.log"; fail "the second release failed"; }
if diff -u dist/SHA256SUMS "$work/copy/dist/SHA256SUMS" && diff -ru dist/winget "$work/copy/dist/winget" &&
   diff -ru dist/web "$work/copy/dist/web"; then
  printf 'release-test: the second build in another folder gave the same bytes\n'
else
  fail "the two builds differ (above)"
fi

# The installer carries the program's icon, image for image, and a version resource of the
# project version.
setup=$(echo dist/qorvel-*-windows-x64-setup.exe)
version=${setup#dist/qorvel-}
version=${version%-windows-x64-setup.exe}
mkdir -p "$work/icon-setup" "$work/icon-program"
wrestool -x -t 14 "$setup" >"$work/setup.ico" || fail "the installer has no icon"
icotool -x -o "$work/icon-setup" "$work/setup.ico" && icotool -x -o "$work/icon-program" resources/icon/qorvel.ico ||
  fail "could not read the icons"
diff <(cd "$work/icon-setup" && sha256sum -- * | sed 's/ [^_]*_/ /') \
     <(cd "$work/icon-program" && sha256sum -- * | sed 's/ [^_]*_/ /') >/dev/null ||
  fail "the installer's icon is not the program's"
for language in 1033 2052; do
  # The strings as words: keys and values are UTF-16, between lengths and padding.
  strings=$(wrestool -x --raw -t 16 --language=$language "$setup" | iconv -c -f UTF-16LE -t UTF-8 |
            tr -c '[:alnum:].\n技术组' ' ' | tr -s ' ' | tr -d '\n')
  for pair in "ProductVersion $version.0" "FileVersion $version.0" "ProductName Qorvel" "CompanyName Velmar技术组"; do
    grep -q " $pair " <<<"$strings " || fail "the installer's version resource ($language) lacks $pair"
  done
done
printf 'release-test: the installer carries the program'"'"'s icon and version %s\n' "$version"

# The web zip as a user meets it: unpacked anywhere, served, and opened in Chromium, where the
# page makes its form from its own files alone, within its size budget (bench/web/page-size.mjs).
mkdir -p "$work/web"
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  npm_config_cache="$work/npm-cache" npm ci --prefix tests/web --no-audit --no-fund --loglevel=error >"$work/npm.log" 2>&1 ||
    { cat "$work/npm.log"; fail "could not install the browser tests' npm packages (npm ci --prefix tests/web)"; }
fi
python3 -m zipfile -e "dist/qorvel-$version-web.zip" "$work/web" || fail "could not unpack the web zip"
[ -f "$work/web/qorvel-$version-web/index.html" ] && [ -f "$work/web/qorvel-$version-web/fonts/LICENSE" ] ||
  fail "the web zip has no qorvel-$version-web/ folder with index.html and fonts/LICENSE"
# Chromium keeps its crash reports in the home's config folder: a home of its own here.
HOME="$work/web-home" XDG_CONFIG_HOME="$work/web-home/config" XDG_CACHE_HOME="$work/web-home/cache" \
  node bench/web/page-size.mjs --site "$work/web/qorvel-$version-web" >"$work/web.log" 2>&1 ||
  { cat "$work/web.log"; fail "the web zip's page did not open in Chromium as it should (above)"; }
printf 'release-test: the web zip'"'"'s page opens from its own files, %s\n' "$(tail -n 1 "$work/web.log" | sed 's/^page-size: //')"

# A release from a work tree with a change that is not committed stops before building.
git clone -q "$root" "$work/dirty" || fail "could not clone the work tree"
echo "# uncommitted" >>"$work/dirty/README.md"
if (cd "$work/dirty" && env -u QORVEL_RELEASE_WORK_TREE scripts/release >"$work/dirty.log" 2>&1); then
  fail "scripts/release built a work tree with uncommitted changes"
fi
grep -q 'uncommitted changes' "$work/dirty.log" || { cat "$work/dirty.log"; fail "scripts/release did not say why it stopped"; }
[ ! -e "$work/dirty/dist" ] || fail "scripts/release left a dist/ behind after refusing"
printf 'release-test: a work tree with uncommitted changes is refused\n'
