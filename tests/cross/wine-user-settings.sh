#!/bin/sh
# The process tests give the engine an empty user Quorvel.rc, so that no
# settings of the machine (nor the source tree's, found above the build
# folder) reach a test. The Windows engine's user folder is Quorvel in wine's
# application-data folder, which wine sets itself: this puts the empty file
# there, in the prefix tools/wine-run uses.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
appdata=$("$root/tools/wine-run" cmd /c echo %APPDATA% | tr -d '\r')
folder=$("$root/tools/wine-run" winepath -u "$appdata\\Quorvel" | tr -d '\r')
mkdir -p "$folder"
[ -f "$folder/Quorvel.rc" ] || : >"$folder/Quorvel.rc"
echo "empty user settings: $folder/Quorvel.rc"
