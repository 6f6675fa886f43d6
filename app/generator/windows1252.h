#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Texts stored as Windows-1252 bytes: 0x80..0x9F through the code page's table, Latin-1
// elsewhere. Characters the code page has no byte for are written as "?".

#include <QByteArray>
#include <QString>

QByteArray ToWindows1252(const QString& text);
QString FromWindows1252(const QByteArray& bytes);
