// plantsim: a simulated plant of furnace controllers answering on a pseudo-terminal.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/version/Version.h"
#include "plantsim/app/PlantSetup.h"
#include "plantsim/app/PtyLink.h"
#include "plantsim/app/ServerCheck.h"
#include "plantsim/app/Simulator.h"
#include "plantsim/opcua/OpcUaServerLink.h"

namespace {

// Exit code for bad options, specs or scripts. It differs from 1, which is used for failures once
// the arguments are accepted.
constexpr int kBadArguments = 2;

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"plantsim: a simulated plant of furnace controllers on a pseudo-terminal"};
    std::string link;
    std::string protocol = "dorvi";
    std::vector<std::string> controllerSpecs;
    std::vector<std::string> programSpecs;
    unsigned baud = 0;
    // -1 means not given, and the default is chosen below from whether --baud was set.
    double turnaroundMs = -1.0;
    double lateMs = 1000.0;
    double speed = 1.0;
    double statusSeconds = 5.0;
    std::string scriptFile;
    std::string recordFile;
    unsigned recordMs = 250;
    std::string endpoint = "opc.tcp://127.0.0.1:4840";
    std::vector<std::string> systems;
    bool traceWrites = false;
    app.add_option("--link", link, "symlink through which clients reach the line (the pty slave)");
    app.add_option(
           "--protocol", protocol,
           "dorvi (direct commands), register, or opcua (register controllers behind an OPC UA server)")
        ->check(CLI::IsMember({"dorvi", "register", "opcua"}));
    app.add_option("--endpoint", endpoint, "opcua: the server's endpoint (default opc.tcp://127.0.0.1:4840)");
    app.add_option("--system", systems,
                   "opcua: OPC system name of the next controller, in order; repeatable "
                   "(default System for the first, SystemN for the n-th)")
        ->allow_extra_args(false);
    app.add_flag("--trace-writes", traceWrites, "opcua: print every write a client makes");
    app.add_option("--controller", controllerSpecs,
                   "ADDR[:key=value,...], keys type, version, zones, sections, programs, steps, temp, "
                   "start=P/S, error, "
                   "fault, encoding; repeatable (default: one controller at 0x01)")
        ->allow_extra_args(false);
    app.add_option("--program", programSpecs, "ADDR[.ZONE]:P:SP/HOLD/RATE[+SP/HOLD/RATE...]; repeatable")
        ->allow_extra_args(false);
    app.add_option("--baud", baud, "delay replies by their time on a line at this rate (10 bits a byte)")
        ->check(CLI::Range(1U, 4000000U));
    app.add_option("--turnaround-ms", turnaroundMs, "controller turnaround (default 0, or 2 with --baud)")
        ->check(CLI::Range(0.0, 10000.0));
    app.add_option("--late-ms", lateMs, "extra delay of a late reply (default 1000)")
        ->check(CLI::Range(0.0, 600000.0));
    app.add_option("--speed", speed, "furnace time per wall time (default 1)")
        ->check(CLI::Range(0.001, 1000000.0));
    app.add_option("--status-interval", statusSeconds, "seconds between status lines, 0 = off (default 5)")
        ->check(CLI::Range(0.0, 86400.0));
    app.set_version_flag("--version", "plantsim " + version::FileVersion(), "print the version and exit");
    app.add_option("--script", scriptFile, "run console commands at their times: lines \"SECONDS COMMAND\"")
        ->check(CLI::ExistingFile);
    app.add_option("--record", recordFile, "write what each controller did, and every event, to this file");
    app.add_option("--record-interval", recordMs,
                   "milliseconds between the record's zone lines (default 250)")
        ->check(CLI::Range(10U, 60000U));
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with exit code 0.
        return app.exit(e) == 0 ? 0 : kBadArguments;
    }

    const bool opcua = protocol == "opcua";
    // Only the OPC UA mode runs without a pty symlink.
    if (!opcua && link.empty()) {
        std::fprintf(stderr, "plantsim: --link is required\n");
        return kBadArguments;
    }
    // Errors are ignored on purpose: a missing path, or the empty link of the OPC UA mode, yields
    // a status that exists() rejects.
    std::error_code ignored;
    const auto linkStatus = std::filesystem::symlink_status(link, ignored);
    // Refuses to take the place of a regular file or a directory; an existing symlink passes this
    // check.
    if (std::filesystem::exists(linkStatus) && !std::filesystem::is_symlink(linkStatus)) {
        std::fprintf(stderr, "plantsim: %s exists and is not a symlink\n", link.c_str());
        return kBadArguments;
    }

    // Both "register" and "opcua" build register controllers.
    const auto lineProtocol =
        protocol == "dorvi" ? plantsim::LineProtocol::Direct : plantsim::LineProtocol::Register;
    plantsim::Plant plant(lineProtocol);
    std::vector<plantsim::opcua::OpcSystem> opcSystems;
    try {
        std::vector<plantsim::ControllerSetup> controllers;
        for (const auto& spec : controllerSpecs) controllers.push_back(plantsim::ParseControllerSpec(spec));
        // Without any --controller, one default controller is parsed as if given "0x01".
        if (controllers.empty()) controllers.push_back(plantsim::ParseControllerSpec("0x01"));
        std::vector<plantsim::ProgramSetup> programs;
        for (const auto& spec : programSpecs) programs.push_back(plantsim::ParseProgramSpec(spec));
        plantsim::BuildPlant(plant, controllers, programs);
        // Names follow controller order, for example the third controller is "System3" unless a
        // third --system was given. Extra --system values are ignored.
        for (std::size_t i = 0; opcua && i < controllers.size(); ++i) {
            const std::string fallback = i == 0 ? "System" : "System" + std::to_string(i + 1);
            opcSystems.push_back({i < systems.size() ? systems[i] : fallback, controllers[i].address});
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "plantsim: %s\n", error.what());
        return kBadArguments;
    }

    plantsim::SimulatorSettings settings;
    settings.speed = speed;
    // Example: 2.5 s becomes 2500 ms. Fractions below a millisecond are truncated, and 0 turns
    // status lines off.
    settings.statusInterval = std::chrono::milliseconds(static_cast<long long>(statusSeconds * 1000.0));
    settings.record = recordFile;
    settings.recordInterval = std::chrono::milliseconds(recordMs);
    if (!scriptFile.empty()) {
        // CLI has already checked that the file exists, and the whole file is read in one string.
        std::ifstream in(scriptFile, std::ios::binary);
        try {
            settings.script = plantsim::ParseScript(std::string(std::istreambuf_iterator<char>(in), {}));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "plantsim: %s\n", error.what());
            return kBadArguments;
        }
    }
    if (opcua) {
        std::unique_ptr<plantsim::opcua::OpcTagSpace> tags;
        try {
            tags = std::make_unique<plantsim::opcua::OpcTagSpace>(plant, opcSystems);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "plantsim: %s\n", error.what());
            return kBadArguments;
        }
        plantsim::opcua::OpcUaServerSettings server;
        server.endpoint = endpoint;
        // The server script is located relative to the running executable, whose path is read from
        // /proc/self/exe.
        server.script = plantsim::opcua::ServerScriptOf(std::filesystem::read_symlink("/proc/self/exe"));
        // Returns 1 rather than 2, because the arguments were valid and it is the environment that
        // is lacking.
        if (const std::string problem = plantsim::ServerProblemText(server.script); !problem.empty()) {
            std::fprintf(stderr, "plantsim: %s\n", problem.c_str());
            return 1;
        }
        server.pkiFolder = plantsim::opcua::ServerPkiFolder();
        server.traceWrites = traceWrites;
        // serverLink refers to *tags, which lives until the end of this block and so outlives the
        // run.
        plantsim::opcua::OpcUaServerLink serverLink(*tags, server);
        return plantsim::RunSimulator(plant, settings, serverLink);
    }
    plantsim::LineTiming timing;
    timing.baud = baud;
    // Defaults to 2 ms with --baud and 0 without. Example: 1.5 ms becomes 1500 µs.
    const double turnaround = turnaroundMs >= 0.0 ? turnaroundMs : (baud > 0 ? 2.0 : 0.0);
    timing.turnaround = std::chrono::microseconds(static_cast<long long>(turnaround * 1000.0));
    // The late delay is truncated to whole milliseconds.
    timing.late = std::chrono::milliseconds(static_cast<long long>(lateMs));
    plantsim::PtyLink ptyLink(plant, link, timing);
    return plantsim::RunSimulator(plant, settings, ptyLink);
}
