// The parser-speed floor: how fast Expat alone reads receipts, for comparing the engine against.
#pragma once

#include <string>
#include <vector>

namespace torvelan::probe {

// Parses every file with Expat in namespace mode and empty handlers; receipts per second.
double floor_rate(const std::vector<std::string>& files);

}  // namespace torvelan::probe
