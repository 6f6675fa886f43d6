#include "main/tests/loading_fixture.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "main/recording_index_viewer.h"
#include "objectmodel/values/text_format.h"
#include "core/routines/raw_data_types.h"
#include "graph/coupled_scale.h"
#include "signals/custom_source.h"
#include "signals/signal_registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QToolBar>

#include <cstdio>

namespace {

// The recording of one numbered file, as the data collector stores it.
class TRecordedPiece : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5E3A9D27-1C84-4B6F-9A02-D7E18C4B3F90}");
  static constexpr const char* kClassName = "TRecordedPiece";
  explicit TRecordedPiece(IInterface* controller) : TCustomSource(controller) { SetDataTypeSI(dtFloat64); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TRecordedPiece>(); }
};

TKXIDXInfo Piece(int32_t files, double duration) {
  TKXIDXInfo piece;
  piece.nFileCount = files;
  piece.dDuration = duration;
  return piece;
}

TEST(WantedIndexFiles, StayInsideThePiecesOwnFiles) {
  struct Case {
    int32_t files;
    double duration, position, window;
    int32_t first, last;
  };
  const Case cases[] = {
      {10, 1, 0, 4, 0, 4},  {10, 1, 2, 4, 2, 6},
      {10, 1, 6, 4, 6, 10}, {10, 1, 6.25, 4, 6, 10},  // rounding at the end would reach file 10
      {3, 1, 2, 4, 2, 3},                             // a shorter piece beside a longer one
      {3, 1, 5, 4, 3, 3},   {10, 1, -2, 4, 0, 2},
  };
  for (const Case& c : cases) {
    const TWantedFiles wanted = WantedIndexFiles(Piece(c.files, c.duration), c.position, c.window);
    EXPECT_EQ(wanted.First, c.first) << c.files << " files at " << c.position;
    EXPECT_EQ(wanted.Last, c.last) << c.files << " files at " << c.position;
  }
}

class RecordingIndexTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    AvailableSignals().AddLocalSignal(SignalClassOf<TRecordedPiece>(), "Recorded piece", signal_kind::Source, 0);
  }
  void TearDown() override {
    if (form) Viewer().CloseRecordingIndex();
    LoadingTest::TearDown();
  }
  TRecordingIndexViewer& Viewer() { return LoadState(*form).RecordingIndex(); }
  void WritePieceFiles(const QString& baseName, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const ComPtr<TRecordedPiece> piece(NewObject<TRecordedPiece>(nullptr));
      const ComPtr<TIFFStream> file =
          OpenIFFFile(Path("work/" + baseName + QStringLiteral("%1.kxo").arg(i, 6, 10, QLatin1Char('0'))), fmCreate);
      PChunkItem chunk = file->Root();
      bool parent = true;
      piece->SaveToIFFStream(file.get(), chunk, parent, 0);
    }
  }
  QString WriteIndex(const QByteArray& text) {
    const QString path = Path("work/recording.kxidx");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  std::vector<int32_t> Loaded(size_t piece = 0) {
    std::vector<int32_t> numbers;
    for (const auto& [number, collector] : Viewer().Pieces().at(piece).arDataCollectorRefs) numbers.push_back(number);
    return numbers;
  }
  bool Enabled(const char* action) { return form->FindAction(QString::fromLatin1(action))->isEnabled(); }
  int32_t Traces() { return form->View()->GetGraph(0)->LineCount(); }
};

TEST_F(RecordingIndexTest, TenFilesOfOneSecondShowFourAtATime) {
  WritePieceFiles("rec", 10);
  const QString index = WriteIndex("[CH1]\nFileName=rec\nFileCount=10\nDataSize=0xF4240\nSampleFrequency=1e6\n");
  QElapsedTimer clock;
  clock.start();
  EXPECT_TRUE(Load(index));
  const qint64 openMs = clock.elapsed();
  EXPECT_DOUBLE_EQ(Viewer().ViewStep(), 1);
  EXPECT_DOUBLE_EQ(Viewer().ViewSize(), 4);
  EXPECT_DOUBLE_EQ(Viewer().ViewPositionMax(), 6);
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(Traces(), 4);
  EXPECT_TRUE(Viewer().LabelShown());
  EXPECT_EQ(Viewer().LabelText(), FormatText(UIString(KXID_FILE_OF), {1, 4, 10}));
  EXPECT_TRUE(form->KXIDXToolbar()->isVisibleTo(form.get()));
  EXPECT_FALSE(Enabled("FAcKXIDXFirst"));
  EXPECT_TRUE(Enabled("FAcKXIDXNext"));
  EXPECT_TRUE(Enabled("FAcKXIDXLast"));

  clock.restart();
  Viewer().ShowRecordingPosition(2);
  const qint64 moveMs = clock.elapsed();
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{2, 3, 4, 5}));
  EXPECT_EQ(Traces(), 4);
  EXPECT_TRUE(Enabled("FAcKXIDXPrevious"));
  Viewer().ShowRecordingPosition(100);
  EXPECT_DOUBLE_EQ(Viewer().ViewPosition(), 6);
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{6, 7, 8, 9}));
  EXPECT_FALSE(Enabled("FAcKXIDXLast"));
  std::printf("Opening the 10-file index took %lld ms, one move %lld ms.\n", static_cast<long long>(openMs),
              static_cast<long long>(moveMs));

  Viewer().CloseRecordingIndex();
  EXPECT_FALSE(Viewer().IsOpen());
  EXPECT_EQ(Traces(), 0);
  EXPECT_FALSE(form->KXIDXToolbar()->isVisibleTo(form.get()));
}

TEST_F(RecordingIndexTest, TheWindowIsLimitedAndAShortRecordingFitsWhole) {
  WritePieceFiles("big", 2);
  EXPECT_TRUE(Load(WriteIndex("[A]\nFileName=big\nFileCount=2\nDataSize=20000000\nSampleFrequency=1000000\n")));
  EXPECT_DOUBLE_EQ(Viewer().ViewSize(), 50);
  EXPECT_LT(Viewer().ViewPositionMax(), 0);
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{0, 1}));
  EXPECT_FALSE(Enabled("FAcKXIDXNext"));
  EXPECT_FALSE(Enabled("FAcKXIDXLast"));
}

TEST_F(RecordingIndexTest, PiecesOfDifferentRatesHideTheLabelAndKeepTheirOwnScales) {
  WritePieceFiles("a", 4);
  WritePieceFiles("b", 4);
  EXPECT_TRUE(
      Load(WriteIndex("[A]\nFileName=a\nFileCount=4\nDataSize=1000\nSampleFrequency=1000\n"
                      "[B]\nFileName=b\nFileCount=4\nDataSize=1000\nSampleFrequency=2000\n")));
  EXPECT_FALSE(Viewer().LabelShown());
  // The window is four files of the largest size at the largest rate: 2 s.
  EXPECT_DOUBLE_EQ(Viewer().ViewSize(), 2);
  EXPECT_EQ(Loaded(0), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Loaded(1), (std::vector<int32_t>{0, 1, 2, 3}));
  ASSERT_TRUE(Viewer().Pieces()[0].objScale && Viewer().Pieces()[1].objScale);
  EXPECT_NE(Viewer().Pieces()[0].objScale, Viewer().Pieces()[1].objScale);
}

TEST_F(RecordingIndexTest, ABrokenRuleAbandonsTheWholeIndex) {
  WritePieceFiles("ok", 2);
  for (const QByteArray& broken : {QByteArray("FileCount=0\nDataSize=5\nSampleFrequency=1\nFileName=x\n"),
                                   QByteArray("FileCount=2\nDataSize=-1\nSampleFrequency=1\nFileName=x\n"),
                                   QByteArray("FileCount=2\nDataSize=5\nSampleFrequency=0\nFileName=x\n"),
                                   QByteArray("FileCount=2\nDataSize=5\nSampleFrequency=1\n")}) {
    presenter->Messages.clear();
    EXPECT_FALSE(Load(WriteIndex("[A]\nFileName=ok\nFileCount=2\nDataSize=5\nSampleFrequency=1\n[B]\n" + broken)));
    EXPECT_EQ(presenter->Messages, QStringList{kMalformedIndexMessage});
    EXPECT_FALSE(Viewer().IsOpen());
    EXPECT_EQ(Traces(), 0);
  }
  presenter->Messages.clear();
  EXPECT_FALSE(Load(WriteIndex("; no pieces\n")));
  EXPECT_EQ(presenter->Messages, QStringList{kMalformedIndexMessage});
}

TEST_F(RecordingIndexTest, MissingFilesAreSkippedAndAHugeFileCountCostsNothing) {
  WritePieceFiles("huge", 2);
  EXPECT_TRUE(Load(WriteIndex("[A]\nFileName=huge\nFileCount=2147483000\nDataSize=1000\nSampleFrequency=1000\n")));
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{0, 1}));
  WritePieceFiles("huge", 4);
  Viewer().ShowRecordingPosition(1);
  EXPECT_EQ(Loaded(), (std::vector<int32_t>{1, 2, 3})) << "a later move tries the missing files again";
}

TEST_F(RecordingIndexTest, TheWindowCanGoWhileAnIndexIsOpen) {
  WritePieceFiles("open", 4);
  EXPECT_TRUE(Load(WriteIndex("[A]\nFileName=open\nFileCount=4\nDataSize=10\nSampleFrequency=10\n")));
  form.reset();
  QCoreApplication::processEvents();
}

}  // namespace
