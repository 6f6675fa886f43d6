// SPDX-License-Identifier: GPL-3.0-or-later
// The information lines: the lines of any instrument by condition (calibration dates, versions),
// those of a hardware-library instrument (USB words, library and configuration, the extended
// switch, every demo model of the library, the parts of a library combination), the members of a
// combined demo instrument, and the information window's copy keys.

#include "instrumentmanager/dialogs/instrument_info_lines.h"

#include "binding/combi_hw.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_hw.h"
#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
#include "binding/tests/libkorvex_fixture.h"
#include "core/resources/app_ini.h"
#include "core/resources/tests/app_environment.h"
#include "instruments/demo_hw.h"
#include "instrumentmanager/dialogs/info_form.h"
#include "signals/devices/custom_device.h"
#include "signals/signal_interfaces.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstdio>
#include <optional>
#include <string>

namespace {

// A device without hardware whose calibration date and versions are fixed at construction, so that
// a test can switch the conditional lines on and off one by one.
class TInfoPlainDevice : public TCustomDevice {
 public:
  TInfoPlainDevice(double calDate, TVersionNumber firmware, TVersionNumber driver)
      : TCustomDevice(nullptr), FFirmware(firmware), FDriver(driver) {
    SetName("Scope X1");
    FCalDate = calDate;
  }
  TFourChars GetChunkTypeID() override { return "DEVI"; }
  TVersionNumber GetFirmwareVersion() override { return FFirmware; }
  TVersionNumber GetDriverVersion() override { return FDriver; }

 private:
  TVersionNumber FFirmware, FDriver;
};

// A device of the hardware library behind a handle.
class TInfoLibraryDevice : public TInfoPlainDevice, public virtual ILibKorvexDevice {
 public:
  // Passes a calibration date of 0 and empty versions to the base, which leaves out those general
  // lines and lets the tests look at the library's own.
  explicit TInfoLibraryDevice(korvex_hw_handle handle) : TInfoPlainDevice(0, {}, {}), FHandle(handle) {}
  uint32_t Handle() override { return FHandle; }
  TCustomLibKorvexBattery* Battery() override { return nullptr; }

 protected:
  // Answers the two library interfaces itself and leaves the others to the base. Each pointer is
  // cast to the very interface asked for, because the bases of this class lie at different
  // addresses and a plain this would be wrong behind a void pointer.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDevice::IID)
      *obj = static_cast<ILibKorvexDevice*>(this);
    else if (iid == ILibKorvexObject::IID)
      *obj = static_cast<ILibKorvexObject*>(this);
    else
      return TInfoPlainDevice::GetOwnInterface(iid, obj);
    // Counts the reference handed to the caller. The fallback above has already returned, so the
    // base does the counting for its own interfaces.
    _AddRef();
    return true;
  }

 private:
  korvex_hw_handle FHandle;
};

// The fields run from the least significant part to the most significant one: {4, 3, 2, 1} is
// printed as 1.2.3.4.
constexpr TVersionNumber kVersion1234{4, 3, 2, 1};

QByteArray LibraryConfig() {
  const QList<uint8_t> config = KorvexHwGetConfig();
  // QByteArray copies the bytes here, which it must, since the list ends with this function.
  return QByteArray(reinterpret_cast<const char*>(config.constData()), config.size());
}

TEST(InstrumentInfoLines, AnyInstrumentGivesNameSerialCalibrationAndVersionsByCondition) {
  struct Case {
    const char* what;
    double calDate;
    TVersionNumber firmware, driver;
    QStringList lines;
  };
  // Formatted with the default locale, as the line itself is, so the comparison holds whatever
  // date format the machine uses.
  const QString calibrated = "  Calibrated: " + QLocale().toString(QDate(1980, 1, 2), QLocale::ShortFormat);
  // Calibration dates count days, with 29221 being 1 January 1980. That day and anything as low as
  // 0 mean no calibration line; 29222.5 is noon on 2 January and shows the date without its time.
  // An empty version leaves out its line.
  const Case cases[] = {
      {"calibrated 0, no versions", 0, {}, {}, {"Scope X1", "  Serial number: 4711"}},
      {"calibrated 1 January 1980",
       29221,
       kVersion1234,
       {},
       {"Scope X1", "  Serial number: 4711", "  Firmware: 1.2.3.4"}},
      {"calibrated a day later",
       29222.5,
       {},
       kVersion1234,
       {"Scope X1", "  Serial number: 4711", calibrated, "  Driver: 1.2.3.4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ComPtr<TInfoPlainDevice> device(NewObject<TInfoPlainDevice>(c.calDate, c.firmware, c.driver));
    device->SetNumber(4711);
    QStringList lines;
    AddInstrumentInfo(device.get(), lines);
    EXPECT_EQ(lines, c.lines);
    QStringList indented;
    // The indent goes in front of the blanks a line already has, so the driver line of the last
    // case starts with four blanks.
    AddInstrumentInfo(device.get(), indented, "  ");
    EXPECT_EQ(indented.first(), "  Scope X1");
    EXPECT_EQ(indented.last(), "  " + c.lines.last());
    EXPECT_TRUE(GetCombinedInstrumentNames(device.get()).isEmpty());
  }
}

class InstrumentInfoLibraryLines : public AppEnvironmentTest, protected TLibKorvexDemos {
 protected:
  // Builds the lines of a library device over the first demo model, with the given USB word and
  // setting. The setting is written before the lines are made, and the faked answers last until
  // this function returns, so AddInstrumentInfo still finds them.
  QStringList Lines(uint16_t usbWord, bool extended) {
    (*ini_)->WriteBool("LibKorvex", kLibKorvexExtendedInstrumentInfo, extended);
    const korvex_hw_handle handle = OpenDemoScope(korvex_hw_devicelist_get_demo_device_info()[0].product_id);
    TFakeRequests requests({{22, [usbWord](korvex_hw_handle, const void*, uint32_t, void* out,
                                           uint32_t* size) { return TFakeRequests::Deliver(usbWord, out, size); }},
                            {21, [](korvex_hw_handle, const void*, uint32_t, void* out, uint32_t* size) {
                               // The major version sits in the upper 16 bits and the minor one in
                               // the lower: 0x00010002 becomes "PCB version: 1.2".
                               return TFakeRequests::Deliver(uint32_t(0x00010002), out, size);
                             }}});
    const ComPtr<TInfoLibraryDevice> device(NewObject<TInfoLibraryDevice>(handle));
    EXPECT_EQ(GetExtendedInstrumentInfo(), extended);
    QStringList lines;
    AddInstrumentInfo(device.get(), lines);
    return lines;
  }
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // Opened after the base has set up the environment and closed before the base takes it down.
    ini_.emplace();
  }
  void TearDown() override {
    ini_.reset();
    AppEnvironmentTest::TearDown();
  }
  // Held for the test: the store forgets what it was told once the last holder lets go.
  std::optional<TAppIniAccess> ini_;
};

TEST_F(InstrumentInfoLibraryLines, USBWordsLibraryAndConfigurationAppearAndTheSwitchAddsThePartsVersions) {
  struct Case {
    uint16_t word;
    const char* usb;
  };
  // The high byte of the word is the major version and the next two hex digits follow it, the last
  // one being dropped when it is 0: 0x0310 gives 3.1, 0x0311 gives 3.1.1.
  for (const Case& c : {Case{0x0200, "USB 2.0"}, Case{0x0310, "USB 3.1"}, Case{0x0311, "USB 3.1.1"}}) {
    SCOPED_TRACE(c.usb);
    const QStringList lines = Lines(c.word, false);
    EXPECT_TRUE(lines.contains(QStringLiteral("  USB version: ") + c.usb)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("  Library version: " + GetLibKorvexVersionStr()));
    EXPECT_TRUE(lines.contains("  Configuration: " + BytesToHexStr(LibraryConfig())));
    // The faked request would answer here as well, so the missing line shows that the switch
    // decides.
    EXPECT_FALSE(lines.filter("PCB version").size());
  }
  const QStringList extended = Lines(0, true);
  EXPECT_TRUE(extended.contains("  PCB version: 1.2")) << extended.join('\n').toStdString();
  EXPECT_FALSE(extended.filter("USB version").size()) << "a word of 0 leaves its line out";
}

TEST_F(InstrumentInfoLibraryLines, EveryDemoModelOfTheLibraryListsItsLinesAndLeavesOutWhatItsRequestsDoNotAnswer) {
  // A demo answers no hidden request: the extended switch adds nothing to its lines.
  for (const bool extended : {false, true}) {
    (*ini_)->WriteBool("LibKorvex", kLibKorvexExtendedInstrumentInfo, extended);
    // The library's array has no count; an entry with product ID 0 ends it.
    for (const korvex_hw_demo_info* model = korvex_hw_devicelist_get_demo_device_info(); model->product_id; ++model) {
      SCOPED_TRACE(std::string(model->name) + (extended ? ", extended" : ""));
      const uint32_t serial = CreateDemo(model->product_id);
      const ComPtr<TLibKorvexHW> scope = TLibKorvexHW::CreateFromPath("/LibKorvex/Scp" + QString::number(serial));
      QStringList expected{scope->GetName(0, nfNoNumber), "  Serial number: " + QString::number(serial),
                           "  Library version: " + GetLibKorvexVersionStr(),
                           "  Configuration: " + BytesToHexStr(LibraryConfig())};
      if (korvex_hw_device_has_battery(scope->Handle())) expected << "  Battery: 75%";
      QStringList lines;
      AddInstrumentInfo(scope.get(), lines);
      // Compares the whole list, so an extra line, a missing one or a changed order fails for the
      // model named in the trace.
      EXPECT_EQ(lines, expected);
      EXPECT_TRUE(GetCombinedInstrumentNames(scope.get()).isEmpty());
      scope->HideNotify();
    }
  }
}

// A combined instrument of the hardware library: the kind of a combination over a demo handle.
class TInfoLibraryCombination : public TLibKorvexHW {
 public:
  explicit TInfoLibraryCombination(korvex_hw_handle handle) : TLibKorvexHW(handle, false) {}
  // The handle still belongs to a single demo instrument; this override alone makes the lines
  // treat it as a combination.
  uint32_t GetKind() override { return 2; }
};

// Its parts as the library's list describes them: one calibrated on 3 April 2024 with a battery,
// one never calibrated.
constexpr uint32_t kInfoParts[] = {31, 47};

// The overrides replace library functions one at a time and stay in force until the end of the
// test, so the parts' lines come from the values below and need no real combination.
TEST_F(InstrumentInfoLibraryLines, TheLibraryPartsOfACombinationFollowWithTheirSerialCalibrationAndBattery) {
  (*ini_)->WriteBool("LibKorvex", kLibKorvexExtendedInstrumentInfo, false);
  const ComPtr<TInfoLibraryCombination> scope(NewObject<TInfoLibraryCombination>(OpenDemoScope(13)));
  using Api = TLibKorvexApi;
  const TLibKorvexApiOverride<decltype(Api::devicelistitem_get_contained_serial_numbers)> serials(
      LibKorvex().devicelistitem_get_contained_serial_numbers, [](korvex_hw_handle, uint32_t* list, uint32_t length) {
        // Accepts a null list and a short one, and returns 2 in either case, so a caller may ask
        // for the count before it provides room.
        for (uint32_t i = 0; list && i < length && i < 2; ++i) list[i] = kInfoParts[i];
        return uint32_t(2);
      });
  const TLibKorvexApiOverride<decltype(Api::devicelistitemcombined_get_name)> names(
      LibKorvex().devicelistitemcombined_get_name,
      [](korvex_hw_handle, uint32_t serial, char* buffer, uint32_t length) {
        const std::string text = "Part " + std::to_string(serial);
        // Cuts the text to the buffer and ends it with a zero. The returned length leaves that
        // zero out: 7 for "Part 31".
        if (buffer && length > 0) std::snprintf(buffer, length, "%s", text.c_str());
        return uint32_t(text.size());
      });
  // The day is in the top byte, the month in the next and the year in the lower 16 bits, so this
  // is 3 April 2024. A 0 means never calibrated and leaves out the line.
  const TLibKorvexApiOverride<decltype(Api::devicelistitemcombined_get_calibration_date)> dates(
      LibKorvex().devicelistitemcombined_get_calibration_date,
      [](korvex_hw_handle, uint32_t serial) { return serial == kInfoParts[0] ? (3u << 24) | (4u << 16) | 2024u : 0u; });
  const TLibKorvexApiOverride<decltype(Api::device_has_battery_ex)> batteries(
      LibKorvex().device_has_battery_ex, [](korvex_hw_handle, uint32_t serial) { return serial == kInfoParts[0]; });
  // Gives 64 for any serial number, so the missing battery line of part 47 must come from the
  // question whether it has a battery.
  const TLibKorvexApiOverride<decltype(Api::device_get_battery_charge_ex)> charges(
      LibKorvex().device_get_battery_charge_ex, [](korvex_hw_handle, uint32_t) { return int8_t(64); });

  QStringList lines;
  AddInstrumentInfo(scope.get(), lines);
  const QStringList parts{"  ",
                          "  Part 31",
                          "    Serial number: 31",
                          "    Calibrated: " + QLocale().toString(QDate(2024, 4, 3), QLocale::ShortFormat),
                          "    Battery: 64%",
                          "  ",
                          "  Part 47",
                          "    Serial number: 47"};
  // Guards the index arithmetic below, which needs at least one line in front of the parts.
  ASSERT_GT(lines.size(), parts.size());
  EXPECT_EQ(lines.mid(lines.size() - parts.size()), parts) << lines.join('\n').toStdString();
  EXPECT_EQ(lines[lines.size() - parts.size() - 1], "  Configuration: " + BytesToHexStr(LibraryConfig()));
  scope->HideNotify();
}

class InstrumentInfoCombinedLines : public AppEnvironmentTest {
 protected:
  // The combination is hidden before its members, and all of them before the base takes the
  // environment down.
  void TearDown() override {
    if (combi) combi->HideNotify();
    for (const ComPtr<TDemoHW>& demo : demos) demo->HideNotify();
    AppEnvironmentTest::TearDown();
  }
  // The temporary reference is released on return; the raw pointer stays valid because combi keeps
  // the object alive.
  IKXDevice* Combined() { return QueryAs<IKXDevice>(static_cast<IInstrument*>(combi.get())).get(); }

  std::vector<ComPtr<TDemoHW>> demos{ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("QV3"))),
                                     ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("QV3")))};
  ComPtr<TCombiHW> combi{NewObject<TCombiHW>()};
};

TEST_F(InstrumentInfoCombinedLines, TheMembersFollowAfterABlankLineTwoBlanksDeeper) {
  TInstrumentList list;
  for (const ComPtr<TDemoHW>& demo : demos) list.push_back(ComPtr<IInterface>(static_cast<IInstrument*>(demo.get())));
  ASSERT_TRUE(combi->AddMultiple(list));
  QStringList expected{combi->GetName(0, nfNoNumber), "  Serial number: " + QString::number(combi->GetNumber())};
  QStringList names;
  for (const ComPtr<TDemoHW>& demo : demos) {
    // A line of two blanks separates the members. Each member's name is then indented by two
    // blanks and its serial number by four, against none and two for the combination itself.
    expected << "  "
             << "  " + demo->GetName(0, nfNoNumber) << "    Serial number: " + QString::number(demo->GetNumber());
    // The list of names uses the short form, unlike the lines above, which use the full name.
    names << demo->GetName(0, nfShort | nfNoNumber);
  }
  QStringList lines;
  AddInstrumentInfo(Combined(), lines);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(GetCombinedInstrumentNames(Combined()), names);
}

TEST(InfoForm, CtrlCCopiesTheSelectionAndCtrlShiftCDoesNothing) {
  TInfoForm form;
  form.mmInfo->setPlainText("Serial number: 4711");
  form.show();
  // Sends the key straight to the text field and waits until it is handled, so the test does not
  // depend on which window has the focus.
  const auto press = [&](Qt::KeyboardModifiers modifiers, int key) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(form.mmInfo, &event);
  };
  press(Qt::ControlModifier, Qt::Key_A);
  EXPECT_EQ(form.mmInfo->textCursor().selectedText(), "Serial number: 4711");
  // A marker text: if it is still there after the key, nothing was copied. It is set again before
  // Ctrl+Insert, as the copy by Ctrl+C would otherwise hide a failure.
  QApplication::clipboard()->setText("before");
  press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text(), "before");
  press(Qt::ControlModifier, Qt::Key_C);
  EXPECT_EQ(QApplication::clipboard()->text(), "Serial number: 4711");
  QApplication::clipboard()->setText("before");
  press(Qt::ControlModifier, Qt::Key_Insert);
  EXPECT_EQ(QApplication::clipboard()->text(), "Serial number: 4711");
  form.resize(500, 300);
  // OK is centred again after a resize, and Cancel lies beyond the left edge, out of sight. With a
  // button 80 wide, x would be 210.
  EXPECT_EQ(form.btOK->x(), (500 - form.btOK->width()) / 2);
  EXPECT_LT(form.btCancel->x(), 0);
}

}  // namespace
