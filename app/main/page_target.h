#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Where printed graphs go: a document of pages with one rectangle to draw each graph into. The
// printer and the print preview are such targets; so is anything that wants to see what a print
// run would draw.

#include "core/objects/exception.h"
#include "objectmodel/routines/rect_routines.h"

#include <QPainter>

#include <cstdint>

class QPrinter;
class TDXView;
class TPageSetup;

// A print run that could not start.
class EPrinter : public Exception {
 public:
  using Exception::Exception;
};

class TPageTarget {
 public:
  virtual ~TPageTarget() = default;
  virtual void BeginDoc() = 0;
  // The rectangle every graph is drawn into, in the canvas's coordinates.
  virtual TRect PageRect() const = 0;
  virtual QPainter& Canvas() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
};

// Pages of a printer (or of the preview drawing on it), each graph into pageRect.
class TPrinterPageTarget : public TPageTarget {
 public:
  TPrinterPageTarget(QPrinter& printer, const TRect& pageRect) : FPrinter(printer), FPageRect(pageRect) {}
  // Raises EPrinter when the printer cannot start the document.
  void BeginDoc() override;
  TRect PageRect() const override { return FPageRect; }
  QPainter& Canvas() override { return FCanvas; }
  void NewPage() override;
  void EndDoc() override;

 private:
  QPrinter& FPrinter;
  TRect FPageRect;
  QPainter FCanvas;
};

// A margin in hundredths of a millimetre as device pixels, rounded to the nearest with ties to
// even.
int32_t MarginToPixels(uint32_t margin, int32_t pixelsPerInch);
// The page (0, 0, width, height) less the set-up's margins, each converted with the resolution
// of its direction.
TRect PrintableRect(int32_t width, int32_t height, int32_t dpiX, int32_t dpiY, const TPageSetup& setup);

// Draws graphs fromPage to toPage (from 1, in the view's order) one per page, each with its own
// appearance and without exclusive-or drawing, which every graph gets back whatever happens. A
// range whose end lies before its start gives a document without pages.
void PrintGraphPages(TDXView& view, TPageTarget& target, int32_t fromPage, int32_t toPage);
