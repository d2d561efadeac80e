// Where the model id last used ("DeviceType") is kept between runs.
#pragma once

namespace kx {

class DeviceTypeStore
{
public:
    virtual ~DeviceTypeStore() = default;
    // 0 when nothing is stored.
    virtual int ReadDeviceType() = 0;
    virtual void WriteDeviceType(int modelId) = 0;
};

// Adapts any settings object with ReadDeviceType/WriteDeviceType (the per-user settings).
template <class Settings> class SettingsDeviceTypeStore final : public DeviceTypeStore
{
public:
    explicit SettingsDeviceTypeStore(Settings& settings) : m_settings(settings) {}
    int ReadDeviceType() override { return m_settings.ReadDeviceType(); }
    void WriteDeviceType(int modelId) override { m_settings.WriteDeviceType(modelId); }

private:
    Settings& m_settings;
};

} // namespace kx
