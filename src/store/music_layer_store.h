// The music lighting settings of the settings database, one row per profile.
#pragma once

#include "store/records.h"

#include <QString>

namespace kx {

class MusicLayerStore
{
public:
    virtual int CountMusicLayers(int profile) = 0;
    virtual int AddMusicLayer(int profile, const QString& name, int foremode) = 0;
    virtual bool GetMusicLayer(int profile, MusicLayerRecord& record) = 0;
    virtual bool UpdateMusicLayer(int profile, const MusicLayerRecord& record) = 0;

protected:
    ~MusicLayerStore() = default;
};

} // namespace kx
