#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The window of ready-made Lua filter pieces: a tree the script module fills, with a comment
// and a help mark per node; a double click on a snippet hands it to the filter editor. Nodes
// are named by the window's own ids, never by addresses, so a script can name no other node.

#include "coregui/uibase/own_form.h"

#include <QVariant>

#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

class TSnippetsForm : public TOwnForm {
 public:
  static constexpr int32_t kHelpContext = 653;

  explicit TSnippetsForm(QWidget* owner = nullptr);

  QTreeWidget* Tree() const { return FTree; }
  // parent 0: the top level. The new node's id, from 1; -1 when parent is no node of this tree.
  int64_t AddNode(int64_t parent, const QString& caption, const QString& snippet, const QVariant& help = {},
                  const QString& comment = {});
  // 0: the whole tree; false when node is no node of this tree.
  bool FullExpand(int64_t node);
  // What a click on the help column and a double click do.
  void ClickNode(QTreeWidgetItem* item, int column);
  void DoubleClickNode(QTreeWidgetItem* item, int column);

  std::function<void(const QString& snippet)> OnSnippetClick;

 protected:
  int32_t GetHelpContext() const override { return kHelpContext; }

 private:
  QTreeWidget* FTree;
  std::vector<QTreeWidgetItem*> FNodes;  // id - 1
};
