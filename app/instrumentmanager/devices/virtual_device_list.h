#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The device list the user sees: it mirrors a parent list and merges the entries of a combined
// instrument and of the instruments it contains into one entry, and entries of one instrument
// at one location too. Opening an entry opens all its members.

#include "signals/devices/device_list.h"

#include <QList>

#include <functional>
#include <vector>

class TVirtualDeviceListItem : public TCustomDeviceListItem {
 public:
  explicit TVirtualDeviceListItem(TCustomDeviceListItem* item);
  ~TVirtualDeviceListItem() override;

  // The members in the order they joined; not owned.
  const std::vector<TCustomDeviceListItem*>& Items() const { return FItems; }
  bool HasMember(const TCustomDeviceListItem* item) const;
  // The member of the combined instrument itself, null when there is none.
  TCustomDeviceListItem* CombinedMember() const;
  void AddItem(TCustomDeviceListItem* item);
  void RemoveItem(TCustomDeviceListItem* item);

  // Opens every member, and every member that joins later while it may be opened.
  void Open() override;
  void Close() override;
  bool IsOpen() const override;
  QString OpenedBy() const override;
  void UpdateCanOpen() override;

 protected:
  ComPtr<IInterface> OpenDevice() override { return nullptr; }

 private:
  void MemberOpened(TCustomDeviceListItem* member);
  void MemberCanOpenChanged(TCustomDeviceListItem* /*member*/) { UpdateCanOpen(); }
  void UpdateProperties();

  std::vector<TCustomDeviceListItem*> FItems;
  bool FAutoOpen = false;
};

// The serial numbers of the instruments a combined instrument's entry contains.
using TContainedSerialNumbers = std::function<QList<uint32_t>(TCustomDeviceListItem* item)>;
// From the open combined instrument, else from the hardware library's entry; empty otherwise.
QList<uint32_t> GetContainedSerialNumbers(TCustomDeviceListItem* item);

class TVirtualDeviceList : public TCustomDeviceList {
 public:
  static constexpr uint32_t kCombinedProductID = 2;

  // Over the program's device list when no parent is given.
  explicit TVirtualDeviceList(TCustomDeviceList* parentList = nullptr,
                              TContainedSerialNumbers containedSerialNumbers = GetContainedSerialNumbers);
  ~TVirtualDeviceList() override;

  void Update(bool direct) override { FParentList->Update(direct); }
  TVirtualDeviceListItem* VirtualItem(int32_t index);
  TVirtualDeviceListItem* FindByNumber(uint32_t number);

 private:
  void ParentItemAdded(TCustomDeviceList* sender, TCustomDeviceListItem* item);
  void ParentItemRemoved(TCustomDeviceList* sender, TCustomDeviceListItem* item);
  void AddCombined(TCustomDeviceListItem* item);
  TVirtualDeviceListItem* FindJoinable(const TCustomDeviceListItem* item);
  TVirtualDeviceListItem* FindHolder(const TCustomDeviceListItem* item);
  // A combined entry whose combined instrument contains the serial number.
  bool ContainsSerialNumber(const TVirtualDeviceListItem* item, uint32_t number);

  TCustomDeviceList* FParentList;
  TContainedSerialNumbers FContainedSerialNumbers;
};

// The application's virtual list over the program's device list, made on first use.
TVirtualDeviceList& VirtualDeviceList();
