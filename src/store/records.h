// The in-memory rows of the settings database: one plain record per table, fields in column order.
#pragma once

#include <QString>

namespace kx {

// t_profile_data
struct ProfileRecord
{
    int profile = 0;
    int type = 0;
    QString name;
    int status = 0;
};

// t_key_macro_data: one key of one layer of one profile.
struct KeyAssignmentRecord
{
    int keyId = 0;
    int profile = 0;
    int fnLayer = 0;
    int keyCode = 0;
    int macroType = 0;
    int macroValue = 0;
    int macroValue2 = 0;
    int macroValue3 = 0;
    QString macroDesc;
};

// t_key_perf_data: the switch settings of one key of one profile.
struct KeyPerfRecord
{
    int perfId = 0;
    int profile = 0;
    int keyCode = 0;
    int switchType = 0;
    int keyMode = 0;
    int keyActuation = 0;
    int rtPress = 0;
    int rtRelease = 0;
    int deadzoneState = 0;
    int pressDeadzone = 0;
    int releaseDeadzone = 0;
};

// t_magnetic_key_data: one advanced key.
struct AdvancedKeyRecord
{
    int macroId = 0;
    int profile = 0;
    QString name;
    int keyValue = 0;
    int fnLayer = 0;
    int macroType = 0;
    int key1Value = 0;
    int key2Value = 0;
    QString key1Name;
    QString key2Name;
    int reserved = 0;
};

// t_key_item_data: one action of an advanced key (macroId is the advanced key's id).
struct KeyItemRecord
{
    int keyitemId = 0;
    int macroId = 0;
    int triggerState1 = 0;
    int triggerState2 = 0;
    int triggerState3 = 0;
    int triggerState4 = 0;
    int keyValue = 0;
    QString keyName;
};

// t_macro_data
struct MacroRecord
{
    int macroId = 0;
    int playTimes = 0;
    int delayType = 0;
    int delayTime = 0;
    int linkCount = 0;
    QString name;
};

// t_macrorecord: one event of a macro.
struct MacroEventRecord
{
    int recordId = 0;
    int macroId = 0;
    int type = 0;
    int recordIndex = 0;
    QString desc;
    int value = 0;
    int delayTime = 0;
};

// t_light_data: one light mode of one profile.
struct LightRecord
{
    int lightId = 0;
    int profile = 0;
    QString name;
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int colorful = 0;
    int colorindex = 0;
    int colorValue = 0;
    int configFunc = 0;
    int reserved = 0;
    int status = 0;
};

// t_userlightrgb_data: the colour of one key.
struct UserLightColourRecord
{
    int userlightrgbId = 0;
    int profile = 0;
    int userlightId = 0;
    int keyCode = 0;
    int keyRgb = 0;
};

// t_musiclayer_data
struct MusicLayerRecord
{
    int layerId = 0;
    int profile = 0;
    QString name;
    int deviceindex = 0;
    int foremode = 0;
    int foreAmplitude = 0;
    int backmode = 0;
    int backbRight = 0;
    int sel = 0;
};

} // namespace kx
