/*
 * Looks up the fixed tag table and derives each device's temperature register pair and the zone
 * number it connects with.
 */
#include "thermodesk/registers/RegisterMap.h"

#include "common/text/Numbers.h"

namespace thermodesk::registers {

std::optional<RegisterTag> FindTag(std::uint8_t number) {
    // A linear scan of the 41 tags; the match is returned by copy.
    for (const RegisterTag& tag : kCanonicalTags) {
        if (tag.number == number) return tag;
    }
    return std::nullopt;
}

std::string_view TagName(std::uint8_t number) {
    const auto tag = FindTag(number);
    return tag ? tag->name : std::string_view();
}

std::optional<TemperatureRegisters> TemperatureRegistersOf(std::uint8_t workZone, std::uint8_t heatSection) {
    TemperatureRegisters pair;
    if (heatSection != 0) {
        // Section k uses 0x99 + 8k: section 1 gives 0xA1 and 0xA2.
        pair.first = 0x99u + 8u * heatSection;
        pair.second = 0x9Au + 8u * heatSection;
        pair.firstName = text::Format("%02X_HTR%u_SectTempA", pair.first, unsigned{heatSection});
        pair.secondName = text::Format("%02X_HTR%u_SectTempB", pair.second, unsigned{heatSection});
        return pair;
    }
    if (workZone != 0) {
        // Zone n uses 0x79 + 8n: zone 1 gives 0x81 and 0x82, and zone 4 gives 0x99 and 0x9A.
        pair.first = 0x79u + 8u * workZone;
        pair.second = 0x7Au + 8u * workZone;
        pair.firstName = text::Format("%02X_WRK%u_ZoneTemp", pair.first, unsigned{workZone});
        pair.secondName = text::Format("%02X_WRK%u_ZoneSetup", pair.second, unsigned{workZone});
        return pair;
    }
    return std::nullopt;
}

std::uint8_t SerialZoneNumber(std::uint8_t ownWorkZone, std::optional<std::uint8_t> parentWorkZone) {
    // A given parent zone wins, even over a nonzero own zone.
    return parentWorkZone ? *parentWorkZone : ownWorkZone;
}

std::uint8_t OpcZoneNumber(std::uint8_t ownWorkZone, std::optional<std::uint8_t> parentWorkZone) {
    // A nonzero own zone wins; otherwise the parent's zone is used, and 0 when neither exists.
    if (ownWorkZone != 0) return ownWorkZone;
    return parentWorkZone ? *parentWorkZone : 0;
}

}  // namespace thermodesk::registers
