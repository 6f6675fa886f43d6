/*
 * Checks the texts of actions from escapes through placeholders to file names, commands and
 * balloon counts. A small context supplies values by name through the lookup that the parameters
 * call for a placeholder. The same value is treated differently by its destination: unchanged in
 * plain text, without separators in a file name, and as part of one argument in a command.
 */
#include "instrumentmanager/actions/action_parameters.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// Parameters as an action and its instrument give them; "Subject" refers to its own text
// through the same parameters, as an action's Subject parameter does.
struct TParameterContext {
  QMap<QString, QString> values;
  // The lookup captures `this`, so a context has to stay where it was built. It returns nullopt
  // for a name without a value, and the placeholder then leaves nothing in the text.
  TActionParameters parameters{[this](const QString& name) -> std::optional<QString> {
    // Substituting again inside the lookup makes the nesting that the limit on levels has to stop.
    // Other values are returned as they are.
    if (name == u"Subject" && values.contains(name)) return parameters.Substitute(values[name]);
    if (values.contains(name)) return values[name];
    return std::nullopt;
  }};
};

}  // namespace

TEST(ActionTexts, UnescapesOnlyNewlinesTabsAndBackslashes) {
  // In the third case the text holds two backslashes and an "n". The pair is taken first and gives
  // one backslash, so the "n" after it does not become a line break.
  const struct {
    const char* text;
    const char* unescaped;
  } cases[] = {
      {"one\\ntwo", "one\r\ntwo"},
      {"a\\tb", "a\tb"},
      {"back\\\\n", "back\\n"},
      {"#1 #2 \\#1", "#1 #2 \\#1"},
      {"\\x \\ trailing\\", "\\x \\ trailing\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnescapeText(c.text), QString::fromUtf8(c.unescaped)) << c.text;
}

TEST(ActionTexts, SubstitutesPlaceholders) {
  const struct {
    const char* title;
    const char* text;
    const char* result;
  } cases[] = {
      {"no braces", "plain text", "plain text"},
      {"the subject in a body", "Body: {Subject}.", "Body: Measurement m1 done."},
      {"a lower-case placeholder is found and dropped", "[{subject}]", "[]"},
      {"braces around blanks stay", "{two words} {}", "{two words} {}"},
      {"unknown names vanish", "a{Nope}b{_x9}c", "abc"},
      {"a name may not start with a digit", "{9x}", "{9x}"},
  };
  TParameterContext context;
  context.values = {{"Subject", "Measurement {MeasurementName}"}, {"MeasurementName", "m1 done"}};
  for (const auto& c : cases) EXPECT_EQ(context.parameters.Substitute(c.text), c.result) << c.title;
}

// The given text yields one "ab" and nine nested lookups yield one each, which makes ten before
// the error text. The second call starts from a bare placeholder, so only the nine nested ones
// remain.
TEST(ActionTexts, ASelfReferringTextEndsAfterNineLevels) {
  TParameterContext context;
  context.values = {{"Subject", "ab{Subject}"}};
  EXPECT_EQ(context.parameters.Substitute(context.values["Subject"]),
            QString("ab").repeated(10) + "{<error: nested parameter: Subject>}");
  // The counter comes back down, so the next text resolves as deep again.
  EXPECT_EQ(context.parameters.Substitute("{Subject}"),
            QString("ab").repeated(9) + "{<error: nested parameter: Subject>}");
}

TEST(ActionTexts, InstrumentValuesCannotAddFoldersToAFileName) {
  // Slashes become "_", and a value that is just "." or ".." becomes "_" as a whole. Three dots
  // are an ordinary name and stay, which with ".txt" gives four dots. The folder's own slash is
  // kept, so the replacement depends on which name is substituted.
  const struct {
    const char* value;
    const char* fileName;
  } cases[] = {
      {"../../etc/passwd", "/log/.._.._etc_passwd.txt"},
      {"..", "/log/_.txt"},
      {".", "/log/_.txt"},
      {"...", "/log/....txt"},
      {"a/b", "/log/a_b.txt"},
  };
  for (const auto& c : cases) {
    TParameterContext context;
    context.values = {{"MeasurementName", c.value}, {"Folder", "/log"}};
    EXPECT_EQ(context.parameters.SubstituteInFileName("{Folder}/{MeasurementName}.txt"), c.fileName) << c.value;
  }
  TParameterContext withNul;
  withNul.values = {{"MeasuringStatusMessage", QString("a") + QChar(0) + "b"}, {"MeasurementNameExt", "x/y"}};
  EXPECT_EQ(withNul.parameters.SubstituteInFileName("{MeasuringStatusMessage}-{MeasurementNameExt}"), "a_b-x_y");
  EXPECT_EQ(withNul.parameters.Substitute("{MeasurementNameExt}"), "x/y") << "other texts keep the value";
}

// The value holds blanks, quotes and a semicolon, yet none of them ends the argument it stands in.
// Only the template's own quoting counts, and a quote left open there gives no arguments at all.
TEST(ActionTexts, CommandValuesStayInsideTheirArgument) {
  TParameterContext context;
  context.values = {{"MeasurementName", "m 1\" ; rm -rf ~ \"x"}, {"Host", "10.0.0.7"}};
  const struct {
    const char* commandTemplate;
    std::optional<QStringList> arguments;
  } cases[] = {
      {"notify {MeasurementName} --host={Host}", QStringList{"notify", "m 1\" ; rm -rf ~ \"x", "--host=10.0.0.7"}},
      {"\"/opt/my tools/run\" \"name: {MeasurementName}\"",
       QStringList{"/opt/my tools/run", "name: m 1\" ; rm -rf ~ \"x"}},
      {"notify \"{MeasurementName}", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(context.parameters.SubstituteCommand(c.commandTemplate), c.arguments) << c.commandTemplate;
}

// An exact match with the shown text counts as the first repetition, even if it ends in a number:
// "done (2)" after "done (2)" becomes "done (2) (2)". Otherwise the shown count goes up only if
// the text before it is the same.
TEST(ActionTexts, RepeatedBalloonsCountInParentheses) {
  const struct {
    const char* shown;
    const char* next;
    const char* text;
  } cases[] = {
      {"", "done", "done"},
      {"done", "done", "done (2)"},
      {"done (2)", "done", "done (3)"},
      {"done (41)", "done", "done (42)"},
      {"other (2)", "done", "done"},
      {"done (2)", "done (2)", "done (2) (2)"},
      {"line\r\nnext (3)", "line\r\nnext", "line\r\nnext (4)"},
  };
  for (const auto& c : cases) EXPECT_EQ(RepeatedBalloonText(c.shown, c.next), c.text) << c.shown << " / " << c.next;
}
