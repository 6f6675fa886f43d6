// SPDX-License-Identifier: GPL-3.0-or-later
// The measurement download's faults: reads that copy nothing or less than asked, records longer
// than an array holds, and a removal met while a stop waits for a running read.
#include "binding/libkorvex_download.h"

#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/objects/object_references.h"

#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

namespace ss = scope_setting;
using TGetDataRaw = decltype(TLibKorvexApi::oscilloscope_get_data_raw);

struct TReadLog {
  std::atomic<int> calls{0};
  std::atomic<uint64_t> lastCount{0};
};
TReadLog& Log() {
  static TReadLog log;
  return log;
}

uint64_t CopiesNothing(korvex_hw_handle, void**, uint16_t, uint64_t, uint64_t count) {
  ++Log().calls;
  Log().lastCount = count;
  return 0;
}

uint64_t CopiesHalf(korvex_hw_handle h, void** buffers, uint16_t channels, uint64_t start, uint64_t count) {
  ++Log().calls;
  return korvex_hw_oscilloscope_get_data_raw(h, buffers, channels, start, count) / 2;
}

class LibKorvexDownloadTest : public LibKorvexHWTest {
 protected:
  void SetUp() override {
    Log().calls = 0;
    Log().lastCount = 0;
  }
};

TEST_F(LibKorvexDownloadTest, AReadThatCopiedNothingGivesTheChannelsNoData) {
  for (const bool asynchronous : {false, true}) {
    const ComPtr<TLibKorvexHW> scope = OpenScope(asynchronous);
    scope->GetNextInstrumentSettings()->SetDataSize(500);
    TLibKorvexApiOverride<TGetDataRaw> read(LibKorvex().oscilloscope_get_data_raw, &CopiesNothing);
    Measure(scope.get(), {0, 1});
    ASSERT_TRUE(PumpUntil([&] { return !scope->Running() && !scope->DownloadUnderWay(); }));
    EXPECT_GE(Log().calls.load(), 1);
    for (int32_t c : {0, 1}) EXPECT_FALSE(Channel(scope, c)->GetData()) << "channel " << c << " async " << asynchronous;
  }
}

TEST_F(LibKorvexDownloadTest, AShortReadCropsTheRecordToWhatWasCopied) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  scope->GetNextInstrumentSettings()->SetDataSize(800);
  TLibKorvexApiOverride<TGetDataRaw> read(LibKorvex().oscilloscope_get_data_raw, &CopiesHalf);
  Measure(scope.get(), {0});
  ASSERT_TRUE(PumpUntil([&] { return !scope->Running(); }));
  const TKXDataPtr data = Channel(scope, 0)->GetData();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->GetArray()->GetLength(), 400);
}

// The record length reaches the read whole: a record beyond 2^32 samples is not cut to its low
// 32 bits (which would read 16 samples and publish them as the measurement).
TEST_F(LibKorvexDownloadTest, ARecordLongerThanAnArrayHoldsIsNotReadCut) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  TLibKorvexApiOverride<TGetDataRaw> read(LibKorvex().oscilloscope_get_data_raw, &CopiesNothing);
  ASSERT_EQ(scope->PutNextValue(ss::Enabled, 0, 1), S_OK);
  scope->PutNextValue(ss::Mode, -1, 1);
  scope->Table().PrepareStart();
  scope->Table().StoreValue(htHW, sgDevice, ss::Mode, -1, 1);
  scope->Table().StoreValue(htHW, sgDevice, ss::Enabled, 0, 1);
  scope->Table().StoreValue(htHW, sgDevice, ss::DataSize, -1, (int64_t(1) << 32) + 16);
  scope->Table().StoreValue(htHW, sgCur, ss::DataSize, -1, 16);
  scope->TakeData();
  EXPECT_EQ(Log().calls.load(), 0);
  EXPECT_FALSE(Channel(scope, 0)->GetData());
}

// A read that does not end: the stop below has to give up on it.
struct TBlockedRead {
  std::mutex lock;
  std::condition_variable released;
  bool open = false;
  std::atomic<bool> entered{false};
};
TBlockedRead& Blocked() {
  static TBlockedRead blocked;
  return blocked;
}
uint64_t BlocksUntilReleased(korvex_hw_handle, void**, uint16_t, uint64_t, uint64_t) {
  Blocked().entered = true;
  std::unique_lock lock(Blocked().lock);
  Blocked().released.wait(lock, [] { return Blocked().open; });
  return 0;
}

// The removal is met while the stop takes the pending events: the instrument lets its holders
// go only after the stop has returned.
TEST_F(LibKorvexDownloadTest, ARemovalMetWhileStoppingEndsTheInstrumentAfterwards) {
  ini_->WriteBool("LibKorvex", kLibKorvexAsynchronousDataDownload, true);
  const uint32_t serial = CreateDemo(kDemoQV3);
  TLibKorvexApiOverride<TGetDataRaw> read(LibKorvex().oscilloscope_get_data_raw, &BlocksUntilReleased);
  Blocked().open = false;
  Blocked().entered = false;
  TLibKorvexHW* raw = nullptr;
  auto* holder = new TObjectRef(nullptr, true);
  {
    const ComPtr<TLibKorvexHW> scope = TLibKorvexHW::CreateFromPath("/LibKorvex/Scp" + QString::number(serial));
    raw = scope.get();
    holder->SetIFace(static_cast<IInstrument*>(raw));
  }
  Measure(raw, {0});
  ASSERT_TRUE(PumpUntil([&] { return Blocked().entered.load(); }));
  ASSERT_TRUE(raw->DownloadUnderWay());
  ASSERT_TRUE(PostMessage(raw->WindowHandle(), TLibKorvexHW::kMsgEvent, KORVEX_HW_EVENT_REMOVED, 0));
  raw->Stop();
  EXPECT_TRUE(holder->HasRef()) << "freed inside its own stop";
  ASSERT_TRUE(PumpUntil([&] { return !holder->HasRef(); }));
  {
    std::lock_guard lock(Blocked().lock);
    Blocked().open = true;
  }
  Blocked().released.notify_all();
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  holder->Free();
}

}  // namespace

namespace {

using TGetRawType = decltype(TLibKorvexApi::oscilloscope_channel_get_data_raw_type);
uint32_t SecondChannelUnknown(korvex_hw_handle h, uint16_t channel) {
  return channel == 1 ? 0x4000 : korvex_hw_oscilloscope_channel_get_data_raw_type(h, channel);
}

TEST_F(LibKorvexDownloadTest, AnUnknownRawTypeReadsTheWholeRecordAsFloats) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  scope->GetNextInstrumentSettings()->SetDataSize(300);
  TLibKorvexApiOverride<TGetRawType> type(LibKorvex().oscilloscope_channel_get_data_raw_type, &SecondChannelUnknown);
  TLibKorvexApiOverride<TGetDataRaw> read(LibKorvex().oscilloscope_get_data_raw, &CopiesNothing);
  Measure(scope.get(), {0, 1});
  ASSERT_TRUE(PumpUntil([&] { return !scope->Running(); }));
  EXPECT_EQ(Log().calls.load(), 0) << "no raw read";
  for (int32_t c : {0, 1}) {
    const TKXDataPtr data = Channel(scope, c)->GetData();
    ASSERT_TRUE(data) << c;
    EXPECT_EQ(data->GetArray()->GetElementType(), vtFloat32) << c;
    EXPECT_EQ(data->GetArray()->GetLength(), 300) << c;
  }
}

}  // namespace
