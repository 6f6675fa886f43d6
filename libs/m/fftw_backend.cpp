// SPDX-License-Identifier: GPL-3.0-or-later
// FFTW, double and single precision, each loaded by name as one group.
#include "fftw_backend.h"

#include <dlfcn.h>

#include <atomic>
#include <string>

namespace korvex::m {
namespace {

// State of one precision's library. handle and api change only under g_load_mutex; published is
// either null or points at api, and it lets fftw_api answer without taking that lock. plan_mutex
// stays usable across loads and unloads.
struct FftwLibrary {
  FftwLibrary(const char* file_name, const char* symbol_prefix) : file(file_name), prefix(symbol_prefix) {}
  const char* file;
  const char* prefix;
  void* handle = nullptr;
  FftwApi api{};
  std::atomic<const FftwApi*> published{nullptr};
  std::mutex plan_mutex;
};

FftwLibrary g_double{"libfftw3.so.3", "fftw_"};
FftwLibrary g_single{"libfftw3f.so.3", "fftwf_"};
// Loading and unloading are rare; one lock keeps a setopt from racing the last fini.
std::mutex g_load_mutex;

FftwLibrary& library(FftwPrecision precision) { return precision == FftwPrecision::Double ? g_double : g_single; }

template <class Fn>
bool resolve(void* handle, const std::string& name, Fn*& entry) {
  entry = reinterpret_cast<Fn*>(dlsym(handle, name.c_str()));
  return entry != nullptr;
}

// Stops at the first missing symbol, for example "fftwf_" + "execute" = "fftwf_execute". Entries
// before it are already filled in by then, so the caller has to clear the table on failure.
bool resolve_all(FftwLibrary& lib) {
  const std::string p = lib.prefix;
  FftwApi& a = lib.api;
  return resolve(lib.handle, p + "alignment_of", a.alignment_of) &&
         resolve(lib.handle, p + "plan_dft_r2c_1d", a.plan_dft_r2c_1d) &&
         resolve(lib.handle, p + "plan_dft_c2r_1d", a.plan_dft_c2r_1d) &&
         resolve(lib.handle, p + "execute", a.execute) &&
         resolve(lib.handle, p + "execute_dft_r2c", a.execute_dft_r2c) &&
         resolve(lib.handle, p + "execute_dft_c2r", a.execute_dft_c2r) &&
         resolve(lib.handle, p + "destroy_plan", a.destroy_plan);
}

}  // namespace

const FftwApi* fftw_api(FftwPrecision precision) noexcept {
  // Pairs with the release store in fftw_load: a caller that sees the pointer also sees every
  // entry filled in.
  return library(precision).published.load(std::memory_order_acquire);
}

std::mutex& fftw_plan_mutex(FftwPrecision precision) noexcept { return library(precision).plan_mutex; }

bool fftw_load(FftwPrecision precision) {
  std::lock_guard lock(g_load_mutex);
  FftwLibrary& lib = library(precision);
  // Loads are not counted, so a repeated load changes nothing and one unload undoes them all.
  if (lib.handle != nullptr) return true;
  lib.handle = dlopen(lib.file, RTLD_NOW | RTLD_LOCAL);
  if (lib.handle == nullptr) return false;
  if (!resolve_all(lib)) {
    dlclose(lib.handle);
    lib.handle = nullptr;
    lib.api = FftwApi{};
    return false;
  }
  // Published last, once the whole group has resolved, so no reader meets a half-filled table.
  lib.published.store(&lib.api, std::memory_order_release);
  return true;
}

void fftw_unload(FftwPrecision precision) {
  std::lock_guard lock(g_load_mutex);
  FftwLibrary& lib = library(precision);
  if (lib.handle == nullptr) return;
  // Withdrawn before the library is closed, so later fftw_api calls get null instead of entries
  // into unmapped code.
  lib.published.store(nullptr, std::memory_order_release);
  // FFTW keeps its planner's memory until told otherwise; unloading without
  // this would leak it on every load and unload.
  if (auto* cleanup = reinterpret_cast<void (*)()>(dlsym(lib.handle, (std::string(lib.prefix) + "cleanup").c_str()))) {
    // The cleanup touches the planner's shared state, so it takes the same mutex as plan creation
    // and destruction.
    std::lock_guard plans(lib.plan_mutex);
    cleanup();
  }
  dlclose(lib.handle);
  lib.handle = nullptr;
  lib.api = FftwApi{};
}

}  // namespace korvex::m
