#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The user's list of network instrument servers by address, each with its own connect flag,
// kept in the INI section "Network device locations" and mirrored into the library's server
// list through three hooks.

#include <QList>
#include <QString>

class TMemIniFile;

struct TNetworkLocation {
  QString URL;  // as the user gave it; the key, compared exactly
  bool ConnectAutomatically = true;
};

class TNetworkLocations {
 public:
  virtual ~TNetworkLocations() = default;

  // Reads the shared INI store.
  void Load();
  // Adds the file's locations in file order and applies changed flags; others stay.
  void LoadFrom(TMemIniFile* iniFile);
  // Writes the shared INI store to its file.
  void Save();
  void SaveTo(TMemIniFile* iniFile);

  bool Add(const QString& url, bool connectAutomatically, bool updateIfExists);
  bool Update(const QString& oldURL, const QString& newURL);
  bool Remove(const QString& url) { return Remove(IndexOf(url)); }
  bool Remove(int index);
  bool Exists(const QString& url) const { return IndexOf(url) >= 0; }
  int IndexOf(const QString& url) const;
  // An index outside the list raises EListError.
  TNetworkLocation GetItem(int index) const;
  int Count() const { return int(FItems.size()); }

 protected:
  virtual void DoLocationAdded(const QString&) {}
  virtual void DoLocationRemoved(const QString&) {}
  virtual void DoLocationConnect(const QString&) {}

 private:
  QList<TNetworkLocation> FItems;
};

// Mirrors the list into the library's list of network servers.
class TNetworkLocationsLibKorvex : public TNetworkLocations {
 protected:
  void DoLocationAdded(const QString& url) override;
  void DoLocationRemoved(const QString& url) override;
  void DoLocationConnect(const QString& url) override;
};

TNetworkLocationsLibKorvex& NetworkLocations();
