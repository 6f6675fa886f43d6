/* Shows what libkorvex-core offers: version, processor, memory, SHA-256,
 * UUIDs, and the expressions given on the command line. */
#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "libkorvex-core.h"

struct feature {
  const char* name;
  bool (*query)(void);
};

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
  korvex_core_hash_sha256(text, strlen(text), digest);
  printf("sha256(\"%s\"): ", text);
  for (size_t i = 0; i < sizeof digest; ++i) printf("%02x", digest[i]);
  printf("\n");
}

static void print_uuid(void) {
  uint8_t uuid[16], parsed[16];
  char text[37];
  korvex_core_uuid_generate_random(uuid);
  korvex_core_uuid_unparse(uuid, text);
  const bool round_trip = korvex_core_uuid_parse(text, parsed) && korvex_core_uuid_compare_eq(uuid, parsed);
  printf("random uuid: %s (parse round trip: %s)\n", text, round_trip ? "ok" : "FAILED");
}

static void print_expression(const char* text) {
  double value;
  int64_t integer;
  if (!korvex_core_str_to_f64(text, &value) || !korvex_core_str_to_i64(text, &integer)) {
    printf("%s: invalid expression\n", text);
    return;
  }
  printf("%s = %.17g (i64: %" PRId64 ")\n", text, value, integer);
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
  for (int i = 1; i < argc; ++i) print_expression(argv[i]);

  korvex_core_fini();
  return 0;
}
