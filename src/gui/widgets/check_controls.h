// Two-state kinds: "CCheckButton", "CRadioButton", "CSwitchButton".
#pragma once

#include "gui/widgets/m_control.h"

#include <QAbstractButton>

namespace kx {

// A check box, option button or switch with a text beside it. A user change notifies code 2 with
// value 1 (on) or 0 (off); SetCheck from the program does not notify.
class CCheckButton : public QAbstractButton, public MControlFont
{
    Q_OBJECT

public:
    enum class Look
    {
        Check,
        Radio,
        Switch
    };

    CCheckButton(int id, QWidget* parent, Look look = Look::Check);

    void SetTitle(const QString& title) override;
    // A skin image shown beside the indicator, before any text (the lighting page's directions).
    void SetImage(const QString& skinName);
    void SetCheck(bool checked);
    bool GetCheck() const { return isChecked(); }
    // Option buttons with the same group number inside one parent exclude each other.
    void SetGroup(int group);
    int Group() const { return m_group; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override;

private:
    Look m_look;
    int m_group = 0;
    QString m_image;
};

} // namespace kx
