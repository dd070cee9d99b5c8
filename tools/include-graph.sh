#!/usr/bin/env bash
# Prints the include graph of src/ by folder: one row per pair of folders
# "FROM -> TO  COUNT", marked "UP" where a file includes a layer above its
# own and "ACROSS" where a front end includes another front end.
# Layers from the bottom: base, board, moves, search, book, driver (the
# process core), console, the front ends xboard and uci side by side, program.
cd "$(dirname "$0")/../src" || exit 1
rank() {
  case "$1" in
    base) echo 0;; board) echo 1;; moves) echo 2;; search) echo 3;; book) echo 4;;
    driver) echo 5;; console) echo 6;; xboard|uci) echo 7;; program) echo 8;; *) echo 9;;
  esac
}
grep -H '^#include "' */*.h */*.cpp 2>/dev/null |
  sed -E 's#^([a-z]+)/[^:]*:\#include "([a-z]+)/.*#\1 \2#' |
  sort | uniq -c |
  while read -r count from to; do
    mark=""
    if [ "$(rank "$to")" -gt "$(rank "$from")" ]; then
      mark="  UP"
    elif [ "$(rank "$to")" -eq "$(rank "$from")" ] && [ "$to" != "$from" ]; then
      mark="  ACROSS"
    fi
    printf '%-7s -> %-7s %4d%s\n' "$from" "$to" "$count" "$mark"
  done
