#!/usr/bin/env bash
# Installs the Debian packages that Korvane needs to build, run and test.
# Quick and silent when everything is already there. The list holds every
# program the build, the tests and the scripts call that a minimal Debian 12
# (debootstrap --variant=minbase) lacks: git (compile_alone.sh, test.sh),
# man (the installed man pages), ps and ss (the test Slurm cluster).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache git man-db procps iproute2
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libturbojpeg0-dev libjpeg62-turbo-dev libshp-dev libfreeimage-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth locales openbox x11-apps x11-utils xdotool libxcb1-dev
  poppler-utils gdal-bin parallel universal-ctags
  fontconfig fonts-dejavu-core fonts-liberation netpbm python3-yaml desktop-file-utils
  slurm-wlm munge
  clang libclang-rt-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with decimal commas lets the tests prove that files keep "." decimals.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  if [ -f /etc/locale.gen ]; then
    $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen || true
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null 2>&1 || true
  fi
fi
