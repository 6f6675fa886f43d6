#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A node of an in-memory tree of files and folders below one starting folder. Items are shared
// between trees (the compatible index holds the very file items of the full index), hence
// reference counted; each carries the caller's value in Data.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace SetFileRoutines {
class TKXFileInfo;
}
class TKXFileIndexItem;

using IKXFileIndexItem = std::shared_ptr<TKXFileIndexItem>;
// The caller's value: in the quick setup index a folder or template description, or none.
using TKXFileIndexData = std::shared_ptr<const SetFileRoutines::TKXFileInfo>;

enum TKXFileIndexItemCreateOption : uint32_t { fiNoChildren = 1u << 0, fiNoData = 1u << 1 };
using TKXFileIndexItemCreateOptions = uint32_t;

class TKXFileIndexItem {
 public:
  explicit TKXFileIndexItem(const QString& wsFilename);
  // A copy of another item's file name and, unless fiNoData, its data; children are never copied.
  TKXFileIndexItem(const TKXFileIndexItem& AItem, TKXFileIndexItemCreateOptions AOptions);

  // Null when the index lies outside 0..ChildCount-1.
  IKXFileIndexItem GetChild(int32_t nIndex) const;
  int32_t GetChildCount() const;
  TKXFileIndexData GetData() const { return FData; }
  void SetData(TKXFileIndexData AData) { FData = std::move(AData); }
  QString GetBasename() const;
  const QString& GetFilename() const { return FFilename; }

  void AddChild(IKXFileIndexItem AChild);
  // Moves one child, shifting those between by one place; nothing when equal or out of range.
  void MoveChild(int32_t nIndexFrom, int32_t nIndexTo);

 private:
  std::vector<IKXFileIndexItem> FChildren;
  TKXFileIndexData FData;
  QString FFilename;
};
