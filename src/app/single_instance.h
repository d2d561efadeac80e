// One running program per product name: the first start holds a lock and listens on a local
// socket (a Unix stream socket in the temporary folder, named by ChannelName); a later start asks
// it to come forward and then ends. A request is one line: "raise" or "exit <key>".
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace kx {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role
    {
        First,       // this process holds the lock
        Second,      // another process of the same product runs
        Unavailable, // no lock could be made: the process carries on as the first
    };

    // folder empty: the system's temporary folder.
    explicit SingleInstance(const QString& productName, const QString& folder = {});
    ~SingleInstance() override;

    Role Acquire();
    // From a second start: asks the first instance to come forward. False when it cannot be reached.
    bool AskFirstToRaise(int timeoutMs = 1000) const;
    // From outside: asks the running instance to end (the exit request).
    bool AskFirstToExit(long long key, int timeoutMs = 1000) const;

    // Name of the lock file and of the local socket: the product name reduced to safe characters
    // and the user id, so products and users never meet.
    static QString ChannelName(const QString& productName);

Q_SIGNALS:
    void RaiseRequested();
    void ExitRequested(long long key);

private:
    // A caller whose line has not ended yet.
    struct Caller
    {
        int fd = -1;
        QSocketNotifier* readable = nullptr;
        QByteArray line;
    };

    bool Send(const QByteArray& message, int timeoutMs) const;
    void Listen();
    void AcceptCallers();
    void ReadFrom(Caller* caller);
    void HangUp(Caller* caller);
    void Handle(const QByteArray& line);

    QString m_productName;
    QString m_name;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    int m_listenFd = -1;
    QByteArray m_socketPath;
    QSocketNotifier* m_listening = nullptr;
    std::vector<std::unique_ptr<Caller>> m_callers;
};

} // namespace kx
