#pragma once
// The simulated plant: controllers at their addresses on one line, their faults, and the furnace physics
// on a virtual clock. Every public member is thread-safe (one internal mutex), so a transport thread and
// a test or console thread may share one Plant.
//
// A request gets a reply only when it passes every check a controller makes on a frame (length, address
// 0x00..0x7F, end mark, CRC), is addressed to a controller present on the line, and is a command or
// register access that controller knows. Faults then shape the reply.
//
// Configuration members throw std::invalid_argument for an unknown address or zone, a duplicate address,
// a controller of the other protocol, or counts out of range.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plantsim/model/Controller.h"
#include "plantsim/model/PlantTypes.h"

namespace plantsim {

class Plant final {
  public:
    explicit Plant(LineProtocol protocol);
    ~Plant();
    Plant(const Plant&) = delete;
    Plant& operator=(const Plant&) = delete;

    LineProtocol Protocol() const { return protocol_; }

    // Direct controllers: type/version default 1 / 0x23. Register controllers (identify default 0x10 / 0x20):
    // zones 1..4, sections 0..8, program and step counts 1..255. The furnace starts at `temperature` °C.
    void AddDirectController(std::uint8_t address, std::uint8_t type = 1, std::uint8_t version = 0x23);
    void AddRegisterController(std::uint8_t address, int zones = 1, int sections = 0, int programs = 16,
                               int steps = 16);
    void SetIdentity(std::uint8_t address, std::uint8_t type, std::uint8_t version);
    void SetTemperatureEncoding(std::uint8_t address, TemperatureEncoding encoding);  // register controllers

    // Replaces program `program` of `zone` (1 for direct) with `steps`; later steps become empty.
    void SetProgram(std::uint8_t address, int zone, int program, const std::vector<StepSpec>& steps);
    void Start(std::uint8_t address, int zone, int program, int step);  // as from the controller's own panel
    // Whether the step holds something to run; a start of anything else is ignored, as by the controller.
    bool HasProgramStep(std::uint8_t address, int zone, int program, int step) const;
    void Stop(std::uint8_t address, int zone);
    void SetErrorCode(std::uint8_t address, int zone, int code);  // non-zero stops the program
    void SetTemperature(std::uint8_t address, int zone, double celsius);
    void SetFault(std::uint8_t address, Fault fault);     // per controller
    void SetLineFault(Fault fault);                       // every controller; wins over a controller's own
    void Advance(std::chrono::milliseconds virtualTime);  // furnace physics

    // One request as raw bytes from the line; returns the reply bytes (empty: no reply) and whether it is
    // "late" (sent only after the PC's read time-out), or held until the next request comes in and sent
    // just ahead of that request's own reply ("behind": what a PC sees of a controller that answers just
    // after its read time-out, whatever the time-out and the line's timing).
    struct Reply {
        std::vector<std::uint8_t> bytes;
        bool late = false;
        bool withNextRequest = false;
    };
    Reply Handle(std::span<const std::uint8_t> request);

    // Snapshot for status lines and tests: one entry per work zone, controllers in address order.
    struct ControllerStatus {
        std::uint8_t address;
        int zone;
        double temperature;
        int program, step, phase, error;
        std::uint64_t requests, replies;
        std::int64_t phaseMs;  // furnace time in the current phase
    };
    std::vector<ControllerStatus> Status() const;
    // One entry per heating section, controllers in address order.
    struct SectionStatus {
        std::uint8_t address;
        int section;
        double temperature;
    };
    std::vector<SectionStatus> Sections() const;
    bool HasController(std::uint8_t address) const;
    int ZoneCount(std::uint8_t address) const;

  private:
    struct Station {
        std::unique_ptr<Controller> controller;
        Fault fault;
        std::uint64_t requests = 0;
        std::uint64_t replies = 0;
        std::uint64_t faultCount =
            0;  // requests since the fault in force was set, for every:N, late:N, behind:N
    };

    Station& Find(std::uint8_t address);
    FurnaceZone& ZoneOf(std::uint8_t address, int zone);
    void Add(std::unique_ptr<Controller> controller);
    Fault EffectiveFault(const Station& station) const;

    const LineProtocol protocol_;
    mutable std::mutex mutex_;
    std::map<std::uint8_t, Station> stations_;
    Fault lineFault_;
};

// The names of the command line and the console: "none", "silent", "every:N", "badcrc", "badlength",
// "late", "late:N", "behind", "behind:N", "echo", "wrongtype", "wrongversion".
std::optional<Fault> ParseFault(std::string_view text);
std::string FaultName(const Fault& fault);

}  // namespace plantsim
