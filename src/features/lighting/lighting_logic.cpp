// The lighting logic and what it registers with the worker.
#include "features/lighting/lighting_logic.h"

#include "features/core/transfer_result.h"
#include "features/lighting/light_rows.h"
#include "features/lighting/lighting_tasks.h"
#include "features/lighting/lighting_views.h"
#include "keyboard/keyboard_model.h"
#include "protocol/key_position_map.h"

namespace kx {

class LightingFeature final : public Feature
{
public:
    explicit LightingFeature(LightingLogic& logic) : m_logic(logic) {}

    const char* Name() const override { return "lighting"; }

    void Register(FeatureRegistrar& registrar) override
    {
        LightingLogic& logic = m_logic;
        registrar.KeyboardTask(LightingTask::SendLightMode, [&logic](const TaskArgs& args) {
            return logic.SendLightMode(logic.ProfileOf(args));
        });
        registrar.KeyboardTask(LightingTask::SendKeyColours, [&logic](const TaskArgs& args) {
            return logic.SendKeyColours(logic.ProfileOf(args));
        });

        registrar.ReadStep(read_step::kColours, [&logic](ReadScope) {
            const int profile = logic.context.pageProfile();
            logic.InsertDefaultRows(profile);
            const TaskResult read = logic.ReadKeyColours(profile);
            // The light mode the keyboard shows is the profile's too, as its keys and colours are.
            const TaskResult mode = logic.mode.ReadLightMode(profile);
            logic.context.views.ReloadPage();
            return read.IsDone() ? mode : read;
        });

        registrar.ApplyStep(apply_step::kReloadLightingPage, [&logic](int) {
            logic.context.views.ReloadPage();
            return TaskResult::Done();
        });
        // The colours first, then the mode that shows them.
        registrar.ApplyStep(apply_step::kSendLighting, [&logic](int profile) {
            logic.InsertDefaultRows(profile);
            const TaskResult colours = logic.SendKeyColours(profile);
            const TaskResult mode = logic.SendLightMode(profile);
            return colours.IsDone() ? mode : colours;
        });

        registrar.Idle(IdleSlot::LiveColours, [&logic] { logic.MirrorLiveColours(); });
    }

private:
    LightingLogic& m_logic;
};

LightingLogic::LightingLogic(const LightingContext& c)
    : context(c), colours(c.link, c.clock, c.store, c.positions), mode(c.link, c.clock, c.store)
{
}

std::unique_ptr<Feature> LightingLogic::MakeFeature()
{
    return std::make_unique<LightingFeature>(*this);
}

int LightingLogic::ProfileOf(const TaskArgs& args) const
{
    return args.profile > 0 ? args.profile : context.pageProfile();
}

void LightingLogic::InsertDefaultRows(int profile)
{
    InsertLightDefaults(context.store, profile);
}

void LightingLogic::PaintStoredColours(int profile)
{
    if (!context.rgbKeyboard || !context.rgbKeyboard())
        return;
    const std::vector<KeyColour> stored = StoredKeyColours(context.store, profile);
    context.picture.EnterCriSec();
    for (const KeyColour& c : stored)
        context.picture.SetKeyColor(c.keyCode, c.colour);
    context.picture.LeaveCriSec();
}

TaskResult LightingLogic::SendKeyColours(int profile)
{
    // The picture shows the stored colours only in the mode that lights them; in another mode
    // (a profile applied while an effect runs) it keeps the effect.
    if ((state.configFunc.load() & light_func::kUserColours) != 0)
        PaintStoredColours(profile);
    return ResultOf(colours.SendKeyColours(profile), QStringLiteral("key colours"));
}

TaskResult LightingLogic::SendLightMode(int profile)
{
    return mode.SendLightMode(profile);
}

TaskResult LightingLogic::ReadKeyColours(int profile)
{
    return ResultOf(colours.ReadKeyColours(profile), QStringLiteral("key colours"));
}

void LightingLogic::MirrorLiveColours()
{
    // The user mode's picture shows the stored colours. In the music mode the worker paints the
    // music picture on the keys itself and sends those very colours; reading them back would
    // only take the keyboard's time from the music frames (half of it).
    if ((state.configFunc.load() & (light_func::kUserColours | light_func::kMusic)) != 0)
        return;
    const std::optional<ColourTable> shown = colours.ReadLiveColours();
    if (!shown)
        return;
    const std::vector<KeyColour> keys = KeyColoursOf(*shown, context.positions);
    context.picture.EnterCriSec();
    for (const KeyColour& c : keys)
        context.picture.SetKeyColor(c.keyCode, c.colour);
    context.picture.LeaveCriSec();
}

} // namespace kx
