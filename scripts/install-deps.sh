#!/bin/sh
# Installs the Debian packages that building, running and testing Quiltsheet need.
# Idempotent: packages already present are left alone, and apt is only asked when
# something is missing. Uses sudo when not run as root.
# `install-deps.sh bench` also installs the tools bench/compare.sh compares with.
set -eu

PACKAGES="
build-essential cmake pkg-config git
libgtest-dev libgmock-dev
libcairo2-dev libfontconfig-dev libfreetype-dev libgtk-3-dev libcups2-dev
libharfbuzz-dev libdeflate-dev libfribidi-dev libutf8proc-dev
clang libclang-rt-dev
poppler-utils qpdf ghostscript psutils xvfb xauth x11-utils openbox cups cups-client cups-filters
libx11-dev libxi-dev libxtst-dev libxfixes-dev libxcursor-dev adwaita-icon-theme librsvg2-common
fontconfig fonts-dejavu-core fonts-liberation fonts-noto-core fonts-noto-cjk fonts-symbola
mandoc xdg-utils libpaper-dev
"

# The peers of the comparison (ps2pdf comes with ghostscript, texttopdf with cups-filters;
# ghostscript and psutils, which the tests read PostScript back with, are installed always).
if [ "${1:-}" = bench ]; then
    PACKAGES="$PACKAGES enscript a2ps paps"
fi

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    SUDO=""
else
    SUDO="sudo"
fi

echo "install-deps: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q >&2
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing >&2
