#!/usr/bin/env bash
# Packs the page that make web put together in build-web/ into
# DIST/quorvel-VERSION-web.zip (DIST defaults to dist/): the folder
# quorvel-VERSION-web/ with the page, the engine's two WebAssembly builds,
# the board and notation packages with their licences, serve.mjs and
# README.txt. Nothing is downloaded.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dist=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)
web="$root/build-web"
version=$(sed -n 's/.*VERSION_TEXT = "Quorvel \([0-9.]*\)".*/\1/p' "$root/src/base/state.h")
[ -n "$version" ] || { echo "no version in src/base/state.h"; exit 1; }
[ -f "$web/quorvel-threads.wasm" ] && [ -f "$web/quorvel-single.wasm" ] || { echo "missing build-web/ (make web)"; exit 1; }
stage=$(mktemp -d /tmp/quorvel-web-dist.XXXXXX)
trap 'rm -rf "$stage"' EXIT

folder="$stage/quorvel-$version-web"
mkdir -p "$folder"
(cd "$web" && cp -r index.html style.css app.js engine.js engine-worker.js serve.mjs \
  sw.js offline-files.js manifest.webmanifest icon.svg \
  quorvel-threads.js quorvel-threads.wasm quorvel-threads.worker.js quorvel-single.js quorvel-single.wasm \
  vendor "$folder/")
cat >"$folder/README.txt" <<TEXT
Quorvel $version in the browser

The page is static files: serve this folder and open index.html. With node:

    node serve.mjs            (then open http://localhost:8033/)

serve.mjs sends the headers Cross-Origin-Opener-Policy: same-origin and
Cross-Origin-Embedder-Policy: require-corp, which make the page
cross-origin isolated: the engine then searches on threads and a "stop"
reaches it through shared memory. Served without them (any plain static
server), the page runs the engine's one-thread build, which plays and
analyses the same and stops as quickly. After one visit the page works
offline (a service worker keeps its files), and a browser can install it as
an app (in Chromium: the install button in the address bar).

The board is cm-chessboard and the notation chess.js (licences in vendor/).
No opening book is included: pick a Polyglot book (.bin) on the page.
TEXT
archive="$dist/quorvel-$version-web.zip"
rm -f "$archive"
(cd "$stage" && cmake -E tar cf "$archive" --format=zip "quorvel-$version-web")
echo "$archive $(stat -c %s "$archive") bytes"
