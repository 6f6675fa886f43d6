/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Measures one block with a demo oscilloscope through libkorvex-hw: lists the
 * demo models, creates and opens a Tavrin QV6 demo, gives each channel a sine
 * of its own frequency, measures 10000 samples at 1 MS/s on a rising edge of
 * channel 1 and prints per channel the sample count, minimum, maximum, mean,
 * the frequency found from the samples and the first samples. */
#define _POSIX_C_SOURCE 200809L

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "libkorvex-hw.h"

#define RECORD_LENGTH 10000u
#define SAMPLE_RATE 1e6
#define DEMO_QV6 24u
#define MAX_CHANNELS 8u
#define FIRST_SAMPLES 6u

static int failed(const char* what) {
  fprintf(stderr, "%s failed: %s\n", what, korvex_hw_get_last_status_str());
  return 1;
}

static void sleep_ms(long ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}

/* Frequency from the times at which the signal rises through its mean. A
 * hysteresis of a quarter of the half swing keeps noise from adding crossings;
 * each crossing time is interpolated between the samples around the mean. */
static double frequency_from_samples(const float* x, uint64_t n, double mean, double min, double max,
                                     double sample_rate) {
  const double h = (max - min) / 8;
  int low = x[0] < mean;
  double first = -1, last = -1;
  uint64_t rises = 0, below = 0;
  for (uint64_t i = 1; i < n; ++i) {
    if (x[i] < mean) below = i;
    if (x[i] < mean - h) {
      low = 1;
    } else if (low && x[i] > mean + h) {
      low = 0;
      const double a = x[below], b = x[below + 1];
      const double t = (double)below + (b != a ? (mean - a) / (b - a) : 0);
      if (rises++ == 0) first = t;
      last = t;
    }
  }
  return rises < 2 ? 0 : (double)(rises - 1) * sample_rate / (last - first);
}

static void print_channel(uint16_t ch, const float* x, uint64_t n, double set_frequency) {
  double min = x[0], max = x[0], sum = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (x[i] < min) min = x[i];
    if (x[i] > max) max = x[i];
    sum += x[i];
  }
  const double mean = sum / (double)n;
  printf("CH%u: %" PRIu64 " samples, min %.4f V, max %.4f V, mean %.4f V, frequency %.2f Hz (signal set to %.0f Hz)\n",
         ch + 1u, n, min, max, mean, frequency_from_samples(x, n, mean, min, max, SAMPLE_RATE), set_frequency);
  printf("     first samples:");
  for (uint64_t i = 0; i < FIRST_SAMPLES && i < n; ++i) printf(" %.4f", x[i]);
  printf("\n");
}

static int measure(korvex_hw_handle scope) {
  const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
  if (channels == 0 || channels > MAX_CHANNELS) return failed("channel count");
  double frequencies[MAX_CHANNELS];
  for (uint16_t ch = 0; ch < channels; ++ch) {
    korvex_hw_oscilloscope_channel_set_enabled(scope, ch, true);
    /* A 1 V sine on a 2 V range: the trigger's hysteresis, a share of the
     * range, stays well inside the swing. */
    korvex_hw_oscilloscope_channel_set_range(scope, ch, 2.0);
    korvex_hw_oscilloscope_channel_demo_set_signal(scope, ch, KORVEX_HW_DEMO_SIGNAL_SINE);
    korvex_hw_oscilloscope_channel_demo_set_amplitude(scope, ch, 1.0);
    korvex_hw_oscilloscope_channel_demo_set_offset(scope, ch, 0.0);
    frequencies[ch] = korvex_hw_oscilloscope_channel_demo_set_frequency(scope, ch, 1000.0 * (ch + 1));
    korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, ch, ch == 0);
  }
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  const double rate = korvex_hw_oscilloscope_set_sample_rate(scope, SAMPLE_RATE);
  const uint64_t length = korvex_hw_oscilloscope_set_record_length(scope, RECORD_LENGTH);
  korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_RISING);
  if (korvex_hw_get_last_status() < 0) return failed("rising-edge trigger on CH1");
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 1.0);
  printf("sample rate %.0f S/s, record length %" PRIu64 ", rising edge on CH1\n", rate, length);

  if (!korvex_hw_oscilloscope_start(scope)) return failed("start");
  for (int waited = 0; !korvex_hw_oscilloscope_is_data_ready(scope); waited += 5) {
    if (waited > 10000) return failed("waiting for data");
    sleep_ms(5);
  }
  printf("triggered: %s\n", korvex_hw_oscilloscope_is_timeout_triggered(scope) ? "by time-out" : "on CH1");

  float* data = malloc(sizeof(float) * length * channels);
  void** buffers = korvex_hw_pointerarray_new(channels);
  if (data == NULL || buffers == NULL) {
    free(data);
    korvex_hw_pointerarray_delete(buffers);
    return failed("allocation");
  }
  for (uint16_t ch = 0; ch < channels; ++ch) korvex_hw_pointerarray_set(buffers, ch, data + ch * length);
  const uint64_t read = korvex_hw_oscilloscope_get_data(scope, (float**)buffers, channels, 0, length);
  const int result = read == 0 ? failed("get_data") : 0;
  for (uint16_t ch = 0; ch < channels && read > 0; ++ch) print_channel(ch, data + ch * length, read, frequencies[ch]);
  korvex_hw_pointerarray_delete(buffers);
  free(data);
  return result;
}

int main(void) {
  korvex_hw_init();
  printf("demo instruments:");
  const korvex_hw_demo_info* models = korvex_hw_devicelist_get_demo_device_info();
  for (const korvex_hw_demo_info* m = models; m->product_id != 0; ++m) printf(" %s", m->name_short);
  printf("\n");

  int result = 1;
  const uint32_t serial = korvex_hw_devicelist_create_demo_device(DEMO_QV6);
  const korvex_hw_handle item = serial != 0 ? korvex_hw_devicelist_get_item_by_serial_number(serial) : 0;
  const korvex_hw_handle scope = item != 0 ? korvex_hw_devicelistitem_open_oscilloscope(item) : 0;
  if (scope == 0) {
    result = failed("opening the demo oscilloscope");
  } else {
    char name[64];
    korvex_hw_device_get_name(scope, name, sizeof name);
    printf("opened %s, serial number %" PRIu32 "\n", name, serial);
    result = measure(scope);
  }
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
  korvex_hw_fini();
  return result;
}
