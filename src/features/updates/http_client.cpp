// HTTP GET through the HTTP module, loaded on the first transfer.
#include "features/updates/http_client.h"

#include "features/updates/curl_transfer.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace kx {

namespace {

struct HttpModule
{
    HttpFetchTextCall fetchText = nullptr;
    HttpDownloadCall download = nullptr;
};

// The module beside the program: <program's folder>/../<libdir>/kelvaronix. Loaded once and kept
// for the rest of the process; when it is missing every transfer answers kHttpCannotStart.
const HttpModule& Module()
{
    static const HttpModule module = [] {
        const QDir programFolder(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath());
        QLibrary library(programFolder.filePath(QStringLiteral("../" KX_MODULE_SUBDIR "/") +
                                                QLatin1String(kHttpModuleName)));
        HttpModule found;
        if (!library.load()) {
            qWarning("The HTTP module could not be loaded: %s", qPrintable(library.errorString()));
            return found;
        }
        found.fetchText = reinterpret_cast<HttpFetchTextCall>(library.resolve(kHttpFetchTextSymbol));
        found.download = reinterpret_cast<HttpDownloadCall>(library.resolve(kHttpDownloadSymbol));
        return found;
    }();
    return module;
}

} // namespace

HttpClient::HttpClient(HttpLimits limits) : m_limits(limits)
{
}

int HttpClient::FetchText(const QString& url, QString& text) const
{
    const HttpModule& module = Module();
    if (module.fetchText == nullptr) {
        text.clear();
        return kHttpCannotStart;
    }
    return module.fetchText(url, m_limits, m_cancelled, text);
}

int HttpClient::DownloadToFile(const QString& url, const QString& path, const DownloadProgress& progress) const
{
    const HttpModule& module = Module();
    if (module.download == nullptr) {
        if (progress)
            progress(0);
        return kHttpCannotStart;
    }
    return module.download(url, path, m_limits, m_cancelled, progress);
}

} // namespace kx
