#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A ready-made modal dialog that shows a table of texts and lets the user pick one row.

#include <QDialog>
#include <QFont>
#include <QList>
#include <QStringList>

class QPushButton;
class QWidget;
class TKXNoHScrollListView;

using TArWideStrings = QStringList;

// The dialog of SelectFromList. Rows[0] holds the column captions; every further row with at
// least one text is a list entry that remembers its index in Rows, also when sorted.
class TWideStringSelectForm : public QDialog {
  Q_OBJECT

 public:
  TWideStringSelectForm(const QString& Title, const QList<TArWideStrings>& Rows, const QFont& Font, int32_t CurrentRow,
                        bool Sort, int32_t Width, int32_t Height, QWidget* parent = nullptr);

  TKXNoHScrollListView* ListView;
  QPushButton* btOK;
  QPushButton* btCancel;

  // The index in Rows of the selected entry; -1 when nothing is selected.
  int32_t SelectedRow() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ListViewChange();
  void ListViewDblClick();
  // True when the current row may be taken (another row than the current one).
  bool SelectionIsNew() const;

  int32_t FCurrentRow;
  QWidget* FPanel;
};

// Shows the dialog modally; the chosen row's index in Rows, or -1 when the user cancelled or
// chose nothing. Width and Height are given for a 96 pixels-per-inch screen and are the minimum.
int32_t SelectFromList(const QString& Title, const QList<TArWideStrings>& Rows, const QFont& Font, int32_t CurrentRow,
                       bool Sort, int32_t Width, int32_t Height);
