// Header, request and reply handling of the lighting SDK.
#include "features/openrgb/orgb_packet.h"

#include <algorithm>
#include <cstring>

namespace kx::orgb {

namespace {

std::string Text(const char* what, std::uint32_t value)
{
    return std::string(what) + " " + std::to_string(value);
}

// The controller a request names, or why there is none.
const ControllerData* ControllerOf(std::uint32_t deviceIndex, const RequestContext& context,
                                   std::string& error)
{
    // Checked before indexing, so a request naming a device past the list fails instead of reading
    // beyond it.
    if (deviceIndex >= context.controllers.size()) {
        error = Text("no controller with index", deviceIndex);
        return nullptr;
    }
    return &context.controllers[deviceIndex];
}

// Every field read and nothing left over.
bool Finished(const ByteReader& in, std::uint32_t packetId, std::string& error)
{
    // A short body leaves the reader not Ok after its reads, so this is checked once after all
    // fields rather than after each one.
    if (!in.Ok()) {
        error = Text("body too short for packet", packetId);
        return false;
    }
    // Extra trailing bytes also fail, so a body must be exactly the fields of its packet.
    if (in.Remaining() != 0) {
        error = Text("unexpected bytes after the fields of packet", packetId);
        return false;
    }
    return true;
}

} // namespace

Parsed<Header> ParseHeader(std::span<const std::uint8_t> bytes)
{
    // Length and magic are checked before any field is read; a packet from another protocol fails
    // on the magic.
    if (bytes.size() < kHeaderSize)
        return Parsed<Header>::Fail("header shorter than 16 bytes");
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Parsed<Header>::Fail("header does not start with \"ORGB\"");
    // Reads the three u32 fields that follow the four magic bytes, twelve bytes in all.
    ByteReader in(bytes.subspan(sizeof kMagic, kHeaderSize - sizeof kMagic));
    Header header;
    header.deviceIndex = in.U32();
    header.packetId = in.U32();
    header.size = in.U32();
    // A body size over the limit fails at the header, so the caller never buffers up to a huge
    // announced size; 70000 fails, 65536 passes.
    if (header.size > kMaxPayloadSize)
        return Parsed<Header>::Fail(Text("body size over the limit:", header.size));
    return {header, {}};
}

std::vector<std::uint8_t> BuildPacket(std::uint32_t deviceIndex, std::uint32_t packetId,
                                      std::span<const std::uint8_t> body)
{
    ByteWriter out;
    out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(kMagic), sizeof kMagic));
    out.U32(deviceIndex);
    out.U32(packetId);
    out.U32(static_cast<std::uint32_t>(body.size()));
    out.Bytes(body);
    return out.Take();
}

Parsed<Request> ParseRequest(const Header& header, std::span<const std::uint8_t> body,
                             const RequestContext& context)
{
    using Result = Parsed<Request>;
    // The caller must pass exactly the announced body; any mismatch fails before a field is read.
    if (body.size() != header.size)
        return Result::Fail("body size does not match the header");
    ByteReader in(body);
    std::string error;
    const std::uint32_t id = header.packetId;
    const std::uint32_t device = header.deviceIndex;

    switch (id) {
    case packet_id::kRequestControllerCount:
        if (!Finished(in, id, error))
            return Result::Fail(error);
        return {RequestControllerCount{}, {}};

    case packet_id::kRequestControllerData: {
        RequestControllerData request{device, 0};
        // An empty body is allowed and keeps version 0, the oldest layout; any non-empty body must
        // hold exactly one u32.
        if (!body.empty())
            request.version = in.U32();
        if (!Finished(in, id, error) || !ControllerOf(device, context, error))
            return Result::Fail(error);
        return {request, {}};
    }

    case packet_id::kRequestProtocolVersion: {
        // An empty body makes this read fail, which Finished then reports.
        RequestProtocolVersion request{in.U32()};
        if (!Finished(in, id, error))
            return Result::Fail(error);
        return {request, {}};
    }

    case packet_id::kSetClientName: {
        // The name ends at the first zero byte, or at the end of the body if there is none; this
        // request never fails, and bytes after the zero are ignored.
        const auto end = std::find(body.begin(), body.end(), std::uint8_t{0});
        return {SetClientName{std::string(body.begin(), end)}, {}};
    }

    case packet_id::kRequestProfileList:
        if (!Finished(in, id, error))
            return Result::Fail(error);
        return {RequestProfileList{}, {}};

    case packet_id::kUpdateLeds: {
        // Body layout: a u32 size, then a u16 count and the colours.
        in.U32(); // the client's own count of the body's bytes; the header's size is what counts
        UpdateLeds request{device, in.Colours()};
        const ControllerData* controller = nullptr;
        if (!Finished(in, id, error) || !(controller = ControllerOf(device, context, error)))
            return Result::Fail(error);
        // The count must equal the controller's LED count exactly; a partial update has to use the
        // zone or single-LED request.
        if (request.colours.size() != controller->leds.size())
            return Result::Fail(Text("colour count does not match the LED count", controller->leds.size()));
        return {request, {}};
    }

    case packet_id::kUpdateZoneLeds: {
        // Body layout: a u32 size, the zone index, then the colours.
        in.U32();
        UpdateZoneLeds request{device, in.U32(), {}};
        request.colours = in.Colours();
        const ControllerData* controller = nullptr;
        if (!Finished(in, id, error) || !(controller = ControllerOf(device, context, error)))
            return Result::Fail(error);
        if (request.zoneIndex >= controller->zones.size())
            return Result::Fail(Text("no zone with index", request.zoneIndex));
        // The count must equal that zone's ledsCount exactly, so the handler can write the colours
        // straight into place.
        if (request.colours.size() != controller->zones[request.zoneIndex].ledsCount)
            return Result::Fail("colour count does not match the zone's LED count");
        return {request, {}};
    }

    case packet_id::kUpdateSingleLed: {
        // No size field here: the LED index comes first, then one colour.
        UpdateSingleLed request{device, in.U32(), {}};
        request.colour = in.Colour();
        const ControllerData* controller = nullptr;
        if (!Finished(in, id, error) || !(controller = ControllerOf(device, context, error)))
            return Result::Fail(error);
        if (request.ledIndex >= controller->leds.size())
            return Result::Fail(Text("no LED with index", request.ledIndex));
        return {request, {}};
    }

    case packet_id::kSetCustomMode:
        if (!Finished(in, id, error) || !ControllerOf(device, context, error))
            return Result::Fail(error);
        return {SetCustomMode{device}, {}};

    case packet_id::kUpdateMode:
    case packet_id::kSaveMode: {
        // Update-mode and save-mode share one layout (size, mode index, mode) and differ only in
        // the save flag taken from the id.
        in.U32();
        UpdateMode request{device, in.U32(), {}, id == packet_id::kSaveMode};
        // The mode is read in the connection's agreed version, so a client that never asked for a
        // version is read in the version 0 layout, without the brightness fields.
        request.mode = ReadMode(in, context.protocolVersion);
        const ControllerData* controller = nullptr;
        if (!Finished(in, id, error) || !(controller = ControllerOf(device, context, error)))
            return Result::Fail(error);
        if (request.modeIndex >= controller->modes.size())
            return Result::Fail(Text("no mode with index", request.modeIndex));
        return {request, {}};
    }

    default:
        // Unknown ids are not errors: their body has already matched the header's size, and they
        // are answered with nothing.
        return {IgnoredRequest{id}, {}};
    }
}

std::uint32_t AgreedVersion(std::uint32_t clientVersion)
{
    // Client 3 gets 3; client 9 gets 5, the offered version.
    return std::min(clientVersion, kOfferedProtocolVersion);
}

std::vector<std::uint8_t> ControllerCountReply(std::uint32_t count)
{
    ByteWriter body;
    body.U32(count);
    return BuildPacket(0, packet_id::kRequestControllerCount, body.Data());
}

std::vector<std::uint8_t> ControllerDataReply(std::uint32_t deviceIndex, const ControllerData& controller,
                                              std::uint32_t version)
{
    // The controller-data body already starts with its own total size, written by
    // EncodeControllerData.
    return BuildPacket(deviceIndex, packet_id::kRequestControllerData,
                       EncodeControllerData(controller, version));
}

std::vector<std::uint8_t> ProtocolVersionReply(std::uint32_t version)
{
    ByteWriter body;
    body.U32(version);
    return BuildPacket(0, packet_id::kRequestProtocolVersion, body.Data());
}

std::vector<std::uint8_t> ProfileListReply(const std::vector<std::string>& profiles)
{
    ByteWriter body;
    body.U32(0); // the block's total size, filled in below
    // The list count is u16, so at most 65535 names are written.
    const std::size_t count = std::min<std::size_t>(profiles.size(), 0xFFFF);
    body.U16(static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
        body.String(profiles[i]);
    // The size counts its own four bytes and the count; an empty list gives 6.
    body.PatchU32(0, static_cast<std::uint32_t>(body.Size()));
    return BuildPacket(0, packet_id::kRequestProfileList, body.Data());
}

std::vector<std::uint8_t> DeviceListUpdatedNotice()
{
    // The notice carries no body; its header alone tells clients to ask for the controllers again.
    return BuildPacket(0, packet_id::kDeviceListUpdated);
}

} // namespace kx::orgb
