// The run quality report's rules on small hand-made protocols: a good run, overshoot, a soak cut
// short, a gap in the soak, no set point, hold in "units", a heating section; the JSON of a whole
// report; the rows of the protocol layout.

#include <gtest/gtest.h>

#include <functional>

#include "common/text/Cp1251.h"
#include "common/text/Numbers.h"
#include "tests/support/TestSupport.h"
#include "trendscope/report/ProtocolReport.h"

namespace trendscope::report {
namespace {

namespace fs = std::filesystem;

// The enumerators index kWords in ProtocolText, so their order must match the order of the phase
// words there.
enum Phase { Wait, Heat, Cool, Soak };

// One data row of a hand-made protocol; the defaults give program 3, step 1, heating and no error,
// so a case names only what it changes.
struct Row {
    // Time turns this into a clock time, so second 90 is written 14:01:30.
    int second;  // since 05.03.2013 14:00:00
    double t1;
    double t2 = 0;
    int program = 3;
    int step = 1;
    Phase phase = Heat;
    int error = 0;
};

// Truncates both parts toward zero: 808.3333 gives 808 and 33333, written "0808,33333".
std::string FixedPoint(double value) {
    const int whole = static_cast<int>(value);
    const int fraction = static_cast<int>((value - whole) * 100000);
    return text::Format("%04d,%05d", whole, fraction);
}

// Hours count on from 14, so second 200 gives 14:03:20, and a run must stay under ten hours to
// keep the hour below 24.
std::string Time(int second) {
    return text::Format("05.03.2013 %02d:%02d:%02d", 14 + second / 3600, second / 60 % 60, second % 60);
}

// A protocol as ThermoDesk writes it, in CP1251.
std::string ProtocolText(const std::vector<Row>& rows, const std::string& end = "") {
    // Indexed by Phase.
    static const char* kWords[] = {"  ОЖИДАНИЕ", "   НАГРЕВ ", "   ОХЛАЖД.", "  ВЫДЕРЖКА"};
    // The header lines before the rows are a blank, group, device, detail, start time, a blank,
    // the column heads and a blank.
    std::string text =
        "\r\n;;;;\"Группа: Печь 1\"\r\n;;;;\"Устройство: Зона 1\"\r\n;;;;\"Деталь: Вал 12\"\r\n"
        ";;;;\"Время начала процесса: 05.03.2013 / 14:00:00\"\r\n\r\n"
        ";;;;\"ДАТА   ВРЕМЯ       ТЕМП1.        ТЕМП2.   ПР  СТ    ФАЗА    НА ФАЗЕ   ОШИБКА\"\r\n\r\n";
    // Each row holds the time and both temperatures, then one quoted field with program and step,
    // the phase word, the time on phase and the error.
    for (const Row& row : rows) {
        text += Time(row.second) + " ; " + FixedPoint(row.t1) + " ; " + FixedPoint(row.t2) + ";;\"";
        // Waiting rows carry dashes instead of program and step, and dashes for the time on phase
        // below.
        text +=
            row.phase == Wait ? std::string(" --  --") : text::Format(" %02d  %02d", row.program, row.step);
        text += kWords[row.phase];
        text += row.phase == Wait ? std::string("  --------") : std::string("  00:00:10");
        text += row.error ? text::Format("  ERR %02d\"", row.error) : std::string("  ------\"");
        text += "\r\n";
    }
    // `end` is appended raw after the rows, so a case can add a no-answer line; the whole text
    // goes to CP1251 at once.
    return text::Utf8ToCp1251(text + end);
}

// Heating from 800 to 850 over a minute, then a soak of `soakRows` rows every 10 s at `soak`.
std::vector<Row> SoakRun(double setpointColumn, int soakRows, double soak = 851, int step = 1) {
    // Seven heating rows at 0, 10 … 60 s rise from 800 to 850, then soak rows follow at 70, 80 …
    // s; with 40 soak rows the last one is at 460 s, 14:07:40, the end the JSON test expects.
    std::vector<Row> rows;
    for (int s = 0; s <= 60; s += 10) rows.push_back({s, 800 + s * 50.0 / 60, setpointColumn, 3, step, Heat});
    for (int i = 1; i <= soakRows; ++i) rows.push_back({60 + i * 10, soak, setpointColumn, 3, step, Soak});
    return rows;
}

// Builds the .prog text placed beside a protocol; the expected results take Hold=6 with HoldUnit=2
// as 360 s, and an empty setpoint leaves nothing after Setpoint=.
std::string Sidecar(int heatSection, int holdUnit, int hold, const std::string& setpoint = "850") {
    return text::Format(
               "[Program]\r\nProgram=3\r\nStartStep=1\r\nDevice=Зона 1\r\nAddress=16\r\nWorkZone=1\r\n"
               "HeatSection=%d\r\nHoldUnit=%d\r\nSpeedUnit=2\r\nPrtclPer=10\r\n[Step1]\r\nSetpoint=",
               heatSection, holdUnit) +
           setpoint + text::Format("\r\nHold=%d\r\nRate=50.0\r\nRead=05.03.2013 13:59:00\r\n", hold);
}

// The texts written to disk, the run and step verdicts expected, and the events in their order.
struct RuleCase {
    const char* name;
    std::string protocol;
    std::string sidecar;  // empty: none
    Verdict verdict;
    Verdict step;
    std::vector<std::string> events;  // "time text"
};

// Lets gtest print a failing parameter by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
    return out << c.name;
}

// Row 9 is second 90, the third soak row, so the overshoot event is stamped 14:01:30.
std::vector<Row> WithOvershoot() {
    auto rows = SoakRun(850, 40);
    rows[9].t1 = 870;  // 20 °C over, beyond ±14
    return rows;
}

// Rows after second 200 move a minute later, so the soak row at 200 is followed by one at 270;
// that 70 s gap is stamped 14:03:20.
std::vector<Row> WithGap() {
    auto rows = SoakRun(850, 40);
    for (auto& row : rows) {
        if (row.second > 200) row.second += 60;  // one minute without rows inside the soak
    }
    return rows;
}

// A set-point column of 0 with no sidecar leaves both the set point and the hold unknown, while a
// column of 850 with no sidecar still gives a set point. HoldUnit 0 leaves the hold unknown. With
// HeatSection 1 and an empty sidecar set point, the column's 870 is not taken. A soak cut to 20
// rows ends at 14:04:20 with 200 s in band out of 360 s.
const RuleCase kCases[] = {
    {"a good run", ProtocolText(SoakRun(850, 40)), Sidecar(0, 2, 6), Verdict::Pass, Verdict::Pass, {}},
    {"overshoot",
     ProtocolText(WithOvershoot()),
     Sidecar(0, 2, 6),
     Verdict::Fail,
     Verdict::Fail,
     {"05.03.2013 14:01:30 Программа 3, шаг 1: перегрев 20.0 °C сверх уставки 850.0 °C (допуск ±14.0 °C)"}},
    {"soak cut short",
     ProtocolText(SoakRun(850, 20)),
     Sidecar(0, 2, 6),
     Verdict::Fail,
     Verdict::Fail,
     {"05.03.2013 14:04:20 Программа 3, шаг 1: в допуске 200 с из 360 с выдержки"}},
    {"a gap in the soak",
     ProtocolText(WithGap()),
     Sidecar(0, 2, 6),
     Verdict::Incomplete,
     Verdict::Incomplete,
     {"05.03.2013 14:03:20 Программа 3, шаг 1: разрыв записи 70 с при выдержке"}},
    {"no set point",
     ProtocolText(SoakRun(0, 40)),
     "",
     Verdict::Incomplete,
     Verdict::Incomplete,
     {"05.03.2013 14:00:00 Программа 3, шаг 1: уставка неизвестна",
      "05.03.2013 14:00:00 Программа 3, шаг 1: время выдержки неизвестно"}},
    {"hold in units",
     ProtocolText(SoakRun(850, 40)),
     Sidecar(0, 0, 6),
     Verdict::Incomplete,
     Verdict::Incomplete,
     {"05.03.2013 14:00:00 Программа 3, шаг 1: время выдержки неизвестно"}},
    {"a heating section without a sidecar set point",
     ProtocolText(SoakRun(870, 40)),
     Sidecar(1, 2, 6, ""),
     Verdict::Incomplete,
     Verdict::Incomplete,
     {"05.03.2013 14:00:00 Программа 3, шаг 1: уставка неизвестна"}},
    {"the second temperature as set point",
     ProtocolText(SoakRun(850, 40)),
     "",
     Verdict::Incomplete,
     Verdict::Incomplete,
     {"05.03.2013 14:00:00 Программа 3, шаг 1: время выдержки неизвестно"}},
    {"no answer in the soak",
     ProtocolText(SoakRun(850, 40),
                  "05.03.2013 14:07:45;;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"\r\n"),
     Sidecar(0, 2, 60),
     Verdict::Incomplete,
     Verdict::Incomplete,
     {"05.03.2013 14:07:45 Программа 3, шаг 1: регулятор не отвечает, запись прервана"}},
    {"no soak at all",
     ProtocolText({{0, 20, 850, 3, 1, Heat}, {10, 30, 850, 3, 1, Heat}}),
     Sidecar(0, 2, 0),
     Verdict::Incomplete,
     Verdict::Pass,
     {"05.03.2013 14:00:00 В записи нет выдержки"}},
};

class RunRulesTest : public ::testing::TestWithParam<RuleCase> {};

// Each case writes its protocol, and its sidecar if it has one, under the same base name in a
// fresh folder, then builds the report with the class 5 band of ±14 °C.
TEST_P(RunRulesTest, VerdictsAndEvents) {
    testing_support::TempDir dir;
    const RuleCase& c = GetParam();
    testing_support::WriteFileBytes(dir / "1010-2013-03-05-14-00-00.csv", c.protocol);
    if (!c.sidecar.empty())
        testing_support::WriteFileBytes(dir / "1010-2013-03-05-14-00-00.prog", text::Utf8ToCp1251(c.sidecar));
    std::string error;
    const auto report = BuildProtocolReport(dir / "1010-2013-03-05-14-00-00.csv", *BandOfClass(5), &error);
    ASSERT_TRUE(report) << error;
    EXPECT_EQ(report->run.verdict, c.verdict) << VerdictWord(report->run.verdict);
    // Every case has a single program step, so the step verdict is checked on that one step.
    ASSERT_EQ(report->run.steps.size(), 1u);
    EXPECT_EQ(report->run.steps[0].result, c.step) << VerdictWord(report->run.steps[0].result);
    std::vector<std::string> events;
    for (const auto& event : report->run.events)
        events.push_back(FormatLocalSeconds(event.time) + " " + event.text);
    EXPECT_EQ(events, c.events);
}

// gtest allows only letters, digits and underscores in test names, so every other character of the
// case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(HandMadeProtocols, RunRulesTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(RunReportJson, AGoodRunInFull) {
    testing_support::TempDir dir;
    const fs::path file = dir / "1010-2013-03-05-14-00-00.csv";
    testing_support::WriteFileBytes(file, ProtocolText(SoakRun(850, 40)));
    testing_support::WriteFileBytes(dir / "1010-2013-03-05-14-00-00.prog",
                                    text::Utf8ToCp1251(Sidecar(0, 2, 6)));
    const auto report = BuildProtocolReport(file, *BandOfClass(5), nullptr);
    ASSERT_TRUE(report);
    // The path and the digest come from the run itself, since they change with the temporary
    // folder and the file bytes. The file is never sealed, and the 851 °C soak over an 850 set
    // point gives max 851 and overshoot 1.0.
    const std::string expected = R"([
  {
    "file": ")" + file.string() + R"(",
    "sha256": ")" + report->sha256 +
                                 R"(",
    "seal": "UNSEALED",
    "verdict": "PASS",
    "band": 14.0,
    "start": "05.03.2013 14:00:00",
    "end": "05.03.2013 14:07:40",
    "steps": [
      {
        "program": 3,
        "step": 1,
        "setpoint": 850.0,
        "hold_s": 360.0,
        "in_band_s": 400.0,
        "min": 800.0,
        "max": 851.0,
        "overshoot": 1.0,
        "rate_programmed": 50.0,
        "rate_actual": 50.0,
        "result": "PASS"
      }
    ],
    "events": []
  }
]
)";
    EXPECT_EQ(ReportsJson({*report}), expected);
}

TEST(RunReportBand, ClassesAndTheirHalfWidths) {
    // Half widths for classes 1 to 6 in order; 0 and 7 lie outside the range and give no band.
    const double widths[] = {3, 6, 8, 10, 14, 28};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(BandOfClass(n)->halfWidth, widths[n - 1]) << n;
    EXPECT_FALSE(BandOfClass(0));
    EXPECT_FALSE(BandOfClass(7));
    EXPECT_EQ(BandText(*BandOfClass(5)), "±14 °C (класс 5)");
    // A band built without a class number is printed without the class suffix.
    EXPECT_EQ(BandText({2.5, std::nullopt}), "±2.5 °C");
}

TEST(ProtocolRowsTest, ReadsEveryFieldTheSignedFixedPointAndTheBreaks) {
    // The first row has both fixed-point parts negative, -003,-50000, which reads as -3.5, and the
    // second row has a dashed phase word. The no-answer line and the sleep marker become breaks,
    // not rows, and the garbage line is dropped.
    const std::string text = text::Utf8ToCp1251(
        "05.03.2013 14:07:09 ; -003,-50000 ; 0850,00000;;\" 03  02  ВЫДЕРЖКА  00:00:16  ERR 07\"\r\n"
        "05.03.2013 14:07:10 ; 0500,06250 ; 0000,00000;;\" 03  02  --------  00:00:16  ------\"\r\n"
        "05.03.2013 14:07:11 ; 0500,06250 ; 0000,00000;;\" --  --  ОЖИДАНИЕ  --------  ------\"\r\n"
        "05.03.2013 14:07:12;;;\"  ------  --  -- НЕТ ОТВЕТА --------  ------\"\r\n"
        "garbage ; line\r\n"
        "\r\n======== СПЯЩИЙ/ЖДУЩИЙ РЕЖИМ ========");
    const ProtocolRows rows = ReadProtocolRows(text);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[0].temperature, -3.5);
    EXPECT_EQ(rows.rows[0].temperature2, 850);
    EXPECT_EQ(rows.rows[0].program, 3);
    EXPECT_EQ(rows.rows[0].step, 2);
    EXPECT_EQ(rows.rows[0].phase, RowPhase::Soak);
    EXPECT_EQ(rows.rows[0].error, 7);
    EXPECT_EQ(rows.rows[1].phase, RowPhase::Other);
    EXPECT_EQ(rows.rows[2].phase, RowPhase::Waiting);
    EXPECT_EQ(rows.rows[2].program, 0);
    EXPECT_EQ(FormatLocalSeconds(rows.rows[2].time), "05.03.2013 14:07:11");
    ASSERT_EQ(rows.breaks.size(), 2u);
    EXPECT_EQ(rows.breaks[0].kind, BreakKind::NoAnswer);
    // afterRows counts the rows read before the break, here the three data rows.
    EXPECT_EQ(rows.breaks[0].afterRows, 3u);
    EXPECT_EQ(rows.breaks[1].kind, BreakKind::Sleep);
}

}  // namespace
}  // namespace trendscope::report
