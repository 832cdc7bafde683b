// letters.h -- the letter generator and the two letter sets: which capital falls, which keys hit
// it. Used by the game loop.
#pragma once

#include <cstdint>

namespace typer {

// Advances seed (x 134775813 + 1, modulo 2^32) and yields (seed div 65536) mod n.
int draw(std::uint32_t& seed, int n);

// A first state for the generator from the clock, different from run to run (the game's own
// sequence starts from 0).
std::uint32_t seed_from_clock();

// The next falling capital of the set: Latin A..Z (65..90), Russian А..Я without Ё (128..159).
std::int16_t next_letter(std::uint32_t& seed, int letter_set);

// The lower-case code accepted for a capital of the set.
int lower_case_of(int letter);

// True when key k types the falling letter.
bool is_hit(int k, int letter);

}  // namespace typer
