#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "publish/acknowledged_rows.h"
#include "publish/broker_url.h"
#include "tests/support/full_filesystem.h"

namespace {

struct UrlCase {
    const char* text;
    BrokerUrlProblem problem;
    const char* host;
    int port;
    const char* user;
    const char* password;
    const char* prefix;
};

UrlCase refused(const char* text, BrokerUrlProblem problem) {
    UrlCase c{};
    c.text = text;
    c.problem = problem;
    return c;
}

class BrokerUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(BrokerUrls, ReadOrRefusedForTheRightReason) {
    const UrlCase& c = GetParam();
    BrokerUrl url;
    QString error;
    ASSERT_EQ(parseBrokerUrl(QString::fromUtf8(c.text), url, error), c.problem) << c.text;
    if (c.problem != BrokerUrlProblem::none) {
        EXPECT_FALSE(error.isEmpty());
        return;
    }
    EXPECT_EQ(url.host, c.host);
    EXPECT_EQ(url.port, c.port);
    EXPECT_EQ(url.user, c.user);
    EXPECT_EQ(url.password, c.password);
    EXPECT_EQ(url.prefix, c.prefix);
}

using P = BrokerUrlProblem;
INSTANTIATE_TEST_SUITE_P(
    Table, BrokerUrls,
    ::testing::Values(
        UrlCase{"mqtt://broker/site", P::none, "broker", 1883, "", "", "site"},
        UrlCase{"mqtts://broker/a/b", P::none, "broker", 8883, "", "", "a/b"},
        UrlCase{"mqtt://u:p%40ss@10.0.0.1:1884/s", P::none, "10.0.0.1", 1884, "u", "p@ss", "s"},
        UrlCase{"mqtt://u@[::1]:65535/s", P::none, "::1", 65535, "u", "", "s"},
        UrlCase{"mqtt://a:b:c@h/s", P::none, "h", 1883, "a", "b:c", "s"},
        refused("http://broker/site", P::unknownScheme), refused("broker/site", P::malformed),
        refused("mqtt://broker", P::malformed), refused("mqtt://broker/", P::malformed),
        refused("mqtt://broker/a//b", P::malformed), refused("mqtt://broker/a/#", P::malformed),
        refused("mqtt://:1883/s", P::malformed), refused("mqtt://@h/s", P::malformed),
        refused("mqtt://h:x1/s", P::malformed), refused("mqtt://h:/s", P::malformed),
        refused("mqtt://h:0/s", P::portOutOfRange), refused("mqtt://h:65536/s", P::portOutOfRange),
        refused("mqtt://h:99999999999/s", P::portOutOfRange)),
    [](const ::testing::TestParamInfo<UrlCase>& info) { return std::to_string(info.index); });

TEST(AcknowledgedRows, KeptAcrossWritesAndTheOldCountSurvivesAFullDisk) {
    FullFilesystem disk;
    if (!disk.isMounted()) {
        GTEST_SKIP() << disk.reason().toStdString();
    }
    const QString recording = disk.filePath("r.csv");
    qint64 rows = -1;
    QString error;
    ASSERT_TRUE(readAcknowledgedRows(recording, rows, error));
    EXPECT_EQ(rows, 0) << "no count yet";
    ASSERT_TRUE(writeAcknowledgedRows(recording, 41, error)) << error.toStdString();
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(writeAcknowledgedRows(recording, 1234567, error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(readAcknowledgedRows(recording, rows, error));
    EXPECT_EQ(rows, 41);
}

}  // namespace
