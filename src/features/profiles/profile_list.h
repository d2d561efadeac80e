// The profile list the five profile boxes mirror: items (display name, profile id) in ascending
// id order and one selection, whose id is the profile of the pages.
#pragma once

#include <QString>
#include <mutex>
#include <vector>

namespace kx {

struct KeyPageState;

struct ProfileItem
{
    QString displayName;
    int id = 0;
    bool operator==(const ProfileItem&) const = default;
};

// The selection as one consistent pair: its index and the id of the item there.
struct ProfileSelection
{
    int index = -1;
    int id = 0;
    bool operator==(const ProfileSelection&) const = default;
};

// What removing the selected profile left: the item now selected and the items, as one snapshot.
struct ProfileRemoval
{
    bool removed = false;
    int selectedIndex = -1;
    std::vector<ProfileItem> items;
};

// Filled on the device worker by the profile initialisation and changed on the UI thread by the
// profile commands, so every operation takes the list's lock. Each selection change also sets
// the page profile the worker's tasks read.
class ProfileList
{
public:
    explicit ProfileList(KeyPageState& state) : m_state(state) {}

    // Replaces every item; nothing is selected and the pages have no profile.
    void Reset(std::vector<ProfileItem> items);
    // Selects the item with the id; with no such item nothing is selected. Returns the index or -1.
    int SelectId(int id);
    // Selects an item by index (-1 or an index past the end selects nothing).
    void SelectIndex(int index);
    // Appends an item and returns its index.
    int Add(ProfileItem item);
    // Appends an item and selects it, in one step; returns its index.
    int AddAndSelect(ProfileItem item);
    // Removes the item with the id and selects the one before it (the first when there is none
    // before it), in one step, so a list refilled meanwhile cannot make it remove another item.
    ProfileRemoval RemoveIdSelectingNeighbour(int id);
    bool SetText(int index, const QString& text);
    // Sets the text of the item with the id; returns its index, -1 when no item has the id.
    int SetTextOfId(int id, const QString& text);

    int Count() const;
    // The selected index and id read together: the worker may refill the list at any moment.
    ProfileSelection Selected() const;
    int SelectedIndex() const;
    // The item data of the selection; 0 when nothing is selected.
    int SelectedId() const;
    std::vector<ProfileItem> Items() const;
    std::vector<QString> Names() const;

private:
    void SelectLocked(int index);

    KeyPageState& m_state;
    mutable std::mutex m_mutex;
    std::vector<ProfileItem> m_items;
    int m_selected = -1;
};

} // namespace kx
