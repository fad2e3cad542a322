#pragma once
// The register controller's own texts (UTF-8 here, CP1251 on the line). Thread-safe.

#include <string>

#include "plantsim/model/FurnaceZone.h"

namespace plantsim {

// What the controller's display says about the zone: "Ожидание", "Нагрев", "Охлаждение", "Выдержка",
// or "Авария" while an error code is set.
std::string StateText(Phase phase, int error);

// The alarm line: empty without an error, else the error's description.
std::string AlertText(int error);

// The 32 bytes of a text register: CP1251, cut at 32 bytes, padded with zero bytes.
std::string TextRegister(const std::string& utf8);

}  // namespace plantsim
