#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings under which the program starts its window without a question: each start is an
// instance of its own, the first-run questions are answered and no Instruments dialog opens.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Writes the settings, and AMore after them, to the file APath, making its folder; false where
// the file cannot be written.
inline bool WriteQuietStartSettings(const QString& APath, const QByteArray& AMore = {}) {
  if (!QDir().mkpath(QFileInfo(APath).path())) return false;
  QFile ini(APath);
  if (!ini.open(QIODevice::WriteOnly)) return false;
  const QByteArray settings =
      "[ApplicationGeneral]\nMultiple instances=1\n[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n"
      "[Instruments]\nDo not show instruments dialog at startup=1\n" +
      AMore;
  return ini.write(settings) == settings.size() && ini.flush();
}
