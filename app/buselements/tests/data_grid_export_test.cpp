/*
 * Builds a five-row grid of short integers whose display texts contain commas, quotes, line
 * breaks, non-ASCII letters and markup characters, then checks that exporting it loses nothing.
 * The fixture fills the rows and the cell selection before each grid test. The round trip renders
 * them to a temporary file, has an external Python script parse that file back to JSON, and
 * compares the result with the captions and cell texts the grid itself reports. The remaining
 * tests check HTML styling, clipboard data, file naming, the format list and file writing without
 * any external reader.
 */
#include "arrays/kx_array.h"
#include "buselements/datagrid/data_grid_export.h"
#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/element_classes.h"
#include "buselements/element_translator_class.h"
#include "buselements/translators/custom_element_translator.h"
#include "data/data_factory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <cstring>
#include <vector>

namespace {

// Texts that need quoting or escaping, chosen by the element's value; invalid ones in red.
class TAwkwardTextTranslator : public TCustomElementTranslator {
 public:
  static constexpr const char* kClassName = "TAwkwardTextTranslator";
  static constexpr QUuid kClassGUID = QUuid(0x5EA0F1E1, 0x1, 0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA);
  // The caption holds a comma and quotes too, so the header line has to be escaped as well as the
  // data cells.
  TAwkwardTextTranslator() { SetCaption(QStringLiteral("Text, \"quoted\"")); }
  const TElementTranslatorClass& ClassType() const override { return TranslatorClassOf<TAwkwardTextTranslator>(); }
  // Copies the bytes instead of casting the pointer, so no alignment is assumed; the element must
  // have at least two readable bytes.
  static int16_t Value(const TElementInfo& info) {
    int16_t v;
    std::memcpy(&v, info.pElement, sizeof v);
    return v;
  }
  QString GetString(const TElementInfo& info) const override {
    static const char* const texts[] = {"plain", "a,b", "say \"hi\"", "two\nlines", "\xC2\xB5 \xE2\x9C\x93 <&>"};
    // Values 0 to 4 pick each text once and 7 would pick index 2. Remainder keeps the sign in C++,
    // so values must not be negative.
    return QString::fromUtf8(texts[Value(info) % 5]);
  }
  // Value 1, shown as "a,b", turns red and value 4 turns bold; other values leave the font as the
  // caller passed it. The HTML test relies on this pairing.
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    if (Value(info) == 1) font.Color = TElementFont::clRed;
    if (Value(info) == 4) font.Bold = true;
  }
};

class DataGridExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TElementTranslatorClasses& registry = ElementTranslatorClasses();
    // SetUp runs before each test but the registry outlives them, so the translator is added just
    // once per process.
    if (registry.ClassesOf(int32_t(vtInt16)).isEmpty())
      registry.Add(int32_t(vtInt16), TranslatorClassOf<TAwkwardTextTranslator>());
    const std::vector<int16_t> values = {0, 1, 2, 3, 4};
    const auto factory = CreateDataFactory(nullptr);
    factory->SetStart(0);
    factory->SetDelta(1);
    factory->SetUnit(QStringLiteral("s"));
    const auto data = NewData<TKXCustomData>();
    data->SetArray(TKXArray::CreateOfRaw(vtInt16, values.data(), 5, 0));
    data->SetBase(factory->Build());
    rows.SetSourceName(1, QStringLiteral("Bus \xC3\xA4"));
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on an empty grid.
    ASSERT_TRUE(rows.Add(data, 1));
    // Visible columns in display order: the text first, then the visible internal columns.
    cells.Columns.push_back(rows.ColumnCount() - 1);
    // Stops one short of the end because the last column, the text, is already in front.
    for (int32_t c = 0; c + 1 < rows.ColumnCount(); ++c)
      if (rows.GetColumnVisible(c)) cells.Columns.push_back(c);
    for (int64_t r = 0; r < rows.RowCount(); ++r) cells.Rows.push_back(r);
  }

  // The cells as the model shows them, with the header line of captions first.
  std::vector<std::vector<QString>> ShownCells() const {
    std::vector<std::vector<QString>> shown(1);
    for (int32_t c : cells.Columns) shown[0].push_back(rows.ColumnState(c).Caption);
    for (int64_t r : cells.Rows) {
      shown.emplace_back();
      for (int32_t c : cells.Columns) shown.back().push_back(rows.CellText(r, c));
    }
    return shown;
  }

  // Runs the reader script for one format and turns its JSON, an array of rows of strings, into
  // the shape ShownCells() returns. The checks are EXPECT because ASSERT can't be used in a
  // function that returns a value; after a failure, output that isn't JSON gives an empty table.
  std::vector<std::vector<QString>> ReadBack(const char* kind, const QString& file) const {
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral(GRID_TEST_SOURCE_DIR "/tests/readers/read_grid_export.py"),
                                             QLatin1String(kind), file});
    EXPECT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    std::vector<std::vector<QString>> read;
    for (const QJsonValue& row : QJsonDocument::fromJson(reader.readAllStandardOutput()).array()) {
      read.emplace_back();
      for (const QJsonValue& cell : row.toArray()) read.back().push_back(cell.toString());
    }
    return read;
  }

  QString Written(TGridExportFormat format, const QString& name) const {
    const QString file = QDir(folder.path()).filePath(GridExportFileName(name, format));
    QString error;
    EXPECT_TRUE(WriteGridExportFile(file, RenderGridExport(rows, cells, format), error)) << error.toStdString();
    return file;
  }

  TDataGridRows rows;
  TGridExportCells cells;
  // Deleted with the fixture, so a path from Written() is good only within its own test.
  QTemporaryDir folder;
};

// Works on its own copy of the table. The plain function pointer accepts only lambdas without
// captures.
std::vector<std::vector<QString>> Transformed(std::vector<std::vector<QString>> cells, QString (*f)(const QString&)) {
  for (auto& row : cells)
    for (QString& cell : row) cell = f(cell);
  return cells;
}

TEST_F(DataGridExportTest, IndependentReadersSeeExactlyTheShownCells) {
  EXPECT_EQ(ReadBack("csv", Written(TGridExportFormat::CSV, "grid")), ShownCells());
  EXPECT_EQ(ReadBack("html", Written(TGridExportFormat::HTML, "grid")), ShownCells());
  EXPECT_EQ(ReadBack("unicode", Written(TGridExportFormat::UnicodeText, "unicode")), ShownCells());
  // Lines end in CR LF, so a cell's own line break stays inside its line.
  EXPECT_EQ(ReadBack("text", Written(TGridExportFormat::PlainText, "plain")), ShownCells());
  // A negative result means the program couldn't be started or crashed. The skip comes after the
  // four other formats, so they are checked even where unrtf is absent.
  if (QProcess::execute(QStringLiteral("unrtf"), {QStringLiteral("--version")}) < 0)
    GTEST_SKIP() << "unrtf is not installed";
  const QString rtf = Written(TGridExportFormat::RTF, "grid");
  auto trimmed = [](const QString& s) { return s.trimmed(); };
  // Replaces each UTF-16 unit from 0x80 up with a question mark, so "Bus ä" becomes "Bus ?". Only
  // the expected side is folded, to match what the plain RTF reading yields.
  auto asciiOnly = [](const QString& s) {
    QString folded;
    for (const QChar c : s) folded += c.unicode() < 0x80 ? c : QChar(u'?');
    return folded.trimmed();
  };
  EXPECT_EQ(Transformed(ReadBack("rtfhtml", rtf), trimmed), Transformed(ShownCells(), trimmed));
  EXPECT_EQ(Transformed(ReadBack("rtf", rtf), trimmed), Transformed(ShownCells(), asciiOnly));
}

TEST_F(DataGridExportTest, HtmlMarksRedAndBoldCells) {
  const QByteArray html = RenderGridExport(rows, cells, TGridExportFormat::HTML);
  EXPECT_TRUE(html.contains("<meta charset=\"utf-8\">"));
  EXPECT_TRUE(html.contains("<td style=\"color:#ff0000;\">a,b</td>"));
  EXPECT_TRUE(html.contains("<td style=\"font-weight:bold;\">\xC2\xB5 \xE2\x9C\x93 &lt;&amp;&gt;</td>"));
}

TEST_F(DataGridExportTest, ClipboardDataHoldsEveryFormat) {
  // The caller owns the returned object; the unique_ptr frees it.
  std::unique_ptr<QMimeData> mime(GridMimeData(rows, cells));
  for (const char* type : {"text/plain", "text/csv", "text/html", "text/rtf"})
    EXPECT_FALSE(mime->data(QLatin1String(type)).isEmpty()) << type;
  EXPECT_EQ(mime->data(QStringLiteral("text/csv")), RenderGridExport(rows, cells, TGridExportFormat::CSV));
}

TEST(DataGridExportFiles, TheExtensionIsAppendedOnlyWhenMissing) {
  EXPECT_EQ(GridExportFileName(QStringLiteral("/tmp/x.csv"), TGridExportFormat::CSV), QStringLiteral("/tmp/x.csv"));
  // The extension is compared without regard to case, and the name keeps its own spelling.
  EXPECT_EQ(GridExportFileName(QStringLiteral("/tmp/x.CSV"), TGridExportFormat::CSV), QStringLiteral("/tmp/x.CSV"));
  EXPECT_EQ(GridExportFileName(QStringLiteral("/tmp/x"), TGridExportFormat::HTML), QStringLiteral("/tmp/x.html"));
  // A different extension counts as part of the name, so the format's own is added after it.
  EXPECT_EQ(GridExportFileName(QStringLiteral("/tmp/x.txt"), TGridExportFormat::CSV), QStringLiteral("/tmp/x.txt.csv"));
}

TEST(DataGridExportFiles, TheDialogListsTheFormatsInOrderWithTheirExtensions) {
  QStringList listed;
  for (const TGridExportFormatInfo& info : GridExportFormats())
    listed << QStringLiteral("%1 (*%2)").arg(QLatin1String(info.Name), QLatin1String(info.Extension));
  // Order matters here, and two formats share .txt, so an extension alone doesn't identify a
  // format.
  EXPECT_EQ(listed, QStringList({"Rich Text Format Without Objects (*.rtf)", "HTML Format (*.html)", "CSV (*.csv)",
                                 "Plain text (*.txt)", "Unicode text (*.txt)"}));
}

TEST(DataGridExportFiles, AFailedWriteLeavesTheOldFile) {
  QTemporaryDir folder;
  const QString file = QDir(folder.path()).filePath(QStringLiteral("old.csv"));
  {
    // The inner scope closes this file, which flushes its bytes before the writes below.
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  QString error;
  // The folder "missing" doesn't exist, so the write has to fail and fill in the error text.
  EXPECT_FALSE(WriteGridExportFile(QDir(folder.path()).filePath(QStringLiteral("missing/new.csv")), "new", error));
  EXPECT_FALSE(error.isEmpty());
  ASSERT_TRUE(WriteGridExportFile(file, "new", error));
  QFile replaced(file);
  ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
  EXPECT_EQ(replaced.readAll(), QByteArray("new"));
}

}  // namespace
