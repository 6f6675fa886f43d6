#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of event actions: escapes, parameters in braces filled in when an action fires, and
// the forms those values take inside file names and command arguments.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// "\n" becomes CR LF, "\t" a tab and a doubled backslash one backslash; everything else stays.
QString UnescapeText(const QString& text);

// Fills in the placeholders of action texts. A placeholder is a name of letters, digits and
// underscores, not starting with a digit, in braces (letter case ignored when it is found); the
// resolver gives its value or nothing, and an unresolved placeholder vanishes. A value may hold
// placeholders that the resolver fills in through this object again: from the tenth nesting level
// on, a placeholder gives an error text instead, so a text that refers to itself ends.
class TActionParameters {
 public:
  using TResolver = std::function<std::optional<QString>(const QString& name)>;
  explicit TActionParameters(TResolver resolver) : FResolver(std::move(resolver)) {}

  QString Substitute(const QString& text);
  // The same, with the values of the parameters that an instrument supplies made safe to stand
  // as one name inside a path: they cannot add or leave folders.
  QString SubstituteInFileName(const QString& text);
  // The command template split into its argument vector, each argument then substituted on its
  // own, so that no value can add arguments or change the program; none when the template does
  // not split.
  std::optional<QStringList> SubstituteCommand(const QString& commandTemplate);

  std::optional<QString> Resolve(const QString& name);

 private:
  QString Substitute(const QString& text, bool fileName);

  TResolver FResolver;
  int32_t FDepth = 0;
};

// Whether the parameter's value comes from an instrument, so that it may hold any text.
bool IsInstrumentSuppliedParameter(const QString& name);

// The value as one path component: "/" and NUL become "_", and so do "." and "..".
QString FileNameSafeValue(const QString& value);

// The balloon text for a new message given the one shown now: the text alone, or with the
// count of the same message in a row in parentheses.
QString RepeatedBalloonText(const QString& shownText, const QString& newText);
