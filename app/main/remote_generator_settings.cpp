#include "main/remote_generator_settings.h"

#include "main/instance_handover.h"
#include "signals/function_generator_interfaces.h"

#include <QtEndian>

#include <bit>

namespace {

constexpr qsizetype kHeadSize = 8;
constexpr qsizetype kPairSize = 16;

template <typename T>
T ReadLE(const QByteArray& record, qsizetype offset) {
  return qFromLittleEndian<T>(record.constData() + offset);
}

}  // namespace

uint32_t RemoteSettingNumber(uint64_t mask) { return mask == 0 ? UINT32_MAX : uint32_t(std::countr_zero(mask)); }

int64_t ApplyRemoteGeneratorSettings(const QByteArray& record, const std::vector<ComPtr<IInterface>>& generators) {
  if (record.size() < kHeadSize) return kRemoteSettingsBadRecord;
  const uint16_t index = ReadLE<uint16_t>(record, 4);
  const uint16_t count = ReadLE<uint16_t>(record, 6);
  if (index >= generators.size()) return kRemoteSettingsNoGenerator;
  if (record.size() < kHeadSize + kPairSize * count) return kRemoteSettingsBadRecord;
  const auto generator = QueryAs<IFunctionGenerator>(generators[index].get());
  const ComPtr<IFGSettings> settings = generator ? generator->GetCurrent() : nullptr;
  if (!settings) return kRemoteSettingsFailed;

  // The pairs go in under one hold; a failure on the way still releases it, which reports the
  // changes made so far once.
  int64_t result = 0;
  bool failed = false;
  settings->HoldChanges();
  try {
    for (uint16_t i = 0; i < count; ++i) {
      const qsizetype pair = kHeadSize + kPairSize * i;
      const HRESULT status =
          settings->Put(RemoteSettingNumber(ReadLE<uint64_t>(record, pair)), ReadLE<int64_t>(record, pair + 8));
      if (status < 0) result = status;
    }
  } catch (...) {
    failed = true;
  }
  try {
    settings->ReleaseChanges();
  } catch (...) {
    failed = true;
  }
  if (failed) return kRemoteSettingsFailed;
  return result;
}

void ServeRemoteGeneratorSettings(TInstanceServer& server, TGeneratorListProvider generators) {
  server.SetDataHandler(kCopyDataGeneratorSettings, [generators = std::move(generators)](const QByteArray& data) {
    return ApplyRemoteGeneratorSettings(data, generators ? generators() : std::vector<ComPtr<IInterface>>{});
  });
}
