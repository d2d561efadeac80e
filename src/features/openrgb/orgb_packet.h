// The lighting SDK's packets: the 16-byte header, the requests a client sends (checked field by
// field before use) and the replies and notices this program sends.
#pragma once

#include "features/openrgb/orgb_controller.h"
#include "features/openrgb/orgb_wire.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kx::orgb {

inline constexpr std::uint16_t kDefaultPort = 6742;
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr char kMagic[4] = {'O', 'R', 'G', 'B'};
// The largest packet body accepted from a client. An update of every LED of a keyboard is about
// half a kilobyte; anything near this limit is not a request this program answers.
inline constexpr std::uint32_t kMaxPayloadSize = 64 * 1024;

namespace packet_id {
inline constexpr std::uint32_t kRequestControllerCount = 0;
inline constexpr std::uint32_t kRequestControllerData = 1;
inline constexpr std::uint32_t kRequestProtocolVersion = 40;
inline constexpr std::uint32_t kSetClientName = 50;
inline constexpr std::uint32_t kDeviceListUpdated = 100;
inline constexpr std::uint32_t kRequestProfileList = 150;
inline constexpr std::uint32_t kUpdateLeds = 1050;
inline constexpr std::uint32_t kUpdateZoneLeds = 1051;
inline constexpr std::uint32_t kUpdateSingleLed = 1052;
inline constexpr std::uint32_t kSetCustomMode = 1100;
inline constexpr std::uint32_t kUpdateMode = 1101;
inline constexpr std::uint32_t kSaveMode = 1102;
} // namespace packet_id

struct Header
{
    std::uint32_t deviceIndex = 0;
    std::uint32_t packetId = 0;
    std::uint32_t size = 0; // of the body that follows
    bool operator==(const Header&) const = default;
};

// A value or why there is none.
template <typename T> struct Parsed
{
    std::optional<T> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
    static Parsed Fail(std::string why) { return Parsed{std::nullopt, std::move(why)}; }
};

// The first 16 bytes of a packet. Fails on fewer bytes, a wrong magic, or a body size over
// kMaxPayloadSize.
Parsed<Header> ParseHeader(std::span<const std::uint8_t> bytes);
// A header followed by its body.
std::vector<std::uint8_t> BuildPacket(std::uint32_t deviceIndex, std::uint32_t packetId,
                                      std::span<const std::uint8_t> body = {});

// What a client asks for, one type per packet id this program handles.
struct RequestControllerCount
{
};
struct RequestControllerData
{
    std::uint32_t deviceIndex = 0;
    std::uint32_t version = 0; // the layout the client will read; 0 for an empty request
};
struct RequestProtocolVersion
{
    std::uint32_t clientVersion = 0;
};
struct SetClientName
{
    std::string name;
};
struct RequestProfileList
{
};
struct UpdateLeds
{
    std::uint32_t deviceIndex = 0;
    std::vector<Rgb> colours;
};
struct UpdateZoneLeds
{
    std::uint32_t deviceIndex = 0;
    std::uint32_t zoneIndex = 0;
    std::vector<Rgb> colours;
};
struct UpdateSingleLed
{
    std::uint32_t deviceIndex = 0;
    std::uint32_t ledIndex = 0;
    Rgb colour;
};
struct SetCustomMode
{
    std::uint32_t deviceIndex = 0;
};
struct UpdateMode
{
    std::uint32_t deviceIndex = 0;
    std::uint32_t modeIndex = 0;
    ModeData mode;
    bool save = false; // the save-mode request: keep it on the keyboard too
};
// A packet id this program does not handle; its body has been read and is dropped.
struct IgnoredRequest
{
    std::uint32_t packetId = 0;
};

using Request = std::variant<RequestControllerCount, RequestControllerData, RequestProtocolVersion,
                             SetClientName, RequestProfileList, UpdateLeds, UpdateZoneLeds, UpdateSingleLed,
                             SetCustomMode, UpdateMode, IgnoredRequest>;

// What a request is checked against: the version agreed on the connection (the layout of modes
// in update-mode requests) and the controllers offered.
struct RequestContext
{
    std::uint32_t protocolVersion = 0;
    std::span<const ControllerData> controllers;
};

// A request from its header and body (body.size() must be header.size). Fails on a body too
// short or too long for its fields, a device index with no controller, or a zone, LED or mode
// index, or colour count, that does not fit that controller.
Parsed<Request> ParseRequest(const Header& header, std::span<const std::uint8_t> body,
                             const RequestContext& context);

// The protocol version a connection uses: the lower of the client's and the one offered.
std::uint32_t AgreedVersion(std::uint32_t clientVersion);

// Replies and notices, each a whole packet.
std::vector<std::uint8_t> ControllerCountReply(std::uint32_t count);
std::vector<std::uint8_t> ControllerDataReply(std::uint32_t deviceIndex, const ControllerData& controller,
                                              std::uint32_t version);
std::vector<std::uint8_t> ProtocolVersionReply(std::uint32_t version = kOfferedProtocolVersion);
std::vector<std::uint8_t> ProfileListReply(const std::vector<std::string>& profiles);
std::vector<std::uint8_t> DeviceListUpdatedNotice();

} // namespace kx::orgb
