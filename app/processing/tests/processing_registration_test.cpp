/*
 * Checks what registering the processing classes makes available: the catalogue entries by class
 * name, the texts of the enumerations, and the choice of FFT library. The tests start with the
 * registration call, so they can run alone or in any order.
 */
#include "processing/processing_registration.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/resources/text_table.h"
#include "objectmodel/items/enum_texts.h"
#include "processing/pulse/crankshaft_angle_block.h"
#include "processing/pulse/duty_cycle_block.h"
#include "processing/pulse/rpm_block.h"
#include "processing/selfcomputing/fft_block.h"
#include "processing/selfcomputing/gain_offset.h"
#include "processing/selfcomputing/log_block.h"
#include "processing/selfcomputing/low_pass.h"
#include "processing/selfcomputing/memory_hold.h"
#include "processing/slice/slice_block.h"
#include "signals/signal_registry.h"
#include "signals/tests/hide_at_end.h"

#include "libkorvex-m.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

TEST(ProcessingRegistration, CataloguesTheBlocksByClassName) {
  RegisterProcessingClasses();
  // The repeated call is deliberate: registration must tolerate running more than once, as it does
  // across the tests of this process.
  RegisterProcessingClasses();
  struct Case {
    const char* key;
    // A reference, because the lookup below is compared by address: the catalogue must return the
    // very class object that SignalClassOf gives, not an equal one.
    const TSignalClass& cls;
  };
  const Case cases[] = {
      {"TIOMemHoldExtern", SignalClassOf<TIOMemHoldExtern>()},
      {"TIOLowPass", SignalClassOf<TIOLowPass>()},
      {"TIOLog", SignalClassOf<TIOLog>()},
      {"TIOGainOffset", SignalClassOf<TIOGainOffset>()},
      {"TIOCrankshaftAngle", SignalClassOf<TIOCrankshaftAngle>()},
      {"TIORPM", SignalClassOf<TIORPM>()},
      {"TIODutyCycle", SignalClassOf<TIODutyCycle>()},
      {"TIOFFT", SignalClassOf<TIOFFT>()},
      {"TIOMemHold2", SignalClassOf<TIOMemHold2>()},
      {"TIOMemHold3", SignalClassOf<TIOMemHold3>()},
      {"ioSlice.TIOSlice", SignalClassOf<TIOSlice>()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindCataloguedSignalClass(QString::fromLatin1(c.key)), &c.cls) << c.key;
    EXPECT_TRUE(ObjectsOfThisTest()(c.cls.Create())) << c.key;
  }
  // The worker slice is not the self-computing block the menus offer under that name.
  EXPECT_FALSE(FindCataloguedSignalClass(QStringLiteral("TIOSlice")));
  // Loading must reach the replacement: the registry asks it only for classes it does not hold.
  EXPECT_FALSE(FindCataloguedSignalClass(QStringLiteral("TIOMemHold")));
}

TEST(ProcessingRegistration, EnumerationsShowTheirTexts) {
  RegisterProcessingClasses();
  // The texts are added only after registration, so they have to be looked up when a value is
  // shown, not stored while registering.
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(KXID_WINDOW_WELCH, "Welch window");
  UIStrings->AddItem(KXID_SPECTRUM_TO_DENSITY, "Spectrum to density");
  UIStrings->AddItem(KXID_DBM_FROM_VOLT_PEAK, "dBm from volt peak");
  UIStrings->AddItem(KXID_BEFORE_TDC, "BTDC");
  UIStrings->AddItem(KXID_HALL_SENSOR_12_V_60, "Hall 12 V 60-2");
  UIStrings->AddItem(KXID_INVERTED, "Inverted");
  UIStrings->AddItem(KXID_PRE_SAMPLES_ONLY, "Pre-samples only");
  EXPECT_EQ(EnumValueToUIString(TypeInfoWindowType(), wtWelch), "Welch window");
  EXPECT_EQ(EnumValueToUIString(TypeInfoAutoGainSetting(), agSpec2Dens), "Spectrum to density");
  EXPECT_EQ(EnumValueToUIString(TypeInfoLogPreset(), IOLogPreset_dBm_from_Vpeak), "dBm from volt peak");
  EXPECT_EQ(EnumValueToUIString(TypeInfoTDC(), BTDC), "BTDC");
  EXPECT_EQ(EnumValueToUIString(TypeInfoCrankshaftAnglePreset(), wcapHall_12V_60m2), "Hall 12 V 60-2");
  // The plain number is the enumeration's value; 1 must select the second duty type and not the
  // first.
  EXPECT_EQ(EnumValueToUIString(TypeInfoDutyType(), 1), "Inverted");
  EXPECT_EQ(EnumValueToUIString(TypeInfoMeasurementDataRange(), 2), "Pre-samples only");
  UIStrings.reset();
  // The number of names does not depend on the text table, which is already gone here.
  EXPECT_EQ(TypeInfoWindowType()->EnumNames.size(), 12);
}

}  // namespace

namespace {

TEST(ProcessingRegistration, SwitchesTheTransformsToFftwWhereItIsInstalled) {
  RegisterProcessingClasses();
  // Starts at a value that is neither of the expected results, so an option left unwritten fails
  // the comparison.
  int32_t fftw = -1;
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_FFTW3, &fftw), 0);
  // RTLD_NOLOAD yields a handle only if the library is already in the process. If it is not, a
  // normal load finds out whether it is installed at all. The option must agree with that: 1 when
  // a handle was obtained, 0 otherwise.
  void* library = dlopen("libfftw3.so.3", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) library = dlopen("libfftw3.so.3", RTLD_LAZY);
  EXPECT_EQ(fftw, library ? 1 : 0);
  // Gives back the reference taken by dlopen; a copy loaded by others stays loaded.
  if (library) dlclose(library);
}

}  // namespace
