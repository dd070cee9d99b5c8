#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "driver/options.h"

// Each row can do what its kind of value asks of it, and no protocol sees
// one name twice: a row added with a missing setter or a name taken already
// fails here, not when a GUI first sends the option.
TEST(OptionTable, EveryRowIsCompleteForItsKindAndItsNamesAreUnique) {
  std::set<std::string> uci, xboard, keywords;
  for (int i = 0; i < OPTION_ROWS; i++) {
    const OptionRow& row = optionTable[i];
    const std::string label = row.uciName ? row.uciName : row.xboardName ? row.xboardName : "?";
    EXPECT_TRUE(row.uciName || row.xboardName || row.keyword) << "row " << i << " is offered nowhere";
    if (row.uciName) {
      EXPECT_TRUE(uci.insert(row.uciName).second) << label;
    }
    if (row.xboardName) {
      EXPECT_TRUE(xboard.insert(row.xboardName).second) << label;
      EXPECT_EQ(strchr(row.xboardName, '='), nullptr) << label;  // "option NAME=VALUE" splits at the first '='
      EXPECT_NE(row.valueName, nullptr) << label;               // help option lists it
      EXPECT_NE(row.help, nullptr) << label;
    }
    if (row.keyword) {
      EXPECT_TRUE(keywords.insert(row.keyword).second) << label;
    }
    switch (row.type) {
      case OPTION_SPIN:
        EXPECT_LE(row.low, OptionHigh(row)) << label;
        [[fallthrough]];
      case OPTION_CHECK:
        EXPECT_TRUE(row.variable || (row.value && row.set)) << label;
        break;
      case OPTION_FILE:
        EXPECT_TRUE(row.text && row.setText) << label;
        EXPECT_TRUE(row.keyword == nullptr || row.readSetting) << label;
        break;
      case OPTION_BUTTON:
        EXPECT_NE(row.set, nullptr) << label;
        EXPECT_EQ(row.xboardName, nullptr) << label;  // xboard's dialog gets no buttons
        break;
      default:
        ADD_FAILURE() << label << ": kind " << row.type;
    }
  }
}
