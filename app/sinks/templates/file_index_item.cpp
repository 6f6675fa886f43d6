#include "sinks/templates/file_index_item.h"

#include <QFileInfo>

#include <algorithm>

TKXFileIndexItem::TKXFileIndexItem(const QString& wsFilename) : FFilename(wsFilename) {}

TKXFileIndexItem::TKXFileIndexItem(const TKXFileIndexItem& AItem, TKXFileIndexItemCreateOptions AOptions)
    : FData((AOptions & fiNoData) ? nullptr : AItem.FData), FFilename(AItem.FFilename) {}

IKXFileIndexItem TKXFileIndexItem::GetChild(int32_t nIndex) const {
  if (nIndex < 0 || nIndex >= GetChildCount()) return nullptr;
  return FChildren[static_cast<size_t>(nIndex)];
}

int32_t TKXFileIndexItem::GetChildCount() const { return static_cast<int32_t>(FChildren.size()); }

QString TKXFileIndexItem::GetBasename() const { return QFileInfo(FFilename).fileName(); }

void TKXFileIndexItem::AddChild(IKXFileIndexItem AChild) { FChildren.push_back(std::move(AChild)); }

void TKXFileIndexItem::MoveChild(int32_t nIndexFrom, int32_t nIndexTo) {
  const int32_t count = GetChildCount();
  if (nIndexFrom == nIndexTo || nIndexFrom < 0 || nIndexTo < 0 || nIndexFrom >= count || nIndexTo >= count) return;
  auto from = FChildren.begin() + nIndexFrom;
  auto to = FChildren.begin() + nIndexTo;
  if (nIndexFrom < nIndexTo)
    std::rotate(from, from + 1, to + 1);
  else
    std::rotate(to, from, from + 1);
}
