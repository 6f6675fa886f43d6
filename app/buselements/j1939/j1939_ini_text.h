#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the SPN definitions as the J1939 block stores it: UTF-8, so that every name and
// unit survives; stored text that is no valid UTF-8 comes from older files in code page 1252.

#include <QByteArray>
#include <QString>

QByteArray EncodeSPNDefinitionText(const QString& text);
QString DecodeSPNDefinitionText(const QByteArray& bytes);
