/*
 * Shows a battery's charge, charger state and remaining time on a toolbar item, with an icon
 * composed from a picture and a charge bar. Bind picks the battery, SetBattery moves the change
 * handler from the old battery to the new one, and BatteryChanged turns the battery's values into
 * caption, hint and image index. UpdateIcon then paints from the stored charge and charger flag,
 * not from the battery. For several batteries ShowInfo builds a menu whose entries are items of
 * the same class, one per member.
 */
#include "toolbars/battery_item.h"

#include "binding/batteries.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "objectmodel/values/text_format.h"
#include "signals/demo_interfaces.h"
#include "signals/signal_interfaces.h"

#include "coregui/objects/image_list.h"

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace {

constexpr int32_t kImageMultipleCharging = 98, kImageMultiple = 97, kImageCharging = 100, kImageBattery = 99;
// Demo models that stand for battery-powered instruments.
constexpr std::array<int32_t, 7> kBatteryDemoTypes = {7, 9, 15, 17, 19, 21, 23};

bool IsBatteryDemo(IInterface* object) {
  const ComPtr<IDemoInstrument> demo = QueryAs<IDemoInstrument>(object);
  if (!demo) return false;
  const int32_t type = int32_t(demo->GetScopeType());
  return std::find(kBatteryDemoTypes.begin(), kBatteryDemoTypes.end(), type) != kBatteryDemoTypes.end();
}

// Windows blue-green-red values.
const QColor kChargeLow = QColor(0xFF, 0x00, 0x00), kChargeCharging = QColor(0x00, 0xBF, 0xFF);
const QColor kChargeGood = QColor(0x32, 0xCD, 0x32);
// The low limit is inclusive and the full limit exclusive: without the charger 5 is red and 6
// green, with it 94 is blue and 95 green. A charge of 3 with the charger connected is blue, not
// red.
constexpr int32_t kChargeLowLimit = 5, kChargeFullLimit = 95;

void DrawChargeBar(QPainter& painter, QSize size, int32_t charge, bool chargerConnected, bool multiple) {
  const int w = size.width(), h = size.height();
  QColor colour = kChargeGood;
  if (!chargerConnected && charge <= kChargeLowLimit)
    colour = kChargeLow;
  else if (chargerConnected && charge < kChargeFullLimit)
    colour = kChargeCharging;
  const bool step24 = h % 24 == 0;
  // The bar's full height and bottom margin depend on the image height. At 24 pixels full is 24 -
  // 6 + 1 = 19 and the bottom 23; at 32 pixels they are 24 and 30.
  const int full = h - h / 4 + (step24 ? 1 : 0);
  // Rounds up, so that a small charge still shows: at full = 19, 1 % gives 118 / 100 = 1 pixel and
  // 50 % gives 1049 / 100 = 10.
  const int barHeight = (full * charge + 99) / 100;
  const int bottom = h - (step24 ? h / 24 : h / 16);
  const int top = bottom - barHeight;
  const int left = multiple ? 0 : w / 8;
  // Both layouts have the same bar width, only shifted: at 24 pixels a single battery's bar runs
  // from 3 to 21, a multiple one's from 0 to 18.
  const int right = multiple ? w - 2 * (w / 8) : w - w / 8;
  // A charge of 0 has no height and gets a line one pixel high instead.
  if (top == bottom)
    painter.fillRect(QRect(left, bottom - 1, right - left, 1), colour);
  else
    painter.fillRect(QRect(left, top, right - left, bottom - top), colour);
}

}  // namespace

QImage BatteryIconImage(const QImage& image, int32_t charge, bool chargerConnected, bool multiple) {
  QImage icon(image.size(), QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  if (charge >= 0) DrawChargeBar(painter, image.size(), charge, chargerConnected, multiple);
  // The picture goes on last, so the bar shows only where the picture is transparent.
  painter.drawImage(0, 0, image);
  return icon;
}

QString BatteryTimeText(int32_t minutes) {
  if (minutes < 0) return QStringLiteral("?");
  // Minutes take two digits after the hours: 65 gives "1h05m".
  if (minutes >= 60) return QString::asprintf("%dh%.2dm", minutes / 60, minutes % 60);
  return QString::number(minutes) + u'm';
}

TItemScopeBattery::TItemScopeBattery(QObject* owner) : TCustomLabelItemScope(owner), FDevice(nullptr, FreeReference) {}

// Takes the change handler off the battery, which would otherwise call a destroyed item.
TItemScopeBattery::~TItemScopeBattery() { SetBattery(nullptr); }

void TItemScopeBattery::Bind(IInterface* object) {
  TCustomLabelItemScope::Bind(object);
  // Clearing first makes a second Bind to the same instrument refresh the item, as SetBattery
  // ignores a battery it already has.
  SetBattery(nullptr);
  FDevice.reset();
  const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(object);
  if (device && device->Battery()) {
    // The battery belongs to the instrument and goes with it.
    FDevice.reset(new TObjectRef(object, false));
    FDevice->OnObjectHiding = [this](TObjectRef*) { SetBattery(nullptr); };
    SetBattery(device->Battery());
  } else if (IsBatteryDemo(object)) {
    setText(QStringLiteral("100 %"));
    // A demo has no battery object, so the fields that UpdateIcon paints from are filled by hand
    // before the image is chosen.
    FCharge = 100;
    FIsBatteryChargerConnected = true;
    SetImageIndex(kImageCharging);
    setVisible(true);
  } else {
    setVisible(false);
  }
}

// The early return for the same battery keeps the handler from being added twice. With null,
// caption and visibility stay as they are, since BatteryChanged needs a battery.
void TItemScopeBattery::SetBattery(TCustomLibKorvexBattery* battery) {
  if (battery == FBattery) return;
  // The member entries follow the batteries of the old one.
  FInfoMenu.reset();
  if (FBattery) FBattery->OnChanged().Remove(this, &TItemScopeBattery::BatteryChanged);
  FBattery = battery;
  if (!FBattery) return;
  FBattery->OnChanged().Add(this, &TItemScopeBattery::BatteryChanged);
  // Shows the current values at once instead of waiting for the battery's next change.
  BatteryChanged(FBattery);
}

// False without a battery, and also for a combination of just one, which is then shown as a single
// battery.
bool TItemScopeBattery::IsMultipleBattery() const {
  const auto* combined = dynamic_cast<const TLibKorvexBatteryCombi*>(FBattery);
  return combined && combined->Batteries().size() > 1;
}

void TItemScopeBattery::BatteryChanged(TCustomLibKorvexBattery* battery) {
  const bool available = battery->IsAvailable();
  setVisible(available);
  // While the battery is unavailable the item is hidden and keeps its last values.
  if (!available) return;
  FCharge = battery->Charge();
  const QString charge = FCharge < 0 ? QString() : QString::number(FCharge) + QStringLiteral(" %");
  FIsBatteryChargerConnected = battery->IsBatteryChargerConnected();
  QString state;
  if (FIsBatteryChargerConnected) {
    const int32_t toFull = battery->TimeToFull();
    // Less than one minute counts as fully charged, so the "?" text can only appear for the time
    // to empty.
    state = toFull < 1 ? UIString(KXID_BATTERY_FULLY_CHARGED)
                       : FormatText(UIString(KXID_BATTERY_FULL_IN), {BatteryTimeText(toFull)});
  } else {
    state = FormatText(UIString(KXID_BATTERY_EMPTY_IN), {BatteryTimeText(battery->TimeToEmpty())});
  }
  // The charger decides the picture: a connected one charges whenever the battery is not full.
  const bool charging = FIsBatteryChargerConnected;
  if (IsMultipleBattery())
    SetImageIndex(charging ? kImageMultipleCharging : kImageMultiple);
  else
    SetImageIndex(charging ? kImageCharging : kImageBattery);
  if (const auto* member = dynamic_cast<const TLibKorvexBatteryEx*>(battery); member && member->SerialNumber() != 0)
    state += QStringLiteral(", ") + UIString(KXID_SERIAL_NUMBER) + QStringLiteral(": ") +
             QString::number(member->SerialNumber());
  if (FStateInCaption) {
    setText(ConcatWithSeparator(charge, state, QStringLiteral(" ")));
    setToolTip(QString());
  } else {
    setText(charge);
    setToolTip(state);
  }
}

void TItemScopeBattery::UpdateIcon() {
  const TImageList* images = Images();
  // Without a usable picture there is nothing to draw the bar under, so the base class decides the
  // icon.
  if (!images || ImageIndex() < 0 || ImageIndex() >= images->Count()) {
    TCustomLabelItemScope::UpdateIcon();
    return;
  }
  setIcon(QIcon(QPixmap::fromImage(
      BatteryIconImage(images->Image(ImageIndex()), FCharge, FIsBatteryChargerConnected, IsMultipleBattery()))));
}

void TItemScopeBattery::ShowInfo() {
  if (!IsMultipleBattery()) return;
  if (!FInfoMenu) {
    FInfoMenu = std::make_unique<QMenu>();
    // The cast relies on the IsMultipleBattery check above. The menu is built once and kept until
    // the battery changes; its entries refresh themselves through their own handlers.
    for (const auto& member : static_cast<TLibKorvexBatteryCombi*>(FBattery)->Batteries()) {
      auto* entry = new TItemScopeBattery(FInfoMenu.get());
      // Must precede SetBattery, which fills caption and hint at once according to this flag.
      entry->SetStateInCaption(true);
      entry->SetBattery(member.get());
      FInfoMenu->addAction(entry);
    }
  }
  // Below the item, its right edge less the menu's icon column.
  for (QWidget* widget : createdWidgets())
    if (widget->isVisible()) {
      FInfoMenu->popup(widget->mapToGlobal(QPoint(widget->width() - 16, widget->height())));
      return;
    }
  FInfoMenu->popup(QCursor::pos());
}
