// "KeyLayerCtrl": the layer selector, one segment per layer with its picture and text.
#pragma once

#include "gui/keyboard/segment_strip.h"

namespace kx {

class KeyLayerCtrl : public SegmentStrip
{
    Q_OBJECT

public:
    KeyLayerCtrl(int id, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kx
