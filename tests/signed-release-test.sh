#!/usr/bin/env bash
# A release signed with throwaway keys that this test makes in a temporary folder (a CA and a
# code-signing certificate with openssl, an OpenPGP key with gpg in its own GNUPGHOME), made
# from a copy of the work tree and checked against the unsigned release in dist/, which
# tests/release-test.sh made just before from the same files:
# - osslsigncode verifies qorvel.exe (of the zip and of the installer), the uninstaller and the
#   installer against the test's CA, and refuses them against another CA; each carries an
#   RFC 3161 time stamp from a time-stamp authority the test runs on 127.0.0.1 (openssl ts);
# - each of them with its signature removed is the unsigned release's file (pe_same.py);
# - the signed installer installs under Wine (its integrity check accepts the signature) the
#   signed program and uninstaller, and that uninstaller removes them;
# - the password is read from its file, never on a command line or in the release's output;
# - keys that cannot sign stop the release before it builds, saying why;
# - gpg verifies SHA256SUMS.asc with only the exported public key, and sha256sum -c the files;
# - the winget manifests of both releases pass their schemas (winget_check.py);
# - apt installs, upgrades and purges from the signed repository, and refuses one whose
#   signature does not match (tests/linux/apt-test.sh; installs qorvel on this machine).
# Closes with "N passed, N failed".
#   tests/signed-release-test.sh
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
. tests/lib.sh
# Runs a command, showing the end of what it printed only when it fails.
quiet() { "$@" >"$work/log" 2>&1 || { tail -n 20 "$work/log"; return 1; }; }

need_tools test openssl osslsigncode gpg 7z python3 wine wineboot wineserver Xvfb
unsigned="$root/dist"
compgen -G "$unsigned/qorvel-*-windows-x64-setup.exe" >/dev/null || fail "no unsigned release in dist/: run tests/release-test.sh first"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct) || fail "not a git work tree"
export SOURCE_DATE_EPOCH QORVEL_RELEASE_WORK_TREE=1

work=$(mktemp -d)
tsa=""
cleanup() {
  [ -z "$tsa" ] || kill "$tsa" 2>/dev/null
  # gpg's agent of the test's own GNUPGHOME.
  gpgconf --kill gpg-agent 2>/dev/null
  rm -rf "$work"
}
on_exit cleanup
keys="$work/keys"
mkdir -p "$keys"
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"

# The code-signing certificate, issued by a CA of the test's own, in a PKCS#12 file whose
# password is in a file.
make_key() { quiet "$@" || fail "could not make the test's keys: $*"; }
make_ca() {  # make_ca NAME
  make_key openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Qorvel test CA $1" \
    -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$keys/$1.key" -out "$keys/$1.pem"
}
make_ca ca
make_ca other-ca
make_key openssl req -newkey rsa:2048 -nodes -subj "/CN=Velmar test signer" -keyout "$keys/signer.key" -out "$keys/signer.csr"
printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$keys/signer.ext"
make_key openssl x509 -req -days 2 -in "$keys/signer.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
  -extfile "$keys/signer.ext" -out "$keys/signer.pem"
password="test-password-$RANDOM$RANDOM"
printf '%s\n' "$password" >"$keys/password"
make_key openssl pkcs12 -export -inkey "$keys/signer.key" -in "$keys/signer.pem" -certfile "$keys/ca.pem" \
  -passout "file:$keys/password" -out "$keys/signer.p12"
# A time-stamp authority of the test's own, on 127.0.0.1, with a certificate of the same CA.
make_key openssl req -newkey rsa:2048 -nodes -subj "/CN=Qorvel test time stamps" -keyout "$keys/tsa.key" -out "$keys/tsa.csr"
printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature,nonRepudiation\nextendedKeyUsage=critical,timeStamping\n' >"$keys/tsa.ext"
make_key openssl x509 -req -days 2 -in "$keys/tsa.csr" -CA "$keys/ca.pem" -CAkey "$keys/ca.key" -CAcreateserial \
  -extfile "$keys/tsa.ext" -out "$keys/tsa.pem"
echo 01 >"$keys/tsa.serial"
cat >"$keys/tsa.cnf" <<EOF
[tsa]
default_tsa = test_tsa
[test_tsa]
serial = $keys/tsa.serial
signer_cert = $keys/tsa.pem
certs = $keys/ca.pem
signer_key = $keys/tsa.key
signer_digest = sha256
default_policy = 1.3.6.1.4.1.0.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
EOF
python3 tests/tsa_server.py "$keys/tsa.cnf" "$work/tsa.port" 900 2>"$work/tsa.log" &
tsa=$!
for _ in $(seq 50); do [ -s "$work/tsa.port" ] && break; sleep 0.1; done
[ -s "$work/tsa.port" ] || fail "the test's time-stamp server did not start: $(cat "$work/tsa.log")"

# The archive's OpenPGP key, and another one that is not it.
for name in archive other; do
  make_key gpg --batch --passphrase '' --quick-generate-key "Qorvel test $name <$name@qorvel.invalid>" rsa3072 sign 1d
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
# lintian and appstreamcli passed the unsigned release's package, which this one's must equal.
(cd "$copy" && PATH="$work/bin:$PATH" QORVEL_SIGN_PKCS12="$keys/signer.p12" QORVEL_SIGN_PASSWORD_FILE="$keys/password" \
   QORVEL_SIGN_TIMESTAMP_URL="http://127.0.0.1:$(cat "$work/tsa.port")" QORVEL_GPG_KEY="$archive_key" \
   QORVEL_RELEASE_UNCHECKED=1 scripts/release >"$work/release.log" 2>&1) ||
  { cat "$work/release.log"; fail "the signed release failed"; }
signed="$copy/dist"
# Signing leaves the Debian package alone: when it differs, dist/ is another tree's release.
cmp -s "$signed"/qorvel_*.deb "$unsigned"/qorvel_*.deb ||
  fail "dist/ is not this work tree's unsigned release (its Debian package differs): run tests/release-test.sh first"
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
mkdir -p "$work/without-signature"
for file in "${pe_files[@]}"; do
  file=$(cd "$work/files/signed" && echo $file)
  signed_file="$work/files/signed/$file"
  unsigned_file="$work/files/unsigned/$file"
  expect "osslsigncode verifies the signed $file and its time stamp against the test's CA" \
    quiet osslsigncode verify -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" -in "$signed_file"
  expect "its signature is SHA-256" grep -q "Message digest algorithm *: SHA256" "$work/log"
  expect "it carries the time stamp of the test's authority" grep -q "Timestamp Server Signature verification: ok" "$work/log"
  expect "osslsigncode refuses the signed $file against another CA" \
    quiet sh -c '! osslsigncode verify -CAfile "$1" -in "$2"' - "$keys/other-ca.pem" "$signed_file"
  expect "the unsigned release's $file carries no signature" \
    quiet sh -c '! osslsigncode extract-signature -in "$1" -out "$2"' - "$unsigned_file" "$work/extracted.der"
  mkdir -p "$(dirname "$work/without-signature/$file")"
  expect "the signature comes off $file again" \
    quiet osslsigncode remove-signature -in "$signed_file" -out "$work/without-signature/$file"
  if [ "$file" = setup.exe ]; then
    # The installer packs the signed program and uninstaller: its own part is compared here,
    # the packed files one by one.
    image=--image
  else
    image=""
  fi
  # pe_same.py prints what it set aside.
  expect "$file without its signature is the unsigned release's" \
    sh -c 'cd "$1" && python3 "$2" $3 "$4" "$5"' - "$work/without-signature" "$root/tests/pe_same.py" "$image" "$file" "$unsigned_file"
done
expect "the installer packs the same files as the unsigned one, besides the program and uninstaller" \
  diff -r -x qorvel.exe -x uninstall.exe "$work/files/signed/setup" "$work/files/unsigned/setup"
expect "the zip holds the same files as the unsigned one, besides the program" \
  diff -r -x qorvel.exe "$work/files/signed/zip" "$work/files/unsigned/zip"

# The signed installer as Windows runs it: its integrity check accepts the signature appended
# to it, it installs the signed program and its signed uninstaller, which removes them again.
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine_session() {
  wineboot -i >/dev/null 2>&1 &&
  wine "$work/files/signed/setup.exe" /S '/D=C:\Qorvel' >/dev/null 2>&1 && wineserver -w &&
  osslsigncode verify -CAfile "$keys/ca.pem" -in "$WINEPREFIX/drive_c/Qorvel/uninstall.exe" >"$work/uninstaller.log" 2>&1 &&
  cmp "$WINEPREFIX/drive_c/Qorvel/qorvel.exe" "$work/files/signed/setup/qorvel.exe" &&
  wine 'C:\Qorvel\uninstall.exe' /S >/dev/null 2>&1 && wineserver -w
}
private_home "$work/home"
expect "the signed installer installs the signed program and uninstaller, and that uninstalls it" \
  on_xvfb "$work/screen" wine_session
expect "the uninstall left no folder" test ! -e "$WINEPREFIX/drive_c/Qorvel"
WINEPREFIX="$work/wine" wineserver -k 2>/dev/null

# The checksums and their signature, as a user checks them: with the exported key alone.
user_gnupg="$work/user-gnupg"
mkdir -m 700 "$user_gnupg"
expect "the exported key imports" quiet env GNUPGHOME="$user_gnupg" gpg --batch --import "$signed/qorvel-archive-keyring.asc"
expect "the exported key is the archive key alone" \
  test "$(GNUPGHOME="$user_gnupg" gpg --with-colons --list-keys 2>/dev/null | awk -F: '$1 == "fpr" { print $10 }')" = "$archive_key"
expect "gpg verifies SHA256SUMS.asc with it" \
  quiet env GNUPGHOME="$user_gnupg" gpg --batch --verify "$signed/SHA256SUMS.asc" "$signed/SHA256SUMS"
expect "sha256sum -c accepts the signed release's files" quiet sh -c 'cd "$1" && sha256sum -c --strict SHA256SUMS' - "$signed"
sed 's/^./0/' "$signed/SHA256SUMS" >"$work/SHA256SUMS.changed"
expect "gpg refuses a changed SHA256SUMS" \
  quiet sh -c '! GNUPGHOME="$1" gpg --batch --verify "$2" "$3"' - "$user_gnupg" "$signed/SHA256SUMS.asc" "$work/SHA256SUMS.changed"
GNUPGHOME="$user_gnupg" gpgconf --kill gpg-agent 2>/dev/null
expect "the unsigned release has no signature files" \
  sh -c '[ ! -e "$1/SHA256SUMS.asc" ] && [ ! -e "$1/qorvel-archive-keyring.asc" ] && [ ! -e "$1/apt" ]' - "$unsigned"

# Keys that cannot sign stop the release before it builds, in one line, and leave the last
# release in dist/ as it was.
printf 'not the password\n' >"$keys/wrong-password"
sums=$(cat "$signed/SHA256SUMS")
while IFS='|' read -r settings message; do
  (cd "$copy" && eval "env $settings scripts/release" >"$work/refused.log" 2>&1)
  expect "scripts/release refuses $settings" test $? -ne 0
  expect "... saying so: $message" grep -qF -- "$message" "$work/refused.log"
  expect "... and leaves dist/ as it was" test "$(cat "$signed/SHA256SUMS" 2>/dev/null)" = "$sums"
done <<EOF
QORVEL_SIGN_PKCS12=$keys/signer.p12|set both QORVEL_SIGN_PKCS12
QORVEL_SIGN_PKCS12=$keys/signer.p12 QORVEL_SIGN_PASSWORD_FILE=$keys/wrong-password|QORVEL_SIGN_PASSWORD_FILE does not open QORVEL_SIGN_PKCS12
QORVEL_SIGN_PKCS12=$keys/missing.p12 QORVEL_SIGN_PASSWORD_FILE=$keys/password|cannot read $keys/missing.p12
QORVEL_GPG_KEY=nobody@qorvel.invalid|no secret key nobody@qorvel.invalid
QORVEL_DOWNLOAD_URL=http://downloads.qorvel.invalid|QORVEL_DOWNLOAD_URL must be an https:// address
EOF

# The winget manifests, of the signed installer and of the unsigned one.
for release in signed unsigned; do
  tally_from "winget manifest of the $release release" < <(python3 tests/winget_check.py "${!release}" 2>&1)
done

# apt, from the signed release's repository.
tally_from "apt" < <(QORVEL_GPG_KEY="$archive_key" tests/linux/apt-test.sh "$signed" "$keys/other-keyring.asc" 2>&1)

tally
