// The shared profile list and its selection.
#include "features/profiles/profile_list.h"

#include "features/keys/key_page_state.h"

#include <algorithm>

namespace kx {

void ProfileList::SelectLocked(int index)
{
    // The caller must hold m_mutex. An index outside 0 to size-1 becomes -1, and the page profile
    // then becomes 0. For example, index 5 in a list of 3 selects nothing.
    m_selected = index >= 0 && index < static_cast<int>(m_items.size()) ? index : -1;
    m_state.pageProfile = m_selected >= 0 ? m_items[static_cast<std::size_t>(m_selected)].id : 0;
}

void ProfileList::Reset(std::vector<ProfileItem> items)
{
    std::lock_guard lock(m_mutex);
    m_items = std::move(items);
    SelectLocked(-1);
}

int ProfileList::SelectId(int id)
{
    std::lock_guard lock(m_mutex);
    int index = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The first item with the id wins. A missing id clears the selection instead of keeping
        // the old one.
        if (m_items[i].id == id) {
            index = static_cast<int>(i);
            break;
        }
    }
    SelectLocked(index);
    return m_selected;
}

void ProfileList::SelectIndex(int index)
{
    std::lock_guard lock(m_mutex);
    SelectLocked(index);
}

int ProfileList::Add(ProfileItem item)
{
    std::lock_guard lock(m_mutex);
    // The selection is not touched, because appending leaves every existing index valid.
    m_items.push_back(std::move(item));
    return static_cast<int>(m_items.size()) - 1;
}

int ProfileList::AddAndSelect(ProfileItem item)
{
    std::lock_guard lock(m_mutex);
    m_items.push_back(std::move(item));
    SelectLocked(static_cast<int>(m_items.size()) - 1);
    return m_selected;
}

ProfileRemoval ProfileList::RemoveIdSelectingNeighbour(int id)
{
    std::lock_guard lock(m_mutex);
    ProfileRemoval removal;
    const auto found =
        std::find_if(m_items.begin(), m_items.end(), [id](const ProfileItem& item) { return item.id == id; });
    if (found != m_items.end()) {
        const int index = static_cast<int>(found - m_items.begin());
        m_items.erase(found);
        removal.removed = true;
        // Removing index 2 selects index 1, and removing index 0 selects the new first item. If
        // that empties the list, SelectLocked turns index 0 into -1. An id that is not found
        // leaves the list and the selection unchanged.
        SelectLocked(index - 1 >= 0 ? index - 1 : 0);
    }
    removal.selectedIndex = m_selected;
    // The items are copied under the same lock, so selectedIndex always refers to this snapshot.
    removal.items = m_items;
    return removal;
}

int ProfileList::SetTextOfId(int id, const QString& text)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].id == id) {
            m_items[i].displayName = text;
            return static_cast<int>(i);
        }
    }
    return -1;
}

ProfileSelection ProfileList::Selected() const
{
    std::lock_guard lock(m_mutex);
    if (m_selected < 0)
        return {};
    // m_selected is always -1 or a valid index, since every change to the items reselects through
    // SelectLocked or only appends.
    return {m_selected, m_items[static_cast<std::size_t>(m_selected)].id};
}

bool ProfileList::SetText(int index, const QString& text)
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return false;
    m_items[static_cast<std::size_t>(index)].displayName = text;
    return true;
}

int ProfileList::Count() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_items.size());
}

int ProfileList::SelectedIndex() const
{
    std::lock_guard lock(m_mutex);
    return m_selected;
}

int ProfileList::SelectedId() const
{
    std::lock_guard lock(m_mutex);
    return m_selected >= 0 ? m_items[static_cast<std::size_t>(m_selected)].id : 0;
}

std::vector<ProfileItem> ProfileList::Items() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy, which stays usable after the lock is released while the worker refills the
    // list.
    return m_items;
}

std::vector<QString> ProfileList::Names() const
{
    std::lock_guard lock(m_mutex);
    std::vector<QString> names;
    for (const ProfileItem& item : m_items)
        names.push_back(item.displayName);
    return names;
}

} // namespace kx
