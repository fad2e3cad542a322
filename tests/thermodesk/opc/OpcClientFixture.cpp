/*
 * Builds the client tests' world: a plant with two register controllers, a simulated server
 * presenting them as Furnace1 and Furnace2, and a client wired to that server. The client also
 * gets a temporary program file, counters for missing tag files and pauses, and the recording link
 * report. InitWith writes a CP1251 tag file listing every canonical tag of the chosen systems
 * under [TAGS], then runs Init.
 */
#include "tests/thermodesk/opc/OpcClientFixture.h"

#include "common/text/Cp1251.h"
#include "thermodesk/registers/RegisterMap.h"

namespace opc_testing {

OpcClientFixture::OpcClientFixture() {
    plant.AddRegisterController(0x20, 2, 2);
    plant.AddRegisterController(0x21);
    server = std::make_unique<SimulatedOpcServer>(
        plant, std::vector<plantsim::opcua::OpcSystem>{{"Furnace1", 0x20}, {"Furnace2", 0x21}});
    client = MakeClient();
}

std::unique_ptr<thermodesk::opc::TOPCClient> OpcClientFixture::MakeClient() {
    thermodesk::opc::OpcClientSetup setup;
    setup.transport = server.get();
    setup.programFile = dir / "thermodesk";
    setup.onTagFileMissing = [this] { ++missingFileCalls; };
    setup.report = &report;
    // The pause only counts its calls, so retries in a test take no real time.
    setup.pause = [this](std::chrono::milliseconds, std::stop_token) { ++pauses; };
    return std::make_unique<thermodesk::opc::TOPCClient>(std::move(setup));
}

void OpcClientFixture::WriteTagFile(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    testing_support::WriteFileBytes(dir / "thermodesk.opc", text::Utf8ToCp1251(text));
}

std::vector<std::string> OpcClientFixture::LocalTagLines(const std::string& system) {
    std::vector<std::string> lines;
    for (const auto& tag : thermodesk::registers::kCanonicalTags) {
        const std::string name = system + "/" + std::string(tag.name);
        // Each line maps the local name system/tag to the same path under the TELMIRA.TBS.OPC
        // server name.
        lines.push_back(name + " = TELMIRA.TBS.OPC\\" + name);
    }
    return lines;
}

bool OpcClientFixture::InitWith(const std::vector<std::string>& systems) {
    std::vector<std::string> lines{"", "[TAGS]", ""};
    for (const auto& system : systems) {
        for (auto& line : LocalTagLines(system)) lines.push_back(std::move(line));
    }
    WriteTagFile(lines);
    return client->Init();
}

}  // namespace opc_testing
