/*
 * Builds a column of links to the children of a page; a click makes the tree item with the same
 * index current. Tree items and page children must therefore be in the same order.
 */
#include "services/settingspages/linked_settings_frame.h"

#include "coregui/uibase/dpi_scaling.h"
#include "services/settingspages/settings_page.h"

#include <QLabel>
#include <QTreeWidget>

TLinkedSettingsFrame::TLinkedSettingsFrame(QWidget* parent) : TSettingsFrame(parent) {
  setWidget(new QWidget);
  setWidgetResizable(true);
}

void TLinkedSettingsFrame::SetConnections(TSettingsPage* page, QTreeWidget* tree, QTreeWidgetItem* node) {
  // Done before the null check, so a null page leaves an empty column.
  for (QLabel* link : FLinks) delete link;
  FLinks.clear();
  FTree = tree;
  FNode = node;
  if (!page) return;
  QWidget* area = widget();
  int32_t top = ScaleForDpi(10);
  for (int32_t i = 0; i < page->Count(); ++i) {
    auto* link = new QLabel(area);
    link->setObjectName(QStringLiteral("Link%1").arg(i));
    // The caption is escaped because the label text is HTML, and inserted last so that a "%1"
    // inside it is not replaced.
    link->setText(QStringLiteral("<a href=\"%1\" style=\"color:blue\">%2</a>")
                      .arg(i)
                      .arg(page->Child(i)->Caption().toHtmlEscaped()));
    link->adjustSize();
    link->move(ScaleForDpi(10), top);
    link->show();
    top += link->height() + ScaleForDpi(5);
    connect(link, &QLabel::linkActivated, this, [this, i] { FollowLink(i); });
    FLinks.push_back(link);
  }
  area->setMinimumHeight(top);
}

void TLinkedSettingsFrame::FollowLink(int32_t index) {
  if (!FTree) return;
  QTreeWidgetItem* child = FNode ? FNode->child(index) : FTree->topLevelItem(index);
  if (!child) return;
  FTree->setFocus();
  FTree->setCurrentItem(child);
}
