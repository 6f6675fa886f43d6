#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The functions of ALSA that the sound output calls, taken from "libasound.so.2" when the sound
// output is first asked for: a start that plays no sound does not load the library.

#include <QString>

#include <alsa/asoundlib.h>

#include <string>

struct TAlsaLibrary {
  decltype(&::snd_device_name_hint) device_name_hint;
  decltype(&::snd_device_name_get_hint) device_name_get_hint;
  decltype(&::snd_device_name_free_hint) device_name_free_hint;
  decltype(&::snd_pcm_open) pcm_open;
  decltype(&::snd_pcm_close) pcm_close;
  decltype(&::snd_pcm_nonblock) pcm_nonblock;
  decltype(&::snd_pcm_prepare) pcm_prepare;
  decltype(&::snd_pcm_drop) pcm_drop;
  decltype(&::snd_pcm_writei) pcm_writei;
  decltype(&::snd_pcm_recover) pcm_recover;
  decltype(&::snd_pcm_hw_params_sizeof) pcm_hw_params_sizeof;
  decltype(&::snd_pcm_hw_params_any) pcm_hw_params_any;
  decltype(&::snd_pcm_hw_params_test_access) pcm_hw_params_test_access;
  decltype(&::snd_pcm_hw_params_set_access) pcm_hw_params_set_access;
  decltype(&::snd_pcm_hw_params_set_format) pcm_hw_params_set_format;
  decltype(&::snd_pcm_hw_params_set_channels) pcm_hw_params_set_channels;
  decltype(&::snd_pcm_hw_params_set_rate) pcm_hw_params_set_rate;
  decltype(&::snd_pcm_hw_params_get_channels_max) pcm_hw_params_get_channels_max;
  decltype(&::snd_pcm_hw_params) pcm_hw_params;
};

// The loaded library, or nullptr with the reason in `error`: "\"libasound.so.2\" could not be
// loaded".
const TAlsaLibrary* LoadAlsaLibrary(QString& error);

// The file that later loads open, for tests of a missing library; returns the name it replaces.
std::string ReplaceAlsaLibraryFileName(std::string fileName);
