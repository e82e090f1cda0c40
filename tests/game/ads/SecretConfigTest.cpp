/*
 * Checks how SecretConfig combines a settings file with values looked up by environment name, and
 * what it logs while doing so. Each test builds the object from a path and a lookup, then reads
 * its getters and in most cases the captured log. The lookup is backed by a map instead of the
 * process environment, so the results do not depend on the machine.
 */
#include "ads/SecretConfig.h"
#include "support/GameTest.h"

#include <fstream>
#include <map>

using game::SecretConfig;

class SecretConfigTest : public GameTest {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture that run at the
        // same time do not share a file.
        _dir = std::filesystem::temp_directory_path() /
               ("rollpaint-secret-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::filesystem::path Write(const std::string& text) {
        auto path = _dir / "rollpaint.settings";
        // Binary mode keeps each "\n" as one byte on every platform. The temporary stream closes
        // at the end of the statement, so the file is complete before a test reads it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static engine::SettingLookup Env(std::map<std::string, std::string> values) {
        // Captures the map by value, so the lookup stays valid after Env returns. An absent name
        // gives nullopt, which differs from a name set to an empty string.
        return [values](const std::string& name) -> std::optional<std::string> {
            auto it = values.find(name);
            return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
    }
    std::filesystem::path _dir;
};

TEST_F(SecretConfigTest, WithNothingSuppliedEveryValueIsEmpty) {
    // The file was never written: a missing file counts as nothing supplied and logs neither an
    // error nor a warning.
    SecretConfig c(_dir / "rollpaint.settings", Env({}));
    for (const std::string* v : {&c.sdkKey(), &c.interstitialAdUnitId(), &c.rewardedAdUnitId(),
                                 &c.bannerAdUnitId(), &c.attributionApiKey()})
        EXPECT_TRUE(v->empty());
    EXPECT_TRUE(log.Messages(engine::LogLevel::Error).empty());
    EXPECT_TRUE(log.Messages(engine::LogLevel::Warning).empty());
    game::Secret::SecretConfig base;
    EXPECT_TRUE(base.sdkKey().empty());
    EXPECT_TRUE(base.attributionApiKey().empty());
}

TEST_F(SecretConfigTest, ReadsTheFileAndTheEnvironmentWins) {
    auto path = Write("# deployment\n"
                      "sdkKey = file-sdk-key-aaaaaaaaaaaa\n"
                      "interstitialAdUnitId = file-interstitial\n"
                      "rewardedAdUnitId = file-rewarded\n"
                      "bannerAdUnitId = \"file-banner\"\n"
                      "attributionApiKey = FILEATTRIBUTIONKEY0123456789ABCD\n");
    // The choice is made per value: these two replace the file's entries, and the other three
    // still come from the file.
    SecretConfig c(path, Env({{"ROLLPAINT_REWARDED_AD_UNIT_ID", "env-rewarded"},
                              {"ROLLPAINT_ATTRIBUTION_API_KEY", "ENVATTRIBUTIONKEY"}}));
    EXPECT_EQ(c.sdkKey(), "file-sdk-key-aaaaaaaaaaaa");
    EXPECT_EQ(c.interstitialAdUnitId(), "file-interstitial");
    EXPECT_EQ(c.rewardedAdUnitId(), "env-rewarded");
    EXPECT_EQ(c.bannerAdUnitId(), "file-banner");
    EXPECT_EQ(c.attributionApiKey(), "ENVATTRIBUTIONKEY");
    // What is set is said, never what it is.
    EXPECT_TRUE(log.Contains("[SecretConfig] sdkKey set, interstitialAdUnitId set, rewardedAdUnitId set, "
                             "bannerAdUnitId set, attributionApiKey set"));
    // The fragment "file-" occurs in four of the file's values, and "ATTRIBUTIONKEY" in both the
    // file's and the environment's attribution key.
    for (const std::string& line : log.Messages()) {
        EXPECT_EQ(line.find("file-"), std::string::npos) << line;
        EXPECT_EQ(line.find("ATTRIBUTIONKEY"), std::string::npos) << line;
    }
}

TEST_F(SecretConfigTest, AMalformedFileIsReportedWithItsLineAndNoneOfItsValuesUsed) {
    auto path = Write("sdkKey = file-sdk-key\n"
                      "interstitialAdUnitId file-interstitial\n");
    // The second line has no "=", which also discards the valid sdkKey on the first line. The
    // environment is unaffected by this, so the banner id still arrives.
    SecretConfig c(path, Env({{"ROLLPAINT_BANNER_AD_UNIT_ID", "env-banner"}}));
    EXPECT_TRUE(c.sdkKey().empty());
    EXPECT_TRUE(c.interstitialAdUnitId().empty());
    EXPECT_EQ(c.bannerAdUnitId(), "env-banner");
    auto errors = log.Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "[SecretConfig] " + path.string() + ":2: expected key = value; its values are not used");
}

TEST_F(SecretConfigTest, AnUnknownSettingIsAWarningWithItsLine) {
    // Names are case-sensitive, so sdkkey is unknown. Unlike a malformed line, it leaves the rest
    // of the file in use.
    auto path = Write("sdkKey = k\nsdkkey = typo\n");
    SecretConfig c(path, Env({}));
    EXPECT_EQ(c.sdkKey(), "k");
    EXPECT_EQ(
        log.Messages(engine::LogLevel::Warning),
        std::vector<std::string>{"[SecretConfig] " + path.string() + ":2: unknown setting sdkkey; ignored"});
}

TEST_F(SecretConfigTest, AnEnvironmentValueWithAControlCharacterIsRefused) {
    // The value is dropped whole, not cut at the newline, and the error names the variable without
    // quoting what it held.
    SecretConfig c(_dir / "none.settings", Env({{"ROLLPAINT_AD_SDK_KEY", "abc\ndef"}}));
    EXPECT_TRUE(c.sdkKey().empty());
    auto errors = log.Messages(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("ROLLPAINT_AD_SDK_KEY"), std::string::npos);
    EXPECT_EQ(errors[0].find("abc"), std::string::npos);
}
