#pragma once
// A ТАВИР controller in the register protocol: 16-bit, float, temperature-word and 32-byte text registers,
// up to 4 work zones (selected by register 0x11) and up to 8 heating sections. Program access through
// 0x52/0x53 (program and step) and 0x56..0x58 (set point, hold minutes, rate °C per minute; set point
// -1.0 marks an unused step); start and stop by writing 1 or 0 to 0x1C after choosing 0x22/0x23.
// Not thread-safe; the Plant serialises access.
//
// Heating section k works in zone 1 + (k-1)·zones/sections; its temperature A runs 1.5·k °C above the
// zone's, its protective temperature B another 20 °C above that.

#include <string>
#include <vector>

#include "plantsim/model/Controller.h"

namespace plantsim {

inline constexpr int kMaxZones = 4;
inline constexpr int kMaxSections = 8;

struct RegisterLayout {
    int zones = 1;
    int sections = 0;
    int programs = 16;
    int steps = 16;
};

class RegisterController final : public Controller {
  public:
    // zones 1..4, sections 0..8, programs and steps 1..255; throws std::invalid_argument otherwise.
    RegisterController(std::uint8_t address, Identity identity, RegisterLayout layout, double temperature);

    LineProtocol Protocol() const override { return LineProtocol::Register; }
    void Start(int zone, int program, int step) override;
    void SetTemperatureEncoding(TemperatureEncoding encoding) { encoding_ = encoding; }
    double SectionTemperature(int section) const;
    double SectionProtectiveTemperature(int section) const;
    std::vector<double> SectionTemperatures() const override;

  private:
    // Per work zone: what 0x22/0x23 chose for the next start and what 0x52/0x53 chose for program access.
    struct Selection {
        int startProgram = 1;
        int startStep = 1;
        int accessProgram = 1;
        int accessStep = 1;
    };

    std::optional<Payload> AnswerCommand(std::span<const std::uint8_t> request) override;
    Identity Unrecognised() const override { return {0x0F, 0x21}; }

    std::optional<Payload> Read(std::uint8_t reg) const;
    std::optional<Payload> Write(std::uint8_t reg, std::span<const std::uint8_t> value);
    std::optional<std::uint16_t> ReadU16(std::uint8_t reg) const;
    std::optional<float> ReadFloat(std::uint8_t reg) const;
    std::optional<std::uint32_t> ReadTemperatureWord(std::uint8_t reg) const;
    std::optional<std::string> ReadText(std::uint8_t reg) const;
    bool WriteU16(std::uint8_t reg, std::uint16_t value);
    bool WriteFloat(std::uint8_t reg, float value);
    std::uint32_t TemperatureWord(double celsius, bool section) const;

    FurnaceZone& Selected() { return Zone(selectedZone_); }
    const FurnaceZone& Selected() const { return Zone(selectedZone_); }
    Selection& Choice() { return selections_[static_cast<std::size_t>(selectedZone_ - 1)]; }
    const Selection& Choice() const { return selections_[static_cast<std::size_t>(selectedZone_ - 1)]; }

    int sections_;
    int selectedZone_ = 1;
    std::uint16_t ownerTag_ = 0;
    std::vector<Selection> selections_;
    TemperatureEncoding encoding_ = TemperatureEncoding::Mixed;
};

}  // namespace plantsim
