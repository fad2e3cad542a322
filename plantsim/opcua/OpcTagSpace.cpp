/*
 * Maps OPC item IDs onto register accesses of the plant's register controllers. The constructor
 * checks the systems and builds one TagInfo per canonical register tag for each system. Read and
 * Write look the tag up and refuse what access rights or the bad set forbid. They then send a 0x10
 * or 0x20 request through Plant::Handle in Exchange, which accepts only a well-formed reply from
 * that address that echoes access and register. The bad set has its own mutex; the tag and system
 * tables do not change after construction.
 */
#include "plantsim/opcua/OpcTagSpace.h"

#include <algorithm>
#include <stdexcept>

#include "common/frame/LinkFrame.h"
#include "plantsim/model/LittleEndian.h"
#include "thermodesk/registers/RegisterMap.h"
#include "thermodesk/registers/RegisterValues.h"

namespace plantsim::opcua {
namespace {

using thermodesk::registers::RegisterType;

// The same access bytes RegisterController answers to.
constexpr std::uint8_t kAccessRead = 0x10;
constexpr std::uint8_t kAccessWrite = 0x20;

// Registers the OPC server lets clients write; the selection registers can be written, not read.
bool Writable(std::uint8_t reg) {
    switch (reg) {
        case 0x00:
        case 0x11:
        case 0x1C:
        case 0x22:
        case 0x23:
        case 0x52:
        case 0x53:
        case 0x56:
        case 0x57:
        case 0x58:
            return true;
        default:
            return false;
    }
}

// Only zone select and the two program-access selectors are write-only; every other register,
// including writable ones such as 0x1C and 0x22, is readable.
bool Readable(std::uint8_t reg) {
    return reg != 0x11 && reg != 0x52 && reg != 0x53;
}

// Every register type other than U16 and Text, temperature words included, is carried as Float,
// i.e. as its raw 32 bits.
TagKind KindOf(RegisterType type) {
    switch (type) {
        case RegisterType::U16:
            return TagKind::U16;
        case RegisterType::Text:
            return TagKind::Text;
        default:
            return TagKind::Float;
    }
}

// Length of the value after the two echo bytes; Read refuses a reply of any other size.
std::size_t ValueBytes(TagKind kind) {
    switch (kind) {
        case TagKind::U16:
            return 2;
        case TagKind::Float:
            return 4;
        default:
            return thermodesk::registers::kTextRegisterBytes;
    }
}

}  // namespace

OpcTagSpace::OpcTagSpace(Plant& plant, std::vector<OpcSystem> systems)
    : plant_(plant), systems_(std::move(systems)) {
    for (std::size_t i = 0; i < systems_.size(); ++i) {
        const OpcSystem& system = systems_[i];
        // The item ID is built as name + "/" + tag, so a slash in the name would make the system
        // part ambiguous.
        if (system.name.empty() || system.name.find_first_of("/\\") != std::string::npos) {
            throw std::invalid_argument("bad system name '" + system.name + "'");
        }
        // Compares each name with all earlier ones.
        for (std::size_t j = 0; j < i; ++j) {
            if (systems_[j].name == system.name)
                throw std::invalid_argument("system '" + system.name + "' twice");
        }
        // The protocol is the plant's, not the controller's, so a plant on another protocol
        // rejects every system.
        if (!plant_.HasController(system.address) || plant_.Protocol() != LineProtocol::Register) {
            throw std::invalid_argument("system '" + system.name + "' has no register controller");
        }
        for (const auto& tag : thermodesk::registers::kCanonicalTags) {
            tags_.push_back({system.name + "/" + std::string(tag.name), KindOf(tag.type),
                             Readable(tag.number), Writable(tag.number), system.address, tag.number});
        }
    }
}

// Linear search; the returned pointer stays valid because tags_ is filled only in the constructor.
const TagInfo* OpcTagSpace::Find(std::string_view itemId) const {
    const auto found = std::find_if(tags_.begin(), tags_.end(),
                                    [itemId](const TagInfo& tag) { return tag.itemId == itemId; });
    return found == tags_.end() ? nullptr : &*found;
}

std::optional<std::uint8_t> OpcTagSpace::AddressOf(std::string_view system) const {
    for (const auto& one : systems_) {
        if (one.name == system) return one.address;
    }
    return std::nullopt;
}

bool OpcTagSpace::IsBad(const std::string& itemId) const {
    std::lock_guard lock(badMutex_);
    return bad_.count(itemId) != 0;
}

// Unknown IDs are refused before locking. Marking a tag bad twice has no further effect, and
// clearing a tag that is not bad still returns true.
bool OpcTagSpace::SetBad(std::string_view itemId, bool bad) {
    if (!Find(itemId)) return false;
    std::lock_guard lock(badMutex_);
    if (bad) {
        bad_.emplace(itemId);
    } else if (const auto found = bad_.find(itemId); found != bad_.end()) {
        bad_.erase(found);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> OpcTagSpace::Exchange(std::uint8_t address,
                                                               const std::vector<std::uint8_t>& payload) {
    // A late reply counts as no answer even though bytes came. CheckFrame must accept the reply as
    // coming from the same address with the reply bit set, with its payload length n taken from
    // the reply's size.
    const Plant::Reply reply = plant_.Handle(frame::BuildFrame(address, payload));
    if (reply.late || reply.bytes.size() < frame::kOverhead) return std::nullopt;
    const std::size_t n = reply.bytes.size() - frame::kOverhead;
    if (frame::CheckFrame(reply.bytes, static_cast<std::uint8_t>(address | frame::kReplyBit), n) !=
        frame::FrameCheck::Ok) {
        return std::nullopt;
    }
    // Skips the address and length bytes and keeps the n payload bytes.
    std::vector<std::uint8_t> answer(reply.bytes.begin() + 2,
                                     reply.bytes.begin() + 2 + static_cast<std::ptrdiff_t>(n));
    // A register reply echoes access and register.
    if (answer.size() < 2 || answer[0] != payload[0] || answer[1] != payload[1]) return std::nullopt;
    return answer;
}

// Float tags keep the reply's 32 bits unchanged, so a raw temperature word reaches the client as
// the same bits it had on the line.
std::optional<TagValue> OpcTagSpace::Read(std::string_view itemId) {
    const TagInfo* tag = Find(itemId);
    if (!tag || !tag->readable || IsBad(tag->itemId)) return std::nullopt;
    const auto answer = Exchange(tag->address, {kAccessRead, tag->reg});
    if (!answer || answer->size() != 2 + ValueBytes(tag->kind)) return std::nullopt;
    const auto value = std::span<const std::uint8_t>(*answer).subspan(2);
    switch (tag->kind) {
        case TagKind::U16:
            return TagValue::U16(le::GetU16(value));
        case TagKind::Float:
            return TagValue::FloatBits(le::GetU32(value));
        case TagKind::Text:
            return TagValue::Text(thermodesk::registers::DecodeRegisterText(value));
    }
    return std::nullopt;
}

// A U16 value sends its low 16 bits, making a 4-byte write; a Float sends all 32 bits, making a
// 6-byte write. True only when the controller echoed the write.
bool OpcTagSpace::Write(std::string_view itemId, const TagValue& value) {
    const TagInfo* tag = Find(itemId);
    if (!tag || !tag->writable || IsBad(tag->itemId) || value.kind != tag->kind) return false;
    std::vector<std::uint8_t> payload{kAccessWrite, tag->reg};
    if (tag->kind == TagKind::U16) {
        le::PutU16(payload, static_cast<std::uint16_t>(value.bits));
    } else {
        le::PutU32(payload, value.bits);
    }
    return Exchange(tag->address, payload).has_value();
}

}  // namespace plantsim::opcua
