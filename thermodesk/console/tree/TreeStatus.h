#pragma once
// The state codes of the tree icons: one per device and one per group (also the index of the status
// glyph drawn into the node's icon).
// Threads: the user-interface thread; reads live fields the polling thread writes.

namespace thermodesk {

class CDevice;
class CGroup;

enum StatusCode : int {
    kStatusNoAnswer = 0,  // grey warning triangle
    kStatusError = 1,     // yellow warning triangle
    kStatusIdle = 2,      // red stop disc
    kStatusRunning = 3,   // green play triangle
    kStatusMixed = 4,     // yellow play triangle: some zones run, some are idle
    kStatusDisabled = 5,  // red cross
};

int DeviceStatus(const CDevice& device);

// What a group's work zones are doing, over those that answer.
struct ZonesSummary {
    int count = 0;
    bool allAnswer = true;  // vacuously true for a group without zones
    bool someAnswer = false;
    bool error = false;    // an answering zone reports an error
    bool running = false;  // an answering zone runs a program
    bool idle = false;     // an answering zone waits
};
ZonesSummary SummariseZones(const CGroup& group);

struct GroupState {
    int status = kStatusNoAnswer;
    bool running = false;  // some answering work zone runs a program
};

// Over the group's work zones only; their enabled flags do not count.
GroupState GroupStatus(const CGroup& group);

}  // namespace thermodesk
