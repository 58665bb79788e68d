#!/usr/bin/env python3
"""Converts the message table document into the catalogue's C++ row files.

The document lists, for each group of messages, every key (the Japanese text
the code passes) in table order, then a two-column table of the English texts
it gives. Rows without a quoted English text in that table (or described only
in words) take their English from written_english.json beside this script,
which holds the wording we chose ourselves.

Usage:
  convert_message_table.py DOCUMENT [--out src/catalogue] [--add-missing]

--add-missing appends every row still lacking English to written_english.json
with an empty text and stops, so the wording can be filled in by hand.

The generated .cpp files are committed and are the source of truth from then
on; run this again only to regenerate them after the document changes.
"""

import argparse
import json
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
WRITTEN_ENGLISH = HERE / "written_english.json"

# Heading of each group in the document -> (output file, accessor, summary).
GROUPS = [
    ("the runtime shell and the game data",
     "catalog_rows_shell_and_data.cpp", "ShellAndDataCatalogRows",
     "start-up, window caption, test-play tools, key names, settings file,\n"
     "// error location and the game-data readers"),
    ("the event interpreter",
     "catalog_rows_interpreter.cpp", "InterpreterCatalogRows",
     "variable store, run loop, event-command handlers and the test-play\n"
     "// watches"),
    ("maps, text, pictures, sound, saves and downloads",
     "catalog_rows_maps_and_media.cpp", "MapsAndMediaCatalogRows",
     "maps and characters, message escape codes, pictures and graphics,\n"
     "// sound, save files and downloads"),
]

# English given in the document's prose rather than in its tables.
PROSE_ENGLISH = {
    "□ ": "|",
    "■ ": "/",
}


def read_quoted(text, start):
    """Reads a quoted text beginning at text[start] == '"'.

    A backslash before n or r stands for LF or CR, before a double quote for
    the double quote; any other backslash is part of the text. Returns the
    text and the index just past the closing quote.
    """
    assert text[start] == '"', text[start:]
    out = []
    i = start + 1
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text) and text[i + 1] in 'nr"':
            out.append({"n": "\n", "r": "\r", '"': '"'}[text[i + 1]])
            i += 2
        elif c == '"':
            return "".join(out), i + 1
        else:
            out.append(c)
            i += 1
    raise ValueError("unterminated text: " + text[start:])


def parse_group(lines):
    """Returns (keys in order, {key: English or None}) of one group."""
    keys, english = [], {}
    in_keys = False
    for line in lines:
        if line.startswith("The keys, in the table's order"):
            in_keys = True
            continue
        if in_keys:
            if line.startswith('- "'):
                key, end = read_quoted(line, 2)
                if line[end:].strip():
                    raise ValueError("text after key: " + line)
                keys.append(key)
                continue
            if keys and not line.strip():
                in_keys = False
            continue
        if line.startswith('| "'):
            key, end = read_quoted(line, 2)
            rest = line[end:]
            if not rest.startswith(" | "):
                raise ValueError("bad table row: " + line)
            rest = rest[3:]
            if rest.startswith('"'):
                text, end = read_quoted(rest, 0)
                if rest[end:].strip() != "|":
                    raise ValueError("text after English: " + line)
                english[key] = text
            else:
                english[key] = None  # described in words only
    return keys, english


def split_groups(document):
    """Yields (heading tail, lines) for each catalogue-text group."""
    heading = None
    lines = []
    for line in document.splitlines():
        if line.startswith("# "):
            if heading is not None:
                yield heading, lines
            match = re.match(r"# .*Catalogue texts of (.*)$", line)
            heading = match.group(1) if match else None
            lines = []
        elif heading is not None:
            lines.append(line)
    if heading is not None:
        yield heading, lines


def cpp_literal(text):
    out = ['"']
    prev = ""
    for c in text:
        if c == "\\":
            out.append("\\\\")
        elif c == '"':
            out.append('\\"')
        elif c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif c == "?" and prev == "?":
            out.append("\\?")  # keep "??" clear of trigraph warnings
        else:
            out.append(c)
        prev = c
    out.append('"')
    return "".join(out)


def render(summary, accessor, rows):
    out = [
        "// Rows of the message catalogue: " + summary + ".",
        "// Each row is {key, English text}; the key is the Japanese text the code",
        "// passes, byte for byte. Rows marked \"own wording\" carry English we wrote",
        "// ourselves; the others follow the message table document.",
        '#include "catalogue/catalog_rows.h"',
        "",
        "namespace {",
        "",
        "constexpr CatalogRow kRows[] = {",
    ]
    for key, text, own in rows:
        if own:
            out.append("    // own wording")
        out.append("    {" + cpp_literal(key) + ",")
        out.append("     " + cpp_literal(text) + "},")
    out += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const CatalogRow> " + accessor + "() { return kRows; }",
        "",
    ]
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("document")
    parser.add_argument("--out", default=str(HERE.parent.parent / "src" / "catalogue"))
    parser.add_argument("--add-missing", action="store_true")
    args = parser.parse_args()

    document = pathlib.Path(args.document).read_text(encoding="utf-8")
    written = {}
    if WRITTEN_ENGLISH.exists():
        written = json.loads(WRITTEN_ENGLISH.read_text(encoding="utf-8"))

    groups = dict(split_groups(document))
    missing = []
    outputs = []
    for heading, file_name, accessor, summary in GROUPS:
        if heading not in groups:
            sys.exit("group not found in document: " + heading)
        keys, english = parse_group(groups[heading])
        for key in english:
            if key not in keys:
                sys.exit("table row whose key is not listed: " + repr(key))
        rows = []
        for key in keys:
            text = english.get(key)
            own = text is None
            if own:
                text = PROSE_ENGLISH.get(key) or written.get(key)
                if key in PROSE_ENGLISH:
                    own = False
            if not text:
                missing.append(key)
                continue
            rows.append((key, text, own))
        print(f"{file_name}: {len(keys)} rows, "
              f"{sum(1 for r in rows if r[2])} with our own English", file=sys.stderr)
        outputs.append((pathlib.Path(args.out) / file_name, render(summary, accessor, rows)))

    if missing:
        if args.add_missing:
            for key in missing:
                written.setdefault(key, "")
            WRITTEN_ENGLISH.write_text(
                json.dumps(written, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
            sys.exit(f"{len(missing)} rows need English; added to {WRITTEN_ENGLISH.name}")
        sys.exit(f"{len(missing)} rows lack English, e.g. {missing[0]!r}; "
                 "run with --add-missing")

    listed = {key for heading, lines in groups.items() for key in parse_group(lines)[0]}
    unused = [key for key in written if key not in listed]
    if unused:
        sys.exit(f"{WRITTEN_ENGLISH.name} holds texts for keys the document lacks, "
                 f"e.g. {unused[0]!r}")

    for path, text in outputs:
        path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
