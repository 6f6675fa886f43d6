/*
 * Saves a graph as a PNG, BMP, GIF, SVG or JPEG file. The command asks for graph, type, size and
 * looks in a dialog, ExportGraphImage sets the drawing mode, and SaveGraphPicture draws and
 * encodes into a memory buffer. The target file is written only from the finished buffer, so a
 * failure in drawing or encoding never touches it. Failures travel as exceptions up to
 * SaveGraphImage, which shows them.
 */
#include "main/graph_image_export.h"

#include "core/platform/gif_library.h"
#include "core/routines/file_save_stream.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/main_form.h"
#include "scheme/graph_image_save_dialog.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

#include <memory>

namespace {

// SaveGraphImage offers the types in this order. Each filter holds the description and the mask,
// parted by a bar.
constexpr TGraphImageFileType kFileTypes[5] = {
    {TGraphicClass::Png, "Portable Network Graphics (*.png)|*.png"},
    {TGraphicClass::Bitmap, "Bitmaps (*.bmp)|*.bmp"},
    {TGraphicClass::Gif, "GIF image (*.gif)|*.gif"},
    {TGraphicClass::Metafile, "Scalable Vector Graphics (*.svg)|*.svg"},
    {TGraphicClass::Jpeg, "JPEG Image File (*.jpg)|*.jpg"},
};

// GIF stores its sides in 16 bits.
constexpr int32_t kLargestGifSide = 65535;

// Never returns, so callers can use the checked pointer on the next line without an else branch.
[[noreturn]] void CannotWrite(const QString& fileName, const QString& reason) {
  throw EInvalidGraphic(QStringLiteral("Cannot write the image file \"%1\": %2").arg(fileName, reason));
}

// The whole picture goes to the file at once through the atomic save stream: a failure keeps the
// old file and names the target with the system's reason.
void WritePictureFile(const QString& fileName, const QByteArray& bytes) {
  try {
    TFileSaveStream file(fileName);
    file.WriteBuffer(bytes.constData(), bytes.size());
    file.Commit();
  } catch (const EStreamError& e) {
    // Turned into the type the other export failures here use, so a caller can handle them alike.
    throw EInvalidGraphic(QString::fromUtf8(e.what()));
  }
}

// The library's write callback: UserData is the device given to open. A failed write returns -1,
// which differs from the requested count and so counts as an error.
int WriteGifBytes(GifFileType* gif, const GifByteType* bytes, int count) {
  return int(static_cast<QIODevice*>(gif->UserData)->write(reinterpret_cast<const char*>(bytes), count));
}

void WriteGif(const QImage& image, QIODevice& device, const QString& fileName) {
  if (image.width() > kLargestGifSide || image.height() > kLargestGifSide)
    CannotWrite(fileName, QStringLiteral("a GIF image is at most %1 pixels wide and high").arg(kLargestGifSide));
  QString loadError;
  const TGifLibrary* gifLib = LoadGifLibrary(loadError);
  if (!gifLib) CannotWrite(fileName, loadError);
  const QImage indexed = image.convertToFormat(QImage::Format_Indexed8);
  const QList<QRgb> colours = indexed.colorTable();
  // The colour map's size is a power of two of at least 2.
  const int bits = gifLib->bit_size(int(std::max<qsizetype>(colours.size(), 2)));
  std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> map(gifLib->make_map_object(1 << bits, nullptr),
                                                                 gifLib->free_map_object);
  if (!map) throw EInvalidGraphic(QStringLiteral("Out of memory for the GIF colour map"));
  // The map can be larger than the colour table, and the rest is filled with black. With 200
  // colours bits is 8 and the map has 256 entries, 56 of them filler; with a single colour bits is
  // 1 and one of two entries is filler.
  for (int i = 0; i < map->ColorCount; ++i) {
    const QRgb c = i < colours.size() ? colours[i] : 0;
    map->Colors[i] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
  }
  int error = 0;
  GifFileType* gif = gifLib->open(&device, WriteGifBytes, &error);
  if (!gif) CannotWrite(fileName, QString::fromLatin1(gifLib->error_string(error)));
  bool ok = gifLib->put_screen_desc(gif, indexed.width(), indexed.height(), bits, 0, map.get()) == GIF_OK &&
            gifLib->put_image_desc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
  // Rows are handed over singly because QImage pads each one to a multiple of four bytes: a row 5
  // pixels wide takes 8 bytes. The first failure ends the loop.
  for (int y = 0; ok && y < indexed.height(); ++y)
    ok = gifLib->put_line(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
  // Fetched before close_file, which frees gif. An error in writing the picture is reported ahead
  // of one in closing.
  const int putError = ok ? 0 : gif->Error;
  // Closing frees the writer also when it fails.
  const bool closed = gifLib->close_file(gif, &error) == GIF_OK;
  if (!ok) CannotWrite(fileName, QString::fromLatin1(gifLib->error_string(putError)));
  if (!closed) CannotWrite(fileName, QString::fromLatin1(gifLib->error_string(error)));
}

// What is neither GIF, PNG nor BMP is written as JPEG. SaveGraphPicture has already dealt with
// None and Metafile, so neither may be passed here.
void WriteBitmap(const QImage& image, TGraphicClass graphicClass, QIODevice& device, const QString& fileName) {
  if (graphicClass == TGraphicClass::Gif) return WriteGif(image, device, fileName);
  const char* format = graphicClass == TGraphicClass::Png      ? "png"
                       : graphicClass == TGraphicClass::Bitmap ? "bmp"
                                                               : "jpg";
  QImageWriter writer(&device, format);
  if (!writer.write(image)) CannotWrite(fileName, writer.errorString());
}

// Sets the graph's exclusive-or drawing for one export and gives it back on every path.
class TDrawXORScope {
 public:
  // The old setting is read in the initialiser list, before the body changes it.
  TDrawXORScope(TDXGraph& graph, bool drawXOR) : FGraph(graph), FSaved(graph.DrawXOR()) { graph.SetDrawXOR(drawXOR); }
  ~TDrawXORScope() { FGraph.SetDrawXOR(FSaved); }
  TDrawXORScope(const TDrawXORScope&) = delete;
  TDrawXORScope& operator=(const TDrawXORScope&) = delete;

 private:
  TDXGraph& FGraph;
  bool FSaved;
};

}  // namespace

const TGraphImageFileType (&GraphImageFileTypes())[5] { return kFileTypes; }

// The extension includes its dot and its case does not matter: ".JPG" gives Jpeg, while "png" and
// ".jpeg" give None.
TGraphicClass GraphicClassOfExtension(const QString& extension) {
  struct TExtension {
    const char* text;
    TGraphicClass graphicClass;
  };
  static constexpr TExtension kExtensions[] = {{".png", TGraphicClass::Png},
                                               {".bmp", TGraphicClass::Bitmap},
                                               {".gif", TGraphicClass::Gif},
                                               {".svg", TGraphicClass::Metafile},
                                               {".jpg", TGraphicClass::Jpeg}};
  for (const TExtension& e : kExtensions)
    if (extension.compare(QLatin1String(e.text), Qt::CaseInsensitive) == 0) return e.graphicClass;
  return TGraphicClass::None;
}

// None returns quietly before the size is checked and writes no file. The graph's exclusive-or
// setting is used as it stands; ExportGraphImage is the entry that sets it.
void SaveGraphPicture(TDXGraph& graph, TGraphicClass graphicClass, int32_t width, int32_t height,
                      const TGraphSettings* looks, const QString& fileName) {
  if (graphicClass == TGraphicClass::None) return;
  if (width < 1 || height < 1)
    throw EInvalidGraphic(
        QStringLiteral("Invalid image size %1 x %2: width and height must be at least 1").arg(width).arg(height));
  QBuffer picture;
  picture.open(QIODevice::WriteOnly);
  if (graphicClass == TGraphicClass::Metafile) {
    {
      // The generator hands over its last bytes only when it goes.
      QSvgGenerator vector;
      vector.setOutputDevice(&picture);
      vector.setSize({width, height});
      vector.setViewBox(QRect(0, 0, width, height));
      // Declared after the generator, so the painter is destroyed first even when PrintTo throws;
      // a paint device must outlive its painter.
      QPainter canvas;
      if (!canvas.begin(&vector)) CannotWrite(fileName, QStringLiteral("the picture cannot be drawn"));
      graph.PrintTo(canvas, {0, 0, width + 1, height + 1}, looks);
      canvas.end();
    }
    return WritePictureFile(fileName, picture.data());
  }
  QImage bitmap(width, height, QImage::Format_RGB32);
  // QImage reports a failed allocation by being null, not by throwing.
  if (bitmap.isNull())
    throw EInvalidGraphic(QStringLiteral("Out of memory for an image of %1 x %2 pixels").arg(width).arg(height));
  {
    // The block ends the painter before the image is encoded, so the drawing is complete by then.
    QPainter canvas(&bitmap);
    graph.PrintTo(canvas, {0, 0, width, height}, looks);
  }
  WriteBitmap(bitmap, graphicClass, picture, fileName);
  WritePictureFile(fileName, picture.data());
}

void ExportGraphImage(TDXGraph& graph, TGraphicClass graphicClass, int32_t width, int32_t height,
                      const TGraphSettings* looks, const QString& fileName) {
  // Exclusive-or drawing is on for the pixel formats and off for SVG. The named local holds the
  // setting until the save returns or throws.
  const TDrawXORScope xorScope(graph, graphicClass != TGraphicClass::Metafile);
  SaveGraphPicture(graph, graphicClass, width, height, looks, fileName);
}

void SaveGraphImage(TLMSMainForm& form) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.File.SaveImage"));
  try {
    TGraphImageSaveDialog dialog(&form);
    // Switching the "don't confirm" option off makes the dialog ask before an existing file is
    // replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    for (const TGraphImageFileType& type : GraphImageFileTypes())
      dialog.AddFileType(type.graphicClass, QString::fromLatin1(type.filter));
    TDXView* view = form.View();
    // Graph number 0 is passed when there is no view or no graph is selected.
    dialog.SetViewAndGraph(view, view && view->SelectedGraph() ? view->SelectedGraph()->Number() : 0);
    if (!dialog.Execute() || dialog.GetGraphicClass() == TGraphicClass::None || !dialog.GetGraph()) return;
    // The looks are passed as a pointer into the dialog, so the dialog has to stay alive until the
    // export is done.
    ExportGraphImage(*dialog.GetGraph(), dialog.GetGraphicClass(), dialog.GetImageWidth(), dialog.GetImageHeight(),
                     &dialog.GetGraphScheme(), dialog.FileName());
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

void InstallGraphImageCommand(TLMSMainForm& form) {
  // The form is the connection's context object, so the connection ends with it and the captured
  // reference cannot outlive the window. A form without this action is left unchanged.
  if (TKXAction* action = form.FindAction(QStringLiteral("FAcSaveGraphImage")))
    QObject::connect(action, &QAction::triggered, &form, [&form] { SaveGraphImage(form); });
}
