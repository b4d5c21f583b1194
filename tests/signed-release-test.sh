#!/usr/bin/env bash
# A release signed with throwaway keys that this test makes in a temporary folder (a CA and a
# code-signing certificate with openssl, an OpenPGP key with gpg in its own GNUPGHOME), made
# from a copy of the work tree and checked against the unsigned release in dist/, which
# tests/release-test.sh made just before from the same files:
# - osslsigncode verifies qorvel.exe (of the zip and of the installer), the uninstaller and the
#   installer against the test's CA, and refuses them against another CA;
# - each of them with its signature removed is the unsigned release's file (pe_same.py);
# - the password is read from its file, never on a command line or in the release's output;
# - gpg verifies SHA256SUMS.asc with only the exported public key, and sha256sum -c the files;
# - the winget manifests of both releases pass their schemas (winget_check.py);
# - apt installs, upgrades and purges from the signed repository, and refuses one whose
#   signature does not match (tests/linux/apt-test.sh; installs qorvel on this machine).
# Closes with "N passed, N failed".
#   tests/signed-release-test.sh
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
fail() { printf 'signed-release-test: %s\n' "$*" >&2; exit 1; }
passed=0
failed=0
expect() {  # expect <what> <command...>
  local what=$1
  shift
  if "$@" >"$work/expect.log" 2>&1; then
    passed=$((passed + 1))
  else
    printf 'FAIL [signed release] %s\n' "$what"
    sed 's/^/    /' "$work/expect.log"
    failed=$((failed + 1))
  fi
}
# Adds a checker's closing "N passed, N failed" to the totals, showing its other lines.
tally() {
  local log=$1 summary
  grep -Ev '^[0-9]+ passed, [0-9]+ failed$' "$log"
  summary=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    printf 'FAIL [signed release] %s ended without a result\n' "$2"
    failed=$((failed + 1))
    return
  fi
  passed=$((passed + ${summary%% passed*}))
  local f=${summary#*, }
  failed=$((failed + ${f%% failed}))
}

for tool in openssl osslsigncode gpg 7z python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps test"
done
unsigned="$root/dist"
compgen -G "$unsigned/qorvel-*-windows-x64-setup.exe" >/dev/null || fail "no unsigned release in dist/: run tests/release-test.sh first"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) || fail "not a git work tree"
export SOURCE_DATE_EPOCH QORVEL_RELEASE_WORK_TREE=1

work=$(mktemp -d)
cleanup() {
  # gpg's agent of the test's own GNUPGHOME.
  gpgconf --kill gpg-agent 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
keys="$work/keys"
mkdir -p "$keys"
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"

# The code-signing certificate, issued by a CA of the test's own, in a PKCS#12 file whose
# password is in a file.
quiet() { "$@" >"$work/quiet.log" 2>&1 || { cat "$work/quiet.log"; fail "could not make the test's keys: $*"; }; }
make_ca() {  # make_ca NAME
  quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Qorvel test CA $1" \
    -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$keys/$1.key" -out "$keys/$1.pem"
}
make_ca ca
make_ca other-ca
quiet openssl req -newkey rsa:2048 -nodes -subj "/CN=Velmar test signer" -keyout "$keys/signer.key" -out "$keys/signer.csr"
printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$keys/signer.ext"
quiet openssl x509 -req -days 2 -in "$keys/signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
  -extfile "$keys/signer.ext" -out "$keys/signer.pem"
password="test-password-$RANDOM$RANDOM"
printf '%s\n' "$password" >"$keys/password"
quiet openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" -certfile "$keys/ca.pem" \
  -passout "file:$keys/password" -out "$keys/signer.p12"
# The archive's OpenPGP key, and another one that is not it.
for name in archive other; do
  quiet gpg --batch --passphrase '' --quick-generate-key "Qorvel test $name <$name@qorvel.invalid>" rsa3072 sign 1d
done
fingerprint() { gpg --with-colons --list-keys "$1" 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }'; }
archive_key=$(fingerprint archive@qorvel.invalid)
other_key=$(fingerprint other@qorvel.invalid)
gpg --armor --export "$other_key" >"$keys/other-keyring.asc"

# The signed release, from a copy of the work tree: dist/ stays the unsigned one.
copy="$work/copy"
mkdir -p "$copy"
git ls-files -z --cached --others --exclude-standard |
  while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  xargs -0 cp --parents -t "$copy" || fail "could not copy the work tree"
# osslsigncode through a stand-in that keeps each command line it is given.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >>"%s"\nexec "%s" "$@"\n' "$work/osslsigncode-commands" "$(command -v osslsigncode)" \
  >"$work/bin/osslsigncode"
chmod +x "$work/bin/osslsigncode"
(cd "$copy" && PATH="$work/bin:$PATH" QORVEL_SIGN_PKCS12="$keys/signer.p12" QORVEL_SIGN_PASSWORD_FILE="$keys/password" \
   QORVEL_GPG_KEY="$archive_key" scripts/release >"$work/release.log" 2>&1) ||
  { cat "$work/release.log"; fail "the signed release failed"; }
signed="$copy/dist"
expect "osslsigncode signed three files: the program, the uninstaller and the installer" \
  test "$(grep -c '^sign ' "$work/osslsigncode-commands")" -eq 3
expect "each reads the password from its file" \
  sh -c '! grep -v -- "-readpass $1" "$2"' - "$keys/password" "$work/osslsigncode-commands"
expect "the password is on no command line" sh -c '! grep -F -- "$1" "$2"' - "$password" "$work/osslsigncode-commands"
expect "the password is not in the release's output" sh -c '! grep -F -- "$1" "$2"' - "$password" "$work/release.log"

# Authenticode: each signed file, and the same files of the unsigned release.
mkdir -p "$work/files"
for release in signed unsigned; do
  from=${!release}
  mkdir -p "$work/files/$release/zip" "$work/files/$release/setup"
  (cd "$work/files/$release/zip" && cmake -E tar xf "$from"/qorvel-*-windows-x64.zip) || fail "could not unpack the $release zip"
  cp "$from"/qorvel-*-windows-x64-setup.exe "$work/files/$release/setup.exe"
  # 7-Zip unpacks an NSIS installer's files, the uninstaller among them.
  7z x -y -o"$work/files/$release/setup" "$work/files/$release/setup.exe" >/dev/null || fail "7z could not unpack the $release installer"
done
pe_files=(zip/qorvel-*-windows-x64/qorvel.exe setup/qorvel.exe setup/uninstall.exe setup.exe)
for file in "${pe_files[@]}"; do
  signed_file=$(echo "$work/files/signed/"$file)
  unsigned_file=$(echo "$work/files/unsigned/"$file)
  expect "osslsigncode verifies the signed $file against the test's CA" \
    osslsigncode verify -CAfile "$keys/ca.pem" -in "$signed_file"
  expect "osslsigncode refuses the signed $file against another CA" \
    sh -c '! osslsigncode verify -CAfile "$1" -in "$2"' - "$keys/other-ca.pem" "$signed_file"
  expect "the signature of $file is SHA-256" sh -c 'osslsigncode verify -CAfile "$1" -in "$2" | grep -q "Message digest algorithm *: SHA256"' - "$keys/ca.pem" "$signed_file"
  expect "the unsigned release's $file carries no signature" \
    sh -c '! osslsigncode extract-signature -in "$1" -out "$2"' - "$unsigned_file" "$work/extracted.der"
  rm -f "$work/stripped.exe"
  expect "the signature comes off $file again" osslsigncode remove-signature -in "$signed_file" -out "$work/stripped.exe"
  if [ "$file" = setup.exe ]; then
    # The installer packs the signed program and uninstaller: its own part is compared here,
    # the packed files one by one above.
    expect "the installer without its signature is the unsigned one's, its packed files aside" \
      python3 tests/pe_same.py --image "$work/stripped.exe" "$unsigned_file"
  else
    expect "$file without its signature is the unsigned release's" python3 tests/pe_same.py "$work/stripped.exe" "$unsigned_file"
  fi
  grep -h 'the same bytes' "$work/expect.log" | sed "s|^$work/stripped.exe|    $file|"
done
expect "the installer packs the same files as the unsigned one, besides the program and uninstaller" \
  diff -r -x qorvel.exe -x uninstall.exe "$work/files/signed/setup" "$work/files/unsigned/setup"
expect "the zip holds the same files as the unsigned one, besides the program" \
  diff -r -x qorvel.exe "$work/files/signed/zip" "$work/files/unsigned/zip"
expect "the signed release's Debian package is the unsigned one's" cmp "$signed"/qorvel_*.deb "$unsigned"/qorvel_*.deb

# The checksums and their signature, as a user checks them: with the exported key alone.
user_gnupg="$work/user-gnupg"
mkdir -m 700 "$user_gnupg"
expect "the exported key imports" env GNUPGHOME="$user_gnupg" gpg --batch --import "$signed/qorvel-archive-keyring.asc"
expect "the exported key is the archive key alone" \
  test "$(GNUPGHOME="$user_gnupg" gpg --with-colons --list-keys | awk -F: '$1 == "fpr" { print $10 }' | head -n 1)" = "$archive_key"
expect "gpg verifies SHA256SUMS.asc with it" env GNUPGHOME="$user_gnupg" gpg --batch --verify "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS"
expect "sha256sum -c accepts the signed release's files" sh -c 'cd "$1" && sha256sum -c --strict SHA256SUMS' - "$signed"
sed 's/^\(.\)/0/' "$signed/SHA256SUMS" >"$work/SHA256SUMS.changed"
expect "gpg refuses a changed SHA256SUMS" sh -c '! GNUPGHOME="$1" gpg --batch --verify "$2" "$3"' - "$user_gnupg" "$signed/SHA256SUMS.asc" "$work/SHA256SUMS.changed"
expect "the unsigned release has no signature files" \
  sh -c '[ ! -e "$1/SHA256SUMS.asc" ] && [ ! -e "$1/qorvel-archive-keyring.asc" ] && [ ! -e "$1/apt" ]' - "$unsigned"

# The winget manifests, of the signed installer and of the unsigned one.
for release in signed unsigned; do
  python3 tests/winget_check.py "${!release}" >"$work/winget.log" 2>&1
  tally "$work/winget.log" "the winget check of the $release release"
done

# apt, from the signed release's repository.
QORVEL_GPG_KEY="$archive_key" tests/linux/apt-test.sh "$signed" "$keys/other-keyring.asc" >"$work/apt.log" 2>&1
tally "$work/apt.log" "the apt test"

printf '%d passed, %d failed\n' "$passed" "$failed"
[ "$failed" -eq 0 ]
