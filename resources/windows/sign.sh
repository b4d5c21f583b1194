#!/usr/bin/env bash
# Signs a Windows program file in place with an Authenticode signature (SHA-256), with the
# certificate and key of the PKCS#12 file QORVEL_SIGN_PKCS12. Its password is read by
# osslsigncode from the file QORVEL_SIGN_PASSWORD_FILE, so that it is never on a command line
# that other users' `ps` shows, nor in a log. QORVEL_SIGN_TIMESTAMP_URL, when set, adds an
# RFC 3161 time stamp from that server, which keeps the signature valid after the
# certificate expires. The build runs it on qorvel.exe, and makensis on the uninstaller and
# the installer, when configured with -DQORVEL_SIGN=ON (scripts/release does so).
#   resources/windows/sign.sh FILE.exe
set -euo pipefail
fail() { printf 'sign: %s\n' "$*" >&2; exit 1; }

[ $# -eq 1 ] || fail "usage: resources/windows/sign.sh FILE.exe"
file=$1
[ -n "${QORVEL_SIGN_PKCS12:-}" ] && [ -n "${QORVEL_SIGN_PASSWORD_FILE:-}" ] ||
  fail "set QORVEL_SIGN_PKCS12 (the certificate and key, PKCS#12) and QORVEL_SIGN_PASSWORD_FILE (a file holding its password) to sign $file"
[ -r "$QORVEL_SIGN_PKCS12" ] || fail "cannot read the PKCS#12 file QORVEL_SIGN_PKCS12=$QORVEL_SIGN_PKCS12"
[ -r "$QORVEL_SIGN_PASSWORD_FILE" ] || fail "cannot read the password file QORVEL_SIGN_PASSWORD_FILE=$QORVEL_SIGN_PASSWORD_FILE"
command -v osslsigncode >/dev/null || fail "osslsigncode is missing: apt-get install osslsigncode"

timestamp=()
[ -z "${QORVEL_SIGN_TIMESTAMP_URL:-}" ] || timestamp=(-ts "$QORVEL_SIGN_TIMESTAMP_URL")
signed="$file.signed"
log="$file.sign.log"
rm -f "$signed" "$log"
if ! osslsigncode sign -pkcs12 "$QORVEL_SIGN_PKCS12" -readpass "$QORVEL_SIGN_PASSWORD_FILE" \
       -h sha256 -n Qorvel "${timestamp[@]}" -in "$file" -out "$signed" >"$log" 2>&1; then
  cat "$log" >&2
  rm -f "$signed" "$log"
  fail "could not sign $file (above)"
fi
rm -f "$log"
chmod --reference="$file" "$signed"
mv -f "$signed" "$file"
