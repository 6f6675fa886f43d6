#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Hot loops are also built for the wider vector levels and picked on the running processor.
// Not under ThreadSanitizer: the picking runs while the program is being loaded, before the
// sanitizer's run-time that its instrumentation calls exists.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define LUMETRA_VECTOR_LEVELS __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define LUMETRA_VECTOR_LEVELS
#endif
