#pragma once
// A client test's world: a plant of register controllers named as OPC systems, the simulated server in
// front of it, a tag file beside a made-up program, and the client with a link report that records its
// log lines and no real pause.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plantsim/model/Plant.h"
#include "tests/support/TestSupport.h"
#include "tests/thermodesk/opc/SimulatedOpcServer.h"
#include "thermodesk/opc/TOPCClient.h"

namespace opc_testing {

class OpcClientFixture : public ::testing::Test {
  protected:
    OpcClientFixture();

    // Writes the tag file from whole lines (UTF-8, "\n" between them).
    void WriteTagFile(const std::vector<std::string>& lines);
    // The [TAGS] lines of the local server for every tag of `system`.
    static std::vector<std::string> LocalTagLines(const std::string& system);
    // The tag file of the local server with the given systems, then Init.
    bool InitWith(const std::vector<std::string>& systems);
    std::unique_ptr<thermodesk::opc::TOPCClient> MakeClient();

    testing_support::TempDir dir;
    plantsim::Plant plant{plantsim::LineProtocol::Register};
    std::unique_ptr<SimulatedOpcServer> server;
    std::vector<std::string> logLines;
    thermodesk::opc::OpcLinkReport report{[this](std::string_view line) { logLines.emplace_back(line); }};
    int missingFileCalls = 0;
    int pauses = 0;
    std::unique_ptr<thermodesk::opc::TOPCClient> client;
};

}  // namespace opc_testing
