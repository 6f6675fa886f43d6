/*
 * Opens the ALSA library on request and fills a table with the addresses of its functions, through
 * which the sound output makes its calls. Loading and renaming the file work on the same shared
 * table object, so a replaced name reaches later loads.
 */
#ifdef LUMETRA_HAVE_ALSA

#include "sinks/output/alsa_library.h"

#include "core/platform/shared_library.h"

namespace {

constexpr const char* kAlsaFileName = "libasound.so.2";

// All or nothing: the chain stops at the first name the library lacks and returns false, with the
// remaining pointers not filled in. A function added to TAlsaLibrary needs its line here, or its
// pointer stays unresolved.
bool ResolveAlsa(const TSharedLibrary& library, TAlsaLibrary& a) {
  return library.Resolve("snd_device_name_hint", a.device_name_hint) &&
         library.Resolve("snd_device_name_get_hint", a.device_name_get_hint) &&
         library.Resolve("snd_device_name_free_hint", a.device_name_free_hint) &&
         library.Resolve("snd_pcm_open", a.pcm_open) && library.Resolve("snd_pcm_close", a.pcm_close) &&
         library.Resolve("snd_pcm_nonblock", a.pcm_nonblock) && library.Resolve("snd_pcm_prepare", a.pcm_prepare) &&
         library.Resolve("snd_pcm_drop", a.pcm_drop) && library.Resolve("snd_pcm_writei", a.pcm_writei) &&
         library.Resolve("snd_pcm_recover", a.pcm_recover) &&
         library.Resolve("snd_pcm_hw_params_sizeof", a.pcm_hw_params_sizeof) &&
         library.Resolve("snd_pcm_hw_params_any", a.pcm_hw_params_any) &&
         library.Resolve("snd_pcm_hw_params_test_access", a.pcm_hw_params_test_access) &&
         library.Resolve("snd_pcm_hw_params_set_access", a.pcm_hw_params_set_access) &&
         library.Resolve("snd_pcm_hw_params_set_format", a.pcm_hw_params_set_format) &&
         library.Resolve("snd_pcm_hw_params_set_channels", a.pcm_hw_params_set_channels) &&
         library.Resolve("snd_pcm_hw_params_set_rate", a.pcm_hw_params_set_rate) &&
         library.Resolve("snd_pcm_hw_params_get_channels_max", a.pcm_hw_params_get_channels_max) &&
         library.Resolve("snd_pcm_hw_params", a.pcm_hw_params);
}

TSharedLibraryTable<TAlsaLibrary>& AlsaSharedLibrary() {
  // Built on the first call, so it does not depend on the order in which static objects of other
  // files are initialised.
  static TSharedLibraryTable<TAlsaLibrary> library(kAlsaFileName, ResolveAlsa);
  return library;
}

}  // namespace

const TAlsaLibrary* LoadAlsaLibrary(QString& error) { return AlsaSharedLibrary().Load(error); }

std::string ReplaceAlsaLibraryFileName(std::string fileName) {
  return AlsaSharedLibrary().ReplaceFileName(std::move(fileName));
}

#endif
