// The progress window of a firmware update: one line of text and a bar.
#pragma once

#include "gui/widgets/m_dialog.h"

namespace kx {

inline constexpr char kUpdateTipDlgClassName[] = "UpdateTipDlg";

namespace update_tip_id {
inline constexpr int kText = 30;
inline constexpr int kBar = 31;
} // namespace update_tip_id

// "%s: %d%%" of (text, percent).
QString ComposeProgressLine(const QString& text, int percent);

class UpdateTipDlg : public MDialog
{
    Q_OBJECT

public:
    UpdateTipDlg();

    // Shows the text with the percentage and moves the bar.
    void Update(int percent, const QString& text);
    QString LastLine() const { return m_line; }

protected:
    void InitUI() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_line;
    int m_percent = 0;
};

// Centres the window on the screen and runs it until its owner ends it with DoOK.
int ShowUpdateTipDlg(UpdateTipDlg& dialog);

} // namespace kx
