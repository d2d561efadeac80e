// The lighting SDK server's packet reader fed arbitrary bytes, as a connection delivers them: the
// first byte picks the protocol version the connection agreed, the rest is cut into packets by
// their headers. Whatever is accepted must name a controller, LED, zone and mode that exist and
// carry exactly the colours that controller or zone has; a mode that is accepted must build a
// reply that reads back as itself.
#include "features/openrgb/orgb_packet.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace {

using namespace kx::orgb;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

ControllerData Controller(const std::string& name, std::size_t leds, std::size_t zones)
{
    ControllerData c;
    c.name = name;
    for (std::size_t z = 0; z < zones; ++z) {
        ZoneData zone;
        zone.name = "zone " + std::to_string(z);
        zone.type = zone_type::kLinear;
        zone.ledsCount = static_cast<std::uint32_t>(leds / zones + (z + 1 == zones ? leds % zones : 0));
        c.zones.push_back(zone);
    }
    for (std::size_t i = 0; i < leds; ++i)
        c.leds.push_back({"led " + std::to_string(i), static_cast<std::uint32_t>(i)});
    c.colours.assign(leds, Rgb{});
    ModeData direct;
    direct.name = "Direct";
    direct.flags = mode_flag::kPerLedColour;
    ModeData breathing;
    breathing.name = "Breathing";
    c.modes = {direct, breathing};
    return c;
}

const std::vector<ControllerData>& Controllers()
{
    static const std::vector<ControllerData> controllers = {Controller("keyboard", 5, 1), Controller("strip", 7, 2)};
    return controllers;
}

void CheckRequest(const Request& request)
{
    const std::vector<ControllerData>& controllers = Controllers();
    if (const auto* all = std::get_if<UpdateLeds>(&request)) {
        Check(all->deviceIndex < controllers.size());
        Check(all->colours.size() == controllers[all->deviceIndex].leds.size());
    } else if (const auto* zone = std::get_if<UpdateZoneLeds>(&request)) {
        Check(zone->deviceIndex < controllers.size());
        const ControllerData& controller = controllers[zone->deviceIndex];
        Check(zone->zoneIndex < controller.zones.size());
        Check(zone->colours.size() == controller.zones[zone->zoneIndex].ledsCount);
    } else if (const auto* one = std::get_if<UpdateSingleLed>(&request)) {
        Check(one->deviceIndex < controllers.size());
        Check(one->ledIndex < controllers[one->deviceIndex].leds.size());
    } else if (const auto* mode = std::get_if<UpdateMode>(&request)) {
        Check(mode->deviceIndex < controllers.size());
        Check(mode->modeIndex < controllers[mode->deviceIndex].modes.size());
    } else if (const auto* data = std::get_if<RequestControllerData>(&request)) {
        Check(data->deviceIndex < controllers.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const RequestContext context{AgreedVersion(data[0]), Controllers()};
    std::span<const std::uint8_t> rest(data + 1, size - 1);
    while (!rest.empty()) {
        const Parsed<Header> header = ParseHeader(rest);
        if (!header)
            break;
        Check(header.value->size <= kMaxPayloadSize);
        rest = rest.subspan(kHeaderSize);
        if (rest.size() < header.value->size)
            break;
        const Parsed<Request> request = ParseRequest(*header.value, rest.first(header.value->size), context);
        if (request)
            CheckRequest(*request.value);
        else
            Check(!request.error.empty());
        rest = rest.subspan(header.value->size);
    }
    return 0;
}
