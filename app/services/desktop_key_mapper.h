#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Storage keys of a desktop's objects: a desktop cannot store live objects by pointer, so each
// one it refers to (a member of the desktop's group of objects, an item of such a member, an
// instrument's trigger, a graph's signal proxy, a companion object of an instrument, a
// registered persistent object) gets a short byte key when the desktop is saved, and the key
// finds the live object again when it is loaded, through the map from stored to live members.

#include "core/objects/interfaced_object.h"
#include "core/iff/chunk_item.h"
#include "signals/object_register.h"
#include "signals/object_storage_key_mapper.h"

#include <QByteArray>
#include <QList>

#include <vector>

class IMSMO;
class TCustomObjectIndices;
class TIFFStream;

struct TMSMOCompanionObject {
  QUuid Header;  // the companion's class GUID
  int32_t ObjectIndex = -1;
  int32_t SubIndex = -1;  // -1: the member itself
  ComPtr<IInterface> CompanionObject;
};

class TDesktopObjectStorageKeyMapper : public TOwnInterfacedObject,
                                       public virtual IObjectRegister,
                                       public virtual ICompanionObjectsRegister,
                                       public virtual IObjectStorageKeyMapper {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B3E1C8D4-6F27-4A59-9D0B-7C42E5A1F806}");
  // The key kinds, the first 16 bytes of a key.
  static constexpr QUuid kSubObjectKey = KxGuid("{6A24976B-807C-4E03-8F0E-5B8A1389B005}");
  static constexpr QUuid kTriggerKey = KxGuid("{70010B95-4AF4-4228-99F4-100222AA81AA}");
  static constexpr QUuid kProxyKey = KxGuid("{6F5BD9A4-9C8C-4934-83DE-7B59BC66F96E}");
  static constexpr QUuid kPersistentKey = KxGuid("{CEFC12E9-9EED-4A6F-8336-4B8D71A6ADEE}");

  // indices: the stored-to-live map of a load; null when saving (positions are live ones).
  TDesktopObjectStorageKeyMapper(IMSMO* msmo, const TCustomObjectIndices* indices);
  QUuid ClassGUID() const override { return kClassGUID; }

  void RegisterObject(IInterface* AObject) override;
  // Stores nothing for an object that is no member of the group.
  void AddCompanion(IInterface* AObject, IInterface* ACompanionObject, const QUuid& ACompanionClassGUID) override;
  int32_t GetCompanionCount() const { return int32_t(FCompanions.size()); }
  ComPtr<IInterface> GetCompanion(int32_t AIndex) const { return FCompanions.at(size_t(AIndex)).CompanionObject; }

  // False (and an empty key) when no rule gives the object a key.
  bool TryGetStorageKey(IInterface* AObject, QByteArray& AStorageKey) override;
  // False when the key names no live object; raises for a key of a known kind with a wrong length.
  bool TryGetObject(const QByteArray& AStorageKey, ComPtr<IInterface>& AObject) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  ComPtr<IInterface> SubObject(int32_t index) const;
  int32_t CurrentIndex(int32_t stored) const;
  int32_t CurrentSubIndex(int32_t stored, int32_t storedSub) const;

  ComPtr<IMSMO> FMSMO;
  const TCustomObjectIndices* FIndices;
  std::vector<TMSMOCompanionObject> FCompanions;
  QList<ComPtr<IInterface>> FObjectRegister;
};

// Loads each "CMP " container of the desktop's "CMPS" container into the object its "OBJK" key
// names, when that object stores itself.
void LoadCompanions(TIFFStream* AIFF, PChunkItem AChunk, TDesktopObjectStorageKeyMapper& AMapper);
// Writes a "CMPS" container into AChunk with one "CMP " container per companion object that has
// a key and stores itself: its "OBJK" key, then its own chunks. Nothing without such companions.
void SaveCompanionObjects(TIFFStream* AIFF, PChunkItem AChunk, TDesktopObjectStorageKeyMapper& AMapper);
