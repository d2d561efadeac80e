// What key assignment registers with the worker.
#include "features/keys/keys_feature.h"

#include "features/core/transfer_result.h"
#include "features/keys/custom_key_editor.h"
#include "features/keys/key_table_device.h"
#include "features/keys/key_tasks.h"

namespace kx {

void KeysFeature::Register(FeatureRegistrar& registrar)
{
    // The key tasks act on the profile and layer of the edit that queued them.
    registrar.KeyboardTask(
        KeyTask::SendKeyAssignments,
        [this](const TaskArgs& args) {
            return ResultOf(m_keys.SendKeyAssignments(args.profile, args.layer), QStringLiteral("key table"));
        },
        true);
    registrar.KeyboardTask(
        KeyTask::SendLayerKeyAssignments,
        [this](const TaskArgs& args) {
            return ResultOf(m_keys.SendLayerKeyAssignments(args.profile, args.layer),
                            QStringLiteral("key table"));
        },
        true);

    registrar.ReadStep(read_step::kKeyPage, [this](ReadScope) {
        m_editor.RefreshPage();
        return TaskResult::Done();
    });
    registrar.ReadStep(read_step::kKeyPreset, [this](ReadScope scope) {
        if (scope == ReadScope::Full)
            m_editor.ApplyStoredPresetAfterRead();
        return TaskResult::Done();
    });

    registrar.ApplyStep(apply_step::kReloadKeyPage, [this](int) {
        m_editor.RefreshPage();
        return TaskResult::Done();
    });
    // Every layer: a layer left out would keep the previous profile's keys on the keyboard, and
    // the next read of the keyboard would take them into this profile.
    registrar.ApplyStep(apply_step::kSendKeys, [this](int profile) {
        return ResultOf(m_keys.SendAllKeyAssignments(profile), QStringLiteral("key tables"));
    });
}

} // namespace kx
