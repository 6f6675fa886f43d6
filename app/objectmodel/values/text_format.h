#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// printf-style formatting of message texts that come from the text table.

#include <QString>
#include <QVariant>
#include <QVariantList>

// Fills %s (text), %c (character), %d (integer) and %% in order from args; a field without an
// argument stays as it is, so a wrong translation never loses the rest of the message.
QString FormatText(const QString& format, const QVariantList& args);

// The user-interface text of id, or fallback when the text table has none (before start-up).
QString TextOrDefault(uint32_t id, const QString& fallback);
