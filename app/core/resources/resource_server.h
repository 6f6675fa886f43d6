#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The in-process resource server: opens the resource file "KXResources.KXR" (a chunk file of form
// "KXRE" holding the texts of all languages as groups of item collections), hands out its root
// group, and merges string tables of several languages into one collection.

#include "core/objects/connection_points.h"
#include "core/objects/interfaced_object.h"
#include "core/resources/item_interfaces.h"

#include <QList>

class TIFFStream;

class IKorvexServer : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{074E33CE-3D40-44F6-B159-ECB063ACA4C3}");
  // The root group, or null when the resource file is absent or not valid.
  virtual HRESULT Get_Root(IIDItems** root) = 0;
  // The merged string collection of the tables named by paths (a variant array of paths, each
  // an array of IDs from the root or a single ID); null when the server has no root.
  virtual HRESULT GetCombinedItems(const QVariant& paths, IItems** items) = 0;

 protected:
  ~IKorvexServer() = default;
};

class IKorvexServerInternal : public virtual IDispatch {
 public:
  static constexpr QUuid IID = KxGuid("{55500041-7E47-4C53-BE0F-2DFB89AC8283}");
  // Creates an empty resource file when there is none.
  // Interface of this area; no caller in the program yet.
  virtual HRESULT CreateResourceFile() = 0;

 protected:
  ~IKorvexServerInternal() = default;
};

inline constexpr uint32_t kStringTableItemID = 0x10003;
inline constexpr uint32_t kLanguageChainsItemID = 0x10006;

class TKorvexServer : public TOwnInterfacedObjectDispatch,
                      public virtual IKorvexServerInternal,
                      public virtual IObjectContainer,
                      public virtual IKorvexServer {
 public:
  TKorvexServer();

  HRESULT Get_Root(IIDItems** root) override;
  HRESULT GetCombinedItems(const QVariant& paths, IItems** items) override;
  HRESULT CreateResourceFile() override;
  void ObjectDestroyed(IInterface* object) override;

  ComPtr<IIDItems> Root();
  ComPtr<IItems> CombinedItems(const QVariant& paths);

 protected:
  ~TKorvexServer() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  ComPtr<IItems> ResolvePath(IIDItems* root, const QVariant& path);

  TConnectionPoints FConnectionPoints;  // the server publishes no events
  ComPtr<TIFFStream> FIFF;              // the open resource file, while the root lives
  IInterface* FRootVar = nullptr;       // the root's identity, not counted
  QList<IInterface*> FCombiRefs;        // merged collections handed out, not counted
  QVariantList FCombiIDs;               // the path arrays that made them, same index
};

// A new server, counting its own references.
ComPtr<IKorvexServer> CreateResourceServer();
// Writes a resource file holding only an empty root group; false when it cannot be written.
bool CreateEmptyResourceFile(const QString& fileName);

constexpr char kResourceFileName[] = "KXResources.KXR";
// The folder of the resource file and "KXServer.INI", unless set: the first of the program's data
// folders that holds the resource file, or the executable's folder when none does.
QString ResourceFolder();
void SetResourceFolder(const QString& folder);
QString ResourceFileName();
