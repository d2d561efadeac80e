// What the HTTP module (libcurl, loaded on the first transfer) offers the HTTP client: two calls
// found by name, with the client's own limits and cancel flag.
#pragma once

#include "features/updates/http_client.h"

#include <QString>
#include <atomic>

namespace kx {

// The module's file name; it sits in <program's folder>/../<libdir>/kelvaronix (KX_MODULE_SUBDIR),
// in the build tree as when installed.
inline constexpr char kHttpModuleName[] = "kx_http_curl";

// FetchText and DownloadToFile of HttpClient, with its limits and cancel flag.
using HttpFetchTextCall = int (*)(const QString& url, const HttpLimits& limits, std::atomic<bool>& cancelled,
                                  QString& text);
using HttpDownloadCall = int (*)(const QString& url, const QString& path, const HttpLimits& limits,
                                 std::atomic<bool>& cancelled, const DownloadProgress& progress);
inline constexpr char kHttpFetchTextSymbol[] = "kx_http_fetch_text";
inline constexpr char kHttpDownloadSymbol[] = "kx_http_download_to_file";

} // namespace kx
