/*
 * Checks whether the devices stored in a desktop file can all be had without searching further.
 * The fixture puts one instrument and one generator into the device list, and Desktop writes a
 * file with the chunks a case describes. DesktopDevicesAtHand then gets only the path, so its
 * answer rests on the file and on that list. The remaining tests use a real demo instrument and
 * files that hold no desktop.
 */
#include "main/desktop_devices_at_hand.h"

#include "main/tests/closed_device_item.h"
#include "main/tests/loading_fixture.h"

#include <vector>

namespace {

// The instrument is listed as 7 and the generator as 8. Numbers 9 and 77 are not listed, so a
// library demo with 77 can be at hand only through its mark.
constexpr uint32_t kListed = 7, kElsewhere = 9, kLibraryDemo = 77;
const TFourChars kDVID{"DVID"}, kDEMO{"DEMO"};
constexpr uint64_t kCombinedKind = 2;
// A product id and the stored identifier's version above it, as the library's instruments store it.
constexpr uint64_t kLibraryDemoDeviceId = uint64_t(2) << 32 | 0x41;

// A stored device: its container type and serial number (0 for none); a library demo marks
// itself so; members: the serial numbers of a combined instrument's members.
struct TStoredDevice {
  TFourChars type = iffid::INST;
  uint32_t number = 0;
  bool libraryDemo = false;
  std::vector<uint32_t> members = {};
};

// Writes one device as a container in parent. Number 0 writes no number chunk at all, which is how
// a device without a serial number is stored. The demo mark and the members both write the DVID
// chunk, so a case uses one or the other.
void WriteStoredDevice(TIFFStream* file, PChunkItem parent, const TStoredDevice& device) {
  PChunkItem chunk = file->AddStdChunkIn(parent, iffid::RIFF, device.type);
  TIFFHelper helper(file, chunk);
  if (device.number != 0) helper.WriteDWORD(iffid::NUM, device.number);
  if (device.libraryDemo) {
    helper.WriteUInt64(kDVID, kLibraryDemoDeviceId);
    helper.WriteLongBool(kDEMO, true);
  }
  if (device.members.empty()) return;
  helper.WriteUInt64(kDVID, kCombinedKind);
  // Each member is an instrument container inside the combined instrument's own one, with nothing
  // but its number.
  for (const uint32_t member : device.members)
    TIFFHelper(file, file->AddStdChunkIn(chunk, iffid::RIFF, iffid::INST)).WriteDWORD(iffid::NUM, member);
}

class DesktopDevicesAtHandTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    // What the search for local instruments found: an instrument and a generator.
    GetDeviceList().Items().Add(new TClosedDeviceItem(DeviceKindBit(dkScope), QStringLiteral("Scope"), kListed, false));
    // Number 8 is listed for a generator only, so a stored instrument with 8 must not be found.
    GetDeviceList().Items().Add(
        new TClosedDeviceItem(DeviceKindBit(dkGenerator), QStringLiteral("Generator"), kListed + 1, false));
  }
  // Every call names the same file, so a path has to be used before the next call.
  QString Desktop(const std::vector<TStoredDevice>& devices) {
    return WriteDesktop(QStringLiteral("stored.kxs"), [&devices](TIFFStream* file, PChunkItem desk) {
      for (const TStoredDevice& device : devices) WriteStoredDevice(file, desk, device);
    });
  }
};

TEST_F(DesktopDevicesAtHandTest, EveryStoredDeviceMustBeADemoOrListedUnderItsKind) {
  struct Case {
    const char* name;
    std::vector<TStoredDevice> devices;
    bool atHand;
  };
  // A combined instrument is judged by its members: it has no number of its own, yet it passes
  // with member 7 and fails once 9 joins. An unmarked generator with 77 passes only because a
  // marked instrument with 77 is stored beside it; with 9 it fails.
  const Case cases[] = {
      {"no device, a record alone", {}, true},
      {"a listed instrument", {{iffid::INST, kListed}}, true},
      {"a listed generator", {{iffid::AWG, kListed + 1}}, true},
      {"the library's demo", {{iffid::INST, kLibraryDemo, true}}, true},
      // A library demo's generator is stored under its instrument's number, without the mark.
      {"the library demo's generator", {{iffid::INST, kLibraryDemo, true}, {iffid::AWG, kLibraryDemo}}, true},
      {"a generator of another number beside a library demo",
       {{iffid::INST, kLibraryDemo, true}, {iffid::AWG, kElsewhere}},
       false},
      {"an instrument not listed", {{iffid::INST, kListed}, {iffid::INST, kElsewhere}}, false},
      {"a generator not listed", {{iffid::INST, kListed}, {iffid::AWG, kElsewhere}}, false},
      {"an instrument listed only as a generator", {{iffid::INST, kListed + 1}}, false},
      {"an instrument without a serial number", {{iffid::INST, 0}}, false},
      {"a combined instrument of a listed member", {{iffid::INST, 0, false, {kListed}}}, true},
      {"a combined instrument with a member not listed", {{iffid::INST, 0, false, {kListed, kElsewhere}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DesktopDevicesAtHand(Desktop(c.devices)), c.atHand);
  }
}

// The application's own demo instrument, as a desktop saved with it stores it.
TEST_F(DesktopDevicesAtHandTest, TheApplicationsDemoInstrumentIsAtHand) {
  const ComPtr<IInstrument> demo = CreateDemoScope(2);
  const QString desktop = WriteDesktop(QStringLiteral("demo.kxs"), [&demo](TIFFStream* file, PChunkItem desk) {
    SaveInstrument(demo.get(), file, desk);
  });
  demo->SetSetting4(0);
  // The list is emptied after the demo was saved, so that the answer can only come from what the
  // file stores.
  GetDeviceList().Items().Clear();
  QCoreApplication::processEvents();
  EXPECT_TRUE(DesktopDevicesAtHand(desktop));
}

TEST_F(DesktopDevicesAtHandTest, AFileThatIsNoDesktopIsNotAtHand) {
  const QString missing = Path("work/missing.kxs");
  const QString text = Path("work/text.kxs");
  WriteFile(text, "no chunks here");
  // A well-formed chunk file whose container has another type than a desktop's, so readable chunks
  // alone are not enough. The missing file is never written, and the text file has no chunks.
  const QString group = WriteDesktop(
      QStringLiteral("group.kxs"), [](TIFFStream*, PChunkItem) {}, iffid::OBGP);
  for (const QString& file : {missing, text, group}) {
    SCOPED_TRACE(file.toStdString());
    EXPECT_FALSE(DesktopDevicesAtHand(file));
  }
}

}  // namespace
