#!/usr/bin/env bash
# Checks the C++ a change touches against .clang-format, or fixes it with --fix.
#
#   scripts/check-format.sh [--fix]            the lines changed since the merge base with main
#                                              (commits and uncommitted edits; new files whole)
#   scripts/check-format.sh [--fix] FILE...    the given files, whole
#
# Only touched lines are checked, so code nobody changed never starts failing and formatting
# never rewrites lines a change did not touch. CALVETRA_FORMAT_BASE names another base.
# Exits 77 (skipped) where there is no git history to compare with.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
if [[ "${1:-}" == "--fix" ]]; then fix=1; shift; fi

for tool in clang-format clang-format-diff; do
    command -v "$tool" > /dev/null || { echo "check-format: $tool is not installed (scripts/install-deps.sh)"; exit 1; }
done

is_cpp() { [[ "$1" =~ ^(Source|tests|tools)/.*\.(cpp|h)$ ]]; }

whole_files() {
    local files=()
    for f in "$@"; do [[ -f "$f" ]] && is_cpp "$f" && files+=("$f"); done
    [[ ${#files[@]} -eq 0 ]] && return 0
    if [[ $fix -eq 1 ]]; then
        clang-format -i --style=file "${files[@]}"
    else
        clang-format --dry-run --Werror --style=file "${files[@]}"
    fi
}

if [[ $# -gt 0 ]]; then
    whole_files "$@"
    exit 0
fi

if ! git rev-parse --git-dir > /dev/null 2>&1; then
    echo "check-format: not a git checkout, nothing to compare with"
    exit 77
fi

base=${CALVETRA_FORMAT_BASE:-}
if [[ -z "$base" ]]; then
    for ref in main origin/main; do
        if git rev-parse --verify -q "$ref" > /dev/null; then base=$(git merge-base HEAD "$ref"); break; fi
    done
fi
if [[ -z "$base" ]]; then
    echo "check-format: no main branch to compare with"
    exit 77
fi

# Files that are new since the base are checked whole, the others by their changed lines.
mapfile -t untracked < <(git ls-files --others --exclude-standard -- Source tests tools)
whole_files "${untracked[@]}"

changes=$(git diff -U0 --no-color --diff-filter=AM "$base" -- 'Source/*.cpp' 'Source/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h')
[[ -z "$changes" ]] && exit 0

if [[ $fix -eq 1 ]]; then
    clang-format-diff -p1 -i -style=file <<< "$changes"
    exit 0
fi

wanted=$(clang-format-diff -p1 -style=file <<< "$changes")
if [[ -n "$wanted" ]]; then
    echo "$wanted"
    echo "check-format: the lines above do not follow .clang-format; 'make format' fixes them"
    exit 1
fi
