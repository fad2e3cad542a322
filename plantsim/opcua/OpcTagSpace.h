#pragma once
// The simulated plant as an OPC server sees it: one system per register controller, the 41 tags of the
// register map per system with their types and access rights, each read and write carried out as a
// register access on the controller (so the plant's faults show as bad values). Tags can be made bad
// on purpose. Item IDs are "SYSTEM/TAG".
// Thread-safe: one lock around the table of bad tags; the Plant serialises the rest.

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plantsim/model/Plant.h"

namespace plantsim::opcua {

enum class TagKind : std::uint8_t { U16, Float, Text };  // temperature words travel as Float

struct TagValue {
    TagKind kind = TagKind::U16;
    std::uint32_t bits = 0;  // U16: the value; Float: the 32 bits of the register
    std::string text;        // Text: UTF-8

    static TagValue U16(std::uint16_t value) { return {TagKind::U16, value, {}}; }
    static TagValue FloatBits(std::uint32_t bits) { return {TagKind::Float, bits, {}}; }
    static TagValue Text(std::string text) { return {TagKind::Text, 0, std::move(text)}; }
    friend bool operator==(const TagValue&, const TagValue&) = default;
};

struct TagInfo {
    std::string itemId;
    TagKind kind = TagKind::U16;
    bool readable = true;
    bool writable = false;
    std::uint8_t address = 0;  // the controller
    std::uint8_t reg = 0;
};

struct OpcSystem {
    std::string name;
    std::uint8_t address = 0;
};

class OpcTagSpace final {
  public:
    // Throws std::invalid_argument for a duplicate or empty system name, a name with a "/" or a backslash,
    // or an address without a register controller.
    OpcTagSpace(Plant& plant, std::vector<OpcSystem> systems);
    OpcTagSpace(const OpcTagSpace&) = delete;
    OpcTagSpace& operator=(const OpcTagSpace&) = delete;

    const std::vector<OpcSystem>& Systems() const { return systems_; }
    // Every system's 41 tags, systems in the given order, tags in canonical order.
    const std::vector<TagInfo>& Tags() const { return tags_; }
    const TagInfo* Find(std::string_view itemId) const;
    std::optional<std::uint8_t> AddressOf(std::string_view system) const;

    // nullopt: unknown item, not readable, bad, or the controller gave no valid answer.
    std::optional<TagValue> Read(std::string_view itemId);
    // False for an unknown, read-only or bad item, a value of the wrong kind, or no valid answer.
    bool Write(std::string_view itemId, const TagValue& value);

    // False for an unknown item.
    bool SetBad(std::string_view itemId, bool bad);

  private:
    std::optional<std::vector<std::uint8_t>> Exchange(std::uint8_t address,
                                                      const std::vector<std::uint8_t>& payload);
    bool IsBad(const std::string& itemId) const;

    Plant& plant_;
    std::vector<OpcSystem> systems_;
    std::vector<TagInfo> tags_;
    mutable std::mutex badMutex_;
    std::set<std::string, std::less<>> bad_;
};

}  // namespace plantsim::opcua
