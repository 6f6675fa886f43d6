/* SPDX-License-Identifier: GPL-3.0-or-later */
/* libkorvex-tp: tasks on pools of worker threads, with one default pool
 * sized to the processor. */
#ifndef LIBKORVEX_TP_H
#define LIBKORVEX_TP_H

#include <stdbool.h>
#include <stdint.h>

#ifndef KORVEX_EXPORT
#define KORVEX_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Version record shared in layout by every korvex library. */
typedef struct korvex_tp_version {
  uint16_t major;
  uint16_t minor;
  uint16_t patch;
  uint16_t build;
  const char* extra; /* never null */
} korvex_tp_version;

/* A pool of workers taking tasks from a first-in first-out queue. */
typedef struct korvex_tp_context_s* korvex_tp_context;
/* One owner's reference to a queued task; freed only by korvex_tp_task_delete. */
typedef struct korvex_tp_task_s* korvex_tp_task;
typedef void (*korvex_tp_task_function)(void* argument);

/* State of the default pool, little-endian. The 16-bit fields hold the low
 * 16 bits of the pool's counters. */
typedef struct korvex_tp_status {
  uint16_t thread_count; /* 0 while there is no default pool */
  uint16_t busy_workers;
  uint16_t busy_callers; /* tasks run by threads inside korvex_tp_wait */
  uint16_t reserved;     /* always 0 */
  uint64_t queued;
} korvex_tp_status;

#ifdef __cplusplus
static_assert(sizeof(korvex_tp_status) == 16, "korvex_tp_status is a 16-byte record");
#else
_Static_assert(sizeof(korvex_tp_status) == 16, "korvex_tp_status is a 16-byte record");
#endif

/* Reference-counted start and stop. The first init takes one use of
 * libkorvex-core and creates the default pool with one worker per logical
 * processor the process may run on (its affinity mask: all of them unless the
 * process was started on fewer), capped by the environment variable
 * KORVEX_TP_DEFAULT_THREADS_MAX
 * (0 means one worker; texts that are not a 32-bit number are ignored). If the
 * default pool cannot be created, init still counts the use: the library then
 * runs without a default pool until the last fini, and a later first init
 * tries again. The last fini runs the default pool's queue dry and frees it;
 * a fini without a matching init does nothing. Init and fini wait for each
 * other, so tasks that the last fini is still running must not call them. */
KORVEX_EXPORT void korvex_tp_init(void);
KORVEX_EXPORT void korvex_tp_fini(void);
KORVEX_EXPORT const korvex_tp_version* korvex_tp_get_version(void);

/* thread_count 0 is taken as 1. Null when memory or threads cannot be had. */
KORVEX_EXPORT korvex_tp_context korvex_tp_context_create(uint64_t thread_count);
/* Runs every queued task, then stops the workers and frees the pool. Null, a
 * destroyed or a made-up context is ignored; the last two give
 * korvex_tp_context_new_task a null result. Must not be called from a task of
 * the same pool. */
KORVEX_EXPORT void korvex_tp_context_destroy(korvex_tp_context context);

/* Queue a task on the default pool (or on context; null means the default
 * pool). The result is null, and the function is never called, when there is
 * no default pool (before korvex_tp_init or after it failed), when function is
 * null, or when memory runs out. */
KORVEX_EXPORT korvex_tp_task korvex_tp_new_task(korvex_tp_task_function function, void* argument);
KORVEX_EXPORT korvex_tp_task korvex_tp_context_new_task(korvex_tp_context context, korvex_tp_task_function function,
                                                        void* argument);
/* True when the task was still queued and has been taken out: its function is never called. */
KORVEX_EXPORT bool korvex_tp_task_cancel(korvex_tp_task task);
/* Waits until the task is done or cancelled, then frees the handle. A null,
 * deleted or made-up handle is ignored here, false for cancel and skipped by
 * korvex_tp_wait. */
KORVEX_EXPORT void korvex_tp_task_delete(korvex_tp_task task);
/* Returns when every listed task is done or cancelled; null entries are skipped.
 * Tasks of the default pool that no worker has taken yet run on the calling thread. */
KORVEX_EXPORT void korvex_tp_wait(const korvex_tp_task* tasks, uint64_t count);
/* Zero-fills size bytes of buffer, then copies the first min(size, 16) bytes of
 * korvex_tp_status of the default pool (all zero while there is none). */
KORVEX_EXPORT void korvex_tp_get_status(void* buffer, uint64_t size);

#ifdef __cplusplus
}
#endif

#endif
