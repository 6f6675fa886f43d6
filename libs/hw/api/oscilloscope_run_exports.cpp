// SPDX-License-Identifier: GPL-3.0-or-later
// Starting and stopping measurements, their state, and reading their data.
#include <type_traits>

#include "api/oscilloscope_export_frame.h"
#include "api/pointer_array.h"
#include "devicemodel/hardware_exceptions.h"

using namespace korvex::hw;
using namespace korvex::hw::scope_api;

namespace {

template <typename Query>
bool askScope(korvex_hw_handle handle, Query query) {
  return withScope(handle, false, [&](Oscilloscope& s) { return (s.*query)(); });
}

// A read of the record; the pointer-array check keeps a library-made array
// from being read past its end.
template <typename Buffer>
uint64_t readData(korvex_hw_handle handle, Buffer** buffers, uint16_t channelCount, uint64_t start, uint64_t count) {
  return withScope(handle, uint64_t{0}, [&](Oscilloscope& s) {
    const uint32_t arrayCount = pointerArrayCount(reinterpret_cast<void**>(buffers));
    if (arrayCount != 0 && arrayCount < channelCount) channelCount = static_cast<uint16_t>(arrayCount);
    uint64_t read = 0;
    if constexpr (std::is_same_v<Buffer, float>) {
      read = s.getData(buffers, channelCount, start, count);
    } else {
      read = s.getDataRaw(buffers, channelCount, start, count);
    }
    if (read == 0) {
      setLastStatus(KORVEX_HW_STATUS_UNSUCCESSFUL);
    } else if (read < count) {
      setLastStatus(KORVEX_HW_STATUS_VALUE_CLIPPED);
    }
    return read;
  });
}

// The fixed forms: channel buffers as arguments.
template <typename Buffer, typename... Channels>
uint64_t readChannels(korvex_hw_handle handle, uint64_t start, uint64_t count, Channels... channels) {
  Buffer* buffers[] = {channels...};
  return readData<Buffer>(handle, buffers, sizeof...(Channels), start, count);
}

}  // namespace

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_start(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    try {
      s.start();
    } catch (const ECombiSyncMeasurementFailed&) {
      fail(KORVEX_HW_STATUS_SYNCHRONIZATION_FAILED);
    } catch (const Oscilloscope::EMeasurementRunning&) {
      fail(KORVEX_HW_STATUS_MEASUREMENT_RUNNING);
    }
    return true;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_stop(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    if (!s.stop()) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    return true;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_force_trigger(korvex_hw_handle handle) {
  return withScope(handle, false, [](Oscilloscope& s) {
    if ((s.getMeasureModes() & maskOf(kMeasureModeBlock)) == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    if (!s.forceTrigger()) fail(KORVEX_HW_STATUS_UNSUCCESSFUL);
    return true;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_running(korvex_hw_handle handle) {
  return askScope(handle, &Oscilloscope::isRunning);
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_triggered(korvex_hw_handle handle) {
  return askScope(handle, &Oscilloscope::isTriggered);
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_force_triggered(korvex_hw_handle handle) {
  return askScope(handle, &Oscilloscope::isForceTriggered);
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_timeout_triggered(korvex_hw_handle handle) {
  return askScope(handle, &Oscilloscope::isTimeoutTriggered);
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_data_ready(korvex_hw_handle handle) {
  return askScope(handle, &Oscilloscope::isDataReady);
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_data_overflow(korvex_hw_handle handle) {
  return askScope(handle, &Oscilloscope::isDataOverflow);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_valid_pre_sample_count(korvex_hw_handle handle) {
  return withScope(handle, uint64_t{0}, [](Oscilloscope& s) { return s.getValidPreSampleCount(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data(korvex_hw_handle handle, float** buffers,
                                                                  uint16_t channel_count, uint64_t start_index,
                                                                  uint64_t sample_count) {
  return readData(handle, buffers, channel_count, start_index, sample_count);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw(korvex_hw_handle handle, void** buffers,
                                                                      uint16_t channel_count, uint64_t start_index,
                                                                      uint64_t sample_count) {
  return readData(handle, buffers, channel_count, start_index, sample_count);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_1ch(korvex_hw_handle handle, float* ch1,
                                                                      uint64_t start_index, uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_2ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                                      uint64_t start_index, uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1, ch2);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_3ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                                      float* ch3, uint64_t start_index,
                                                                      uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1, ch2, ch3);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_4ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                                      float* ch3, float* ch4, uint64_t start_index,
                                                                      uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1, ch2, ch3, ch4);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_5ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                                      float* ch3, float* ch4, float* ch5,
                                                                      uint64_t start_index, uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_6ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                                      float* ch3, float* ch4, float* ch5, float* ch6,
                                                                      uint64_t start_index, uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5, ch6);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_7ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                                      float* ch3, float* ch4, float* ch5, float* ch6,
                                                                      float* ch7, uint64_t start_index,
                                                                      uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5, ch6, ch7);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_8ch(korvex_hw_handle handle, float* ch1, float* ch2,
                                                                      float* ch3, float* ch4, float* ch5, float* ch6,
                                                                      float* ch7, float* ch8, uint64_t start_index,
                                                                      uint64_t sample_count) {
  return readChannels<float>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_1ch(korvex_hw_handle handle, void* ch1,
                                                                          uint64_t start_index, uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_2ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                                          uint64_t start_index, uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1, ch2);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_3ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                                          void* ch3, uint64_t start_index,
                                                                          uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1, ch2, ch3);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_4ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                                          void* ch3, void* ch4, uint64_t start_index,
                                                                          uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1, ch2, ch3, ch4);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_5ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                                          void* ch3, void* ch4, void* ch5,
                                                                          uint64_t start_index, uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_6ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                                          void* ch3, void* ch4, void* ch5, void* ch6,
                                                                          uint64_t start_index, uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5, ch6);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_7ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                                          void* ch3, void* ch4, void* ch5, void* ch6,
                                                                          void* ch7, uint64_t start_index,
                                                                          uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5, ch6, ch7);
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_get_data_raw_8ch(korvex_hw_handle handle, void* ch1, void* ch2,
                                                                          void* ch3, void* ch4, void* ch5, void* ch6,
                                                                          void* ch7, void* ch8, uint64_t start_index,
                                                                          uint64_t sample_count) {
  return readChannels<void>(handle, start_index, sample_count, ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8);
}
