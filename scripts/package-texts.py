#!/usr/bin/env python3
"""Writes the package's texts from their sources of truth.

  package-texts.py changelog CHANGELOG.md PACKAGE MAINTAINER      Debian changelog on stdout
  package-texts.py copyright FONTS_DIR HOMEPAGE                   machine-readable copyright
  package-texts.py metainfo TEMPLATE CHANGELOG.md KEY=VALUE...    AppStream metainfo

CHANGELOG.md holds one "## VERSION — YYYY-MM-DD" heading per version, newest first, each
followed by "- " items that may continue on indented lines."""
import datetime
import email.utils
import html
import re
import sys
import textwrap

# Each embedded face and the Debian copyright file it came with (Resources/fonts/).
FONTS = [
    ("DSEG14Classic-Bold.ttf", "LICENSE-DSEG.txt"),
    ("OSP-DIN.ttf", "LICENSE-OpenDIN.txt"),
    ("DotGothic16-Ascii.ttf", "LICENSE-DotGothic16.txt"),
    ("MisakiGothic2nd-Ascii.ttf", "LICENSE-Misaki.txt"),
]


def read_changelog(path):
    releases = []
    heading = re.compile(r"^## (\d+\.\d+\.\d+) — (\d{4}-\d{2}-\d{2})\s*$")
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            m = heading.match(line)
            if m:
                releases.append({"version": m.group(1), "date": m.group(2), "items": []})
            elif releases and line.startswith("- "):
                releases[-1]["items"].append(line[2:].strip())
            elif releases and line.startswith("  ") and releases[-1]["items"]:
                releases[-1]["items"][-1] += " " + line.strip()
    if not releases:
        sys.exit(f"{path}: no version headings")
    return releases


def plain(text):
    return text.replace("`", "")


def debian_changelog(changelog, package, maintainer):
    out = []
    for r in read_changelog(changelog):
        out.append(f"{package} ({r['version']}) unstable; urgency=medium\n")
        for item in r["items"]:
            out.append(textwrap.fill(plain(item), width=78, initial_indent="  * ", subsequent_indent="    "))
        when = datetime.datetime.strptime(r["date"], "%Y-%m-%d").replace(hour=12, tzinfo=datetime.timezone.utc)
        out.append(f"\n -- {maintainer}  {email.utils.format_datetime(when)}\n")
    return "\n".join(out)


def paragraphs(path):
    with open(path, encoding="utf-8") as f:
        return [p for p in f.read().split("\n\n") if p.strip()]


def field(paragraph, name):
    m = re.search(rf"^{name}:[ \t]*(.*(?:\n[ \t].*)*)", paragraph, re.M)
    return m.group(1) if m else None


def copyright_file(fonts_dir, homepage):
    out = [
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
        "Upstream-Name: Calvetra\n"
        "Upstream-Contact: Ostrelind\n"
        f"Source: {homepage}",
        "Files: *\n"
        "Copyright: 2026 Ostrelind\n"
        "License: GPL-3\n"
        " Calvetra is free software: you can redistribute it and/or modify it under the\n"
        " terms of the GNU General Public License, version 3, as published by the Free\n"
        " Software Foundation. The JUCE framework it is built on is used under the same\n"
        " licence.\n"
        " .\n"
        " On Debian systems, the complete text of the GNU General Public License version 3\n"
        " can be found in \"/usr/share/common-licenses/GPL-3\".",
    ]
    licences = {}
    for font, licence_file in FONTS:
        for p in paragraphs(f"{fonts_dir}/{licence_file}"):
            files = field(p, "Files")
            licence = field(p, "License")
            if files is not None and files.strip() == "*":
                # The face's own terms, now naming the embedded file; the Debian packaging's
                # terms (Files: debian/*) cover nothing we ship.
                body = re.sub(r"^Files:.*$", f"Files: Resources/fonts/{font}", p, count=1, flags=re.M)
                name = licence.split("\n")[0].strip()
                if "\n" in licence:
                    # A licence given in full inside the Files paragraph moves to its own.
                    body = re.sub(r"^License:[ \t]*.*(?:\n[ \t].*)*", f"License: {name}", body, count=1, flags=re.M)
                    licences.setdefault(name, f"License: {licence}")
                out.append(body.strip("\n"))
            elif files is None and licence is not None and "\n" in licence:
                licences.setdefault(licence.split("\n")[0].strip(), p.strip("\n"))
    used = {re.search(r"^License: (.*)$", p, re.M).group(1).strip() for p in out[2:]}
    out.extend(text for name, text in licences.items() if name in used)
    return "\n\n".join(out) + "\n"


def metainfo(template, changelog, values):
    releases = []
    for r in read_changelog(changelog):
        items = "\n".join(f"          <li>{html.escape(plain(i), quote=False)}</li>" for i in r["items"])
        releases.append(
            f'    <release version="{r["version"]}" date="{r["date"]}">\n'
            f"      <description>\n        <ul>\n{items}\n        </ul>\n      </description>\n"
            f"    </release>")
    with open(template, encoding="utf-8") as f:
        text = f.read()
    values["RELEASES"] = "\n".join(releases)
    for key, value in values.items():
        text = text.replace(f"@{key}@", value)
    if "@" in re.sub(r"<[^>]*>", "", text) and re.search(r"@[A-Z_]+@", text):
        sys.exit(f"{template}: unfilled {re.search(r'@[A-Z_]+@', text).group(0)}")
    return text


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    command, args = sys.argv[1], sys.argv[2:]
    if command == "changelog" and len(args) == 3:
        sys.stdout.write(debian_changelog(*args))
    elif command == "copyright" and len(args) == 2:
        sys.stdout.write(copyright_file(*args))
    elif command == "metainfo" and len(args) >= 2:
        values = dict(a.split("=", 1) for a in args[2:])
        sys.stdout.write(metainfo(args[0], args[1], values))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
