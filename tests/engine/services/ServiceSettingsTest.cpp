#include "services/AdSdkSettings.h"
#include "services/LogEscape.h"
#include "services/SecretMask.h"
#include "services/SettingsFile.h"
#include "support/GameTest.h"

#include <filesystem>
#include <fstream>
#include <map>

using namespace engine;

class ServiceSettingsTest : public GameTest {};

TEST_F(ServiceSettingsTest, SettingsFileReadsKeysAndValues) {
    std::string error;
    auto file = SettingsFile::Parse("deploy.settings",
                                    "# a comment\n"
                                    "\n"
                                    "  sdkKey = abc-DEF_123  \r\n"
                                    "quoted=\" with blanks \"\n"
                                    "empty =\n"
                                    "dotted.name = x=y",
                                    error);
    ASSERT_TRUE(file) << error;
    // Comments and blank lines make no entry.
    ASSERT_EQ(file->entries().size(), 4u);
    // Blanks around the key and value are trimmed, and so is the carriage return before the
    // newline.
    EXPECT_EQ(file->Find("sdkKey")->value, "abc-DEF_123");
    EXPECT_EQ(file->Find("sdkKey")->line, 3);
    // Quotes are removed and the blanks inside them kept.
    EXPECT_EQ(file->Find("quoted")->value, " with blanks ");
    // A key with an empty value is still an entry, unlike a missing key, for which Find returns
    // null.
    EXPECT_EQ(file->Find("empty")->value, "");
    // The first '=' splits the line; later ones belong to the value.
    EXPECT_EQ(file->Find("dotted.name")->value, "x=y");
    EXPECT_EQ(file->Find("missing"), nullptr);
}

TEST_F(ServiceSettingsTest, MalformedSettingsFilesNameTheFileAndLineButNeverAValue) {
    struct Case {
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"sdkKey = s3cr3t\nno equals sign here\n", "deploy.settings:2: expected key = value"},
        {"= s3cr3t\n", "deploy.settings:1: no key before '='"},
        {"\n\nsdk key = s3cr3t\n", "deploy.settings:3: a key is letters, digits, '_' and '.'"},
        {"sdkKey = s3cr3t\n# c\nsdkKey = s3cr3t2\n",
         "deploy.settings:3: sdkKey is set twice (first on line 1)"},
        {"sdkKey = \"s3cr3t\n", "deploy.settings:1: an unbalanced double quote around the value of sdkKey"},
        {"sdkKey = s3c\x01r3t\n", "deploy.settings:1: a control character in the line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SettingsFile::Parse("deploy.settings", c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
        // The secrets in the cases all begin with s3c, even the one broken by a control character,
        // so this one search finds a leak from any of them.
        EXPECT_EQ(error.find("s3c"), std::string::npos) << error;
    }
    std::string error;
    // One byte over the limit. The text is a single comment line, so its size is the sole reason
    // to refuse it.
    EXPECT_FALSE(SettingsFile::Parse("big.settings", std::string(SettingsFile::MaxBytes + 1, '#'), error));
    EXPECT_EQ(error, "big.settings: larger than 65536 bytes");
}

TEST_F(ServiceSettingsTest, AByteOrderMarkIsSkippedAtTheStartOnly) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBFsdkKey = k\n", true},
        {"\xEF\xBB\xBF# a comment first\nsdkKey = k\n", true},
        {"\xEF\xBB\xBF\xEF\xBB\xBFsdkKey = k\n", false},
        {"# a comment first\n\xEF\xBB\xBFsdkKey = k\n", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto file = SettingsFile::Parse("deploy.settings", c.text, error);
        ASSERT_EQ(file.has_value(), c.ok) << c.text << ": " << error;
        if (c.ok) {
            ASSERT_NE(file->Find("sdkKey"), nullptr);
            EXPECT_EQ(file->Find("sdkKey")->value, "k");
        } else {
            EXPECT_EQ(error.rfind("deploy.settings:", 0), 0u) << error;
        }
    }
}

TEST_F(ServiceSettingsTest, ASymbolicLinkToNoFileIsAWarningAndNoSettings) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("rollpaint-settings-" +
                      std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto link = dir / "rollpaint.settings";
    std::filesystem::create_symlink(dir / "gone.settings", link);
    std::string error;
    bool exists = true;
    auto file = SettingsFile::Load(link, error, exists);
    ASSERT_TRUE(file);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(file->entries().empty());
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(log.Messages(LogLevel::Warning),
              std::vector<std::string>{"[Settings] " + link.string() + ": a symbolic link to " +
                                       (dir / "gone.settings").string() +
                                       ", which leads to no file; no settings read from it"});
    // Once the link leads somewhere, it is read.
    log.Clear();
    { std::ofstream(dir / "gone.settings") << "sdkKey = k\n"; }
    file = SettingsFile::Load(link, error, exists);
    ASSERT_TRUE(file) << error;
    EXPECT_TRUE(exists);
    EXPECT_EQ(file->entries().size(), 1u);
    EXPECT_TRUE(log.Messages(LogLevel::Warning).empty());
    std::filesystem::remove_all(dir);
}

TEST_F(ServiceSettingsTest, EscapeForLogLeavesNoControlCharacter) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"plain text, 0.5", "plain text, 0.5"},
        {"1\n[AdSdk] initialised", "1\\n[AdSdk] initialised"},
        {"a\rb\tc", "a\\rb\\tc"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {std::string("nul\0del\x7f", 8), "nul\\x00del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xC2\xA0", "caf\xC3\xA9 \xE2\x82\xAC \xC2\xA0"}, // UTF-8 kept
        {"next\xC2\x85line \xC2\x9B", "next\\u0085line \\u009b"},                   // C1 controls
        {"ends in \xC2", "ends in \xC2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EscapeForLog(c.text), c.shown) << c.text;
}

TEST_F(ServiceSettingsTest, EchoedValuesCannotForgeALogLine) {
    const std::string forged = "2\n[AdSdk] initialised\r\x1b[2K";
    AdSdkSettings::From([&](const std::string& name) -> std::optional<std::string> {
        if (name == AdSdkSettings::LatencyVariable) return forged;
        if (name == AdSdkSettings::FillRateVariable) return std::string(40, '\n');
        return std::nullopt;
    });
    auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"2\\n[AdSdk] initialised\\r\\x1b[2K\""), std::string::npos) << errors[0];
    std::string shortened = "\"";
    for (int i = 0; i < 32; ++i)
        shortened += "\\n";
    EXPECT_NE(errors[1].find(shortened + "...\""), std::string::npos) << "cut to 32 characters, then escaped";
    for (const std::string& e : errors)
        for (char ch : e)
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) << e;
    EXPECT_EQ(MaskSecret("ABCDEFGHIJKLMNOP\n\x1b"), "****OP\\n\\x1b");
}

TEST_F(ServiceSettingsTest, AMissingSettingsFileIsEmptyAndNoError) {
    std::string error;
    // Starts as true, so the check below proves that Load cleared it.
    bool exists = true;
    auto file = SettingsFile::Load(std::filesystem::path(ROLLPAINT_TEST_DATA_DIR) / "no-such.settings", error,
                                   exists);
    ASSERT_TRUE(file);
    EXPECT_FALSE(exists);
    EXPECT_TRUE(file->entries().empty());
    EXPECT_TRUE(error.empty());
}

TEST_F(ServiceSettingsTest, AdSdkSettingsFromLookupKeepDefaultsForBadValues) {
    struct Case {
        std::map<std::string, std::string> values;
        float latency, fillRate;
        size_t errors;
    };
    const float dl = AdSdkSettings::DefaultLatency, df = AdSdkSettings::DefaultFillRate;
    // A name that is not found gives the default without an error. Values out of range (-1, 1.5),
    // not finite (nan, inf), or with extra characters (2s, a leading blank) each cost one error; 0
    // and 1 are accepted.
    const Case cases[] = {
        {{}, dl, df, 0},
        {{{"ROLLPAINT_AD_LATENCY", "0.25"}, {"ROLLPAINT_AD_FILL_RATE", "0.5"}}, 0.25f, 0.5f, 0},
        {{{"ROLLPAINT_AD_LATENCY", "0"}, {"ROLLPAINT_AD_FILL_RATE", "1"}}, 0.0f, 1.0f, 0},
        {{{"ROLLPAINT_AD_LATENCY", "-1"}}, dl, df, 1},
        {{{"ROLLPAINT_AD_LATENCY", "soon"}, {"ROLLPAINT_AD_FILL_RATE", "1.5"}}, dl, df, 2},
        {{{"ROLLPAINT_AD_LATENCY", "2s"}, {"ROLLPAINT_AD_FILL_RATE", "nan"}}, dl, df, 2},
        {{{"ROLLPAINT_AD_LATENCY", "inf"}, {"ROLLPAINT_AD_FILL_RATE", " 0.5"}}, dl, df, 2},
    };
    for (const Case& c : cases) {
        // Keeps the error count to the present case.
        log.Clear();
        AdSdkSettings s = AdSdkSettings::From([&](const std::string& name) -> std::optional<std::string> {
            auto it = c.values.find(name);
            return it == c.values.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        EXPECT_FLOAT_EQ(s.latency, c.latency);
        EXPECT_FLOAT_EQ(s.fillRate, c.fillRate);
        auto errors = log.Messages(LogLevel::Error);
        ASSERT_EQ(errors.size(), c.errors);
        for (const std::string& e : errors) {
            bool named = e.find("ROLLPAINT_AD_LATENCY") != std::string::npos ||
                         e.find("ROLLPAINT_AD_FILL_RATE") != std::string::npos;
            EXPECT_TRUE(named) << e;
            // The message must also say that another value is being used.
            EXPECT_NE(e.find("using"), std::string::npos) << e;
        }
    }
}

TEST_F(ServiceSettingsTest, SettingsSetInCodeAreCheckedToo) {
    AdSdkSettings s = AdSdkSettings{-0.5f, 2.0f}.Checked();
    EXPECT_FLOAT_EQ(s.latency, AdSdkSettings::DefaultLatency);
    EXPECT_FLOAT_EQ(s.fillRate, AdSdkSettings::DefaultFillRate);
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 2u);
    // Zero is the lower end of both ranges and must be kept, not taken for unset.
    s = AdSdkSettings{0.0f, 0.0f}.Checked();
    EXPECT_FLOAT_EQ(s.latency, 0.0f);
    EXPECT_FLOAT_EQ(s.fillRate, 0.0f);
}

TEST_F(ServiceSettingsTest, MaskedSecretsShowAtMostTheirLastFourCharacters) {
    EXPECT_EQ(MaskSecret(""), "(none)");
    EXPECT_EQ(MaskSecret("short"), "****");
    // Eleven characters are still too few for a tail: four of them would give away too much of the
    // secret.
    EXPECT_EQ(MaskSecret("elevenchars"), "****");
    EXPECT_EQ(MaskSecret("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"), "****2345");
}
