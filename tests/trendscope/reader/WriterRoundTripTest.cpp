// Temperatures as ThermoDesk's protocol writer puts them into a file read back as the writer was given
// them, within 0.00001, in every layout the reader takes: the CSV as written (both value columns), the
// older TXT layout with a decimal point, and a workbook. Below zero the writer's fixed point carries the
// sign in both of its parts, so the sign and the fraction are where readers go wrong.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "thermodesk/protocol/ProtocolLines.h"
#include "trendscope/reader/RecordReader.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFileBytes;

constexpr double kTolerance = 0.00001;

struct WrittenValue {
    double temperature;
    const char* field;  // what the writer makes of it after " ; "
};

constexpr WrittenValue kValues[] = {
    {-0.5, "0000,-50000"},       // a whole part of 0: only the fraction carries the sign
    {-3.5, "-003,-50000"},       // both parts carry it
    {-20.5, "-020,-50000"},      // two whole digits after the sign
    {0, "0000,00000"},           // no sign at all
    {12.3, "0012,30000"},        // the float is a little above 12.3
    {1000.5, "1000,50000"},      // four whole digits
    {1999.99999, "2000,00000"},  // the nearest float is 2000
};

// What the writer is given: a controller's reading is a float.
float Given(double temperature) {
    return static_cast<float>(temperature);
}

std::vector<float> Values(const std::string& path, int column) {
    trendscope::RecordReading reading;
    reading.ValueColumn = column;
    std::vector<float> values;
    for (const trendscope::CRecord& record : trendscope::ReadProtocolRecords(path, reading).Records)
        values.push_back(record.Value);
    return values;
}

void ExpectReadBack(const std::vector<float>& values, const std::vector<double>& written,
                    const char* layout) {
    ASSERT_EQ(values.size(), written.size()) << layout;
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_NEAR(values[i], Given(written[i]), kTolerance) << layout << ": " << written[i];
    }
}

timekeeping::LocalDateTime RowTime(int second) {
    return {2013, 3, 5, 14, 7, second, 0};
}

class WriterRoundTripTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::vector<double> work, aux;

    void SetUp() override {
        // The auxiliary column holds the table in the opposite order, so a column mixed up shows.
        for (const WrittenValue& v : kValues) work.push_back(v.temperature);
        aux.assign(work.rbegin(), work.rend());
    }
};

TEST_F(WriterRoundTripTest, TheWritersCsvRowsReadBackInBothColumns) {
    std::string file =
        thermodesk::FormatProtocolHeader({"Печь 1", "Зона 1", "Вал", "Закалка", "Иванов", ""}, RowTime(9));
    for (std::size_t i = 0; i < work.size(); ++i) {
        thermodesk::CState state;
        state.Temperature = Given(work[i]);
        state.Temperature2 = Given(aux[i]);
        state.Phase = thermodesk::kPhaseHeating;
        const std::string row = thermodesk::FormatDataRow(state, RowTime(static_cast<int>(i)));
        const std::string fields =
            std::string(" ; ") + kValues[i].field + " ; " + kValues[std::size(kValues) - 1 - i].field;
        ASSERT_NE(row.find(fields), std::string::npos) << row;  // the writer's rule as the table has it
        file += row;
    }
    const auto path = (dir / "0110-2013-03-05-14-07-09.csv").string();
    WriteFileBytes(path, file);
    ExpectReadBack(Values(path, 0), work, "CSV, working temperature");
    ExpectReadBack(Values(path, 1), aux, "CSV, auxiliary temperature");
}

TEST_F(WriterRoundTripTest, TheOlderTxtLayoutReadsBackWithItsSign) {
    // The older layout writes the temperature with a decimal point: as short as it goes ("-20.5") or
    // with five decimals ("-20.50000").
    std::string shortest, fixed;
    for (std::size_t i = 0; i < work.size(); ++i) {
        char number[32];
        const auto end = std::to_chars(number, number + sizeof number, Given(work[i])).ptr;
        const std::string stamp = text::Format("  05.03.2013 14:07:%02d   ", static_cast<int>(i));
        shortest += stamp + std::string(number, end) + "  12 01  НАГРЕВ\r\n";
        fixed += stamp + text::Format("%.5f", static_cast<double>(Given(work[i]))) + "  12 01  НАГРЕВ\r\n";
    }
    const std::string header = "  Группа: Цех 3\r\n  ДАТА       ВРЕМЯ     ТЕМП.  ПР СТ  ФАЗА\r\n";
    const auto shortPath = (dir / "short.txt").string(), fixedPath = (dir / "fixed.txt").string();
    WriteFileBytes(shortPath, text::Utf8ToCp1251(header + shortest));
    WriteFileBytes(fixedPath, text::Utf8ToCp1251(header + fixed));
    ExpectReadBack(Values(shortPath, 0), work, "TXT, shortest");
    ExpectReadBack(Values(fixedPath, 0), work, "TXT, five decimals");
}

TEST_F(WriterRoundTripTest, AWorkbookReadsBackWithItsSign) {
    // The table's temperatures as numbers in the fourth column (made by make_fixtures.py).
    ExpectReadBack(Values(std::string(trendscope_test::DataDir()) + "/below-zero.xls", 0), work, "workbook");
}

}  // namespace
