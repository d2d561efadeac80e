// The tray icon over QSystemTrayIcon.
#include "app/tray_icon.h"

#include "app/control_ids.h"

#include <QIcon>
#include <QSystemTrayIcon>

namespace kx {

namespace {

// The tip field of the notification area holds at most this many characters.
constexpr qsizetype kTipCapacity = 127;

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent)
{
}

TrayIcon::~TrayIcon()
{
    // Only hides the icon; the QSystemTrayIcon is a child of this object and is deleted with it.
    Remove();
}

bool TrayIcon::IsAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::Add(const QString& iconFile, const QString& tip)
{
    // Refuses with false both when the icon is already shown and when the desktop has no
    // notification area.
    if (m_present || !IsAvailable())
        return false;
    // The icon object is made once and reused after Remove, so the activated connection is never
    // made twice and no event is reported twice.
    if (m_icon == nullptr) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            switch (reason) {
            case QSystemTrayIcon::Trigger:
                Q_EMIT Event(tray_event::kLeftButtonDown);
                break;
            case QSystemTrayIcon::DoubleClick:
                Q_EMIT Event(tray_event::kLeftButtonDoubleClick);
                break;
            case QSystemTrayIcon::Context:
                Q_EMIT Event(tray_event::kRightButtonDown);
                break;
            // Any other reason, such as a middle click, emits no event.
            default:
                break;
            }
        });
    }
    m_icon->setIcon(QIcon(iconFile));
    // Cut to 127 characters: a 200-character tip shows its first 127.
    m_icon->setToolTip(tip.left(kTipCapacity));
    m_icon->show();
    m_present = true;
    return true;
}

void TrayIcon::Remove()
{
    if (!m_present)
        return;
    // Hides rather than deletes, so a later Add shows the same object again.
    m_present = false;
    if (m_icon != nullptr)
        m_icon->hide();
}

QString TrayIcon::Tip() const
{
    // Still gives the last tip after Remove, since hiding keeps it; empty before the first
    // successful Add.
    return m_icon != nullptr ? m_icon->toolTip() : QString();
}

} // namespace kx
