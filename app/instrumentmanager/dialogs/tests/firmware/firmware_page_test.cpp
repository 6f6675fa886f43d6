// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware page inside a tab widget: it appears with an update device, takes its file from
// the file dialog, follows the download and reports its end.
#include "firmware_fixture.h"

#include "core/resources/text_ids.h"
#include "instrumentmanager/dialogs/firmware_page.h"

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

class FirmwarePageTest : public FirmwareUpdateTest {
 protected:
  void SetUp() override {
    FirmwareUpdateTest::SetUp();
    available = new QWidget;
    demo = new QWidget;
    page = new TFirmwarePage;
    pages.addTab(available, QStringLiteral("Available"));
    pages.addTab(demo, QStringLiteral("Demo"));
    pages.addTab(page, QString());
  }
  // The page and its updater go before the library stops.
  void TearDown() override {
    // The tab widget has owned the page since addTab. Deleting it here also takes it out of its
    // parent, so the later destruction of pages does not delete it again.
    delete page;
    FirmwareUpdateTest::TearDown();
  }
  bool PageShown() const { return pages.isTabVisible(pages.indexOf(page)); }

  // Answers the file dialog with the file, or cancels it when the name is empty.
  void ChooseFile(const QString& fileName) {
    // The handler is set before the click because the dialog is answered while click() runs. It
    // copies fileName, since it stays in the presenter after this method returns. The reference
    // cast throws if the page opens a dialog that is not a QFileDialog.
    presenter->OnDialog = [fileName](QDialog& dialog) {
      auto& files = dynamic_cast<QFileDialog&>(dialog);
      EXPECT_EQ(files.fileMode(), QFileDialog::ExistingFile);
      EXPECT_EQ(files.nameFilters(), QStringList{UIString(KXID_FIRMWARE_FILES) + QStringLiteral(" (*.img *.kxf)")});
      if (fileName.isEmpty()) return false;
      files.selectFile(fileName);
      return true;
    };
    page->btnFile->click();
  }

  QTabWidget pages;
  QWidget* available;
  QWidget* demo;
  TFirmwarePage* page;
};

TEST_F(FirmwarePageTest, AppearsWithTheUpdateDeviceAndUpdatesTheChosenFile) {
  page->Start(&pages, available, demo);
  EXPECT_FALSE(PageShown());
  EXPECT_EQ(pages.tabText(pages.indexOf(page)), UIString(KXID_UPDATE_FIRMWARE));
  const auto device = simDevice(kPath, kUpdateProduct, 0x0200, KORVEX_USB_SIM_DFU);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_TRUE(PumpUntil([&] { return PageShown(); }));
  EXPECT_EQ(pages.currentWidget(), page);
  EXPECT_FALSE(page->btnUpdate->isEnabled());

  const QString file = WriteImageFile(QStringLiteral("firmware.img"), FirmwareTestImage(3 << 20));
  ChooseFile(file);
  EXPECT_TRUE(page->btnUpdate->isEnabled());
  EXPECT_EQ(page->ImageFileName(), file);
  EXPECT_TRUE(page->llUpdateTopText->text().endsWith(QStringLiteral(" : ") + file));
  page->btnUpdate->click();
  // The button has to be off as soon as click() returns, before any message is handled, so that no
  // second update can be started from it.
  EXPECT_FALSE(page->btnUpdate->isEnabled());
  // The page hides itself when the update ends, so the checks below see the final bar, tab and
  // message.
  ASSERT_TRUE(PumpUntil([&] { return !PageShown(); }));
  EXPECT_EQ(page->prbUpdate->value(), page->prbUpdate->maximum());
  EXPECT_EQ(pages.currentWidget(), available);
  EXPECT_EQ(presenter->Messages,
            QStringList{UIString(KXID_FIRMWARE_UPDATE_COMPLETE) + u' ' + UIString(KXID_RECONNECT_THE_INSTRUMENT)});
  EXPECT_TRUE(ReceivedImage() == FirmwareTestImage(3 << 20));
}

// No messages are handled between Start and the first checks, so Start itself has to find the open
// device and show the page.
TEST_F(FirmwarePageTest, ADeviceAttachedBeforeTheStartShowsThePageAtOnce) {
  PlugUpdateDevice();
  page->Start(&pages, available, demo);
  EXPECT_TRUE(PageShown());
  EXPECT_EQ(pages.currentWidget(), page);
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  ASSERT_TRUE(PumpUntil([&] { return !PageShown(); }));
  // Unplugging without an update leads to the demo tab, whereas a completed update leads to the
  // available one.
  EXPECT_EQ(pages.currentWidget(), demo);
  EXPECT_FALSE(page->btnUpdate->isEnabled());
}

TEST_F(FirmwarePageTest, TheChosenFileIsKeptAcrossArrivalsWhileItExists) {
  page->Start(&pages, available, demo);
  const QString file = WriteImageFile(QStringLiteral("firmware.kxf"), FirmwareTestImage(10));
  ChooseFile(file);
  // The first arrival finds the chosen file and enables the button. The file is deleted before the
  // second one, so the page has to look at the disk again and not rely on the name it kept.
  for (const bool exists : {true, false}) {
    if (!exists) {
      ASSERT_TRUE(QFile::remove(file));
    }
    PlugUpdateDevice();
    ASSERT_TRUE(PumpUntil([&] { return PageShown(); }));
    EXPECT_EQ(page->btnUpdate->isEnabled(), exists);
    ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
    ASSERT_TRUE(PumpUntil([&] { return !PageShown(); }));
  }
}

TEST_F(FirmwarePageTest, CancellingTheFileDialogForgetsTheFile) {
  page->Start(&pages, available, demo);
  ChooseFile(WriteImageFile(QStringLiteral("firmware.img"), FirmwareTestImage(10)));
  // The empty name cancels the dialog, and that has to drop the earlier choice as well as turn the
  // button off.
  ChooseFile(QString());
  EXPECT_TRUE(page->ImageFileName().isEmpty());
  EXPECT_FALSE(page->btnUpdate->isEnabled());
}

TEST(FirmwareBar, RoundsHalvesToEven) {
  struct Case {
    int maximum;
    double progress;
    int position;
  };
  // The position is maximum times progress, with ties going to the even neighbour: 12.5 gives 12,
  // 37.5 gives 38, 0.5 gives 0 and 1.5 gives 2. These fractions are exact in binary, so the
  // products are true ties and not values slightly off a half.
  const Case cases[] = {{100, 0.125, 12}, {100, 0.375, 38}, {8, 0.0625, 0},
                        {8, 0.1875, 2},   {100, 1.0, 100},  {100, 0.0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FirmwareBarPosition(c.maximum, c.progress), c.position) << c.maximum << " " << c.progress;
}

}  // namespace
