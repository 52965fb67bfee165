#!/usr/bin/env bash
# Lints every file of the module against the built module; any finding fails.
# (Main's read of the context property samplerBackend, which the application
# sets from C++ before loading Main, is marked at the line itself.)
set -uo pipefail
src="$1"; build_qml="$2"
qmllint=/usr/lib/qt6/bin/qmllint
mapfile -t files < <(find "$src" -name '*.qml' | sort)
out=$("$qmllint" -I "$build_qml" "${files[@]}" 2>&1)
# Each finding is a "Warning:" line followed by its source excerpt and hints.
findings=$(printf '%s\n' "$out" | grep -E '^(Warning|Error|Critical):' || true)
if [ -n "$findings" ]; then
    printf '%s\n' "$out"
    echo "qmllint findings not allowed:"
    printf '%s\n' "$findings"
    exit 1
fi
echo "qmllint: clean (${#files[@]} files)"
