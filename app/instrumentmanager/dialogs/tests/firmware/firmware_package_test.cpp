// SPDX-License-Identifier: GPL-3.0-or-later
// Firmware packages written by Python's zipfile, well-formed and hostile, through the updater:
// every refused one is refused before the device receives anything.
#include "firmware_fixture.h"

#include "core/platform/zip_library.h"
#include "instrumentmanager/dialogs/firmware_package.h"

#include <string>

namespace {

// The package writer runs once for the whole suite and the tests share its folder through a static
// pointer. The simulated devices, the updater and the recorded messages are separate for each
// test.
class FirmwarePackages : public FirmwareUpdateTest {
 protected:
  static void SetUpTestSuite() {
    packages = new QTemporaryDir;
    ASSERT_TRUE(packages->isValid());
    QProcess writer;
    // The folder is the script's only argument. A script that takes more than two minutes or exits
    // with a nonzero code fails the suite's set-up, the latter with the script's error output.
    writer.start(QStringLiteral(LUMETRA_PYTHON), {QStringLiteral(LUMETRA_FIRMWARE_PACKAGE_WRITER), packages->path()});
    ASSERT_TRUE(writer.waitForFinished(120000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
  }
  static void TearDownTestSuite() {
    // Deleting the QTemporaryDir also removes the written packages from disk.
    delete packages;
    packages = nullptr;
  }
  static QString Package(const char* name) { return packages->filePath(QLatin1String(name)); }

  // Downloads a package to a device of the product; true when the update completed.
  bool Update(const char* name, uint16_t product = kUpdateProduct, const char* path = kPath) {
    // The device has to be on the bus before the updater is created, because DownloadImage follows
    // at once without waiting for an arrival.
    PlugUpdateDevice(product, path);
    TKxDfu updater;
    bool ready = false;
    updater.OnUpdateRdy() = [&](TKxDfu*) { ready = true; };
    updater.DownloadImage(Package(name));
    EXPECT_TRUE(PumpUntil([&] { return !updater.Downloading(); }));
    // Gives a completion message that is still queued for the main thread time to arrive before
    // ready is read.
    PumpAWhile(20);
    return ready;
  }

  static QTemporaryDir* packages;
};

QTemporaryDir* FirmwarePackages::packages = nullptr;

TEST_F(FirmwarePackages, AMatchingPackageGoesToTheDeviceWhole) {
  // Each instrument on a port of its own: the simulated bus announces an unplugging late, and a
  // real bus never hands a new device the port of one that has just left.
  struct Case {
    const char* name;
    uint16_t product;
    const char* path;
  };
  // Two packages for product 0x1002 and one for 0x1004 have to deliver the same 10000 bytes. Byte
  // n is (7 n + 3) mod 256, so byte 36 is 255 and byte 37 wraps to 6.
  for (const Case& c : {Case{"good.kxf", kUpdateProduct, "1-4"}, Case{"stored.kxf", kUpdateProduct, "1-5"},
                        Case{"for-1004.kxf", kPackageOnlyProduct, "1-6"}}) {
    EXPECT_TRUE(Update(c.name, c.product, c.path)) << c.name;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both byte arrays in full.
    EXPECT_TRUE(ReceivedImage(c.path) == FirmwareTestImage(10000)) << c.name;
    EXPECT_TRUE(presenter->Messages.isEmpty()) << c.name << presenter->Messages.join(u'|').toStdString();
    ASSERT_EQ(korvex_usb_sim_unplug(c.path), 0);
  }
}

TEST_F(FirmwarePackages, AHostilePackageIsRefusedBeforeTheDeviceIsTouched) {
  struct Case {
    const char* name;
    const char* failure;
  };
  // The vendor rows probe the edge of 64 bits: 18446744073709551616 is 2^64, one more than an
  // unsigned 64-bit integer holds. Written as a JSON number it comes back in the message as the
  // double 1.8446744073709552e+19, written as text it is quoted unchanged. Text with a trailing
  // blank is refused as a whole, not read up to the blank.
  const Case cases[] = {
      {"not-a-zip.kxf", "Invalid Archive"},
      {"cut-directory.kxf", "Invalid Archive"},
      {"many-members.kxf", "Invalid Archive"},
      {"no-manifest.kxf", "Invalid Image"},
      {"manifest-70k.kxf", "Invalid JSON"},
      {"manifest-array.kxf", "Invalid JSON"},
      {"manifest-not-json.kxf", "Invalid JSON"},
      {"version-2.kxf", "Invalid Version"},
      {"other-vendor.kxf", "Invalid Vendor ID"},
      {"other-product.kxf", "Invalid Product ID"},
      {"vendor-beyond-64-bits.kxf", "'1.8446744073709552e+19' is not a valid integer value"},
      {"vendor-text-beyond-64-bits.kxf", "'18446744073709551616' is not a valid integer value"},
      {"vendor-text-with-more.kxf", "'0x0E36 ' is not a valid integer value"},
      {"vendor-nested-deep.kxf", "Invalid JSON"},
      {"name-case.kxf", "Invalid Image"},
      {"parent-path.kxf", "Invalid Image"},
      {"absolute-path.kxf", "Invalid Image"},
      {"encrypted.kxf", "Invalid Image"},
      {"bad-crc.kxf", "Invalid Image"},
      {"size-mismatch.kxf", "Invalid Image"},
      {"bomb.kxf", "Invalid Image"},
      {"empty-image.kxf", "Invalid Image"},
  };
  // Each on a port of its own, as in the test above.
  int port = 0;
  for (const Case& c : cases) {
    // The paths run from 2-1 to 2-22. The string lives until the end of the iteration, so the
    // pointers taken from it stay valid through the unplugging.
    const std::string path = "2-" + std::to_string(++port);
    // The presenter collects messages, so without clearing it the exact comparison below would
    // also see the texts of earlier rows.
    presenter->Messages.clear();
    EXPECT_FALSE(Update(c.name, kUpdateProduct, path.c_str())) << c.name;
    EXPECT_EQ(presenter->Messages, QStringList{FirmwareErrorText(c.failure)}) << c.name;
    // Counts all control transfers, not just download blocks, so this is stricter than an empty
    // ReceivedImage: a refused package may not cause even a status request.
    EXPECT_EQ(korvex_usb_sim_control_count(path.c_str()), 0u) << c.name;
    ASSERT_EQ(korvex_usb_sim_unplug(path.c_str()), 0);
  }
}

TEST_F(FirmwarePackages, WithoutTheZipLibraryAPackageIsRefusedBeforeTheDeviceIsTouched) {
  // The call hands back the name used until now. It is put back right after the attempt, ahead of
  // the checks, because the setting would otherwise reach the good download below and other tests.
  const std::string installed = ReplaceZipLibraryFileName("libzip-absent.so.4");
  EXPECT_FALSE(Update("good.kxf", kUpdateProduct, "3-1"));
  ReplaceZipLibraryFileName(installed);
  EXPECT_EQ(presenter->Messages, QStringList{FirmwareErrorText("\"libzip-absent.so.4\" could not be loaded")});
  EXPECT_EQ(korvex_usb_sim_control_count("3-1"), 0u);
  ASSERT_EQ(korvex_usb_sim_unplug("3-1"), 0);
  // The library is opened again once it is there.
  presenter->Messages.clear();
  EXPECT_TRUE(Update("good.kxf", kUpdateProduct, "3-2"));
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join(u'|').toStdString();
  ASSERT_EQ(korvex_usb_sim_unplug("3-2"), 0);
}

// Each row is checked against vendor 0x0E36 and product 0x1002. A passing manifest returns the
// image name; a failing one throws an Exception whose message is the row's text.
TEST(FirmwareManifest, ChecksItsRulesInOrder) {
  struct Case {
    const char* json;
    const char* failure;  // none: passes
  };
  // The passing rows spell the same identifiers differently: 0x0E36, $E36 and 3638 are equal, as
  // are 0x1002 and 4098. Of 0x10E36 the low 16 bits are 0x0E36, and of 0xFFFF1002 they are 0x1002,
  // so both match. 0x10000000000001002 ends in the same digits but needs more than 64 bits, so it
  // is refused as a number before its low bits could count.
  const Case cases[] = {
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": "0x1002", "images": {"name": "a.img"}})", nullptr},
      {R"({"version": 1, "idVendor": "3638", "idProduct": "4098", "images": {"name": "a.img"}})", nullptr},
      {R"({"version": 1, "idVendor": 3638, "idProduct": 4098, "images": {"name": "a.img"}})", nullptr},
      {R"({"version": 1, "idVendor": "$E36", "idProduct": "0X1002", "images": {"name": "a.img"}})", nullptr},
      // Identifiers compare on their low 16 bits.
      {R"({"version": 1, "idVendor": "0x10E36", "idProduct": "0xFFFF1002", "images": {"name": "a.img"}})", nullptr},
      {R"({"version": 2, "idVendor": "0x0E36", "idProduct": "0x1002", "images": {"name": "a.img"}})",
       "Invalid Version"},
      {R"({"idVendor": "0x0E36", "idProduct": "0x1002", "images": {"name": "a.img"}})", "Value 'version' not found"},
      {R"({"version": 1, "idVendor": "0x0E37", "idProduct": "0x1002", "images": {"name": "a.img"}})",
       "Invalid Vendor ID"},
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": "0x1004", "images": {"name": "a.img"}})",
       "Invalid Product ID"},
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": "0x1002", "images": ["a.img"]})", "Invalid Image"},
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": "0x1002"})", "Invalid Image"},
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": "0x1002", "images": {}})", "Value 'name' not found"},
      {R"({"version": 1, "idVendor": -1, "idProduct": "0x1002", "images": {"name": "a.img"}})",
       "'-1' is not a valid integer value"},
      {R"({"version": 1, "idVendor": "", "idProduct": "0x1002", "images": {"name": "a.img"}})",
       "'' is not a valid integer value"},
      {R"({"version": 1, "idVendor": "0x", "idProduct": "0x1002", "images": {"name": "a.img"}})",
       "'0x' is not a valid integer value"},
      {R"({"version": 1, "idVendor": true, "idProduct": "0x1002", "images": {"name": "a.img"}})",
       "'true' is not a valid integer value"},
      // Containers are named, not printed.
      {R"({"version": 1, "idVendor": [3638], "idProduct": "0x1002", "images": {"name": "a.img"}})",
       "An array is not a valid integer value"},
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": {"id": 4098}, "images": {"name": "a.img"}})",
       "An object is not a valid integer value"},
      // Nesting a manifest may hold.
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": "0x1002", "images": {"name": "a.img", "parts": [[[{"a": [1]}]]]}})",
       nullptr},
      {R"({"version": 1, "idVendor": "0x0E36", "idProduct": "0x10000000000001002", "images": {"name": "a.img"}})",
       "'0x10000000000001002' is not a valid integer value"},
      {R"("text")", "Invalid JSON"},
      {"{\"version\": 1, \"idVendor\": \"\xff\"}", "Invalid JSON"},
  };
  for (const Case& c : cases) {
    QString failure;
    try {
      // A row that throws as it should never reaches this comparison. A row that wrongly passes
      // leaves failure empty, and the check after the catch reports it.
      EXPECT_EQ(ValidateFirmwareManifest(QByteArray(c.json), 0x0E36, 0x1002), QStringLiteral("a.img")) << c.json;
    } catch (const Exception& e) {
      failure = e.Message();
    }
    // A null failure in the table stands for an empty text, which means nothing was thrown.
    EXPECT_EQ(failure, QString::fromLatin1(c.failure ? c.failure : "")) << c.json;
  }
}

}  // namespace
