// The application rules dialog: which profile each application gets while it is in front, the
// profile of every other application, and the switch. "Pick the application in front in 3 s"
// fills a new rule with the application the user brings to the front meanwhile.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kx {

class AppFollowing;
struct AppRule;
struct AppRules;

// Where the news of the application in front comes from, in words (null: nowhere).
QString AppFeedText(const AppFollowing* following);

class AppRulesDialog final : public QDialog
{
    Q_OBJECT

public:
    AppRulesDialog(AppFollowing& following, QWidget* parent = nullptr);

    // The rules as the dialog shows them now.
    AppRules Edited() const;

    // Saves the rules; keeps the dialog open with the reason when the file refuses them.
    void accept() override;

    // For tests: the rule table and the pick button.
    QTableWidget* Table() const { return m_table; }
    QPushButton* PickButton() const { return m_pick; }
    // Ends a pick now, as if its three seconds were over.
    void FinishPick();

private:
    void AddRow(const QString& app, const QString& title, const QString& profile);
    // The rule of a row, and a rule put into a row (rules are tried from the top).
    AppRule RowRule(int row) const;
    void SetRow(int row, const AppRule& rule);
    void MoveCurrentRow(int step);
    QComboBox* ProfileBox(const QString& chosen) const;
    void StartPick();

    AppFollowing& m_following;
    QCheckBox* m_enabled = nullptr;
    QTableWidget* m_table = nullptr;
    QComboBox* m_other = nullptr;
    QPushButton* m_pick = nullptr;
    QTimer* m_pickTimer = nullptr;
    int m_pickLeft = 0;
};

} // namespace kx
