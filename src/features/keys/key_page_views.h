// What the key-assignment logic asks of the custom-key page's widgets. Always called on the UI
// thread, through the UI dispatcher, in the order the changes happened.
#pragma once

namespace kx {

class KeyPageViews
{
public:
    virtual ~KeyPageViews() = default;

    // The key pictures hold every row of the page's profile and layer again: redraw them and
    // rebuild the advanced-key list.
    virtual void OnKeysRefreshed() = 0;
    // One key of the page's own picture has a new label: redraw it.
    virtual void OnKeyLabelChanged(int keyCode) = 0;
    // Select an item of the preset box (-1: no item).
    virtual void SelectPreset(int index) = 0;
    // Both layer selectors (custom-key and advanced-key page) show the layer.
    virtual void SelectLayer(int layer) = 0;
};

} // namespace kx
