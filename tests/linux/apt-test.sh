#!/usr/bin/env bash
# The signed apt repository of a release (dist/apt/) as a user meets it, on this machine: the
# repository published at an address of its own, added with one file in
# /etc/apt/sources.list.d/ whose signed-by names the release's keyring; apt installs qorvel
# from it; a later version published into the same repository (the release's package given
# a higher Debian revision, signed with the same key by scripts/apt-repository) is what
# `apt upgrade` then moves to; a purge leaves none of its files. A repository whose signature
# does not match the keyring, or whose index was changed after signing, is refused. apt's
# sources and keyrings are left as they were found: the keyrings stay in a temporary folder.
# Installs and purges the package qorvel here: not for a machine where it is installed for use.
# When apt cannot install, upgrade or purge it (its lock taken, a dependency it cannot meet),
# the test stops with one line that says why.
# Closes with "N passed, N failed".
#   QORVEL_GPG_KEY=KEY tests/linux/apt-test.sh SIGNED_DIST OTHER_KEYRING.asc
# KEY is the secret key, in the caller's GNUPGHOME, that signed SIGNED_DIST/apt.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
. "$root/tests/lib.sh"
[ $# -eq 2 ] || fail "usage: QORVEL_GPG_KEY=KEY tests/linux/apt-test.sh SIGNED_DIST OTHER_KEYRING.asc"
dist=$(realpath "$1")
other_keyring=$(realpath "$2")
# Runs a command, showing the end of what it printed only when it fails.
quiet() { "$@" >"$work/log" 2>&1 || { tail -n 20 "$work/log"; return 1; }; }

[ -f "$dist/apt/dists/stable/InRelease" ] || fail "no signed repository in $dist/apt: make the release with QORVEL_GPG_KEY set"
[ -n "${QORVEL_GPG_KEY:-}" ] || fail "set QORVEL_GPG_KEY to the key that signed $dist/apt"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if dpkg-query -W -f='${Status}' qorvel 2>/dev/null | grep -q 'ok installed'; then
  fail "the package qorvel is already installed here; this test installs and purges it: apt-get purge qorvel first"
fi

work=$(mktemp -d)
# apt reads the repositories and keyrings as its own unprivileged user.
chmod 755 "$work"
sources_dir=/etc/apt/sources.list.d
lists_dir=$(apt-config shell dir Dir::State::lists/d | sed "s/^dir='\(.*\)'$/\1/")
[ -d "$lists_dir" ] || fail "apt's lists folder $lists_dir is missing"
# The files apt keeps for a source are named after its address.
list_prefix=$(printf '%s' "$work" | tr / _)
name="qorvel-apt-test-$$"
apt_state() {
  find "$sources_dir" /etc/apt/keyrings /etc/apt/trusted.gpg.d /usr/share/keyrings -maxdepth 1 -type f \
    -exec sha256sum {} + 2>/dev/null | sort
}
apt_state >"$work/state-before"
installed_here=""
cleanup() {
  # A run that stopped half way leaves no qorvel behind for the next one.
  if [ -n "$installed_here" ] && dpkg-query -W -f='${Status}' qorvel 2>/dev/null | grep -q 'ok installed'; then
    "${apt_get[@]}" purge qorvel >/dev/null 2>&1
  fi
  "${sudo[@]}" rm -f "$sources_dir/$name"-*.list
  "${sudo[@]}" find "$lists_dir" -maxdepth 2 -name "*${list_prefix}_*" -delete
  rm -rf "$work"
}
on_exit cleanup
apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300)

# One source of the test, as a user writes it: repository folder $1, keyring $2.
add_source() {
  local source="$sources_dir/$name-$(basename "$1").list"
  printf 'deb [signed-by=%s] file:%s stable main\n' "$2" "$1" | "${sudo[@]}" tee "$source" >/dev/null
  printf '%s\n' "$source"
}
# apt with that source alone, so that the rest of the machine is neither fetched nor upgraded.
apt_only() { local source=$1; shift; "${apt_get[@]}" -o Dir::Etc::sourcelist="$source" -o Dir::Etc::sourceparts=- -o APT::Get::List-Cleanup=0 "$@"; }
installed_version() { dpkg-query -W -f='${Version}' qorvel 2>/dev/null; }
mkdir -p "$work/keyrings"
cp "$dist/qorvel-archive-keyring.asc" "$work/keyrings/"
keyring="$work/keyrings/qorvel-archive-keyring.asc"
cp "$other_keyring" "$work/keyrings/other-keyring.asc"
chmod 644 "$work/keyrings"/*
version=$(dpkg-deb -f "$dist"/qorvel_*.deb Version)

# Refused: a keyring that is not the one that signed, and an index changed after signing.
cp -a "$dist/apt" "$work/wrong-key"
cp -a "$dist/apt" "$work/changed"
packages="$work/changed/dists/stable/main/binary-amd64/Packages"
sed -i 's/^Description: .*/Description: a changed description/' "$packages"
gzip -9 -n -c "$packages" >"$packages.gz"
for refused in "wrong-key $work/keyrings/other-keyring.asc" "changed $keyring"; do
  read -r repository used_keyring <<<"$refused"
  source=$(add_source "$work/$repository" "$used_keyring")
  apt_only "$source" update >"$work/update.log" 2>&1
  expect "apt update refuses the repository ($repository)" quiet grep -Eq "NO_PUBKEY|is not signed|Hash Sum mismatch|BADSIG" "$work/update.log"
  expect "apt finds no qorvel to install in it ($repository)" quiet sh -c '! apt-cache -o Dir::Etc::sourcelist="$1" -o Dir::Etc::sourceparts=- show qorvel' - "$source"
  "${sudo[@]}" rm -f "$source"
done

# The repository users follow, at one address; the release publishes its dist/apt there.
served="$work/served"
cp -a "$dist/apt" "$served"
source=$(add_source "$served" "$keyring")
expect "apt update fetches the signed repository" quiet apt_only "$source" update
expect "its qorvel is the release's, $version" quiet sh -c 'apt-cache -o Dir::Etc::sourcelist="$1" -o Dir::Etc::sourceparts=- policy qorvel | grep -q "Candidate: $2$"' - "$source" "$version"
# With every source of the machine: the package's dependencies come from the distribution.
installed_here=1
expect "apt install qorvel installs it" apt_or_stop "install qorvel" "${apt_get[@]}" install qorvel
expect "the installed qorvel is $version" test "$(installed_version)" = "$version"
expect "qorvel on the PATH is the package's" test "$(command -v qorvel)" = /usr/bin/qorvel

# A later release: the same package with a higher revision, published into the repository.
next="${version%-*}-$(( ${version##*-} + 1 ))"
mkdir -p "$work/next"
dpkg-deb -R "$dist"/qorvel_*.deb "$work/next/tree"
sed -i "s/^Version: .*/Version: $next/" "$work/next/tree/DEBIAN/control"
dpkg-deb --root-owner-group -b "$work/next/tree" "$work/next/qorvel_${next}_amd64.deb" >/dev/null ||
  fail "could not make the package $next"
dpkg --compare-versions "$next" gt "$version" || fail "$next is not above $version"
expect "scripts/apt-repository publishes $next into the repository" \
  quiet env SOURCE_DATE_EPOCH=$(( ${SOURCE_DATE_EPOCH:-$(date +%s)} + 60 )) "$root/scripts/apt-repository" "$served" "$work/next/qorvel_${next}_amd64.deb"
expect "the repository keeps $version beside $next" test -f "$served/pool/main/q/qorvel/$(basename "$dist"/qorvel_*.deb)"
expect "apt update fetches the new index" quiet apt_only "$source" update
expect "apt upgrade moves qorvel to $next" apt_or_stop "upgrade qorvel to $next" apt_only "$source" upgrade
expect "the installed qorvel is $next" test "$(installed_version)" = "$next"

dpkg-query -L qorvel >"$work/files"
expect "apt purge qorvel purges it" apt_or_stop "purge qorvel" "${apt_get[@]}" purge qorvel
left=$(files_left "$work/files")
expect "the purge leaves none of its files (${left//$'\n'/ })" test -z "$left"
expect "dpkg no longer knows the package" sh -c '! dpkg-query -W -f="\${Status}" qorvel 2>/dev/null | grep -q installed'

"${sudo[@]}" rm -f "$source"
apt_state >"$work/state-after"
expect "apt's sources and keyrings are as they were" quiet diff "$work/state-before" "$work/state-after"

tally
