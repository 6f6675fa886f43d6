/*
 * Provides a tool window with a tabbed, read-only protocol log, and the functions that keep its
 * place between sessions. The constructor builds the log page and its actions, ShowLog replaces
 * the whole text, and SaveLog passes that text to SaveTextLines. The place is written as a
 * rectangle together with its screen resolution, and loading rescales it, limits it and moves it
 * onto the desktop.
 */
#include "decoders/analyzers/analyzer_window.h"

#include "core/iff/iff_helper.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/file_save_stream.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/routines/desktop_routines.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kAnalyzerWindowWidth = 340, kAnalyzerWindowHeight = 240;

}  // namespace

TAnalyzerWindow::TAnalyzerWindow(std::function<void(const QString&)> propertyChanged, QWidget* AOwner)
    : TOwnForm(AOwner),
      FPages(new QTabWidget(this)),
      FAcClear(new TKXAction(this)),
      FAcAutoScroll(new TKXAction(this)),
      FAcSave(new TKXAction(this)) {
  setMinimumSize(kAnalyzerWindowWidth, kAnalyzerWindowHeight);
  resize(kAnalyzerWindowWidth, kAnalyzerWindowHeight);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FPages);
  auto* page = new QWidget(FPages);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->setSpacing(0);
  FLogToolBar = NewPageToolBar(page);
  FLog = new QPlainTextEdit(page);
  FLog->setReadOnly(true);
  FLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  FLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  pageLayout->addWidget(FLogToolBar);
  pageLayout->addWidget(FLog);
  FPages->addTab(page, UIString(KXID_ANALYZER_PROTOCOL));

  FAcClear->setText(UIString(KXID_CLEAR));
  FAcAutoScroll->setText(UIString(KXID_GRID_AUTO_SCROLL));
  FAcAutoScroll->setCheckable(true);
  FAcSave->setText(UIString(KXID_SAVE_FILE));
  connect(FAcSave, &QAction::triggered, this, [this] { SaveLog(); });
  connect(this, &TOwnForm::PropertyChanged, this,
          [changed = std::move(propertyChanged)](TOwnForm*, const QString& name) {
            if (changed) changed(name);
          });
}

TAnalyzerWindow::~TAnalyzerWindow() {
  // The handler is moved into a local first, so it stays alive while it runs even if it assigns
  // OnDestroying. The window's members still exist at this point.
  if (const std::function<void()> destroying = std::move(OnDestroying)) destroying();
}

const TPublishedClass* TAnalyzerWindow::PublishedClass() const {
  // Built on the first call and shared by all windows; the returned pointer stays valid because
  // the object is static.
  static const TPublishedClass cls = [] {
    using T = TAnalyzerWindow;
    TPublishedClass c(QStringLiteral("TAnalyzerWindow"));
    c.Publish<T>()
        .Property(
            "AlwaysOnTop", [](const T& w) { return w.AlwaysOnTop(); }, [](T& w, bool v) { w.SetAlwaysOnTop(v); })
        .Method("FormToFront", &T::FormToFront);
    return c;
  }();
  return &cls;
}

void TAnalyzerWindow::FormToFront() {
  show();
  raise();
  activateWindow();
}

QToolBar* TAnalyzerWindow::NewPageToolBar(QWidget* page) {
  auto* bar = new QToolBar(page);
  bar->setFloatable(false);
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return bar;
}

void TAnalyzerWindow::ShowLog(const QStringList& lines) {
  QScrollBar* bar = FLog->verticalScrollBar();
  // Read before the text is replaced, since setPlainText moves the scroll bar. A place beyond the
  // end of a shorter log is limited by the bar itself.
  const int place = bar->value();
  FLog->setPlainText(lines.join(u'\n'));
  // Without auto scroll the log stays where the reader scrolled it.
  bar->setValue(FAcAutoScroll->isChecked() ? bar->maximum() : place);
}

void TAnalyzerWindow::SaveLog() {
  QFileDialog dialog(this, QString(), QString(), UIString(KXID_TEXT_FILES) + QStringLiteral(" (*.txt)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // A cancelled dialog writes nothing. Failures while saving are shown by SaveTextLines, so its
  // result is not needed here.
  if (DialogPresenter().ExecuteDialog(dialog) && !dialog.selectedFiles().isEmpty())
    SaveTextLines(FLog->toPlainText().split(u'\n'), dialog.selectedFiles().first());
}

bool SaveTextLines(const QStringList& lines, const QString& fileName) {
  try {
    TFileSaveStream file(fileName);
    for (const QString& line : lines) {
      // The last line gets a line break as well. The length written is that of the UTF-8 bytes,
      // which can exceed the number of characters.
      const QByteArray bytes = (line + QStringLiteral("\n")).toUtf8();
      file.WriteBuffer(bytes.constData(), bytes.size());
    }
    // Reached after the last line has been written; an exception on the way skips it, and the
    // function returns false.
    file.Commit();
    return true;
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
    return false;
  }
}

void SaveAnalyzerWindowPlace(const TAnalyzerWindow& window, TIFFStream* AIFF, TChunkItem* AChunk) {
  TIFFHelper h(AIFF, AChunk);
  const QRect g = window.geometry();
  // Right and bottom are exclusive: left 100 and width 340 store 440, where QRect::right() would
  // give 439. Loading relies on this when it subtracts to get the size.
  const int32_t rect[4] = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  h.Write("RECT", rect, sizeof rect);
  h.WriteWord("SPPI", uint16_t(ScreenPixelsPerInch()));
  h.WriteDWORD("ATOP", window.AlwaysOnTop() ? 1 : 0);
}

void LoadAnalyzerWindowPlace(TAnalyzerWindow& window, TIFFStream* AIFF, TChunkItem* AChunk) {
  TIFFHelper h(AIFF, AChunk);
  int32_t rect[4] = {};
  // A missing or short rectangle leaves the window where it is, but the on-top state below is
  // still applied.
  if (h.GetSize("RECT") >= sizeof rect && h.Read("RECT", rect, sizeof rect)) {
    // A rectangle stored without a resolution counts as one for 96 pixels per inch.
    const TRect scaled = ScaleRectForDpi({rect[0], rect[1], rect[2], rect[3]}, h.ReadWord("SPPI", 96));
    // The window's own size first, so the place moved onto the desktop is the one it takes.
    const auto span = [](int32_t from, int32_t to, int minimum) {
      // Subtracting in 64 bits keeps extreme stored values from overflowing. A reversed pair such
      // as 100 and 50 gives -50 and ends up at the minimum.
      return int32_t(std::clamp<int64_t>(int64_t(to) - from, minimum, QWIDGETSIZE_MAX));
    };
    const int32_t width = span(scaled.Left, scaled.Right, window.minimumWidth());
    const int32_t height = span(scaled.Top, scaled.Bottom, window.minimumHeight());
    // Limiting the corner keeps left + width and top + height within 32 bits.
    const int32_t left = std::clamp(scaled.Left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const int32_t top = std::clamp(scaled.Top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    TRect r{left, top, left + width, top + height};
    EnsureRectOnDesktop(r);
    // Takes the corner that was moved onto the desktop but keeps the size computed above.
    window.setGeometry(r.Left, r.Top, width, height);
  }
  // Without a stored state the window is kept on top.
  window.SetAlwaysOnTop(h.ReadDWORD("ATOP", 1) != 0);
}

void UnRegisterAnalyzerWindowItems(TKxInterfaceItemListObjectForward* items) {
  if (!items) return;
  // Names that are not registered are skipped, so calling this a second time does no harm.
  for (const char* name : {"FormToFront", "AlwaysOnTop"})
    if (items->InterfaceItemObjectOf(QLatin1String(name))) items->UnRegisterInterfaceItem(QLatin1String(name));
}
