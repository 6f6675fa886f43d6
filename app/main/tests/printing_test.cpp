// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the graphs: page ranges, printable rectangles, the stored page set-up, the preview and
// its orientation, exclusive-or drawing given back, and one real run into a PDF file.

#include "main/printing.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/colour_routines.h"
#include "coregui/routines/widget_routines.h"
#include "coregui/tests/scripted_dialog_presenter.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/graph_schemes.h"
#include "graph/graph_settings.h"
#include "graph/scale_settings.h"
#include "main/desktop_file_info.h"
#include "main/main_form.h"
#include "main/param_strings.h"
#include "services/app_settings.h"
#include "services/page_setup.h"
#include "services/preview_form.h"

#include <QDir>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// What one print run or preview drawing did.
struct TRun {
  int begins = 0, ends = 0, newPages = 0;
  // Gets one entry for each call of PageRect, so its size also tells how many pages were laid out.
  std::vector<TRect> rects;
  // The graph each page showed: the one drawing without exclusive-or at that moment.
  std::vector<int32_t> graphs;
};

// Takes the place of the paper: it draws into a small image and logs each call in a TRun. The log
// lives outside the target because the printing code owns the target and the tests read the
// results after the run.
class TRecordingTarget : public TPageTarget {
 public:
  TRecordingTarget(TRun& run, TDXView& view, const TRect& rect) : FRun(run), FView(view), FRect(rect) {}
  void BeginDoc() override {
    ++FRun.begins;
    FPainter.begin(&FImage);
  }
  TRect PageRect() const override {
    // Allowed in a const method because FRun is a reference, and constness does not reach the
    // object it refers to.
    FRun.rects.push_back(FRect);
    return FRect;
  }
  QPainter& Canvas() override {
    // Counts calls from 1, so the default FailOnPage of 0 never matches. The throw comes before
    // the graph is noted, which leaves the failed page out of FRun.graphs.
    if (++FCanvasCalls == FailOnPage) throw std::runtime_error("page failed");
    // Printing switches exclusive-or off for the graph on the page, which gives away its index. A
    // graph that had it off beforehand would show up on every page, so tests with such a graph
    // count rects instead.
    for (int32_t i = 0; i < FView.GraphCount(); ++i)
      if (!FView.GetGraph(i)->DrawXOR()) FRun.graphs.push_back(i);
    return FPainter;
  }
  void NewPage() override { ++FRun.newPages; }
  void EndDoc() override {
    ++FRun.ends;
    FPainter.end();
  }
  int32_t FailOnPage = 0;

 private:
  TRun& FRun;
  TDXView& FView;
  TRect FRect;
  // Declared before FPainter so that it is destroyed after it. A QPainter must not outlive the
  // image it paints on, and a run that fails may never reach EndDoc.
  QImage FImage{QSize(400, 300), QImage::Format_RGB32};
  QPainter FPainter;
  int32_t FCanvasCalls = 0;
};

class Printing : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitAppParamStrings({Path("work/lumetra")});
    SetConsoleMode(true);
    form = std::make_unique<TLMSMainForm>();
    form->View()->resize(800, 600);
    // Writing to a PDF file makes the tests independent of any printer installed on the machine.
    MainPrinter(*form).setOutputFormat(QPrinter::PdfFormat);
    MainPrinter(*form).setOutputFileName(Path("tmp/print.pdf"));
  }
  void TearDown() override {
    // The form has to go while the environment it was built in still stands; left to the member's
    // destructor, it would outlive the base class's TearDown.
    form.reset();
    SetConsoleMode(false);
    AppEnvironmentTest::TearDown();
  }
  // Only adds graphs up to the count and removes none. Tests that do not set the number themselves
  // compare with View().GraphCount() instead.
  void Graphs(int32_t count) {
    while (View().GraphCount() < count) View().CreateEmptyGraph(-1);
  }
  TDXView& View() { return *form->View(); }
  // Each run gets a new target, so the page counter for failOnPage starts afresh, but all targets
  // write to the same run. A test with several runs therefore clears it with run = {} in between.
  // The preview draws through this factory too.
  void Record(int32_t failOnPage = 0) {
    SetPageTargetFactory(*form, [this, failOnPage](QPrinter&, const TRect& rect) {
      auto target = std::make_unique<TRecordingTarget>(run, View(), rect);
      target->FailOnPage = failOnPage;
      return target;
    });
  }
  void StorePageSetupText(const QString& text) {
    WriteFile(ConfigIni(), ("[Printing]\nPage setup=" + text + "\n").toUtf8());
  }
  // Reads the file anew on each call, so it shows what has really been written to disk. A missing
  // entry reads as an empty text.
  QString StoredPageSetupText() const { return TMemIniFile(ConfigIni()).ReadString("Printing", "Page setup", ""); }
  // The margin is in hundredths of a millimetre and applies to all four sides: 1250 stands for
  // 12.5 mm.
  static QString SetupText(TPageSetup::TPrinterOrientation orientation, uint32_t margin) {
    TPageSetup setup;
    setup.FOrientation = orientation;
    setup.FMarginLeft = setup.FMarginTop = setup.FMarginRight = setup.FMarginBottom = margin;
    setup.setObjectName("PageSetup1");
    return ComponentToHex(&setup);
  }
  static qsizetype PdfPages(const QString& path) {
    // The character after "Page" must not be an "s", or the "/Type /Pages" nodes of the page tree
    // would be counted as pages. Latin-1 turns each byte into one character, so binary parts of
    // the file do no harm.
    return QString::fromLatin1(ReadFile(path)).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
  }
  // Goes through the action as a click would, so an error ends up in presenter->Messages, whereas
  // a direct call such as PrintGraphs lets the exception through.
  void Trigger(const char* field) { form->FindAction(QString::fromLatin1(field))->trigger(); }

  // Answers in place of the user: OnDialog receives the dialog, and its result accepts or cancels
  // it.
  TScopedDialogPresenter presenter;
  std::unique_ptr<TLMSMainForm> form;
  TRun run;
};

TEST(MarginToPixels, RoundsToTheNearestWithTiesToEven) {
  struct Case {
    uint32_t margin;
    int32_t dpi, pixels;
  };
  // The result is margin * dpi / 2540, as an inch has 2540 hundredths of a millimetre. Ties go to
  // the even number: 127 at 10 dpi gives 0.5 and becomes 0, 381 gives 1.5 and becomes 2, 635 gives
  // 2.5 and becomes 2. In the last case the product is 4.8e12, too large for 32 bits, though the
  // result fits.
  const Case cases[] = {{127, 10, 0},       {381, 10, 2}, {635, 10, 2}, {128, 10, 1}, {2500, 600, 591},
                        {2540, 1200, 1200}, {0, 1200, 0}, {3810, 1, 2}, {1270, 1, 0}, {4000000000u, 1200, 1889763780}};
  for (const Case& c : cases) EXPECT_EQ(MarginToPixels(c.margin, c.dpi), c.pixels) << c.margin << " at " << c.dpi;
}

TEST(PrintableRect, TakesEachMarginWithTheResolutionOfItsDirection) {
  TPageSetup setup;
  setup.FMarginLeft = 254;
  setup.FMarginTop = 508;
  setup.FMarginRight = 127;
  setup.FMarginBottom = 381;
  // Left is 254 * 100 / 2540 = 10 and top 508 * 200 / 2540 = 40. Right is 1000 - 5 = 995 and
  // bottom 2000 - 30 = 1970, so the far margins are taken off the width and height.
  EXPECT_EQ(PrintableRect(1000, 2000, 100, 200, setup), (TRect{10, 40, 995, 1970}));
}

TEST_F(Printing, WithoutAStoredSetupTheDirectPrintIsLandscapeWith25MillimetreMarginsOnEveryGraph) {
  Graphs(3);
  Record();
  Trigger("FAcPrintDirect");
  const QPrinter& printer = MainPrinter(*form);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.copyCount(), 1);
  EXPECT_EQ(run.begins, 1);
  EXPECT_EQ(run.ends, 1);
  EXPECT_EQ(run.graphs, (std::vector<int32_t>{0, 1, 2}));
  // A new page is started between graphs and not before the first, so three graphs need two.
  EXPECT_EQ(run.newPages, 2);
  const int32_t x = MarginToPixels(2500, printer.logicalDpiX()), y = MarginToPixels(2500, printer.logicalDpiY());
  ASSERT_EQ(run.rects.size(), 3u);
  EXPECT_EQ(run.rects[0], (TRect{x, y, printer.width() - x, printer.height() - y}));
  EXPECT_GT(printer.width(), printer.height());
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join("\n").toStdString();
  EXPECT_EQ(presenter->Dialogs, 0);
}

TEST_F(Printing, ThePrintDialogsPageRangePrintsThoseGraphsAndCancelPrintsNothing) {
  Graphs(4);
  Record();
  presenter->OnDialog = [](QDialog& dialog) {
    auto& print = dynamic_cast<QPrintDialog&>(dialog);
    EXPECT_EQ(print.minPage(), 1);
    EXPECT_EQ(print.maxPage(), 4);
    EXPECT_EQ(print.fromPage(), 1);
    EXPECT_EQ(print.toPage(), 4);
    EXPECT_TRUE(print.testOption(QAbstractPrintDialog::PrintPageRange));
    print.setPrintRange(QAbstractPrintDialog::PageRange);
    // Pages count from 1 and graphs from 0, so pages 2 to 3 are the graphs 1 and 2.
    print.setFromTo(2, 3);
    return true;
  };
  Trigger("FAcPrintDialog");
  EXPECT_EQ(run.graphs, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(run.newPages, 1);

  // The record is only ever added to, so it must be emptied before the next run.
  run = {};
  presenter->OnDialog = [](QDialog&) { return true; };  // all pages
  Trigger("FAcPrintDialog");
  EXPECT_EQ(run.graphs, (std::vector<int32_t>{0, 1, 2, 3}));

  run = {};
  presenter->OnDialog = [](QDialog&) { return false; };
  Trigger("FAcPrintDialog");
  EXPECT_EQ(run.begins, 0);
  EXPECT_TRUE(run.graphs.empty());
}

TEST_F(Printing, ThePrintDialogProposesAFileBesideTheDesktopNamedAfterIt) {
  QPrinter& printer = MainPrinter(*form);
  // SetUp has chosen an output file, and a chosen file would be proposed in place of one named
  // after the desktop.
  printer.setOutputFileName(QString());
  QDir().mkpath(Path("desks"));
  DesktopFileInfo(*form).wsFileName = Path("desks/bench.kxs");
  QString proposed;
  presenter->OnDialog = [&proposed](QDialog& dialog) {
    // Looks inside Qt's own print dialog for its file field. If there is none, proposed stays
    // empty and the comparison below fails.
    if (const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"))) proposed = field->text();
    return false;
  };
  Trigger("FAcPrintDialog");
  EXPECT_EQ(proposed, Path("desks/bench.pdf"));
  // A file chosen before stays the proposal.
  printer.setOutputFileName(Path("tmp/chosen.pdf"));
  Trigger("FAcPrintDialog");
  EXPECT_EQ(proposed, Path("tmp/chosen.pdf"));
}

TEST_F(Printing, AToPageBeforeTheFromPageGivesAnEmptyJob) {
  Graphs(3);
  TRecordingTarget target(run, View(), TRect{0, 0, 10, 10});
  // The range 3 to 2 holds no page, yet the document is still opened and closed once.
  PrintGraphPages(View(), target, 3, 2);
  EXPECT_EQ(run.begins, 1);
  EXPECT_EQ(run.ends, 1);
  EXPECT_EQ(run.newPages, 0);
  EXPECT_TRUE(run.rects.empty());
}

TEST_F(Printing, EveryGraphGetsItsExclusiveOrDrawingBackAlsoWhenAPageFails) {
  Graphs(3);
  // One graph starts with exclusive-or off, so that switching it on for all graphs after printing
  // would not pass as giving each its own state back.
  View().GetGraph(1)->SetDrawXOR(false);
  Record();
  PrintGraphs(*form, 0);
  EXPECT_EQ(run.rects.size(), 3u);
  const bool expected[] = {true, false, true};
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(View().GetGraph(i)->DrawXOR(), expected[i]) << i;

  run = {};
  // Fails on the second page, when one graph is done, one is being drawn and one has not been
  // reached. The states must be right for all three, and the exception must still reach the
  // caller.
  Record(2);
  EXPECT_THROW(PrintGraphs(*form, 0), std::runtime_error);
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(View().GetGraph(i)->DrawXOR(), expected[i]) << i;
}

TEST_F(Printing, AnUnreadableStoredSetupStopsPrintingButNotThePageSetup) {
  StorePageSetupText("4C4D");
  Record();
  EXPECT_THROW(PrintGraphs(*form, 0), EReadError);
  // The stored setup is read before the document is opened, so a bad one starts no print job.
  EXPECT_EQ(run.begins, 0);
  Trigger("FAcPrintDirect");  // the command reports it
  EXPECT_EQ(presenter->Messages.size(), 1);

  presenter->OnDialog = [](QDialog& dialog) {
    EXPECT_NE(dynamic_cast<QPageSetupDialog*>(&dialog), nullptr);
    return false;
  };
  EXPECT_NO_THROW(PageSetup(*form));
  // The message from the failed print does not count as a dialog, so this one is the page setup.
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_EQ(StoredPageSetupText(), "4C4D");  // written to disk untouched when cancelled
}

TEST_F(Printing, PageSetupShowsTheStoredSetupInMillimetresAndStoresTheAcceptedOne) {
  StorePageSetupText(SetupText(TPageSetup::poPortrait, 1250));
  presenter->OnDialog = [](QDialog& dialog) {
    QPrinter* printer = dynamic_cast<QPageSetupDialog&>(dialog).printer();
    EXPECT_EQ(printer->pageLayout().units(), QPageLayout::Millimeter);
    EXPECT_EQ(printer->pageLayout().margins(), QMarginsF(12.5, 12.5, 12.5, 12.5));
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    // The user's choice, as the dialog leaves it in its printer.
    printer->setPageOrientation(QPageLayout::Landscape);
    // The order is left, top, right, bottom. Four different values would reveal a swapped side
    // when the stored setup is read back below: 10 mm has to arrive as 1000 on the left.
    printer->setPageMargins(QMarginsF(10, 20, 30, 40), QPageLayout::Millimeter);
    return true;
  };
  Trigger("FAcPageSetup");
  TPageSetup stored;
  HexToComponent(StoredPageSetupText(), &stored);
  EXPECT_EQ(stored.FOrientation, TPageSetup::poLandscape);
  EXPECT_EQ(stored.FMarginLeft, 1000u);
  EXPECT_EQ(stored.FMarginTop, 2000u);
  EXPECT_EQ(stored.FMarginRight, 3000u);
  EXPECT_EQ(stored.FMarginBottom, 4000u);

  // With nothing stored the dialog starts landscape.
  StorePageSetupText("");
  presenter->OnDialog = [](QDialog& dialog) {
    EXPECT_EQ(dynamic_cast<QPageSetupDialog&>(dialog).printer()->pageLayout().orientation(), QPageLayout::Landscape);
    return false;
  };
  PageSetup(*form);
  EXPECT_EQ(presenter->Dialogs, 2);
  // The dialog was cancelled, so the landscape it started with must not be written as if it had
  // been chosen.
  EXPECT_TRUE(StoredPageSetupText().isEmpty());
}

TEST_F(Printing, StoredSetupGivesOrientationAndMarginsOfThePrint) {
  StorePageSetupText(SetupText(TPageSetup::poPortrait, 5080));
  Graphs(1);
  Record();
  PrintGraphs(*form, 0);
  const QPrinter& printer = MainPrinter(*form);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
  ASSERT_EQ(run.rects.size(), size_t(View().GraphCount()));
  // 5080 is exactly two inches, so the margin is twice the resolution with no rounding involved.
  EXPECT_EQ(run.rects[0].Left, 2 * printer.logicalDpiX());
  EXPECT_EQ(run.rects[0].Bottom, printer.height() - 2 * printer.logicalDpiY());
}

TEST_F(Printing, ThePreviewDrawsEveryGraphAndTurningItStoresTheOrientationWithDefaultMargins) {
  Graphs(2);
  presenter->OnDialog = [this](QDialog& dialog) {
    auto& preview = dynamic_cast<TPreviewForm&>(dialog);
    // The form hands out the preview only while it is open; after the command the same call gives
    // nullptr.
    EXPECT_EQ(PrintPreviewForm(*form), &preview);
    EXPECT_EQ(preview.windowTitle(), UIString(KXID_PRINT_PREVIEW));
    EXPECT_EQ(preview.PrintPreview->pageCount(), 2);
    EXPECT_EQ(preview.PrintPreview->orientation(), QPageLayout::Landscape);
    const QList<QAction*> tools = preview.FPrintToolbar->actions();
    EXPECT_EQ(tools.size(), 2);
    for (QAction* action : tools)
      EXPECT_TRUE(action->objectName() == "FAcPrintDialog" || action->objectName() == "FAcPageSetup");
    EXPECT_EQ(preview.FPrintToolbar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);

    // Nothing has been stored up to here. Turning the page writes a whole setup, and so the
    // margins read back below are the default 2500, or 25 mm.
    preview.PortraitAction()->trigger();
    EXPECT_EQ(preview.PrintPreview->orientation(), QPageLayout::Portrait);
    EXPECT_EQ(preview.PrintPreview->pageCount(), 2);
    return true;
  };
  Trigger("FAcPrintPreview");
  EXPECT_EQ(presenter->Dialogs, 1);
  EXPECT_EQ(PrintPreviewForm(*form), nullptr);
  TPageSetup stored;
  HexToComponent(StoredPageSetupText(), &stored);
  EXPECT_EQ(stored.FOrientation, TPageSetup::poPortrait);
  EXPECT_EQ(stored.FMarginLeft, 2500u);
  EXPECT_EQ(stored.FMarginBottom, 2500u);
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join("\n").toStdString();
}

// Pages show the print scheme of the settings, not the colours the graphs have on the screen.
TEST_F(Printing, PagesAreDrawnInThePrintSchemeNotTheScreens) {
  // Keeps the drawn page as an image whose pixels can be read, which the recording target does not
  // offer. The image is declared before the painter, so it is destroyed last.
  class TImageTarget : public TPageTarget {
   public:
    void BeginDoc() override { painter.begin(&image); }
    TRect PageRect() const override { return {0, 0, image.width(), image.height()}; }
    QPainter& Canvas() override { return painter; }
    void NewPage() override {}
    void EndDoc() override { painter.end(); }
    QImage image{QSize(200, 150), QImage::Format_RGB32};
    QPainter painter;
  } target;
  Graphs(1);
  ASSERT_NE(GraphPrintAppearance, nullptr);
  // The plot's background fills the middle of the page.
  const QColor printed = ToQColor(GraphPrintAppearance->BackGndColor());
  // If the screen and the print scheme had the same background, the pixel check below would pass
  // whichever of them was used.
  ASSERT_NE(printed, ToQColor(View().GetGraph(0)->Settings().BackGndColor()));
  PrintGraphPages(View(), target, 1, 1);
  EXPECT_EQ(target.image.pixelColor(target.image.width() / 2, target.image.height() / 2), printed);
}

TEST_F(Printing, ThePreviewPageHasTheMarginsFromThePapersEdges) {
  // 2540 is one inch, so each margin in pixels equals the resolution of its direction.
  StorePageSetupText(SetupText(TPageSetup::poPortrait, 2540));
  Record();
  presenter->OnDialog = [](QDialog&) { return true; };
  PrintPreview(*form);
  const QPrinter& printer = MainPrinter(*form);
  ASSERT_EQ(run.rects.size(), size_t(View().GraphCount()));
  // The whole sheet, including the border a printer cannot reach, as the preview measures its
  // margins from the edge of the paper.
  const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
  EXPECT_EQ(run.rects[0], (TRect{printer.logicalDpiX(), printer.logicalDpiY(), paper.width() - printer.logicalDpiX(),
                                 paper.height() - printer.logicalDpiY()}));
}

TEST_F(Printing, PrintingFromThePreviewClosesItUnlessThePrintDialogIsCancelled) {
  Graphs(2);
  Record();
  bool cancel = true;
  // Called again from within itself: the print commands triggered below open a print dialog while
  // the preview is still being answered. The first line tells the two kinds of dialog apart.
  presenter->OnDialog = [this, &cancel](QDialog& dialog) {
    if (dynamic_cast<QPrintDialog*>(&dialog)) return !cancel;
    auto& preview = dynamic_cast<TPreviewForm&>(dialog);
    // The presenter answers without displaying anything, so the preview has to be shown here for
    // isVisible to mean something later.
    preview.show();
    run = {};
    form->FindAction("FAcPrintDialog")->trigger();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(run.graphs.empty());
    // The preview's turned paper is what prints.
    preview.PortraitAction()->trigger();
    // Turning the page redraws the preview through the same recording target, so those pages must
    // be cleared before the real print is counted.
    run = {};
    // The handler holds this variable by reference, so the next print dialog is accepted.
    cancel = false;
    form->FindAction("FAcPrintDialog")->trigger();
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Accepted);
    EXPECT_EQ(run.graphs, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(MainPrinter(*form).pageLayout().orientation(), QPageLayout::Portrait);
    return true;
  };
  PrintPreview(*form);
  // The preview, the cancelled print dialog and the accepted one.
  EXPECT_EQ(presenter->Dialogs, 3);
}

TEST_F(Printing, ADirectPrintWritesOnePdfPagePerGraph) {
  Graphs(3);
  // Record is not called here, so the form uses its own page target and really writes the file.
  Trigger("FAcPrintDirect");
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join("\n").toStdString();
  ASSERT_TRUE(ReadFile(Path("tmp/print.pdf")).startsWith("%PDF"));
  EXPECT_EQ(PdfPages(Path("tmp/print.pdf")), 3);
}

TEST_F(Printing, MarginsWiderThanThePaperLeaveEmptyPagesButFailNothing) {
  // 4000000000 hundredths of a millimetre are 40 kilometres, so the left margin alone lies far
  // beyond the right edge of any paper and no room is left to draw in.
  StorePageSetupText(SetupText(TPageSetup::poLandscape, 4000000000u));
  Graphs(2);
  Trigger("FAcPrintDirect");
  // Accepts the preview and would cancel any other dialog.
  presenter->OnDialog = [](QDialog& dialog) { return dynamic_cast<TPreviewForm*>(&dialog) != nullptr; };
  Trigger("FAcPrintPreview");
  EXPECT_TRUE(presenter->Messages.isEmpty()) << presenter->Messages.join("\n").toStdString();
  // Empty pages still count: the file has one page for each of the two graphs, also after the
  // preview has been opened.
  EXPECT_EQ(PdfPages(Path("tmp/print.pdf")), 2);
}

}  // namespace
