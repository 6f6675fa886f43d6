// SPDX-License-Identifier: GPL-3.0-or-later
// The snippets window: filled once by the script module for the current row's sources with the
// names filters read, node ids of its own, its marks and toggles, and the insertion of a snippet
// at the filter editor's caret, as the user types, clicks and double-clicks.

#include "buselements/datagrid/data_grid_frame.h"
#include "buselements/datagrid/data_grid_model.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/filters/filter_panel.h"
#include "buselements/datagrid/filters/snippets_form.h"
#include "buselements/tests/can_grid_test_data.h"
#include "buselements/tests/lua_row_test_support.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

namespace {

// The first node whose caption begins so, depth first, below node (null: in the whole tree).
QTreeWidgetItem* FindNode(const QTreeWidget& tree, const QString& caption, const QTreeWidgetItem* node = nullptr) {
  const int count = node ? node->childCount() : tree.topLevelItemCount();
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* child = node ? node->child(i) : tree.topLevelItem(i);
    if (child->text(0).startsWith(caption)) return child;
    if (QTreeWidgetItem* found = FindNode(tree, caption, child)) return found;
  }
  return nullptr;
}

QStringList Children(const QTreeWidgetItem* node) {
  QStringList captions;
  for (int i = 0; node && i < node->childCount(); ++i) captions << node->child(i)->text(0);
  return captions;
}

// A double click of the mouse on the node's caption as it reaches the view: a press and a
// release, then the second press as a double click and its release.
void DoubleClick(QTreeWidget& tree, QTreeWidgetItem* node) {
  ASSERT_NE(node, nullptr);
  tree.scrollToItem(node);
  const QPoint at = tree.visualRect(tree.indexFromItem(node)).center();
  QTest::mousePress(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(tree.viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A grid of CAN frames shown with its filter panel in Lua mode.
class SnippetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCANGridColumns();
    RegisterProxyClassesInProgramOrder();
    FFrame.Rows().SetSourceName(1, QStringLiteral("Motor"));
    ASSERT_TRUE(FFrame.Add(CANGridTestData(), 1));
    FFrame.SetFilter(true);
    FFrame.resize(900, 400);
    FFrame.show();
    QTest::mouseClick(Panel().ExpressionBox(), Qt::LeftButton);
    ASSERT_TRUE(Panel().ExpressionBox()->isChecked());
  }
  static QStringList TopLevel(const QTreeWidget& tree) {
    QStringList captions;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) captions << tree.topLevelItem(i)->text(0);
    return captions;
  }
  TDataGridFilterPanel& Panel() { return *FFrame.FilterPanel(); }
  // The snippets button clicked: the window, filled at its first opening.
  QTreeWidget& OpenSnippets() {
    QTest::mouseClick(Panel().SnippetsButton(), Qt::LeftButton);
    EXPECT_NE(FFrame.SnippetsForm(), nullptr);
    return *FFrame.SnippetsForm()->Tree();
  }
  TDataGridFrame FFrame;
};

TEST_F(SnippetsTest, TheModuleFillsEveryCategoryAndTheRowsSourcesOnce) {
  QTreeWidget& tree = OpenSnippets();
  const QStringList top = TopLevel(tree);
  for (uint32_t id = KXID_LUA_VARIABLES; id <= KXID_LUA_LIBRARIES; ++id) EXPECT_TRUE(top.contains(UIString(id))) << id;
  QTreeWidgetItem* variables = tree.topLevelItem(0);
  ASSERT_EQ(variables->text(0), UIString(KXID_LUA_VARIABLES));
  EXPECT_EQ(Children(variables), QStringList({"Row", "Motor"}));
  EXPECT_TRUE(Children(variables->child(0)).contains(QStringLiteral("Row.TimeStamp ")))
      << Children(variables->child(0)).join(u',').toStdString();
  const QStringList motor = Children(variables->child(1));
  for (const char* name : {"Motor.Color ", "Motor._Valid ", "CAN", "J1939", "CANopen"})
    EXPECT_TRUE(motor.contains(QString::fromLatin1(name))) << name << ": " << motor.join(u',').toStdString();
  EXPECT_TRUE(variables->isExpanded());
  if (qEnvironmentVariableIsSet("LUMETRA_SNIPPETS_SHOT")) {
    FFrame.SnippetsForm()->resize(640, 480);
    FFrame.SnippetsForm()->grab().save(qEnvironmentVariable("LUMETRA_SNIPPETS_SHOT"));
  }
  const int count = tree.topLevelItemCount();
  OpenSnippets();
  EXPECT_EQ(tree.topLevelItemCount(), count) << "filled only once";
}

// The names the window offers are those a filter reads: an element by its bare name where that
// reaches it (CAN.ID), the second source's through its own name, a word's fields (UART.Data); and
// each of them, inserted and committed, filters without an error.
TEST(SnippetsNames, EachSourceOfTheRowIsListedWithTheFieldsAFilterReads) {
  RegisterCANGridColumns();
  RegisterProxyClassesInProgramOrder();
  TDataGridFrame frame;
  frame.SetMode(dgmCommonRows);
  frame.Rows().SetSourceName(1, QStringLiteral("Motor"));
  frame.Rows().SetSourceName(2, QStringLiteral("Gear box"));
  ASSERT_TRUE(frame.Add(CANGridTestData(CANFramesOf({{0x123, false, 2, 0xAB}})), 1));
  ASSERT_TRUE(frame.Add(CANGridTestData(CANFramesOf({{0x456, false, 1, 0xCD}})), 2));
  ASSERT_EQ(frame.Rows().RowCount(), 1);
  frame.SetFilter(true);
  frame.FilterPanel()->ExpressionBox()->click();
  frame.ShowSnippets();
  const QTreeWidget& tree = *frame.SnippetsForm()->Tree();
  const auto fields = [&](const char* source, const char* proxy) {
    return Children(FindNode(tree, QString::fromLatin1(proxy), FindNode(tree, QString::fromLatin1(source))));
  };
  EXPECT_TRUE(fields("Motor", "CAN").contains(QStringLiteral("CAN.ID ")))
      << fields("Motor", "CAN").join(u',').toStdString();
  EXPECT_TRUE(fields("Motor", "CAN").contains(QStringLiteral("CAN.Data ")));
  EXPECT_TRUE(fields("Gear box", "CAN").contains(QStringLiteral("Row.Sources[\"Gear box\"].CAN.ID ")))
      << fields("Gear box", "CAN").join(u',').toStdString();
  EXPECT_TRUE(Children(FindNode(tree, QStringLiteral("Flags"), FindNode(tree, QStringLiteral("CAN"))))
                  .contains(QStringLiteral("CAN.Flags.ErrorAck ")));
  // Every offered name, as a filter: the two sources' identifiers where they are the names'.
  // Each offered name, with the kind of value it had when the window was filled (its comment).
  QList<QPair<QString, QString>> names;
  const std::function<void(const QTreeWidgetItem*)> collect = [&](const QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
      if (node->child(i)->childCount() == 0)
        names.append({node->child(i)->text(0).trimmed(), node->child(i)->text(1)});
      else
        collect(node->child(i));
  };
  collect(tree.topLevelItem(0));
  EXPECT_GT(names.size(), 20);
  TDataGridLuaGridRow& row = frame.RowFilter().LuaRow();
  const TGridRowData data = frame.Rows().RowData(0);
  row.SetRow(frame.Rows().RowId(0), &data, frame.Rows().SourceElements(0));
  for (const auto& [name, kind] : names) {
    const TLuaCallResult result =
        RunLuaFilter(frame.RowFilter().Lua(), QStringLiteral("return type(%1) == '%2'").arg(name, kind));
    EXPECT_TRUE(result.Ok && result.Truthy) << name.toStdString() << ": " << result.Error.toStdString();
  }
  row.SetRow(0, nullptr, {});
  frame.RowFilter().SetText(QStringLiteral("CAN.ID == 0x123 and Row.Sources[\"Gear box\"].CAN.ID == 0x456"));
  frame.RowFilter().UpdateFiltering();
  EXPECT_TRUE(frame.RowFilter().Valid() && frame.RowFilter().EvalError().isEmpty());
  EXPECT_EQ(frame.Model()->rowCount(), 1);

  TDataGridFrame serial;
  serial.Rows().SetSourceName(3, QStringLiteral("Serial"));
  std::vector<TUARTMessage> words(2, TUARTMessage{});
  words[0].Data = uint16_t(0x8000 | 0x55);
  ASSERT_TRUE(serial.Add(RecordGridTestData(words, 0), 3));
  serial.SetFilter(true);
  serial.FilterPanel()->ExpressionBox()->click();
  serial.ShowSnippets();
  const QStringList uart = Children(FindNode(*serial.SnippetsForm()->Tree(), QStringLiteral("UART"),
                                             FindNode(*serial.SnippetsForm()->Tree(), QStringLiteral("Serial"))));
  EXPECT_TRUE(uart.contains(QStringLiteral("UART.Data "))) << uart.join(u',').toStdString();
}

// Node integers used to be tree addresses: any number a script passed was taken for a node.
TEST_F(SnippetsTest, ANodeIdTheWindowNeverGaveOutIsAnArgumentError) {
  FFrame.ShowSnippets();
  for (const char* call : {"add_snippets_tree_node(123456789, 'x')", "add_snippets_tree_node(-1, 'x')",
                           "fullexpand_snippets_tree_node(987654321)"}) {
    const TLuaCallResult result = RunLuaFilter(FFrame.RowFilter().Lua(), QString::fromUtf8(call));
    EXPECT_FALSE(result.Ok) << call;
    EXPECT_TRUE(result.Error.endsWith(QStringLiteral("argument")) || result.Error.endsWith(QStringLiteral("arguments")))
        << call << ": " << result.Error.toStdString();
  }
  const TLuaCallResult added =
      RunLuaFilter(FFrame.RowFilter().Lua(), QStringLiteral("add_snippets_tree_node(1, 'mine') > 1"));
  EXPECT_TRUE(added.Ok && added.Truthy) << added.Error.toStdString();
}

TEST_F(SnippetsTest, AFailingFillerRaisesItsErrorAndTheWindowIsNotFilledAgain) {
  lua_State* L = FFrame.RowFilter().Lua().L();
  lua_pushnil(L);
  lua_setglobal(L, "filter_fill_snippets_tree");
  try {
    FFrame.ShowSnippets();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Lua error in 'filter_fill_snippets_tree': '")))
        << e.Message().toStdString();
  }
  ASSERT_NE(FFrame.SnippetsForm(), nullptr);
  EXPECT_NO_THROW(FFrame.ShowSnippets());
}

TEST(SnippetsPlacement, TheWindowOpensAtTheRightOfItsGridsWindowAndStaysOnTheDesktop) {
  RegisterCANGridColumns();
  RegisterProxyClassesInProgramOrder();
  const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  const struct {
    const char* name;
    QRect host;
    bool clampedRight, clampedDown;
  } cases[] = {
      {"inside", QRect(desktop.x() - 200, desktop.y() + 20, 200, 300), false, false},
      {"beyond the right edge", QRect(desktop.right() - 300, desktop.y() + 20, 280, 300), true, false},
      {"beyond the bottom edge", QRect(desktop.x() - 200, desktop.bottom() - 40, 200, 300), false, true},
  };
  for (const auto& c : cases) {
    QWidget host;
    host.setGeometry(c.host);
    auto* frame = new TDataGridFrame(&host);
    (new QVBoxLayout(&host))->addWidget(frame);
    ASSERT_TRUE(frame->Add(CANGridTestData(), 1));
    frame->SetFilter(true);
    frame->FilterPanel()->ExpressionBox()->click();
    host.show();
    host.layout()->activate();
    frame->ShowSnippets();
    const QWidget* form = frame->SnippetsForm();
    const QToolButton* add = frame->FilterPanel()->SnippetsButton();
    const int left = host.x() + host.width() - 14, top = add->mapToGlobal(QPoint(0, add->y())).y();
    ASSERT_EQ(left + form->width() > desktop.x() + desktop.width(), c.clampedRight) << c.name;
    ASSERT_EQ(top + form->height() > desktop.y() + desktop.height(), c.clampedDown) << c.name;
    EXPECT_EQ(form->x(), c.clampedRight ? desktop.x() + desktop.width() - form->width() : left) << c.name;
    EXPECT_EQ(form->y(), c.clampedDown ? desktop.y() + desktop.height() - form->height() : top) << c.name;
    EXPECT_LE(form->x() + form->width(), desktop.x() + desktop.width()) << c.name;
    EXPECT_LE(form->y() + form->height(), desktop.y() + desktop.height()) << c.name;
  }
}

TEST(SnippetsForm, NodesShowTheirCaptionsMarksAndToggle) {
  TSnippetsForm form;
  const int64_t category = form.AddNode(0, QStringLiteral("Category"), QString());
  const int64_t joined = form.AddNode(category, QString(), QStringLiteral("a\r\nb"), QVariant(qlonglong(0)));
  const int64_t link = form.AddNode(category, QStringLiteral("link"), QStringLiteral("x"), QVariant(QString()));
  EXPECT_EQ(form.AddNode(99, QStringLiteral("no parent"), QString()), -1);
  QTreeWidgetItem* node = form.Tree()->topLevelItem(0);
  EXPECT_TRUE(node->font(0).bold());
  EXPECT_EQ(node->child(0)->text(0), QStringLiteral("a b"));
  EXPECT_EQ(node->child(0)->text(2), QStringLiteral("\u2753"));
  EXPECT_EQ(node->child(1)->text(2), QStringLiteral("\u2197"));
  EXPECT_FALSE(node->child(1)->font(0).bold());
  EXPECT_EQ(joined + 1, link);
  QStringList inserted;
  form.OnSnippetClick = [&](const QString& s) { inserted << s; };
  form.show();
  // The view expands a node on a double click of its own, which undid the window's toggle.
  DoubleClick(*form.Tree(), node);
  EXPECT_TRUE(node->isExpanded());
  DoubleClick(*form.Tree(), node);
  EXPECT_FALSE(node->isExpanded());
  DoubleClick(*form.Tree(), node);
  DoubleClick(*form.Tree(), node->child(1));
  EXPECT_EQ(inserted, QStringList{QStringLiteral("x")});
}

// Text typed into the filter field, the caret perhaps moved with the keys, then a snippet of the
// shipped module double-clicked: it lands at the caret with its marked blank, a blank before it
// after a letter, and, when it has several lines, in the multi-line field with the line's indent.
TEST_F(SnippetsTest, ASnippetGoesToTheCaretWithItsMarkedBlankAndTheLinesIndent) {
  const QString statement = QStringLiteral("if  then");
  const struct {
    const char* typed;
    int left;  // presses of the left arrow after typing
    QString snippet;
    const char* after;
    int caretAfter;
    bool multiLine;
  } cases[] = {
      {"CAN", 0, QStringLiteral("and "), "CAN and ", 8, false},
      {"x  y", 3, QStringLiteral("and "), "x and   y", 6, false},
      {"x ", 0, QStringLiteral("== "), "x == ", 5, false},
      {"CAN.ID == 5 and ", 0, statement, "CAN.ID == 5 and if  then\n  return true\nend\nreturn false", 19, true},
      {"  CAN.ID == 5 and ", 0, statement, "  CAN.ID == 5 and if  then\n    return true\n  end\n  return false", 21,
       true},
      {"not  == 1", 5, QStringLiteral("CAN.ID "), "not CAN.ID  == 1", 11, false},
  };
  QTreeWidget& tree = OpenSnippets();
  for (const auto& c : cases) {
    if (Panel().MultiLineBox()->isChecked()) QTest::mouseClick(Panel().MultiLineBox(), Qt::LeftButton);
    Panel().FilterText()->clear();
    QTest::keyClicks(Panel().FilterText(), QString::fromUtf8(c.typed));
    for (int i = 0; i < c.left; ++i) QTest::keyClick(Panel().FilterText(), Qt::Key_Left);
    DoubleClick(tree, FindNode(tree, c.snippet));
    EXPECT_EQ(Panel().MultiLineBox()->isChecked(), c.multiLine) << c.typed;
    if (c.multiLine) {
      EXPECT_EQ(Panel().MultiLineText()->toPlainText().toStdString(), c.after);
      EXPECT_EQ(Panel().MultiLineText()->textCursor().position(), c.caretAfter) << c.typed;
    } else {
      EXPECT_EQ(Panel().FilterText()->text().toStdString(), c.after);
      EXPECT_EQ(Panel().FilterText()->cursorPosition(), c.caretAfter) << c.typed;
    }
  }
  // A name inserted, the rest typed where the keyboard now is, Enter: the filter shows the one
  // row of that identifier.
  ASSERT_FALSE(Panel().MultiLineBox()->isChecked());
  Panel().FilterText()->clear();
  tree.window()->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), tree.window());
  DoubleClick(tree, FindNode(tree, QStringLiteral("CAN.ID ")));
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), Panel().FilterText());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("== 0x123"));
  QTest::keyClick(Panel().FilterText(), Qt::Key_Return);
  EXPECT_EQ(Panel().FilterText()->text(), QStringLiteral("CAN.ID == 0x123"));
  EXPECT_EQ(FFrame.Model()->rowCount(), 1);
}

// A category double-clicked with the mouse closes, and opens again; nothing is inserted.
TEST_F(SnippetsTest, ADoubleClickOnACategoryExpandsOrCollapsesIt) {
  QTreeWidget& tree = OpenSnippets();
  QTreeWidgetItem* category = FindNode(tree, UIString(KXID_LUA_LOGICAL_OPERATORS));
  ASSERT_NE(category, nullptr);
  ASSERT_TRUE(category->isExpanded());
  DoubleClick(tree, category);
  EXPECT_FALSE(category->isExpanded());
  DoubleClick(tree, category);
  EXPECT_TRUE(category->isExpanded());
  EXPECT_TRUE(Panel().FilterText()->text().isEmpty());
}

}  // namespace
