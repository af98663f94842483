#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/row_pipe.hpp"
#include "tests/support/test_paths.hpp"

namespace torvelan {
namespace {

TEST(RowPipe, RowsArriveInOrderThroughAFullPipe) {
  test::TempDir dir;
  xlsx::StreamWriter writer(dir.file("out.xlsx"), "Datos");
  {
    RowPipe pipe(writer);
    for (int i = 0; i < 3000; ++i) pipe.push({std::to_string(i), i % 7 ? "" : "x"});
    pipe.finish();
  }
  writer.save();
  auto read = test::run_python(
      "import json, sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "print(json.dumps([r[0] for r in ws.iter_rows(values_only=True)]))\n",
      {dir.file("out.xlsx")});
  ASSERT_EQ(read.status, 0);
  auto first_column = nlohmann::json::parse(read.out);
  ASSERT_EQ(first_column.size(), 3000u);
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(first_column[i], std::to_string(i)) << "row " << i;
}

// While the writer is held up on one row, CAPACITY more get in and the producer waits for room.
TEST(RowPipe, HoldsAtMostCapacityRowsWhileTheWriterIsBusy) {
  std::mutex mutex;
  std::condition_variable released_changed;
  bool released = false;
  std::vector<std::string> written;
  std::atomic<std::size_t> pushed = 0;
  constexpr std::size_t ROWS = RowPipe::CAPACITY + 50;
  {
    RowPipe pipe([&](const std::vector<std::string>& row) {
      std::unique_lock lock(mutex);
      released_changed.wait(lock, [&] { return released; });
      written.push_back(row.at(0));
    });
    std::thread producer([&] {
      for (std::size_t i = 0; i < ROWS; ++i) {
        pipe.push({std::to_string(i)});
        ++pushed;
      }
    });
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pushed < RowPipe::CAPACITY + 1 && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // room for a push past the bound
    EXPECT_EQ(pushed.load(), RowPipe::CAPACITY + 1);              // the one being written and CAPACITY waiting
    {
      std::lock_guard lock(mutex);
      released = true;
    }
    released_changed.notify_all();
    producer.join();
    pipe.finish();
  }
  ASSERT_EQ(written.size(), ROWS);
  for (std::size_t i = 0; i < ROWS; ++i) ASSERT_EQ(written[i], std::to_string(i));
}

// The writer refuses rows past the sheet's last; the producer must hear of it, not wait forever.
TEST(RowPipe, AWriterFailureReachesTheProducer) {
  test::TempDir dir;
  xlsx::StreamWriter writer(dir.file("out.xlsx"), "Datos");
  RowPipe pipe(writer);
  bool refused = false;
  try {
    // Empty rows only move the row count; the refusal comes with the first cell past the end.
    for (int row = 1; row <= 1048576; ++row) pipe.push({""});
    for (std::size_t extra = 0; extra <= 2 * RowPipe::CAPACITY; ++extra) pipe.push({"past the end"});
    pipe.finish();
  } catch (const xlsx::WriteError&) {
    refused = true;
  }
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace torvelan
