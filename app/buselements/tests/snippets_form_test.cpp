// The snippets window: filled once by the script module for the current row's sources, node ids
// of its own, its marks and toggles, and the insertion of a snippet at the filter editor's caret.

#include "buselements/datagrid/data_grid_frame.h"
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

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

class SnippetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCANGridColumns();
    RegisterProxyClassesInProgramOrder();
    FFrame.Rows().SetSourceName(1, QStringLiteral("Motor"));
    ASSERT_TRUE(FFrame.Add(CANGridTestData(), 1));
    FFrame.SetFilter(true);
    FFrame.FilterPanel()->ExpressionBox()->click();
  }
  static QStringList TopLevel(const QTreeWidget& tree) {
    QStringList captions;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) captions << tree.topLevelItem(i)->text(0);
    return captions;
  }
  TDataGridFrame FFrame;
};

TEST_F(SnippetsTest, TheModuleFillsEveryCategoryAndTheRowsSourcesOnce) {
  FFrame.ShowSnippets();
  TSnippetsForm* form = FFrame.SnippetsForm();
  ASSERT_NE(form, nullptr);
  const QStringList top = TopLevel(*form->Tree());
  for (uint32_t id = KXID_LUA_VARIABLES; id <= KXID_LUA_LIBRARIES; ++id) EXPECT_TRUE(top.contains(UIString(id))) << id;
  QTreeWidgetItem* variables = form->Tree()->topLevelItem(0);
  ASSERT_EQ(variables->text(0), UIString(KXID_LUA_VARIABLES));
  ASSERT_GT(variables->childCount(), 0);
  QTreeWidgetItem* motor = variables->child(0);
  EXPECT_EQ(motor->text(0), QStringLiteral("Motor"));
  QStringList proxies;
  for (int i = 0; i < motor->childCount(); ++i) proxies << motor->child(i)->text(0);
  EXPECT_TRUE(proxies.contains(QStringLiteral("CAN")) && proxies.contains(QStringLiteral("J1939")))
      << proxies.join(u',').toStdString();
  EXPECT_TRUE(variables->isExpanded());
  if (qEnvironmentVariableIsSet("LUMETRA_SNIPPETS_SHOT")) {
    form->resize(640, 480);
    form->grab().save(qEnvironmentVariable("LUMETRA_SNIPPETS_SHOT"));
  }
  const int count = form->Tree()->topLevelItemCount();
  FFrame.ShowSnippets();
  EXPECT_EQ(form->Tree()->topLevelItemCount(), count) << "filled only once";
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
  form.DoubleClickNode(node, 0);
  EXPECT_TRUE(node->isExpanded());
  form.DoubleClickNode(node, 0);
  EXPECT_FALSE(node->isExpanded());
  form.DoubleClickNode(node->child(1), 0);
  EXPECT_EQ(inserted, QStringList{QStringLiteral("x")});
}

TEST_F(SnippetsTest, ASnippetGoesToTheCaretWithItsMarkedBlankAndTheLinesIndent) {
  TDataGridFilterPanel& panel = *FFrame.FilterPanel();
  const struct {
    const char* before;
    int caret;
    const char* snippet;
    const char* after;
    int caretAfter;
    bool multiLine;
  } cases[] = {
      {"CAN", 3, "and ", "CAN and ", 8, false},
      {"CAN.", 4, "ID ", "CAN.ID ", 7, false},
      {"x ", 2, "== ", "x == ", 5, false},
      {"", 0, "a b c", "a b c", 2, false},
      {"  x", 3, "if  then\nend", "  xif  then\n  end", 6, true},
  };
  for (const auto& c : cases) {
    if (panel.MultiLineBox()->isChecked()) panel.MultiLineBox()->click();
    panel.FilterText()->setText(QString::fromUtf8(c.before));
    panel.FilterText()->setCursorPosition(c.caret);
    if (c.multiLine) {
      panel.MultiLineBox()->click();
      QTextCursor cursor = panel.MultiLineText()->textCursor();
      cursor.setPosition(c.caret);
      panel.MultiLineText()->setTextCursor(cursor);
    }
    panel.InsertSnippet(QString::fromUtf8(c.snippet));
    EXPECT_EQ(panel.MultiLineBox()->isChecked(), c.multiLine) << c.snippet;
    if (c.multiLine) {
      EXPECT_EQ(panel.MultiLineText()->toPlainText().toStdString(), c.after);
      EXPECT_EQ(panel.MultiLineText()->textCursor().position(), c.caretAfter) << c.snippet;
    } else {
      EXPECT_EQ(panel.FilterText()->text().toStdString(), c.after);
      EXPECT_EQ(panel.FilterText()->cursorPosition(), c.caretAfter) << c.snippet;
    }
  }
}

}  // namespace
