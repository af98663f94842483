// torvelan-probe: developer subcommands for looking at the engine from a shell. No part of the product.
#pragma once

#include <string>
#include <vector>

namespace torvelan::probe {

using Command = int (*)(const std::vector<std::string>& args);

// Each subcommand's file registers itself with one static Registration.
struct Registration {
  Registration(const char* name, const char* usage, Command command);
};

// Writes text as a JSON string literal (the probe's output is JSON lines).
std::string json_quote(const std::string& text);

}  // namespace torvelan::probe
