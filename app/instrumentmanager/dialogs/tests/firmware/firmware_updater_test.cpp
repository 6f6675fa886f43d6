// SPDX-License-Identifier: GPL-3.0-or-later
// The updater over simulated instruments: boot stages, opening, progress on the main thread,
// the bytes the device receives, unplugging midway and the roads by file extension.
#include "core/resources/text_ids.h"
#include "firmware_fixture.h"

#include <QStringList>

#include <mutex>

namespace {

// Adds a look into the simulated device's memory for the boot stage tests, and a raw download that
// records each progress value for the tests that follow a transfer.
class FirmwareUpdater : public FirmwareUpdateTest {
 protected:
  std::vector<uint8_t> SimMemory(const char* path, uint32_t address, size_t size) {
    std::vector<uint8_t> bytes(size);
    korvex_usb_sim_memory(path, address, bytes.data(), size);
    return bytes;
  }
  // Gives the loader images the type SimMemory returns, so that the two compare directly. Bytes
  // above 0x7F keep their bit pattern when char becomes uint8_t.
  static std::vector<uint8_t> Bytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

  // Downloads a raw image of the size to an open 0x1002 device; the Progress seen at each
  // OnProgress, on the thread it ran on.
  std::vector<double> DownloadRaw(TKxDfu& updater, qsizetype size, bool& ready) {
    std::vector<double> progress;
    updater.SetOnProgress([&](TKxDfu* sender) {
      // Qt widgets may be used only on the main thread, so a handler that drives a page depends on
      // being called there.
      EXPECT_EQ(QThread::currentThread(), qApp->thread());
      progress.push_back(sender->Progress());
    });
    updater.OnUpdateRdy() = [&](TKxDfu*) {
      EXPECT_EQ(QThread::currentThread(), qApp->thread());
      ready = true;
    };
    updater.DownloadImage(WriteImageFile(QStringLiteral("firmware.img"), FirmwareTestImage(size)));
    // Waiting for either outcome keeps a failed download from using up the whole minute; the
    // caller learns from ready which one it was.
    EXPECT_TRUE(PumpUntil([&] { return ready || !updater.Downloading(); }));
    return progress;
  }
};

// Product 0x1000 has to receive the first-stage loader and 0x1001 the second-stage one. Neither is
// an update device, so the updater may not announce or keep open either of them.
TEST_F(FirmwareUpdater, WalksTheBootStagesWithTheInstalledLoaders) {
  TKxDfu updater;
  int arrived = 0;
  updater.SetOnDeviceArrived([&](TKxDfu*) { ++arrived; });
  const auto bootRom = simDevice("1-3", 0x1000, 0x0200, KORVEX_USB_SIM_IMX7);
  ASSERT_EQ(korvex_usb_sim_plug(&bootRom), 0);
  uint32_t jumped = 0;
  ASSERT_TRUE(PumpUntil([&] { return korvex_usb_sim_jumped("1-3", &jumped); }));
  // The jump goes to the address the image names for itself: the placeholder holds 0x00910000 in
  // bytes 20 to 23, lowest byte first. The whole image has to lie at that address.
  EXPECT_EQ(jumped, kSplSelfAddress);
  EXPECT_EQ(SimMemory("1-3", kSplSelfAddress, 48128), Bytes(FirstStagePlaceholder()));

  const auto firstStage = simDevice("1-4", 0x1001, 0x0200, KORVEX_USB_SIM_IMX7);
  ASSERT_EQ(korvex_usb_sim_plug(&firstStage), 0);
  ASSERT_TRUE(PumpUntil([&] { return korvex_usb_sim_jumped("1-4", &jumped); }));
  // The load address belongs to the data after the 64-byte U-Boot header. The image is stored with
  // its header, so it starts 64 bytes lower, at 0x87800040 - 64 = 0x87800000.
  EXPECT_EQ(SimMemory("1-4", kUbootLoadAddress - 64, 190908), Bytes(SecondStagePlaceholder()));
  // An arrival that must not happen cannot be waited for, so a wrong one gets some time to show up
  // before the counter is checked.
  PumpAWhile();
  EXPECT_EQ(arrived, 0);
  EXPECT_FALSE(updater.DeviceOpen());
}

TEST_F(FirmwareUpdater, AMissingBootLoaderLeavesItsStageAlone) {
  // SetUp has installed both loaders, so the first one is taken away before the device and the
  // updater appear. The device may then receive no control transfer at all.
  ASSERT_TRUE(QFile::remove(folder.filePath(TKxDfu::kFirstStageImageName)));
  PlugUpdateDevice(0x1000);
  TKxDfu updater;
  PumpAWhile();
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u);
}

// The log lines of all threads while it lives: boot loaders are loaded on the USB thread.
class TLogCapture {
 public:
  // Qt has a single message handler for the process. The previous one is kept for the destructor
  // to put back and gets no messages in between.
  TLogCapture() { previous = qInstallMessageHandler(&TLogCapture::Handle); }
  ~TLogCapture() { qInstallMessageHandler(previous); }
  static QStringList Lines() {
    // Returns a copy made under the lock, because the USB thread may add lines while the test
    // reads.
    std::lock_guard lock(mutex());
    return lines();
  }

 private:
  static std::mutex& mutex() {
    // Qt takes a plain function as handler, which has no object to work on, so the lock and the
    // lines are static. Function-local statics are created on first use, and C++ makes that safe
    // between threads.
    static std::mutex m;
    return m;
  }
  static QStringList& lines() {
    static QStringList captured;
    return captured;
  }
  static void Handle(QtMsgType, const QMessageLogContext&, const QString& text) {
    std::lock_guard lock(mutex());
    lines() << text;
  }
  QtMessageHandler previous = nullptr;
};

bool MentionsMissingLoader(const QStringList& lines) {
  return lines.filter(QStringLiteral("is not installed")).size() > 0;
}

TEST_F(FirmwareUpdater, MissingBootLoadersAreReportedOnlyWhenAnInstrumentNeedsOne) {
  for (const char* name : {TKxDfu::kFirstStageImageName, TKxDfu::kSecondStageImageName})
    ASSERT_TRUE(QFile::remove(folder.filePath(name)));
  TLogCapture log;
  TKxDfu updater;
  // Both loaders are gone, yet creating the updater has to stay quiet as long as no instrument is
  // waiting for one.
  EXPECT_FALSE(MentionsMissingLoader(TLogCapture::Lines())) << TLogCapture::Lines().join(u'\n').toStdString();

  // Loaders installed while the updater runs are found when an instrument waits for one.
  ASSERT_TRUE(WriteFirmwareTestFile(folder.filePath(TKxDfu::kFirstStageImageName), FirstStagePlaceholder()));
  const auto bootRom = simDevice("1-3", 0x1000, 0x0200, KORVEX_USB_SIM_IMX7);
  ASSERT_EQ(korvex_usb_sim_plug(&bootRom), 0);
  uint32_t jumped = 0;
  ASSERT_TRUE(PumpUntil([&] { return korvex_usb_sim_jumped("1-3", &jumped); }));
  EXPECT_EQ(jumped, kSplSelfAddress);

  // The second stage's loader is still missing, and its instrument says so.
  const auto firstStage = simDevice("1-4", 0x1001, 0x0200, KORVEX_USB_SIM_IMX7);
  ASSERT_EQ(korvex_usb_sim_plug(&firstStage), 0);
  // The line is logged on another thread at some time after the plugging, so it is polled for and
  // not checked once.
  ASSERT_TRUE(PumpUntil([&] { return MentionsMissingLoader(TLogCapture::Lines()); }));
  EXPECT_FALSE(korvex_usb_sim_jumped("1-4", &jumped));
}

TEST_F(FirmwareUpdater, AnArrivingDfuDeviceOpensAndIsAnnouncedOnTheMainThread) {
  TKxDfu updater;
  int arrived = 0, removed = 0;
  updater.SetOnDeviceArrived([&](TKxDfu*) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    ++arrived;
  });
  updater.SetOnDeviceRemoved([&](TKxDfu*) {
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    ++removed;
  });
  // The bus is still empty, so assigning the handler may not call it. With a device already open
  // the assignment does call it, as the next test shows.
  EXPECT_EQ(arrived, 0);
  const auto device = simDevice(kPath, kUpdateProduct, 0x0200, KORVEX_USB_SIM_DFU);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_TRUE(PumpUntil([&] { return arrived == 1; }));
  EXPECT_TRUE(updater.DeviceOpen());

  // A second update device stays closed while the first is open.
  const auto second = simDevice("1-5", kPackageOnlyProduct, 0x0200, KORVEX_USB_SIM_DFU);
  ASSERT_EQ(korvex_usb_sim_plug(&second), 0);
  PumpAWhile();
  EXPECT_EQ(arrived, 1);

  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  ASSERT_TRUE(PumpUntil([&] { return removed == 1; }));
  EXPECT_FALSE(updater.DeviceOpen());
}

TEST_F(FirmwareUpdater, AHandlerAssignedAfterTheOpeningIsCalledAtOnce) {
  PlugUpdateDevice();
  TKxDfu updater;
  int arrived = 0;
  updater.SetOnDeviceArrived([&](TKxDfu* sender) {
    EXPECT_EQ(sender, &updater);
    ++arrived;
  });
  // Checked before any message is handled, so the call must have come from inside
  // SetOnDeviceArrived. The same check after pumping shows that no queued announcement calls the
  // handler a second time.
  EXPECT_EQ(arrived, 1);
  PumpAWhile();
  EXPECT_EQ(arrived, 1);
}

TEST_F(FirmwareUpdater, ProgressComesEveryThousandBlocksAndAtTheEnd) {
  struct Case {
    const char* path;
    qsizetype size;
    std::vector<double> progress;
  };
  // A block holds 4096 bytes. 3 MiB are 768 blocks, fewer than a thousand, so only the final 1.0
  // is reported. 10 MiB are 2560 blocks, which gives 0.390625 after 1000, 0.78125 after 2000 and
  // 1.0 at the end. These fractions are exact in binary, so the vectors can be compared for
  // equality.
  const Case cases[] = {
      {"1-2", 3 << 20, {1.0}},
      {"1-6", 10 << 20, {1000.0 * 4096 / (10 << 20), 2000.0 * 4096 / (10 << 20), 1.0}},
  };
  for (const Case& c : cases) {
    PlugUpdateDevice(kUpdateProduct, c.path);
    TKxDfu updater;
    bool ready = false;
    EXPECT_EQ(DownloadRaw(updater, c.size, ready), c.progress) << c.size;
    EXPECT_TRUE(ready) << c.size;
    EXPECT_DOUBLE_EQ(updater.Progress(), 1.0);
    EXPECT_TRUE(ReceivedImage(c.path) == FirmwareTestImage(c.size)) << c.size;
    EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'|').toStdString();
    ASSERT_EQ(korvex_usb_sim_unplug(c.path), 0);
  }
}

TEST_F(FirmwareUpdater, UnpluggingMidwayEndsWithTheFailureDialog) {
  PlugUpdateDevice();
  TKxDfu updater;
  bool ready = false;
  int removed = 0;
  updater.SetOnDeviceRemoved([&](TKxDfu*) { ++removed; });
  updater.SetOnProgress([&](TKxDfu*) {
    // The first report comes after 1000 of 2560 blocks, so the device vanishes in the middle of
    // the transfer. The guard keeps a later report from unplugging it again once the removal has
    // been announced.
    if (removed == 0) korvex_usb_sim_unplug(kPath);
  });
  updater.OnUpdateRdy() = [&](TKxDfu*) { ready = true; };
  updater.DownloadImage(WriteImageFile(QStringLiteral("firmware.img"), FirmwareTestImage(10 << 20)));
  ASSERT_TRUE(PumpUntil([&] { return !updater.Downloading(); }));
  // The end of the download and the removal are separate events. The extra time lets a late
  // removal arrive and would reveal a second one or a wrong completion.
  PumpAWhile();
  EXPECT_FALSE(ready);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(presenter->Messages,
            QStringList{UIString(KXID_FIRMWARE_UPDATE_FAILED) + u' ' + UIString(KXID_RECONNECT_THE_INSTRUMENT)});
  // The device went away with the download; nothing is left open.
  EXPECT_FALSE(updater.DeviceOpen());
}

TEST_F(FirmwareUpdater, ABlockTheDeviceRefusesEndsWithTheFailureDialog) {
  PlugUpdateDevice();
  // 100000 bytes make 24 full blocks of 4096 and a last one of 1696, so the refused block lies
  // well before the end of the image.
  korvex_usb_sim_dfu_fail_block(kPath, 3, 0x0A);
  TKxDfu updater;
  bool ready = false;
  updater.OnUpdateRdy() = [&](TKxDfu*) { ready = true; };
  updater.DownloadImage(WriteImageFile(QStringLiteral("firmware.img"), FirmwareTestImage(100000)));
  ASSERT_TRUE(PumpUntil([&] { return !updater.Downloading(); }));
  EXPECT_FALSE(ready);
  EXPECT_EQ(presenter->Messages,
            QStringList{UIString(KXID_FIRMWARE_UPDATE_FAILED) + u' ' + UIString(KXID_RECONNECT_THE_INSTRUMENT)});
  // The device stays open for another try.
  EXPECT_TRUE(updater.DeviceOpen());
}

TEST_F(FirmwareUpdater, ADeviceThatCannotBeOpenedIsSkipped) {
  // The refusing device would take raw images, while the one behind it takes packages only. The
  // message for the raw image at the end therefore tells which of the two was opened.
  auto refusing = simDevice("1-2", kUpdateProduct, 0x0200, KORVEX_USB_SIM_DFU);
  refusing.refuse_open = true;
  plug(refusing);
  PlugUpdateDevice(kPackageOnlyProduct, "1-3");
  TKxDfu updater;
  EXPECT_TRUE(updater.DeviceOpen());
  // The open device is the package-only one: a raw image is refused.
  updater.DownloadImage(WriteImageFile(QStringLiteral("firmware.img"), FirmwareTestImage(100)));
  EXPECT_EQ(presenter->Messages, QStringList{NoUpdateDeviceText()});
}

TEST_F(FirmwareUpdater, TheExtensionChoosesTheRoad) {
  // On a device that takes packages only, the raw road refuses and the package road reads the
  // file as an archive.
  PlugUpdateDevice(kPackageOnlyProduct);
  TKxDfu updater;
  struct Case {
    const char* name;
    QString message;
  };
  // The case of the extension does not matter: all three spellings of img take the raw road, and
  // KXF the package road, where 5000 pattern bytes are no archive. An extension of neither kind is
  // ignored without a message.
  const Case cases[] = {
      {"image.img", NoUpdateDeviceText()},
      {"image.IMG", NoUpdateDeviceText()},
      {"image.Img", NoUpdateDeviceText()},
      {"image.KXF", FirmwareErrorText("Invalid Archive")},
      {"image.bin", QString()},
  };
  for (const Case& c : cases) {
    presenter->Messages.clear();
    updater.DownloadImage(WriteImageFile(QLatin1String(c.name), FirmwareTestImage(5000)));
    EXPECT_EQ(presenter->Messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
    EXPECT_FALSE(updater.Downloading()) << c.name;
  }
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u);
}

TEST_F(FirmwareUpdater, WithoutAnUpdateDeviceBothRoadsAskForTheInstrument) {
  TKxDfu updater;
  // The kxf file holds pattern bytes and is no archive, yet the message asks for the instrument.
  // The device is thus looked for before the package is judged.
  for (const char* name : {"image.img", "image.kxf"}) {
    presenter->Messages.clear();
    updater.DownloadImage(WriteImageFile(QLatin1String(name), FirmwareTestImage(100)));
    EXPECT_EQ(presenter->Messages, QStringList{NoUpdateDeviceText()}) << name;
  }
}

TEST_F(FirmwareUpdater, AnEmptyRawImageStartsNothing) {
  PlugUpdateDevice();
  TKxDfu updater;
  bool ready = false;
  updater.OnUpdateRdy() = [&](TKxDfu*) { ready = true; };
  // The file is there but has no bytes. The updater has to stay silent about it: no completion, no
  // message and no transfer.
  updater.DownloadImage(WriteImageFile(QStringLiteral("empty.IMG"), QByteArray()));
  EXPECT_FALSE(updater.Downloading());
  PumpAWhile();
  EXPECT_FALSE(ready);
  EXPECT_TRUE(presenter->Messages.isEmpty());
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u);
}

TEST_F(FirmwareUpdater, ASecondDownloadIsRefusedWhileOneRuns) {
  PlugUpdateDevice();
  TKxDfu updater;
  int ready = 0;
  updater.OnUpdateRdy() = [&](TKxDfu*) { ++ready; };
  const QString file = WriteImageFile(QStringLiteral("firmware.img"), FirmwareTestImage(1 << 20));
  updater.DownloadImage(file);
  // Comes before any message is handled, while the first download is still running. Were it
  // accepted, ready could reach 2, or the device would receive more than the single 1 MiB image
  // compared below.
  updater.DownloadImage(file);
  ASSERT_TRUE(PumpUntil([&] { return !updater.Downloading(); }));
  PumpAWhile();
  EXPECT_EQ(ready, 1);
  EXPECT_TRUE(ReceivedImage() == FirmwareTestImage(1 << 20));
}

}  // namespace
