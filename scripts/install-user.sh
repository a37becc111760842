#!/usr/bin/env bash
# Installs the built plug-ins and the stand-alone app for the current user; no root needed.
# `make install` runs it on the build; the portable archive carries it as install.sh.
# Usage: install-user.sh [ARTEFACTS [RENDERER]]
#   ARTEFACTS  the folder holding VST3/, LV2/ and Standalone/ (and, when there, "VST3 Presets/",
#              presets/, share/ and calvetra-render); default: the folder of this script
#   RENDERER   calvetra-render, when it is not in ARTEFACTS
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
artefacts=${1:-$here}
renderer=${2:-$artefacts/calvetra-render}
vst3="$artefacts/VST3/Calvetra.vst3"
lv2="$artefacts/LV2/Calvetra.lv2"
app="$artefacts/Standalone/Calvetra"

for item in "$vst3" "$lv2" "$app"; do
    if [[ ! -e "$item" ]]; then
        echo "install: $item is missing; build first (make build)." >&2
        exit 1
    fi
done

# A bundle is copied beside its destination first and swapped in whole, so an interrupted copy
# never leaves a host a half-written plug-in.
install_bundle()
{
    local source=$1 folder=$2
    local name
    name=$(basename "$source")
    mkdir -p "$folder"
    rm -rf "$folder/.$name.new"
    cp -R "$source" "$folder/.$name.new"
    rm -rf "${folder:?}/$name"
    mv "$folder/.$name.new" "$folder/$name"
    echo "installed $folder/$name"
}

# Exec= takes a quoted argument in which \ " ` $ are escaped, and the value as a whole escapes
# backslashes once more; % is the field-code character.
desktop_exec_argument()
{
    local s=$1
    s=${s//\\/\\\\\\\\}
    s=${s//\"/\\\\\"}
    s=${s//\`/\\\\\`}
    s=${s//\$/\\\\\$}
    s=${s//%/%%}
    printf '"%s"' "$s"
}

install_bundle "$vst3" "$HOME/.vst3"
install_bundle "$lv2" "$HOME/.lv2"

bin="$HOME/.local/bin"
mkdir -p "$bin"
install_program()
{
    local source=$1 name=$2
    install -m 755 "$source" "$bin/.$name.new"
    mv "$bin/.$name.new" "$bin/$name"
    echo "installed $bin/$name"
}
install_program "$app" calvetra
if [[ -f "$renderer" ]]; then
    install_program "$renderer" calvetra-render
fi

# The hosts' copies of the factory presets (VST3 hosts look in ~/.vst3/presets/VENDOR/PLUG-IN);
# they are ours, so a newer install replaces them.
if [[ -d "$artefacts/VST3 Presets" ]]; then
    vst3_presets="$HOME/.vst3/presets/Ostrelind/Calvetra"
    mkdir -p "$vst3_presets"
    count=0
    for preset in "$artefacts/VST3 Presets"/*.vstpreset; do
        [[ -f "$preset" ]] || continue
        name=$(basename "$preset")
        cp "$preset" "$vst3_presets/.$name.new"
        mv "$vst3_presets/.$name.new" "$vst3_presets/$name"
        count=$((count + 1))
    done
    echo "installed $count VST3 presets in $vst3_presets"
fi

# Icons and manual pages, where the archive carries them.
data="${XDG_DATA_HOME:-$HOME/.local/share}"
icon_line=""
if [[ -d "$artefacts/share/icons/hicolor" ]]; then
    mkdir -p "$data/icons"
    cp -R "$artefacts/share/icons/hicolor" "$data/icons/"
    icon_line="Icon=calvetra"
    echo "installed icons in $data/icons/hicolor"
fi
if [[ -d "$artefacts/share/man/man1" ]]; then
    mkdir -p "$HOME/.local/share/man/man1"
    cp "$artefacts/share/man/man1"/*.1.gz "$HOME/.local/share/man/man1/"
    echo "installed manual pages in $HOME/.local/share/man/man1"
fi

applications="$data/applications"
mkdir -p "$applications"
cat > "$applications/calvetra.desktop" << EOF
[Desktop Entry]
Type=Application
Version=1.0
Name=Calvetra
GenericName=Stereo Imager
Comment=Stereo imaging and mid/side effect with an X/Y vector scope
Exec=$(desktop_exec_argument "$bin/calvetra")
${icon_line}
Terminal=false
Categories=AudioVideo;Audio;
EOF
sed -i '/^$/d' "$applications/calvetra.desktop"
echo "installed $applications/calvetra.desktop"

if command -v update-desktop-database > /dev/null; then
    update-desktop-database "$applications" > /dev/null 2>&1 || true
fi

# The documents folder as the plug-in finds it: the XDG_DOCUMENTS_DIR line of
# ~/.config/user-dirs.dirs when it names an existing folder, else ~/Documents. The line is read
# as text, never run.
documents_folder()
{
    local line value
    if [[ -f "$HOME/.config/user-dirs.dirs" ]]; then
        while IFS= read -r line; do
            line="${line#"${line%%[![:space:]]*}"}"
            [[ "$line" == XDG_DOCUMENTS_DIR* && "$line" == *=* ]] || continue
            value="${line#*=}"
            value="${value#"${value%%[![:space:]]*}"}"
            value="${value%"${value##*[![:space:]]}"}"
            [[ "$value" == \"*\" ]] && value="${value:1:${#value}-2}"
            value="${value//\$HOME/$HOME}"
            if [[ -d "$value" ]]; then
                printf '%s' "$value"
                return
            fi
        done < "$HOME/.config/user-dirs.dirs"
    fi
    printf '%s' "$HOME/Documents"
}

# Factory presets go beside the user's own; a file the user already has under the same name
# is theirs and stays as it is.
presets_source="$artefacts/presets"
[[ -d "$presets_source" ]] || presets_source="$(cd "$here/.." && pwd)/presets"
presets="$(documents_folder)/VST3 Presets/Ostrelind/Calvetra"
mkdir -p "$presets"
installed=0 kept=0
for preset in "$presets_source"/*.varnokST; do
    [[ -f "$preset" ]] || continue
    name=$(basename "$preset")
    if [[ -e "$presets/$name" ]]; then
        kept=$((kept + 1))
        continue
    fi
    cp "$preset" "$presets/.$name.new"
    mv -n "$presets/.$name.new" "$presets/$name"
    rm -f "$presets/.$name.new"
    installed=$((installed + 1))
done
echo "installed $installed factory presets in $presets ($kept kept as they were)"

case ":$PATH:" in
    *":$bin:"*) ;;
    *) echo "note: $bin is not on your PATH; the menu entry works regardless." ;;
esac
