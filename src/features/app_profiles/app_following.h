// The window program's side of profiles that follow the application in front: the rules from
// their file (a change by the command-line tool or by hand is followed at once), the desktop's
// news of the application in front, the follower, and what the window shows of it.
#pragma once

#include "features/app_profiles/active_app_source.h"
#include "features/app_profiles/app_profile_follower.h"

#include <QFileSystemWatcher>
#include <QString>
#include <memory>

namespace kx {

class AppFollowing
{
public:
    // Where the news of the application in front comes from.
    enum class Feed
    {
        Desktop, // the desktop tells it (X11's active window)
        BusOnly, // only what a desktop script tells the session-bus service
        None,    // nothing: the feature stays off
    };

    AppFollowing(FollowerContext follower, QString rulesPath);
    ~AppFollowing();
    AppFollowing(const AppFollowing&) = delete;
    AppFollowing& operator=(const AppFollowing&) = delete;

    // Starts the first of the desktop's sources that works here (none: the desktop tells no
    // program); busFeed: the session-bus method can be called.
    void Start(std::vector<std::unique_ptr<ActiveAppSource>> sources, bool busFeed);
    Feed Source() const { return m_feed; }
    // The name of the desktop's source that tells (empty unless Source() is Desktop).
    QString SourceName() const { return m_source ? m_source->Name() : QString(); }
    // The session-bus service came (or went) after Start.
    void SetBusFeed(bool available);

    // The session-bus method's news (a desktop script's feed).
    void OnBusFeed(const ActiveApp& app);
    // The keyboard came back and was read.
    void OnKeyboardReady() { m_follower.OnKeyboardReady(); }

    const AppRules& Rules() const { return m_follower.Rules(); }
    // Why the rules file could not be read (empty when it could).
    const QString& RulesProblem() const { return m_problem; }
    // Stores the rules in their file and follows them; false with why when the file refused.
    bool SaveRules(const AppRules& rules, QString* why = nullptr);
    bool SetEnabled(bool on, QString* why = nullptr);
    std::vector<ProfileItem> Profiles() const;
    int ActiveProfile() const { return m_context.activeProfile(); }

    // The application in front now, this program's own window included.
    const ActiveApp& AppInFront() const { return m_inFront; }

    // Called after the rules changed (in the window or in their file).
    void SetRulesListener(std::function<void()> listener) { m_rulesListener = std::move(listener); }

private:
    void OnApp(const ActiveApp& app);
    void ReadFile();
    void WatchFile();

    FollowerContext m_context;
    AppProfileFollower m_follower;
    QString m_path;
    QString m_problem;
    QFileSystemWatcher m_watcher;
    std::unique_ptr<ActiveAppSource> m_source;
    Feed m_feed = Feed::None;
    ActiveApp m_inFront;
    std::function<void()> m_rulesListener;
};

} // namespace kx
