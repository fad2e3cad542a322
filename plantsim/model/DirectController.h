#pragma once
// A ДОРВИ controller in the direct command protocol: identify, read state, read step, write step, start,
// stop. One work zone, 16 programs of 16 steps. Steps on the line: set point °C, hold minutes and rate in
// tenths of °C per minute, each unsigned 16-bit. Not thread-safe; the Plant serialises access.

#include "plantsim/model/Controller.h"

namespace plantsim {

inline constexpr int kDirectPrograms = 16;
inline constexpr int kDirectSteps = 16;

class DirectController final : public Controller {
  public:
    DirectController(std::uint8_t address, Identity identity, double temperature);

    LineProtocol Protocol() const override { return LineProtocol::Direct; }

  private:
    std::optional<Payload> AnswerCommand(std::span<const std::uint8_t> request) override;
    Identity Unrecognised() const override { return {0x02, 0x24}; }

    Payload State() const;
    Payload ReadStep(int program, int step) const;
    void WriteStep(int program, int step, std::span<const std::uint8_t> values);
};

}  // namespace plantsim
