/*
 * A single writer thread drains a bounded deque of rows in order. push waits while CAPACITY rows
 * are queued, and the first exception from the write function is kept and rethrown by the next
 * push or by finish.
 */
#include "engine/row_pipe.hpp"

#include <utility>

namespace torvelan {

RowPipe::RowPipe(xlsx::StreamWriter& writer)
    : RowPipe([&writer](const std::vector<std::string>& row) { writer.append_text_row(row); }) {}

// thread_ is declared last, so the thread starts only after the function, mutex and queue it uses
// exist.
RowPipe::RowPipe(WriteRow write_row) : write_row_(std::move(write_row)), thread_([this] { write_rows(); }) {}

RowPipe::~RowPipe() {
  {
    std::lock_guard lock(mutex_);
    rows_.clear();
  }
  stop();
}

void RowPipe::push(std::vector<std::string>&& row) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return rows_.size() < CAPACITY || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  rows_.push_back(std::move(row));
  changed_.notify_all();
}

void RowPipe::finish() {
  stop();
  if (failure_) std::rethrow_exception(failure_);
}

void RowPipe::stop() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RowPipe::write_rows() {
  for (;;) {
    std::vector<std::string> row;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !rows_.empty() || closed_; });
      // The thread exits only once the pipe is closed and nothing is queued, so finish writes
      // every row already pushed.
      if (rows_.empty()) return;
      row = std::move(rows_.front());
      rows_.pop_front();
    }
    changed_.notify_all();
    try {
      write_row_(row);
    } catch (...) {
      std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
      rows_.clear();
      changed_.notify_all();
      return;
    }
  }
}

}  // namespace torvelan
