#include "sinks/templates/build_index.h"

#include "coregui/uibase/progress.h"

#include <QFileInfo>

#include <algorithm>

namespace {

void OrderNames(TKXFileIndexItem& AItem, QStringList& names, const TBuildIndexOnSort& onSort,
                const TWideStringCompare& compare) {
  if (onSort)
    onSort(AItem, names);
  else if (compare)
    SortWideStrings(names, compare);
}

// walk: canonical paths of the folders being built, so a symbolic-link loop ends at its repeat.
void BuildChildrenOnWalk(TKXFileIndexItem& AItem, const TBuildIndexOptions& AOptions, QStringList& walk) {
  const QFileInfo info(AItem.GetFilename());
  if (!info.isDir()) return;
  const QString canonical = info.canonicalFilePath();
  if (walk.contains(canonical)) return;
  walk.append(canonical);

  const QString folder = EnsureTrailingBackslash(AItem.GetFilename());
  QStringList folders =
      ListDirectory(folder, AOptions.DirectoryScanDirFlags | sdoExcludeFiles, AOptions.wsDirectoryFilter);
  ComPtr<IProgress> progress = PushNewChildProgress();
  SetProgressMax(progress.get(), static_cast<int>(folders.size()));
  OrderNames(AItem, folders, AOptions.OnDirectorySort, AOptions.DirectorySortCompare);
  for (const QString& name : folders) {
    auto child = std::make_shared<TKXFileIndexItem>(folder + name);
    BuildChildrenOnWalk(*child, AOptions, walk);
    if (AOptions.bIncludeEmptyDirectories || child->GetChildCount() > 0) {
      AItem.AddChild(child);
      if (AOptions.OnItemAdded) AOptions.OnItemAdded(*child);
    }
    StepProgress(progress.get());
  }
  progress.reset();

  QStringList files = ListDirectory(folder, AOptions.FileScanDirFlags | sdoExcludeDirectories, AOptions.wsFileFilter);
  OrderNames(AItem, files, AOptions.OnFileSort, AOptions.FileSortCompare);
  for (const QString& name : files) {
    auto child = std::make_shared<TKXFileIndexItem>(folder + name);
    AItem.AddChild(child);
    if (AOptions.OnItemAdded) AOptions.OnItemAdded(*child);
  }
  walk.removeLast();
}

}  // namespace

void BuildChildren(TKXFileIndexItem& AItem, const TBuildIndexOptions& AOptions) {
  QStringList walk;
  BuildChildrenOnWalk(AItem, AOptions, walk);
}

IKXFileIndexItem BuildIndex(const QString& wsPath, const TBuildIndexOptions& AOptions) {
  if (wsPath.isEmpty() || !QFileInfo::exists(wsPath)) return nullptr;
  auto root = std::make_shared<TKXFileIndexItem>(wsPath);
  BuildChildren(*root, AOptions);
  if (AOptions.OnItemAdded) AOptions.OnItemAdded(*root);
  return root;
}
