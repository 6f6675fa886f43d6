#include "instrumentmanager/standalone/http_client.h"

#include "core/platform/curl_library.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

TEST(HttpClient, ANetworkLibraryThatCannotBeLoadedFailsEachRequestAndSaysWhichOne) {
  // Port 1 of this machine: a request that gets as far as the network is refused there.
  const QString url = QStringLiteral("http://127.0.0.1:1/status");
  struct Case {
    const char* what;
    std::function<void(THttpClient&)> request;
  };
  const Case cases[] = {
      {"a download", [&](THttpClient& client) { client.Get(url); }},
      {"a form",
       [&](THttpClient& client) {
         client.PostForm(url, {{QStringLiteral("a"), "1", {}}});
       }},
  };
  for (const Case& c : cases) {
    THttpClient client;
    const std::string installed = ReplaceCurlLibraryFileName("libcurl-absent.so.4");
    QString missing;
    try {
      c.request(client);
    } catch (const EHttpClientError& e) {
      missing = e.Message();
    }
    ReplaceCurlLibraryFileName(installed);
    EXPECT_EQ(missing, url + QStringLiteral(": \"libcurl-absent.so.4\" could not be loaded")) << c.what;
    // The same client tries the library again at its next request, which reaches the network.
    QString refused;
    try {
      c.request(client);
    } catch (const EHttpClientError& e) {
      refused = e.Message();
    }
    EXPECT_TRUE(refused.startsWith(url + QStringLiteral(": "))) << c.what;
    EXPECT_FALSE(refused.contains(QStringLiteral("could not be loaded"))) << c.what;
  }
}
