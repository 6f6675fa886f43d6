// SPDX-License-Identifier: GPL-3.0-or-later
// Regular expressions of the grid's filter: case-blind, anywhere, never empty, and bounded.

#include "buselements/datagrid/filters/pcre_row_matcher.h"

#include <gtest/gtest.h>

namespace {

// "x*" could match nothing at the start of "abc" and "^$" can match only nothing, yet both must
// give rmNoMatch. In the last row the nested repeats can split the run of a's in exponentially
// many ways before the final b defeats them, so the matcher has to stop at a limit and report
// rmLimitHit.
TEST(PcreRowMatcher, MatchesAnywhereWithoutCaseAndNeverEmpty) {
  const struct {
    const char* pattern;
    const char* text;
    TPcreRowMatcher::TResult result;
  } cases[] = {
      {"abc", "xxABCxx", TPcreRowMatcher::rmMatch},
      {"\\bAB\\b", "0x12|AB|7", TPcreRowMatcher::rmMatch},
      {"x*", "abc", TPcreRowMatcher::rmNoMatch},
      {"^$", "", TPcreRowMatcher::rmNoMatch},
      {"\xC3\xA4", "\xC3\x84", TPcreRowMatcher::rmMatch},
      {"(a+)+$", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", TPcreRowMatcher::rmLimitHit},
  };
  for (const auto& c : cases) {
    TPcreRowMatcher matcher;
    ASSERT_EQ(matcher.Compile(QString::fromUtf8(c.pattern)), QString()) << c.pattern;
    EXPECT_EQ(matcher.Match(QString::fromUtf8(c.text)), c.result) << c.pattern << " on " << c.text;
  }
}

// The pattern ends with its group still open, so the offset is 4, just behind its last character.
TEST(PcreRowMatcher, ASyntaxErrorTellsTheCompilersMessageAndOffset) {
  TPcreRowMatcher matcher;
  const QString error = matcher.Compile(QStringLiteral("ab(c"));
  EXPECT_TRUE(error.contains(QStringLiteral("missing closing parenthesis"))) << error.toStdString();
  EXPECT_TRUE(error.endsWith(QStringLiteral("(4)"))) << error.toStdString();
  EXPECT_FALSE(matcher.IsCompiled());
}

}  // namespace
