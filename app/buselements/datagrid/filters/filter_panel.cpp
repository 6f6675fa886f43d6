/*
 * Turns what the user types and ticks into the text, mode and column of a row filter, and shows
 * the filter's errors in the fields. A commit reads the field in use, hands text and mode to the
 * filter, runs it at most once and then records a valid filter in the history. The boxes follow
 * the same path without reading the text again. The history menu works on three stores: the
 * filter's recent list, its pinned list and a section of the ini file, which is loaded anew at
 * each use. Layout and field choice hang on one condition, Lua and multi-line both ticked.
 */
#include "buselements/datagrid/filters/filter_panel.h"

#include "buselements/datagrid/data_grid_rows.h"
#include "buselements/datagrid/filters/data_grid_filter.h"
#include "buselements/datagrid/filters/filter_settings.h"
#include "buselements/datagrid/filters/filter_table_splitter.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/speed_button_glyphs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>

namespace {

const QString kSavedFiltersSection = QStringLiteral("DataGridFilters");

// TColor values are 0x00BBGGRR.
QColor FilterFieldColor(uint32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }
// Red is the low byte: 0xAFAFFF gives red 255, green 175, blue 175, a light red, and 0xAFCFFF
// gives red 255, green 207, blue 175, a light orange.
constexpr uint32_t kSyntaxErrorColor = 0xAFAFFF, kEvalErrorColor = 0xAFCFFF;
// The text fields' top in the panel; the panel is as high again below the field.
constexpr int kFilterFieldTop = 2, kMinFilterPanelHeight = 27, kInitialMemoLines = 4;

QToolButton* NewFilterPanelButton(QWidget* parent, const QIcon& icon, uint32_t hintID) {
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  button->setToolTip(UIString(hintID));
  button->setAutoRaise(true);
  return button;
}

// The single-line field commits on Enter.
class TFilterLineEdit final : public QLineEdit {
 public:
  TFilterLineEdit(QWidget* parent, std::function<void()> onEnter) : QLineEdit(parent), FOnEnter(std::move(onEnter)) {}

 protected:
  // The base class handles the key first, so the callback runs after the field has done its own
  // work for Enter.
  void keyPressEvent(QKeyEvent* event) override {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) FOnEnter();
  }

 private:
  std::function<void()> FOnEnter;
};

// The multi-line field keeps the indent of the line in which Enter was pressed.
class TFilterMemo final : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
      QPlainTextEdit::keyPressEvent(event);
      return;
    }
    // The line is read before the base class splits it, since afterwards the caret stands in the
    // new line. Enter at the end of a line with two leading blanks starts the next one with two
    // blanks.
    const QString line = textCursor().block().text();
    qsizetype indent = 0;
    while (indent < line.size() && (line[indent] == u' ' || line[indent] == u'\t')) ++indent;
    QPlainTextEdit::keyPressEvent(event);
    textCursor().insertText(line.left(indent));
  }
};

}  // namespace

// Builds the widgets, lays them out and connects them. FillColumns and UpdateFilterControls come
// last because they use the finished widgets and FMemoHeight.
TDataGridFilterPanel::TDataGridFilterPanel(TDataGridFilter& filter, TDataGridRows& rows, QWidget* parent)
    : QWidget(parent), FFilter(filter), FRows(rows) {
  FClear = NewFilterPanelButton(this, GlyphClear(), KXID_CLEAR);
  FLua = new QCheckBox(UIString(KXID_EXPRESSION), this);
  FMultiLine = new QCheckBox(UIString(KXID_MULTI_LINE), this);
  FAdd = NewFilterPanelButton(this, GlyphAdd(), KXID_INSERT);
  FApply = NewFilterPanelButton(this, GlyphApply(), KXID_APPLY_FILTER);
  FRegEx = new QCheckBox(UIString(KXID_REGULAR_EXPRESSION), this);
  FHistoryButton = NewFilterPanelButton(this, GlyphDown(), KXID_FILTER_HISTORY);
  FEdit = new TFilterLineEdit(this, [this] { Commit(); });
  FMemo = new TFilterMemo(this);
  FMemo->setTabStopDistance(4 * FMemo->fontMetrics().horizontalAdvance(u' '));
  FColumn = new QComboBox(this);
  FHistoryMenu = new QMenu(this);

  // Room for the text lines plus frame and document margin at top and bottom: with a line spacing
  // of 15, a frame of 1 and a margin of 4 this is 60 + 2 + 8 = 70.
  FMemoHeight = kInitialMemoLines * FMemo->fontMetrics().lineSpacing() + 2 * FMemo->frameWidth() +
                2 * int(FMemo->document()->documentMargin());
  for (QWidget* field : std::initializer_list<QWidget*>{FEdit, FMemo}) field->installEventFilter(this);

  // Everything hangs from the top, so a text field's top is the margin whatever the panel's height.
  auto* top = new QHBoxLayout(this);
  top->setContentsMargins(2, kFilterFieldTop, 2, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{FClear, FLua, FMultiLine, FAdd, FApply, FRegEx, FHistoryButton})
    top->addWidget(w, 0, Qt::AlignTop);
  top->addWidget(FEdit, 1, Qt::AlignTop);
  top->addWidget(FMemo, 1, Qt::AlignTop);
  top->addWidget(FColumn, 0, Qt::AlignTop);

  connect(FClear, &QToolButton::clicked, this, [this] { ClearText(); });
  connect(FApply, &QToolButton::clicked, this, [this] { Commit(); });
  connect(FAdd, &QToolButton::clicked, this, [this] {
    if (OnSnippets) OnSnippets();
  });
  connect(FHistoryButton, &QToolButton::clicked, this, [this] {
    FillHistoryMenu();
    FHistoryMenu->popup(FHistoryButton->mapToGlobal(QPoint(0, FHistoryButton->height())));
  });
  connect(FLua, &QCheckBox::clicked, this, [this] {
    // With multi-line ticked, switching Lua on or off also swaps the field in use, so the text has
    // to move along.
    if (FMultiLine->isChecked()) MoveText(FLua->isChecked());
    UpdateFilterControls();
    if (TryUpdateFilterMode()) TryUpdateFilterHistory();
  });
  connect(FRegEx, &QCheckBox::clicked, this, [this] {
    UpdateFilterControls();
    if (TryUpdateFilterMode()) TryUpdateFilterHistory();
  });
  connect(FMultiLine, &QCheckBox::clicked, this, [this] {
    MoveText(FMultiLine->isChecked());
    FFilter.SetMultiLine(FMultiLine->isChecked());
    UpdateFilterControls();
    TryUpdateFilterHistory();
  });
  connect(FEdit, &QLineEdit::textChanged, this, [this] { UpdateFilterClearControl(); });
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
    FFilter.ClearErrors();
    UpdateFilterClearControl();
  });
  connect(FColumn, &QComboBox::currentIndexChanged, this, [this](int index) {
    const int32_t column = index < 0 ? -1 : FColumn->itemData(index).toInt();
    // Choosing the column that the filter already has starts no pass.
    if (column == FFilter.ColumnIndex()) return;
    FFilter.SetColumnIndex(column);
    // A new column needs no new compilation, just another pass over the rows, and that makes sense
    // only with a valid filter.
    if (FFilter.Valid()) {
      FFilter.FilterNodes();
      UpdateFilterFeedback();
    }
  });
  FillColumns();
  UpdateFilterControls();
}

void TDataGridFilterPanel::FillColumns() {
  // Clearing and refilling the box changes its current index. Without the blocker the handler
  // would take that for a choice by the user and overwrite the filter's column.
  const QSignalBlocker block(FColumn);
  FColumn->clear();
  FColumn->addItem(UIString(KXID_ALL_COLUMNS), -1);
  for (int32_t column = 0; column < FRows.ColumnCount(); ++column)
    if (FRows.GetColumnVisible(column)) FColumn->addItem(FRows.ColumnState(column).Caption, column);
  // The item data holds the grid's column number, which differs from the list index once a column
  // is hidden. A column that is not listed is shown as the first entry, all columns.
  const int index = FColumn->findData(FFilter.ColumnIndex());
  FColumn->setCurrentIndex(index < 0 ? 0 : index);
}

// The caret and the selection go with the text: what is typed or inserted next lands where it
// would have landed in the other field.
void TDataGridFilterPanel::MoveText(bool toMemo) {
  if (toMemo) {
    const int position = FEdit->cursorPosition();
    // The line edit tells the two ends of a selection but not which one is the anchor; it is the
    // end where the caret is not. With 2 to 5 selected and the caret at 2, the anchor is 5.
    const int anchor = !FEdit->hasSelectedText()             ? position
                       : position == FEdit->selectionStart() ? FEdit->selectionEnd()
                                                             : FEdit->selectionStart();
    FMemo->setPlainText(FEdit->text());
    QTextCursor cursor = FMemo->textCursor();
    // The first call sets anchor and caret together, the second moves the caret alone, which
    // restores the direction of the selection.
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    FMemo->setTextCursor(cursor);
  } else {
    const QTextCursor cursor = FMemo->textCursor();
    FEdit->setText(FMemo->toPlainText());
    // A negative length selects to the left: anchor 5 and caret 2 give -3, so the caret ends at 2
    // again. Length 0 just places the caret.
    FEdit->setSelection(cursor.anchor(), cursor.position() - cursor.anchor());
  }
}

QString TDataGridFilterPanel::VisibleText() const {
  if (!FFilter.Enabled()) return {};
  // isHidden tells whether the field itself was hidden. isVisible would also be false while a
  // parent is not shown, and the wrong field would be read.
  if (!FMemo->isHidden()) return FMemo->toPlainText();
  return FEdit->text();
}

QString TDataGridFilterPanel::FilterHint() const {
  return UIString(FLua->isChecked()     ? KXID_FILTER_HINT_LUA
                  : FRegEx->isChecked() ? KXID_FILTER_HINT_REGEX
                                        : KXID_FILTER_HINT_TEXT);
}

void TDataGridFilterPanel::Refilter() {
  FFilter.UpdateFiltering();
  UpdateFilterFeedback();
}

// Returns whether the text changed. The text is set before the mode is worked out, because an
// empty text means fmOff. The filter runs once either way: going from no text to "ab" changes the
// mode, which refilters there, while "ab" to "abc" keeps the mode and refilters here.
bool TDataGridFilterPanel::TryUpdateFilterText() {
  const QString text = VisibleText();
  if (text == FFilter.Text()) return false;
  FFilter.SetText(text);
  UpdateFilterClearControl();
  if (!TryUpdateFilterMode()) Refilter();
  return true;
}

// Lua is tested before the regular expression, since that box is hidden but may still be ticked
// while Lua is on. Returns true when the mode changed, and the filter has then already run.
bool TDataGridFilterPanel::TryUpdateFilterMode() {
  const TFilterMode mode = !FFilter.Enabled() || FFilter.Text().isEmpty() ? fmOff
                           : FLua->isChecked()                            ? fmLuaExpression
                           : FRegEx->isChecked()                          ? fmRegularExpression
                                                                          : fmText;
  if (mode == FFilter.Mode()) return false;
  FFilter.SetMode(mode);
  Refilter();
  return true;
}

void TDataGridFilterPanel::TryUpdateFilterHistory() {
  if (!FFilter.Enabled() || !FFilter.Valid() || FFilter.Text().isEmpty()) return;
  const TFilterSettings settings = FFilter.GetSettings();
  std::vector<TFilterSettings>& history = FFilter.History;
  const int32_t index = IndexOfSettings(history, settings);
  if (index < 0) {
    // Dropping the oldest entry at ten before inserting keeps the list at ten or fewer.
    if (history.size() > 9) history.pop_back();
    history.insert(history.begin(), settings);
  } else {
    // Moves the entry found to the front and keeps the order of the others: with index 2, A B C D
    // becomes C A B D.
    std::rotate(history.begin(), history.begin() + index, history.begin() + index + 1);
  }
}

void TDataGridFilterPanel::Commit() {
  // Old errors go before the filter runs, so that an error from this run is still there for the
  // feedback at the end.
  FFilter.ClearErrors();
  // A Lua filter may keep state: Enter runs it again even when the text stayed.
  if (!TryUpdateFilterText() && FFilter.Mode() == fmLuaExpression) Refilter();
  TryUpdateFilterHistory();
  UpdateFilterClearControl();
  UpdateFilterFeedback();
}

// Both fields are emptied, as the one out of use may still hold text. The empty text then switches
// the mode to fmOff. Nothing is added to the history.
void TDataGridFilterPanel::ClearText() {
  FEdit->clear();
  FMemo->clear();
  TryUpdateFilterText();
  FFilter.ClearErrors();
  UpdateFilterClearControl();
  UpdateFilterFeedback();
}

void TDataGridFilterPanel::ShowSettings(const TFilterSettings& settings) {
  for (QCheckBox* box : {FLua, FRegEx, FMultiLine}) box->blockSignals(true);
  FLua->setChecked(settings.Mode == fmLuaExpression);
  FRegEx->setChecked(settings.Mode == fmRegularExpression);
  FMultiLine->setChecked(settings.MultiLine);
  for (QCheckBox* box : {FLua, FRegEx, FMultiLine}) box->blockSignals(false);
  // The same condition as in UpdateFilterControls, so the text lands in the field that will be
  // shown.
  if (settings.MultiLine && settings.Mode == fmLuaExpression)
    FMemo->setPlainText(settings.Text);
  else
    FEdit->setText(settings.Text);
  FillColumns();
  UpdateFilterControls();
}

// Shows the widgets that suit the ticked boxes. It changes neither the filter's text nor its mode,
// so callers that need a new pass start it themselves.
void TDataGridFilterPanel::UpdateFilterControls() {
  const bool lua = FLua->isChecked();
  FEdit->setPlaceholderText(FilterHint());
  FColumn->setVisible(!lua);
  FRegEx->setVisible(!lua);
  FMultiLine->setVisible(lua);
  FAdd->setVisible(lua);
  const bool memo = lua && FMultiLine->isChecked();
  FMemo->setVisible(memo);
  FApply->setVisible(memo);
  FEdit->setVisible(!memo);
  ApplyPanelHeight(memo);
  if (FSplitter) FSplitter->setVisible(memo && FFilter.Enabled());
  UpdateFilterClearControl();
  UpdateFilterFeedback();
}

// In single-line form the tallest size hint counts, including those of hidden widgets, so the
// height stays the same when the Lua box swaps the buttons. A field of 22 gives 2 * 2 + 22 = 26,
// raised to the minimum of 27; a multi-line field of 70 gives 74.
void TDataGridFilterPanel::ApplyPanelHeight(bool memo) {
  int fieldHeight = memo ? FMemoHeight : 0;
  if (!memo)
    for (QWidget* w : std::initializer_list<QWidget*>{FClear, FLua, FMultiLine, FAdd, FApply, FRegEx, FHistoryButton,
                                                      FEdit, FColumn})
      fieldHeight = std::max(fieldHeight, w->sizeHint().height());
  QWidget* field = memo ? static_cast<QWidget*>(FMemo) : FEdit;
  field->setFixedHeight(fieldHeight);
  setFixedHeight(std::max(kMinFilterPanelHeight, 2 * kFilterFieldTop + fieldHeight));
}

void TDataGridFilterPanel::SetSplitter(TFilterTableSplitter* splitter) {
  FSplitter = splitter;
  FSplitter->OnMoved = [this](int height) { SetPanelHeight(height); };
}

// The reverse of the sum in ApplyPanelHeight: a panel of 74 leaves 70 for the field, and the field
// keeps at least 1. While the multi-line field is hidden the height is just remembered for its
// next showing.
void TDataGridFilterPanel::SetPanelHeight(int height) {
  FMemoHeight = std::max(1, height - 2 * kFilterFieldTop);
  ApplyPanelHeight(!FMemo->isHidden());
}

// Stretches the tooltip time of a text field while the mouse is over it and puts the former value
// back on leaving. The event itself goes on to the field as usual.
bool TDataGridFilterPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit || watched == FMemo) {
    auto* field = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Enter) {
      FSavedHintHidePause = field->toolTipDuration();
      field->setToolTipDuration(kFieldHintPause);
    } else if (event->type() == QEvent::Leave) {
      field->setToolTipDuration(FSavedHintHidePause);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TDataGridFilterPanel::UpdateFilterClearControl() {
  // The text of the hidden field counts too, since ClearText empties both.
  FClear->setEnabled(!FEdit->text().isEmpty() || !FMemo->toPlainText().isEmpty());
}

void TDataGridFilterPanel::UpdateFilterFeedback() {
  // A syntax error takes precedence over an evaluation error, in the text as in the colour.
  const QString& error = !FFilter.SyntaxError().isEmpty() ? FFilter.SyntaxError() : FFilter.EvalError();
  for (QWidget* field : std::initializer_list<QWidget*>{FEdit, FMemo}) {
    // Starting from the style's palette each time removes the colour of an earlier error.
    QPalette palette = field->style()->standardPalette();
    if (!error.isEmpty())
      palette.setColor(QPalette::Base,
                       FilterFieldColor(FFilter.SyntaxError().isEmpty() ? kEvalErrorColor : kSyntaxErrorColor));
    field->setPalette(palette);
    field->setToolTip(error.isEmpty() ? FilterHint() : error);
  }
  FEdit->setPlaceholderText(error.isEmpty() ? FilterHint() : error);
  FMemo->setPlaceholderText(error.isEmpty() ? FilterHint() : error);
}

QString TDataGridFilterPanel::FilterCaption(const QString& text) {
  QString caption = text;
  for (QChar& ch : caption)
    if (ch.category() == QChar::Other_Control) ch = u' ';
  // A text of 150 characters stays whole; one of 151 is cut to 147 plus three dots, again 150.
  return caption.size() > 150 ? caption.left(147) + QStringLiteral("...") : caption;
}

void TDataGridFilterPanel::FillHistoryMenu() {
  // A text being typed is committed first.
  if (FEdit->hasFocus() || FMemo->hasFocus())
    if (TryUpdateFilterText()) TryUpdateFilterHistory();
  FHistoryMenu->clear();
  QMenu* active = FHistoryMenu->addMenu(UIString(KXID_ACTIVE_FILTER));
  const bool on = FFilter.Mode() != fmOff;
  active->addAction(UIString(KXID_PIN_FILTER), this, [this] { PinActive(); })->setEnabled(on);
  active->addAction(UIString(KXID_PIN_FILTER_TO_SETTINGS), this, [this] { PinActiveToSettings(); })->setEnabled(on);
  active->addAction(UIString(KXID_DELETE), this, [this] { DeleteActive(); })->setEnabled(on);
  // The menu actions below hold copies of this lambda and of saved or pinned settings, because
  // they run after this method has returned and its local list is gone.
  auto apply = [this](const TFilterSettings& settings) {
    ShowSettings(settings);
    FFilter.ApplySettings(settings);
    UpdateFilterFeedback();
  };
  TSavedFilters saved;
  saved.LoadFromIni(*TAppIniAccess(), kSavedFiltersSection);
  const TFilterSettingsList readable = saved.Readable();
  if (!readable.empty()) FHistoryMenu->addSeparator();
  for (const TFilterSettings& settings : readable)
    FHistoryMenu->addAction(FilterCaption(settings.Text), this, [apply, settings] { apply(settings); });
  if (!FFilter.Pinned.empty()) FHistoryMenu->addSeparator();
  for (const TFilterSettings& settings : FFilter.Pinned)
    FHistoryMenu->addAction(FilterCaption(settings.Text), this, [apply, settings] { apply(settings); });
  if (!FFilter.History.empty()) FHistoryMenu->addSeparator();
  for (size_t i = 0; i < FFilter.History.size(); ++i)
    FHistoryMenu->addAction(FilterCaption(FFilter.History[i].Text), this, [this, apply, i] {
      // History entries are held by index, so that the chosen one can move to the front; the check
      // covers a list that became shorter since the menu was filled.
      if (i >= FFilter.History.size()) return;
      std::rotate(FFilter.History.begin(), FFilter.History.begin() + ptrdiff_t(i),
                  FFilter.History.begin() + ptrdiff_t(i) + 1);
      apply(FFilter.History.front());
    });
}

void TDataGridFilterPanel::PinActive() {
  const TFilterSettings settings = FFilter.GetSettings();
  const int32_t pinned = IndexOfSettings(FFilter.Pinned, settings);
  if (pinned < 0)
    FFilter.Pinned.push_back(settings);
  else
    std::rotate(FFilter.Pinned.begin(), FFilter.Pinned.begin() + pinned, FFilter.Pinned.begin() + pinned + 1);
  // A pinned filter leaves the history, so the menu does not list it twice.
  const int32_t inHistory = IndexOfSettings(FFilter.History, settings);
  if (inHistory >= 0) FFilter.History.erase(FFilter.History.begin() + inHistory);
}

void TDataGridFilterPanel::PinActiveToSettings() {
  const TFilterSettings settings = FFilter.GetSettings();
  // This comes before the check of the stored list, so a filter that is already stored leaves the
  // history as well.
  const int32_t inHistory = IndexOfSettings(FFilter.History, settings);
  if (inHistory >= 0) FFilter.History.erase(FFilter.History.begin() + inHistory);
  const TAppIniAccess ini;
  TSavedFilters saved;
  saved.LoadFromIni(*ini, kSavedFiltersSection);
  if (saved.Contains(settings)) return;
  saved.Append(settings);
  saved.SaveToIni(*ini, kSavedFiltersSection);
  ini->UpdateFile();
}

// Deletes from the first store that has the filter: history, then pinned, then the ini file. One
// that is in both history and pinned stays pinned after the first call. The filter goes on
// running, as its text and mode are not touched.
void TDataGridFilterPanel::DeleteActive() {
  const TFilterSettings settings = FFilter.GetSettings();
  if (const int32_t i = IndexOfSettings(FFilter.History, settings); i >= 0) {
    FFilter.History.erase(FFilter.History.begin() + i);
  } else if (const int32_t p = IndexOfSettings(FFilter.Pinned, settings); p >= 0) {
    FFilter.Pinned.erase(FFilter.Pinned.begin() + p);
  } else {
    const TAppIniAccess ini;
    TSavedFilters saved;
    saved.LoadFromIni(*ini, kSavedFiltersSection);
    if (!saved.Remove(settings)) return;
    saved.SaveToIni(*ini, kSavedFiltersSection);
    ini->UpdateFile();
  }
}

void TDataGridFilterPanel::InsertSnippet(const QString& snippet) {
  const bool lines = snippet.contains(u'\n');
  // A click, unlike setChecked, runs the connected handler, which moves text and caret and swaps
  // the fields before the caret is read below.
  if (lines && !FMultiLine->isChecked()) FMultiLine->click();
  const bool memo = FMultiLine->isChecked() && FLua->isChecked();
  // The caret stands where the text is and before it.
  QString before;
  int selectionStart = 0;
  if (memo) {
    const QTextCursor cursor = FMemo->textCursor();
    // Inserting replaces a selection, so the snippet begins at the selection's start and not
    // necessarily at the caret.
    selectionStart = cursor.selectionStart();
    before = FMemo->toPlainText().left(selectionStart);
  } else {
    selectionStart = FEdit->hasSelectedText() ? FEdit->selectionStart() : FEdit->cursorPosition();
    before = FEdit->text().left(selectionStart);
  }
  QString text = snippet;
  const qsizetype mark = text.indexOf(u' ');
  // The first blank becomes a null character for now, so that blanks added by the indent or the
  // prefix cannot be mistaken for the mark.
  if (mark >= 0) text[mark] = QChar(0);
  if (lines) {
    // Without a line break before the caret, lastIndexOf gives -1 and the line starts at 0. For
    // "x", a line break and two blanks, the line starts at 2 and each further line of the snippet
    // gets two blanks.
    const qsizetype lineStart = before.lastIndexOf(u'\n') + 1;
    qsizetype indentEnd = lineStart;
    while (indentEnd < before.size() && (before[indentEnd] == u' ' || before[indentEnd] == u'\t')) ++indentEnd;
    const QString indent = before.mid(lineStart, indentEnd - lineStart);
    if (!indent.isEmpty()) text.replace(u'\n', u'\n' + indent);
  } else if (!before.isEmpty() && !QStringLiteral("\t\n\r .").contains(before.back())) {
    // Keeps a one-line snippet apart from the word before it. After a dot nothing is added, so a
    // member name joins the object it belongs to.
    text.prepend(u' ');
  }
  // Looked up again because the additions above may have shifted the mark. With "a" before the
  // caret, the snippet "f( )" becomes " f( )" with its mark at 3; the caret goes to 1 + 3 + 1 = 5,
  // just behind the blank. Without a mark it stays after the inserted text.
  const qsizetype caret = text.indexOf(QChar(0));
  if (caret >= 0) text[caret] = u' ';
  if (memo) {
    QTextCursor cursor = FMemo->textCursor();
    cursor.insertText(text);
    if (caret >= 0) cursor.setPosition(selectionStart + int(caret) + 1);
    // textCursor returns a copy, so the field's caret moves only when the cursor is handed back.
    FMemo->setTextCursor(cursor);
  } else {
    FEdit->insert(text);
    if (caret >= 0) FEdit->setCursorPosition(selectionStart + int(caret) + 1);
  }
  // The snippets window had the keyboard: what the user types next goes to the caret.
  QWidget* target = memo ? static_cast<QWidget*>(FMemo) : FEdit;
  target->activateWindow();
  target->setFocus();
}
