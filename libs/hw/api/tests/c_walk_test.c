/* SPDX-License-Identifier: GPL-3.0-or-later */
/* One block measurement walked from C through the public header only: a demo
 * oscilloscope measures known sines, and the samples must show them. Exit
 * status 0 when every check holds. */
#define _POSIX_C_SOURCE 200809L

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "c_check.h"
#include "libkorvex-hw.h"

/* At 1e6 samples per second, 10000 samples last 10 ms, so each requested multiple of 1000 Hz
   completes whole periods: 10 on channel 0 and 80 on channel 7. The mean test in check_channel
   depends on that, so length, rate and the frequency step in walk have to change together. */
#define RECORD_LENGTH 10000u
#define SAMPLE_RATE 1e6
/* Sizes the frequencies array in walk, which gives up on an instrument with more channels than
   this. */
#define CHANNELS_MAX 8u

/* Reads the status the last library call left behind, so it has to follow directly the call it is
   meant for. */
#define STATUS_IS(expected) CHECK(korvex_hw_get_last_status() == (expected))

/* Samples from one rising pass through zero to the last, over the number of
 * rises between: the signal's frequency. A dead band of a quarter of the
 * amplitude keeps the converter's noise from counting twice. */
static double rising_frequency(const float* x, uint64_t n, double amplitude) {
  /* An amplitude of 1.0 gives a band of 0.25: the signal must fall below -0.25 before a climb
     above 0.25 counts again. */
  const double band = amplitude / 4;
  /* Starting at 0 ignores a rise the record opens in the middle of, as no low part was seen before
     it. */
  int low = 0;
  uint64_t rises = 0, first = 0, last = 0;
  for (uint64_t i = 0; i < n; ++i) {
    if (x[i] < -band) {
      low = 1;
    } else if (low && x[i] > band) {
      low = 0;
      if (rises++ == 0) first = i;
      last = i;
    }
  }
  /* N rises enclose N - 1 periods. A 1000 Hz sine starting at zero rises nine more times, 1000
     samples apart, giving 8 * 1e6 / 8000 = 1000. Fewer than two rises enclose no period and would
     divide by zero, so the answer is 0, which the caller's tolerance then rejects. */
  return rises < 2 ? 0 : (double)(rises - 1) * SAMPLE_RATE / (double)(last - first);
}

static void check_channel(const float* x, uint64_t n, double frequency) {
  /* The first sample seeds both extremes, so n must be at least 1. */
  double min = x[0], max = x[0], sum = 0;
  for (uint64_t i = 0; i < n; ++i) {
    min = x[i] < min ? x[i] : min;
    max = x[i] > max ? x[i] : max;
    sum += x[i];
  }
  CHECK(fabs(max - 1.0) < 0.05);
  CHECK(fabs(min + 1.0) < 0.05);
  /* Whole periods fit the record, so the mean is the offset. */
  CHECK(fabs(sum / (double)n) < 0.02);
  const double found = rising_frequency(x, n, 1.0);
  CHECK(fabs(found - frequency) < frequency * 0.002);
}

static int wait_for_data(korvex_hw_handle scope) {
  /* 5 ms between polls and 2000 polls give the measurement about ten seconds, well above the one
     second trigger timeout set in walk. */
  const struct timespec pause = {0, 5000000L};
  for (int i = 0; i < 2000; ++i) {
    if (korvex_hw_oscilloscope_is_data_ready(scope)) return 1;
    nanosleep(&pause, NULL);
  }
  return 0;
}

static void walk(korvex_hw_handle scope) {
  const uint16_t channels = korvex_hw_oscilloscope_get_channel_count(scope);
  CHECK(channels > 0 && channels <= CHANNELS_MAX);
  /* The loop below writes one frequency per channel, so a larger count must not get past this
     point. */
  if (channels == 0 || channels > CHANNELS_MAX) return;
  double frequencies[CHANNELS_MAX];
  for (uint16_t ch = 0; ch < channels; ++ch) {
    CHECK(korvex_hw_oscilloscope_channel_set_enabled(scope, ch, true));
    korvex_hw_oscilloscope_channel_set_range(scope, ch, 2.0);
    CHECK(korvex_hw_oscilloscope_channel_demo_set_signal(scope, ch, KORVEX_HW_DEMO_SIGNAL_SINE) ==
          KORVEX_HW_DEMO_SIGNAL_SINE);
    korvex_hw_oscilloscope_channel_demo_set_amplitude(scope, ch, 1.0);
    korvex_hw_oscilloscope_channel_demo_set_offset(scope, ch, 0.0);
    /* The frequency the setter answers is kept, not the one requested, so the samples are later
       compared with what the instrument really generates. */
    frequencies[ch] = korvex_hw_oscilloscope_channel_demo_set_frequency(scope, ch, 1000.0 * (ch + 1));
    STATUS_IS(KORVEX_HW_STATUS_SUCCESS);
    /* Channel 0 alone triggers; a trigger on another channel could start the record away from
       channel 0's zero crossing. */
    korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, ch, ch == 0);
  }
  /* The setters answer the value in effect, so comparing it with the request shows that nothing
     was adjusted. */
  CHECK(korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK) == KORVEX_HW_MEASURE_MODE_BLOCK);
  CHECK(korvex_hw_oscilloscope_set_sample_rate(scope, SAMPLE_RATE) == SAMPLE_RATE);
  STATUS_IS(KORVEX_HW_STATUS_SUCCESS);
  CHECK(korvex_hw_oscilloscope_set_record_length(scope, RECORD_LENGTH) == RECORD_LENGTH);
  STATUS_IS(KORVEX_HW_STATUS_SUCCESS);
  CHECK(korvex_hw_oscilloscope_channel_trigger_set_kind(scope, 0, KORVEX_HW_TRIGGER_KIND_RISING) ==
        KORVEX_HW_TRIGGER_KIND_RISING);
  CHECK(korvex_hw_oscilloscope_trigger_set_timeout(scope, 1.0) == 1.0);

  CHECK(korvex_hw_oscilloscope_start(scope));
  CHECK(wait_for_data(scope));
  /* A block measurement ends by itself: nothing here stops it, yet it no longer runs once its data
     is ready. */
  CHECK(!korvex_hw_oscilloscope_is_running(scope));
  CHECK(korvex_hw_oscilloscope_is_triggered(scope));
  /* The sine itself must have fired the trigger, not the one second timeout, or the check of the
     record's start below would mean nothing. */
  CHECK(!korvex_hw_oscilloscope_is_timeout_triggered(scope));
  CHECK(korvex_hw_oscilloscope_channel_trigger_is_triggered(scope, 0));

  /* One allocation holds all channels back to back: channel ch owns the RECORD_LENGTH floats from
     ch * RECORD_LENGTH on. The pointer array only refers into it, so both are released separately. */
  float* data = malloc(sizeof(float) * RECORD_LENGTH * channels);
  void** buffers = korvex_hw_pointerarray_new(channels);
  CHECK(data != NULL && buffers != NULL);
  if (data == NULL || buffers == NULL) {
    free(data);
    korvex_hw_pointerarray_delete(buffers);
    return;
  }
  for (uint16_t ch = 0; ch < channels; ++ch) korvex_hw_pointerarray_set(buffers, ch, data + ch * RECORD_LENGTH);
  CHECK(korvex_hw_oscilloscope_get_data(scope, (float**)buffers, channels, 0, RECORD_LENGTH) == RECORD_LENGTH);
  STATUS_IS(KORVEX_HW_STATUS_SUCCESS);
  for (uint16_t ch = 0; ch < channels; ++ch) check_channel(data + ch * RECORD_LENGTH, RECORD_LENGTH, frequencies[ch]);
  /* The trigger sits at the record's start: CH1 begins near zero and rising. */
  CHECK(fabs(data[0]) < 0.1 && data[20] > data[0]);

  /* The record was used up by the read. */
  CHECK(korvex_hw_oscilloscope_get_data(scope, (float**)buffers, channels, 0, RECORD_LENGTH) == 0);
  /* The second read reports failure besides returning no samples, so the status tells it from a
     successful read. */
  STATUS_IS(KORVEX_HW_STATUS_UNSUCCESSFUL);
  korvex_hw_pointerarray_delete(buffers);
  free(data);
}

int main(void) {
  korvex_hw_init();
  const korvex_hw_demo_info* models = korvex_hw_devicelist_get_demo_device_info();
  CHECK(models != NULL && models[0].product_id != 0);
  const uint32_t serial = korvex_hw_devicelist_create_demo_device(24);
  STATUS_IS(KORVEX_HW_STATUS_SUCCESS);
  const korvex_hw_handle item = korvex_hw_devicelist_get_item_by_serial_number(serial);
  CHECK(korvex_hw_devicelistitem_get_types(item) & KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  CHECK(scope != 0);
  /* When opening fails the walk is skipped, but the library is still shut down and the failure
     still reaches the exit status. */
  if (scope != 0) walk(scope);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);
  korvex_hw_fini();
  CHECK(!korvex_hw_is_initialized());
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
