#include "main/printing.h"

#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "coregui/routines/widget_routines.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/message_dialogs.h"
#include "coregui/uibase/usage_trace.h"
#include "graph/dx_view.h"
#include "graph/event_guard.h"
#include "main/desktop_file_info.h"
#include "main/form_part.h"
#include "main/main_form.h"
#include "services/page_setup.h"
#include "services/preview_form.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScopeGuard>
#include <QToolBar>

#include <exception>
#include <utility>

namespace {

const QString kPrintingSection = QStringLiteral("Printing");
const QString kPageSetupKey = QStringLiteral("Page setup");

// Graph plots reach printers as images at the device's resolution: 300 dpi keeps a page sharp
// at a tenth of the memory and time that 1200 dpi takes.
constexpr int32_t kPrintResolution = 300;

class TPrintingState : public QObject {
 public:
  explicit TPrintingState(QObject* owner) : QObject(owner) { printer.setResolution(kPrintResolution); }

  QPrinter printer{QPrinter::HighResolution};
  QPointer<TPreviewForm> preview;
  TPageTargetFactory targets;
  // While the commands redraw the preview themselves, its drawing failures come back to them.
  bool redrawing = false;
  std::exception_ptr redrawError;
};

TPrintingState& PrintingState(TLMSMainForm& form) { return FormPart<TPrintingState>(form); }

std::unique_ptr<TPageTarget> NewTarget(TPrintingState& state, QPrinter& printer, const TRect& pageRect) {
  return state.targets ? state.targets(printer, pageRect) : std::make_unique<TPrinterPageTarget>(printer, pageRect);
}

QPageLayout::Orientation ToLayout(TPageSetup::TPrinterOrientation orientation) {
  return orientation == TPageSetup::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

TPageSetup::TPrinterOrientation FromLayout(QPageLayout::Orientation orientation) {
  return orientation == QPageLayout::Landscape ? TPageSetup::poLandscape : TPageSetup::poPortrait;
}

// What printing and the preview use: the stored set-up, else landscape with the default margins.
void LoadPrintPageSetup(TPageSetup& setup) {
  if (!LoadStoredPageSetup(setup)) setup.FOrientation = TPageSetup::poLandscape;
}

// Draws on the printer the preview asks with: the main printer, or the one of its small pages.
void DrawPreviewPages(TLMSMainForm& form, TPrintingState& state, QPrinter& printer) {
  TPageSetup setup;
  LoadPrintPageSetup(setup);
  printer.setPageOrientation(ToLayout(setup.FOrientation));
  // The preview shows whole sheets, so the margins count from the paper's edges.
  printer.setFullPage(true);
  const TRect pageRect =
      PrintableRect(printer.width(), printer.height(), printer.logicalDpiX(), printer.logicalDpiY(), setup);
  PrintGraphPages(*form.View(), *NewTarget(state, printer, pageRect), 1, form.View()->GraphCount());
}

// A print to file goes beside the desktop, named after it; Qt's dialog would propose the home
// folder. A file the user chose before is kept, and so is the dialog's own proposal without a
// desktop file or for a measurement template, which lives among the program's files.
void ProposeFileBesideDesktop(TLMSMainForm& form, QPrintDialog& dialog, const QPrinter& printer) {
  const TKXFileInfo& desktop = DesktopFileInfo(form);
  if (!printer.outputFileName().isEmpty() || desktop.wsFileName.isEmpty() || desktop.bIsHiddenFile) return;
  // The dialog fills its file field from the printer only when the printer has a file, and
  // setting one would turn the printer from the default one to the PDF writer.
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  if (!field) return;
  const QFileInfo file(desktop.wsFileName);
  field->setText(
      QDir::toNativeSeparators(file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".pdf"))));
}

void RedrawPreview(TPrintingState& state) {
  if (!state.preview) return;
  state.redrawing = true;
  state.redrawError = nullptr;
  state.preview->PrintPreview->updatePreview();
  state.redrawing = false;
  if (std::exception_ptr error = std::exchange(state.redrawError, nullptr)) std::rethrow_exception(error);
}

void PreviewOrientationChanged(TLMSMainForm& form) {
  TPrintingState& state = PrintingState(form);
  TAppIniAccess ini;  // held until the change is on disk
  TPageSetup setup;
  LoadStoredPageSetup(setup);
  setup.FOrientation = FromLayout(state.preview->PrintPreview->orientation());
  StorePageSetup(setup);
  ini->UpdateFile();
}

}  // namespace

bool LoadStoredPageSetup(TPageSetup& setup) {
  TAppIniAccess ini;
  const QString text = ini->ReadString(kPrintingSection, kPageSetupKey, QString());
  if (text.isEmpty()) return false;
  HexToComponent(text, &setup);
  setup.setObjectName(QString());
  return true;
}

void StorePageSetup(const TPageSetup& setup) {
  TAppIniAccess ini;
  ini->WriteString(kPrintingSection, kPageSetupKey, ComponentToHex(&setup));
}

QPrinter& MainPrinter(TLMSMainForm& form) { return PrintingState(form).printer; }

TPreviewForm* PrintPreviewForm(TLMSMainForm& form) { return PrintingState(form).preview; }

void SetPageTargetFactory(TLMSMainForm& form, TPageTargetFactory factory) {
  PrintingState(form).targets = std::move(factory);
}

void PageSetup(TLMSMainForm& form) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.File.PageSetup"));
  TPrintingState& state = PrintingState(form);
  TAppIniAccess ini;  // held until the set-up is on disk
  QPrinter& printer = state.printer;
  // The dialog shows what its printer holds when it is made: millimetres, the stored margins and
  // orientation.
  QPageLayout layout = printer.pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  printer.setPageLayout(layout);
  TPageSetup setup;
  bool stored = false;
  try {
    stored = LoadStoredPageSetup(setup);
    if (stored) {
      setup.AssignTo(printer);
      printer.setPageOrientation(ToLayout(setup.FOrientation));
    }
  } catch (const std::exception&) {
    stored = true;  // an unreadable set-up is passed over; the printer keeps its own
  }
  if (!stored) printer.setPageOrientation(QPageLayout::Landscape);

  QPageSetupDialog dialog(&printer, &form);
  if (DialogPresenter().ExecuteDialog(dialog)) {
    setup.FOrientation = FromLayout(printer.pageLayout().orientation());
    setup.Assign(printer);
    StorePageSetup(setup);
  }
  ini->UpdateFile();
  RedrawPreview(state);
}

void PrintGraphs(TLMSMainForm& form, int32_t tag) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.File.Print"));
  TPrintingState& state = PrintingState(form);
  bool cancelled = false;
  // A print started from the preview closes it, also after a failure.
  const auto closePreview = qScopeGuard([&state, &cancelled] {
    if (!cancelled && state.preview) state.preview->done(QDialog::Accepted);
  });
  TPageSetup setup;
  LoadPrintPageSetup(setup);
  QPrinter& printer = state.printer;
  printer.setPageOrientation(state.preview ? state.preview->PrintPreview->orientation() : ToLayout(setup.FOrientation));

  TDXView& view = *form.View();
  int32_t fromPage = 1, toPage = view.GraphCount();
  if (tag == 1) {
    QPrintDialog dialog(&printer, &form);
    ProposeFileBesideDesktop(form, dialog, printer);
    if (toPage >= 1) {
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
      dialog.setMinMax(1, toPage);
      dialog.setFromTo(1, toPage);
    }
    if (!DialogPresenter().ExecuteDialog(dialog)) {
      cancelled = true;
      return;
    }
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
      fromPage = dialog.fromPage();
      toPage = dialog.toPage();
    }
  } else {
    printer.setCopyCount(1);
  }

  // The printable area of the paper, less the margins.
  printer.setFullPage(false);
  printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
  const TRect pageRect =
      PrintableRect(printer.width(), printer.height(), printer.logicalDpiX(), printer.logicalDpiY(), setup);
  PrintGraphPages(view, *NewTarget(state, printer, pageRect), fromPage, toPage);
}

void PrintPreview(TLMSMainForm& form) {
  TUsageStatistics::Trace(QStringLiteral("MainMenu.File.PrintPreview"));
  TPrintingState& state = PrintingState(form);
  auto preview = std::make_unique<TPreviewForm>(&form, &state.printer);
  state.preview = preview.get();
  preview->setWindowTitle(UIString(KXID_PRINT_PREVIEW));
  QObject::connect(preview->PrintPreview, &QPrintPreviewWidget::paintRequested, preview.get(),
                   [&form, &state](QPrinter* target) {
                     try {
                       DrawPreviewPages(form, state, target ? *target : state.printer);
                     } catch (const std::exception& e) {
                       if (state.redrawing)
                         state.redrawError = std::current_exception();
                       else
                         ShowExceptionMessage(e);
                     }
                   });
  RedrawPreview(state);

  for (const char* field : {"FAcPrintDialog", "FAcPageSetup"})
    if (TKXAction* action = form.FindAction(QString::fromLatin1(field))) preview->FPrintToolbar->addAction(action);
  preview->FPrintToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  preview->OnOrientationChanged = [&form] { ReportExceptions([&form] { PreviewOrientationChanged(form); }); };
  DialogPresenter().ExecuteDialog(*preview);
}

void InstallPrintingCommands(TLMSMainForm& form) {
  auto bind = [&form](const char* field, std::function<void()> command) {
    if (TKXAction* action = form.FindAction(QString::fromLatin1(field)))
      QObject::connect(action, &QAction::triggered, &form,
                       [command = std::move(command)] { ReportExceptions(command); });
  };
  bind("FAcPageSetup", [&form] { PageSetup(form); });
  // Both print actions run one command; their tag tells it whether to ask.
  for (const char* field : {"FAcPrintDialog", "FAcPrintDirect"})
    if (TKXAction* action = form.FindAction(QString::fromLatin1(field)))
      bind(field, [&form, action] { PrintGraphs(form, action->property("tag").toInt()); });
  bind("FAcPrintPreview", [&form] { PrintPreview(form); });
}
