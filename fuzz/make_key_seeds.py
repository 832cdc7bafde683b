#!/usr/bin/env python3
"""Writes the seed inputs of the two key fuzzers from readable key lists.

Run from anywhere: fuzz/make_key_seeds.py. The byte layouts are described at the top of
fuzz_editor_keys.cpp and fuzz_game_keys.cpp; the word list here must match kWords there.
"""
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))

def editor_words():
    text = open(os.path.join(HERE, 'fuzz_editor_keys.cpp'), encoding='utf-8').read()
    table = text[text.index('kWords[] = {'):]
    table = table[:table.index('};')]
    return [w.replace('\\"', '"') for w in re.findall(r'"((?:[^"\\]|\\.)*)"', table)]

EDITOR_SEEDS = {
    # Into drawing mode, pen down, a trail, a line and a fill.
    'draw': 'Esc Enter Right Right Down Down Enter Space Right Right Down Space "p" Num5 Esc',
    # Save as "a", back to the menu, load it again.
    'save_load': 'Left Left Enter "a" Enter Esc Right Enter "a" Enter Esc',
    # Colour and step choosers, the circle and block tools, a repeated circle.
    'tools': 'Esc Ctrl "2" Alt "5" "c" Right Right Up Enter "x" "b" Right Down Enter Right Enter Esc',
    # Text mode, a few letters, Backspace, the banks.
    'text': 'Right Right Enter "a" "ж" "1" Backspace Esc F2 F1 F3',
    # The paint menu and the exit question answered no, then yes.
    'menus': 'Right Enter Right Enter Esc Esc Right Right Right Right Enter "n" Enter "y"',
}

def editor_seed(keys):
    words = editor_words()
    out = bytearray()
    for word in re.findall(r'"[^"]*"|\S+', keys):
        out.append(words.index(word))
    return bytes(out)

# (pause in 4 ms units or 'long', key) pairs; a key is a character or ('ext', scan).
GAME_SEEDS = {
    # The start key, then the opening letters of the Latin set typed in time.
    'hits': [(0, ' '), (60, 'A'), (60, 'C'), (60, 'J'), (60, 'Q'), (60, 'Y'), (60, 'Z')],
    # Misses, Tab, the exit question refused and a cursor key.
    'misses': [(0, '\r'), (20, 'b'), (20, '\t'), (20, '\x1b'), (20, 'n'), (20, ('ext', 72))],
    # A long silence: the letters land, the game ends, a name is typed into the table.
    'game_over': [(0, ' '), ('long', 'x'), ('long', 'x'), ('long', 'x'), (5, 'i'), (5, 'v'),
                  (5, '\b'), (5, '|'), (5, 'a'), (5, '\r'), (5, ' ')],
}

def game_seed(pairs):
    out = bytearray()
    for pause, key in pairs:
        out.append(254 if pause == 'long' else pause)
        if isinstance(key, tuple):
            out += bytes([0, key[1]])
        else:
            out.append(ord(key))
    return bytes(out)

def write(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)

for name, keys in EDITOR_SEEDS.items():
    write('editor_keys', name, editor_seed(keys))
for name, pairs in GAME_SEEDS.items():
    write('game_keys', name, game_seed(pairs))
