// SPDX-License-Identifier: GPL-3.0-or-later
// Graph pictures: every type writes a picture of the asked size as the graph prints itself, the
// vector picture one pixel larger inside; bad sizes and failed writes raise, keep the old file
// and give the graph back its exclusive-or flag; the File menu command runs the dialog.

#include "main/graph_image_export.h"

#include "core/platform/gif_library.h"
#include "core/routines/tests/file_size_limit.h"
#include "graph/graph_schemes.h"
#include "coregui/resources/small_controls.h"
#include "graph/graph_settings.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"
#include "main/tests/loading_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. The tests compare
// the result with known content, so a missing file fails the comparison.
QByteArray ReadFile(const QString& name) {
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this helper alone, so the calling test runs on after a failed open. The
// bytes are flushed when the QFile closes at the end of the function, and the file can be read
// back right after the call.
void WriteFile(const QString& name, const QByteArray& bytes) {
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(GraphImageTypes, TheFiveTypesAndTheCommandLineExtensions) {
  // The reference to an array of five fixes the count at compile time: another length in
  // GraphImageFileTypes does not build here.
  const TGraphImageFileType(&types)[5] = GraphImageFileTypes();
  EXPECT_EQ(types[0].graphicClass, TGraphicClass::Png);
  EXPECT_STREQ(types[3].filter, "Scalable Vector Graphics (*.svg)|*.svg");
  EXPECT_EQ(types[4].graphicClass, TGraphicClass::Jpeg);
  // The dot is part of the extension, so "png" without it gives None, and letter case does not
  // matter (".PnG"). For JPEG only the short spelling is known: ".JPG" is accepted and ".jpeg" is
  // not.
  const std::pair<const char*, TGraphicClass> cases[] = {
      {".png", TGraphicClass::Png},  {".PnG", TGraphicClass::Png},      {".bmp", TGraphicClass::Bitmap},
      {".gif", TGraphicClass::Gif},  {".svg", TGraphicClass::Metafile}, {".JPG", TGraphicClass::Jpeg},
      {".emf", TGraphicClass::None}, {".jpeg", TGraphicClass::None},    {"png", TGraphicClass::None},
      {"", TGraphicClass::None}};
  for (const auto& [extension, graphicClass] : cases)
    EXPECT_EQ(GraphicClassOfExtension(QString::fromLatin1(extension)), graphicClass) << extension;
}

struct GraphImages : graph_test::ShownGraph {
  QTemporaryDir dir;
  // The base SetUp has to run first, because the graph it prepares gets its trace here. The
  // pending events are handled at the end, before a test takes its first picture.
  void SetUp() override {
    ShownGraph::SetUp();
    InitializeDXView();
    auto source = Source(1000);
    graph.Add(source.get(), TAlign::alLeft)->SetColor(0x00FF00);
    QCoreApplication::processEvents();
  }
  QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  // The reference picture: the graph prints itself into an image of w x h pixels with the given
  // exclusive-or flag. The flag is put back afterwards, so a test may call this between two checks
  // of graph.DrawXOR().
  QImage Printed(int w, int h, bool drawXOR) {
    const bool saved = graph.DrawXOR();
    graph.SetDrawXOR(drawXOR);
    // QImage leaves new pixels uninitialised. Comparing two printed images works only because
    // PrintTo paints the whole rectangle.
    QImage image(w, h, QImage::Format_RGB32);
    {
      // The inner block ends the painter before the image is handed out.
      QPainter canvas(&image);
      graph.PrintTo(canvas, {0, 0, w, h}, GraphSchemeImage);
    }
    graph.SetDrawXOR(saved);
    return image;
  }
};

TEST_F(GraphImages, EveryBitmapTypeWritesThePictureOfTheAskedSize) {
  // The second value serves both as the file suffix and as the name QImageReader gives the format,
  // hence "jpeg" and not "jpg".
  const std::pair<TGraphicClass, const char*> cases[] = {{TGraphicClass::Png, "png"},
                                                         {TGraphicClass::Bitmap, "bmp"},
                                                         {TGraphicClass::Gif, "gif"},
                                                         {TGraphicClass::Jpeg, "jpeg"}};
  for (const auto& [graphicClass, format] : cases) {
    const QString name = File("g.") + QString::fromLatin1(format);
    SaveGraphPicture(graph, graphicClass, 640, 480, GraphSchemeImage, name);
    QImageReader reader(name);
    EXPECT_EQ(reader.format(), QByteArray(format)) << format;
    EXPECT_EQ(reader.size(), QSize(640, 480)) << format;
  }
  // Lossless types hold the printed picture itself, GIF its 256 colours (all of them while the
  // picture has no more; the scales' smoothed texts have more).
  const QImage printed = Printed(640, 480, graph.DrawXOR());
  // Both sides are brought to RGB32 first, since a reader may return another pixel format and the
  // comparison is meant for the colours alone. JPEG is left out of these comparisons because it is
  // lossy; its format and size are checked above.
  EXPECT_EQ(QImage(File("g.png")).convertToFormat(QImage::Format_RGB32), printed);
  EXPECT_EQ(QImage(File("g.bmp")).convertToFormat(QImage::Format_RGB32), printed);
  // The expected picture takes the same loss as the file: down to 256 colours through Indexed8,
  // then back to RGB32.
  EXPECT_EQ(QImage(File("g.gif")).convertToFormat(QImage::Format_RGB32),
            printed.convertToFormat(QImage::Format_Indexed8).convertToFormat(QImage::Format_RGB32));
  // Both GIF signatures, GIF87a and GIF89a, begin with these four characters.
  EXPECT_TRUE(ReadFile(File("g.gif")).startsWith("GIF8"));
}

TEST_F(GraphImages, TheVectorPictureIsDrawnOnePixelLargerThanItself) {
  SaveGraphPicture(graph, TGraphicClass::Metafile, 640, 480, GraphSchemeImage, File("g.svg"));
  const QByteArray svg = ReadFile(File("g.svg"));
  // The view box keeps the asked 640 x 480, while the background rectangle inside it is 641 x 481.
  EXPECT_TRUE(svg.contains("viewBox=\"0 0 640 480\"")) << svg.left(400).constData();
  // The page's background fills the whole drawing rectangle first.
  EXPECT_TRUE(svg.contains("<rect x=\"0\" y=\"0\" width=\"641\" height=\"481\"/>"));
  // The closing "/>" in the pattern limits it to an element that ends right after its height, so
  // the size given on the svg element itself does not match.
  EXPECT_FALSE(svg.contains("width=\"640\" height=\"480\"/>"));
}

TEST_F(GraphImages, TheCommandDrawsBitmapsWithExclusiveOrAndVectorPicturesWithout) {
  // The two prints must differ, or the comparisons below would pass whichever flag the command had
  // used.
  ASSERT_NE(Printed(320, 240, true), Printed(320, 240, false)) << "the trace crosses the grid";
  // Both starting values are tried, so the bitmap is shown not to depend on the flag the graph
  // had, and the flag is shown to come back either way.
  for (bool before : {false, true}) {
    graph.SetDrawXOR(before);
    ExportGraphImage(graph, TGraphicClass::Png, 320, 240, GraphSchemeImage, File("x.png"));
    EXPECT_EQ(graph.DrawXOR(), before);
    EXPECT_EQ(QImage(File("x.png")).convertToFormat(QImage::Format_RGB32), Printed(320, 240, true));
    ExportGraphImage(graph, TGraphicClass::Metafile, 320, 240, GraphSchemeImage, File("x.svg"));
    EXPECT_EQ(graph.DrawXOR(), before);
  }
  // Saving leaves the flag as the graph has it.
  graph.SetDrawXOR(false);
  // Unlike ExportGraphImage, this call chooses no flag of its own: with the flag off, the bitmap
  // equals the print without exclusive-or.
  SaveGraphPicture(graph, TGraphicClass::Png, 320, 240, GraphSchemeImage, File("y.png"));
  EXPECT_EQ(QImage(File("y.png")).convertToFormat(QImage::Format_RGB32), Printed(320, 240, false));
}

TEST_F(GraphImages, BadSizesAndFailedWritesRaiseAndLoseNothing) {
  struct Case {
    TGraphicClass graphicClass;
    int w, h;
  };
  // Zero is tried in each direction, then a negative width. 2000000000 fits a 32-bit int, but the
  // product of the two sides, 4 * 10^18, does not, so a size check on a 32-bit product would go
  // wrong. 70000 is above 65535, the largest side the 16-bit size fields of a GIF can hold.
  const Case cases[] = {{TGraphicClass::Png, 0, 600},
                        {TGraphicClass::Metafile, 800, 0},
                        {TGraphicClass::Gif, -5, 10},
                        {TGraphicClass::Png, 2000000000, 2000000000},
                        {TGraphicClass::Gif, 70000, 1}};
  ::WriteFile(File("old.img"), "old");
  for (const Case& c : cases) {
    // The flag starts as true because vector pictures are drawn without it: the 800 x 0 metafile
    // would leave false behind if the command did not restore it on failure.
    graph.SetDrawXOR(true);
    EXPECT_THROW(ExportGraphImage(graph, c.graphicClass, c.w, c.h, GraphSchemeImage, File("old.img")), EInvalidGraphic)
        << c.w << " x " << c.h;
    EXPECT_TRUE(graph.DrawXOR());
    EXPECT_EQ(ReadFile(File("old.img")), QByteArray("old"));
  }
  try {
    SaveGraphPicture(graph, TGraphicClass::Png, 0, 600, GraphSchemeImage, File("z.png"));
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Invalid image size 0 x 600: width and height must be at least 1"));
  }
  // The opposite start for a bitmap, which is drawn with the flag on: a missed restore would now
  // show as true.
  graph.SetDrawXOR(false);
  EXPECT_THROW(ExportGraphImage(graph, TGraphicClass::Png, 10, 10, GraphSchemeImage, File("missing/dir/g.png")),
               EInvalidGraphic);
  EXPECT_FALSE(graph.DrawXOR());
  // Neither z.png nor a partly written file is left beside the old one.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.img"});
}

// A full disk: every type raises with the file's name and the system's reason, and the old file
// stays whole (the vector picture once reported success over a cut-off file).
TEST_F(GraphImages, AFullDiskKeepsTheOldFileAndNamesTheFileAndTheReason) {
  // Writing past a file size limit fails with EFBIG, so the message must carry the system's text
  // for that error.
  const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
  for (const TGraphicClass graphicClass :
       {TGraphicClass::Png, TGraphicClass::Bitmap, TGraphicClass::Gif, TGraphicClass::Metafile, TGraphicClass::Jpeg}) {
    ::WriteFile(File("old.img"), "old");
    // Declared inside the loop, so it starts empty for each type. If nothing is raised it stays
    // empty and the check below fails.
    QString message;
    try {
      // The limit lasts only for the try block. It has ended before the handler runs, so the
      // checks and the next round's WriteFile are not limited.
      FileSizeLimit full(512);
      SaveGraphPicture(graph, graphicClass, 640, 480, GraphSchemeImage, File("old.img"));
    } catch (const EInvalidGraphic& e) {
      message = e.Message();
    }
    EXPECT_TRUE(message.contains(QLatin1Char('"') + File("old.img") + QLatin1Char('"')) && message.contains(reason))
        << int(graphicClass) << ": " << message.toStdString();
    EXPECT_EQ(ReadFile(File("old.img")), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.img"});
  }
}

// giflib is opened at the first GIF saved: where it is missing, that save says so and keeps the
// old file, and the other types are written all the same.
TEST_F(GraphImages, AMissingGifLibraryFailsOnlyTheGifSave) {
  // The call returns the name used before, which is needed to put the real library back below.
  const std::string installed = ReplaceGifLibraryFileName("libgif-absent.so.7");
  ::WriteFile(File("old.gif"), "old");
  QString message;
  try {
    SaveGraphPicture(graph, TGraphicClass::Gif, 64, 48, GraphSchemeImage, File("old.gif"));
  } catch (const EInvalidGraphic& e) {
    message = e.Message();
  }
  // This save runs while the GIF library name is still the absent one, which shows that PNG does
  // not depend on it.
  SaveGraphPicture(graph, TGraphicClass::Png, 64, 48, GraphSchemeImage, File("g.png"));
  ReplaceGifLibraryFileName(installed);
  EXPECT_EQ(message, QStringLiteral("Cannot write the image file \"%1\": \"libgif-absent.so.7\" could not be loaded")
                         .arg(File("old.gif")));
  EXPECT_EQ(ReadFile(File("old.gif")), QByteArray("old"));
  EXPECT_EQ(QImage(File("g.png")).size(), QSize(64, 48));
  // The earlier failure is not remembered: with the real name back, the same save succeeds and
  // replaces the old file.
  SaveGraphPicture(graph, TGraphicClass::Gif, 64, 48, GraphSchemeImage, File("old.gif"));
  EXPECT_TRUE(ReadFile(File("old.gif")).startsWith("GIF8")) << "found once it is there";
}

// The class None is no error: the call returns without raising and creates no file.
TEST_F(GraphImages, NothingIsWrittenForNoClass) {
  SaveGraphPicture(graph, TGraphicClass::None, 10, 10, GraphSchemeImage, File("none.png"));
  EXPECT_FALSE(QFileInfo::exists(File("none.png")));
}

class SaveImageCommand : public LoadingTest {
 protected:
  QStringList traces;
};

TEST_F(SaveImageCommand, SavesTheChosenGraphAsTheDialogSays) {
  // The recorder captures the fixture, so the previous one is put back before the test ends.
  TUsageTraceRecorder previous =
      TUsageStatistics::SetRecorder([this](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  const QString target = Path("work/shot.gif");
  // The handler plays the user: it sets up the dialog, then returns true to accept or false to
  // cancel. The cast to a reference throws if the command opens anything but a QFileDialog.
  presenter->OnDialog = [&](QDialog& dialog) {
    auto& images = dynamic_cast<QFileDialog&>(dialog);
    EXPECT_EQ(images.nameFilters().size(), 5);
    EXPECT_FALSE(images.testOption(QFileDialog::DontConfirmOverwrite));
    images.selectNameFilter(QStringLiteral("GIF image (*.gif)"));
    images.selectFile(target);
    return true;
  };
  form->FindAction(QStringLiteral("FAcSaveGraphImage"))->trigger();
  TUsageStatistics::SetRecorder(previous);
  EXPECT_TRUE(traces.contains(QStringLiteral("MainMenu.File.SaveImage")));
  QImageReader reader(target);
  // The test gives no size, so 800 x 600 comes from the command itself.
  EXPECT_EQ(reader.size(), QSize(800, 600));

  // A cancelled dialog writes nothing.
  presenter->OnDialog = [](QDialog&) { return false; };
  // The first picture has to go, or its presence would hide whether the cancelled command wrote
  // one.
  QFile::remove(target);
  form->FindAction(QStringLiteral("FAcSaveGraphImage"))->trigger();
  EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
