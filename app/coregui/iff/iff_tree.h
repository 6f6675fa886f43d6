#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A tree view of one or more chunk files: one root node per file, in which filters decide which
// chunks are shown and which can be chosen. Chooseable chunks are painted blue (bold while
// selected); containers on the way to them are shown disabled and expanded.

#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

#include "core/iff/chunk_item.h"

class TIFFStream;
class TIFFTree;

// One shown chunk and the file it belongs to.
struct TIFFTreeNode {
  TIFFStream* IFF = nullptr;
  PChunkItem Chunk = nullptr;
  TIFFTreeNode* Parent = nullptr;
  int Row = 0;
  bool Selectable = false;  // may be chosen; the other nodes are disabled
  bool Visible = false;
  bool HasChildren = false;
  bool Expanded = false;
  std::vector<std::unique_ptr<TIFFTreeNode>> Children;

  // Neither visible nor a container of anything shown.
  bool Hidden() const { return !Visible && !HasChildren; }
};

// Asks whether a chunk is shown or may be chosen; bBool comes in True.
using TITGetBool = std::function<void(TIFFTree* Sender, TIFFStream* AIFF, PChunkItem AChunk, bool& bBool)>;
// The text of a node.
using TITGetText = std::function<QString(TIFFTree* Sender, TIFFStream* AIFF, PChunkItem AChunk)>;

class TIFFTree : public QTreeView {
  Q_OBJECT

 public:
  explicit TIFFTree(QWidget* parent = nullptr);
  ~TIFFTree() override;

  // The tree does not own the streams; a stream without any chunk is not added.
  void Add(TIFFStream* AIFF, const QString& wsName);
  // Ignored when nIndex is greater than the count.
  void Insert(int32_t nIndex, TIFFStream* AIFF, const QString& wsName);
  void Remove(TIFFStream* AIFF);
  void Delete(int32_t nIndex);
  void Clear();
  // Interface of this area; no caller in the program yet.
  TIFFStream* GetIFF(int32_t nIndex) const;
  QString GetIFFName(int32_t nIndex) const;
  int32_t IFFCount() const { return int32_t(FIFFs.size()); }

  bool ShowAll() const { return FShowAll; }
  void SetShowAll(bool value);
  // A file with several top-level chunks shows under one node for the whole file.
  bool ShowAllRoots() const { return FShowAllRoots; }
  void SetShowAllRoots(bool value);

  // Filters are (group ID, type ID) pairs; data chunks have the empty type ID. A pair already
  // held is not added again.
  void AddShowFilter(const TFourChars& AGroupID, const TFourChars& ATypeID);
  void AddSelectionFilter(const TFourChars& AGroupID, const TFourChars& ATypeID);
  // Consecutive pairs; an array with an odd number of IDs is ignored entirely.
  // Interface of this area; no caller in the program yet.
  void AddShowFilters(const TChunkIDArray& AFilterArray);
  void AddSelectionFilters(const TChunkIDArray& AFilterArray);
  // Interface of this area; no caller in the program yet.
  void ClearShowFilters();
  // Interface of this area; no caller in the program yet.
  void ClearSelectionFilters();
  const TChunkIDArray& ShowFilters() const { return FShowFilters; }
  const TChunkIDArray& SelectionFilters() const { return FSelectFilters; }
  const TChunkIDArray& AllFilters() const { return FAllFilters; }

  const TIFFTreeNode* RootNode(int32_t nIndex) const;
  // The nodes that are shown and may be chosen, in tree order.
  QList<const TIFFTreeNode*> GetSelectableNodes() const;
  QList<const TIFFTreeNode*> SelectedNodes() const;
  QModelIndex IndexOfNode(const TIFFTreeNode* node) const;
  void SelectNode(const TIFFTreeNode* node);

  TITGetBool OnGetVisible;
  TITGetBool OnGetSelectable;
  TITGetText OnGetText;

 protected:
  virtual void DoGetVisible(TIFFStream* AIFF, PChunkItem AChunk, bool& bBool);
  virtual void DoGetSelectable(TIFFStream* AIFF, PChunkItem AChunk, bool& bBool);

 private:
  class TModel;
  friend class TModel;

  std::unique_ptr<TIFFTreeNode> MakeRoot(TIFFStream* AIFF);
  void InitNode(TIFFTreeNode& node);
  bool IsSelectableChunk(TIFFStream* AIFF, PChunkItem AChunk);
  bool SelectableBelow(TIFFStream* AIFF, PChunkItem AChunk);
  void AddFilter(TChunkIDArray& filters, const TFourChars& AGroupID, const TFourChars& ATypeID);
  // Builds every node again after a change of files, filters or options.
  void Rebuild();
  void ApplyViewState(const TIFFTreeNode& node);

  QList<TIFFStream*> FIFFs;
  QStringList FIFFNames;
  std::vector<std::unique_ptr<TIFFTreeNode>> FRoots;  // parallel to FIFFs
  bool FShowAll = false;
  bool FShowAllRoots = false;
  TChunkIDArray FShowFilters;
  TChunkIDArray FSelectFilters;
  TChunkIDArray FAllFilters;
  TModel* FModel;
};
