// Number and word reading of argument text.
#include "base/words.h"

#include <cstdio>

#include <cctype>
#include <climits>

// Leading blanks and one sign are skipped, then digits are read until the first non-digit, so
// "12abc" gives 12 and "abc" gives 0. The magnitude is held at INT_MAX + 1 so that "-99999999999"
// comes out as INT_MIN and "99999999999" as INT_MAX.
int ToInt(const char* text) {
  while (isspace((unsigned char)*text)) text++;
  int sign = 1;
  if (*text == '+' || *text == '-') {
    if (*text == '-') sign = -1;
    text++;
  }
  long long value = 0;
  while (isdigit((unsigned char)*text)) {
    value = value * 10 + (*text - '0');
    if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;  // clamp, never overflow
    text++;
  }
  value *= sign;
  // Only a positive value can pass INT_MAX here, since the clamp above keeps the magnitude at most
  // INT_MAX + 1.
  if (value > INT_MAX) value = INT_MAX;
  return (int)value;
}

const char* NextWord(const char* text, char* word, int size) {
  while (isspace((unsigned char)*text)) text++;
  int length = 0;
  while (*text != 0 && !isspace((unsigned char)*text)) {
    // Characters past size - 1 are dropped but still skipped, so the returned text always starts
    // after the whole word; size must be at least 1 for the terminator.
    if (length < size - 1) word[length++] = *text;
    text++;
  }
  word[length] = 0;
  return text;
}

double ClampArgument(double value, double low, double high, const char* name) {
  double used = value;
  // NaN fails both comparisons, so it becomes low, and since NaN never equals used the message is
  // printed.
  if (!(value >= low)) used = low;  // NaN counts as too low
  if (value > high) used = high;
  if (used != value) printf("# %s %.10g is out of range; %.10g used.\n", name, value, used);
  return used;
}

bool EqualIgnoringCase(const char* a, const char* b) {
  for (;; a++, b++) {
    if (tolower((unsigned char)*a) != tolower((unsigned char)*b)) return false;
    // Reaching the terminator of a with all characters equal means b ended there too.
    if (*a == 0) return true;
  }
}
