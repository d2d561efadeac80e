// The table from kind names to control constructors.
#include "gui/widgets/control_factory.h"

#include "gui/widgets/button_controls.h"
#include "gui/widgets/check_controls.h"
#include "gui/widgets/color_controls.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/keyboard_placeholders.h"
#include "gui/widgets/list_controls.h"
#include "gui/widgets/picture_controls.h"
#include "gui/widgets/range_controls.h"
#include "gui/widgets/tab_controls.h"
#include "gui/widgets/text_controls.h"

#include <QHash>

namespace kx {

namespace {

// Every table entry is an instantiation of this template. The class and any fixed extra
// constructor arguments are set at compile time, so each entry fits the plain function-pointer
// type ControlCreator. For example, Make<MButton, MButton::Look::Icon> runs new MButton(id,
// parent, MButton::Look::Icon).
template <class T, auto... Args> MControl* Make(int id, QWidget* parent)
{
    return new T(id, parent, Args...);
}

QHash<QString, ControlCreator>& Kinds()
{
    // The lambda fills the table once, on first use, and function-local static initialisation runs
    // only once even across threads. Lookups and registrations therefore always find the built-in
    // kinds already present.
    static QHash<QString, ControlCreator> kinds = [] {
        QHash<QString, ControlCreator> table;
        table.insert(QStringLiteral("MButton"), &Make<MButton, MButton::Look::Outline>);
        // Several kind names share one constructor and look: "MImageButton" and "CImageButton"
        // both give an Icon-look MButton. A kind name is therefore an alias, not a distinct class.
        table.insert(QStringLiteral("MImageButton"), &Make<MButton, MButton::Look::Icon>);
        table.insert(QStringLiteral("CImageButton"), &Make<MButton, MButton::Look::Icon>);
        table.insert(QStringLiteral("CIconButton"), &Make<MButton, MButton::Look::Outline>);
        table.insert(QStringLiteral("CTextButton"), &Make<MButton, MButton::Look::Flat>);
        table.insert(QStringLiteral("MText"), &Make<MText>);
        table.insert(QStringLiteral("MPicture"), &Make<MPicture>);
        table.insert(QStringLiteral("CRoundArea"), &Make<CRoundArea, true>);
        // "MArea" is the same class as "CRoundArea", built with false instead of true.
        // MDialog::CreateArea creates its areas under this name.
        table.insert(QStringLiteral("MArea"), &Make<CRoundArea, false>);
        table.insert(QStringLiteral("MComboBox"), &Make<MComboBox>);
        table.insert(QStringLiteral("MComboBox2"), &Make<MComboBox>);
        table.insert(QStringLiteral("MComboBox3"), &Make<MComboBox>);
        table.insert(QStringLiteral("MEdit"), &Make<MEdit>);
        table.insert(QStringLiteral("MSlider"), &Make<MSlider, Qt::Horizontal>);
        table.insert(QStringLiteral("MProgress"), &Make<MProgress>);
        table.insert(QStringLiteral("MLevelCtrl"), &Make<MLevelCtrl>);
        table.insert(QStringLiteral("MTabCtrl"), &Make<MTabCtrl>);
        table.insert(QStringLiteral("MTabLayout"), &Make<MTabLayout>);
        table.insert(QStringLiteral("MListBox"), &Make<MListBox>);
        table.insert(QStringLiteral("MListBoxEx"), &Make<MListBoxEx>);
        table.insert(QStringLiteral("CRecordList"), &Make<CRecordList>);
        table.insert(QStringLiteral("CCheckButton"), &Make<CCheckButton, CCheckButton::Look::Check>);
        table.insert(QStringLiteral("CRadioButton"), &Make<CCheckButton, CCheckButton::Look::Radio>);
        table.insert(QStringLiteral("CSwitchButton"), &Make<CCheckButton, CCheckButton::Look::Switch>);
        table.insert(QStringLiteral("CColorButton"), &Make<CColorButton>);
        table.insert(QStringLiteral("CirclePalette"), &Make<CirclePalette>);
        table.insert(QStringLiteral("CGifPicture"), &Make<CGifPicture>);
        // Every keyboard kind name maps to the same empty panel class. These names are inserted
        // after the fixed entries, and QHash::insert replaces, so a keyboard name equal to an
        // earlier key would take over that key.
        for (const QString& name : KeyboardKindNames())
            table.insert(name, &Make<KeyboardPlaceholder>);
        return table;
    }();
    return kinds;
}

} // namespace

MControl* CreateControlOfKind(const QString& kind, int id, QWidget* parent)
{
    // Kinds() returns the same static hash on each call, so comparing against its constEnd() in
    // the next line is valid.
    const auto it = Kinds().constFind(kind);
    if (it == Kinds().constEnd())
        return nullptr;
    return (*it)(id, parent);
}

void RegisterControlKind(const QString& kind, ControlCreator creator)
{
    // A null creator is ignored, so CreateControlOfKind never calls through a null pointer. A
    // non-null creator for an existing kind, built-in or registered, replaces it.
    if (creator != nullptr)
        Kinds().insert(kind, creator);
}

QStringList ControlKindNames()
{
    // QHash keeps no order, so the names come back in no fixed sequence.
    return Kinds().keys();
}

} // namespace kx
