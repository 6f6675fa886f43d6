#pragma once
// The Instruments dialog: the instruments of the device list, opened from here. At start-up it
// is shown when no instrument is open.

#include <QDialog>

class QListWidget;
class TCustomDeviceList;

class TInstrumentsDialog : public QDialog {
  Q_OBJECT

 public:
  TInstrumentsDialog(QWidget* owner, bool startUp, TCustomDeviceList& deviceList);
  bool StartUp() const { return FStartUp; }

 private:
  void Fill();
  void OpenSelected();

  bool FStartUp;
  TCustomDeviceList& FDeviceList;
  QListWidget* FList;
};
