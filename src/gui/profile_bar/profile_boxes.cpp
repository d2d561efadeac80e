// The profile boxes of the five pages, their menus and the in-place rename field.
#include "gui/profile_bar/profile_boxes.h"

#include "gui/profile_bar/profile_bar_ids.h"
#include "gui/widgets/combo_controls.h"
#include "gui/widgets/m_dialog.h"
#include "texts/language_texts.h"
#include "texts/text_ids.h"

#include <QKeyEvent>

namespace kx {

namespace {

// The rename field: Escape gives up the edit instead of storing it.
class ProfileNameEdit final : public QLineEdit
{
public:
    ProfileNameEdit(QWidget* parent, std::function<void(bool keep)> finished)
        : QLineEdit(parent), m_finished(std::move(finished))
    {
        // editingFinished (Return or loss of focus) ends the edit and keeps the text.
        connect(this, &QLineEdit::editingFinished, this, [this] { m_finished(true); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Escape ends the edit without keeping it and is not passed on to QLineEdit.
        if (event->key() == Qt::Key_Escape) {
            m_finished(false);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<void(bool)> m_finished;
};

} // namespace

ProfileBoxes::ProfileBoxes(MDialog& dialog) : m_dialog(dialog)
{
}

// data() gives the raw field pointer to delete for each entry.
ProfileBoxes::~ProfileBoxes()
{
    // The fields call back into this object; they go with it.
    for (Entry& entry : m_boxes)
        delete entry.edit.data();
}

void ProfileBoxes::Add(MComboBox* box, int boxId, MControl* moreButton)
{
    // A null box is ignored.
    if (box == nullptr)
        return;
    // Adding an id that is already known replaces that entry's box and button instead of adding a
    // duplicate.
    Entry* entry = Find(boxId);
    if (entry == nullptr) {
        m_boxes.push_back({});
        entry = &m_boxes.back();
        entry->boxId = boxId;
    }
    entry->box = box;
    // A moreId of 0 stands for "no button", and BoxOfMoreButton never matches 0.
    entry->moreId = moreButton != nullptr ? moreButton->GetId() : 0;
    entry->moreWidget = moreButton != nullptr ? moreButton->Widget() : nullptr;
    // The new box is filled at once with the current profiles and selection.
    Fill(*box);
}

const ProfileBoxes::Entry* ProfileBoxes::Find(int boxId) const
{
    for (const Entry& entry : m_boxes) {
        if (entry.boxId == boxId)
            return &entry;
    }
    return nullptr;
}

ProfileBoxes::Entry* ProfileBoxes::Find(int boxId)
{
    // The non-const overload reuses the const search.
    return const_cast<Entry*>(std::as_const(*this).Find(boxId));
}

MComboBox* ProfileBoxes::Box(int boxId) const
{
    const Entry* entry = Find(boxId);
    return entry != nullptr ? entry->box : nullptr;
}

int ProfileBoxes::BoxOfMoreButton(int id) const
{
    for (const Entry& entry : m_boxes) {
        // A button also needs a widget to match.
        if (entry.moreId != 0 && entry.moreId == id && entry.moreWidget)
            return entry.boxId;
    }
    return 0;
}

void ProfileBoxes::Fill(MComboBox& box) const
{
    // Each fill starts from scratch: the names go in m_items order with the profile id as item
    // data, and the stored selection is restored.
    box.ResetContent();
    for (const ProfileItem& item : m_items)
        box.AddItem(item.displayName, item.id);
    box.SetCurSel(m_selected);
}

void ProfileBoxes::ShowProfiles(const std::vector<ProfileItem>& items, int selectedIndex)
{
    m_items = items;
    // A selection out of range is stored as -1, meaning none.
    m_selected = selectedIndex >= 0 && selectedIndex < static_cast<int>(items.size()) ? selectedIndex : -1;
    for (const Entry& entry : m_boxes) {
        if (entry.box)
            Fill(*entry.box);
    }
}

void ProfileBoxes::Select(int index)
{
    // Select applies the same range rule as ShowProfiles and moves every box together.
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
    for (const Entry& entry : m_boxes) {
        if (entry.box)
            entry.box->SetCurSel(m_selected);
    }
}

void ProfileBoxes::SetText(int index, const QString& text)
{
    // The name is also kept in m_items, so a box added later gets it through Fill.
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    m_items[static_cast<std::size_t>(index)].displayName = text;
    for (const Entry& entry : m_boxes) {
        if (entry.box)
            entry.box->SetItemText(index, text);
    }
}

std::vector<ProfileMenuItem> ProfileBoxes::MenuItems()
{
    return {{profile_command::kNew, GetText(text_id::kMenuNewProfile)},
            {profile_command::kDelete, GetText(text_id::kMenuDeleteProfile)},
            {profile_command::kRename, GetText(text_id::kMenuRenameProfile)}};
}

int ProfileBoxes::OpenMenu(int boxId, const ProfileMenuFn& choose) const
{
    const Entry* entry = Find(boxId);
    if (entry == nullptr || !entry->box || !choose)
        return 0;
    // The menu opens at the bottom-left corner of the more-profile button, or of the box when
    // there is no button, in screen coordinates.
    const QWidget* anchor = entry->moreWidget ? entry->moreWidget.data() : entry->box.data();
    return choose(MenuItems(), anchor->mapToGlobal(QPoint(0, anchor->height())));
}

bool ProfileBoxes::StartRename(int boxId)
{
    Entry* entry = Find(boxId);
    // Renaming needs a selected profile.
    if (entry == nullptr || !entry->box || entry->box->GetCurSel() < 0)
        return false;
    MComboBox& box = *entry->box;
    // The field is created once per box and then reused. It is parented to the box's parent so it
    // can sit over the box.
    if (entry->edit == nullptr) {
        entry->edit =
            new ProfileNameEdit(box.parentWidget(), [this, boxId](bool keep) { FinishRename(boxId, keep); });
        entry->edit->setObjectName(QStringLiteral("profileNameEdit%1").arg(boxId));
    }
    QLineEdit& edit = *entry->edit;
    // The field covers the box exactly with the box's font and name, and the text is selected so
    // typing replaces it.
    edit.setGeometry(box.geometry());
    edit.setFont(box.font());
    edit.setText(box.currentText());
    edit.selectAll();
    edit.show();
    edit.raise();
    edit.setFocus(Qt::OtherFocusReason);
    return true;
}

bool ProfileBoxes::IsRenaming(int boxId) const
{
    const Entry* entry = Find(boxId);
    return entry != nullptr && entry->edit != nullptr && entry->edit->isVisible();
}

QLineEdit* ProfileBoxes::EditField(int boxId) const
{
    const Entry* entry = Find(boxId);
    return entry != nullptr ? entry->edit : nullptr;
}

void ProfileBoxes::FinishRename(int boxId, bool keep)
{
    const Entry* entry = Find(boxId);
    // Hiding the field takes its focus away, which reports the end of editing once more.
    if (entry == nullptr || !entry->box || !entry->edit || entry->edit->isHidden())
        return;
    QLineEdit& edit = *entry->edit;
    // The field is hidden first, so the focus loss it causes finds it hidden and returns early.
    edit.hide();
    // After Escape nothing is sent, and the box still shows the old name.
    if (!keep)
        return;
    // The edit is reported through the dialog as the box's own notification, with kNotifyEditEnd,
    // the selected index and the typed text.
    Notification note;
    note.id = boxId;
    note.code = kNotifyEditEnd;
    note.value = entry->box->GetCurSel();
    note.text = edit.text();
    m_dialog.DispatchNotification(note);
}

} // namespace kx
