#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the project need, when missing.
# Run as root (or through sudo) on Debian 12.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    locales
    libboost-math-dev libcli11-dev
    librsvg2-bin desktop-file-utils appstream
)
# Extra groups, asked for by the scripts that need them.
for group in "$@"; do
    case "$group" in
        fuzz) packages+=(clang-14 libclang-rt-14-dev) ;;
        package) packages+=(dpkg-dev file librsvg2-bin appstream desktop-file-utils xvfb x11-utils) ;;
        screenshots) packages+=(xvfb imagemagick xdotool x11-utils fonts-dejavu-core poppler-utils chromium) ;;
        bench) packages+=(hyperfine xvfb time fonts-dejavu-core) ;;
        format) packages+=(clang-format-14) ;;
        tidy) packages+=(clang-tidy-14) ;;
        *) echo "unknown package group: $group" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
