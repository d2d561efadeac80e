// The six preset colour schemes shipped in "profile/default_light.xml": root
// "preconfig_prpfile", one element "key_light1" .. "key_light6" per scheme, each with "item"
// children carrying "key_code" (decimal) and "key_rgb" ("#RRGGBB").
#pragma once

#include "features/lighting/key_colours.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kx {

inline constexpr int kColourSchemeCount = 6;

class ColourSchemes
{
public:
    // Reads the file; false (and no scheme) when it cannot be read, is not well-formed or has
    // another root element. A scheme element that is missing leaves only that scheme out.
    bool Load(const QString& path);
    bool LoadText(const QString& text);

    bool Loaded() const { return m_loaded; }
    // Scheme 1 .. 6; none when the file or the element is missing.
    std::optional<std::vector<KeyColour>> Scheme(int number) const;

private:
    bool m_loaded = false;
    std::array<std::optional<std::vector<KeyColour>>, kColourSchemeCount> m_schemes;
};

} // namespace kx
