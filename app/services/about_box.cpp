#include "services/about_box.h"

#include "core/resources/kx_strings.h"
#include "coregui/uibase/link_opening.h"
#include "objectmodel/routines/general_routines.h"

#include <libkorvex-core.h>
#include <libkorvex-hw.h>
#include <libkorvex-m.h>
#include <libkorvex-nw.h>
#include <libkorvex-tp.h>
#include <libkorvex-usb.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr uint32_t kCompanyName = 0x100000, kCaption = 0x100001, kProductName = 0x100002, kVersion = 0x100004,
                   kCopyright = 0x100005, kWebAddress = 0x100006, kEmailAddress = 0x100007, kOK = 0x10001C,
                   kContacts = 0x10056E;

// Every library's version record has the same layout.
template <typename Version>
QString VersionText(const Version* version) {
  if (!version) return {};
  return QStringLiteral("%1.%2.%3.%4%5")
      .arg(version->major)
      .arg(version->minor)
      .arg(version->patch)
      .arg(version->build)
      .arg(version->extra ? QString::fromUtf8(version->extra) : QString());
}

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
          QStringLiteral("libkorvex-core ") + VersionText(korvex_core_get_version()),
          QStringLiteral("libkorvex-hw ") + VersionText(korvex_hw_get_version()),
          QStringLiteral("libkorvex-m ") + VersionText(korvex_m_get_version()),
          QStringLiteral("libkorvex-nw ") + VersionText(korvex_nw_get_version()),
          QStringLiteral("libkorvex-tp ") + VersionText(korvex_tp_get_version()),
          QStringLiteral("libkorvex-usb ") + VersionText(korvex_usb_get_version())};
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
