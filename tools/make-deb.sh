#!/usr/bin/env bash
# Builds the Debian package of debian/ for ARCH (default this machine's) into
# DIST (default dist/) and checks it with lintian, which must report no error
# and no warning (overrides carry their reason in
# debian/quorvel.lintian-overrides). make deb runs it; make deb ARCH=arm64
# cross-builds with Debian's g++-aarch64-linux-gnu.
#   tools/make-deb.sh [ARCH [DIST]]
# The source tree (without builds, dist/ and version control) is copied to
# build-deb/ARCH/quorvel and built there with dpkg-buildpackage; its log is
# build-deb/ARCH/build.log. The package is reproducible: the dates are the
# changelog's and dpkg-buildflags maps the build folder away.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(dpkg --print-architecture)
arch=${1:-$native}
dist=$(mkdir -p "${2:-$root/dist}" && cd "${2:-$root/dist}" && pwd)
dpkg-architecture -a "$arch" -q DEB_HOST_ARCH >/dev/null 2>&1 || { echo "make-deb: unknown architecture '$arch'"; exit 1; }
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
deb="quorvel_${version}_${arch}.deb"

stage="$root/build-deb/$arch"
rm -rf "$stage"
mkdir -p "$stage/quorvel"
tar -C "$root" --exclude-vcs --exclude='./build*' --exclude=./dist --exclude=./node_modules -cf - . |
  tar -C "$stage/quorvel" -xf -
# Every file dated by the changelog: dpkg clamps only later dates to it, so
# a source file's own older date (a working tree against a fresh clone)
# would otherwise reach the package.
find "$stage/quorvel" -exec touch -h -d "@$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)" {} +
cross=()
[ "$arch" = "$native" ] || cross=(-a "$arch")
echo "make-deb: dpkg-buildpackage ${cross[*]} (log: $stage/build.log)"
if ! (cd "$stage/quorvel" &&
      DEB_BUILD_OPTIONS="parallel=${JOBS:-2} ${DEB_BUILD_OPTIONS:-}" \
      dpkg-buildpackage -b -us -uc "${cross[@]}") >"$stage/build.log" 2>&1; then
  tail -40 "$stage/build.log"
  echo "make-deb: the package did not build"
  exit 1
fi
cp "$stage/$deb" "$dist/$deb"
echo "$dist/$deb $(stat -c %s "$dist/$deb") bytes"

# The contents: every file in its place, the plugin files naming the
# wrapper, and the packaged engine's bench giving the signature (a foreign
# architecture's engine under qemu, with the cross toolchain's libraries).
contents="$stage/contents"
dpkg-deb -x "$dist/$deb" "$contents"
for file in usr/games/quorvel usr/games/quorvel-user usr/share/games/quorvel/Quorvel.rc \
    usr/share/man/man6/quorvel.6.gz usr/share/man/man6/quorvel-user.6.gz \
    usr/share/games/plugins/xboard/quorvel.eng usr/share/games/plugins/uci/quorvel.eng \
    usr/share/doc/quorvel/copyright usr/share/doc/quorvel/changelog.Debian.gz; do
  [ -e "$contents/$file" ] || { echo "make-deb: $deb has no /$file"; exit 1; }
done
for protocol in xboard uci; do
  [ "$(sed -n 2p "$contents/usr/share/games/plugins/$protocol/quorvel.eng")" = /usr/games/quorvel-user ] ||
    { echo "make-deb: the $protocol plugin file does not name /usr/games/quorvel-user"; exit 1; }
done
runner=()
if [ "$arch" != "$native" ]; then
  runner=("qemu-$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_CPU 2>/dev/null)" -L "/usr/$(dpkg-architecture -a "$arch" -q DEB_HOST_GNU_TYPE 2>/dev/null)")
fi
bench=$(cd "$stage" && "${runner[@]}" "$contents/usr/games/quorvel" bench 2>&1 | tail -2 | head -1)
[ "$bench" = "24848700 nodes" ] || { echo "make-deb: the packaged engine's bench gave '$bench'"; exit 1; }
echo "make-deb: $(file -b "$contents/usr/games/quorvel" | cut -d, -f1-2); bench: $bench${runner:+ (${runner[0]})}"

# Errors (E:) and warnings (W:) fail; overridden tags (O:) are shown with
# their reasons. (With --show-overrides lintian's own --fail-on counts the
# overridden ones too.) It warns when run as root: that line is no finding.
lintian --pedantic --show-overrides "$dist/$deb" 2>&1 | grep -v '^running with root privileges' >"$stage/lintian.txt" || true
cat "$stage/lintian.txt"
if grep -q '^[EW]: ' "$stage/lintian.txt"; then
  echo "make-deb: lintian reports an error or a warning on $deb"
  exit 1
fi
echo "make-deb: lintian: no error, no warning"
