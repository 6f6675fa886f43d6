#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The device report of the update check: the computer, the application, the hardware library
// and every open instrument, sent as the parameters of "Lumetra.CheckForUpdates"; and the pick
// of a text in the user's language out of the answer.

#include "core/objects/exception.h"
#include "services/updates/json_services.h"

#include <QStringList>

class IInstrument;

class EJSONException : public Exception {
 public:
  using Exception::Exception;
};

// Builds the report and, only with a response handler (the user asked for the check), sends it to
// the update service (JSONRPCRequestAsync); without one nothing leaves the machine. The handler
// runs on the main thread with the result, or with the error value of a failed request. A report
// without a system identifier is dropped.
void GetDeviceInfoJSON(TJSONResponseHandler AOnResponse);
// The report itself, "result_ignored" true when no response handler is given. Raises
// "Invalid system id" without a system identifier.
nlohmann::ordered_json BuildDeviceReport(bool bResultIgnored);
nlohmann::ordered_json InstrumentToJSON(IInstrument* AInstrument);

// The two-letter codes of the language list, in its order, built once for the list in force
// (again when the list changed).
const QStringList& BuildLanguageCodes();
// The member of the first language code present; raises EJSONException when none is.
QString GetLocalizedJSONString(const nlohmann::json& AValue, const QString& sKey);
