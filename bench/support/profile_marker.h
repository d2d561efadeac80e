// Which of two profiles the simulated keyboard holds, told by one key: profile 3's key A is made
// to do what B does, so key A on the keyboard shows whether profile 2 or 3 went to it last.
#pragma once

#include "sim/sim_firmware.h"
#include "sim/sim_keyboard.h"
#include "sim/simulator.h"
#include "store/keyboard_db.h"
#include "store/records.h"

#include <vector>

namespace kx::bench {

class ProfileMarker
{
public:
    // False when the settings do not hold the three profiles of a new keyboard.
    bool Prepare(KeyboardDB& db)
    {
        m_db = &db;
        KeyAssignmentRecord a, b;
        if (db.ListProfiles(m_profiles) < 3 || !db.GetKeyAssignment(m_profiles[2].profile, 0, kUsageA, a) ||
            !db.GetKeyAssignment(m_profiles[2].profile, 0, kUsageB, b))
            return false;
        a.macroType = b.macroType;
        a.macroValue = b.macroValue;
        a.macroValue2 = b.macroValue2;
        a.macroValue3 = b.macroValue3;
        return db.UpdateKeyAssignment(a);
    }

    // The profile (index 1 or 2 of the list) is the active one and on the keyboard.
    bool Holds(Simulator& simulator, int index) const
    {
        const int usage = simulator.Keyboard(0)->Inspect([](const SimFirmware& firmware) {
            return int(firmware.AssignmentTable()[static_cast<std::size_t>(
                3 * firmware.Layout().PositionOf(kUsageA) + 2)]);
        });
        return m_db->GetActiveProfile() == m_profiles[static_cast<std::size_t>(index)].profile &&
               usage == (index == 2 ? kUsageB : kUsageA);
    }

private:
    static constexpr int kUsageA = 0x04;
    static constexpr int kUsageB = 0x05;
    KeyboardDB* m_db = nullptr;
    std::vector<ProfileRecord> m_profiles;
};

} // namespace kx::bench
