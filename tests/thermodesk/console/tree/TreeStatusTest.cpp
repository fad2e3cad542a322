/*
 * Checks how a device's display status, and a group's combined status and running flag, are
 * derived from the enabled flag, whether the device answers, its error code and its phase. The
 * shared fixtures add zones and sections and make a device answer with given values or fall
 * silent.
 */
#include "thermodesk/console/tree/TreeStatus.h"

#include <gtest/gtest.h>

#include "tests/thermodesk/console/PlantFixtures.h"

namespace {

using namespace thermodesk;
using console_testing::AddZone;
using console_testing::Answer;
using console_testing::Silence;

struct DeviceCase {
    const char* name;
    bool enabled;
    bool answering;
    std::uint8_t error;
    std::uint8_t phase;
    int expected;
};

TEST(DeviceStatus, FirstRuleThatHoldsApplies) {
    // Each row fails the rules of the rows above it: disabled beats silence and errors, then
    // silence, then a nonzero error, then the waiting phase for idle, and any other phase, even
    // one with no name, counts as running.
    const DeviceCase cases[] = {
        {"disabled wins over everything", false, true, 5, kPhaseHeating, kStatusDisabled},
        {"disabled and silent", false, false, 0, 0, kStatusDisabled},
        {"no answer", true, false, 0, 0, kStatusNoAnswer},
        {"error", true, true, 5, kPhaseHeating, kStatusError},
        {"waiting", true, true, 0, kPhaseWaiting, kStatusIdle},
        {"heating", true, true, 0, kPhaseHeating, kStatusRunning},
        {"unnamed phase counts as running", true, true, 0, 0x55, kStatusRunning},
    };
    for (const auto& c : cases) {
        // A fresh group per row keeps one row's state out of the next.
        auto group = std::make_shared<CGroup>();
        auto zone = AddZone(group);
        zone->Enabled.store(c.enabled);
        if (c.answering) {
            Answer(*zone, 100, c.phase, c.error);
        } else {
            Silence(*zone);
        }
        EXPECT_EQ(DeviceStatus(*zone), c.expected) << c.name;
    }
}

TEST(DeviceStatus, AnIdentifiedDeviceWhoseStateIsStillToComeIsNotShownAsIdle) {
    auto group = std::make_shared<CGroup>();
    auto zone = AddZone(group);
    // Only the link credit is set and no state has been answered, so the status must stay no
    // answer.
    zone->SetLinkCredit(3);
    EXPECT_EQ(DeviceStatus(*zone), kStatusNoAnswer) << "a state of zeros would read as waiting";
    EXPECT_EQ(GroupStatus(*group).status, kStatusNoAnswer);
}

// One zone per letter: s silent, i idle, r running, e error (answering).
GroupState StatusOf(const std::string& zones) {
    // Letters other than the four add a zone that is neither answered nor silenced.
    auto group = std::make_shared<CGroup>();
    for (char z : zones) {
        auto zone = AddZone(group);
        switch (z) {
            case 's':
                Silence(*zone);
                break;
            case 'i':
                Answer(*zone, 20);
                break;
            case 'r':
                Answer(*zone, 500, kPhaseHeating);
                break;
            case 'e':
                Answer(*zone, 500, kPhaseWaiting, 5);
                break;
            default:
                break;
        }
    }
    return GroupStatus(*group);
}

// An empty or all-silent group reads as no answer; silence mixed with answers, or any error, reads
// as error; idle with running reads as mixed. The running flag is set whenever any zone runs, even
// in the error rows.
TEST(GroupStatus, EveryRowOfTheTable) {
    const struct {
        const char* zones;
        int status;
        bool running;
    } cases[] = {
        {"", kStatusNoAnswer, false}, {"s", kStatusNoAnswer, false}, {"ss", kStatusNoAnswer, false},
        {"ii", kStatusIdle, false},   {"ir", kStatusMixed, true},    {"rr", kStatusRunning, true},
        {"is", kStatusError, false},  {"rs", kStatusError, true},    {"ie", kStatusError, false},
        {"re", kStatusError, true},   {"e", kStatusError, false},
    };
    for (const auto& c : cases) {
        const GroupState state = StatusOf(c.zones);
        EXPECT_EQ(state.status, c.status) << "zones: " << c.zones;
        EXPECT_EQ(state.running, c.running) << "zones: " << c.zones;
    }
}

// Only answering work zones decide: the disabled zone still counts as idle and its silent section
// is ignored.
TEST(GroupStatus, EnabledFlagsAndSectionsDoNotCount) {
    auto group = std::make_shared<CGroup>();
    auto zone = AddZone(group);
    Answer(*zone, 20);
    zone->Enabled.store(false);
    auto section = console_testing::AddSection(zone);
    Silence(*section);
    EXPECT_EQ(GroupStatus(*group).status, kStatusIdle);
}

}  // namespace
