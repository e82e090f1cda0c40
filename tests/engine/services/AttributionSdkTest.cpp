/*
 * Checks that the attribution service hands out one instance per key and records each Connect with
 * the instance's number and the frame, while the log stays free of the keys.
 */
#include "services/AttributionSdk.h"
#include "support/GameTest.h"

using namespace engine;

class AttributionSdkTest : public GameTest {};

TEST_F(AttributionSdkTest, InstancesPerKeyConnectIntoALogWithoutTheKey) {
    const std::string keyA = "Q1W2E3R4T5Y6U7I8O9P0ASDFGHJKLZXC", keyB = "ZXCVBNM1234567890ASDFGHJKLQWERTY";
    AttributionSdk& sdk = AttributionSdk::Of(scene());
    AttributionInstance* a = sdk.GetInstance(keyA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(sdk.GetInstance(keyA), a);
    AttributionInstance* b = sdk.GetInstance(keyB);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(sdk.connections().empty()) << "obtaining an instance connected it";
    a->Connect();
    Step(30);
    // A repeated Connect is recorded again, not ignored, which makes three entries in all.
    a->Connect();
    b->Connect();
    ASSERT_EQ(sdk.connections().size(), 3u);
    EXPECT_EQ(sdk.connections()[0].instance, a->number());
    EXPECT_EQ(sdk.connections()[1].instance, a->number());
    EXPECT_EQ(sdk.connections()[1].frame, 30u);
    EXPECT_EQ(sdk.connections()[2].instance, b->number());
    for (const std::string& line : log.Messages()) {
        // Searching for the first eight characters catches a truncated key as well as a whole one.
        EXPECT_EQ(line.find(keyA.substr(0, 8)), std::string::npos) << line;
        EXPECT_EQ(line.find(keyB.substr(0, 8)), std::string::npos) << line;
    }
}

TEST_F(AttributionSdkTest, AnEmptyKeyGetsNoInstance) {
    // Refused with null and one logged error.
    EXPECT_EQ(AttributionSdk::Of(scene()).GetInstance(""), nullptr);
    EXPECT_EQ(log.Messages(LogLevel::Error).size(), 1u);
}
