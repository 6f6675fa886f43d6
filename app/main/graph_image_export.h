#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A graph saved as a picture file: PNG, BMP, GIF (reduced to a palette of at most 256 colours)
// and JPEG as bitmaps, and a vector picture (SVG) where the metafile stands. The graph draws
// itself with its print routine; files are replaced only once the whole picture is written.

#include "core/objects/exception.h"
#include "scheme/graphic_class.h"

#include <QString>

#include <cstdint>

class TDXGraph;
class TGraphSettings;
class TLMSMainForm;

// A picture that cannot be made or written.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

struct TGraphImageFileType {
  TGraphicClass graphicClass;
  const char* filter;  // "<description> (*.<ext>)|*.<ext>"
};
// The types the Save image command offers, in its order.
const TGraphImageFileType (&GraphImageFileTypes())[5];
// The class an extension names (with its dot, any case): ".png", ".bmp", ".gif", ".svg", ".jpg";
// None for any other (".emf" too: no metafile is written here).
TGraphicClass GraphicClassOfExtension(const QString& extension);

// Draws the graph with looks into a width × height picture of the class and writes the file; the
// graph's exclusive-or drawing stays as it is. A vector picture is drawn into a rectangle one
// pixel wider and higher than itself, a bitmap into its own size. Raises EInvalidGraphic for a
// side below 1, a bitmap that cannot be allocated, or a file that cannot be written.
void SaveGraphPicture(TDXGraph& graph, TGraphicClass graphicClass, int32_t width, int32_t height,
                      const TGraphSettings* looks, const QString& fileName);
// As the Save image command draws: vector pictures without exclusive-or drawing, bitmaps with it;
// the graph's flag is restored afterwards, also when saving fails.
void ExportGraphImage(TDXGraph& graph, TGraphicClass graphicClass, int32_t width, int32_t height,
                      const TGraphSettings* looks, const QString& fileName);

// The File menu's Save image command: the dialog, then the export of the chosen graph.
void SaveGraphImage(TLMSMainForm& form);
// Binds the command to the window's action.
void InstallGraphImageCommand(TLMSMainForm& form);
