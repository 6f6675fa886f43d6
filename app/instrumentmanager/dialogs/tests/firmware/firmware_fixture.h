// SPDX-License-Identifier: GPL-3.0-or-later
// Firmware updates over a simulated USB bus: placeholder boot loaders in a firmware folder of
// the test's own, packages written by Python's zipfile, and a recording dialog presenter.
#pragma once

#include "sim_fixture.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "instrumentmanager/dialogs/firmware_updater.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

constexpr uint32_t kSplSelfAddress = 0x00910000;
constexpr uint32_t kUbootLoadAddress = 0x87800040;

// The bytes of a test image: position n holds (7 n + 3) mod 256; the package writer makes the same.
inline QByteArray FirmwareTestImage(qsizetype size) {
  QByteArray image(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) image[i] = char((7 * i + 3) & 0xFF);
  return image;
}

// An image vector table with tag D1 that names its own load address.
inline QByteArray FirstStagePlaceholder() {
  QByteArray image = FirmwareTestImage(48128);
  image[0] = char(0xD1);
  for (int i = 12; i < 16; ++i) image[i] = 0;
  for (int i = 0; i < 4; ++i) image[20 + i] = char(kSplSelfAddress >> (8 * i));
  return image;
}

// A U-Boot legacy header with its load address.
inline QByteArray SecondStagePlaceholder() {
  QByteArray image = FirmwareTestImage(190908);
  const char magic[] = {0x27, 0x05, 0x19, 0x56};
  for (int i = 0; i < 4; ++i) image[i] = magic[i];
  for (int i = 0; i < 4; ++i) image[16 + i] = char(kUbootLoadAddress >> (24 - 8 * i));
  return image;
}

inline bool WriteFirmwareTestFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Handles the main thread's messages until the condition holds or a minute passed, which only a hang takes.
inline bool PumpUntil(const std::function<bool()>& condition) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > 60000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Lets messages that are still under way arrive.
inline void PumpAWhile(int milliseconds = 100) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class FirmwareUpdateTest : public SimTest {
 protected:
  static constexpr uint16_t kUpdateProduct = 0x1002;
  static constexpr uint16_t kPackageOnlyProduct = 0x1004;

  void SetUp() override {
    SimTest::SetUp();
    InitializeKXStrings();
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(WriteFirmwareTestFile(folder.filePath(TKxDfu::kFirstStageImageName), FirstStagePlaceholder()));
    ASSERT_TRUE(WriteFirmwareTestFile(folder.filePath(TKxDfu::kSecondStageImageName), SecondStagePlaceholder()));
    qputenv("KORVEX_HW_IMAGE_PATH", folder.path().toLocal8Bit());
  }

  void TearDown() override {
    qunsetenv("KORVEX_HW_IMAGE_PATH");
    SimTest::TearDown();
  }

  // A DFU device on the bus before the updater starts.
  void PlugUpdateDevice(uint16_t product = kUpdateProduct, const char* path = kPath) {
    plug(simDevice(path, product, 0x0200, KORVEX_USB_SIM_DFU));
  }

  QString WriteImageFile(const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    EXPECT_TRUE(WriteFirmwareTestFile(path, bytes));
    return path;
  }

  // What the device received as download blocks, in order.
  static QByteArray ReceivedImage(const char* path = kPath) {
    QByteArray received;
    const uint64_t count = korvex_usb_sim_control_count(path);
    for (uint64_t i = 0; i < count; ++i) {
      korvex_usb_sim_control setup{};
      korvex_usb_sim_control_get(path, i, &setup, nullptr, 0);
      if (setup.request_type != 0x21 || setup.request != 1 || setup.length == 0) continue;
      QByteArray block(setup.length, Qt::Uninitialized);
      korvex_usb_sim_control_get(path, i, &setup, reinterpret_cast<uint8_t*>(block.data()), setup.length);
      received += block;
    }
    return received;
  }

  static QString FirmwareErrorText(const char* text) {
    return QStringLiteral("firmware update error : ") + QLatin1String(text);
  }
  static QString NoUpdateDeviceText() { return UIString(KXID_NO_INSTRUMENT_FOR_FIRMWARE); }

  QTemporaryDir folder;
  TScopedDialogPresenter presenter;
};
