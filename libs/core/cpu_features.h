// SPDX-License-Identifier: GPL-3.0-or-later
// Processor features of the running machine, filled by the first init.
#pragma once

namespace korvex::core {

enum class CpuFeature {
  sse,
  sse2,
  sse3,
  ssse3,
  sse41,
  sse42,
  avx,
  fma3,
  avx2,
  avx512f,
  avx512dq,
  avx512ifma,
  avx512pf,
  avx512er,
  avx512cd,
  avx512bw,
  avx512vl,
  avx5124nniw,
  avx5124fmaps,
  avx512vbmi,
  avx512vbmi2,
  avx512vnni,
  avx512bitalg,
  avx512vpopcntdq,
  avx512bf16,
  avx512fp16,
  count
};

// Reads CPUID and the OS-enabled register state and stores the flags.
void detect_cpu_features();

bool cpu_has(CpuFeature feature);

// The SHA-256 instructions work on the XMM registers, which need no OS check;
// asked directly, so hashing needs no init.
bool cpu_has_sha256_instructions();

}  // namespace korvex::core
