// Consistency check: a Board against mainBoard field by field.
#include "board/verify.h"

#include <cinttypes>
#include <cstdio>


// Compares each listed field of newB with mainBoard and keeps going after a mismatch, so one call
// prints a line for every differing field; returns 1 when all agree, 0 otherwise.
int VerifyBoard(const Board& newB) {
  const Board& oldB = mainBoard;
  int ok = 1;
  // The lambda captures ok by reference, so any differing field clears the shared result while
  // later checks still run.
  auto report = [&](bool differs, const char* name) {
    if (differs) {
      printf("Error: probs with %s\n", name);
      ok = 0;
    }
  };
  report(newB.wKing != oldB.wKing, "wKing");
  report(newB.wQueen != oldB.wQueen, "wQueen");
  report(newB.wBishop != oldB.wBishop, "wBishop");
  report(newB.wKnight != oldB.wKnight, "wKnight");
  report(newB.wRook != oldB.wRook, "wRook");
  report(newB.wPawn != oldB.wPawn, "wPawn");
  report(newB.bKing != oldB.bKing, "bKing");
  report(newB.bQueen != oldB.bQueen, "bQueen");
  report(newB.bBishop != oldB.bBishop, "bBishop");
  report(newB.bKnight != oldB.bKnight, "bKnight");
  report(newB.bRook != oldB.bRook, "bRook");
  report(newB.bPawn != oldB.bPawn, "bPawn");
  report(newB.wPieces != oldB.wPieces, "wPieces");
  report(newB.bPieces != oldB.bPieces, "bPieces");
  report(newB.material != oldB.material, "material");
  report(newB.onMove != oldB.onMove, "onMove");
  // castleStat and bKingSquare print both values, mainBoard's first, while wKingSquare prints only
  // its name.
  if (newB.castleStat != oldB.castleStat) {
    printf("Error: probs with castleStat: old=%d, new=%d\n", oldB.castleStat, newB.castleStat);
    ok = 0;
  }
  report(newB.wKingSquare != oldB.wKingSquare, "wKingSquare");
  if (newB.bKingSquare != oldB.bKingSquare) {
    printf("Error: probs with bKingSquare: old=%d new=%d\n", oldB.bKingSquare, newB.bKingSquare);
    ok = 0;
  }
  // All 65 mailbox entries, indices 0 through 64, are compared, and each mismatch is reported by
  // its index.
  for (int i = 0; i < 65; i++) {
    if (newB.mailbox[i] != oldB.mailbox[i]) {
      printf("Error: probs with mailbox[%d]\n", i);
      ok = 0;
    }
  }
  // Both keys print in uppercase hex through PRIX64, mainBoard's first.
  if (newB.hashkey != oldB.hashkey) {
    printf("Error: probs with hashkey\n");
    printf("oldhash=%" PRIX64 "  newhash=%" PRIX64 "\n", oldB.hashkey, newB.hashkey);
    ok = 0;
  }
  return ok;
}
