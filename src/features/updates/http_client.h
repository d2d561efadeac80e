// HTTP GET of version files and update packages, on libcurl in a module of its own loaded on the
// first transfer (curl_transfer.cpp). Runs on the device worker; the system's proxy settings come
// from the usual environment variables (http_proxy, https_proxy, no_proxy), and every transfer
// has limits so a dead network cannot hold the worker.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

namespace kx {

// Result codes of both operations.
inline constexpr int kHttpComplete = 1;
inline constexpr int kHttpCannotStart = 0; // the HTTP library could not be set up
inline constexpr int kHttpFailed = -1;     // the address could not be opened, or a read or write failed

struct HttpLimits
{
    long connectTimeoutMs = 10000;
    // A transfer that moves fewer than lowSpeedBytes per second for lowSpeedSeconds is given up.
    long lowSpeedBytes = 1;
    long lowSpeedSeconds = 15;
    // Whole transfer of a version file.
    long textTimeoutMs = 20000;
    // A version file larger than this is not a version file.
    long long textMaxBytes = 64 * 1024;
    // A package larger than this is refused while it arrives.
    long long downloadMaxBytes = 256LL * 1024 * 1024;
};

// Download progress: 0 at the start, 2 when the library is ready, 8 when the server answered,
// 10 when the file is made, then 10 + 90 * blocks / (content length / 10240) per 10240-byte
// block (none when the server sends no length), never above 100, and 100 at the end. Called
// only when the percentage changes.
using DownloadProgress = std::function<void(int percent)>;

class HttpClient
{
public:
    explicit HttpClient(HttpLimits limits = {});

    // The whole body of url as text (bytes taken as Latin-1, as a version file is plain ASCII).
    int FetchText(const QString& url, QString& text) const;
    // Copies the body of url into path (an older file there is deleted first). A failed transfer
    // leaves the partial file for the caller to delete.
    int DownloadToFile(const QString& url, const QString& path, const DownloadProgress& progress = {}) const;

    // Set from any thread: transfers in progress end with kHttpFailed (the program is ending).
    void Cancel() { m_cancelled = true; }

private:
    HttpLimits m_limits;
    mutable std::atomic<bool> m_cancelled{false};
};

} // namespace kx
