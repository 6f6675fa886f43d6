/*
 * Drives the template loading dialog with synthetic key, mouse and wheel events and checks the
 * selected path, the file name, the dialog result and the geometry. The fixture writes a small
 * folder tree to disk and indexes it; a test hands that index to a form, shows it and then reads
 * its tiles by column and row. The column right of a selected folder lists that folder's children.
 * The remembered selection outlives a form, so the fixture clears it before and after each test.
 */
#include "sinks/templates/load_template_form.h"
#include "sinks/templates/quick_setup_index.h"
#include "sinks/templates/template_tile.h"
#include "sinks/templates/tests/template_files.h"

#include "coregui/uibase/application_help.h"
#include "coregui/uibase/link_opening.h"
#include "core/resources/kx_strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace templatetest;
using chunktest::Data;

namespace {

class LoadTemplateFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitializeKXStrings();
    // Without this, a form would open at the path an earlier test left behind instead of
    // descending to the first template.
    ClearLastSelectedItems();
    // A gets a title from its directory information while B has none, so the tile captions "Folder
    // A" and "B" cover both cases.
    tree.File("A/KXDirInfo.kxi", ChunkFile("DINF", {Text("TITL", "Folder A")}));
    // The index lists folders before files, which gives A, B, top.kxf as rows 0, 1 and 2; the row
    // numbers in the tests depend on this. The titles hold the relative path ("A/a3.kxf title"),
    // so a title can't be mistaken for the base name "a3.kxf".
    for (const char* name : {"A/a1.kxf", "A/a2.kxf", "A/a3.kxf", "B/b1.kxf", "top.kxf"})
      tree.File(name, ChunkFile("SETS", {Text("TITL", QString(name) + " title"), Text("DESC", "Text"),
                                         Text("URL ", "https://example.com/"), Data("PNG ", Png())}));
    // The index reflects the files present at this moment. A test that adds files has to build it
    // again before handing it to a form.
    all = BuildIndex(tree.dir.path(), QuickSetupIndexOptions());
  }
  void TearDown() override { ClearLastSelectedItems(); }

  // The index that holds only "top.kxf", as if only it suited the open instruments.
  IKXFileIndexItem CompatibleIndex() const {
    // fiNoChildren leaves the children of the full root behind, so the item added next is the only
    // one in the copy.
    auto compatible = std::make_shared<TKXFileIndexItem>(*all, fiNoChildren);
    compatible->AddChild(all->GetChild(2));
    return compatible;
  }
  // Gives the path from the outermost folder to the innermost selected item: {"A", "a1.kxf"} means
  // A is selected in column 0 and a1.kxf in column 1.
  static QStringList Selected(const TLoadMeasurementTemplateForm& form) {
    QStringList names;
    for (const IKXFileIndexItem& item : form.SelectedItems()) names << item->GetBasename();
    return names;
  }
  // Looks the tile up afresh on every call. Opening another folder replaces the columns to its
  // right, so a pointer kept across such a step would point into a column left behind.
  static TUserControl* Tile(const TLoadMeasurementTemplateForm& form, size_t column, size_t row) {
    return form.Columns().at(column).at(row);
  }
  // sendEvent delivers straight to the tile, whichever widget has the focus, and returns after the
  // handler has run, so the result can be checked at once.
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

// The inner block destroys the first form before the second is made. The path the second one opens
// with can therefore only come from the remembered selection, not from state inside a form.
TEST_F(LoadTemplateFormTest, FirstRunDescendsThenTheRememberedPathReturns) {
  {
    TLoadMeasurementTemplateForm form;
    form.SetRootItemAll(all);
    form.show();
    // With nothing remembered, the form takes the first item of each column until it reaches a
    // file: A, then a1.kxf.
    EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));
    EXPECT_EQ(form.Filename(), tree.Path("A/a1.kxf"));
    EXPECT_TRUE(form.btOK->isEnabled());
    EXPECT_TRUE(Tile(form, 0, 0)->IsCategory());
    EXPECT_EQ(Tile(form, 0, 0)->Title(), "Folder A");  // its title stands in for the label
    EXPECT_EQ(Tile(form, 0, 1)->Title(), "B");         // no description: the name
    EXPECT_EQ(Tile(form, 1, 2)->Title(), "A/a3.kxf title");
    Mouse(Tile(form, 1, 2), QEvent::MouseButtonPress);
    Mouse(Tile(form, 0, 1), QEvent::MouseButtonPress);  // B, then back to A keeps a3 remembered
    EXPECT_EQ(Selected(form), QStringList({"B"}));      // a newly opened folder selects nothing
    EXPECT_TRUE(form.Filename().isEmpty());
    EXPECT_FALSE(form.btOK->isEnabled());
    // Returning to A brings back a3.kxf, not the first file, because a folder's last selected item
    // is remembered even while another folder is open.
    Mouse(Tile(form, 0, 0), QEvent::MouseButtonPress);
    EXPECT_EQ(Selected(form), QStringList({"A", "a3.kxf"}));
    // A file in the first column has no children to list, so the second column goes away and one
    // is left.
    Mouse(Tile(form, 0, 2), QEvent::MouseButtonPress);
    EXPECT_EQ(form.Columns().size(), 1u);
    EXPECT_EQ(form.Filename(), tree.Path("top.kxf"));
    // Leaves A with a3.kxf as the last path before the form is destroyed; otherwise the second
    // form would open on top.kxf.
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
  // Up from row 0 wraps to row 2, the last of the three files, and Down from row 2 wraps back to
  // row 0.
  Key(Tile(form, 1, 0), Qt::Key_Up);
  EXPECT_EQ(Selected(form), QStringList({"A", "a3.kxf"}));
  Key(Tile(form, 1, 2), Qt::Key_Down);
  EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));
  Key(Tile(form, 1, 0), Qt::Key_Right);  // the last column: consumed, nothing moves
  EXPECT_EQ(Selected(form), QStringList({"A", "a1.kxf"}));
  // Left moves to the folder column but keeps the path, so a1.kxf stays selected in A.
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
  QApplication::processEvents();                            // frees the columns left behind
}

TEST_F(LoadTemplateFormTest, EnterOnlyWithATemplateEscapeCancelsDoubleClickLoads) {
  {
    TLoadMeasurementTemplateForm form;
    form.SetRootItemAll(all);
    form.show();
    Key(Tile(form, 0, 0), Qt::Key_Escape);
    // Rejected is also the result of a QDialog that was never closed, so it is the visibility
    // check below that shows Escape took effect.
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
  }
  {
    // Only a folder selected: Enter does nothing.
    auto folderOnly = std::make_shared<TKXFileIndexItem>(*all, fiNoChildren);
    // The folder is copied without its children as well. With them the form would descend to
    // a1.kxf on opening and a template would be selected.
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
  // The double click goes to the label inside the tile, so it has to reach the tile from there. No
  // press comes first, and the form opened on a1.kxf, so the double click itself must select
  // a2.kxf before accepting.
  Mouse(Tile(form, 1, 1)->TitleLabel(), QEvent::MouseButtonDblClick);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.Filename(), tree.Path("A/a2.kxf"));
}

TEST_F(LoadTemplateFormTest, CompatibleIndexSwitchSplitterAndLink) {
  const IKXFileIndexItem compatible = CompatibleIndex();
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  // Set before a compatible index exists. The choice is kept and takes effect as soon as that
  // index arrives, when column 0 shrinks from three tiles to one.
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

  // The position is a fraction limited to 0 through 1: 1.5 is stored as 1.0 and -1 as 0.0.
  form.SetSplitterPosition(1.5);
  EXPECT_EQ(form.SplitterPosition(), 1.0);
  form.SetSplitterPosition(-1);
  EXPECT_EQ(form.SplitterPosition(), 0.0);

  QStringList opened;
  // The replacement holds the local list by reference, so the saved opener must be put back before
  // the list goes out of scope.
  TURLOpener saved = SetURLOpener([&](const QUrl& url) { opened << url.toString(); });
  emit form.lblDescription->linkActivated("https://example.com/");
  // A file link is dropped, which leaves the https link as the only entry in the list.
  emit form.lblDescription->linkActivated("file:///etc/passwd");
  SetURLOpener(saved);
  EXPECT_EQ(opened, QStringList({"https://example.com/"}));
  QApplication::processEvents();
}

namespace {
int32_t shownHelp = 0;
void RecordHelp(int32_t context) { shownHelp = context; }

// A wheel turn over a tile, as its column's client area receives it from the tile.
void Wheel(QWidget* tile, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // The tile's parent is the widget that holds the column's tiles, and that widget's parent is the
  // viewport of the column's scroll area.
  QWidget* client = tile->parentWidget()->parentWidget();
  const QPointF at = client->mapFromGlobal(tile->mapToGlobal(QPointF(5, 5)));
  // Qt counts wheel turns in eighths of a degree, so 120 is one notch of 15 degrees; a negative
  // value scrolls down. The pixel delta stays empty, which leaves the angle as the only measure.
  QWheelEvent event(at, client->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(client, &event);
}
}  // namespace

TEST_F(LoadTemplateFormTest, WheelScrollsTheColumnUnderTheMouseOrTheNavigation) {
  // Folder A now holds 43 files. At 96 pixels per inch a row takes 48 pixels, about 2070 in all,
  // far more than the window's 300. The new names sort after a1 to a3, so the low row numbers keep
  // their meaning.
  for (int i = 0; i < 40; ++i) tree.File(QStringLiteral("A/long%1.kxf").arg(i), ChunkFile("SETS", {}));
  all = BuildIndex(tree.dir.path(), QuickSetupIndexOptions());
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  form.resize(400, 300);  // narrower than the columns, shorter than the long one
  form.show();
  QApplication::processEvents();
  ASSERT_EQ(form.Columns().size(), 2u);
  // Three parents up from a tile is the scroll area of its column; the cast and the assertion
  // below guard that nesting, which Wheel relies on too.
  auto* files = qobject_cast<QScrollArea*>(Tile(form, 1, 0)->parentWidget()->parentWidget()->parentWidget());
  ASSERT_NE(files, nullptr);
  QScrollBar* vertical = files->verticalScrollBar();
  QScrollBar* horizontal = form.sbNavigation->horizontalScrollBar();
  ASSERT_TRUE(vertical->isVisible());
  ASSERT_TRUE(horizontal->isVisible());
  vertical->setValue(0);
  horizontal->setValue(0);
  const int lines = QApplication::wheelScrollLines();

  Wheel(Tile(form, 1, 0), -120);  // down: lines down in the column under the mouse
  EXPECT_EQ(vertical->value(), lines * vertical->singleStep());
  EXPECT_EQ(horizontal->value(), 0);
  Wheel(Tile(form, 1, 3), 120);
  EXPECT_EQ(vertical->value(), 0);
  Wheel(Tile(form, 0, 2), -120);  // a column that cannot scroll: the navigation sideways
  // The bar stops at the end of its range: if the lines asked for 60 and the maximum were 40, it
  // would stand at 40.
  EXPECT_EQ(horizontal->value(), std::min(horizontal->maximum(), lines * horizontal->singleStep()));
  EXPECT_EQ(vertical->value(), 0);
  Wheel(Tile(form, 1, 3), 120, Qt::ShiftModifier);  // Shift: sideways even over a scrolling column
  EXPECT_EQ(horizontal->value(), 0);
  EXPECT_EQ(vertical->value(), 0);
  // The details pane keeps its own wheel.
  QWheelEvent outside(QPointF(5, 5), form.lblTitle->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
  // Delivered to the navigation's viewport, but with a screen position over the title label. The
  // bar staying at 0 shows that this position decides who scrolls.
  QApplication::sendEvent(form.sbNavigation->viewport(), &outside);
  EXPECT_EQ(horizontal->value(), 0);
  QApplication::processEvents();
}

TEST_F(LoadTemplateFormTest, TilesAndColumnsFollowThePixelsPerInch) {
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  form.show();
  QApplication::processEvents();
  const int ppi = form.PixelsPerInch();
  TUserControl* tile = Tile(form, 1, 1);
  EXPECT_EQ(tile->size(), QSize(175 * ppi / 96, 40 * ppi / 96));
  form.ScaleForPPI(2 * ppi);
  // Sizes are expected from the design value in one division, not by doubling a rounded size: at
  // 120 pixels per inch the width is 2 * 175 * 120 / 96 = 437, while twice the rounded 218 would
  // be 436.
  EXPECT_EQ(tile->size(), QSize(2 * 175 * ppi / 96, 2 * 40 * ppi / 96));
  EXPECT_EQ(tile->PictureLabel()->size(), QSize(2 * 32 * ppi / 96, 2 * 32 * ppi / 96));
  // Row 1 starts below the margin, one tile and one gap: 8 + 40 + 8 = 56, or 112 after doubling at
  // 96 pixels per inch.
  EXPECT_EQ(tile->pos(), QPoint(2 * 8 * ppi / 96, 2 * (8 + 40 + 8) * ppi / 96));
  // The column of templates lies right of the folder column, both wide enough for their tiles.
  const QWidget* folders = Tile(form, 0, 0)->parentWidget()->parentWidget()->parentWidget();
  EXPECT_GE(folders->width(), 2 * (8 + 175 + 8) * ppi / 96);
  EXPECT_EQ(tile->parentWidget()->parentWidget()->parentWidget()->x(), folders->x() + folders->width());
  // A later tile of a column opened now starts at the window's scale.
  Mouse(Tile(form, 0, 1), QEvent::MouseButtonPress);
  EXPECT_EQ(Tile(form, 1, 0)->size(), QSize(2 * 175 * ppi / 96, 2 * 40 * ppi / 96));
  QApplication::processEvents();
}

TEST_F(LoadTemplateFormTest, OpensOnTheDesktopAndShowsItsHelpTopic) {
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  // Far left of and below a usual desktop, so that showing the form has to move it back.
  form.move(-3000, 5000);
  form.show();
  const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  EXPECT_TRUE(desktop.contains(form.frameGeometry())) << "kept whole on the desktop";

  SetApplicationHelp(&RecordHelp);
  shownHelp = 0;
  Key(Tile(form, 1, 0), Qt::Key_F1);
  // Removes the recorder, so later help requests no longer reach it.
  SetApplicationHelp(nullptr);
  EXPECT_EQ(shownHelp, 1178);
  EXPECT_EQ(form.HelpContext(), 1178);
  EXPECT_TRUE(form.isVisible());
  QApplication::processEvents();
}

TEST_F(LoadTemplateFormTest, BothCheckBoxesGetTheRoomTheyAskForAtEveryFontSize) {
  const IKXFileIndexItem compatible = CompatibleIndex();
  TLoadMeasurementTemplateForm form;
  form.SetRootItemAll(all);
  // The compatibility box is visible only while a compatible index is set, and both boxes must be
  // visible for the checks below.
  form.SetRootItemCompatible(compatible);
  form.show();
  const QCheckBox* const boxes[] = {form.chkOnlyShowCompatible, form.chkShowAtStartup};
  QFont font = form.font();
  for (const double scale : {1.0, 2.0}) {
    // The factor applies to the form's current font, so factors accumulate: 1.0 and then 2.0 gives
    // double the size, and a further 2.0 would give four times.
    font.setPointSizeF(form.font().pointSizeF() * scale);
    form.setFont(font);
    // The font change posts layout requests. They are delivered and the layout is activated here,
    // since the geometry read below would otherwise still belong to the old font.
    QApplication::sendPostedEvents();
    form.layout()->activate();
    for (const QCheckBox* box : boxes) {
      const QSize asked = box->sizeHint();
      ASSERT_TRUE(box->isVisible()) << box->text().toStdString();
      EXPECT_GE(box->height(), asked.height()) << box->text().toStdString() << " at " << scale;
      EXPECT_GE(box->width(), asked.width()) << box->text().toStdString() << " at " << scale;
      // Inside the window, not clipped by the panel that holds it.
      const QRect onForm(box->mapTo(&form, QPoint(0, 0)), box->size());
      EXPECT_TRUE(form.rect().contains(onForm)) << box->text().toStdString() << " at " << scale;
      EXPECT_TRUE(box->parentWidget()->rect().contains(box->geometry()))
          << box->text().toStdString() << " at " << scale;
    }
    EXPECT_FALSE(boxes[0]->geometry().intersects(boxes[1]->geometry())) << "at " << scale;
  }
}
