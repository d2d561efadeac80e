// The "start with the session" entry: an XDG autostart desktop file named after the product,
// whose command starts the program with "-autorun".
#pragma once

#include <QString>

namespace kx {

class AutostartEntry
{
public:
    // folder empty: the user's XDG autostart folder ($XDG_CONFIG_HOME/autostart).
    explicit AutostartEntry(const QString& productName, const QString& folder = {});

    // True when the entry exists and its command fits into 255 bytes (a longer one counts as
    // missing, as the start-up check reads at most that much).
    bool Exists() const;
    // Writes the entry so that the session starts programPath with "-autorun".
    bool Write(const QString& programPath) const;
    bool Remove() const;
    // The command line stored in the entry; empty when there is none.
    QString Command() const;
    QString FilePath() const { return m_filePath; }

private:
    QString m_productName;
    QString m_filePath;
};

} // namespace kx
