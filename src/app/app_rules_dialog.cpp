// The application rules dialog.
#include "app/app_rules_dialog.h"

#include "features/app_profiles/app_following.h"
#include "gui/dialogs/message_box.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kx {

namespace {

// Length of the pick countdown; StartPick loads it into m_pickLeft and each timer tick takes one
// off.
constexpr int kPickSeconds = 3;

// kColumnCount must stay last: its value is the number of columns the table is created with.
enum Column
{
    kColumnApp,
    kColumnTitle,
    kColumnProfile,
    kColumnCount
};

} // namespace

// A null pointer and a feed of None give the same text; only the Desktop feed puts the source's
// name into its text.
QString AppFeedText(const AppFollowing* following)
{
    if (following == nullptr)
        return GetText(text_id::kAppFeedNone);
    switch (following->Source()) {
    case AppFollowing::Feed::Desktop:
        return GetText(text_id::kAppFeedX11).arg(following->SourceName());
    case AppFollowing::Feed::BusOnly:
        return GetText(text_id::kAppFeedBusOnly);
    case AppFollowing::Feed::None:
        break;
    }
    // Reached for the None feed, which breaks out of the switch, and for any value the switch does
    // not list.
    return GetText(text_id::kAppFeedNone);
}

// The rules are read from the following object once, here, to fill the widgets; nothing is written
// back until accept saves what Edited collects.
AppRulesDialog::AppRulesDialog(AppFollowing& following, QWidget* parent)
    : QDialog(parent), m_following(following)
{
    setWindowTitle(GetText(text_id::kAppRulesTitle));
    setObjectName(QStringLiteral("appRulesDialog"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);

    const AppRules& rules = m_following.Rules();
    m_enabled = new QCheckBox(GetText(text_id::kAppFollowSwitch), this);
    m_enabled->setObjectName(QStringLiteral("followSwitch"));
    m_enabled->setChecked(rules.enabled);
    // Without a feed of the application in front, neither the switch nor the pick button can be
    // used; both test the same condition.
    m_enabled->setEnabled(m_following.Source() != AppFollowing::Feed::None);
    layout->addWidget(m_enabled);
    auto* feed = new QLabel(AppFeedText(&m_following), this);
    feed->setWordWrap(true);
    layout->addWidget(feed);
    if (!m_following.RulesProblem().isEmpty()) {
        auto* problem =
            new QLabel(GetText(text_id::kAppRulesUnreadable).arg(m_following.RulesProblem()), this);
        problem->setWordWrap(true);
        problem->setStyleSheet(QStringLiteral("color: #c0392b"));
        layout->addWidget(problem);
    }

    m_table = new QTableWidget(0, kColumnCount, this);
    m_table->setObjectName(QStringLiteral("rulesTable"));
    m_table->setHorizontalHeaderLabels({GetText(text_id::kAppRulesApplication),
                                        GetText(text_id::kAppRulesTitlePattern),
                                        GetText(text_id::kAppRulesProfile)});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows keep the order of the stored rules, which matters because rules are tried from the top.
    for (const AppRule& rule : rules.rules)
        AddRow(rule.app, rule.titlePattern, rule.profile);
    layout->addWidget(m_table);

    auto* rowButtons = new QHBoxLayout;
    auto* add = new QPushButton(GetText(text_id::kAppRulesAdd), this);
    auto* remove = new QPushButton(GetText(text_id::kAppRulesRemove), this);
    auto* up = new QPushButton(GetText(text_id::kAppRulesUp), this);
    auto* down = new QPushButton(GetText(text_id::kAppRulesDown), this);
    m_pick = new QPushButton(GetText(text_id::kAppRulesPick), this);
    m_pick->setObjectName(QStringLiteral("pickButton"));
    m_pick->setEnabled(m_following.Source() != AppFollowing::Feed::None);
    rowButtons->addWidget(add);
    rowButtons->addWidget(remove);
    rowButtons->addWidget(up);
    rowButtons->addWidget(down);
    rowButtons->addStretch();
    rowButtons->addWidget(m_pick);
    layout->addLayout(rowButtons);
    // A new row opens the editor on its application cell at once, so the user can type the
    // application without another click.
    connect(add, &QPushButton::clicked, this, [this] {
        AddRow({}, {}, {});
        m_table->editItem(m_table->item(m_table->rowCount() - 1, kColumnApp));
    });
    // currentRow is -1 when no row is current, and then nothing is removed.
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_table->currentRow();
        if (row >= 0)
            m_table->removeRow(row);
    });
    connect(up, &QPushButton::clicked, this, [this] { MoveCurrentRow(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveCurrentRow(1); });
    connect(m_pick, &QPushButton::clicked, this, [this] { StartPick(); });

    auto* otherRow = new QHBoxLayout;
    otherRow->addWidget(new QLabel(GetText(text_id::kAppRulesOther), this));
    // ProfileBox selects the first profile when the name is empty, so the "keep" entry inserted at
    // the top with empty data has to be selected explicitly in that case; its empty data is what
    // Edited stores as the default profile.
    m_other = ProfileBox(rules.defaultProfile);
    m_other->setObjectName(QStringLiteral("otherProfile"));
    m_other->insertItem(0, GetText(text_id::kAppRulesKeep), QString());
    if (rules.defaultProfile.isEmpty())
        m_other->setCurrentIndex(0);
    otherRow->addWidget(m_other, 1);
    layout->addLayout(otherRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // The timer fires once a second: from 3 the first tick shows 2, the second shows 1, and the
    // third reaches 0 and calls FinishPick, about three seconds after the click.
    m_pickTimer = new QTimer(this);
    m_pickTimer->setInterval(1000);
    connect(m_pickTimer, &QTimer::timeout, this, [this] {
        if (--m_pickLeft > 0)
            m_pick->setText(GetText(text_id::kAppRulesPicking).arg(m_pickLeft));
        else
            FinishPick();
    });
}

// Each item carries the profile's display name as its data, and RowRule and Edited read that data,
// so a broken entry still hands back the original name rather than its decorated label.
QComboBox* AppRulesDialog::ProfileBox(const QString& chosen) const
{
    auto* box = new QComboBox;
    for (const ProfileItem& item : m_following.Profiles())
        box->addItem(item.displayName, item.displayName);
    // The search is on the item data, so chosen must be a display name; an empty name matches
    // nothing and leaves the first profile selected.
    int at = box->findData(chosen);
    if (at < 0 && !chosen.isEmpty()) {
        // A rule whose profile is gone keeps its name, shown as broken; it is skipped.
        box->addItem(GetText(text_id::kAppRulesBroken).arg(chosen), chosen);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at < 0 ? 0 : at);
    return box;
}

// An empty profile is replaced by the display name of the profile whose id equals the active one;
// if none matches, the name stays empty and ProfileBox selects the first profile.
void AppRulesDialog::AddRow(const QString& app, const QString& title, const QString& profile)
{
    QString chosen = profile;
    if (chosen.isEmpty()) {
        // A new rule starts with the profile in use.
        const int active = m_following.ActiveProfile();
        for (const ProfileItem& item : m_following.Profiles()) {
            if (item.id == active)
                chosen = item.displayName;
        }
    }
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    SetRow(row, AppRule{app, title, chosen});
}

// Cells without an item or a combo box leave their field empty; only the application name is
// trimmed, the title pattern is kept as typed.
AppRule AppRulesDialog::RowRule(int row) const
{
    AppRule rule;
    if (const QTableWidgetItem* app = m_table->item(row, kColumnApp))
        rule.app = app->text().trimmed();
    if (const QTableWidgetItem* title = m_table->item(row, kColumnTitle))
        rule.titlePattern = title->text();
    if (const auto* box = qobject_cast<QComboBox*>(m_table->cellWidget(row, kColumnProfile)))
        rule.profile = box->currentData().toString();
    return rule;
}

// Both cell items and the profile box are created anew, so whatever the row showed before is
// replaced, including the combo box's selection.
void AppRulesDialog::SetRow(int row, const AppRule& rule)
{
    m_table->setItem(row, kColumnApp, new QTableWidgetItem(rule.app));
    m_table->setItem(row, kColumnTitle, new QTableWidgetItem(rule.titlePattern));
    m_table->setCellWidget(row, kColumnProfile, ProfileBox(rule.profile));
}

// Both rules are read before either row is rewritten, so the swap loses nothing: the current row 2
// with step -1 trades places with row 1 and the selection follows to row 1; a move past either end
// does nothing.
void AppRulesDialog::MoveCurrentRow(int step)
{
    const int row = m_table->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= m_table->rowCount())
        return;
    const AppRule moved = RowRule(row);
    SetRow(row, RowRule(other));
    SetRow(other, moved);
    m_table->selectRow(other);
}

// The default profile is the data of the selected entry, empty when "keep" is chosen.
AppRules AppRulesDialog::Edited() const
{
    AppRules rules;
    rules.enabled = m_enabled->isChecked();
    rules.defaultProfile = m_other->currentData().toString();
    for (int row = 0; row < m_table->rowCount(); ++row) {
        AppRule rule = RowRule(row);
        // A row left without an application or a profile is no rule.
        if (!rule.app.isEmpty() && !rule.profile.isEmpty())
            rules.rules.push_back(std::move(rule));
    }
    return rules;
}

// The dialog closes only after SaveRules succeeds; on failure the reason is shown and every edit
// stays in the dialog.
void AppRulesDialog::accept()
{
    QString why;
    if (!m_following.SaveRules(Edited(), &why)) {
        ShowMessageBox(GetText(text_id::kAppRulesCannotSave).arg(why), this, GetText(text_id::kAppRulesTitle),
                       kMessageBoxStyleOk);
        return;
    }
    QDialog::accept();
}

// The button is disabled for the countdown so a second click cannot restart it while it runs.
void AppRulesDialog::StartPick()
{
    m_pickLeft = kPickSeconds;
    m_pick->setEnabled(false);
    m_pick->setText(GetText(text_id::kAppRulesPicking).arg(m_pickLeft));
    m_pickTimer->start();
}

// The timer is stopped first because tests can call this before the countdown has ended.
void AppRulesDialog::FinishPick()
{
    m_pickTimer->stop();
    m_pick->setEnabled(true);
    m_pick->setText(GetText(text_id::kAppRulesPick));
    const ActiveApp app = m_following.AppInFront();
    // When nothing else was brought to the front the dialog's own process is in front, and that
    // counts as no pick, the same as an empty application id.
    if (app.appId.isEmpty() || app.pid == QCoreApplication::applicationPid()) {
        ShowMessageBox(GetText(text_id::kAppRulesNothingPicked), this, GetText(text_id::kAppRulesTitle),
                       kMessageBoxStyleOk);
        return;
    }
    // Title and profile are left empty, so AddRow fills in the profile in use.
    AddRow(app.appId, {}, {});
    m_table->selectRow(m_table->rowCount() - 1);
    // The user brought another application to the front during the countdown, so the dialog is
    // raised again to show the new row.
    raise();
    activateWindow();
}

} // namespace kx
