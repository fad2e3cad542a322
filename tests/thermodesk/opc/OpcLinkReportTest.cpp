/*
 * Checks the link report's status text and its log lines. A server outage logs one line when it
 * starts and one when the link returns, while the text shows the latest reason. Refused commands
 * are listed in the text per system, and a system's recovery is logged once.
 */
#include "thermodesk/opc/OpcLinkReport.h"

#include <gmock/gmock.h>

namespace {

using namespace thermodesk::opc;
using ::testing::ElementsAre;

class OpcLinkReportTest : public ::testing::Test {
  protected:
    std::vector<std::string> lines;
    OpcLinkReport report{[this](std::string_view line) { lines.emplace_back(line); }};
};

TEST_F(OpcLinkReportTest, AnOutageIsOneLineWhenItBeginsAndOneWhenItEnds) {
    EXPECT_EQ(report.Text(), "");
    report.ServerUp("opc.tcp://plc:4840");
    report.ServerDown("opc.tcp://plc:4840", OpcServerFault::Unreachable, "connect ECONNREFUSED");
    // A second failure in the same outage changes the text's reason but adds no log line.
    report.ServerDown("opc.tcp://plc:4840", OpcServerFault::Unreachable, "connect ETIMEDOUT");
    EXPECT_EQ(report.Text(), "OPC opc.tcp://plc:4840: нет связи (connect ETIMEDOUT)");
    report.ServerUp("opc.tcp://plc:4840");
    report.ServerDown("opc.tcp://plc:4840", OpcServerFault::Refused, "BadUserAccessDenied");
    EXPECT_THAT(lines,
                ElementsAre(std::string(kServerLostText) + "opc.tcp://plc:4840: connect ECONNREFUSED",
                            std::string(kServerBackText) + "opc.tcp://plc:4840.",
                            std::string(kServerRefusedText) + "opc.tcp://plc:4840: BadUserAccessDenied"));
}

TEST_F(OpcLinkReportTest, RefusedCommandsAreNamedAFewAtATime) {
    report.ServerUp("opc.tcp://plc:4840");
    // Five systems are refused, but the text names only the first three and counts the other two.
    for (const char* system : {"A", "B", "C", "D", "E"}) report.CommandRefused(system, "запись X отклонена");
    // Refusing A again adds neither a name to the text nor a line to the log.
    report.CommandRefused("A", "запись X отклонена");
    EXPECT_EQ(report.Text(),
              "OPC opc.tcp://plc:4840: связь есть; отклонены команды: A (запись X отклонена) "
              "B (запись X отклонена) C (запись X отклонена) и ещё 2");
    report.CommandDone("A");
    // Only the first CommandDone for A logs a recovery; the second finds no refusal left to clear.
    report.CommandDone("A");
    EXPECT_EQ(lines.size(), 6U);  // five refusals and one recovery
    EXPECT_EQ(lines.back(), std::string(kCommandsBackText) + "A.");
}

}  // namespace
