/*
 * Lays out a column of buttons beside a text memo that takes the remaining width. The buttons act
 * on the memo alone; lines come from outside through Memo(), and OnDestroy tells the owner when
 * the frame goes.
 */
#include "services/dbg_log_frame.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Falls back to the English word when the string table has no text, so no button is blank.
QString DbgLogButtonText(uint32_t id, const char* english) {
  const QString text = UIString(id);
  return text.isEmpty() ? QString::fromLatin1(english) : text;
}

}  // namespace

TDbgLogFrame::TDbgLogFrame(QWidget* AOwner) : QFrame(AOwner), FMemo(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("DbgLogFrame"));
  auto* pnlLeft = new QWidget(this);
  pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
  auto* buttons = new QVBoxLayout(pnlLeft);
  buttons->setContentsMargins(2, 2, 2, 2);
  const struct {
    const char* name;
    uint32_t text;
    const char* english;
    void (TDbgLogFrame::*click)();
  } kButtons[] = {{"btClear", KXID_CLEAR, "Clear", &TDbgLogFrame::btClearClick},
                  {"btCopy", KXID_COPY, "Copy", &TDbgLogFrame::btCopyClick},
                  {"btLine", KXID_LINE, "Line", &TDbgLogFrame::btLineClick}};
  // Each row supplies name, caption and handler; a further button needs just a row and its method.
  for (const auto& b : kButtons) {
    auto* button = new QPushButton(DbgLogButtonText(b.text, b.english), pnlLeft);
    button->setObjectName(QString::fromLatin1(b.name));
    connect(button, &QPushButton::clicked, this, b.click);
    buttons->addWidget(button);
  }
  buttons->addStretch();

  FMemo->setObjectName(QStringLiteral("Memo"));
  // Lines of a log line up only in a fixed pitch; the screen's scaling sizes it.
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // The settings above are only requests; QFontInfo tells which font was really found.
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  FMemo->setFont(font);
  FMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pnlLeft);
  layout->addWidget(FMemo, 1);
}

TDbgLogFrame::~TDbgLogFrame() {
  // Runs before the base destructors, so the handler can still use the frame as a widget.
  if (OnDestroy) OnDestroy(this);
}

void TDbgLogFrame::btClearClick() { FMemo->clear(); }

void TDbgLogFrame::btCopyClick() {
  // copy() takes only the selection; the text stays selected afterwards.
  FMemo->selectAll();
  FMemo->copy();
}

void TDbgLogFrame::btLineClick() {
  FMemo->appendPlainText(QString(80, u'='));
  FMemo->appendPlainText(QString());
}
