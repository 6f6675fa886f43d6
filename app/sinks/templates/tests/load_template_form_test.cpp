#include "sinks/templates/load_template_form.h"
#include "sinks/templates/quick_setup_index.h"
#include "sinks/templates/template_tile.h"
#include "sinks/templates/tests/template_files.h"

#include "coregui/uibase/link_opening.h"
#include "core/resources/kx_strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace templatetest;
using chunktest::Data;

namespace {

class LoadTemplateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeKXStrings();
    ClearLastSelectedItems();
    tree.File("A/KXDirInfo.kxi", ChunkFile("DINF", {Text("TITL", "Folder A")}));
    for (const char* name : {"A/a1.kxf", "A/a2.kxf", "A/a3.kxf", "B/b1.kxf", "top.kxf"})
      tree.File(name, ChunkFile("SETS", {Text("TITL", QString(name) + " title"), Text("DESC", "Text"),
                                         Text("URL ", "https://example.com/"), Data("PNG ", Png())}));
    all = BuildIndex(tree.dir.path(), QuickSetupIndexOptions());
  }
  void TearDown() override { ClearLastSelectedItems(); }

  static QStringList Selected(const TLoadMeasurementTemplateForm& form) {
    QStringList names;
    for (const IKXFileIndexItem& item : form.SelectedItems()) names << item->GetBasename();
    return names;
  }
  static TUserControl* Tile(const TLoadMeasurementTemplateForm& form, size_t column, size_t row) {
    return form.Columns().at(column).at(row);
  }
  static TUserControl* SelectedTile(const TLoadMeasurementTemplateForm& form, size_t column) {
    for (TUserControl* tile : form.Columns().at(column))
      if (tile->Selected()) return tile;
    return nullptr;
  }
  static void Key(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
  }
  static void Mouse(QWidget* target, QEvent::Type type) {
    const QPointF at(5, 5);
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

  TemplateTree tree;
  IKXFileIndexItem all;
};

}  // namespace

TEST_F(LoadTemplateFormTest, FirstRunDescendsThenTheRememberedPathReturns) {
  {
    TLoadMeasurementTemplateForm form;
    form.SetRootItemAll(all);
    form.show();
    EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));
    EXPECT_EQ(form.Filename(), tree.Path("A/a1.kxf"));
    EXPECT_TRUE(form.btOK->isEnabled());
    EXPECT_TRUE(Tile(form, 0, 0)->IsCategory());
    EXPECT_EQ(Tile(form, 0, 0)->Title(), "Folder A");  // its title stands in for the label
    EXPECT_EQ(Tile(form, 0, 1)->Title(), "B");         // no description: the name
    EXPECT_EQ(Tile(form, 1, 2)->Title(), "A/a3.kxf title");
    Mouse(Tile(form, 1, 2), QEvent::MouseButtonPress);
    Mouse(Tile(form, 0, 1), QEvent::MouseButtonPress);  // B, then back to A keeps a3 remembered
    EXPECT_EQ(Selected(form), QStringList({"B"}));  // a newly opened folder selects nothing
    EXPECT_TRUE(form.Filename().isEmpty());
    EXPECT_FALSE(form.btOK->isEnabled());
    Mouse(Tile(form, 0, 0), QEvent::MouseButtonPress);
    EXPECT_EQ(Selected(form), QStringList({"A", "a3.kxf"}));
    Mouse(Tile(form, 0, 2), QEvent::MouseButtonPress);
    EXPECT_EQ(form.Columns().size(), 1u);
    EXPECT_EQ(form.Filename(), tree.Path("top.kxf"));
    Mouse(Tile(form, 0, 0), QEvent::MouseButtonPress);
  }
  TLoadMeasurementTemplateForm again;
  again.SetRootItemAll(all);
  again.show();
  EXPECT_EQ(Selected(again), QStringList({"A", "a3.kxf"}));
  EXPECT_EQ(again.lblTitle->text(), "A/a3.kxf title");
  EXPECT_TRUE(again.lblDescription->isVisible());
  EXPECT_TRUE(again.lblDescription->text().contains("href=\"https://example.com/\""));
}

TEST_F(LoadTemplateFormTest, ArrowKeysWrapAndMoveBetweenColumns) {
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  form.show();
  Key(Tile(form, 1, 0), Qt::Key_Up);
  EXPECT_EQ(Selected(form), QStringList({"A", "a3.kxf"}));
  Key(Tile(form, 1, 2), Qt::Key_Down);
  EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));
  Key(Tile(form, 1, 0), Qt::Key_Right);  // the last column: consumed, nothing moves
  EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));
  Key(Tile(form, 1, 0), Qt::Key_Left);
  EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));
  Key(Tile(form, 0, 0), Qt::Key_Down);  // B opens its own column
  EXPECT_EQ(Selected(form), QStringList({"B"}));
  Key(Tile(form, 0, 1), Qt::Key_Left);  // the first column: nothing
  EXPECT_EQ(Selected(form), QStringList({"B"}));
  Key(Tile(form, 0, 1), Qt::Key_Right);  // no selected tile there: the first
  EXPECT_EQ(Selected(form), QStringList({"B", "b1.kxf"}));
  Key(Tile(form, 0, 1), Qt::Key_Up);
  EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));  // A remembers a1
  QApplication::processEvents();  // frees the columns left behind
}

TEST_F(LoadTemplateFormTest, EnterOnlyWithATemplateEscapeCancelsDoubleClickLoads) {
  {
    TLoadMeasurementTemplateForm form;
    form.SetRootItemAll(all);
    form.show();
    Key(Tile(form, 0, 0), Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
  }
  {
    // Only a folder selected: Enter does nothing.
    auto folderOnly = std::make_shared<TKXFileIndexItem>(*all, fiNoChildren);
    folderOnly->AddChild(std::make_shared<TKXFileIndexItem>(*all->GetChild(0), fiNoChildren));
    TLoadMeasurementTemplateForm form;
    form.SetRootItemAll(folderOnly);
    form.show();
    EXPECT_TRUE(form.Filename().isEmpty());
    EXPECT_FALSE(form.btOK->isEnabled());
    Key(Tile(form, 0, 0), Qt::Key_Return);
    EXPECT_TRUE(form.isVisible());
  }
  {
    TLoadMeasurementTemplateForm form;
    form.SetRootItemAll(all);
    form.show();
    Key(Tile(form, 1, 0), Qt::Key_Return);
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  form.show();
  Mouse(Tile(form, 1, 1)->TitleLabel(), QEvent::MouseButtonDblClick);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Filename(), tree.Path("A/a2.kxf"));
}

TEST_F(LoadTemplateFormTest, CompatibleIndexSwitchSplitterAndLink) {
  auto compatible = std::make_shared<TKXFileIndexItem>(*all, fiNoChildren);
  compatible->AddChild(all->GetChild(2));
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  form.SetOnlyShowCompatible(true);
  form.show();
  EXPECT_FALSE(form.chkOnlyShowCompatible->isVisible()) << "no compatible index: the full one whatever the box says";
  EXPECT_EQ(form.Columns().at(0).size(), 3u);
  form.SetRootItemCompatible(compatible);
  EXPECT_TRUE(form.chkOnlyShowCompatible->isVisible());
  EXPECT_EQ(form.Columns().at(0).size(), 1u);
  EXPECT_EQ(Selected(form), QStringList({"top.kxf"}));
  form.chkOnlyShowCompatible->click();
  EXPECT_EQ(form.Columns().at(0).size(), 3u);

  form.SetSplitterPosition(1.5);
  EXPECT_EQ(form.SplitterPosition(), 1.0);
  form.SetSplitterPosition(-1);
  EXPECT_EQ(form.SplitterPosition(), 0.0);

  QStringList opened;
  TURLOpener saved = SetURLOpener([&](const QUrl& url) { opened << url.toString(); });
  emit form.lblDescription->linkActivated("https://example.com/");
  emit form.lblDescription->linkActivated("file:///etc/passwd");
  SetURLOpener(saved);
  EXPECT_EQ(opened, QStringList({"https://example.com/"}));
  QApplication::processEvents();
}
