#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The INI sections of the update check and of the usage statistics, and the key of their choice.

#include <QString>

namespace updatekeys {

inline const QString kCheckForUpdates = QStringLiteral("CheckForUpdates");
inline const QString kUsageStatistics = QStringLiteral("UsageStatistics");
inline const QString kEnabled = QStringLiteral("Enabled");

}  // namespace updatekeys
