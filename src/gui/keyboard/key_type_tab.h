// "KeyTypeTab": the category tabs of the key pages (keyboard, media, extra keys ...).
#pragma once

#include "gui/keyboard/segment_strip.h"

namespace kx {

class KeyTypeTab : public SegmentStrip
{
    Q_OBJECT

public:
    KeyTypeTab(int id, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kx
