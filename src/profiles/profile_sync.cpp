// Read everything, apply the active profile, and the key-table tasks on the device worker.
#include "profiles/profile_sync.h"

#include "keys/custom_key_editor.h"
#include "keys/key_page_state.h"
#include "keys/key_table_device.h"
#include "profiles/profile_loader.h"

namespace kx {

ProfileSync::ProfileSync(ProfileLoader& loader, CustomKeyEditor& editor, KeyTableDevice& keys,
                         KeyPageState& state)
    : m_loader(loader), m_editor(editor), m_keys(keys), m_state(state)
{
}

void ProfileSync::Register(DeviceWorker& worker)
{
    worker.SetReadEverything([this](ReadEverythingScope scope) { ReadEverything(scope); });
    worker.RegisterSecondLevel(DeviceTask::ApplyProfile, [this] { ApplyActiveProfile(); });
    worker.RegisterSecondLevel(DeviceTask::SendKeyAssignments, [this] { SendKeyAssignments(); });
    worker.RegisterSecondLevel(DeviceTask::SendLayerKeyAssignments, [this] { SendLayerKeyAssignments(); });
}

void ProfileSync::ShowSyncPicture(const char* picture)
{
    if (m_read.showSyncPicture)
        m_read.showSyncPicture(QString::fromLatin1(picture));
}

void ProfileSync::ReadEverything(ReadEverythingScope scope)
{
    const bool full = scope == ReadEverythingScope::Full;
    m_loader.LoadProfiles();
    m_editor.RefreshPage();
    if (full)
        ShowSyncPicture(kSyncPictureReading);
    Run(m_read.readPerformance);
    Run(m_read.readColours);
    Run(m_read.reloadDeviceOptions);
    Run(m_read.refreshMacroPage);
    if (full) {
        ShowSyncPicture(kSyncPictureDone);
        m_editor.ApplyStoredPresetAfterRead();
    }
}

void ProfileSync::ApplyActiveProfile()
{
    m_editor.RefreshPage();
    Run(m_apply.reloadPerformancePage);
    Run(m_apply.reloadLightingPage);
    Run(m_apply.markAdvancedKeyTables);
    Run(m_apply.sendMacroTable);
    // Every layer: a layer left out would keep the previous profile's keys on the keyboard, and
    // the next read of the keyboard would take them into this profile.
    m_keys.SendAllKeyAssignments(m_state.pageProfile);
    Run(m_apply.sendLighting);
    Run(m_apply.sendKeyPerformance);
}

void ProfileSync::SendKeyAssignments()
{
    m_keys.SendKeyAssignments(m_state.pageProfile, m_state.currentLayer);
}

void ProfileSync::SendLayerKeyAssignments()
{
    m_keys.SendLayerKeyAssignments(m_state.pageProfile, m_state.currentLayer);
}

} // namespace kx
