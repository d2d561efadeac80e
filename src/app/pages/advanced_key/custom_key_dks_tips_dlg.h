// "CustomKeyDKSTipsDlg": how the dynamic keystroke, mod-tap and toggle work, in a small modal
// window over the editor.
#pragma once

#include "gui/widgets/m_dialog.h"

namespace kx {

inline constexpr char kCustomKeyDKSTipsDlgClassName[] = "CustomKeyDKSTipsDlg";

namespace advanced_tips_id {
inline constexpr int kTitle = 1;
inline constexpr int kBody = 2;
inline constexpr int kOk = 3;
} // namespace advanced_tips_id

// The help's title and its three paragraphs for a kind; an empty title for kinds without help.
struct AdvancedKeyTips
{
    QString title;
    QString body;
};
AdvancedKeyTips AdvancedKeyTipsOf(int macroType);
bool HasAdvancedKeyTips(int macroType);

class CustomKeyDKSTipsDlg : public MDialog
{
    Q_OBJECT

public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 400;

    CustomKeyDKSTipsDlg(QWidget* owner, AdvancedKeyTips tips);

protected:
    void InitUI() override;
    void OnMessage(int id, int code, int value, const QString& text) override;

private:
    AdvancedKeyTips m_tips;
};

// Shows the help of a kind, centred and modal; nothing for kinds without help.
void ShowAdvancedKeyTips(QWidget* owner, int macroType);

} // namespace kx
