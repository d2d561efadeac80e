// The HTTP module: GET on libcurl, built as a library of its own that the HTTP client loads on
// the first transfer, so libcurl and what it links (TLS, LDAP, SSH, Kerberos) stay out of the
// program until an update check or download needs them.
#include "features/updates/curl_transfer.h"

#include <QByteArray>
#include <QFile>
#include <curl/curl.h>
#include <mutex>
#include <type_traits>

namespace kx {

namespace {

constexpr char kUserAgent[] = "IIC2.0/PC 5.5.0000";
constexpr long long kBlockSize = 10240;
constexpr long kMaxRedirects = 5;
// A download takes the network's data in pieces this large: a fast line fills them, and each is
// one system call fewer to read and to write than curl's 16 KiB.
constexpr long kDownloadBufferBytes = 256 * 1024;

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyHandle
{
    CURL* curl = nullptr;
    curl_slist* headers = nullptr;
    EasyHandle() : curl(curl_easy_init()) {}
    ~EasyHandle()
    {
        if (headers != nullptr)
            curl_slist_free_all(headers);
        if (curl != nullptr)
            curl_easy_cleanup(curl);
    }
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
};

int AbortWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

// The request every transfer makes: no cached copy, any content type, only http(s), the
// environment's proxy (libcurl's default), and the limits.
bool Prepare(EasyHandle& easy, const QString& url, const HttpLimits& limits, std::atomic<bool>& cancelled)
{
    CURL* c = easy.curl;
    const QByteArray address = url.toUtf8();
    easy.headers = curl_slist_append(easy.headers, "Accept: */*");
    easy.headers = curl_slist_append(easy.headers, "Cache-Control: no-cache");
    easy.headers = curl_slist_append(easy.headers, "Pragma: no-cache");
    // A secure address never continues over plain http: its redirects stay on https.
    const bool secure = url.startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    return curl_easy_setopt(c, CURLOPT_URL, address.constData()) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https") == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_HTTPHEADER, easy.headers) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, limits.lowSpeedSeconds) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &AbortWhenCancelled) == CURLE_OK &&
           curl_easy_setopt(c, CURLOPT_XFERINFODATA, &cancelled) == CURLE_OK;
}

struct TextSink
{
    QByteArray body;
    long long limit = 0;
};

size_t CollectText(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<TextSink*>(user);
    const size_t bytes = size * count;
    if (sink->body.size() + static_cast<long long>(bytes) > sink->limit)
        return 0; // ends the transfer with a write error
    sink->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

struct FileSink
{
    CURL* curl = nullptr;
    QFile* file = nullptr;
    const DownloadProgress* progress = nullptr;
    int lastPercent = -1;
    long long written = 0;
    long long blocks = 0; // whole 10240-byte blocks written
    long long blocksFor100 = 0;
    long long limit = 0;
    bool started = false;
    bool failed = false;

    void Report(int percent)
    {
        percent = std::min(percent, 100);
        if (percent == lastPercent || progress == nullptr || !*progress)
            return;
        lastPercent = percent;
        (*progress)(percent);
    }

    // The server has answered: learn the length and make the file.
    bool Start()
    {
        started = true;
        Report(8);
        curl_off_t length = -1;
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK || length < 0)
            length = 0;
        blocksFor100 = static_cast<long long>(length) / kBlockSize;
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        Report(10);
        return true;
    }
};

size_t CollectFile(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<FileSink*>(user);
    const size_t bytes = size * count;
    if (!sink->started && !sink->Start()) {
        sink->failed = true;
        return 0;
    }
    if (sink->written + static_cast<long long>(bytes) > sink->limit ||
        sink->file->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
        sink->failed = true;
        return 0;
    }
    sink->written += static_cast<long long>(bytes);
    // Each whole block counts, however the network cut the data up.
    const long long blocksNow = sink->written / kBlockSize;
    while (sink->blocks < blocksNow) {
        ++sink->blocks;
        if (sink->blocksFor100 > 0)
            sink->Report(static_cast<int>(10 + (90 * sink->blocks) / sink->blocksFor100));
    }
    return bytes;
}

} // namespace

} // namespace kx

using namespace kx;

// The two calls, by the names in curl_transfer.h; their types are checked against the client's.
extern "C" Q_DECL_EXPORT int kx_http_fetch_text(const QString& url, const HttpLimits& limits,
                                                std::atomic<bool>& cancelled, QString& text)
{
    text.clear();
    GlobalInit();
    EasyHandle easy;
    if (easy.curl == nullptr)
        return kHttpCannotStart;
    TextSink sink{{}, limits.textMaxBytes};
    if (!Prepare(easy, url, limits, cancelled) ||
        curl_easy_setopt(easy.curl, CURLOPT_TIMEOUT_MS, limits.textTimeoutMs) != CURLE_OK ||
        curl_easy_setopt(easy.curl, CURLOPT_WRITEFUNCTION, &CollectText) != CURLE_OK ||
        curl_easy_setopt(easy.curl, CURLOPT_WRITEDATA, &sink) != CURLE_OK)
        return kHttpCannotStart;
    if (curl_easy_perform(easy.curl) != CURLE_OK)
        return kHttpFailed;
    text = QString::fromLatin1(sink.body);
    return kHttpComplete;
}

extern "C" Q_DECL_EXPORT int kx_http_download_to_file(const QString& url, const QString& path,
                                                      const HttpLimits& limits, std::atomic<bool>& cancelled,
                                                      const DownloadProgress& progress)
{
    FileSink sink;
    sink.progress = &progress;
    sink.Report(0);
    GlobalInit();
    EasyHandle easy;
    if (easy.curl == nullptr)
        return kHttpCannotStart;
    QFile::remove(path);
    QFile file(path);
    sink.curl = easy.curl;
    sink.file = &file;
    sink.limit = limits.downloadMaxBytes;
    if (!Prepare(easy, url, limits, cancelled) ||
        curl_easy_setopt(easy.curl, CURLOPT_BUFFERSIZE, kDownloadBufferBytes) != CURLE_OK ||
        curl_easy_setopt(easy.curl, CURLOPT_WRITEFUNCTION, &CollectFile) != CURLE_OK ||
        curl_easy_setopt(easy.curl, CURLOPT_WRITEDATA, &sink) != CURLE_OK)
        return kHttpCannotStart;
    sink.Report(2);
    const CURLcode code = curl_easy_perform(easy.curl);
    if (code != CURLE_OK || sink.failed)
        return kHttpFailed;
    // An empty body never reached the write callback.
    if (!sink.started && !sink.Start())
        return kHttpFailed;
    if (!file.flush())
        return kHttpFailed;
    file.close();
    sink.Report(100);
    return kHttpComplete;
}

static_assert(std::is_same_v<decltype(&kx_http_fetch_text), HttpFetchTextCall>);
static_assert(std::is_same_v<decltype(&kx_http_download_to_file), HttpDownloadCall>);
