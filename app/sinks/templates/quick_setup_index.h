#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The quick setup index: the measurement templates folder as a tree with each entry's
// description, in the order each folder's "KXDirInfo.kxi" prescribes. Built once per run.

#include "sinks/templates/build_index.h"

// The index build's options: template files only, folders and files sorted by each folder's
// direction, descriptions read for every kept item.
TBuildIndexOptions QuickSetupIndexOptions();

// Gives a folder its directory description and display order, a file its template description.
void ReadItemData(TKXFileIndexItem& AItem);
// Natural order of the names, descending when the folder's "KXDirInfo.kxi" asks for it.
void SortByDirectoryInfo(TKXFileIndexItem& AItem, QStringList& wsarItems);

// True with the cached index when there is one.
bool GetCachedQuickSetupIndex(IKXFileIndexItem& ARoot);
// The cached index, else a new build of the templates folder (null when it does not exist).
void BuildQuickSetupIndex(IKXFileIndexItem& ARoot);
// Forgets the cached index (at shut-down).
void ClearQuickSetupIndexCache();
