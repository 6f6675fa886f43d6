/*
 * Shows a tree of snippets whose nodes carry their snippet and help target as item data. AddNode
 * fills it and returns ids that later calls pass as parent or to FullExpand. The tree's signals
 * lead to ClickNode, which opens help, and DoubleClickNode, which toggles a category or passes a
 * snippet to OnSnippetClick.
 */
#include "buselements/datagrid/filters/snippets_form.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/application_help.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/link_opening.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSnippetRole = Qt::UserRole, kSnippetHelpRole = Qt::UserRole + 1;

// A snippet shown as caption: every run of control characters one blank.
QString SnippetCaption(const QString& snippet) {
  // Built once and shared by later calls; a line break followed by two tabs becomes a single
  // blank.
  static const QRegularExpression controls(QStringLiteral("[\\x00-\\x1F\\x7F-\\x9F]+"));
  return QString(snippet).replace(controls, QStringLiteral(" "));
}

}  // namespace

TSnippetsForm::TSnippetsForm(QWidget* owner) : TOwnForm(owner) {
  SetAlwaysOnTop(true);
  setWindowTitle(UIString(KXID_LUA_SNIPPETS));
  FTree = new QTreeWidget(this);
  FTree->setColumnCount(3);
  FTree->setHeaderHidden(true);
  FTree->setIndentation(10);
  // The first column is the one to take the spare width, so the last must not stretch as well.
  FTree->header()->setStretchLastSection(false);
  FTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  // Lets the help column be as narrow as the 30 pixels set below, even where the style's own
  // minimum is larger.
  FTree->header()->setMinimumSectionSize(30);
  FTree->setColumnWidth(1, 100);
  FTree->setColumnWidth(2, 30);
  FTree->setMinimumWidth(530);
  connect(FTree, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item, int column) { ClickNode(item, column); });
  // A category's double click toggles it (DoubleClickNode); the view's own toggle would undo it.
  FTree->setExpandsOnDoubleClick(false);
  connect(FTree, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int column) { DoubleClickNode(item, column); });

  auto* alwaysOnTop = new QCheckBox(AlwaysOnTopAction()->text(), this);
  // Set before the signal is connected, so showing the present state does not call SetAlwaysOnTop
  // again.
  alwaysOnTop->setChecked(AlwaysOnTop());
  connect(alwaysOnTop, &QCheckBox::toggled, this, [this](bool on) { SetAlwaysOnTop(on); });
  auto* close = new QPushButton(UIString(KXID_CLOSE), this);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* help = new QPushButton(UIString(KXID_HELP), this);
  connect(help, &QPushButton::clicked, this, [this] { Help(); });
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(alwaysOnTop);
  bottom->addStretch(1);
  bottom->addWidget(help);
  bottom->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FTree, 1);
  layout->addLayout(bottom);
}

int64_t TSnippetsForm::AddNode(int64_t parent, const QString& caption, const QString& snippet, const QVariant& help,
                               const QString& comment) {
  // An id is the node's position in FNodes plus one. With three nodes, parents 0 to 3 are
  // accepted, and 4 or -1 returns -1 without adding anything.
  if (parent < 0 || parent > int64_t(FNodes.size())) return -1;
  auto* item = parent == 0 ? new QTreeWidgetItem(FTree) : new QTreeWidgetItem(FNodes[size_t(parent - 1)]);
  item->setText(0, caption.isEmpty() ? SnippetCaption(snippet) : caption);
  item->setText(1, comment);
  // The mark tells the kinds of help apart: an arrow for a string, which ClickNode opens as a URL,
  // a question mark for any other value, which it reads as a help context number, and none without
  // help.
  item->setText(2, !help.isValid()                       ? QString()
                   : help.typeId() == QMetaType::QString ? QStringLiteral("\u2197")
                                                         : QStringLiteral("\u2753"));
  item->setData(0, kSnippetRole, snippet);
  item->setData(0, kSnippetHelpRole, help);
  // A node without a snippet is a category, shown in bold; DoubleClickNode makes the same
  // distinction.
  if (snippet.isEmpty()) {
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
  }
  // Nodes are only ever appended, so ids already handed out keep naming the same item.
  FNodes.push_back(item);
  return int64_t(FNodes.size());
}

bool TSnippetsForm::FullExpand(int64_t node) {
  if (node == 0) {
    FTree->expandAll();
    return true;
  }
  if (node < 0 || node > int64_t(FNodes.size())) return false;
  // Expands the node and everything below it; nodes above it stay as they are, so it can remain
  // hidden in a collapsed parent.
  FTree->expandRecursively(FTree->indexFromItem(FNodes[size_t(node - 1)]));
  return true;
}

void TSnippetsForm::ClickNode(QTreeWidgetItem* item, int column) {
  if (item == nullptr || column != 2) return;
  const QVariant help = item->data(0, kSnippetHelpRole);
  if (!help.isValid()) return;
  if (help.typeId() == QMetaType::QString)
    OpenURL(help.toString());
  else
    ShowApplicationHelp(int32_t(help.toLongLong()));
}

void TSnippetsForm::DoubleClickNode(QTreeWidgetItem* item, int column) {
  if (item == nullptr) return;
  if (column == 2) {
    ClickNode(item, column);
    return;
  }
  const QString snippet = item->data(0, kSnippetRole).toString();
  // OnSnippetClick may be unset, and calling an empty std::function would throw, so a snippet's
  // double click then does nothing.
  if (snippet.isEmpty())
    item->setExpanded(!item->isExpanded());
  else if (OnSnippetClick)
    OnSnippetClick(snippet);
}
