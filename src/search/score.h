// The score scale of the search: centipawns from the side to move's point
// of view, with the mates at both ends and the draw in the middle. Mate
// scores carry their distance from the root in tenths of a ply, so that a
// nearer mate scores higher (and a nearer mated lower). The bottom of the
// search layer: uses nothing.
#pragma once

// A draw: stalemate, a repeated position, the fifty-move count.
constexpr int DRAW_SCORE = 0;
// The side to move can take the opposing king (the move before was
// illegal, or left a mated king in place): this, less the distance from
// the root.
constexpr int MATE_SCORE = 32700;
// The side to move is in check with no legal move: this, plus the distance
// from the root.
constexpr int MATED_SCORE = -32000;
// Every score beyond MATE_BOUND either way is a mate; no evaluation comes
// near it.
constexpr int MATE_BOUND = 30000;
// The root's widest window: wider than every score on the scale.
constexpr int FULL_WINDOW = 65200;

static_assert(MATE_BOUND < -MATED_SCORE && -MATED_SCORE < MATE_SCORE && MATE_SCORE < FULL_WINDOW,
              "the mates lie beyond the bound and inside the widest window");

// Whether a score is a mate for the side to move, against it, or either.
inline bool IsMatingScore(int score) { return score > MATE_BOUND; }
inline bool IsMatedScore(int score) { return score < -MATE_BOUND; }
inline bool IsMateScore(int score) { return IsMatingScore(score) || IsMatedScore(score); }
