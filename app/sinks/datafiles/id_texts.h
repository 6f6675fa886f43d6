#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of text IDs with their "%s" fields filled in order.

#include <QString>
#include <QStringList>

#include <cstdint>

QString FormatIDText(uint32_t id, const QStringList& arguments);
