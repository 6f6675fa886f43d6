// SPDX-License-Identifier: GPL-3.0-or-later
// The generator device: extension hooks around every access, the status kept from a hook, the
// defaults written at creation, one change notice per hold, names with their number and the
// control window's life cycle.
#include "generator/tests/test_generator_device.h"

#include "generator/fg_fixed_point.h"
#include "generator/generator_extension.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

namespace {

// Logs hook calls of a generator and lets a test choose what a hook answers, so the path of a Put
// can be followed: before hooks, device write, after hooks. The fixture creates a fresh device per
// test and attaches such extensions, which write into one shared log and so reveal their relative
// order. The device's own writes vector shows what got past the hooks. Creation already writes the
// defaults, so tests that look at later writes clear that vector first. The window tests replace
// the control form factory and listen to the shown event instead.
struct TRecordingExtension : TCustomGeneratorExtension {
  std::vector<std::string>* log = nullptr;
  std::string name;
  bool answerSet = false;
  // Without answerSet this failure is not the result of the Put: the first Put of the hook order
  // test still returns S_OK.
  HRESULT beforeStatus = E_NOTIMPL;
  // A negative value leaves the number as the caller gave it; 0 and above overwrite it for the
  // hooks and the device that follow.
  int64_t replacement = -1;
  TSettingMask changes = 0;

  bool HookBeforeSetFGCurrent(TSettingIndex s, int64_t& n, HRESULT& result) override {
    log->push_back(name + " before " + std::to_string(s));
    if (replacement >= 0) n = replacement;
    result = beforeStatus;
    return answerSet;
  }
  void HookAfterSetFGCurrent(TSettingIndex s, int64_t& n, HRESULT&) override {
    log->push_back(name + " after " + std::to_string(s) + "=" + std::to_string(n));
  }
  // Masks are joined by OR, so this shows which settings were reported but not how many notices
  // carried them.
  void GeneratorChanged(TSettingMask mask) override { changes |= mask; }
};

class GeneratorDevice : public ::testing::Test {
 protected:
  ComPtr<TTestGeneratorDevice> device{NewObject<TTestGeneratorDevice>()};
  std::vector<std::string> log;

  // The device owns the extension. The returned raw pointer stays valid when further extensions
  // are added, since a growing vector moves the unique_ptrs and not the objects they hold.
  TRecordingExtension* AddExtension(const std::string& name) {
    auto extension = std::make_unique<TRecordingExtension>();
    extension->log = &log;
    extension->name = name;
    device->Extensions().push_back(std::move(extension));
    return static_cast<TRecordingExtension*>(device->Extensions().back().get());
  }
};

TEST_F(GeneratorDevice, CreationWritesTheDefaultsAndSwitchesTheOutputOff) {
  // Order matters as much as the values: the generator is stopped first and the output goes off
  // last. Frequency and amplitude are fixed-point numbers: 0x3E8000000 is 1000 << 24, and
  // 0x100000000 is 1 << 32.
  const std::vector<std::pair<TSettingIndex, int64_t>> expected{{fgs::Stop, 0},
                                                                {fgs::Mode, 1},
                                                                {fgs::BurstCount, 1},
                                                                {fgs::BurstSampleCount, 1},
                                                                {fgs::SignalType, 1},
                                                                {fgs::Frequency, 0x3E8000000},
                                                                {fgs::Amplitude, 0x100000000},
                                                                {fgs::Offset, 0},
                                                                {fgs::Symmetry, 0x8000000000000},
                                                                {fgs::DataSizeArbitrary, 0},
                                                                {fgs::OutputOn, 0}};
  EXPECT_EQ(device->writes, expected);
}

TEST_F(GeneratorDevice, HooksRunInOrderAndTheFirstAnsweringOneKeepsTheDeviceOut) {
  TRecordingExtension* first = AddExtension("a");
  AddExtension("b");
  first->replacement = 7;
  // Drops the defaults written at creation, which would otherwise be counted below.
  device->writes.clear();
  EXPECT_EQ(device->CurrentSettings()->Put(fgs::BurstCount, 3), S_OK);
  // The 7 set by the first before hook travels on to both after hooks, and the device gets it in
  // place of the 3.
  EXPECT_EQ(log, (std::vector<std::string>{"a before 6", "b before 6", "a after 6=7", "b after 6=7"}));
  ASSERT_EQ(device->writes.size(), 1u);
  EXPECT_EQ(device->writes[0].second, 7);

  log.clear();
  device->writes.clear();
  first->answerSet = true;
  first->beforeStatus = E_INVALIDARG;
  EXPECT_EQ(device->CurrentSettings()->Put(fgs::BurstCount, 3), E_INVALIDARG);
  EXPECT_TRUE(device->writes.empty());
  // Answering in "a" skips the before hook of "b" and the device, yet both after hooks still run,
  // with the replaced number.
  EXPECT_EQ(log, (std::vector<std::string>{"a before 6", "a after 6=7", "b after 6=7"}));
}

// The hook does not answer here, so the device is written too and two statuses compete: a positive
// one from the hook beats S_OK, but a failure of the device beats the hook.
TEST_F(GeneratorDevice, APositiveHookStatusOutlivesThePlainSuccessOfTheDevice) {
  TRecordingExtension* extension = AddExtension("a");
  extension->beforeStatus = 1;
  EXPECT_EQ(device->CurrentSettings()->Put(fgs::BurstCount, 3), 1);
  device->deviceAnswer = E_INVALIDARG;
  EXPECT_EQ(device->CurrentSettings()->Put(fgs::BurstCount, 3), E_INVALIDARG);
}

TEST_F(GeneratorDevice, ChangesWithinAHoldReachTheExtensionsOnceAtRelease) {
  TRecordingExtension* extension = AddExtension("a");
  TFGSettings* settings = device->CurrentSettings();
  settings->HoldChanges();
  settings->SetFrequency(10);
  settings->SetAmplitude(2);
  // Still nothing: both writes fall within the hold, and the release then reports them in one
  // joined mask.
  EXPECT_EQ(extension->changes, 0u);
  settings->ReleaseChanges();
  EXPECT_EQ(extension->changes, SettingBit(fgs::Frequency) | SettingBit(fgs::Amplitude));
}

TEST_F(GeneratorDevice, NativeSupportsAreAskedWithTheGeneratorGroupCodes) {
  struct TAskingDevice : TTestGeneratorDevice {
    std::vector<uint32_t> codes;
    int64_t GetNativeSupports(uint32_t code) override {
      // Logs the query and claims no native support; the codes are what the test is about.
      codes.push_back(code);
      return 0;
    }
  };
  const ComPtr<TAskingDevice> asking(NewObject<TAskingDevice>());
  asking->codes.clear();  // the item registration asks at creation
  asking->CurrentSettings()->GetNativeSupportsGet();
  asking->CurrentSettings()->GetNativeSupportsSet();
  // The readable set is asked with 2048 and the writable set with 2049, in the order of the two
  // calls above.
  EXPECT_EQ(asking->codes, (std::vector<uint32_t>{2048, 2049}));
}

TEST_F(GeneratorDevice, TheNumberFollowsTheNameUnlessTheAliasIsShownOrNoNumberIsAsked) {
  device->SetName(QStringLiteral("Gen"));
  device->SetNumber(2);
  EXPECT_EQ(device->GetName(0, 0), QStringLiteral("Gen(2)"));
  EXPECT_EQ(device->GetName(0, nfNoNumber), QStringLiteral("Gen"));
  device->SetAlias(QStringLiteral("Mine"));
  // The alias replaces the name and the number together: "Mine", not "Mine(2)".
  EXPECT_EQ(device->GetName(0, nfAliasIfAvailable), QStringLiteral("Mine"));
}

TEST_F(GeneratorDevice, HidingStopsTheGeneratorAndSwitchesTheOutputOff) {
  // Set directly in the stored values, so that the output reads as on without a Put that would
  // show up in writes.
  device->values[fgs::OutputOn] = 1;
  device->writes.clear();
  device->HideNotify();
  // The stop has to come before the output is switched off, as the order of the pairs checks.
  EXPECT_EQ(device->writes, (std::vector<std::pair<TSettingIndex, int64_t>>{{fgs::Stop, 0}, {fgs::OutputOn, 0}}));
}

struct TShowCloseRecorder {
  std::vector<bool> shown;
  // Keeps the flag of each notice, true for shown and false for closed; the sender is not looked
  // at.
  void Heard(IInterface*, bool value) { shown.push_back(value); }
};

TEST_F(GeneratorDevice, WithoutAControlWindowFactoryShowAndCloseDoNothing) {
  const TGeneratorControlFormFactory none;
  SetGeneratorControlFormFactory(none);
  TShowCloseRecorder recorder;
  device->OnControlFormShown().Add(&recorder, &TShowCloseRecorder::Heard);
  device->ShowControlForm();
  device->CloseControlForm();
  EXPECT_TRUE(recorder.shown.empty());
  // The recorder lives on the stack while the device belongs to the fixture and outlives it, so
  // the handler must be removed before the test returns.
  device->OnControlFormShown().Remove(&recorder, &TShowCloseRecorder::Heard);
}

TEST_F(GeneratorDevice, OneControlWindowPerGeneratorAndItsOwnClosingIsHeardOnce) {
  int argc = 1;
  char name[] = "generator-tests";
  char* argv[] = {name};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  int made = 0;
  QWidget* last = nullptr;
  SetGeneratorControlFormFactory([&made, &last](TCustomFG*) {
    ++made;
    auto* form = new QWidget;
    // Closing then also deletes the widget, so last must not be used after CloseControlForm.
    form->setAttribute(Qt::WA_DeleteOnClose);
    return last = form;
  });
  TShowCloseRecorder recorder;
  device->OnControlFormShown().Add(&recorder, &TShowCloseRecorder::Heard);
  device->ShowControlForm();
  // The window of the first call is used again: the factory is not asked and no second shown
  // notice is recorded.
  device->ShowControlForm();
  EXPECT_EQ(made, 1);
  // Stands for a window that goes away on its own. The device must notice it, report the closing
  // and forget the pointer, or the next ShowControlForm would use a deleted widget.
  delete last;
  device->ShowControlForm();
  device->CloseControlForm();
  EXPECT_EQ(made, 2);
  // In order: first window shown, its deletion, second window shown, CloseControlForm. Neither
  // closing is reported twice.
  EXPECT_EQ(recorder.shown, (std::vector<bool>{true, false, true, false}));
  device->OnControlFormShown().Remove(&recorder, &TShowCloseRecorder::Heard);
  // The factory outlives the test and holds references to made and last, so it has to go before
  // they do.
  SetGeneratorControlFormFactory(nullptr);
}

}  // namespace
