/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-core: processor features, memory size, SHA-256, UUIDs,
 * RIFF chunk files and the numeric expression parser. */
#ifndef LIBKORVEX_CORE_H
#define LIBKORVEX_CORE_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version record shared in layout by every korvex library. */
typedef struct korvex_core_version {
  uint16_t major;
  uint16_t minor;
  uint16_t patch;
  uint16_t build;
  const char* extra; /* never null */
} korvex_core_version;

/* Frame: reference-counted start and stop, version, processor and memory. */
KORVEX_EXPORT void korvex_core_init(void);
KORVEX_EXPORT void korvex_core_fini(void);
KORVEX_EXPORT const korvex_core_version* korvex_core_get_version(void);

KORVEX_EXPORT bool korvex_core_cpu_has_sse(void);
KORVEX_EXPORT bool korvex_core_cpu_has_sse2(void);
KORVEX_EXPORT bool korvex_core_cpu_has_sse3(void);
KORVEX_EXPORT bool korvex_core_cpu_has_ssse3(void);
KORVEX_EXPORT bool korvex_core_cpu_has_sse41(void);
KORVEX_EXPORT bool korvex_core_cpu_has_sse42(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx(void);
KORVEX_EXPORT bool korvex_core_cpu_has_fma3(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx2(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512f(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512dq(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512ifma(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512pf(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512er(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512cd(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512bw(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512vl(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx5124nniw(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx5124fmaps(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512vbmi(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512vbmi2(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512vnni(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512bitalg(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512vpopcntdq(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512bf16(void);
KORVEX_EXPORT bool korvex_core_cpu_has_avx512fp16(void);
KORVEX_EXPORT bool korvex_core_cpu_has_neon(void);

KORVEX_EXPORT uint32_t korvex_core_cpu_get_count(void);
KORVEX_EXPORT uint64_t korvex_core_memory_get_physical_size(void);
/* Has no effect here: this platform opens no RIFF data from an asset store. */
KORVEX_EXPORT void korvex_core_set_asset_manager(void* asset_manager);

/* SHA-256: writes exactly 32 raw digest bytes. */
KORVEX_EXPORT void korvex_core_hash_sha256(const void* data, uint64_t length, uint8_t* digest);

/* UUIDs: 16 caller-owned bytes, byte 0 first. */
KORVEX_EXPORT void korvex_core_uuid_clear(uint8_t* uuid);
KORVEX_EXPORT void korvex_core_uuid_copy(uint8_t* destination, const uint8_t* source);
KORVEX_EXPORT bool korvex_core_uuid_is_null(const uint8_t* uuid);
KORVEX_EXPORT bool korvex_core_uuid_compare_eq(const uint8_t* a, const uint8_t* b);
KORVEX_EXPORT bool korvex_core_uuid_compare_lt(const uint8_t* a, const uint8_t* b);
KORVEX_EXPORT bool korvex_core_uuid_compare_gt(const uint8_t* a, const uint8_t* b);
KORVEX_EXPORT void korvex_core_uuid_generate_random(uint8_t* uuid);
KORVEX_EXPORT void korvex_core_uuid_unparse(const uint8_t* uuid, char* text); /* 37 bytes */
KORVEX_EXPORT bool korvex_core_uuid_parse2(const char* text, uint64_t length, uint8_t* uuid);
KORVEX_EXPORT bool korvex_core_uuid_parse(const char* text, uint8_t* uuid);

/* RIFF chunk files, buffers and caches, read and edited in place.
 * Status results: 0 success, -1 failed, -200 null or wrong kind of chunk.
 * An object handle already closed, or one no open call gave, counts as null:
 * closing it does nothing and the object calls answer null, 0 or nothing.
 * Chunk handles are valid while their object is open and the chunk is not
 * removed (recycle hands back the handle to use instead of its own); a chunk
 * handle of a closed object, a removed chunk or a made-up one counts as null
 * likewise: -200 for a status. */
typedef struct korvex_core_riff_object_s* korvex_core_riff_object;
typedef struct korvex_core_riff_chunk_s* korvex_core_riff_chunk;

#define KORVEX_CORE_RIFF_MODE_READ 0u
#define KORVEX_CORE_RIFF_MODE_READ_WRITE 1u
#define KORVEX_CORE_RIFF_MODE_CREATE 2u

KORVEX_EXPORT int32_t korvex_core_riff_open_file(const char* path, uint32_t mode, korvex_core_riff_object* object);
KORVEX_EXPORT int32_t korvex_core_riff_open_buffer_ro(const void* data, uint64_t size, korvex_core_riff_object* object);
KORVEX_EXPORT int32_t korvex_core_riff_open_buffer_rw(void* data, uint64_t size, uint64_t capacity,
                                                      korvex_core_riff_object* object);
/* Always -1: this platform has no asset store. */
KORVEX_EXPORT int32_t korvex_core_riff_open_asset(void* asset_manager, const char* name,
                                                  korvex_core_riff_object* object);
KORVEX_EXPORT int32_t korvex_core_riff_open_cache(uint64_t capacity, korvex_core_riff_object* object);
KORVEX_EXPORT void korvex_core_riff_close(korvex_core_riff_object object);
KORVEX_EXPORT void korvex_core_riff_flush(korvex_core_riff_object object);

KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_object_get_root_chunk(korvex_core_riff_object object);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_object_get_virtual_root_chunk(korvex_core_riff_object object);
KORVEX_EXPORT uint64_t korvex_core_riff_cache_get_capacity(korvex_core_riff_object object);
KORVEX_EXPORT uint64_t korvex_core_riff_cache_get_size(korvex_core_riff_object object);
KORVEX_EXPORT void korvex_core_riff_cache_clear(korvex_core_riff_object object);

KORVEX_EXPORT uint32_t korvex_core_riff_chunk_get_id(korvex_core_riff_chunk chunk);
KORVEX_EXPORT uint32_t korvex_core_riff_chunk_get_group_id(korvex_core_riff_chunk chunk);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_chunk_get_parent(korvex_core_riff_chunk chunk);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_chunk_get_next(korvex_core_riff_chunk chunk);
KORVEX_EXPORT uint64_t korvex_core_riff_chunk_get_child_count(korvex_core_riff_chunk chunk);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_chunk_get_child(korvex_core_riff_chunk chunk, uint32_t index);
KORVEX_EXPORT uint32_t korvex_core_riff_chunk_get_data_size(korvex_core_riff_chunk chunk);
KORVEX_EXPORT int32_t korvex_core_riff_chunk_set_data_size(korvex_core_riff_chunk chunk, uint32_t size);
KORVEX_EXPORT int32_t korvex_core_riff_chunk_get_data(korvex_core_riff_chunk chunk, void* destination, uint32_t size,
                                                      uint32_t offset);
KORVEX_EXPORT int32_t korvex_core_riff_chunk_set_data(korvex_core_riff_chunk chunk, const void* source, uint32_t size,
                                                      uint32_t offset);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_chunk_add_chunk(korvex_core_riff_chunk group,
                                                                      korvex_core_riff_chunk chunk);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_chunk_add_cache(korvex_core_riff_chunk group,
                                                                      korvex_core_riff_object cache);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_chunk_add_data_chunk(korvex_core_riff_chunk group, uint32_t id,
                                                                           const void* data, uint32_t size);
KORVEX_EXPORT korvex_core_riff_chunk korvex_core_riff_chunk_add_group_chunk(korvex_core_riff_chunk group, uint32_t id,
                                                                            uint32_t group_id);
KORVEX_EXPORT int32_t korvex_core_riff_chunk_recycle(korvex_core_riff_chunk* chunk);
KORVEX_EXPORT int32_t korvex_core_riff_chunk_remove(korvex_core_riff_chunk chunk);

/* Numeric expressions with SI (4k7, 2.2u) and binary (10Ki) prefixes. */
KORVEX_EXPORT bool korvex_core_str_to_i64(const char* text, int64_t* value);
KORVEX_EXPORT bool korvex_core_str_to_u64(const char* text, uint64_t* value);
KORVEX_EXPORT bool korvex_core_str_to_f64(const char* text, double* value);

#ifdef __cplusplus
}
#endif

#endif
