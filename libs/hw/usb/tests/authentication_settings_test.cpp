#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "libkorvex-hw.h"
#include "test_signing.h"
#include "usb/authentication_settings.h"
#include "usb/info_block.h"
#include "usb_sim.h"

namespace korvex::hw::usb_testing {
namespace {

// Sets an environment variable for one scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The settings file of one test, in a folder of its own.
class AuthenticationFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("korvex-auth-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    path = (folder / "libkorvex-hw.ini").string();
  }

  void TearDown() override {
    resetAuthenticationSettings();
    std::filesystem::remove_all(folder);
  }

  void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  static bool verifies(const TestKey& key) {
    const std::vector<uint8_t> payload = signMessage(identityTree(22, 4711), 0x5A, key);
    return static_cast<bool>(verifySignedBlock(payload.data(), payload.size()));
  }

  std::filesystem::path folder;
  std::string path;
};

TEST_F(AuthenticationFile, AnotherKeyChangesWhichSignaturesVerify) {
  ASSERT_TRUE(verifies(kBuiltInTestKey));
  ASSERT_FALSE(verifies(kOtherTestKey));
  write(std::string("; the instruments' key\n[Authentication]\nInfoBlockModulus = ") + kOtherTestKey.modulus +
        "\r\nInfoBlockExponent=10001\n");
  EXPECT_EQ(loadAuthenticationSettings(path).status, AuthenticationFileResult::Loaded);
  EXPECT_TRUE(verifies(kOtherTestKey));
  EXPECT_FALSE(verifies(kBuiltInTestKey));
  // Without the file the built-in key is back.
  std::filesystem::remove(path);
  EXPECT_EQ(loadAuthenticationSettings(path).status, AuthenticationFileResult::Absent);
  EXPECT_TRUE(verifies(kBuiltInTestKey));
}

TEST_F(AuthenticationFile, SetsThePassPhraseAndStartBlockAndKeepsWhatItLeavesOut) {
  const AuthenticationSettings builtIn = getAuthenticationSettings();
  write(
      "[Other]\nEepromPassPhrase=ignored here\n[Authentication]\nEepromPassPhrase=a b c\n"
      "EepromStartBlock=0102030405060708\n");
  ASSERT_EQ(loadAuthenticationSettings(path).status, AuthenticationFileResult::Loaded);
  const AuthenticationSettings loaded = getAuthenticationSettings();
  EXPECT_EQ(loaded.eepromPassPhrase, "a b c");
  EXPECT_EQ(loaded.eepromStartBlock, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(loaded.infoBlockModulus, builtIn.infoBlockModulus);
  EXPECT_EQ(loaded.infoBlockExponent, builtIn.infoBlockExponent);
}

TEST_F(AuthenticationFile, AMalformedFileIsRefusedWholeAndTheDefaultsStay) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"[Authentication]\nInfoBlockModulus=9AE0XYZ\n", ":2: InfoBlockModulus must be a non-zero hexadecimal number"},
      {"[Authentication]\nInfoBlockExponent=0\n", ":2: InfoBlockExponent must be"},
      {"[Authentication]\nEepromPassPhrase=\n", ":2: EepromPassPhrase must not be empty"},
      {"[Authentication]\nEepromStartBlock=01020304\n", ":2: EepromStartBlock must be 16 hexadecimal digits"},
      {"[Authentication]\nEepromStartBlock=010203040506070G\n", ":2: EepromStartBlock must be"},
      {"[Authentication]\nModulus=10001\n", ":2: unknown key Modulus"},
      {"[Authentication\n", ":1: a section name needs its closing bracket"},
      {"\n[Authentication]\nEepromPassPhrase=fine\nno equals sign\n", ":4: a line needs the form key=value"},
  };
  for (const auto& c : cases) {
    write(c.text);
    const AuthenticationFileResult result = loadAuthenticationSettings(path);
    EXPECT_EQ(result.status, AuthenticationFileResult::Malformed) << c.text;
    EXPECT_NE(result.message.find(path + c.why), std::string::npos) << result.message;
    EXPECT_EQ(getAuthenticationSettings().eepromPassPhrase, "kvx") << c.text;
    EXPECT_TRUE(verifies(kBuiltInTestKey)) << c.text;
  }
  EXPECT_EQ(loadAuthenticationSettings(folder.string()).status, AuthenticationFileResult::Unreadable);
}

TEST_F(AuthenticationFile, TheFileIsFoundByTheVariableOrInTheConfigurationFolder) {
  const ScopedVariable config("XDG_CONFIG_HOME", folder.string());
  {
    const ScopedVariable unnamed("KORVEX_HW_AUTHENTICATION_FILE", "");
    EXPECT_EQ(authenticationSettingsPath(), (folder / "Lumetra" / "libkorvex-hw.ini").string());
  }
  const ScopedVariable named("KORVEX_HW_AUTHENTICATION_FILE", path);
  EXPECT_EQ(authenticationSettingsPath(), path);
  // Read when the library starts.
  write(std::string("[Authentication]\nInfoBlockModulus=") + kOtherTestKey.modulus + "\n");
  korvex_usb_sim_reset();
  korvex_hw_init();
  EXPECT_TRUE(verifies(kOtherTestKey));
  korvex_hw_fini();
  korvex_usb_sim_reset();
}

}  // namespace
}  // namespace korvex::hw::usb_testing
