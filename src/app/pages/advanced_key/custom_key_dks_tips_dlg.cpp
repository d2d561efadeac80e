// The advanced-key help window.
#include "app/pages/advanced_key/custom_key_dks_tips_dlg.h"

#include "features/advanced/advanced_key_kinds.h"
#include "gui/widgets/button_controls.h"
#include "gui/widgets/text_controls.h"
#include "gui/widgets/theme.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <algorithm>

namespace kx {

namespace {

namespace id = advanced_tips_id;

constexpr int kMargin = 24;
constexpr int kTitleHeight = 32;
constexpr int kButtonWidth = 120;
constexpr int kButtonHeight = 36;

// A kind's help text ids: its title and the first of three consecutive body text ids.
struct KindTexts
{
    int kind;
    int title;
    int bodyFirst;
};

// Only these three kinds have help. AdvancedKeyTipsOf and HasAdvancedKeyTips both read this one
// table, so they always agree.
constexpr KindTexts kKindTexts[] = {
    {assignment_kind::kDks, text_id::kHelpTitleDks, text_id::kHelpBodyDksFirst},
    {assignment_kind::kMt, text_id::kHelpTitleMt, text_id::kHelpBodyMtFirst},
    {assignment_kind::kTgl, text_id::kHelpTitleTgl, text_id::kHelpBodyTglFirst},
};

} // namespace

AdvancedKeyTips AdvancedKeyTipsOf(int macroType)
{
    for (const KindTexts& texts : kKindTexts) {
        if (texts.kind != macroType)
            continue;
        // The body is texts first, first + 1 and first + 2, separated by blank lines.
        const int first = texts.bodyFirst;
        // One arg() call: a "%1" inside a text stays as it is.
        return {GetText(texts.title),
                QStringLiteral("%1 \n\n %2\n\n %3").arg(GetText(first), GetText(first + 1), GetText(first + 2))};
    }
    // Any other kind gets an empty title, which ShowAdvancedKeyTips checks before opening a
    // window.
    return {};
}

bool HasAdvancedKeyTips(int macroType)
{
    return std::any_of(std::begin(kKindTexts), std::end(kKindTexts),
                       [macroType](const KindTexts& texts) { return texts.kind == macroType; });
}

CustomKeyDKSTipsDlg::CustomKeyDKSTipsDlg(QWidget* owner, AdvancedKeyTips tips) : m_tips(std::move(tips))
{
    Create(owner, QString::fromLatin1(kCustomKeyDKSTipsDlgClassName), QRect(0, 0, kWidth, kHeight),
           QString::fromLatin1(kCustomKeyDKSTipsDlgClassName), true);
    SetBackColor(theme::kRaised);
}

void CustomKeyDKSTipsDlg::InitUI()
{
    if (auto* title = dynamic_cast<MText*>(CreateControl(QStringLiteral("MText"), id::kTitle,
                                                         QRect(kMargin, kMargin / 2, kWidth - 2 * kMargin, kTitleHeight)))) {
        title->SetTitle(m_tips.title);
        title->SetFont(QString(), 18, kFontBold);
    }
    // Layout trace: the body starts at 12 + 32 + 8 = 52. The button top is 400 - 12 - 36 = 352, so
    // the body is 352 - 8 - 52 = 292 high. OK is centred at x (500 - 120) / 2 = 190.
    const int bodyTop = kMargin / 2 + kTitleHeight + 8;
    const int buttonTop = kHeight - kMargin / 2 - kButtonHeight;
    if (auto* body = dynamic_cast<MText*>(CreateControl(
            QStringLiteral("MText"), id::kBody, QRect(kMargin, bodyTop, kWidth - 2 * kMargin, buttonTop - 8 - bodyTop)))) {
        body->SetWordWrap(true);
        body->SetVAlignment(Qt::AlignTop);
        body->SetTitle(m_tips.body);
    }
    if (auto* ok = dynamic_cast<MButton*>(CreateControl(
            QStringLiteral("MButton"), id::kOk,
            QRect((kWidth - kButtonWidth) / 2, buttonTop, kButtonWidth, kButtonHeight)))) {
        ok->SetTitle(GetText(text_id::kMessageBoxOk));
    }
}

void CustomKeyDKSTipsDlg::OnMessage(int controlId, int, int, const QString&)
{
    // Any notification from OK closes the window; other controls are ignored.
    if (controlId == id::kOk)
        DoOK();
}

void ShowAdvancedKeyTips(QWidget* owner, int macroType)
{
    AdvancedKeyTips tips = AdvancedKeyTipsOf(macroType);
    if (tips.title.isEmpty())
        return;
    // The dialog lives on the stack: ShowModal returns once it is closed, and it is destroyed at
    // the end of the call.
    CustomKeyDKSTipsDlg dialog(owner, std::move(tips));
    dialog.CenterWindow(owner);
    dialog.ShowModal();
}

} // namespace kx
