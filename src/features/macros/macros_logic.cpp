// The macro feature: sending the macro table (task 8), the macro page when the keyboard is read,
// the macro table when a profile is applied (macros belong to the model, but the keyboard gets them
// again).
#include "features/macros/macros_logic.h"
#include "features/macros/macro_tasks.h"

namespace kx {

namespace {

class MacrosFeature final : public Feature
{
public:
    explicit MacrosFeature(MacrosLogic& logic) : m_logic(logic) {}

    const char* Name() const override { return "macros"; }

    void Register(FeatureRegistrar& registrar) override
    {
        MacrosLogic& logic = m_logic;
        registrar.KeyboardTask(
            MacroTask::SendMacroTable, [&logic](const TaskArgs&) { return logic.table.SendMacroTable(); }, true);
        registrar.ReadStep(read_step::kMacroPage, [&logic](ReadScope) {
            logic.context.views.ReloadPage();
            return TaskResult::Done();
        });
        registrar.ApplyStep(apply_step::kSendMacros, [&logic](int) { return logic.table.SendMacroTable(); });
    }

private:
    MacrosLogic& m_logic;
};

} // namespace

std::unique_ptr<Feature> MacrosLogic::MakeFeature()
{
    return std::make_unique<MacrosFeature>(*this);
}

} // namespace kx
