// HTTP on libcurl against the loopback test server: bodies, progress, and servers that fail.
#include "features/updates/http_client.h"
#include "update_test_server.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kx {
namespace {

using test::ServeMode;
using test::UpdateTestServer;

// Byte i is i*7 cut to a char. Because 7 and 256 share no factor, the pattern repeats only every
// 256 bytes, so a shifted or repeated block shows up in a comparison.
QByteArray Body(int size)
{
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = static_cast<char>(i * 7);
    return body;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty. A missing download then differs from any
    // non-empty Body, but matches Body(0).
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(UpdateHttp, FetchTextReadsTheWholeVersionFile)
{
    UpdateTestServer server;
    server.Put("software-upgrade/version", "1.2.3");
    HttpClient http;
    QString text;
    EXPECT_EQ(http.FetchText(server.Url() + QStringLiteral("software-upgrade/version"), text), kHttpComplete);
    EXPECT_EQ(text, QStringLiteral("1.2.3"));
    // The same text variable is reused, so a failed fetch must clear the earlier "1.2.3" rather
    // than keep it.
    EXPECT_EQ(http.FetchText(server.Url() + QStringLiteral("software-upgrade/missing"), text), kHttpFailed);
    EXPECT_TRUE(text.isEmpty());
    // Nothing listens on port 1 of the loopback address.
    EXPECT_EQ(http.FetchText(QStringLiteral("http://127.0.0.1:1/version"), text), kHttpFailed);
    // Only web addresses are fetched.
    EXPECT_EQ(http.FetchText(QStringLiteral("file:///etc/hostname"), text), kHttpFailed);
}

TEST(UpdateHttp, AVersionFileThatNeverEndsIsCutOff)
{
    UpdateTestServer server;
    server.Put("version", QByteArray(100000, '9'));
    HttpLimits limits;
    limits.textMaxBytes = 1000;
    QString text;
    // The 100000-byte body is far over the 1000-byte textMaxBytes, and the fetch is expected to
    // fail, not to return a truncated version.
    EXPECT_EQ(HttpClient(limits).FetchText(server.Url() + QStringLiteral("version"), text), kHttpFailed);
}

TEST(UpdateHttp, DownloadReportsProgressByBlocks)
{
    struct Case
    {
        const char* what;
        int size;
        ServeMode mode;
        std::vector<int> progress;
    };
    // After the fixed steps 0, 2, 8 and 10, block k of n posts 10 + 90k/n. With n = 5 that gives
    // 28, 46, 64, 82 and 100. Without a length, or with under one block, only the fixed steps and
    // the final 100 appear.
    const Case cases[] = {
        // n = 51200 / 10240 = 5 blocks: 10 + 90 k / 5
        {"with a length", 51200, ServeMode::Whole, {0, 2, 8, 10, 28, 46, 64, 82, 100}},
        {"no length sent", 51200, ServeMode::NoLength, {0, 2, 8, 10, 100}},
        {"smaller than a block", 100, ServeMode::Whole, {0, 2, 8, 10, 100}},
        {"empty body", 0, ServeMode::Whole, {0, 2, 8, 10, 100}},
    };
    for (const Case& c : cases) {
        // A fresh server per case keeps each case's ServeMode apart from the others.
        UpdateTestServer server;
        server.Put("p.zip", Body(c.size), c.mode);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.zip"));
        std::vector<int> seen;
        EXPECT_EQ(HttpClient().DownloadToFile(server.Url() + QStringLiteral("p.zip"), path,
                                              [&seen](int p) { seen.push_back(p); }),
                  kHttpComplete)
            << c.what;
        EXPECT_EQ(seen, c.progress) << c.what;
        EXPECT_EQ(ReadAll(path), Body(c.size)) << c.what;
    }
}

TEST(UpdateHttp, BrokenTransfersFail)
{
    UpdateTestServer server;
    server.Put("half.zip", Body(40000), ServeMode::HalfThenClose);
    server.Put("slow.zip", Body(40000), ServeMode::Slow);
    HttpLimits limits;
    limits.lowSpeedSeconds = 1; // the stalled server is given up after a second
    const HttpClient http(limits);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    EXPECT_EQ(http.DownloadToFile(server.Url() + QStringLiteral("half.zip"), path), kHttpFailed);
    EXPECT_EQ(http.DownloadToFile(server.Url() + QStringLiteral("slow.zip"), path), kHttpFailed);
    // none.zip was never Put, so the server has nothing to serve for it.
    EXPECT_EQ(http.DownloadToFile(server.Url() + QStringLiteral("none.zip"), path), kHttpFailed);
    // A download into a folder that does not exist.
    EXPECT_EQ(http.DownloadToFile(server.Url() + QStringLiteral("half.zip"), dir.filePath(QStringLiteral("no/p"))),
              kHttpFailed);
}

TEST(UpdateHttp, AnOlderFileIsReplaced)
{
    UpdateTestServer server;
    server.Put("p.zip", "new");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("a much longer older file");
    old.close();
    // The old file is longer than the new body. Reading back exactly "new" shows the file was
    // replaced rather than overwritten from its start.
    EXPECT_EQ(HttpClient().DownloadToFile(server.Url() + QStringLiteral("p.zip"), path), kHttpComplete);
    EXPECT_EQ(ReadAll(path), QByteArray("new"));
}

} // namespace
} // namespace kx
