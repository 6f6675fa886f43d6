// SPDX-License-Identifier: GPL-3.0-or-later
// Layout texts compared, tidied and written back: separators mean the same whatever their
// digits, and a written text reads back as the entries it was made from.
#include "toolbars/layout_texts.h"
#include "toolbars/toolbar_building.h"

#include <gtest/gtest.h>

namespace {

// Runs each layout text function over small tables of inputs and expected results. The tests share
// no state, so a row can be added or changed on its own. Each loop streams the input into the
// failure message, which names the row that broke.
TEST(TrimSeparators, DropsSeparatorsAtTheEndsAndKeepsTheLastOfEachRun) {
  struct Case {
    const char* layout;
    const char* trimmed;
  };
  // In the first row Separator1 and Separator4 go because they stand at the ends. Of the run 2, 3
  // the blank one stays because it comes last, not because of its kind. A text of separators only
  // ends up empty.
  const Case kCases[] = {
      {"CustomizerUniqueSeparator1,A,CustomizerUniqueSeparator2,CustomizerUniqueBlankSeparator3,B,"
       "CustomizerUniqueSeparator4",
       "A,CustomizerUniqueBlankSeparator3,B"},
      {"", ""},
      {"CustomizerUniqueSeparator1,CustomizerUniqueBlankSeparator2", ""},
      {"A,B", "A,B"},
      {"A,CustomizerUniqueSeparator1,CustomizerUniqueSeparator2,CustomizerUniqueSeparator3,B",
       "A,CustomizerUniqueSeparator3,B"},
      {"A", "A"},
  };
  for (const Case& c : kCases) EXPECT_EQ(TrimSeparators(c.layout), c.trimmed) << c.layout;
}

TEST(SameLayout, IgnoresLetterCaseAndTheDigitsOfSeparatorsButNotTheirKindOrTheOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Spaces around an entry count as little as letter case. A blank separator never equals a plain
  // one, even with the same digits.
  const Case kCases[] = {
      {"TActionScopeStart,CustomizerUniqueSeparator17,TItemScopeName",
       "tactionscopestart, CustomizerUniqueSeparator2 ,TITEMSCOPENAME", true},
      {"a,CustomizerUniqueBlankSeparator1", "A,CustomizerUniqueBlankSeparator99", true},
      {"A,CustomizerUniqueSeparator1", "A,CustomizerUniqueBlankSeparator1", false},
      {"A,B", "B,A", false},
      {"A,B", "A,B,C", false},
      {"", "", true},
  };
  for (const Case& c : kCases) EXPECT_EQ(SameLayout(c.a, c.b), c.same) << c.a << " / " << c.b;
  // Everything after the separator's name is cut, so the "7x" goes as well as the pure number.
  EXPECT_EQ(NormalizeSeparators("A,CustomizerUniqueSeparator1019971616,CustomizerUniqueBlankSeparator7x"),
            "A,CustomizerUniqueSeparator,CustomizerUniqueBlankSeparator");
}

TEST(IsLayoutEmpty, HoldsForNothingAndForSeparatorsOnly) {
  EXPECT_TRUE(IsLayoutEmpty(""));
  EXPECT_TRUE(IsLayoutEmpty("CustomizerUniqueSeparator1, CustomizerUniqueBlankSeparator2"));
  EXPECT_FALSE(IsLayoutEmpty("CustomizerUniqueSeparator1,A"));
  // An empty entry names no separator.
  EXPECT_FALSE(IsLayoutEmpty("CustomizerUniqueSeparator1,\"\""));
}

TEST(LayoutCommaText, QuotesWhatWouldSplitAndReadsBackAsTheSameEntries) {
  // The entries hold what the text format itself uses: commas, quotes, inner and outer spaces, and
  // an empty entry that must not vanish on reading.
  const QStringList kEntryLists[] = {
      {"A", "B"},
      {"Two words", "A,B", "Say \"hi\"", "", "Plain"},
      {"\"", " lead", "trail "},
  };
  for (const QStringList& entries : kEntryLists) {
    const QString text = LayoutCommaText(entries);
    EXPECT_EQ(LayoutEntries(text), entries) << text.toStdString();
  }
  // Only the entry that needs quotes gets them.
  EXPECT_EQ(LayoutCommaText({"A", "Two words"}), "A,\"Two words\"");
}

}  // namespace
