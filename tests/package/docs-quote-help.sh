#!/usr/bin/env bash
# Each program's --help text must appear whole, as one fenced block, in its page under docs/.
# Usage: docs-quote-help.sh DOCS_DIR APP RENDERER
set -uo pipefail
docs=$1 app=$2 render=$3
failures=0

quoted()
{
    local page=$1 program=$2
    python3 - "$page" "$program" << 'PY'
import subprocess, sys
page, program = sys.argv[1], sys.argv[2]
help_text = subprocess.run ([program, "--help"], capture_output=True, text=True, check=True).stdout
blocks = open (page, encoding="utf-8").read().split ("```")
# Fenced blocks are the odd pieces; a block's first line names its language (here "text").
found = any (b.split ("\n", 1)[-1] == help_text for b in blocks[1::2])
print (("ok   " if found else "FAIL ") + page + " quotes " + program.split ("/")[-1] + " --help whole")
sys.exit (0 if found else 1)
PY
}

quoted "$docs/app.md" "$app" || failures=$((failures + 1))
quoted "$docs/rendering.md" "$render" || failures=$((failures + 1))
exit "$failures"
