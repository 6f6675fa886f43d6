#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk writer asks of the volume that holds its files.

#include <QString>

#include <cstdint>

// Bytes available to the calling user on the volume of folder; -1 when the query fails.
int64_t FreeDiskSpaceOf(const QString& folder);
// The largest file of the FAT family.
constexpr int64_t kFATMaxFileSize = 4294967295;
// The largest file the volume of path holds: 2^63 - 1, or kFATMaxFileSize for the FAT family and
// when the query fails.
int64_t MaxFileSizeOfVolume(const QString& path);
