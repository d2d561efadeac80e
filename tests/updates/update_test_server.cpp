// Loopback HTTP server for the update tests.
#include "update_test_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kx::test {

namespace {

// Drops each slash that starts the string or follows another slash, so "a//b/" becomes "a/b/" and
// "//x" becomes "x"; a trailing single slash is kept, which makes Put, Remove and Serve agree on
// one key however many slashes a path has.
std::string Normalised(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '/' && (out.empty() || out.back() == '/'))
            continue;
        out += c;
    }
    return out;
}

// Stops at the first error or zero-byte send without reporting it; MSG_NOSIGNAL turns a write to a
// closed client into an error return instead of a SIGPIPE that would end the test process.
void SendAll(int socket, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t sent = ::send(socket, data, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return;
        data += sent;
        length -= static_cast<std::size_t>(sent);
    }
}

} // namespace

UpdateTestServer::UpdateTestServer()
{
    // Port 0 lets the kernel pick a free loopback port; getsockname reads the chosen one back into
    // m_port for Url().
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 16);
    socklen_t size = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
    // Started last, once m_listen and m_port are set, because Run reads m_listen at once.
    m_thread = std::thread([this] { Run(); });
}

UpdateTestServer::~UpdateTestServer()
{
    // Set before the shutdown so Run, waking from its 50 ms poll, leaves its loop; joining before
    // close keeps Run from polling a closed descriptor.
    m_stop = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_thread.join();
    ::close(m_listen);
}

QString UpdateTestServer::Url() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void UpdateTestServer::Put(const std::string& path, QByteArray body, ServeMode mode)
{
    // The mutex guards m_files and m_requests, which Serve reads and writes on the server thread.
    std::lock_guard lock(m_mutex);
    m_files[Normalised(path)] = {std::move(body), mode};
}

void UpdateTestServer::Remove(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_files.erase(Normalised(path));
}

std::vector<std::string> UpdateTestServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void UpdateTestServer::Run()
{
    // One connection at a time: a Slow path holds every later request back until its wait ends.
    while (!m_stop) {
        pollfd waiting{m_listen, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        Serve(client);
        ::close(client);
    }
}

void UpdateTestServer::Serve(int client)
{
    std::string request;
    char buffer[4096];
    // Reads until the blank line that ends the headers; a client that closes first gets no answer.
    // Any request body is left unread.
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // For "GET /a//b HTTP/1.1", target is "/a//b" and path becomes "a/b". A query string stays
    // part of the path.
    const std::size_t start = request.find(' ') + 1;
    const std::string target = request.substr(start, request.find(' ', start) - start);
    const std::string path = Normalised(target.substr(1));
    std::pair<QByteArray, ServeMode> file;
    bool found = false;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the lookup, so misses appear in Requests() as well.
        m_requests.push_back(target);
        if (auto it = m_files.find(path); it != m_files.end()) {
            // Copied under the lock so the body is sent without holding it, and a Put or Remove
            // meanwhile leaves this response as it was.
            file = it->second;
            found = true;
        }
    }
    if (!found) {
        const std::string missing = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SendAll(client, missing.data(), missing.size());
        return;
    }
    const QByteArray& body = file.first;
    std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
    if (file.second != ServeMode::NoLength)
        head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "\r\n";
    SendAll(client, head.data(), head.size());
    switch (file.second) {
    case ServeMode::Whole:
    case ServeMode::NoLength:
        SendAll(client, body.constData(), static_cast<std::size_t>(body.size()));
        break;
    case ServeMode::HalfThenClose:
        // The header still announces the whole length: a 5000-byte body claims 5000 and sends 2500
        // before Run closes the socket.
        SendAll(client, body.constData(), static_cast<std::size_t>(body.size() / 2));
        break;
    case ServeMode::Slow:
        // Nothing more until the client gives up or the server stops.
        for (int i = 0; i < 200 && !m_stop; ++i) {
            // Up to 200 rounds of 50 ms, about ten seconds; any readable event on the client, such
            // as its closing, ends the wait early.
            pollfd closed{client, POLLIN, 0};
            if (::poll(&closed, 1, 50) > 0)
                break;
        }
        break;
    }
}

} // namespace kx::test
