#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The update service's answer as the user sees it: every offered update becomes a
// notification bar with links to the download, to the change log and, for automatic checks, to
// ignoring that update from then on. The ignored updates are keys (their "checksumMD5") of the
// INI section "AutomaticCheckForUpdatesIgnored".

#include <nlohmann/json_fwd.hpp>

// Handles the answer of an update check (automatic or asked for by the user). A failed request
// or an answer that is no array shows nothing; an element that cannot be read is skipped.
void ShowUpdateOffers(bool automatic, bool succeeded, const nlohmann::json& result);
