#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "cli/exit_codes.h"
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

void PrintTo(const UrlCase& c, std::ostream* out) {
    *out << c.text;
}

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
        refused("mqtt://h:99999999999/s", P::portOutOfRange)));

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

namespace {

struct StartCase {
    QStringList arguments;
    int exitCode;
    const char* message;
};

// zalvo-cli log with these arguments on the simulated instrument 42, in a directory of its own.
void runLog(QProcess& process, const QTemporaryDir& dir, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dir.path());
    process.setProcessEnvironment(env);
    process.start(ZALVO_CLI_PATH, QStringList{"log", "--simulate=235", "--serial", "42",
                                              "--interval", "200", "--samples", "1"} +
                                      arguments);
    process.waitForFinished(20000);
}

}  // namespace

TEST(LogStart, BadPublishingOrResumeIsRefusedBeforeAnyRecording) {
    QTemporaryDir dir;
    const QString other = dir.filePath("other.csv");
    QProcess first;
    runLog(first, dir, {"--output", other});
    ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    const QString notARecording = dir.filePath("notes.csv");
    QFile notes(notARecording);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("elapsed_ms,value\n1,2\n");
    notes.close();

    const StartCase cases[] = {
        {{"--publish", "http://h/s"}, exitCode::badPublishing, "unknown scheme 'http'"},
        {{"--publish", "mqtt://h:70000/s"}, exitCode::badPublishing, "port 70000 is out of range"},
        {{"--publish", "mqtt://h"}, exitCode::badPublishing, "no topic prefix"},
        {{"--publish", "mqtts://h/s"}, exitCode::badPublishing, "--ca-file"},
        {{"--publish", "mqtt://h/s", "--password-file", dir.filePath("none")},
         exitCode::badPublishing,
         "cannot read"},
        {{"--resume", notARecording}, exitCode::badResume, "is not a Zalvo recording"},
        {{"--resume", dir.filePath("missing.csv")}, exitCode::badResume, "cannot read"},
        {{"--resume", other, "--serial", "43"},
         exitCode::badResume,
         "the recording is of serial number 42"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        runLog(process, dir, c.arguments);
        EXPECT_EQ(process.exitCode(), c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(c.message));
        EXPECT_FALSE(QDir(dir.filePath("zalvo/recordings")).exists()) << "a recording was made";
    }
}
