#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The libraries' own start-ups need no display: the USB library's device monitoring and the
// Fourier transforms' back end (FFTW, opened with all its symbols bound) start on a thread of
// their own while the application object connects to the window system, instead of one after
// the other on the main thread before the first window.

#include <future>

class TLibrariesStartedAhead {
 public:
  TLibrariesStartedAhead();
  // Stops what was started unless HandOver gave it to the modules' start-up.
  ~TLibrariesStartedAhead();
  TLibrariesStartedAhead(const TLibrariesStartedAhead&) = delete;
  TLibrariesStartedAhead& operator=(const TLibrariesStartedAhead&) = delete;

  // Waits for the start-ups; from then on the modules' finalization stops the libraries.
  void HandOver();

 private:
  std::future<void> FStarted;
};
