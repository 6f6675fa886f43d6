#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Pages for big pictures that come and go. A graph makes its window image and back buffer anew
// at every resize; a fresh page costs a fault at its first touch, which for a window-sized
// picture is milliseconds, so a freed picture's pages wait here for the next one, already
// faulted in. A picture takes the best fitting free run of pages and leaves the rest of it for
// the next; the pages come back when the picture's last copy goes, on whichever thread.

#include <QImage>

#include <cstddef>
#include <memory>

class QSize;

class TRecycledImagePages {
 public:
  // At most AHeldLimit bytes wait for reuse; what would go beyond goes back to the system.
  explicit TRecycledImagePages(size_t AHeldLimit);
  // Every picture made here must be gone by then.
  ~TRecycledImagePages();
  TRecycledImagePages(const TRecycledImagePages&) = delete;
  TRecycledImagePages& operator=(const TRecycledImagePages&) = delete;

  // An uninitialised picture as QImage(ASize, AFormat) makes it; a small one comes from the heap
  // as that would. A null picture when the size is empty or the memory is not there.
  QImage NewImage(const QSize& ASize, QImage::Format AFormat);

  // The bytes waiting for reuse.
  size_t HeldBytes() const;

 private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// The program's own pages; they live as long as the process, since pictures may outlive main.
TRecycledImagePages& RecycledImagePages();

// AImage becomes a picture of ASize from the program's pages, the old one let go first so that
// its pages can serve the new one.
void RemakeImage(QImage& AImage, const QSize& ASize, QImage::Format AFormat);
