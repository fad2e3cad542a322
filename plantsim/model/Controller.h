#pragma once
// A controller on the simulated line: its address, its identity and its work zones, and the protocol it
// answers in. Faults, counters and framing belong to the Plant. Not thread-safe; the Plant serialises access.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "plantsim/model/FurnaceZone.h"
#include "plantsim/model/PlantTypes.h"

namespace plantsim {

using Payload = std::vector<std::uint8_t>;

class Controller {
  public:
    Controller(std::uint8_t address, Identity identity, std::vector<FurnaceZone> zones);
    virtual ~Controller() = default;
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual LineProtocol Protocol() const = 0;

    // The reply payload to a request payload; nullopt when the controller ignores the request.
    // Identify (payload 00, reply 00 type version) is common to both protocols.
    std::optional<Payload> Answer(std::span<const std::uint8_t> request, FaultKind fault);

    std::uint8_t Address() const { return address_; }
    void SetIdentity(Identity identity) { identity_ = identity; }
    int ZoneCount() const { return static_cast<int>(zones_.size()); }
    bool HasZone(int zone) const { return zone >= 1 && zone <= ZoneCount(); }
    // zone must satisfy HasZone.
    FurnaceZone& Zone(int zone) { return zones_[static_cast<std::size_t>(zone - 1)]; }
    const FurnaceZone& Zone(int zone) const { return zones_[static_cast<std::size_t>(zone - 1)]; }
    // As from the controller's own panel.
    virtual void Start(int zone, int program, int step) { Zone(zone).Start(program, step); }
    // The first temperature of each heating section, section 1 first; none without sections.
    virtual std::vector<double> SectionTemperatures() const { return {}; }
    void Advance(std::chrono::milliseconds elapsed);

  protected:
    virtual std::optional<Payload> AnswerCommand(std::span<const std::uint8_t> request) = 0;
    // The identity reported under the wrong-type and wrong-version faults: values the PC does not accept.
    virtual Identity Unrecognised() const = 0;

  private:
    std::uint8_t address_;
    Identity identity_;
    std::vector<FurnaceZone> zones_;
};

}  // namespace plantsim
