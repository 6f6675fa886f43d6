/*
 * Fills one table of libzip functions through dlopen and dlsym, at most once per process.
 */
#include "zip_library.h"

#include <dlfcn.h>

namespace {

template <typename F>
bool Resolve(void* ALibrary, const char* AName, F& AFunction) {
  AFunction = reinterpret_cast<F>(dlsym(ALibrary, AName));
  return AFunction != nullptr;
}

}  // namespace

const char* ZipLibraryName() { return LUMETRA_LIBZIP_SONAME; }

const TZipLibrary* ZipLibrary() {
  // The initializer runs once even when threads race, and a failure sticks: later calls return
  // nullptr without another try.
  static const TZipLibrary* const library = []() -> const TZipLibrary* {
    void* handle = dlopen(LUMETRA_LIBZIP_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static TZipLibrary l;
    // Success leaves the handle open, since the pointers in l lead into the loaded library.
    if (Resolve(handle, "zip_open", l.Open) && Resolve(handle, "zip_discard", l.Discard) &&
        Resolve(handle, "zip_stat", l.Stat) && Resolve(handle, "zip_fopen", l.FileOpen) &&
        Resolve(handle, "zip_fread", l.FileRead) && Resolve(handle, "zip_fclose", l.FileClose))
      return &l;
    dlclose(handle);
    return nullptr;
  }();
  return library;
}
