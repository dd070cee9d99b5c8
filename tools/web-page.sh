#!/usr/bin/env bash
# Puts the page together in OUT (build-web/): the page's own files from
# web/, the engine's two WebAssembly builds from OUT/cmake-threads and
# OUT/cmake-single, and the board and notation packages from node_modules/
# (npm ci), so that the page needs nothing from elsewhere once loaded.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-web}

for file in node_modules/chess.js/dist/esm/chess.js node_modules/cm-chessboard/src/Chessboard.js; do
  [ -f "$file" ] || { echo "web-page: $file missing: run npm ci" >&2; exit 1; }
done

rm -rf "$out/vendor"
mkdir -p "$out/vendor/chess.js" "$out/vendor/cm-chessboard"
cp web/index.html web/style.css web/app.js web/engine.js web/engine-worker.js web/serve.mjs \
  web/sw.js web/manifest.webmanifest web/icon.svg "$out/"
cp build-web/cmake-threads/quorvel-threads.{js,wasm,worker.js} "$out/"
cp build-web/cmake-single/quorvel-single.{js,wasm} "$out/"
cp node_modules/chess.js/dist/esm/chess.js node_modules/chess.js/LICENSE "$out/vendor/chess.js/"
cp -r node_modules/cm-chessboard/src node_modules/cm-chessboard/LICENSE "$out/vendor/cm-chessboard/"
mkdir -p "$out/vendor/cm-chessboard/assets"
( cd node_modules/cm-chessboard/assets && cp -r --parents chessboard.css pieces/staunty.svg \
    extensions/markers/markers.css extensions/markers/markers.svg \
    extensions/promotion-dialog/promotion-dialog.css "../../../$out/vendor/cm-chessboard/assets/" )
# The files the service worker keeps for offline use: the page, both
# engine builds and the packages' files that the page loads (of the board's
# extensions, the two that app.js imports).
{
  echo "// The page's files, which sw.js keeps for offline use (written by tools/web-page.sh)."
  echo "self.OFFLINE_FILES = ["
  echo "  './',"
  for file in index.html style.css app.js engine.js engine-worker.js icon.svg \
      quorvel-threads.js quorvel-threads.wasm quorvel-threads.worker.js quorvel-single.js quorvel-single.wasm; do
    echo "  '$file',"
  done
  ( cd "$out" && find vendor -type f ! -name LICENSE ! -name '*.map' ! -name '*.md' |
    grep -Ev '/src/extensions/' | LC_ALL=C sort | sed "s/.*/  '&',/"
    find vendor/cm-chessboard/src/extensions/markers vendor/cm-chessboard/src/extensions/promotion-dialog \
      -name '*.js' | LC_ALL=C sort | sed "s/.*/  '&',/" )
  echo "];"
} >"$out/offline-files.js"
echo "The page is in $out/ (make web-serve serves it)."
