/*
 * Fills and lays out the About dialog and runs its logo as a cycle of two timers. Showing the
 * dialog puts up the first picture and starts NextImageTimer, which chooses the next picture and
 * hands over to DissolveTimer; ten passes of that copy LogoImage into FShownImage by columns, then
 * NextImageTimer starts again. Closing the dialog stops both timers. Typing a fixed key sequence
 * replaces the texts, after which the layout is computed again, since the heights depend on the
 * texts.
 */
#include "services/about_box.h"

#include "arrays/lib_korvex_m.h"
#include "binding/libkorvex_api.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/library_version_text.h"
#include "coregui/uibase/dpi_scaling.h"
#include "coregui/uibase/link_opening.h"
#include "coregui/uibase/message_dialogs.h"
#include "objectmodel/routines/general_routines.h"
#include "services/library_versions.h"

#include <QFontInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <iterator>

// A static library's resources are registered by hand, once; outside any namespace, where the
// resource compiler defines its function.
static QImage AboutPicture(const QString& name) {
  // The static's initialiser runs on the first call, before the picture is opened below. Without
  // the registration the path would not be found and the QImage would be null.
  static const bool registered = [] {
    Q_INIT_RESOURCE(about_pictures);
    return true;
  }();
  (void)registered;
  return QImage(QStringLiteral(":/") + name);
}

namespace {

// The pictures appear in this order, and showEvent takes the length of the cycle from the array's
// size.
const char* const kAboutImages[] = {"ABOUT_KORVEX", "ABOUT_SCOPE", "ABOUT_SPECTR",
                                    "ABOUT_VOLT",   "ABOUT_TRANS", "ABOUT_FUNC"};
constexpr Qt::Key kMakerKeys[] = {Qt::Key_K, Qt::Key_O, Qt::Key_R, Qt::Key_V, Qt::Key_E, Qt::Key_X};
constexpr int32_t kPictureWidth = 500, kPictureHeight = 312;
// A dissolve takes ten passes of 30 ms, about 0.3 seconds, and follows 3 seconds of rest.
constexpr int32_t kNextImageIntervalMs = 3000, kDissolveIntervalMs = 30;

QLabel* AboutLinkLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // With this off, a click emits linkActivated instead of opening the link directly, so that
  // OpenLink can report a failure.
  label->setOpenExternalLinks(false);
  return label;
}

// The height of one line of text in the font: its pixel height taken as points.
int32_t LineMeasure(const QFont& font) { return int32_t(std::abs(QFontInfo(font).pixelSize() * 96 / 72)); }

// Scales to exactly the given size without keeping the aspect ratio, on white because RGB32 has no
// transparency. Pictures made for the same size match column for column, which the dissolve relies
// on.
QImage StretchedPicture(const char* name, const QSize& size) {
  QImage stretched(size, QImage::Format_RGB32);
  stretched.fill(Qt::white);
  QPainter painter(&stretched);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(stretched.rect(), AboutPicture(QString::fromLatin1(name)));
  return stretched;
}

}  // namespace

// Each entry becomes one line of Versions, and DoAlign derives that box's height from the line
// count, so an added entry gets its room without a change there.
QStringList TAboutBox::VersionLines() {
  return {UIString(KXID_VERSION) + u' ' + GetFileVersionStr(),
          QStringLiteral("libkorvex-core ") + GetLibKorvexCoreVersionStr(),
          QStringLiteral("libkorvex-hw ") + LibraryVersionText(LibKorvex().get_version()),
          QStringLiteral("libkorvex-m ") + GetLibKorvexMVersion(),
          QStringLiteral("libkorvex-nw ") + GetLibKorvexNWVersionStr(),
          QStringLiteral("libkorvex-tp ") + GetLibKorvexTPVersionStr(),
          QStringLiteral("libkorvex-usb ") + GetLibKorvexUSBVersionStr()};
}

// The text column starts at 524: margins of 8 and 8, the picture's 500 and another 8. The name's
// room also holds the two margins on the right, so the minimum of 208, reached up to 26
// characters, leaves 192 for text. A name of 30 characters gives 240 + 524 = 764.
int32_t TAboutBox::ClientWidthFor(const QString& productName) {
  const int32_t nameRoom = 8 * int32_t(productName.size());
  return std::max(nameRoom, 208) + 524;
}

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner),
      Bevel1(new QFrame(this)),
      ProgramIcon(new QLabel(this)),
      ProductName(new QLabel(this)),
      Versions(new QPlainTextEdit(this)),
      Copyright(new QLabel(this)),
      WebSite(AboutLinkLabel(this)),
      Email(AboutLinkLabel(this)),
      Memo1(new QPlainTextEdit(this)),
      DissolveTimer(new QTimer(this)),
      NextImageTimer(new QTimer(this)),
      CompanyName(new QLabel(this)),
      OKButton(new QPushButton(UIString(KXID_OK), this)) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(UIString(KXID_ABOUT));
  Bevel1->setFrameShape(QFrame::Panel);
  Bevel1->setFrameShadow(QFrame::Sunken);
  // The size given here stays; DoAlign moves the button to the bottom centre.
  OKButton->setGeometry(ScaleForDpi(161), ScaleForDpi(216), ScaleForDpi(118), ScaleForDpi(27));
  OKButton->setDefault(true);
  OKButton->setAutoDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  OKButton->setFocus();
  QFont bold = ProductName->font();
  bold.setBold(true);
  ProductName->setFont(bold);
  Versions->setReadOnly(true);
  Versions->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Versions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Versions->setPlainText(VersionLines().join(u'\n'));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setFrameShape(QFrame::NoFrame);
  connect(WebSite, &QLabel::linkActivated, this, &TAboutBox::OpenLink);
  connect(Email, &QLabel::linkActivated, this, &TAboutBox::OpenLink);
  DissolveTimer->setInterval(kDissolveIntervalMs);
  NextImageTimer->setInterval(kNextImageIntervalMs);
  connect(NextImageTimer, &QTimer::timeout, this, &TAboutBox::NextImageTimerTimer);
  connect(DissolveTimer, &QTimer::timeout, this, &TAboutBox::DissolveTimerTimer);
  // The texts must be in place before the lines below, which read the company name and take the
  // window's width from the product name.
  FillTexts(UIString(KXID_PRODUCT_NAME), UIString(KXID_COMPANY_NAME), UIString(KXID_COPYRIGHT),
            UIString(KXID_WEB_ADDRESS), UIString(KXID_EMAIL_ADDRESS), UIString(KXID_CONTACT_TEXTS));
  Copyright->setVisible(CompanyName->text().contains(QStringLiteral("Korvex")));
  // The size comes before DoAlign, which works from width() and height().
  setFixedSize(ScaleForDpi(ClientWidthFor(ProductName->text())), ScaleForDpi(395));
  DoAlign();
}

void TAboutBox::FillTexts(const QString& productName, const QString& company, const QString& copyright,
                          const QString& web, const QString& mail, const QString& contacts) {
  ProductName->setText(productName);
  CompanyName->setText(company);
  Copyright->setText(copyright);
  CompanyName->setVisible(!copyright.contains(company));
  // The label shows rich text, so characters such as & and quotes are escaped to keep an address
  // from breaking the markup. Both %1 marks take the same address.
  WebSite->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(web.toHtmlEscaped()));
  Email->setText(QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(mail.toHtmlEscaped()));
  Memo1->setPlainText(contacts);
  Memo1->show();
}

// Places the picture on the left and stacks the texts to its right, each starting where the one
// before ended. It must run again whenever a text or the visibility of CompanyName changes.
void TAboutBox::DoAlign() {
  const int32_t m = ScaleForDpi(8), g = ScaleForDpi(1);
  Bevel1->setGeometry(m, m, width() - 2 * m, height() - 3 * m - OKButton->height());
  OKButton->move((width() - OKButton->width()) / 2, height() - m - OKButton->height());
  const QRect picture(Bevel1->x() + m, Bevel1->y() + m, ScaleForDpi(kPictureWidth), ScaleForDpi(kPictureHeight));
  ProgramIcon->setGeometry(picture);
  // QRect::right() is the last column inside the rectangle, hence the + 1 here and in the lines
  // below.
  const int32_t left = picture.right() + 1 + m;
  const int32_t textWidth = Bevel1->geometry().right() + 1 - m - left;
  int32_t top = picture.top();
  auto place = [&](QWidget* control, int32_t height) {
    control->setGeometry(left, top, textWidth, height);
    top += height + g;
  };
  place(ProductName, LineMeasure(ProductName->font()));
  // One line height more than the text has: seven versions get eight.
  place(Versions, int32_t(Versions->document()->blockCount() + 1) * LineMeasure(Versions->font()));
  place(Copyright, int32_t(Copyright->text().count(u'\n') + 1) * LineMeasure(Copyright->font()));
  // Asks isHidden, not isVisible: the constructor comes here before the dialog is shown, when
  // isVisible is false for every child. A hidden company takes up no room.
  if (!CompanyName->isHidden()) place(CompanyName, LineMeasure(CompanyName->font()));
  place(WebSite, LineMeasure(WebSite->font()));
  place(Email, LineMeasure(Email->font()));
  top += g;
  // The contact texts get what is left down to 20 pixels below the picture, and a height of 0
  // instead of a negative one when the lines above use it up.
  Memo1->setGeometry(left, top, textWidth, std::max(0, picture.bottom() + 1 + 20 - top));
}

void TAboutBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  nMaxFrames = int32_t(std::size(kAboutImages));
  ShowFirstImage();
  NextImageTimer->start();
}

void TAboutBox::ShowFirstImage() {
  byActiveImage = 1;
  LogoImage = StretchedPicture(kAboutImages[0], ProgramIcon->size());
  // Both images share their pixels until DissolveTimerTimer paints into FShownImage; QImage then
  // makes its own copy, and LogoImage stays as it is.
  FShownImage = LogoImage;
  ProgramIcon->setPixmap(QPixmap::fromImage(FShownImage));
}

void TAboutBox::NextImageTimerTimer() {
  // QTimer repeats by default, so it is stopped here to keep a further picture from being chosen
  // during the dissolve.
  NextImageTimer->stop();
  byCurrentPixel = 0;
  // The number is 1-based and wraps: 1 % 6 + 1 = 2 and 6 % 6 + 1 = 1. The array index is therefore
  // one less.
  byActiveImage = uint8_t(byActiveImage % nMaxFrames + 1);
  LogoImage = StretchedPicture(kAboutImages[byActiveImage - 1], ProgramIcon->size());
  bDissolveComplete = false;
  // Each pass of the dissolve timer brings in every tenth column; the last one restarts the cycle.
  DissolveTimer->start();
}

void TAboutBox::DissolveTimerTimer() {
  // A call that comes after done() has stopped the timer must not start the cycle again.
  if (!DissolveTimer->isActive()) return;
  DissolveTimer->stop();
  // Columns can be copied one to one only between images of equal size; otherwise the new picture
  // is taken over at once.
  if (FShownImage.size() != LogoImage.size()) FShownImage = LogoImage.copy();
  {
    // The enclosing block ends the painter before FShownImage is turned into a pixmap.
    QPainter painter(&FShownImage);
    // Pass n draws the columns n, n + 10, n + 20 and so on: pass 3 draws 3, 13, 23.
    for (int32_t x = byCurrentPixel; x < FShownImage.width() - 1; x += 10)
      painter.drawImage(QPoint(x, 0), LogoImage, QRect(x, 0, 1, LogoImage.height() - 1));
  }
  ProgramIcon->setPixmap(QPixmap::fromImage(FShownImage));
  // Compares the value before the increment, so passes 0 to 8 start the timer again and pass 9,
  // the tenth, completes the picture.
  bDissolveComplete = byCurrentPixel++ >= 9;
  if (bDissolveComplete)
    NextImageTimer->start();
  else
    DissolveTimer->start();
}

// QDialog's accept and reject both end here, so the OK button and Escape stop the timers alike.
// The next showEvent starts them again.
void TAboutBox::done(int result) {
  DissolveTimer->stop();
  NextImageTimer->stop();
  bDissolveComplete = true;
  QDialog::done(result);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
  // Shift alone is no key of the sequence, which may be typed in either case.
  const bool modifierOnly = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                            event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta;
  if (!modifierOnly) {
    // nKeyIndex is the 1-based number of the key expected next. A match moves it on, and the sixth
    // match makes it 7, above the array's size, which completes the sequence.
    if (event->key() != kMakerKeys[nKeyIndex - 1]) {
      nKeyIndex = 1;
    } else if (++nKeyIndex > int32_t(std::size(kMakerKeys))) {
      nKeyIndex = 1;
      ShowFirstImage();
      FillTexts(QStringLiteral("Lumetra"), QStringLiteral("Korvex Measurement Systems"),
                QStringLiteral("Copyright (c) Korvex Measurement Systems"),
                QStringLiteral("https://www.korvex.example"), QStringLiteral("info@korvex.example"),
                QStringLiteral("Korvex Measurement Systems\nMeetstraat 12, 1234 AB Delft\n"
                               "Telephone +31 15 000 0000\nFax +31 15 000 0001"));
      // The constructor may have hidden this line, depending on the company name.
      Copyright->show();
      DoAlign();
    }
  }
  // The key is passed on in every case, so that Escape and Enter keep working as in any QDialog.
  QDialog::keyPressEvent(event);
}

void TAboutBox::OpenLink(const QString& link) {
  // The desktop services tell only whether something opened the link.
  if (!OpenURLWithSystem(QUrl(link))) MessageDlgText(QStringLiteral("Error: No browser"), TMessageKind::Error);
}
