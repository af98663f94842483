// torvelan-probe bench-read LAYOUT FOLDER / bench-generate LAYOUT FOLDER TEMPLATE: the window's
// read and generate commands on a real window (a display is needed), timed.
//   bench-read: seconds from the command until its rows are drawn, twice, then to the last row and
//   back; the process's memory before, after and at its peak.
//   bench-generate: the longest report handler of a whole run, and how many there were.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tk/tk_poster.hpp"
#include "tools/probe.hpp"
#include "ui/app.hpp"
#include "ui/styles.hpp"

namespace torvelan::probe {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Answers every file dialog with one path and says when a closing box has shown.
class AnsweringDialogs final : public tk::Dialogs {
 public:
  AnsweringDialogs(tk::Var closed, std::string answer) : closed_(std::move(closed)), answer_(std::move(answer)) {}
  void error(const std::string& title, const std::string& text, const std::string&) override { close(title, text); }
  void warning(const std::string& title, const std::string& text, const std::string&) override { close(title, text); }
  void info(const std::string& title, const std::string& text, const std::string&) override { close(title, text); }
  bool ask_yes_no(const std::string&, const std::string&, const std::string&) override { return false; }
  std::string open_file(const std::string&, const std::vector<tk::FileType>&, const std::string&) override {
    return answer_;
  }
  std::string save_file(const std::string&, const std::vector<tk::FileType>&, const std::string&,
                        const std::string&) override {
    return answer_;
  }
  std::string choose_folder(const std::string&) override { return answer_; }

 private:
  void close(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "box %s: %s\n", title.c_str(), text.c_str());
    closed_.set("yes");
  }
  tk::Var closed_;
  std::string answer_;
};

// Times every posted callable on the interface thread.
class TimingPoster final : public tk::Poster {
 public:
  bool post(int delay_ms, std::function<void()> fn) override {
    return inner_.post(delay_ms, [this, fn = std::move(fn)] {
      auto start = Clock::now();
      fn();
      longest_ = std::max(longest_, seconds_since(start));
      ++count_;
    });
  }
  tk::TkPoster inner_;
  double longest_ = 0;
  std::size_t count_ = 0;
};

struct Bench {
  explicit Bench(const std::string& answer) : dialogs(closed, answer) {}
  tk::Interp tk;
  tk::Var closed = tk.variable("");
  AnsweringDialogs dialogs;
  TimingPoster poster;
  bool styled = (_configure_styles(tk), true);
  RerOdovurIvIvovuApp app{tk, dialogs, poster, AppSetup{false, "."}};

  void inputs(const std::string& layout, const std::string& folder) {
    app.layout_path_var.set(layout);
    app.xml_folder_var.set(folder);
    tk.call({"update"});
  }
  double timed_read() {
    auto start = Clock::now();
    app.load_columns_and_fields();
    tk.call({"update", "idletasks"});
    return seconds_since(start);
  }
};

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"), 0 where there is none.
long status_kb(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return 0;
  char line[256];
  long kb = 0;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') kb = std::atol(line + length + 1);
  std::fclose(status);
  return kb;
}

int bench_read(const std::vector<std::string>& args) {
  if (args.size() != 2) return 2;
  Bench bench("");
  bench.inputs(args[0], args[1]);
  const long before_kb = status_kb("VmRSS");
  double first = bench.timed_read();
  double second = bench.timed_read();
  // Then to the last row and back, as the scrollbar's thumb takes it.
  auto start = Clock::now();
  bench.tk.call({bench.app._map_canvas, "yview", "moveto", 1});
  bench.tk.call({"update", "idletasks"});
  bench.tk.call({bench.app._map_canvas, "yview", "moveto", 0});
  bench.tk.call({"update", "idletasks"});
  const double scroll = seconds_since(start);
  std::printf(
      "{\"headings\": %zu, \"fields\": %zu, \"first_read_s\": %.3f, \"second_read_s\": %.3f, "
      "\"end_and_back_s\": %.3f, \"rss_before_kb\": %ld, \"rss_after_kb\": %ld, \"peak_rss_kb\": %ld, "
      "\"status\": %s}\n",
      bench.app.layout_columns.size(), bench.app.xml_field_list.size(), first, second, scroll, before_kb,
      status_kb("VmRSS"), status_kb("VmHWM"), json_quote(bench.app.status_var.get()).c_str());
  return bench.closed.get().empty() ? 0 : 1;
}

int bench_generate(const std::vector<std::string>& args) {
  if (args.size() != 3) return 2;
  Bench bench(args[2]);
  bench.inputs(args[0], args[1]);
  bench.app.load_columns_and_fields();
  bench.app.load_template();
  auto start = Clock::now();
  bench.app.generate_excel();
  bench.tk.call({"vwait", bench.closed.name()});
  std::printf("{\"run_s\": %.3f, \"reports\": %zu, \"longest_report_ms\": %.3f, \"status\": %s}\n",
              seconds_since(start), bench.poster.count_, bench.poster.longest_ * 1000,
              json_quote(bench.app.status_var.get()).c_str());
  bench.poster.inner_.close();
  return 0;
}

const Registration read_registration("bench-read", "LAYOUT FOLDER", bench_read);
const Registration generate_registration("bench-generate", "LAYOUT FOLDER TEMPLATE", bench_generate);

}  // namespace
}  // namespace torvelan::probe
