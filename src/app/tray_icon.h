// The notification-area icon of the main window: the product name as tip, clicks reported as the
// tray events the window handles.
#pragma once

#include <QObject>
#include <QString>

class QSystemTrayIcon;

namespace kx {

class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop offers a notification area at all.
    static bool IsAvailable();

    // Adds the icon; false when there is no notification area (nothing is added).
    bool Add(const QString& iconFile, const QString& tip);
    // Removes the icon; only the first call after Add does anything.
    void Remove();
    bool IsPresent() const { return m_present; }
    QString Tip() const;

Q_SIGNALS:
    // One of the tray_event codes.
    void Event(long long event);

private:
    QSystemTrayIcon* m_icon = nullptr;
    bool m_present = false;
};

} // namespace kx
