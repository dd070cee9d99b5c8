#!/usr/bin/env bash
# "make help" gives every target of the Makefile (its .PHONY list) one line,
# and names no target that is not there.
root=$(cd "$(dirname "$0")/../.." && pwd)
listed=$(make -s -C "$root" --no-print-directory help | sed -n 's/^  \([a-z0-9-]*\) .*/\1/p' | sort)
phony=$(sed -n '/^\.PHONY:/,/[^\\]$/p' "$root/Makefile" | sed 's/^\.PHONY://; s/\\$//' | tr -s ' \t' '\n' | sed '/^$/d' | sort)
if [ "$listed" != "$phony" ]; then
  echo "make help and the Makefile's .PHONY list differ (< help, > .PHONY):"
  diff <(echo "$listed") <(echo "$phony")
  exit 1
fi
echo "make help lists the $(echo "$listed" | wc -l) targets"
