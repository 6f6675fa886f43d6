#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame of a page without frame class of its own: a column of links, one per sub-page; a
// link selects its sub-page in the settings window's tree.

#include "coregui/uibase/settings_frame.h"

#include <vector>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TSettingsPage;

class TLinkedSettingsFrame : public TSettingsFrame {
  Q_OBJECT

 public:
  explicit TLinkedSettingsFrame(QWidget* parent = nullptr);
  // The page of the node (the root page for a null node) and the tree whose child nodes the links
  // select; replaces the links of an earlier call.
  void SetConnections(TSettingsPage* page, QTreeWidget* tree, QTreeWidgetItem* node);
  const std::vector<QLabel*>& Links() const { return FLinks; }

 private:
  void FollowLink(int32_t index);

  QTreeWidget* FTree = nullptr;
  QTreeWidgetItem* FNode = nullptr;
  std::vector<QLabel*> FLinks;
};
