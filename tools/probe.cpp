#include "tools/probe.hpp"

#include <cstdio>
#include <exception>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/files.hpp"

namespace torvelan::probe {
namespace {

struct Entry {
  const char* usage;
  Command command;
};

std::map<std::string, Entry>& registry() {
  static std::map<std::string, Entry> commands;
  return commands;
}

}  // namespace

Registration::Registration(const char* name, const char* usage, Command command) {
  registry()[name] = Entry{usage, command};
}

std::string json_quote(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace torvelan::probe

int main(int argc, char** argv) {
  using torvelan::probe::registry;
  // A write past a file-size limit fails and is reported, as in the program.
  torvelan::files::ignore_file_size_signal();
  if (argc >= 2) {
    auto found = registry().find(argv[1]);
    if (found != registry().end()) {
      // A command that cannot go on (no display, an unreadable file) says why instead of aborting.
      try {
        return found->second.command(std::vector<std::string>(argv + 2, argv + argc));
      } catch (const std::exception& failure) {
        std::fprintf(stderr, "torvelan-probe %s: %s\n", argv[1], failure.what());
        return 1;
      }
    }
  }
  std::fprintf(stderr, "usage:\n");
  for (const auto& [name, entry] : registry())
    std::fprintf(stderr, "  torvelan-probe %s %s\n", name.c_str(), entry.usage);
  return 2;
}
