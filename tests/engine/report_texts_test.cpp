/*
 * Checks the Spanish status texts of the report engine. Counts in the start, saving, progress and
 * completion texts carry thousands commas, while the read and template statuses print plain
 * numbers. The progress table passes progress_figures' result straight into progress_text, so each
 * row tests both functions together.
 */
#include <gtest/gtest.h>

#include "engine/report_texts.hpp"

namespace torvelan {
namespace {

TEST(ReportTexts, StartAndSavingCountAllReceipts) {
  EXPECT_EQ(start_text(12345), "Procesando 12,345 XML...");
  EXPECT_EQ(saving_text(12000), "Guardando Excel (12,000 filas)...");
}

// One progress row: the counts, the seconds elapsed and the exact text expected. A zero or
// negative elapsed time is expected to give 0 XML/s and ETA 0s.
struct ProgressCase {
  std::size_t processed, total;
  double elapsed;
  const char* text;
};

// Lets gtest name a failing row by its counts and time rather than by raw bytes.
void PrintTo(const ProgressCase& c, std::ostream* out) {
  *out << c.processed << " of " << c.total << " after " << c.elapsed << " s";
}

class Progress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(Progress, ShowsCountsRateAndTimeLeft) {
  const auto& c = GetParam();
  EXPECT_EQ(progress_text(c.processed, c.total, progress_figures(c.processed, c.total, c.elapsed)), c.text);
}

// First row: 1,500 XML in 3 s is 500 XML/s, and the 10,500 left take 21 s at that rate. The fourth
// row has nothing left, so its ETA is 0s even at 2,000 XML/s.
INSTANTIATE_TEST_SUITE_P(
    Table, Progress,
    ::testing::Values(ProgressCase{1500, 12000, 3.0, "Procesados 1,500/12,000 XML  (500 XML/s  \u00b7  ETA 21s)"},
                      ProgressCase{500, 1000, 0.0, "Procesados 500/1,000 XML  (0 XML/s  \u00b7  ETA 0s)"},
                      ProgressCase{500, 1000, -1.0, "Procesados 500/1,000 XML  (0 XML/s  \u00b7  ETA 0s)"},
                      ProgressCase{1000, 1000, 0.5, "Procesados 1,000/1,000 XML  (2,000 XML/s  \u00b7  ETA 0s)"},
                      // 500 / 0.4 = 1250 per second, 1500 left: 1.2 s
                      ProgressCase{500, 2000, 0.4, "Procesados 500/2,000 XML  (1,250 XML/s  \u00b7  ETA 1s)"}));

TEST(ReportTexts, CompletionHasAnErrorPartOnlyWithErrors) {
  // The inputs 2.25 s and 444.5 XML/s are expected to appear as 2.2s and 444, and the error part
  // is added only when the last argument is nonzero.
  EXPECT_EQ(completion_text("/out/r.xlsx", 1000, 2.25, 444.5, 0),
            "Terminado: 1,000 XML en 2.2s (444 XML/s)  \u00b7  /out/r.xlsx");
  EXPECT_EQ(completion_text("/out/r.xlsx", 1000, 2.25, 444.5, 3),
            "Terminado: 1,000 XML en 2.2s (444 XML/s)  (3 con error)  \u00b7  /out/r.xlsx");
}

TEST(ReportTexts, CompletionBodyCountsTheRowsWritten) {
  // The written count is the total minus the errors: 1000 − 3 gives 997. The seconds keep one
  // decimal, so 12345.67 becomes 12345.7.
  EXPECT_EQ(completion_body("C:\\x\\r.xlsx", 1000, 12345.67, 1234.5, 3),
            "Excel generado:\nC:\\x\\r.xlsx\n\n997 XML procesados en 12345.7 segundos\nVelocidad: 1,234 XML/segundo");
}

TEST(ReportTexts, ReadAndTemplateStatusesUsePlainNumbers) {
  EXPECT_EQ(read_status_text(1200, 85), "Listo: 1200 columnas y 85 campos XML detectados");
  EXPECT_EQ(template_saved_text("/t/p.json"), "Plantilla guardada: /t/p.json");
  EXPECT_EQ(template_loaded_text(3, 5000), "Plantilla cargada: 3 columnas aplicadas de 5000");
}

}  // namespace
}  // namespace torvelan
