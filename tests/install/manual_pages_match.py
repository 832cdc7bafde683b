#!/usr/bin/env python3
"""The English and the Russian manual page of each program say the same things: the same title
line but for the manual's name, the same sections and subsections in the same order, and in each
the same paragraphs, the same items (options, keys, files, exit statuses) in the same order, the
same options, numbers, examples and references.
    manual_pages_match.py PACKAGING_DIR
Each page is packaging/man/NAME.in with its translation in packaging/man/ru/NAME.in."""
import os
import re
import sys

# Each page and the package it goes in: its title line names that package.
PAGES = {"zgr.1": "zgr", "zgr-convert.1": "zgr", "typer.6": "typer"}
SECTIONS = {
    "NAME": "ИМЯ", "SYNOPSIS": "СИНТАКСИС", "DESCRIPTION": "ОПИСАНИЕ", "OPTIONS": "ПАРАМЕТРЫ",
    "KEYS": "КЛАВИШИ", "FILES": "ФАЙЛЫ", "ENVIRONMENT": "ОКРУЖЕНИЕ",
    "EXIT STATUS": "СОСТОЯНИЕ ВЫХОДА", "EXAMPLES": "ПРИМЕРЫ", "SEE ALSO": "СМ. ТАКЖЕ",
}
# The words an item's tag names a key with in Russian, and the English name they stand for.
KEY_NAMES = [
    (r"\(ua", "Up"), (r"\(da", "Down"), (r"\(<-", "Left"), (r"\(->", "Right"),
    ("5 на цифровой клавиатуре", "keypad 5"), ("буква", "letter"),
]


def read_page(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if not line.startswith('.\\"')]


def words_of(request):
    """The words of a macro line (.B, .BR, .TH ...), quotes taken off."""
    return [a if not a.startswith('"') else a[1:-1] for a in re.findall(r'"[^"]*"|\S+', request)][1:]


def plain(text):
    """A tag or text without font macros and escapes, in the English names of keys."""
    text = re.sub(r"^\.(B|I|R|BR|RB|BI|IB|IR|RI)\s+", "", text)
    text = text.replace('"', "")
    for ru, en in KEY_NAMES:
        text = text.replace(ru, en)
    text = text.replace(r"\-", "-").replace(r"\(en", "-").replace(r"\(mu", "x").replace("\\ ", " ")
    text = " ".join(re.split(r"[\s,]+", text)).strip()
    return re.sub(r"(\w)\s*-\s*(\w)", r"\1-\2", text)


class Page:
    def __init__(self, path):
        self.lines = read_page(path)
        self.title = next(words_of(l) for l in self.lines if l.startswith(".TH "))
        self.parts = []  # [section, subsection number, paragraphs, item tags]
        self.examples = []
        self.references = []
        text = []
        example = None
        for i, line in enumerate(self.lines):
            if line.startswith(".SH "):
                self.parts.append([" ".join(words_of(line)), 0, 1, []])
            elif line.startswith(".SS ") and self.parts:
                self.parts.append([self.parts[-1][0], self.parts[-1][1] + 1, 1, []])
            elif line in (".PP", ".P", ".LP") and self.parts:
                self.parts[-1][2] += 1
            elif line == ".TP" and self.parts and i + 1 < len(self.lines):
                self.parts[-1][3].append(plain(self.lines[i + 1]))
            elif line == ".EX":
                example = []
            elif line == ".EE" and example is not None:
                self.examples.append("\n".join(example).replace(r"\-", "-"))
                example = None
            elif example is not None:
                example.append(line)
            elif self.parts and self.parts[-1][0] in ("SEE ALSO", "СМ. ТАКЖЕ") and line.startswith(".BR"):
                self.references.append(plain(line).rstrip(","))
            if not line.startswith(".TH"):
                text.append(line)
        body = "\n".join(text)
        self.options = sorted(set(re.findall(r"\\-\\-[a-z][a-z-]*", body)))
        # Sizes (320x200) count as two numbers, ranges (1\(en16) as two, groups of digits
        # (16\ 392) as one.
        numbers = re.sub(r"(?<=\d)(\\ |\u00a0|\u202f)(?=\d{3})", "", body)
        numbers = re.sub(r"\\\((en|em|mu)|(?<=\d)[x×](?=\d)", " ", numbers)
        self.numbers = sorted(set(re.findall(r"(?<![\w\\])\d+(?!\w)", numbers)), key=int)


def compare(name, package, en, ru):
    faults = []
    if en.title[:2] != ru.title[:2] or en.title[2:4] != ru.title[2:4]:
        faults.append(f"title lines differ: {en.title[:4]} and {ru.title[:4]}")
    if len(en.title) < 4 or not en.title[3].startswith(package + " "):
        faults.append(f"the title line names {en.title[3:4]}, not the package {package}")
    sections = [SECTIONS.get(p[0], "?" + p[0]) for p in en.parts]
    if sections != [p[0] for p in ru.parts]:
        faults.append(f"sections: {sections} and {[p[0] for p in ru.parts]}")
    else:
        for e, r in zip(en.parts, ru.parts):
            where = f"{r[0]}" + (f", subsection {r[1]}" if r[1] else "")
            if e[2] != r[2]:
                faults.append(f"{where}: {e[2]} paragraphs and {r[2]}")
            if e[3] != r[3]:
                faults.append(f"{where}: items {e[3]} and {r[3]}")
    for what in ("options", "numbers", "examples", "references"):
        if getattr(en, what) != getattr(ru, what):
            faults.append(f"{what}: {getattr(en, what)} and {getattr(ru, what)}")
    return [f"{name}: {f}" for f in faults]


def main():
    man = os.path.join(sys.argv[1], "man")
    faults = []
    for name, package in PAGES.items():
        en = Page(os.path.join(man, name + ".in"))
        ru = Page(os.path.join(man, "ru", name + ".in"))
        faults += compare(name, package, en, ru)
    for fault in faults:
        print("FAIL", fault)
    if not faults:
        print("the English and Russian manual pages match:", ", ".join(PAGES))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
