// Profiles that follow the application in front, as the window program runs them.
#include "features/app_profiles/app_following.h"

#include "features/app_profiles/app_rules_file.h"

#include <QDir>
#include <QFileInfo>

namespace kx {

// m_context is declared before m_follower, so it copies the context before the move empties it.
AppFollowing::AppFollowing(FollowerContext follower, QString rulesPath)
    : m_context(follower), m_follower(std::move(follower)), m_path(std::move(rulesPath))
{
    // The file is written whole under a new name and renamed over the old one, so its folder is
    // what tells of a change.
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_watcher, [this] { ReadFile(); });
    // A file written in place is seen through fileChanged.
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_watcher, [this] { ReadFile(); });
    WatchFile();
    ReadFile();
}

AppFollowing::~AppFollowing() = default;

void AppFollowing::Start(std::vector<std::unique_ptr<ActiveAppSource>> sources, bool busFeed)
{
    // The old source is dropped first. The first source whose Start succeeds is kept, and the rest
    // are destroyed with the vector.
    m_source.reset();
    for (std::unique_ptr<ActiveAppSource>& source : sources) {
        if (source && source->Start([this](const ActiveApp& app) { OnApp(app); })) {
            m_source = std::move(source);
            break;
        }
    }
    // A working desktop source wins over the session bus.
    m_feed = m_source ? Feed::Desktop : busFeed ? Feed::BusOnly : Feed::None;
}

void AppFollowing::SetBusFeed(bool available)
{
    // While a desktop source tells, the bus coming or going changes nothing.
    if (m_feed != Feed::Desktop)
        m_feed = available ? Feed::BusOnly : Feed::None;
}

void AppFollowing::OnBusFeed(const ActiveApp& app)
{
    OnApp(app);
}

void AppFollowing::OnApp(const ActiveApp& app)
{
    // Every app is recorded here, this program's own window included, although the follower
    // ignores that window.
    m_inFront = app;
    m_follower.OnActiveApp(app);
}

bool AppFollowing::SaveRules(const AppRules& rules, QString* why)
{
    if (!WriteAppRules(m_path, rules, why))
        return false;
    // The file is read back so the follower, the problem text and the listener all see what was
    // written.
    ReadFile();
    return true;
}

bool AppFollowing::SetEnabled(bool on, QString* why)
{
    AppRules rules = Rules();
    rules.enabled = on;
    return SaveRules(rules, why);
}

std::vector<ProfileItem> AppFollowing::Profiles() const
{
    return m_context.profiles();
}

void AppFollowing::WatchFile()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    // The folder is created so it can be watched before the file exists.
    QDir().mkpath(folder);
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    // The file is only watched once it exists. Each read calls this again, so a file created
    // later, or renamed over the old one, is picked up.
    if (QFileInfo::exists(m_path) && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
}

void AppFollowing::ReadFile()
{
    WatchFile();
    const AppRulesRead read = ReadAppRules(m_path);
    // The change is judged before SetRules replaces the old rules; a new or cleared problem text
    // also counts.
    const bool changed = !(read.rules == Rules()) || read.error != m_problem;
    m_problem = read.error;
    m_follower.SetRules(read.rules);
    if (changed && m_rulesListener)
        m_rulesListener();
}

} // namespace kx
