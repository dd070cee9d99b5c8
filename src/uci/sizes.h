// Sizes of the texts the UCI front end reads.
#pragma once

#include <cstddef>

// Lines may be of any length (a "position" line holds the whole game); a
// FEN is far shorter.
constexpr int FEN_TEXT_SIZE = 8192;
// Far beyond the longest game the record holds (7,936 moves of at most six
// characters); only a broken GUI sends more.
constexpr size_t MAX_LINE_CHARS = 1 << 20;
constexpr int UCI_WORD_SIZE = 128;
