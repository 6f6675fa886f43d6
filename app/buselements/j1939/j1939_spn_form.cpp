/*
 * Wraps the chooser frame in a modal dialog and hands the checked rows to the caller. The
 * constructor wires the buttons, showing the form triggers the query, and OK copies the pairs out
 * of the frame's model. The preferred groups therefore have to be set before the form is shown.
 * The file question for INI definitions goes through the same dialog presenter.
 */
#include "buselements/j1939/j1939_spn_form.h"

#include "buselements/j1939/j1939_spn_frame.h"
#include "buselements/j1939/j1939_spn_model.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TJ1939SPNForm::TJ1939SPNForm(QWidget* AOwner) : QDialog(AOwner) {
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  resize(837, 641);
  // Creating the frame opens the parameter database, so an EJ1939Database leaves the constructor
  // from here.
  J1939SPNSelectFrame1 = new TJ1939SPNSelectFrame(this);
  pnlBottom = new QWidget(this);
  pnlBottom->setFixedHeight(40);
  btOK = new QPushButton(UIString(KXID_OK), pnlBottom);
  btOK->setDefault(true);
  btCancel = new QPushButton(UIString(KXID_CANCEL), pnlBottom);
  auto* buttons = new QHBoxLayout(pnlBottom);
  buttons->addStretch(1);
  buttons->addWidget(btOK);
  buttons->addWidget(btCancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(J1939SPNSelectFrame1, 1);
  layout->addWidget(pnlBottom);

  J1939SPNSelectFrame1->chkOnlyPreferred->setText(UIString(KXID_ONLY_PREFERRED_PGNS));
  J1939SPNSelectFrame1->lblFilter->setText(UIString(KXID_FILTER) + QLatin1Char(':'));
  connect(btOK, &QPushButton::clicked, this, [this] {
    // Taken before accept() ends the dialog, so the pairs are ready when ExecuteJ1939SPNForm
    // returns. Cancel leaves the pairs of an earlier OK in place.
    FSelectedPairs = J1939SPNSelectFrame1->Model->SelectedPairs();
    accept();
  });
  connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
  SetMultiSelect(true);
}

bool TJ1939SPNForm::DatabasePresent() { return TJ1939SPNSelectFrame::DatabasePresent(); }

bool TJ1939SPNForm::MultiSelect() const { return J1939SPNSelectFrame1->Model->MultiSelect(); }

// Keeps the model's mode and the singular or plural title in step.
void TJ1939SPNForm::SetMultiSelect(bool value) {
  J1939SPNSelectFrame1->Model->SetMultiSelect(value);
  setWindowTitle(UIString(value ? KXID_CHOOSE_J1939_SPNS : KXID_CHOOSE_J1939_SPN));
}

void TJ1939SPNForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Checking the box refreshes the list; an already checked box refreshes it here.
  QCheckBox* box = J1939SPNSelectFrame1->chkOnlyPreferred;
  // Setting a box that is already checked emits no signal, hence the direct call. Either way the
  // list is queried once per show and starts with the preferred groups.
  if (box->isChecked())
    J1939SPNSelectFrame1->RefreshQuery();
  else
    box->setChecked(true);
}

bool ExecuteJ1939SPNForm(TJ1939SPNForm& form) { return DialogPresenter().ExecuteDialog(form); }

QString AskForSPNDefinitionFile() {
  QFileDialog dialog(nullptr, QString(), QString(), QStringLiteral("INI Files (*.ini)"));
  // Qt wants this option set before the other properties of the dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(QStringLiteral("ini"));
  if (!DialogPresenter().ExecuteDialog(dialog) || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}
