#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Quick when all is there.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite qt6-multimedia-dev qt6-tools-dev libgl1-mesa-dev
  libsqlite3-dev sqlite3 libzip-dev libssl-dev libical-dev openssl qtkeychain-qt6-dev
  qt6-translations-l10n gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  desktop-file-utils appstream dbus faketime unzip remind strace
  python3 python3-icalendar python3-recurring-ical-events radicale
  xandikos cyrus-imapd cyrus-caldav sasl2-bin davical postgresql apache2 libapache2-mod-php
  fonts-dejavu-core fonts-dejavu-extra poppler-utils
  xvfb openbox xdotool x11-utils
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
