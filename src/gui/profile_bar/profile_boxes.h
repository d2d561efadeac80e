// The five pages' profile boxes kept showing the same items and selection, their more-profile
// menus and the edit field that renames a profile in place.
#pragma once

#include "features/profiles/profile_list.h"

#include <QLineEdit>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

namespace kx {

class MComboBox;
class MControl;
class MDialog;

// One entry of the profile menu: command id and text.
struct ProfileMenuItem
{
    int command = 0;
    QString text;
};

// Shows the profile menu at a screen point and returns the chosen command, 0 when dismissed.
using ProfileMenuFn = std::function<int(const std::vector<ProfileMenuItem>& items, const QPoint& screenPos)>;

class ProfileBoxes
{
public:
    explicit ProfileBoxes(MDialog& dialog);
    ~ProfileBoxes();
    ProfileBoxes(const ProfileBoxes&) = delete;
    ProfileBoxes& operator=(const ProfileBoxes&) = delete;

    // A page's box joins; it is filled at once with what the others show. moreButton (may be
    // null) is the page's more-profile button.
    void Add(MComboBox* box, int boxId, MControl* moreButton);
    MComboBox* Box(int boxId) const;
    bool IsBox(int id) const { return Box(id) != nullptr; }
    // The box whose more-profile button has the id; 0 when the id is no such button.
    int BoxOfMoreButton(int id) const;
    int BoxCount() const { return static_cast<int>(m_boxes.size()); }

    // --- every box at once ---
    void ShowProfiles(const std::vector<ProfileItem>& items, int selectedIndex);
    void Select(int index);
    void SetText(int index, const QString& text);

    // The menu of a box's more-profile button: new, delete, rename, in the current language.
    static std::vector<ProfileMenuItem> MenuItems();
    // The menu under the box's more-profile button (or the box); the chosen command, 0 for none.
    int OpenMenu(int boxId, const ProfileMenuFn& choose) const;

    // Shows the edit field over the box with its current text and gives it the focus. Leaving
    // it (Enter or elsewhere) sends the box's edit-end notification with the typed text; Escape
    // closes it without one.
    bool StartRename(int boxId);
    bool IsRenaming(int boxId) const;
    QLineEdit* EditField(int boxId) const;

private:
    struct Entry
    {
        int boxId = 0;
        // Boxes and buttons belong to their pages and may go first.
        QPointer<MComboBox> box;
        int moreId = 0;
        QPointer<QWidget> moreWidget;
        QPointer<QLineEdit> edit;
    };
    const Entry* Find(int boxId) const;
    Entry* Find(int boxId);
    void FinishRename(int boxId, bool keep);
    void Fill(MComboBox& box) const;

    MDialog& m_dialog;
    std::vector<Entry> m_boxes;
    std::vector<ProfileItem> m_items;
    int m_selected = -1;
};

} // namespace kx
