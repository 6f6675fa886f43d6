// SPDX-License-Identifier: GPL-3.0-or-later
// The IPP build is looked for at the first init, as callers expect; no kernel
// here calls into it, so its handle is only held until the last fini.
#include <dlfcn.h>

#include "frame_internal.h"

namespace korvex::m {
namespace {
void* g_ipp_handle = nullptr;  // guarded by the init mutex
}

void ipp_probe() {
  if (g_ipp_handle == nullptr) g_ipp_handle = dlopen("libipp-korvex.so", RTLD_NOW | RTLD_LOCAL);
}

void ipp_release() {
  if (g_ipp_handle != nullptr) dlclose(g_ipp_handle);
  g_ipp_handle = nullptr;
}

}  // namespace korvex::m
