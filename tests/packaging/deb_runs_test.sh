#!/usr/bin/env bash
# Builds the .deb from the build tree, unpacks it into a scratch folder and starts both programs
# from there: each must find its data in the installed layout, not in the build tree.
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# gzip keeps the packing of a sanitizer build quick; the real package uses the default.
(cd "$scratch" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
  -B "$scratch/out" > "$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/*.deb)
dpkg-deb -f "$deb" Package Depends
dpkg-deb -x "$deb" "$scratch/root"

for path in usr/bin/kelvaronix usr/bin/kelvaronix-cli usr/share/kelvaronix/config.xml \
            usr/share/applications/io.kelvaronix.Configurator.desktop \
            usr/share/metainfo/io.kelvaronix.Configurator.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/io.kelvaronix.Configurator.svg \
            usr/share/icons/hicolor/48x48/apps/io.kelvaronix.Configurator.png \
            usr/share/icons/hicolor/256x256/apps/io.kelvaronix.Configurator.png \
            usr/share/man/man1/kelvaronix-cli.1 \
            usr/lib/udev/rules.d/70-kelvaronix.rules; do
  [ -e "$scratch/root/$path" ] || { echo "missing from the package: $path"; exit 1; }
done
# The HTTP module the update check loads, in the library folder beside the program.
find "$scratch/root/usr/lib" -path '*/kelvaronix/kx_http_curl.so' | grep -q . ||
  { echo "missing from the package: the HTTP module kx_http_curl.so"; exit 1; }

export ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen
"$scratch/root/usr/bin/kelvaronix" --version
listed=$("$scratch/root/usr/bin/kelvaronix-cli" --simulate vx20_ultra list)
echo "$listed"
grep -q '^KELVARONIX-VX20-ULTRA' <<<"$listed" || { echo "the installed tool did not list the simulated keyboard"; exit 1; }
