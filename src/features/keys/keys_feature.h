// Key assignment as a feature: the key-table tasks, the custom-key page's steps of reading the
// keyboard, and the key tables of applying a profile.
#pragma once

#include "features/core/feature.h"

namespace kx {

class CustomKeyEditor;
class KeyTableDevice;

class KeysFeature final : public Feature
{
public:
    KeysFeature(CustomKeyEditor& editor, KeyTableDevice& keys) : m_editor(editor), m_keys(keys) {}

    const char* Name() const override { return "keys"; }
    void Register(FeatureRegistrar& registrar) override;

private:
    CustomKeyEditor& m_editor;
    KeyTableDevice& m_keys;
};

} // namespace kx
