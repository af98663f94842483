#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/row_pipe.hpp"
#include "support/test_paths.hpp"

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
