#!/usr/bin/env python3
"""The players' README.txt files of the zip and the tarball, read as a player reads them:
every launcher whose prefix the program finds by itself is named, with the facts that
README.md states for players; no instruction that the program has outgrown; no line broken
off its paragraph.

Usage: players_readme_test.py README_MD ZIP_README TARBALL_README [unittest arguments]"""

import re
import sys
import unittest

README_MD = ZIP_README = TARBALL_README = None
WIDTH = 80  # cmake/players_readme.py's

# Where README.md says the program looks for the game's prefix by itself.
LAUNCHERS = ("Steam", "Proton", "Lutris", "Heroic", "Bottles", "~/.wine")
# What README.md says about Wine's load order that a player acts on.
LOAD_ORDER_FACTS = ("HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\TS4_x64.exe\\DllOverrides",
                    "native,builtin", "--no-dll-override", "protontricks 1222670 regedit")
# What earlier READMEs told players to do that the program now does by itself.
STALE = [
    ("starting the program with a launcher's prefix", r"start it with that prefix"),
    ("naming a prefix for the Linux program",
     r"WINEPREFIX=(\"[^\"]*\"|\S+)\s+\./kwob-installer"),
    ("an order without the launchers", r"Steam libraries, then ~/\.wine"),
]


def read_lines(path):
    with open(path, encoding="utf-8") as text:
        return text.read().splitlines()


def section(lines, heading):
    """The lines of README.md's section `heading` (a Markdown heading line), up to the next
    heading of any level."""
    start = lines.index(heading) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("#")), len(lines))
    return lines[start:end]


def blocks(lines):
    """The runs of non-blank lines."""
    block = []
    for line in lines + [""]:
        if line.strip():
            block.append(line)
        elif block:
            yield block
            block = []


def is_command(line):
    return line.startswith("    ")


def indent_of(line):
    return len(line) - len(line.lstrip(" "))


def hanging_indent(line):
    """The indent of a list item's further lines, or 0 when `line` begins none."""
    item = re.match(r"(\d+\. |- )", line)
    return len(item.group(1)) if item else 0


def broken_lines(lines):
    """The lines a player would see as broken, each as `(line, why)`."""
    broken = []
    for block in blocks(lines):
        item_indent = 0
        for number, line in enumerate(block):
            following = block[number + 1] if number + 1 < len(block) else None
            if is_command(line) and not (item_indent and indent_of(line) == item_indent):
                if following is not None and not is_command(following):
                    broken.append((line, "a paragraph line glued to a command line"))
                continue
            if re.fullmatch(r"=+|-+", line):
                continue
            item_indent = hanging_indent(line) or item_indent
            if indent_of(line) not in (0, item_indent):
                broken.append((line, "indented off its paragraph"))
            if len(line) > WIDTH:
                broken.append((line, "longer than %d characters" % WIDTH))
            if (following is not None and not is_command(following) and following.strip()
                    and not hanging_indent(following) and indent_of(following) == item_indent
                    and not re.fullmatch(r"=+|-+", following)):
                word = following.split()[0]
                if len(line) + 1 + len(word) <= WIDTH:
                    broken.append((line, "ends short: %r would have fit" % word))
    return broken


class PlayersReadmes(unittest.TestCase):
    def setUp(self):
        self.readme_md = read_lines(README_MD)
        self.readmes = {"the zip's README.txt": read_lines(ZIP_README),
                        "the tarball's README.txt": read_lines(TARBALL_README)}

    def test_every_launcher_is_named_where_the_program_finds_the_prefix_by_itself(self):
        finding = "\n".join(section(self.readme_md, "## Wine and Proton"))
        for launcher in LAUNCHERS:
            self.assertIn(launcher, finding, "README.md's list of prefixes")
        for name, lines in self.readmes.items():
            with self.subTest(name):
                found = [block for block in blocks(lines) if "by itself" in " ".join(block)
                         and all(launcher in "\n".join(block) for launcher in LAUNCHERS)]
                self.assertTrue(found, "no paragraph names every launcher as found by itself")

    def test_the_load_order_and_how_to_undo_it_as_readme_md_states_them(self):
        load_order = section(self.readme_md, "### Wine's load order")
        commands = [line.strip() for line in load_order if is_command(line)]
        self.assertTrue(commands, "README.md's commands for the load order")
        for fact in LOAD_ORDER_FACTS:
            self.assertIn(fact, "\n".join(load_order), "README.md's load order")
        for name, lines in self.readmes.items():
            with self.subTest(name):
                text = "\n".join(lines)
                for fact in LOAD_ORDER_FACTS:
                    self.assertIn(fact, text)
                for command in commands:
                    self.assertIn(command, [line.strip() for line in lines if is_command(line)],
                                  "as a whole command line")

    def test_no_instruction_that_the_program_has_outgrown(self):
        for name, lines in self.readmes.items():
            text = " ".join(line.strip() for line in lines)
            for what, pattern in STALE:
                with self.subTest(name, stale=what):
                    self.assertIsNone(re.search(pattern, text))

    def test_no_line_is_broken_off_its_paragraph(self):
        for name, lines in self.readmes.items():
            with self.subTest(name):
                self.assertEqual(broken_lines(lines), [])

    def test_the_checks_of_broken_lines_see_what_a_player_sees(self):
        cases = [
            ("a paragraph wrapped greedily", ["word " * 15 + "end", "of it."], []),
            ("a piece left on a line", ["A sentence that", "goes on here."], ["ends short"]),
            ("a line indented off", ["    cmd --flag", "", " The rest is", "here."],
             ["indented off", "ends short"]),
            ("a sentence glued to a command", ["    cmd --flag", "and then"], ["glued"]),
            ("a list item's further lines", ["1. " + "word " * 15 + "x", "   of it."], []),
            ("a long command stays whole", ["    " + "x" * 100], []),
            ("a long paragraph line", ["y" * 81], ["longer than"]),
        ]
        for name, lines, expected in cases:
            with self.subTest(name):
                found = [why for _, why in broken_lines(lines)]
                self.assertEqual(len(found), len(expected), found)
                for want, why in zip(expected, found):
                    self.assertIn(want, why)


if __name__ == "__main__":
    README_MD, ZIP_README, TARBALL_README = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]])
