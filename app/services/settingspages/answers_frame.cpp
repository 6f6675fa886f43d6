/*
 * Lists stored answers as check box rows and lets the user delete some of them. DoLoad reads the
 * INI section into FAnswerSection and makes one tree row per line, in the same order.
 * RemoveChecked takes a row and its line away together, and DoSave rewrites the section from the
 * lines that remain. Row i has to stay line i throughout, so the tree must not be sorted and no
 * line may be left without a row.
 */
#include "services/settingspages/answers_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/mem_ini_file.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/speed_button_glyphs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

const QString kAnswersSection = QStringLiteral("Answers");
constexpr int32_t kAnswersHelpContext = 787;

// The question and answer of an "ids=result" line; none when it cannot be read.
std::optional<std::pair<QString, QString>> AnswerRow(const QString& line) {
  // Exactly one equals sign is accepted. "101,102=6" gives texts 101 and 102 on two lines as the
  // question and the Yes text as the answer. An empty, negative or non-numeric id, as in "101,=6",
  // makes the whole line unreadable.
  const QStringList parts = line.split(QLatin1Char('='));
  if (parts.size() != 2) return std::nullopt;
  bool ok = false;
  const int32_t result = parts[1].trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  QStringList question;
  for (const QString& id : parts[0].split(QLatin1Char(','))) {
    const uint32_t textId = id.trimmed().toUInt(&ok);
    if (!ok) return std::nullopt;
    question << UIString(textId);
  }
  return std::make_pair(question.join(QLatin1Char('\n')), ModalResultText(result));
}

}  // namespace

// A value that is not in the table, such as 8, gives the text for undefined.
QString ModalResultText(int32_t result) {
  static const std::pair<int32_t, uint32_t> kTexts[] = {
      {1, KXID_OK},  {2, KXID_CANCEL}, {3, KXID_ABORT}, {4, KXID_RETRY},      {5, KXID_IGNORE},
      {6, KXID_YES}, {7, KXID_NO},     {12, KXID_ALL},  {13, KXID_NO_TO_ALL}, {14, KXID_YES_TO_ALL}};
  for (const auto& [value, id] : kTexts)
    if (value == result) return UIString(id);
  return UIString(KXID_UNDEFINED);
}

TAnswersFrame::TAnswersFrame(QWidget* parent) : TSettingsFrame(parent) {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  FAnswerTree = new QTreeWidget(page);
  FAnswerTree->setObjectName(QStringLiteral("AnswerTree"));
  FAnswerTree->setColumnCount(3);
  FAnswerTree->setHeaderLabels({QString(), UIString(KXID_MESSAGE_BALLOON), UIString(KXID_ANSWER)});
  FAnswerTree->setRootIsDecorated(false);
  // Questions made of several ids take several lines, so each row needs its own height.
  FAnswerTree->setUniformRowHeights(false);
  FAnswerTree->setWordWrap(true);
  FAnswerTree->setColumnWidth(1, 240);
  QHeaderView* header = FAnswerTree->header();
  header->setSectionsMovable(true);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(1, QHeaderView::Stretch);
  header->setSectionsClickable(true);
  const QFontMetrics metrics(header->font());
  // The widest caption sets the least width of all columns, with room for the style's margin on
  // both sides. With a style margin of 3 and a widest caption of 50 pixels this is 50 + 2 * 4 + 4
  // = 62.
  const int32_t margin = FAnswerTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
  int32_t least = 0;
  for (int32_t column = 0; column < 3; ++column)
    least = std::max(least, metrics.horizontalAdvance(FAnswerTree->headerItem()->text(column)) + 2 * margin + 4);
  header->setMinimumSectionSize(least);
  connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
    // The signal carries the logical index, so this stays the check box column after the user has
    // moved the columns.
    if (column == 0) ToggleAllChecks();
  });
  layout->addWidget(FAnswerTree, 1);

  auto* buttons = new QVBoxLayout;
  btRemove = new QToolButton(page);
  btRemove->setObjectName(QStringLiteral("btRemove"));
  btRemove->setAutoRaise(true);
  btRemove->setIcon(GlyphRemove());
  btRemove->setToolTip(UIString(KXID_DELETE));
  connect(btRemove, &QToolButton::clicked, this, &TAnswersFrame::RemoveChecked);
  buttons->addWidget(btRemove);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  setWidget(page);
  setWidgetResizable(true);
  SetHelpContext(kAnswersHelpContext);
}

void TAnswersFrame::DoLoad(TMemIniFile& ini) {
  FAnswerSection = ini.ReadSectionValues(kAnswersSection);
  FAnswerTree->clear();
  for (const QString& line : FAnswerSection) {
    auto* item = new QTreeWidgetItem(FAnswerTree);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    if (const auto row = AnswerRow(line)) {
      item->setText(1, row->first);
      item->setText(2, row->second);
    } else {
      // An unreadable line still gets a row. It keeps rows and lines in step and lets the user
      // remove the entry.
      item->setText(1, UIString(KXID_ENTER_VALID_NUMBERS));
    }
  }
}

void TAnswersFrame::DoSave(TMemIniFile& ini) {
  // Writing alone would leave the entries of removed rows in the INI, so the section is emptied
  // first.
  ini.EraseSection(kAnswersSection);
  for (const QString& line : FAnswerSection) {
    const qsizetype split = line.indexOf(QLatin1Char('='));
    // Lines without an equals sign or with nothing before it have no key and are dropped. The
    // split is at the first sign: "a=b=c" is written back as key "a" with value "b=c", although
    // its row shows no question.
    if (split <= 0) continue;
    ini.WriteString(kAnswersSection, line.left(split), line.mid(split + 1));
  }
}

void TAnswersFrame::RemoveChecked() {
  // Going from the last row down keeps the indexes still to be visited valid. With rows 0 and 2 of
  // three checked, row 2 goes first and row 0 is still row 0. The taken item belongs to this code
  // and has to be deleted. The INI does not change until DoSave.
  for (int32_t i = FAnswerTree->topLevelItemCount() - 1; i >= 0; --i) {
    if (FAnswerTree->topLevelItem(i)->checkState(0) == Qt::Unchecked) continue;
    delete FAnswerTree->takeTopLevelItem(i);
    FAnswerSection.removeAt(i);
  }
}

void TAnswersFrame::ToggleAllChecks() {
  // The state of all rows is settled before any is changed. With one of three rows checked, the
  // first click clears it and the next checks all three.
  bool anyChecked = false;
  for (int32_t i = 0; i < FAnswerTree->topLevelItemCount(); ++i)
    anyChecked = anyChecked || FAnswerTree->topLevelItem(i)->checkState(0) != Qt::Unchecked;
  for (int32_t i = 0; i < FAnswerTree->topLevelItemCount(); ++i)
    FAnswerTree->topLevelItem(i)->setCheckState(0, anyChecked ? Qt::Unchecked : Qt::Checked);
}
