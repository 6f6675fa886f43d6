/*
 * Translates window events into calls of the owner's hooks, so a close request, a change of pixel
 * density and the destruction each reach the meter.
 */
#include "sinks/meters/meter_form.h"

#include <QCloseEvent>
#include <QScreen>

#include <cmath>

#include "coregui/uibase/message_dialogs.h"

TMeterForm::~TMeterForm() {
  // The hook runs from a local, so it stays alive even if it resets OnDestroying.
  if (const std::function<void()> destroying = std::move(OnDestroying)) destroying();
}

const TPublishedClass* TMeterForm::PublishedClass() const {
  static const TPublishedClass cls = [] {
    TPublishedClass c(QStringLiteral("TMeterForm"));
    c.Publish<TMeterForm>().Method("FormToFront", &TMeterForm::FormToFront);
    return c;
  }();
  return &cls;
}

void TMeterForm::FormToFront() {
  show();
  raise();
  activateWindow();
}

void TMeterForm::closeEvent(QCloseEvent* event) {
  if (!OnCloseQuery) {
    TOwnForm::closeEvent(event);
    return;
  }
  // Refused first, so the refusal stands even when the hook throws; exceptions must not pass
  // through Qt's event loop.
  event->ignore();
  try {
    OnCloseQuery();
  } catch (const std::exception& e) {
    ShowExceptionMessage(e);
  }
}

bool TMeterForm::event(QEvent* event) {
  const bool handled = TOwnForm::event(event);
  if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) {
    const QScreen* on = screen();
    const int32_t ppi = on ? int32_t(std::lround(on->logicalDotsPerInch())) : 96;
    // The field starts at 0, so the first Show reports the density too; a later move between two
    // 96 ppi screens stays silent.
    if (ppi != FScreenPixelsPerInch) {
      FScreenPixelsPerInch = ppi;
      if (OnPixelsPerInchChanged) {
        try {
          OnPixelsPerInchChanged(ppi);
        } catch (const std::exception& e) {
          ShowExceptionMessage(e);
        }
      }
    }
  }
  return handled;
}
