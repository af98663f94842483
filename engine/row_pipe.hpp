// Hands finished rows to the workbook writer on a thread of its own, so that writing one row's
// cells overlaps flattening the next receipt. Rows keep their order, and at most CAPACITY wait,
// so memory stays flat however many receipts a run has.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/xlsx_writer.hpp"

namespace torvelan {

class RowPipe {
 public:
  static constexpr std::size_t CAPACITY = 256;

  using WriteRow = std::function<void(const std::vector<std::string>&)>;

  // Nothing else may touch writer until finish() has returned.
  explicit RowPipe(xlsx::StreamWriter& writer);
  // Each row goes to write_row on the pipe's thread, one at a time.
  explicit RowPipe(WriteRow write_row);
  // Abandons rows not yet written and waits for the writing thread.
  ~RowPipe();
  RowPipe(const RowPipe&) = delete;
  RowPipe& operator=(const RowPipe&) = delete;

  // Queues the next row, waiting while CAPACITY rows wait; rethrows a failure of the writer.
  void push(std::vector<std::string>&& row);
  // Returns once every queued row is written; rethrows a failure of the writer.
  void finish();

 private:
  void write_rows();
  void stop();

  WriteRow write_row_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::vector<std::string>> rows_;
  bool closed_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace torvelan
