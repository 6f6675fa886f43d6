/*
 * Checks that a command line splits into arguments by its own quoting rules, and that joining is
 * the inverse of splitting. No shell takes part, so variables, wildcards and redirections stay
 * plain text.
 */
#include "instrumentmanager/actions/command_line.h"

#include <gtest/gtest.h>

TEST(CommandLine, SplitsByTheDocumentedQuoting) {
  struct Case {
    const char* line;
    QStringList arguments;
  };
  // Inside quotes a backslash escapes only a quote or another backslash, so \n stays two
  // characters; outside it makes the next character literal, so \x gives x. An empty pair of
  // quotes is an argument of its own.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"prog  a\tb ", {"prog", "a", "b"}},
      {R"(prog "two words" x)", {"prog", "two words", "x"}},
      {R"(prog "")", {"prog", ""}},
      {R"(pre"fix ed"post)", {"prefix edpost"}},
      {R"("a \" b" "c \\ d" "e \n f")", {"a \" b", "c \\ d", "e \\n f"}},
      {R"(a\ b \"q\" back\\slash \x)", {"a b", "\"q\"", "back\\slash", "x"}},
      {"echo $HOME *.txt > out | cat; rm", {"echo", "$HOME", "*.txt", ">", "out", "|", "cat;", "rm"}},
      {"'single quotes' mean nothing", {"'single", "quotes'", "mean", "nothing"}},
  };
  for (const Case& c : cases) {
    const std::optional<QStringList> split = SplitCommandLine(QString::fromUtf8(c.line));
    ASSERT_TRUE(split) << c.line;
    EXPECT_EQ(*split, c.arguments) << c.line;
  }
}

TEST(CommandLine, LinesThatDoNotSplit) {
  // In the second line the escaped quote does not close the text; the third ends in a single
  // backslash with nothing to escape.
  for (const char* line : {R"(prog "open)", R"(prog "a\")", "prog trailing\\"})
    EXPECT_FALSE(SplitCommandLine(QString::fromUtf8(line))) << line;
}

TEST(CommandLine, JoinedArgumentsSplitBackUnchanged) {
  const QStringList vectors[] = {
      {},
      {"prog"},
      {"prog", ""},
      {"/opt/my tools/run", "name with blanks", "\"quoted\"", "back\\slash\\", "a\tb", "; rm -rf ~", "\u00b5s"},
      {"trailing\\", "\\\"", "\"\\"},
  };
  for (const QStringList& arguments : vectors) {
    const QString line = JoinCommandLine(arguments);
    const std::optional<QStringList> split = SplitCommandLine(line);
    ASSERT_TRUE(split) << line.toStdString();
    EXPECT_EQ(*split, arguments) << line.toStdString();
  }
  // Quotes appear only where needed: around blanks and for an empty argument.
  EXPECT_EQ(JoinCommandLine({"prog", "plain", "two words", ""}), R"(prog plain "two words" "")");
}
