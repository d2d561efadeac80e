// A small HTTP server on the loopback address for the update tests: fixed bodies by path, and
// paths that answer slowly or close the connection half way through the body.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kx::test {

enum class ServeMode
{
    Whole,
    NoLength,  // no Content-Length header; the body ends when the connection closes
    HalfThenClose,
    Slow,      // headers, then nothing for a long time
};

class UpdateTestServer
{
public:
    UpdateTestServer();
    ~UpdateTestServer();
    UpdateTestServer(const UpdateTestServer&) = delete;
    UpdateTestServer& operator=(const UpdateTestServer&) = delete;

    // "http://127.0.0.1:<port>/"
    QString Url() const;
    // path without the leading slash; runs of slashes in a request match one (as most servers do).
    void Put(const std::string& path, QByteArray body, ServeMode mode = ServeMode::Whole);
    void Remove(const std::string& path);
    // The paths requested so far, as sent.
    std::vector<std::string> Requests() const;

private:
    void Run();
    void Serve(int client);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<QByteArray, ServeMode>> m_files;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

} // namespace kx::test
