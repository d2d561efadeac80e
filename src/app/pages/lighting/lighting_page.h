// The lighting page: the light modes with their brightness, speed, direction and colour
// controls, the per-key colours painted on the keyboard picture, and the preset colour schemes.
// Handlers change the picture and the store and queue tasks; the keyboard is never talked to
// from here.
#pragma once

#include "app/pages/shell_page.h"
#include "features/lighting/colour_schemes.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QRect;

namespace kx {

class CCheckButton;
class CirclePalette;
class KeyboardCtrl;
class KeyboardModel;
class LightingLogic;
class LightingPageViews;
class MComboBox;
class MControl;
class MEdit;
class MLevelCtrl;
class MListBox;
class MSlider;
class MText;
class MusicControls;
class MusicLogic;
class PaintStroke;
struct LightRecord;

// What the page's reload tells the rest of the program, for when the page is not built: the
// worker learns the functions of the light mode in effect, and music lighting runs while that
// mode follows the music.
void FollowStoredLightMode(LightingLogic& logic, MusicLogic* music);

class LightingPage : public ShellPage
{
public:
    // What a press on a key does in the per-key mode.
    enum class Tool
    {
        Paint,
        Erase,
        Pick,
    };

    // picture: the model of the page's keyboard picture (null: an empty picture). logic: the
    // lighting logic (null: the page shows its controls and changes nothing). views: what the
    // logic reports through; the page attaches itself once its controls exist.
    explicit LightingPage(PageHost& host, KeyboardModel* picture = nullptr, LightingLogic* logic = nullptr,
                          LightingPageViews* views = nullptr);
    ~LightingPage() override;

    void InitUI(MTabLayout& layout) override;
    void OnMessage(int id, int code, int value, const QString& text) override;
    void ApplyTexts() override;
    // Entering the page applies the mode again, as choosing it in the list does.
    void OnEnter() override;

    // Loads the page again from the store for the pages' profile.
    void Reload();
    // The music lighting the music controls drive (null: they change nothing). Before InitUI.
    void SetMusic(MusicLogic* music) { m_music = music; }

    int CurrentMode() const { return m_currentMode; }
    int ConfigFunc() const { return m_configFunc; }
    std::uint32_t BrushColour() const { return m_brush; }
    Tool CurrentTool() const { return m_tool; }
    KeyboardCtrl* Picture() const { return m_picture; }
    // The painting tools, as a press and a drag on the picture use them (tests drive these).
    void PaintKey(int keyCode);
    void EndStroke();

private:
    MControl* Create(const char* kind, int id, const QRect& rect, MControl* parent);
    void CreateControls(MTabLayout& layout);
    int PageProfile() const;
    bool RgbKeyboard() const;
    void LoadSchemes();
    void ShowSchemeState();
    void FillModeList(int profile);
    void SelectModeInList(int mode);

    // Refreshing the controls for the current mode.
    void RefreshControls();
    void ShowDirection(int configFunc, int direction);
    void ShowColourFields(std::uint32_t colour);
    void PreviewEffect(const LightRecord& row);
    void PaintStoredColours();
    void EnableKeyTools(bool userMode);

    // Handlers.
    void OnModeChosen(int mode);
    void OnSwitch(bool on);
    void OnReset();
    void StoreAndSend(const std::function<void(LightRecord&)>& change);
    void OnDirection(int id);
    void OnColourful(bool ticked);
    void OnColourFields();
    void ApplyColour(std::uint32_t colour);
    void OnScheme(int itemData);
    void OnPaintAll();
    void SelectTool(Tool tool);
    void SaveColoursAndSend();
    void QueueLightMode();
    void QueueKeyColours();

    KeyboardModel* m_pictureModel = nullptr;
    LightingLogic* m_logic = nullptr;
    LightingPageViews* m_views = nullptr;
    MusicLogic* m_music = nullptr;
    std::unique_ptr<MusicControls> m_musicControls;
    KeyboardCtrl* m_picture = nullptr;
    PaintStroke* m_stroke = nullptr; // owned by the picture
    MListBox* m_modeList = nullptr;
    CCheckButton* m_switch = nullptr;
    MSlider* m_brightness = nullptr;
    MText* m_brightnessValue = nullptr;
    MLevelCtrl* m_speed = nullptr;
    CCheckButton* m_colourful = nullptr;
    CirclePalette* m_wheel = nullptr;
    MEdit* m_red = nullptr;
    MEdit* m_green = nullptr;
    MEdit* m_blue = nullptr;
    MComboBox* m_schemeBox = nullptr;
    CCheckButton* m_eraser = nullptr;
    CCheckButton* m_pick = nullptr;
    ColourSchemes m_schemes;
    int m_currentMode = 0;
    int m_configFunc = 0;
    std::uint32_t m_brush = 0x0000FF; // red
    Tool m_tool = Tool::Paint;
    bool m_strokePainted = false;
};

} // namespace kx
