#include "coregui/iff/iff_open_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include "core/iff/kxs_header.h"
#include "coregui/iff/iff_info.h"
#include "coregui/iff/iff_tree.h"
#include "coregui/iff/look_in_path.h"
#include "coregui/iff/tests/desktop_test_objects.h"

namespace {

class IFFOpenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TMemoryStream(DesktopFileBytes()).SaveToFile(Path("bench.kxd"));
    auto single = MakePart("DESK", "Single");
    single->parts = {MakePart("SRC ", "Only", 1)};
    TMemoryStream mem;
    {
      ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&mem, false, true));
      PChunkItem chunk = iff->Root();
      bool parent = true;
      single->SaveToIFFStream(iff.get(), chunk, parent, 0);
    }
    mem.SaveToFile(Path("single.kxd"));
    TMemoryStream(QByteArray("plain text, no chunks")).SaveToFile(Path("notes.txt"));

    dialog.IFFTree()->AddSelectionFilter("RIFF", "SRC ");
    dialog.IFFTree()->OnGetText = [](TIFFTree*, TIFFStream* AIFF, PChunkItem AChunk) {
      return TIFFInfo::TreeGetText(AIFF, AChunk);
    };
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void Choose(const char* name) {
    dialog.selectFile(Path(name));
    dialog.DoSelectionChange();
  }

  TTreeTexts texts;
  QTemporaryDir dir;
  TIFFOpenDialog dialog;
};

}  // namespace

TEST_F(IFFOpenDialogTest, PreviewsTheChosenFileWithItsDescriptionAndFirstChooseableChunk) {
  EXPECT_EQ(dialog.IFFTree()->objectName(), "IFFTree");
  EXPECT_EQ(dialog.DescriptionLabel()->objectName(), "DescriptionLabel");
  Choose("bench.kxd");
  EXPECT_EQ(dialog.CurrentFileName(), Path("bench.kxd"));
  ASSERT_EQ(dialog.IFFTree()->IFFCount(), 1);
  EXPECT_EQ(dialog.DescriptionLabel()->text(), "Bench desktop");
  const auto selected = dialog.IFFTree()->SelectedNodes();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(dialog.IFFTree()->model()->data(dialog.IFFTree()->IndexOfNode(selected[0])).toString(),
            "Source : Alpha (1)");

  // A file without chunks clears the preview.
  Choose("notes.txt");
  EXPECT_EQ(dialog.IFFTree()->IFFCount(), 0);
  EXPECT_TRUE(dialog.DescriptionLabel()->text().isEmpty());
  EXPECT_FALSE(dialog.IFF());
}

TEST_F(IFFOpenDialogTest, ClosesOnlyWithExactlyOneChosenChunk) {
  Choose("bench.kxd");
  EXPECT_TRUE(dialog.CanClose());  // the preview selected the first source
  EXPECT_EQ(dialog.FileType(), ftIFF);
  ASSERT_EQ(dialog.ChosenNodes.size(), 1);
  EXPECT_EQ(dialog.ChosenNodes[0], dialog.IFFTree()->SelectedNodes()[0]);

  // Two chooseable sources and nothing selected: the user has to pick one.
  dialog.IFFTree()->clearSelection();
  EXPECT_FALSE(dialog.CanClose());
  EXPECT_TRUE(dialog.ChosenNodes.isEmpty());

  // One chooseable source is taken without a selection.
  Choose("single.kxd");
  dialog.IFFTree()->clearSelection();
  EXPECT_TRUE(dialog.CanClose());
  ASSERT_EQ(dialog.ChosenNodes.size(), 1);
  EXPECT_EQ(dialog.ChosenNodes[0]->Chunk->sTypeID, TFourChars("SRC "));
  // The dialog keeps the file while someone holds it.
  ComPtr<TIFFStream> kept = dialog.IFF();
  EXPECT_TRUE(kept);
}

// Choosing a file that cannot be previewed drops the previous preview, so its chunks cannot be
// chosen for the new file.
TEST_F(IFFOpenDialogTest, AFileThatCannotBeReadShowsNothingOfThePreviousOne) {
  QStringList unreadable = {"missing.kxd"};
  const QString locked = Path("locked.kxd");
  TMemoryStream(DesktopFileBytes()).SaveToFile(locked);
  QFile::setPermissions(locked, QFileDevice::Permissions());
  if (!QFileInfo(locked).isReadable()) unreadable << "locked.kxd";  // a privileged user reads any file
  for (const QString& name : unreadable) {
    Choose("bench.kxd");
    ASSERT_EQ(dialog.IFFTree()->IFFCount(), 1);
    Choose(name.toLatin1().constData());
    EXPECT_EQ(dialog.IFFTree()->IFFCount(), 0) << name.toStdString();
    EXPECT_FALSE(dialog.IFF()) << name.toStdString();
    EXPECT_TRUE(dialog.DescriptionLabel()->text().isEmpty()) << name.toStdString();
    EXPECT_FALSE(dialog.CanClose()) << name.toStdString();
    EXPECT_TRUE(dialog.ChosenNodes.isEmpty()) << name.toStdString();
  }
}

TEST_F(IFFOpenDialogTest, OtherFilesNeedALegacyHeaderOrTheCallersApproval) {
  Choose("notes.txt");
  dialog.open();
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());  // no chunk file, no legacy files, no handler: stays open
  EXPECT_EQ(dialog.FileType(), ftUser);

  QStringList asked;
  dialog.OnApproveFile = [&](const QString& name, bool& ok) {
    asked << name;
    ok = true;
  };
  dialog.accept();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(asked, QStringList({Path("notes.txt")}));

  // A legacy settings file is taken when allowed and its header checks out.
  TKXSHeader header{};
  InitKXSHeader(header);
  TMemoryStream legacy(QByteArray(reinterpret_cast<const char*>(&header), sizeof header) + "settings");
  const uint32_t crc = KXSFileCRC(legacy);
  QByteArray bytes = legacy.Data();
  memcpy(bytes.data(), &crc, 4);
  TMemoryStream(bytes).SaveToFile(Path("old.kxs"));
  bytes[515] = 'X';
  TMemoryStream(bytes).SaveToFile(Path("broken.kxs"));
  dialog.OnApproveFile = nullptr;
  dialog.SetAllowOldKXS(true);
  Choose("old.kxs");
  EXPECT_TRUE(dialog.CanClose());
  EXPECT_EQ(dialog.FileType(), ftOldKXS);
  Choose("broken.kxs");
  EXPECT_FALSE(dialog.CanClose());
  dialog.selectFile(Path("missing.kxs"));
  EXPECT_FALSE(dialog.CanClose());
}

// "Look in" names the folder the dialog shows, readable beside the preview panel: a path too
// long for the box loses its start, never the folder's own name, and is whole in the tool tip.
TEST_F(IFFOpenDialogTest, LookInNamesTheFolderShown) {
  const auto* box = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
  ASSERT_NE(box, nullptr);
  // Deeper than any box, in the box's own font, wherever the test runs.
  QString deep = dir.path();
  while (box->fontMetrics().horizontalAdvance(deep) < 2 * std::max(box->minimumWidth(), box->width()))
    deep += QStringLiteral("/a-folder-with-a-long-name");
  ASSERT_TRUE(QDir().mkpath(deep));
  for (const QString& folder : {QString(), dir.path(), deep}) {
    TIFFOpenDialog opened;
    if (!folder.isEmpty()) opened.setDirectory(folder);
    opened.show();
    const auto* lookIn = opened.findChild<QComboBox*>(QStringLiteral("lookInCombo"));
    ASSERT_NE(lookIn, nullptr);
    const QString path = lookIn->currentText();
    EXPECT_EQ(QDir(path).absolutePath(), opened.directory().absolutePath()) << folder.toStdString();
    EXPECT_EQ(lookIn->toolTip(), path);
    const QString shown = ShownPath(*lookIn);
    EXPECT_TRUE(shown.endsWith(QDir(path).dirName())) << shown.toStdString();
    // Whatever the box's font and the folder where the test runs, only the start goes.
    if (shown != path) {
      EXPECT_TRUE(path.endsWith(shown.mid(1))) << shown.toStdString();
    } else {
      EXPECT_NE(folder, deep);
    }
    EXPECT_LE(lookIn->fontMetrics().horizontalAdvance(shown), lookIn->width())
        << shown.toStdString() << " in a box of " << lookIn->width();
    opened.hide();
  }
}
