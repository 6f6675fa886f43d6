#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of libsndfile that the event actions' sounds call, taken from "libsndfile.so.1"
// when a sound is first played: the library and those it brings stay out of every start.

#include <QString>

#include <sndfile.h>

#include <string>

struct TSndfileLibrary {
  decltype(&::sf_open) open;
  decltype(&::sf_readf_short) readf_short;
  decltype(&::sf_close) close;
};

// The loaded library, or nullptr with the reason in `error`: "\"libsndfile.so.1\" could not be
// loaded".
const TSndfileLibrary* LoadSndfileLibrary(QString& error);

// The file that later loads open, for tests of a missing library; returns the name it replaces.
std::string ReplaceSndfileLibraryFileName(std::string fileName);
