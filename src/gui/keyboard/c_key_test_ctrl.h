// "CKeyTestCtrl": the list of keys held now, each a keycap with its name and key code, in the
// order they went down; a caption above them and a hint while none is held.
#pragma once

#include "gui/widgets/m_control.h"

#include <QString>
#include <QWidget>
#include <vector>

namespace kx {

class CKeyTestCtrl : public QWidget, public MControl
{
    Q_OBJECT

public:
    struct HeldKey
    {
        QString name;
        int code = 0;
    };

    CKeyTestCtrl(int id, QWidget* parent);

    void SetCaption(const QString& caption);
    void SetHint(const QString& hint);

    // Appends a key unless its code is listed already.
    void AddKey(const QString& name, int code);
    void RemoveKey(int code);
    void ClearList();
    const std::vector<HeldKey>& Keys() const { return m_keys; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
    QString m_hint;
    std::vector<HeldKey> m_keys;
};

} // namespace kx
