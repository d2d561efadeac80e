// The firmware update progress window.
#include "gui/dialogs/update_tip_dlg.h"

#include "gui/widgets/range_controls.h"
#include "gui/widgets/text_controls.h"

#include <QKeyEvent>

namespace kx {

namespace {

constexpr int kWidth = 391;
constexpr int kHeight = 71;
// Shown until the first progress report arrives.
const char16_t kInitialText[] = u"升级中";

} // namespace

QString ComposeProgressLine(const QString& text, int percent)
{
    // One arg() call: a "%1" inside the text stays as it is.
    return QStringLiteral("%1: %2%").arg(text, QString::number(percent));
}

UpdateTipDlg::UpdateTipDlg()
{
    Create(nullptr, QString::fromLatin1(kUpdateTipDlgClassName), QRect(0, 0, kWidth, kHeight),
           QString::fromLatin1(kUpdateTipDlgClassName), true);
    SetLayeredWindow(true);
    LoadBKImage(QStringLiteral("img_upgrade_bkg.png"));
}

void UpdateTipDlg::InitUI()
{
    auto* text = dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), update_tip_id::kText,
                                                    QRect(QPoint(20, 10), QPoint(kWidth - 20, 30))));
    text->SetTitle(m_line.isEmpty() ? QString::fromUtf16(kInitialText) : m_line);
    auto* bar = dynamic_cast<MProgress*>(CreateControl(QStringLiteral("MProgress"), update_tip_id::kBar,
                                                       QRect(QPoint(20, 30), QPoint(kWidth - 20, 56))));
    bar->SetPos(m_percent);
}

void UpdateTipDlg::Update(int percent, const QString& text)
{
    m_line = ComposeProgressLine(text, percent);
    m_percent = percent;
    if (auto* label = GetControlAs<MText>(update_tip_id::kText))
        label->SetTitle(m_line);
    if (auto* bar = GetControlAs<MProgress>(update_tip_id::kBar))
        bar->SetPos(percent);
}

void UpdateTipDlg::keyPressEvent(QKeyEvent* event)
{
    // Flashing cannot be interrupted from here; only the owner ends the window.
    event->accept();
}

int ShowUpdateTipDlg(UpdateTipDlg& dialog)
{
    dialog.CenterWindow();
    return dialog.ShowModal();
}

} // namespace kx
