// The lighting page's music controls: the foreground and background effects, the sensitivity and
// the background brightness of the music lighting, and a line that says when the PC's sound
// cannot be heard. Shown only for the music mode; a change goes to the Visualizer at once and
// into the profile's music row. Nothing is sent to the keyboard from here: the worker streams the
// picture while the mode is on.
#pragma once

#include <QRect>
#include <functional>

class QTimer;

namespace kx {

class MComboBox;
class MControl;
class MDialog;
class MLevelCtrl;
class MTabLayout;
class MusicLogic;
class MText;
enum class MusicControl;

class MusicControls
{
public:
    using Creator = std::function<MControl*(const char* kind, int id, const QRect& rect)>;

    // music: the music logic (null: the controls show and change nothing). profile and
    // rgbKeyboard ask the lighting page.
    MusicControls(MDialog& dialog, MusicLogic* music, std::function<int()> profile, std::function<bool()> rgbKeyboard);
    ~MusicControls();
    MusicControls(const MusicControls&) = delete;
    MusicControls& operator=(const MusicControls&) = delete;

    void Create(const Creator& create);
    void ApplyTexts();
    // The lighting page refreshed its controls: shown, and the lighting following the music,
    // for the music mode; hidden and not following it otherwise.
    void Refresh(bool musicMode);
    // The lighting page loaded: the profile's music row into the controls and the Visualizer.
    void Load();
    // A notification of one of the music controls; false when the id is not one of them.
    bool OnMessage(int id, int code, int value);

private:
    void FillEffects();
    void Select(MComboBox* box, int type);
    void Change(MusicControl control, int value);
    void ShowStatus();

    MDialog& m_dialog;
    MusicLogic* m_music;
    std::function<int()> m_profile;
    std::function<bool()> m_rgbKeyboard;
    MComboBox* m_foreground = nullptr;
    MLevelCtrl* m_sensitivity = nullptr;
    MComboBox* m_background = nullptr;
    MLevelCtrl* m_backgroundBrightness = nullptr;
    MText* m_status = nullptr;
    bool m_shown = false;
    // While the music mode shows, the capture's state is looked at now and then (it changes when
    // the sound server comes or goes).
    QTimer* m_statusTimer = nullptr;
};

} // namespace kx
