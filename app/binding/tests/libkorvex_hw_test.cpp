#include "binding/libkorvex_hw.h"

#include "binding/libkorvex_channel.h"
#include "binding/tests/libkorvex_fixture.h"
#include "binding/tests/libkorvex_hw_fixture.h"

#include <QCoreApplication>

namespace {

TEST_F(LibKorvexHWTest, OpensByPathAndOwnsTheHandle) {
  const uint32_t serial = CreateDemo(kDemoQV3);
  const ComPtr<TLibKorvexHW> scope = TLibKorvexHW::CreateFromPath("/LibKorvex/Scp" + QString::number(serial));
  EXPECT_TRUE(scope->IsOwnDeviceHandle());
  EXPECT_TRUE(scope->GetIsConnected());
  EXPECT_EQ(scope->GetNumber(), serial);
  EXPECT_EQ(scope->DeviceInfo().DeviceBase.dwKind, kDemoQV3);
  EXPECT_EQ(scope->GetChannelCount(), 2u);
  EXPECT_STRNE(scope->DeviceInfo().DeviceBase.sNameShort, "");
  for (const QString& path : {QString("/LibKorvex/Scp"), QString("/LibKorvex/ScpAB"), QString("/LibKorvex/Gen1"),
                              QString("LibKorvex/Scp1")}) {
    try {
      TLibKorvexHW::CreateFromPath(path);
      ADD_FAILURE() << path.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString("TLibKorvexHW : Invalid device path \"%1\".").arg(path));
    }
  }
}

TEST_F(LibKorvexHWTest, MeasuresABlockSynchronously) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  ASSERT_FALSE(scope->AsynchronousDataDownload());
  const auto next = scope->GetNextInstrumentSettings();
  next->SetDataSize(1000);
  Measure(scope.get(), {0});
  ASSERT_TRUE(PumpUntil([&] { return !scope->Running(); }));
  ASSERT_TRUE(Channel(scope, 0)->GetData());
  EXPECT_EQ(Channel(scope, 0)->GetDataSize(), 1000);
}

}  // namespace
