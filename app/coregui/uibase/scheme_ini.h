#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme choices and stored schemes in the shared application INI store: the names in use
// ("Schemes" and its subject sections) and the schemes kept as component text. Each routine
// holds the store for its own access only.

#include <QString>

class QObject;

QString ReadSchemesValue(const QString& key, const QString& defaultValue);
// Writes the store to disk after the change.
void WriteSchemesValue(const QString& key, const QString& value);
QString ReadSubjectSchemeValue(const QString& subject, const QString& key, const QString& defaultValue);
// Writes the store to disk after the change.
void WriteAppIniString(const QString& section, const QString& key, const QString& value);

// Reads component text into target as a whole: a text that does not decode completely leaves
// target as it was and gives false, so a damaged entry never yields a scheme made of two.
bool ReadComponentText(const QString& text, QObject& target);

// The name of the scheme in use (useSection/usesKey, else defaultName). When component is given
// and schemeSection stores a scheme of that name that decodes, the component takes it and the
// result is empty; otherwise the result is the name, for the caller's built-in schemes.
QString LoadSchemeInto(QObject* component, const QString& useSection, const QString& schemeSection,
                       const QString& usesKey, const QString& defaultName);
