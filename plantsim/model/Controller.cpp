/*
 * Implements the protocol-independent part of a controller. Identify requests are answered here,
 * with the fault able to replace the type or version; every other request goes to the subclass's
 * AnswerCommand. Advancing time advances each zone.
 */
#include "plantsim/model/Controller.h"

#include <utility>

namespace plantsim {

Controller::Controller(std::uint8_t address, Identity identity, std::vector<FurnaceZone> zones)
    : address_(address), identity_(identity), zones_(std::move(zones)) {}

std::optional<Payload> Controller::Answer(std::span<const std::uint8_t> request, FaultKind fault) {
    // Only the single byte 00 counts as identify; a longer request starting with 00 goes to
    // AnswerCommand.
    if (request.size() == 1 && request[0] == 0x00) {
        Identity reported = identity_;
        if (fault == FaultKind::WrongType) reported.type = Unrecognised().type;
        if (fault == FaultKind::WrongVersion) reported.version = Unrecognised().version;
        return Payload{0x00, reported.type, reported.version};
    }
    return AnswerCommand(request);
}

void Controller::Advance(std::chrono::milliseconds elapsed) {
    for (auto& zone : zones_) zone.Advance(elapsed);
}

}  // namespace plantsim
