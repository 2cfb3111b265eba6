#!/usr/bin/env python3
"""Makes a players' README.txt from its source: the release's version put in, the texts that
both releases share put in from resources/readme/, and every paragraph wrapped.

Usage: players_readme.py SOURCE OUTPUT --version VERSION [--crlf]

The source is plain text. A line "@include NAME@" stands for the file NAME of the shared
texts. Paragraphs are separated by blank lines; a paragraph's lines are joined and wrapped
again, so the source may break them anywhere. A line that begins with four spaces where no
paragraph goes on is a command line: it is kept as it is, however long. A line that begins with "1. " (any number)
or "- " begins a list item, whose lines are wrapped under its first word; its further lines
in the source are indented, and a line at the margin ends the list. A line of "=" or
"-" under a line makes that line a heading and is made as long as it."""

import argparse
import os
import re
import textwrap

WIDTH = 80
SHARED_TEXTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources",
                            "readme")
LIST_ITEM = re.compile(r"^(\d+\. |- )")
UNDERLINE = re.compile(r"^(=+|-+)$")


def expanded(lines, version):
    """The source's lines with the shared texts put in and the version filled in."""
    for line in lines:
        include = re.fullmatch(r"@include ([\w.-]+)@", line.strip())
        if include:
            with open(os.path.join(SHARED_TEXTS, include.group(1)), encoding="utf-8") as text:
                yield from expanded(text.read().splitlines(), version)
        else:
            yield line.replace("@PROJECT_VERSION@", version)


def wrapped(words, first_indent, indent):
    """`words` wrapped at WIDTH; a word longer than a line (a path) stays whole."""
    return textwrap.wrap(" ".join(words), width=WIDTH, initial_indent=first_indent,
                         subsequent_indent=indent, break_long_words=False,
                         break_on_hyphens=False)


def formatted(lines):
    """The output's lines."""
    out = []
    words = []
    first_indent = indent = ""

    def end_paragraph():
        nonlocal words
        if words:
            out.extend(wrapped(words, first_indent, indent))
        words = []

    lines = list(lines)
    for number, line in enumerate(lines):
        following = lines[number + 1] if number + 1 < len(lines) else ""
        if UNDERLINE.match(line.strip()) and out and out[-1] and not words:
            out.append(line.strip()[0] * len(out[-1]))
        elif not line.strip():
            end_paragraph()
            out.append("")
        elif line.startswith("    ") and not words:
            out.append(line.rstrip())
        elif UNDERLINE.match(following.strip()) and following.strip():
            end_paragraph()
            out.append(line.strip())
        else:
            item = LIST_ITEM.match(line)
            if item:
                end_paragraph()
                first_indent, indent = "", " " * len(item.group(1))
            elif not words or (indent and not line.startswith(" ")):
                # An item goes on in indented lines; a line at the margin ends the list.
                end_paragraph()
                first_indent = indent = ""
            words.extend(line.split())
    end_paragraph()
    while out and not out[-1]:
        out.pop()
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source")
    parser.add_argument("output")
    parser.add_argument("--version", required=True)
    parser.add_argument("--crlf", action="store_true", help="end lines with CR LF (Notepad)")
    arguments = parser.parse_args()
    with open(arguments.source, encoding="utf-8") as text:
        source = text.read().splitlines()
    newline = "\r\n" if arguments.crlf else "\n"
    os.makedirs(os.path.dirname(os.path.abspath(arguments.output)), exist_ok=True)
    with open(arguments.output, "w", encoding="utf-8", newline="") as text:
        text.write("".join(line + newline for line in formatted(expanded(source, arguments.version))))


if __name__ == "__main__":
    main()
