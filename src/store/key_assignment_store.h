// The key assignments of the settings database: one row per profile, Fn layer and key.
#pragma once

#include "store/records.h"

#include <vector>

namespace kx {

// KeyboardDB implements this interface behind one lock. A read that finds no row returns false or
// 0, and a list read reports the number of rows it filled.
class KeyAssignmentStore
{
public:
    virtual int CountKeyAssignments(int profile) = 0;
    virtual bool InsertKeyAssignments(const std::vector<KeyAssignmentRecord>& list) = 0;
    virtual bool UpdateKeyAssignment(const KeyAssignmentRecord& record) = 0;
    virtual bool UpdateKeyAssignments(const std::vector<KeyAssignmentRecord>& list) = 0;
    virtual bool GetKeyAssignment(int profile, int fnLayer, int keyCode, KeyAssignmentRecord& record) = 0;
    virtual int ListKeyAssignments(int profile, int fnLayer, std::vector<KeyAssignmentRecord>& list) = 0;
    virtual int ListProfileKeyAssignments(int profile, std::vector<KeyAssignmentRecord>& list) = 0;
    virtual int ListAllKeyAssignments(std::vector<KeyAssignmentRecord>& list) = 0;

protected:
    // Protected and non-virtual, so code holding only this interface cannot delete the store; the
    // owner of the whole object destroys it.
    ~KeyAssignmentStore() = default;
};

} // namespace kx
