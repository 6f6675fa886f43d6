#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a file index by scanning the disk below one path with the caller's filters, sort
// orders and per-item callback.

#include "core/resources/file_system_routines.h"
#include "core/resources/quick_sort_routines.h"
#include "sinks/templates/file_index_item.h"

#include <QStringList>

#include <functional>

// Puts the bare entry names of the folder AItem in order, in place.
using TBuildIndexOnSort = std::function<void(TKXFileIndexItem& AItem, QStringList& wsarItems)>;
// Called for each kept item; for a folder after its children are in place, for the root last.
using TBuildIndexOnItemAdded = std::function<void(TKXFileIndexItem& AItem)>;

struct TBuildIndexOptions {
  QString wsDirectoryFilter = QStringLiteral("*");
  TScanDirOptions DirectoryScanDirFlags = 0;
  TWideStringCompare DirectorySortCompare = CompareWideStringsAt;  // used while OnDirectorySort is unset
  TBuildIndexOnSort OnDirectorySort;
  bool bIncludeEmptyDirectories = false;
  QString wsFileFilter = QStringLiteral("*.*");
  TScanDirOptions FileScanDirFlags = 0;
  TWideStringCompare FileSortCompare = CompareWideStringsAt;  // used while OnFileSort is unset
  TBuildIndexOnSort OnFileSort;
  TBuildIndexOnItemAdded OnItemAdded;
};

// Fills the item's children from the disk; nothing when its file name is no existing folder.
void BuildChildren(TKXFileIndexItem& AItem, const TBuildIndexOptions& AOptions);
// The root of a new index; null when wsPath is neither an existing file nor folder.
IKXFileIndexItem BuildIndex(const QString& wsPath, const TBuildIndexOptions& AOptions);
