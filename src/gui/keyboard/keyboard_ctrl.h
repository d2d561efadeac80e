// "KeyboardCtrl": the keyboard picture over a KeyboardModel, with selection, hover and drops.
#pragma once

#include "gui/keyboard/key_drag.h"
#include "gui/keyboard/keyboard_picture.h"
#include "gui/keyboard/key_sprites.h"
#include "gui/widgets/m_control.h"
#include "keyboard/keyboard_model.h"

#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>

namespace kx {

// Sent when a dragged value was dropped on a key: value = the key's code, text = the label;
// the dropped values themselves are read with LastDrop. Posted, so the page handles it after
// the drag has ended.
inline constexpr int kNotifyValueDropped = 2026;

// What the last drop on the picture was.
struct KeyDrop
{
    int keyCode = 0;
    KeyDragPayload payload;
};

// The device worker changes the model under its lock while this widget paints on the UI thread;
// the widget copies the model in one short lock per paint and repaints when the model's revision
// moved (at once through UpdateControl; otherwise the model's first change wakes the widget,
// which then polls about 30 times a second until the changes stop, and not at all while the
// picture is off screen). A click on a key selects it (ctrl or shift adds to or removes from a
// multiple selection) and notifies code 2 with the key's code; a rubber band over empty space
// selects every key it touches.
class KeyboardCtrl : public QWidget, public MControl
{
    Q_OBJECT

public:
    // Without a model the picture makes its own.
    KeyboardCtrl(int id, QWidget* parent, std::shared_ptr<KeyboardModel> model = nullptr);
    ~KeyboardCtrl() override;

    KeyboardModel& Model() const { return *m_model; }
    // How many key pictures the picture keeps for its repaints (none while it is off screen).
    std::size_t KeptKeyPictures() const { return m_keySprites.Count(); }
    const std::shared_ptr<KeyboardModel>& SharedModel() const { return m_model; }
    void SetModel(std::shared_ptr<KeyboardModel> model);

    // --- the key pages ---
    void EnterCriSec() { m_model->EnterCriSec(); }
    void LeaveCriSec() { m_model->LeaveCriSec(); }
    void SetWidthAndHeight(int width, int height) { m_model->SetWidthAndHeight(width, height); }
    void SetKeyboardColor(std::uint32_t argb) { m_model->SetKeyboardColor(argb); }
    void ClearItem() { m_model->ClearItem(); }
    void AddKeyItem(const KeyItem& item) { m_model->AddKeyItem(item); }
    int GetCurrentKeyValue() const { return m_model->GetCurrentKeyValue(); }
    bool SetKeyItemInfo(int keyCode, const QString& label, int macroType)
    {
        return m_model->SetKeyItemInfo(keyCode, label, macroType);
    }
    void SetKeyboardCtrlMode(PictureMode mode) { m_model->SetKeyboardCtrlMode(mode); }
    void SetSelectionMode(SelectionMode mode) { m_model->SetSelectionMode(mode); }
    bool SetKeySelected(int keyCode, bool selected) { return m_model->SetKeySelected(keyCode, selected); }
    void ResetAllItemCheck(bool selected) { m_model->ResetAllItemCheck(selected); }
    void InvertSelectItem() { m_model->InvertSelectItem(); }
    int GetCheckItemCount() const { return m_model->GetCheckItemCount(); }
    int GetSelectKey() const { return m_model->GetSelectKey(); }

    // --- lighting ---
    bool SetKeyColor(int keyCode, std::uint32_t color) { return m_model->SetKeyColor(keyCode, color); }
    void SetAllSelectColor(std::uint32_t color) { m_model->SetAllSelectColor(color); }
    void ResetAllItemsColor(std::uint32_t color) { m_model->ResetAllItemsColor(color); }
    void SetLightModeColor(int mode, std::uint32_t color) { m_model->SetLightModeColor(mode, color); }
    std::vector<KeyColorState> GetKeyItems() const { return m_model->GetKeyItems(); }

    // --- performance ---
    void SetPrecision(const PrecisionRecord& record) { m_model->SetPrecision(record); }
    bool SetKeyPerfInfo(int keyCode, const KeyPerfInfo& perf)
    {
        return m_model->SetKeyPerfInfo(keyCode, perf);
    }
    std::optional<KeyPerfInfo> GetKeyPerfInfo(int keyCode) const { return m_model->GetKeyPerfInfo(keyCode); }
    void SetBottomrapidtrigger(bool on, int value) { m_model->SetBottomrapidtrigger(on, value); }

    // --- live travel and calibration ---
    bool SetLiveTravel(int keyCode, int travel) { return m_model->SetLiveTravel(keyCode, travel); }
    bool SetKeyCalibration(int keyCode, int travel, int status, int digits, int boundSpan)
    {
        return m_model->SetKeyCalibration(keyCode, travel, status, digits, boundSpan);
    }
    void ResetKeyCalibration() { m_model->ResetKeyCalibration(); }

    // --- drops ---
    std::optional<KeyDrop> LastDrop() const { return m_lastDrop; }

    // --- where keys are on screen (widget coordinates) ---
    // The rectangle of the first key with the code; empty when there is none.
    QRectF KeyRectOnWidget(int keyCode) const;
    // The index of the key under a widget point, -1 when none.
    int KeyIndexAtPoint(const QPointF& point) const;

    // Repaints what changed in the model since the last paint (only the changed keys when the
    // drawing stayed the same); the poll timer calls it.
    void RefreshIfChanged();
    // Whether the poll timer runs (tests).
    bool IsPolling() const { return m_poll.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ListenTo(KeyboardModel& model);
    bool OnScreen() const;
    void Poll();
    // A change came while the poll slept, or the picture came on screen.
    void ResumePolling();
    void ClickKeyAt(int index, bool extend);
    void SelectInBand(const QRectF& band, bool extend);

    std::shared_ptr<KeyboardModel> m_model;
    QTimer m_poll;
    int m_listenerKey = 0;
    // Set while the poll sleeps on screen: the model's next change (any thread) posts a resume.
    std::atomic<bool> m_wakeOnChange{false};
    std::uint64_t m_paintedRevision = ~std::uint64_t{0};
    // What the screen shows now, to repaint only the keys that changed since.
    PictureSnapshot m_shown;
    bool m_shownValid = false;
    // Keys of the lighting and key displays, drawn once; lit ones recoloured per frame.
    KeySprites m_keySprites;
    bool m_banding = false;
    QPointF m_bandStart;
    QRectF m_band;
    int m_dropIndex = -1;
    std::optional<KeyDrop> m_lastDrop;
};

} // namespace kx
