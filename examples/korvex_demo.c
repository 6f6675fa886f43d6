/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Shows what the libraries offer: version, processor, memory, SHA-256, UUIDs,
 * the expressions given on the command line, and a synthetic 16-bit
 * acquisition measured with libkorvex-m on libkorvex-tp's pool. */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "libkorvex-core.h"
#include "libkorvex-m.h"
#include "libkorvex-tp.h"

/* Pairs the label to print with the query that answers it, so main can report every feature in one
   loop. */
struct feature {
  const char* name;
  bool (*query)(void);
};

/* Rows print in this order, and main takes the row count from sizeof, so a new feature needs only
   a new row. */
static const struct feature features[] = {
    {"sse", korvex_core_cpu_has_sse},
    {"sse2", korvex_core_cpu_has_sse2},
    {"sse3", korvex_core_cpu_has_sse3},
    {"ssse3", korvex_core_cpu_has_ssse3},
    {"sse41", korvex_core_cpu_has_sse41},
    {"sse42", korvex_core_cpu_has_sse42},
    {"avx", korvex_core_cpu_has_avx},
    {"fma3", korvex_core_cpu_has_fma3},
    {"avx2", korvex_core_cpu_has_avx2},
    {"avx512f", korvex_core_cpu_has_avx512f},
    {"avx512dq", korvex_core_cpu_has_avx512dq},
    {"avx512ifma", korvex_core_cpu_has_avx512ifma},
    {"avx512pf", korvex_core_cpu_has_avx512pf},
    {"avx512er", korvex_core_cpu_has_avx512er},
    {"avx512cd", korvex_core_cpu_has_avx512cd},
    {"avx512bw", korvex_core_cpu_has_avx512bw},
    {"avx512vl", korvex_core_cpu_has_avx512vl},
    {"avx5124nniw", korvex_core_cpu_has_avx5124nniw},
    {"avx5124fmaps", korvex_core_cpu_has_avx5124fmaps},
    {"avx512vbmi", korvex_core_cpu_has_avx512vbmi},
    {"avx512vbmi2", korvex_core_cpu_has_avx512vbmi2},
    {"avx512vnni", korvex_core_cpu_has_avx512vnni},
    {"avx512bitalg", korvex_core_cpu_has_avx512bitalg},
    {"avx512vpopcntdq", korvex_core_cpu_has_avx512vpopcntdq},
    {"avx512bf16", korvex_core_cpu_has_avx512bf16},
    {"avx512fp16", korvex_core_cpu_has_avx512fp16},
    {"neon", korvex_core_cpu_has_neon},
};

static void print_sha256(const char* text) {
  uint8_t digest[32];
  /* strlen leaves out the terminating NUL, so "abc" is hashed as three bytes. */
  korvex_core_hash_sha256(text, strlen(text), digest);
  printf("sha256(\"%s\"): ", text);
  /* The two-digit padding keeps leading zeros: byte 0x0a prints as 0a, and 32 bytes give 64
     digits. */
  for (size_t i = 0; i < sizeof digest; ++i) printf("%02x", digest[i]);
  printf("\n");
}

static void print_uuid(void) {
  uint8_t uuid[16], parsed[16];
  /* 36 characters of text and the NUL. */
  char text[37];
  korvex_core_uuid_generate_random(uuid);
  korvex_core_uuid_unparse(uuid, text);
  /* The comparison runs only after a successful parse, so parsed is not read while unset. */
  const bool round_trip = korvex_core_uuid_parse(text, parsed) && korvex_core_uuid_compare_eq(uuid, parsed);
  printf("random uuid: %s (parse round trip: %s)\n", text, round_trip ? "ok" : "FAILED");
}

static void print_expression(const char* text) {
  double value;
  int64_t integer;
  /* Both parsers must accept the text; a failure of either returns before value or integer, which
     start unset, is printed. */
  if (!korvex_core_str_to_f64(text, &value) || !korvex_core_str_to_i64(text, &integer)) {
    printf("%s: invalid expression\n", text);
    return;
  }
  /* 17 significant digits are enough to identify a double exactly. */
  printf("%s = %.17g (i64: %" PRId64 ")\n", text, value, integer);
}

/* A 16-bit record of a cosine with 41 cycles in 4096 samples, read as volts
 * over a +-5 V range, then windowed and transformed: the peak must sit in bin 41. */
static void measure_signal(void) {
  /* A real record of N samples has N/2 + 1 distinct bins, here 2049, from DC up to half the sample
     rate. */
  enum { kCount = 4096, kBins = kCount / 2 + 1 };
  /* Static storage keeps roughly 120 KiB of buffers off the stack, but makes the function unfit
     for concurrent calls. */
  static uint16_t codes[kCount];
  static double volts[kCount], windowed[kCount], magnitude[kBins];
  static korvex_m_complex_f64 spectrum[kBins];
  /* Spreads 65536 codes over 10 V: code 32768 gives 32768 * 10 / 65536 - 5 = 0 V, and code 0 gives
     -5 V. */
  const double gain = 10.0 / 65536.0, offset = -5.0;
  double phase = 0, min = 0, max = 0;

  korvex_m_init();
  /* The period is 4096 / 41, about 99.9 samples, so whole cycles fill the record. Codes swing
     26214 around 32768, from 6554 to 58982, which is about +-4 V and stays clear of the 0 and
     65535 limits. */
  int32_t status = korvex_m_waveform_cosine_u16(codes, kCount, kCount / 41.0, 26214.0, 32768.0, &phase, 0.5, 0, 65535);
  /* Each step reads what the one before wrote, so it runs only while status is 0; the first
     failure is kept for the message below. */
  if (status == 0) status = korvex_m_convert_u16f64(codes, volts, kCount, gain, offset);
  if (status == 0) status = korvex_m_minmax_f64(volts, kCount, &min, &max);
  if (status == 0) status = korvex_m_window_hanning_f64(volts, windowed, kCount, true);
  if (status == 0) status = korvex_m_dft_divn_f64(windowed, kCount, spectrum, kBins, true);
  if (status == 0) status = korvex_m_magnitude_c64f64(spectrum, magnitude, kBins);
  if (status != 0) {
    printf("signal: %s\n", korvex_m_status_str(status));
    /* The early return needs its own call to balance korvex_m_init. */
    korvex_m_fini();
    return;
  }
  /* Starting at bin 1 keeps a DC component from being taken for the peak; equal magnitudes keep
     the lower bin. */
  uint64_t peak = 1;
  for (uint64_t bin = 1; bin < kBins; ++bin)
    if (magnitude[bin] > magnitude[peak]) peak = bin;

  korvex_tp_status pool;
  korvex_tp_get_status(&pool, sizeof pool);
  printf("signal: %d samples, %.4f V .. %.4f V, spectral peak in bin %" PRIu64 " at %.4f V (thread pool: %u workers)\n",
         kCount, min, max, peak, magnitude[peak], pool.thread_count);
  korvex_m_fini();
}

int main(int argc, char** argv) {
  korvex_core_init();

  const korvex_core_version* v = korvex_core_get_version();
  printf("libkorvex-core %u.%u.%u.%u%s\n", v->major, v->minor, v->patch, v->build, v->extra);
  printf("processors: %" PRIu32 "\n", korvex_core_cpu_get_count());
  printf("physical memory: %" PRIu64 " bytes\n", korvex_core_memory_get_physical_size());
  for (size_t i = 0; i < sizeof features / sizeof features[0]; ++i)
    printf("%s: %s\n", features[i].name, features[i].query() ? "yes" : "no");

  print_sha256("abc");
  print_uuid();
  /* Index 0 is the program name, so a run without arguments prints no expressions. */
  for (int i = 1; i < argc; ++i) print_expression(argv[i]);
  measure_signal();

  korvex_core_fini();
  return 0;
}
