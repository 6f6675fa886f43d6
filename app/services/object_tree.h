#pragma once
// The object tree of the side panel: the objects of the signal graph by kind. Its rows are
// filled by whoever follows the active-object list; the tree itself only shows them.

#include <QTreeWidget>

class TVTObjectTree : public QTreeWidget {
  Q_OBJECT

 public:
  explicit TVTObjectTree(QWidget* parent = nullptr);
};
