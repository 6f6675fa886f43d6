/*
 * Builds the tree of measurement templates and keeps it in one function-local static that the
 * cache functions share. BuildQuickSetupIndex returns that tree when it is set; otherwise
 * BuildIndex runs with options whose callbacks sort names by the folder's stored direction and
 * attach descriptions and display order. The cache has no lock, so callers must not use it from
 * several threads at once.
 */
#include "sinks/templates/quick_setup_index.h"

#include "core/resources/text_ids.h"
#include "coregui/routines/natural_compare.h"
#include "coregui/uibase/usage_trace.h"
#include "core/resources/app_folders.h"
#include "core/resources/kx_strings.h"
#include "sinks/templates/set_file_info.h"

#include <QFileInfo>

namespace {

IKXFileIndexItem& QuickSetupIndexCache() {
  static IKXFileIndexItem root;
  return root;
}

// Brings the named children to the front in list order. With children A, B, C and the list C, X,
// A: C goes to 0, X matches nothing and uses up no position, A goes to 1. The search starts at
// target, so entries already placed are not moved again.
void ApplyDirectoryOrder(TKXFileIndexItem& AItem, const QStringList& order) {
  int32_t target = 0;
  for (const QString& name : order)
    for (int32_t i = target; i < AItem.GetChildCount(); ++i)
      if (AItem.GetChild(i)->GetBasename() == name) {
        AItem.MoveChild(i, target++);
        break;
      }
}

}  // namespace

TBuildIndexOptions QuickSetupIndexOptions() {
  TBuildIndexOptions options;
  options.wsDirectoryFilter = QStringLiteral("*");
  options.OnDirectorySort = SortByDirectoryInfo;
  options.bIncludeEmptyDirectories = false;
  options.wsFileFilter = QStringLiteral("*.") + UIString(KXID_TEMPLATE_FILE_EXTENSION);
  options.OnFileSort = SortByDirectoryInfo;
  options.OnItemAdded = ReadItemData;
  return options;
}

void ReadItemData(TKXFileIndexItem& AItem) {
  const QFileInfo info(AItem.GetFilename());
  if (info.isDir()) {
    AItem.SetData(ReadDirectoryInfo(AItem.GetFilename()));
    ApplyDirectoryOrder(AItem, ReadDirectoryOrder(AItem.GetFilename()));
  } else if (info.isFile()) {
    AItem.SetData(ReadSetFileInfo(AItem.GetFilename()));
  }
}

void SortByDirectoryInfo(TKXFileIndexItem& AItem, QStringList& wsarItems) {
  SortWideStrings(
      wsarItems, ReadDirectorySortDescending(AItem.GetFilename()) ? NaturalCompareDescending : NaturalCompareAscending);
}

bool GetCachedQuickSetupIndex(IKXFileIndexItem& ARoot) {
  ARoot = QuickSetupIndexCache();
  return ARoot != nullptr;
}

void BuildQuickSetupIndex(IKXFileIndexItem& ARoot) {
  if (GetCachedQuickSetupIndex(ARoot)) return;
  {
    TTraceTimeGuard measurement(QStringLiteral("QuickSetupIndex.Build.Duration"));
    ARoot = BuildIndex(GetAppFolders().MeasurementTemplates(), QuickSetupIndexOptions());
  }
  // A null result counts as not cached, so the next call builds again.
  QuickSetupIndexCache() = ARoot;
}

void ClearQuickSetupIndexCache() { QuickSetupIndexCache().reset(); }
