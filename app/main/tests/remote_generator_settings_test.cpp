#include "main/remote_generator_settings.h"

#include "core/objects/hide_object.h"
#include "core/objects/kx_object.h"
#include "main/instance_handover.h"
#include "main/tests/fake_generator.h"
#include "signals/function_generator_interfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace {

QByteArray Record(uint16_t generator, std::vector<std::pair<uint64_t, int64_t>> pairs, int dropBytes = 0) {
  QByteArray record(8 + 16 * qsizetype(pairs.size()), '\0');
  qToLittleEndian<uint32_t>(0xDEADBEEF, record.data());
  qToLittleEndian<uint16_t>(generator, record.data() + 4);
  qToLittleEndian<uint16_t>(uint16_t(pairs.size()), record.data() + 6);
  for (size_t i = 0; i < pairs.size(); ++i) {
    qToLittleEndian<uint64_t>(pairs[i].first, record.data() + 8 + 16 * i);
    qToLittleEndian<int64_t>(pairs[i].second, record.data() + 16 + 16 * i);
  }
  record.chop(dropBytes);
  return record;
}

struct RemoteGeneratorSettings : ::testing::Test {
  ComPtr<TFakeGenerator> first{NewObject<TFakeGenerator>()};
  ComPtr<TFakeGenerator> second{NewObject<TFakeGenerator>()};
  std::vector<ComPtr<IInterface>> generators{ComPtr<IInterface>(static_cast<IFunctionGenerator*>(first.get())),
                                             ComPtr<IInterface>(static_cast<IFunctionGenerator*>(second.get()))};
  std::vector<std::string>& log = second->settings->log;
};

TEST_F(RemoteGeneratorSettings, PairsGoInOrderInsideOneHoldAndTheLowestMaskBitNamesTheSetting) {
  const int64_t frequency = int64_t(1000) << 24;
  EXPECT_EQ(ApplyRemoteGeneratorSettings(Record(1, {{1u << 10, frequency}, {(1u << 2) | (1u << 8), 1}, {1u << 10, 7}}),
                                         generators),
            0);
  EXPECT_EQ(log, (std::vector<std::string>{"hold", "10=" + std::to_string(frequency), "2=1", "10=7", "release"}));
  EXPECT_EQ(second->settings->values[10], 7);
  EXPECT_TRUE(first->settings->log.empty());
}

TEST_F(RemoteGeneratorSettings, NoPairsStillHoldsAndReleases) {
  EXPECT_EQ(ApplyRemoteGeneratorSettings(Record(1, {}), generators), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"hold", "release"}));
}

TEST_F(RemoteGeneratorSettings, TheLastRefusalIsTheResultAndLaterPairsStillGoIn) {
  second->settings->refusals = {{12, E_INVALIDARG}, {14, E_FAIL}, {17, S_FALSE}};
  EXPECT_EQ(
      ApplyRemoteGeneratorSettings(Record(1, {{1u << 12, 1}, {1u << 14, 2}, {1u << 17, 3}, {1u << 2, 0}}), generators),
      int64_t(E_FAIL));
  EXPECT_EQ(log.size(), 6u);
  EXPECT_EQ(log.back(), "release");
}

TEST_F(RemoteGeneratorSettings, AMaskWithoutBitsNamesSettingAllOnes) {
  EXPECT_EQ(RemoteSettingNumber(0), 4294967295u);
  EXPECT_EQ(RemoteSettingNumber(uint64_t(1) << 63), 63u);
  ApplyRemoteGeneratorSettings(Record(0, {{0, 5}}), generators);
  EXPECT_EQ(first->settings->log[1], "4294967295=5");
}

TEST_F(RemoteGeneratorSettings, BadIndexesAndShortRecordsApplyNothing) {
  EXPECT_EQ(ApplyRemoteGeneratorSettings(Record(2, {{1u << 2, 1}}), generators), int64_t(int32_t(0x80070005u)));
  EXPECT_EQ(ApplyRemoteGeneratorSettings(Record(0, {{1u << 2, 1}}), {}), int64_t(int32_t(0x80070005u)));
  EXPECT_EQ(ApplyRemoteGeneratorSettings(Record(1, {{1u << 2, 1}, {1u << 4, 0}}, 1), generators),
            int64_t(int32_t(0x80070057u)));
  EXPECT_EQ(ApplyRemoteGeneratorSettings(QByteArray(7, '\0'), generators), int64_t(int32_t(0x80070057u)));
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(first->settings->log.empty());
}

TEST_F(RemoteGeneratorSettings, AnExceptionGivesTheFailureCodeAfterTheRelease) {
  second->settings->throwOn = 8;
  EXPECT_EQ(ApplyRemoteGeneratorSettings(Record(1, {{1u << 2, 1}, {1u << 8, 4}, {1u << 25, 1}}), generators),
            int64_t(int32_t(0x8000FFFFu)));
  EXPECT_EQ(log, (std::vector<std::string>{"hold", "2=1", "release"}));
}

TEST_F(RemoteGeneratorSettings, ARecordFromAnotherConnectionIsAnsweredOverTheSocket) {
  QTemporaryDir dir;
  const QString name = dir.filePath("instance");
  TInstanceServer server;
  ServeRemoteGeneratorSettings(server, [this] { return generators; });
  ASSERT_TRUE(server.Listen(name));
  int64_t applied = 1, refused = 1, parameters = 1;
  std::atomic<bool> done = false;
  std::thread sender([&] {
    SendCopyData(name, kCopyDataGeneratorSettings, Record(1, {{1u << 25, 1}}), applied);
    SendCopyData(name, kCopyDataGeneratorSettings, Record(1, {{1u << 25, 1}}, 8), refused);
    SendCopyData(name, kCopyDataParams, Record(1, {}), parameters);
    done = true;
  });
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  sender.join();
  EXPECT_EQ(applied, 0);
  EXPECT_EQ(refused, int64_t(int32_t(0x80070057u)));
  EXPECT_EQ(parameters, kCopyDataNotHandled);
  EXPECT_EQ(second->settings->values[25], 1);
}

}  // namespace
