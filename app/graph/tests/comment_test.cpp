/*
 * Checks a text comment placed on a graph: its captions per language, its storage in chunks, and
 * its handling by mouse. Storage tests either save a comment and load it again or fill a container
 * by hand with damaged data. The active language of a comment comes from the global
 * CurrentLanguageID, which a scope object sets for the time of a block. Mouse tests send synthetic
 * events to a comment shown on a parent widget.
 */
#include "graph/comment.h"

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/routines/stream_types.h"
#include "coregui/uibase/dpi_scaling.h"
#include "graph/tests/synthetic_input.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace synthetic;

namespace {

// A chunk file in memory with a comment container to fill by hand.
struct CommentFile {
  // The order of the members matters: iff writes to memory and comm belongs to iff. Destruction
  // runs backwards, so the stream goes before the memory under it.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem comm = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "COMM");
  // Writes as many values as it is given, so two values make a chunk of 8 bytes instead of the
  // full 16.
  void Rect(std::vector<int32_t> values) {
    iff->WriteChunkIn(comm, "RECT", values.data(), uint32_t(values.size() * 4), true);
  }
  void Sppi(uint16_t ppi) { iff->WriteChunkIn(comm, "SPPI", &ppi, 2, true); }
  PChunkItem Texts() { return iff->AddStdChunkIn(comm, iffid::RIFF, "MLTX"); }
  void Text(PChunkItem texts, const char id[5], const QByteArray& utf16) {
    iff->WriteChunkIn(texts, TFourChars::FromBytes(id), utf16.constData(), uint32_t(utf16.size()), false);
  }
};

// Sets the global language and restores the former one on leaving the block. Without the restore,
// a later test would start in the language of an earlier one.
class LanguageScope {
 public:
  explicit LanguageScope(uint16_t id) : FSaved(CurrentLanguageID) { CurrentLanguageID = id; }
  ~LanguageScope() { CurrentLanguageID = FSaved; }

 private:
  uint16_t FSaved;
};

}  // namespace

TEST(MultiLanguageText, ActiveTextBelongsToTheActiveLanguage) {
  TMultiLanguageText texts;
  EXPECT_EQ(texts.ActiveLanguageID(), 1033u);
  EXPECT_EQ(texts.Active(), "");
  texts.SetActive("hello");
  // A second text for the same language replaces the first, so the count stays 1.
  texts.SetActive("hello again");
  ASSERT_EQ(texts.Count(), 1);
  EXPECT_EQ(texts.LanguageID(0), 1033u);
  texts.SetActiveLanguageID(1031);
  EXPECT_EQ(texts.Active(), "");
  // The text is filed under 1031 and leaves the one of 1033 untouched, which is read back below.
  texts.SetActive("hallo");
  EXPECT_EQ(texts.Count(), 2);
  texts.SetActiveLanguageID(1033);
  EXPECT_EQ(texts.Active(), "hello again");
  texts.Clear();
  EXPECT_EQ(texts.Count(), 0);
  EXPECT_EQ(texts.ActiveLanguageID(), 1033u);
}

TEST(Comment, TextsRoundTripAndAForeignLanguageShowsTheFirstStoredText) {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  {
    LanguageScope german(1031);
    TComment source;
    source.setGeometry(10, 20, 100, 50);
    source.SetCaption("Hallo");
    source.Strings().SetActiveLanguageID(1033);
    source.SetCaption("Hello");
    bool parent = true;
    source.SaveToIFFStream(iff.get(), chunk, parent, 0);
    EXPECT_FALSE(parent);
  }
  const PChunkItem texts = iff->FindStdChunkIn(chunk, {iffid::RIFF, "MLTX"}, 1);
  ASSERT_TRUE(texts && texts->pDeeper);
  EXPECT_EQ(texts->pDeeper->sID.ToBytes(), QByteArray("\x07\x04\0\0", 4));  // 1031, little-endian
  // "Hallo" takes 5 UTF-16 units of 2 bytes, with no terminator stored.
  EXPECT_EQ(iff->GetChunkSize(texts->pDeeper), 10u);
  {
    LanguageScope english(1033);
    TComment loaded;
    loaded.LoadFromIFFStream(iff.get(), chunk, 0);
    EXPECT_EQ(loaded.Caption(), "Hello");
    EXPECT_EQ(loaded.Label()->text(), "Hello");
    EXPECT_EQ(loaded.geometry(), QRect(10, 20, 100, 50));
  }
  // Nothing is stored for 1036, so the first text is shown and its language becomes the active
  // one.
  LanguageScope french(1036);
  TComment loaded;
  loaded.LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded.Caption(), "Hallo");
  EXPECT_EQ(loaded.Strings().ActiveLanguageID(), 1031u);
}

TEST(Comment, StoredBoundsAreScaledFromTheirPixelsPerInch) {
  const int ppi = ScreenPixelsPerInch();
  struct Case {
    std::vector<int32_t> rect;
    int sppi;  // -1 none
    QRect bounds;
  };
  const QRect unchanged(1, 2, 3, 4);
  const Case cases[] = {
      {{20, 40, 60, 100}, ppi * 2 / 3, QRect(30, 60, 60, 90)},  // saved at 2/3 of this screen's density
      {{20, 40, 60, 100}, -1, QRect(20, 40, 40, 60)},           // no 'SPPI': 96
      {{20, 40, 60, 100}, 0, QRect(20, 40, 40, 60)},            // a damaged 0 counts as 96
      {{20, 40}, 96, unchanged},                                // too short: bounds stay
      {{0, 0, 40000, 20}, 96, unchanged},                       // no comment is that wide
      {{50, 50, 40, 80}, 96, unchanged},                        // nor of negative width
  };
  // The expected rectangles hold at 96 only. The first case is then stored at 96 * 2 / 3 = 64,
  // which gives a factor of 96 / 64 = 1.5: the edges 20, 40, 60, 100 become 30, 60, 90, 150, that
  // is 60 wide and 90 high.
  ASSERT_EQ(ppi, 96);  // the offscreen screen
  for (const Case& c : cases) {
    CommentFile file;
    file.Rect(c.rect);
    // Here 0 is written as a value, while -1 leaves the chunk out.
    if (c.sppi >= 0) file.Sppi(uint16_t(c.sppi));
    TComment comment;
    comment.setGeometry(unchanged);
    comment.LoadFromIFFStream(file.iff.get(), file.comm, 0);
    EXPECT_EQ(comment.geometry(), c.bounds) << c.sppi << " " << c.rect.size();
  }
  EXPECT_EQ(ScaleRectForDpi({20, 40, 60, 100}, 64), (TRect{30, 60, 90, 150}));
}

TEST(Comment, DamagedTextChunksGiveWhatTheyHold) {
  CommentFile file;
  const PChunkItem texts = file.Texts();
  file.Text(texts, "\x09\x04\0\0", QByteArray("H\0i\0!", 5));  // odd size: two code units
  file.Text(texts, "junk", QByteArray("x\0", 2));              // any ID is a language
  LanguageScope english(1033);
  TComment comment;
  comment.SetCaption("old");
  // Loading replaces the texts held so far: "old" had the same language as the first chunk, 0x0409
  // = 1033.
  comment.LoadFromIFFStream(file.iff.get(), file.comm, 0);
  EXPECT_EQ(comment.Caption(), "Hi");
  EXPECT_EQ(comment.Strings().Count(), 2);
  CommentFile empty;
  comment.LoadFromIFFStream(empty.iff.get(), empty.comm, 0);
  EXPECT_EQ(comment.Strings().Count(), 0);  // no texts without a container
  EXPECT_EQ(comment.Caption(), "");
}

TEST(SizeableControl, ZonesAndTheirCursors) {
  struct Case {
    int x, y, zone;
    Qt::CursorShape cursor;
  };
  // Zones are 0 for the middle, 1 left, 2 right, 3 top, 4 top left, 5 top right, 6 bottom, 7
  // bottom left and 8 bottom right. On the left the border still includes x = 5, while (6, 6) is
  // already the middle.
  const Case cases[] = {
      {50, 30, 0, Qt::SizeAllCursor}, {5, 30, 1, Qt::SizeHorCursor},   {95, 30, 2, Qt::SizeHorCursor},
      {50, 0, 3, Qt::SizeVerCursor},  {3, 5, 4, Qt::SizeFDiagCursor},  {99, 2, 5, Qt::SizeBDiagCursor},
      {50, 55, 6, Qt::SizeVerCursor}, {0, 59, 7, Qt::SizeBDiagCursor}, {96, 56, 8, Qt::SizeFDiagCursor},
      {6, 6, 0, Qt::SizeAllCursor},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizingZone(c.x, c.y, 100, 60), c.zone) << c.x << "," << c.y;
    EXPECT_EQ(SizingZoneCursor(c.zone), c.cursor) << c.zone;
  }
}

class CommentOnGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    graph.resize(400, 300);
    // The graph is the parent and deletes the comment.
    comment = new TComment(&graph);
    comment->setGeometry(100, 100, 100, 60);
    graph.show();
    comment->BeginDragAndDrop = [this](TComment*) { ++drags; };
  }
  QWidget graph;
  TComment* comment = nullptr;
  int drags = 0;
};

TEST_F(CommentOnGraph, MiddleMovesEdgesSizeAndTheHandleStartsADrag) {
  Press(comment, QPoint(50, 30));
  MoveTo(comment, QPoint(60, 40));
  Release(comment, QPoint(60, 40));
  EXPECT_EQ(comment->geometry(), QRect(110, 110, 100, 60));
  Press(comment, QPoint(3, 4));  // top-left corner
  // The pointer goes 10 pixels left and up. The opposite corner stays at its place, so the size
  // grows from 100 x 60 to 110 x 70.
  MoveTo(comment, QPoint(-7, -6));
  Release(comment, QPoint(-7, -6));
  EXPECT_EQ(comment->geometry(), QRect(100, 100, 110, 70));
  // The handle sits at the middle of the lower edge: x is 110 / 2 - 5 to 110 / 2 + 5, and y runs
  // from 63 to the height of 70.
  EXPECT_EQ(comment->DragRect(), QRect(QPoint(50, 63), QPoint(60, 70)));
  const QPoint handle = comment->DragRect().center();
  Press(comment, handle);
  // Moving by exactly the platform's start distance is enough to begin the drag.
  MoveTo(comment, handle + QPoint(QApplication::startDragDistance(), 0));
  Release(comment, handle);
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(comment->geometry(), QRect(100, 100, 110, 70));  // the drag moved nothing
  Press(comment->Label(), QPoint(40, 20));                   // the text passes the press on
  MoveTo(comment->Label(), QPoint(45, 20));
  Release(comment->Label(), QPoint(45, 20));
  EXPECT_EQ(comment->geometry(), QRect(105, 100, 110, 70));
}

TEST_F(CommentOnGraph, SettingsColourTheCommentButThePanelColourLeavesThem) {
  int changes = 0;
  comment->Settings()->OnChange = [&](TCommentSettings*) { ++changes; };
  comment->Settings()->SetBackGndColor(RGBColor(200, 220, 255));
  // Setting the same colour again must not raise a second change.
  comment->Settings()->SetBackGndColor(RGBColor(200, 220, 255));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(comment->Color(), RGBColor(200, 220, 255));
  EXPECT_EQ(comment->Label()->palette().color(QPalette::Window), QColor(200, 220, 255));
  // Colours flow from the settings to the comment, not back: a colour set on the comment itself
  // leaves the stored setting alone.
  comment->SetColor(RGBColor(1, 2, 3));
  EXPECT_EQ(comment->Settings()->BackGndColor(), RGBColor(200, 220, 255));
  comment->Settings()->SetTextColor(RGBColor(0, 0, 255));
  EXPECT_EQ(comment->FontColor(), RGBColor(0, 0, 255));
}

TEST_F(CommentOnGraph, ResizeToCaptionMeasuresOneBlankForAnEmptyText) {
  comment->SetCaption("");
  // An empty text has no height of its own, so one blank is measured in its place. The result adds
  // 14 pixels to the height of that line, and the comment stays large enough to be seen.
  comment->ResizeToCaption();
  EXPECT_EQ(comment->width(), 105);
  EXPECT_EQ(comment->height(),
            comment->fontMetrics().boundingRect(QRect(0, 0, 95, 1), Qt::TextWordWrap, " ").height() + 14);
}
