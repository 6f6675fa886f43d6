#include "services/about_box.h"

#include "arrays/lib_korvex_m.h"
#include "core/resources/kx_strings.h"
#include "core/routines/library_version_text.h"
#include "coregui/uibase/link_opening.h"
#include "objectmodel/routines/general_routines.h"
#include "services/library_versions.h"


#include <libkorvex-hw.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kCompanyName = 0x100000, kCaption = 0x100001, kProductName = 0x100002, kVersion = 0x100004,
                   kCopyright = 0x100005, kWebAddress = 0x100006, kEmailAddress = 0x100007, kOK = 0x10001C,
                   kContacts = 0x10056E;

QLabel* LinkLabel(const QString& href, const QString& shown, QWidget* parent) {
  auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), shown.toHtmlEscaped()),
                           parent);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  label->setOpenExternalLinks(false);
  QObject::connect(label, &QLabel::linkActivated, label, [](const QString& link) { OpenURL(link); });
  return label;
}

}  // namespace

QStringList TAboutBox::VersionLines() {
  return {UIString(kVersion) + u' ' + GetFileVersionStr(),
          QStringLiteral("libkorvex-core ") + GetLibKorvexCoreVersionStr(),
          QStringLiteral("libkorvex-hw ") + LibraryVersionText(korvex_hw_get_version()),
          QStringLiteral("libkorvex-m ") + GetLibKorvexMVersion(),
          QStringLiteral("libkorvex-nw ") + GetLibKorvexNWVersionStr(),
          QStringLiteral("libkorvex-tp ") + GetLibKorvexTPVersionStr(),
          QStringLiteral("libkorvex-usb ") + GetLibKorvexUSBVersionStr()};
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(UIString(kCaption));
  auto* layout = new QVBoxLayout(this);

  ProductName = new QLabel(UIString(kProductName), this);
  QFont bold = ProductName->font();
  bold.setBold(true);
  ProductName->setFont(bold);
  layout->addWidget(ProductName);

  const QStringList versions = VersionLines();
  Versions = new QPlainTextEdit(versions.join(u'\n'), this);
  Versions->setReadOnly(true);
  Versions->setFixedHeight((versions.size() + 1) * Versions->fontMetrics().lineSpacing() + 8);
  layout->addWidget(Versions);

  const QString company = UIString(kCompanyName);
  const QString copyright = UIString(kCopyright);
  Copyright = new QLabel(copyright, this);
  Copyright->setVisible(company.contains(QStringLiteral("Korvex")));
  layout->addWidget(Copyright);
  CompanyName = new QLabel(company, this);
  CompanyName->setVisible(!copyright.contains(company));
  layout->addWidget(CompanyName);

  const QString web = UIString(kWebAddress);
  const QString mail = UIString(kEmailAddress);
  WebSite = LinkLabel(web, web, this);
  Email = LinkLabel(QStringLiteral("mailto:") + mail, mail, this);
  layout->addWidget(WebSite);
  layout->addWidget(Email);

  Memo1 = new QPlainTextEdit(UIString(kContacts), this);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(Memo1);

  auto* buttons = new QDialogButtonBox(this);
  OKButton = buttons->addButton(UIString(kOK), QDialogButtonBox::AcceptRole);
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  OKButton->setFocus();
}
