#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need.
# Quiet and quick when everything is present; installs only what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libcli11-dev libglm-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libstb-dev libgl1-mesa-dri
  libbullet-dev librecast-dev libimgui-dev fonts-dejavu-core
  libopenal-dev
  libcpp-httplib-dev libssl-dev
  xvfb xauth
  clang-format
  clang-14 libclang-rt-14-dev  # make fuzz: clang with libFuzzer and the sanitizers' runtimes
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
if ! { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "Installing ${missing[*]} failed (output above)." >&2
  rm -f "$log"
  exit 1
fi
rm -f "$log"
