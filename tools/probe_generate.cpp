// torvelan-probe generate: one generation run started as the generate command starts it, each report
// printed as it arrives, then a summary measured against the bare parsing floor of the same files.
// torvelan-probe bench-zip64 FOLDER: a real run whose sheet passes 4 GB uncompressed, the size that
// needs the package's zip64 form, made of highly compressible values so that it takes a minute or so.
#include <sys/resource.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/clock.hpp"
#include "engine/generation.hpp"
#include "engine/heading_fields.hpp"
#include "engine/layout.hpp"
#include "engine/mapping.hpp"
#include "engine/receipt_search.hpp"
#include "engine/templates.hpp"
#include "engine/text.hpp"
#include "platform/background.hpp"
#include "platform/files.hpp"
#include "platform/xlsx_writer.hpp"
#include "text/trim.hpp"
#include "tools/probe.hpp"
#include "tools/probe_floor.hpp"

namespace torvelan::probe {
namespace {

// Processor seconds the calling thread has used: steadier than the clock on a busy machine.
double thread_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Prints each report as one JSON line and lets the main thread wait for the final one.
class PrintingSink : public ReportSink {
 public:
  void progress(std::size_t processed, std::size_t total, double t0) override {
    print(nlohmann::json{
        {"report", "progress"}, {"processed", processed}, {"total", total}, {"seconds", monotonic_seconds() - t0}});
  }
  void saving(std::size_t total, double t0) override {
    print(nlohmann::json{{"report", "saving"}, {"total", total}, {"seconds", monotonic_seconds() - t0}});
  }
  void complete(const std::string& output_file, std::size_t total, double elapsed, double rate,
                std::size_t errors) override {
    print(nlohmann::json{{"report", "complete"},
                         {"output_file", output_file},
                         {"total", total},
                         {"elapsed", elapsed},
                         {"rate", rate},
                         {"errors", errors}});
    finish(true, errors, elapsed, rate);
  }
  void failed(const std::string& message) override {
    print(nlohmann::json{{"report", "failed"}, {"message", message}});
    finish(false, 0, 0, 0);
  }

  struct Result {
    bool completed = false;
    std::size_t errors = 0;
    double elapsed = 0;
    double rate = 0;
    double cpu_seconds = 0;  // the worker thread's, up to its final report
  };
  Result wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    return result_;
  }

 private:
  static void print(const nlohmann::json& line) {
    std::printf("%s\n", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    std::fflush(stdout);
  }
  void finish(bool completed, std::size_t errors, double elapsed, double rate) {
    std::lock_guard lock(mutex_);
    result_ = {completed, errors, elapsed, rate, thread_cpu_seconds()};
    done_ = true;
    finished_.notify_one();
  }

  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  Result result_;
};

// The template as the load command reads it, so the run maps what the window would.
ColumnMapping template_mapping(const std::string& path) {
  auto members = read_template(path);
  if (!members) throw std::runtime_error(path + ": not a JSON object of heading -> FieldKey");
  return *members;
}

// A memory figure of /proc/self/status ("VmRSS:", "VmHWM:") in MB; 0 when it cannot be read.
double status_mb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  return 0;
}

// The most memory the process has held, in MB.
double peak_rss_mb() {
  if (double peak = status_mb("VmHWM:"); peak > 0) return peak;
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Starts the worker as the generate command does. Its thread is detached: it owns its inputs and
// shares the sink, so nothing it touches goes away while it finishes.
std::shared_ptr<PrintingSink> run_in_background(const std::string& layout, std::vector<std::string> files,
                                                ColumnSpec spec, const std::string& output_name) {
  auto sink = std::make_shared<PrintingSink>();
  std::size_t total = files.size();
  bool started = start_background([=, files = std::move(files), spec = std::move(spec)] {
    _generate_excel_worker(layout, files, spec, output_name, total, *sink);
  });
  if (!started) throw std::runtime_error("no thread could be started");
  return sink;
}

int generate(const std::vector<std::string>& args) {
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: torvelan-probe generate LAYOUT FOLDER TEMPLATE OUTPUT_NAME\n");
    return 2;
  }
  const std::string layout = text::trim(args[0]);
  try {
    ColumnSpec spec = build_column_spec(read_layout_headings(layout), template_mapping(args[2]));
    std::vector<std::string> files = find_xml_files(text::trim(args[1]));
    std::string output_name = sanitize_filename(text::trim(args[3]));
    double floor_cpu_start = thread_cpu_seconds();
    double parse_floor = floor_rate(files);
    double floor_cpu = thread_cpu_seconds() - floor_cpu_start;

    // What the inputs alone hold (the path list grows with the receipts); the run should add little.
    std::printf("%s\n", nlohmann::json{{"rss_mb_before_run", status_mb("VmRSS:")}}.dump().c_str());
    const std::size_t total = files.size();
    check_run_can_start(output_path_for(layout, output_name), total);
    auto sink = run_in_background(layout, std::move(files), std::move(spec), output_name);
    PrintingSink::Result result = sink->wait();
    double ratio = parse_floor > 0 ? result.rate / parse_floor : 0;
    if (result.completed && result.cpu_seconds > 0)
      std::printf("%s\n", nlohmann::json{{"cpu_ratio", floor_cpu / result.cpu_seconds}}.dump().c_str());
    std::printf("receipts=%zu errors=%zu seconds=%.3f rate=%.1f floor_rate=%.1f ratio=%.3f peak_rss_mb=%.1f\n", total,
                result.errors, result.elapsed, result.rate, parse_floor, ratio, peak_rss_mb());
    return result.completed ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

// The bench-zip64 run: each row holds WIDE_COLUMNS cells of one value of VALUE_CHARS
// characters, so the sheet passes 4 GiB after about 1,340 rows.
constexpr int WIDE_COLUMNS = 100;
constexpr std::size_t VALUE_CHARS = 32000;
constexpr std::size_t WIDE_RECEIPTS = 1400;

int bench_zip64(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: torvelan-probe bench-zip64 FOLDER\n");
    return 2;
  }
  try {
    const std::string& folder = args[0];
    std::filesystem::create_directories(folder);
    const std::string layout = files::join(folder, "layout.xlsx");
    {
      xlsx::StreamWriter headings(layout, "Hoja1");
      std::vector<xlsx::Cell> cells(WIDE_COLUMNS);
      for (int c = 0; c < WIDE_COLUMNS; ++c) {
        cells[c].value.kind = xlsx::CellKind::String;
        cells[c].value.text = "Folio " + std::to_string(c + 1);
      }
      headings.append_styled_row(cells, false);
      headings.save();
    }
    const std::string receipt = files::join(folder, "recibo.xml");
    files::atomic_write_file(receipt, "<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/4\" Folio=\"" +
                                          std::string(VALUE_CHARS, '7') + "\"/>");
    ColumnSpec spec;
    for (int c = 1; c <= WIDE_COLUMNS; ++c) spec.push_back({c, "cfdi:Comprobante@Folio", false});
    const std::string output = output_path_for(layout, "zip64");
    check_run_can_start(output, WIDE_RECEIPTS);
    auto sink = run_in_background(layout, std::vector<std::string>(WIDE_RECEIPTS, receipt), std::move(spec), "zip64");
    PrintingSink::Result result = sink->wait();
    std::printf("%s\n", nlohmann::json{{"output", output},
                                       {"sheet_bytes_at_least", WIDE_RECEIPTS * WIDE_COLUMNS * VALUE_CHARS},
                                       {"package_bytes", result.completed ? std::filesystem::file_size(output) : 0},
                                       {"peak_rss_mb", peak_rss_mb()}}
                            .dump()
                            .c_str());
    return result.completed ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

const Registration registration("generate", "LAYOUT FOLDER TEMPLATE OUTPUT_NAME", generate);
const Registration zip64_registration("bench-zip64", "FOLDER", bench_zip64);

}  // namespace
}  // namespace torvelan::probe
