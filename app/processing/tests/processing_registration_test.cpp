#include "processing/processing_registration.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_table.h"
#include "objectmodel/items/enum_texts.h"
#include "processing/classic/fft_block.h"
#include "processing/classic/gain_offset.h"
#include "processing/classic/log_block.h"
#include "processing/classic/low_pass.h"
#include "processing/classic/memory_hold.h"
#include "processing/pulse/crankshaft_angle_block.h"
#include "processing/pulse/duty_cycle_block.h"
#include "processing/pulse/rpm_block.h"
#include "processing/slice/slice_block.h"
#include "signals/signal_registry.h"

#include "libkorvex-m.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

const TInternalSignalInfo* Find(const QUuid& guid) {
  for (int32_t i = 0; i < AvailableSignals().SignalCount(); ++i)
    if (AvailableSignals().GetSignalInfo(i).ClassGUID == guid) {
      static TInternalSignalInfo info;
      info = AvailableSignals().GetSignalInfo(i);
      return &info;
    }
  return nullptr;
}

TEST(ProcessingRegistration, RegistersTheBlocksOnceWithTheirImagesAndCategories) {
  RegisterProcessingClasses();
  RegisterProcessingClasses();
  TransferRegisteredSignals();
  struct Case {
    QUuid guid;
    uint32_t type;
    int32_t image;
    QList<uint32_t> categories;
  };
  const Case cases[] = {
      {TIOMemHoldExtern::kClassGUID, signal_kind::InputOutput, 308, {1049909}},
      {TIOLowPass::kClassGUID, signal_kind::InputOutput, 286, {1049907}},
      {TIOLog::kClassGUID, signal_kind::InputOutput, 296, {1049906}},
      {TIOGainOffset::kClassGUID, signal_kind::InputOutput, 288, {1049906}},
      {TIOCrankshaftAngle::kClassGUID, signal_kind::InputOutput, 269, {1049911}},
      {TIORPM::kClassGUID, signal_kind::InputOutput, 307, {1049911}},
      {TIODutyCycle::kClassGUID, signal_kind::InputOutput, 274, {1049910}},
      {TIOFFT::kClassGUID, signal_kind::InputOutput, 278, {1049910}},
      {TIOMemHold2::kClassGUID, 0, 308, {}},
      {TIOMemHold3::kClassGUID, 0, 308, {}},
      {TIOSlice::kClassGUID, 0, 312, {}},
  };
  for (const auto& c : cases) {
    const TInternalSignalInfo* info = Find(c.guid);
    ASSERT_TRUE(info) << c.guid.toString().toStdString();
    EXPECT_EQ(info->dwType, c.type);
    EXPECT_EQ(info->nImageIndex, c.image);
    EXPECT_EQ(info->categories, c.categories);
    EXPECT_TRUE(AvailableSignals().CreateSignal(c.guid));
  }
  int count = 0;
  for (int32_t i = 0; i < AvailableSignals().SignalCount(); ++i)
    count += AvailableSignals().GetSignalInfo(i).ClassGUID == TIOLowPass::kClassGUID;
  EXPECT_EQ(count, 1);
  // Loading must reach the replacement: the registry asks it only for classes it does not hold.
  EXPECT_FALSE(Find(TIOMemHold::kClassGUID));
}

TEST(ProcessingRegistration, EnumerationsShowTheirTexts) {
  RegisterProcessingClasses();
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(1049458, "Welch window");
  UIStrings->AddItem(1049172, "Spectrum to density");
  UIStrings->AddItem(1050170, "dBm from volt peak");
  UIStrings->AddItem(1049676, "BTDC");
  UIStrings->AddItem(1049803, "Hall 12 V 60-2");
  UIStrings->AddItem(1049052, "Inverted");
  EXPECT_EQ(EnumValueToUIString(TypeInfoWindowType(), wtWelch), "Welch window");
  EXPECT_EQ(EnumValueToUIString(TypeInfoAutoGainSetting(), agSpec2Dens), "Spectrum to density");
  EXPECT_EQ(EnumValueToUIString(TypeInfoLogPreset(), IOLogPreset_dBm_from_Vpeak), "dBm from volt peak");
  EXPECT_EQ(EnumValueToUIString(TypeInfoTDC(), BTDC), "BTDC");
  EXPECT_EQ(EnumValueToUIString(TypeInfoCrankshaftAnglePreset(), wcapHall_12V_60m2), "Hall 12 V 60-2");
  EXPECT_EQ(EnumValueToUIString(TypeInfoDutyType(), 1), "Inverted");
  UIStrings.reset();
  EXPECT_EQ(TypeInfoWindowType()->EnumNames.size(), 12);
}

}  // namespace

namespace {

TEST(ProcessingRegistration, SwitchesTheTransformsToFftwWhereItIsInstalled) {
  RegisterProcessingClasses();
  int32_t fftw = -1;
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_FFTW3, &fftw), 0);
  void* library = dlopen("libfftw3.so.3", RTLD_LAZY | RTLD_NOLOAD);
  if (!library) library = dlopen("libfftw3.so.3", RTLD_LAZY);
  EXPECT_EQ(fftw, library ? 1 : 0);
  if (library) dlclose(library);
}

}  // namespace
