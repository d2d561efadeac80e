// The macros of the settings database and their events. An insert returns the new id, or 0 when
// nothing was inserted.
#pragma once

#include "store/records.h"

#include <QString>
#include <vector>

namespace kx {

class MacroStore
{
public:
    virtual int NewMacro(const QString& name) = 0;
    virtual int AddMacro(const MacroRecord& record) = 0;
    virtual bool UpdateMacro(const MacroRecord& record) = 0;
    virtual bool RenameMacro(int id, const QString& name) = 0;
    // Removes the macro, then its events and every key assignment that plays it.
    virtual bool DeleteMacro(int id) = 0;
    virtual bool GetMacro(int id, MacroRecord& record) = 0;
    virtual int ListMacros(std::vector<MacroRecord>& list) = 0;
    virtual int AddMacroEvent(const MacroEventRecord& record) = 0;
    virtual bool AddMacroEvents(const std::vector<MacroEventRecord>& list) = 0;
    // Sorted by record index.
    virtual int ListMacroEvents(int id, std::vector<MacroEventRecord>& list) = 0;
    virtual bool DeleteMacroEvents(int id) = 0;
    virtual int CountAllMacroEvents() = 0;
    virtual int CountMacroEvents(int id) = 0;

protected:
    ~MacroStore() = default;
};

} // namespace kx
