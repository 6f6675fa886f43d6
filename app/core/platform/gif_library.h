#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of giflib that saving a graph as a GIF image calls, taken from "libgif.so.7" at
// the first such save: no start loads the library for a format it may never write.

#include <QString>

#include <gif_lib.h>

#include <string>

struct TGifLibrary {
  decltype(&::GifBitSize) bit_size;
  decltype(&::GifMakeMapObject) make_map_object;
  decltype(&::GifFreeMapObject) free_map_object;
  decltype(&::GifErrorString) error_string;
  decltype(&::EGifOpen) open;
  decltype(&::EGifPutScreenDesc) put_screen_desc;
  decltype(&::EGifPutImageDesc) put_image_desc;
  decltype(&::EGifPutLine) put_line;
  decltype(&::EGifCloseFile) close_file;
};

// The loaded library, or nullptr with the reason in `error`: "\"libgif.so.7\" could not be loaded".
const TGifLibrary* LoadGifLibrary(QString& error);

// The file that later loads open, for tests of a missing library; returns the name it replaces.
std::string ReplaceGifLibraryFileName(std::string fileName);
