#!/usr/bin/env bash
# The stored certificate password, once with no session bus and once against a
# private session bus with its own keyring. Makes a PKCS#12 file at run time.
# Usage: cert_store_test.sh TEST_BINARY
set -euo pipefail

BIN=$1
WORK=$(mktemp -d /tmp/orbalen-cert.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

export ORBALEN_TEST_PFX_PW='Pässwörd!'
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$WORK/key.pem" -out "$WORK/cert.pem" \
  -days 2 -subj /CN=localhost 2>/dev/null
openssl pkcs12 -export -in "$WORK/cert.pem" -inkey "$WORK/key.pem" -out "$WORK/cert.pfx" \
  -passout "pass:$ORBALEN_TEST_PFX_PW"
head -c 3000 /dev/urandom > "$WORK/random.pfx"
export ORBALEN_TEST_PFX="$WORK/cert.pfx" ORBALEN_TEST_NOT_PFX="$WORK/random.pfx" ORBALEN_TEST_PEM="$WORK/cert.pem"

# No bus: the address names a socket that does not exist.
DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" "$BIN" --gtest_filter='CertStoreWithoutBus.*'

if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "SKIPPED keyring part: dbus-run-session or gnome-keyring-daemon missing (scripts/setup installs them)"
  exit 77
fi
dbus-run-session -- bash -c '
  set -e
  printf "orbalen-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || true
  rc=0; "$0" --probe || rc=$?
  if [ "$rc" != 0 ]; then
    echo "SKIPPED keyring part: the private keyring did not start"
    exit 77
  fi
  exec "$0" --gtest_filter="CertStoreKeyring.*"
' "$BIN"
