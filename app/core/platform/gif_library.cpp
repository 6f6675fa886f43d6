/*
 * Opens giflib at run time and hands out a table of the functions for writing an image. Loading
 * and the replacing of the file name go through one shared table, with ResolveGif filling in the
 * pointers.
 */
#include "core/platform/gif_library.h"

#include "core/platform/shared_library.h"

namespace {

constexpr const char* kGifFileName = "libgif.so.7";

bool ResolveGif(const TSharedLibrary& library, TGifLibrary& g) {
  // One missing function makes the whole result false, so a loaded table needs no check of single
  // pointers.
  return library.Resolve("GifBitSize", g.bit_size) && library.Resolve("GifMakeMapObject", g.make_map_object) &&
         library.Resolve("GifFreeMapObject", g.free_map_object) && library.Resolve("GifErrorString", g.error_string) &&
         library.Resolve("EGifOpen", g.open) && library.Resolve("EGifPutScreenDesc", g.put_screen_desc) &&
         library.Resolve("EGifPutImageDesc", g.put_image_desc) && library.Resolve("EGifPutLine", g.put_line) &&
         library.Resolve("EGifCloseFile", g.close_file);
}

TSharedLibraryTable<TGifLibrary>& GifSharedLibrary() {
  static TSharedLibraryTable<TGifLibrary> library(kGifFileName, ResolveGif);
  return library;
}

}  // namespace

const TGifLibrary* LoadGifLibrary(QString& error) { return GifSharedLibrary().Load(error); }

std::string ReplaceGifLibraryFileName(std::string fileName) {
  return GifSharedLibrary().ReplaceFileName(std::move(fileName));
}
