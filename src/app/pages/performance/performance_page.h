// The performance page: per-key actuation, rapid trigger and dead zones on the keyboard picture,
// the travel gauge with live travel, the performance presets, calibration, and the main window's
// four device-option boxes. Handlers change the picture and the store and queue tasks; the
// keyboard is never talked to from here.
#pragma once

#include "app/pages/shell_page.h"
#include "features/performance/key_perf_edits.h"
#include "features/performance/perf_page_rules.h"
#include "keyboard/keyboard_model.h"

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace kx {

class CCheckButton;
class KeyboardCtrl;
class KeyStrokeCtrl;
class MButton;
class MComboBox;
class MControl;
class MSlider;
class MText;
class PerformanceLogic;
class PerformancePageViews;

class ConfigStore;
class MDialog;

// The window's four device-option boxes show the options stored for every profile.
void SelectStoredDeviceOptions(MDialog& dialog, ConfigStore& config);

class PerformancePage : public ShellPage
{
public:
    // picture: the model of the page's keyboard picture (null: an empty picture). logic: the
    // performance logic (null: the page shows its controls and changes nothing).
    // views: what the logic reports through; the page attaches itself once its controls exist.
    explicit PerformancePage(PageHost& host, KeyboardModel* picture = nullptr, PerformanceLogic* logic = nullptr,
                             PerformancePageViews* views = nullptr);
    ~PerformancePage() override;

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;
    // The device options are written on the way into and out of the page.
    void OnEnter() override;
    void OnLeave() override;
    void CloseTools() override;

    // Loads the page again from the store: switches, sliders, gauge and every key's values.
    void Reload();
    // The connected model changed: its precision, switch kind and gauge travel.
    void SetModel(int modelId);
    // Live travel of a key (0 .. 40) on the gauge; the picture was changed by the worker.
    void ShowTravel(int keyCode, int travel);

    bool IsCalibrating() const { return m_calibrating; }
    // Marks a calibration as running without starting one on the keyboard (tests of the shell).
    void SetCalibrating(bool calibrating) { m_calibrating = calibrating; }
    void StartCalibration();
    // Ends a running calibration: the keyboard leaves calibration mode.
    void EndCalibration();

    KeyStrokeCtrl* Gauge() const { return m_gauge; }
    KeyboardCtrl* Picture() const { return m_picture; }

private:
    void CreateControls(MTabLayout& layout);
    MControl* Create(const char* kind, int id, const QRect& rect, MControl* parent);
    int PageProfile() const;
    QString Stored(const char* key) const;
    int StoredNumber(const char* key) const;
    void Store(const char* key, const QString& value);
    void Store(const char* key, int value);

    // Handlers.
    void ShowKey(int keyCode);
    void OnGauge(int code);
    void OnSlider(int id, int value, int code);
    void OnMinimum(int sliderId);
    void OnRapidTriggerSwitch(bool on);
    void OnSeparateSwitch(bool on);
    void OnContinuousSwitch(bool on);
    void OnBottomSwitch(bool on);
    void OnDeadZoneSwitch(bool on);
    void OnSwitchType();
    void OnResetSwitchType();
    void OnResetPerformance();
    void OnQuickActuation();
    void OnLiveTravelSwitch(bool on);
    void OnPreset(int index);
    void OnOptionBox(int id, int index);
    void SelectStoredOptions();

    // The selection-dependent handlers: false (after saying why) when they must not act.
    enum class Refusal
    {
        Box,
        Notice,
        Silent,
    };
    bool MayAct(Refusal refusal);
    void SetNotice(const QString& text);
    void ApplyRapidTrigger();
    // The selected keys' (or every key's) stored values changed, and shown on the picture.
    void ChangeSelectedKeys(const PerfChange& change);
    void ChangeAllKeys(const PerfChange& change);
    void ChangeStoredKeys(const std::optional<std::vector<int>>& keyCodes, const PerfChange& change);
    // The page profile's table goes to the keyboard.
    void SendKeyPerformance();
    void QueueDeviceOptions();
    void ShowRapidTriggerControls(bool shown, bool separate);
    void ShowSliderLabel(int sliderId);
    void SetControlsEnabled(bool enabled);
    int SliderMinimum() const;

    KeyboardModel* m_pictureModel = nullptr;
    PerformanceLogic* m_logic = nullptr;
    PerformancePageViews* m_views = nullptr;
    MTabLayout* m_layout = nullptr;
    KeyboardCtrl* m_picture = nullptr;
    KeyStrokeCtrl* m_gauge = nullptr;
    MComboBox* m_presetBox = nullptr;
    MComboBox* m_switchTypeBox = nullptr;
    MButton* m_calibrationButton = nullptr;
    CCheckButton* m_rapidTrigger = nullptr;
    CCheckButton* m_separate = nullptr;
    CCheckButton* m_continuous = nullptr;
    CCheckButton* m_bottom = nullptr;
    CCheckButton* m_deadZone = nullptr;
    CCheckButton* m_liveTravel = nullptr;
    MSlider* m_sensitivity = nullptr;
    MSlider* m_press = nullptr;
    MSlider* m_release = nullptr;
    MText* m_notice = nullptr;
    PrecisionRecord m_precision{};
    int m_modelId = 0;
    bool m_calibrating = false;
};

} // namespace kx
