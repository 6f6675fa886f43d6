#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The text of a library's version record: "<major>.<minor>.<patch>.<build>" followed directly by
// its extra text. Every library's record has the same members.

#include <QString>

template <typename Version>
QString LibraryVersionText(const Version* version) {
  if (!version) return {};
  return QStringLiteral("%1.%2.%3.%4%5")
      .arg(version->major)
      .arg(version->minor)
      .arg(version->patch)
      .arg(version->build)
      .arg(version->extra ? QString::fromUtf8(version->extra) : QString());
}
