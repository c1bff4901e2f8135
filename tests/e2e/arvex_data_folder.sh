#!/usr/bin/env bash
# Starts arvex from a chosen folder and checks that it loads its glyph sheet from the expected place, then ends it.
# Usage: arvex_data_folder.sh <arvex> <cmake> <build tree> <source assets> build|installed|assets
#   build:     the built program, started from an empty folder, reads the source tree's assets
#   installed: a copy installed into a fresh prefix, started from an empty folder, reads <prefix>/share/arvex
#   assets:    the built program, started from the assets folder, opens the sheet by its bare name as always
set -u
arvex=$1 cmake=$2 build=$3 assets=$4 where=$5
work=$(mktemp -d)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$work/out" "$work/err" 2>/dev/null; exit 1; }

mkdir "$work/empty"
case $where in
  build)
    folder=$work/empty
    expected="Loading font $(realpath "$assets")/freeserif16.png...Done." ;;
  installed)
    "$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || fail "install failed: $(cat "$work/install.log")"
    [ -f "$work/prefix/share/arvex/freeserif16.png" ] || fail "the glyph sheet is not installed in share/arvex"
    arvex=$work/prefix/bin/arvex
    [ -x "$arvex" ] || fail "arvex is not installed in bin"
    folder=$work/empty
    expected="Loading font $(realpath "$work/prefix")/share/arvex/freeserif16.png...Done." ;;
  assets)
    folder=$assets
    expected="Loading font freeserif16.png...Done." ;;
  *) fail "unknown folder: $where" ;;
esac

(cd "$folder" && exec "$arvex") >"$work/out" 2>"$work/err" &
pid=$!

# The font line comes in two pieces; it is complete once "Done." or "Failed" ends it.
for _ in $(seq 300); do
  grep -q '^Loading font .*\(Done\.\|Failed\)$' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "arvex ended before it loaded its font"
  sleep 0.1
done
line=$(grep '^Loading font ' "$work/out")
[ "$line" = "$expected" ] || fail "font line is '$line', expected '$expected'"

window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
[ -n "$window" ] || fail "no window appeared"
xdotool windowfocus --sync "$window" || fail "cannot focus the window"
xdotool key Escape
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "arvex still runs 30 s after Escape"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "arvex exited with status $status"
echo "$line"
