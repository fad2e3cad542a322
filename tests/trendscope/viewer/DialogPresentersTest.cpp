// The settings, scale and print dialogs' rules, without a display.

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"
#include "tests/trendscope/support/ProtocolText.h"
#include "trendscope/print/PageFooter.h"
#include "trendscope/viewer/PdfName.h"
#include "trendscope/viewer/PrintPresenter.h"
#include "trendscope/viewer/ScalePresenter.h"
#include "trendscope/viewer/SettingsPresenter.h"

namespace {

using namespace trendscope;

// The smallest allowed margin is the form's printable offset, so 4 horizontally and 3 vertically
// here. The largest is a fixed 100 on both axes.
TEST(SettingsPresenter, MarginsStartAtTheirOffsetAndFontSizeRunsFromOneToThirty) {
    SettingsForm form;
    form.minimumX = 4;
    form.minimumY = 3;
    EXPECT_EQ(HorizontalMarginLimits(form).minimum, 4);
    EXPECT_EQ(VerticalMarginLimits(form).minimum, 3);
    EXPECT_EQ(HorizontalMarginLimits(form).maximum, 100);
    EXPECT_EQ(VerticalMarginLimits(form).maximum, 100);
    EXPECT_EQ(kFontSizeLimits.minimum, 1);
    EXPECT_EQ(kFontSizeLimits.maximum, 30);
}

// A separator is added only when one is missing, and a trailing backslash counts as one. After the
// chooser, the answer is made relative to the application folder, so "/w/архив" seen from "/w/run"
// becomes "../архив/".
TEST(SettingsPresenter, TheFolderFieldGetsItsSeparatorAndTheChooserAnswerIsKeptRelative) {
    EXPECT_EQ(FolderFieldLeft("архив"), "архив/");
    EXPECT_EQ(FolderFieldLeft("архив\\"), "архив\\");
    EXPECT_EQ(FolderFieldLeft(""), "");
    EXPECT_EQ(FolderChooserStart("/w", "..\\архив\\"), "/w/../архив/");
    EXPECT_EQ(FolderFieldAfterChooser("/w/run", "старый/", std::string("/w/архив")), "../архив/");
    EXPECT_EQ(FolderFieldAfterChooser("/w/run", "старый", std::nullopt), "старый/");  // cancelled
    // An empty answer works like a cancel. The field "/w/run/x" is itself made relative, giving
    // "x/".
    EXPECT_EQ(FolderFieldAfterChooser("/w/run", "/w/run/x", std::string()), "x/");    // an empty answer
}

TEST(ScalePresenter, ABadEntryShowsTheLastValidNumberAgain) {
    ScalePresenter scale;
    scale.Open(0, 1200, 0, 1200);
    EXPECT_EQ(scale.MinText(), "0");
    EXPECT_EQ(scale.MaxText(), "1200");
    // MinLeft returns the text shown after focus leaves the field. A valid entry stays exactly as
    // typed.
    EXPECT_EQ(scale.MinLeft("150.5"), "150.5");
    // An invalid entry is replaced by the last valid value, written with four decimals. An empty
    // field falls back in the same way.
    EXPECT_EQ(scale.MinLeft("много"), "150.5000");  // the last valid number, not the one at opening
    EXPECT_EQ(scale.MaxLeft(""), "1200");
    scale.Defaults();
    EXPECT_EQ(scale.MinText(), "0");
    EXPECT_EQ(scale.MaxText(), "1200");
    // Range parses both texts and returns the pair even when the minimum exceeds the maximum. It
    // yields nothing if either text fails to parse.
    EXPECT_EQ(ScalePresenter::Range("100", "50"), std::make_pair(100.0, 50.0));
    EXPECT_FALSE(ScalePresenter::Range("100", "x"));
}

TEST(ScalePresenter, StaysShutWhileNothingIsDrawn) {
    ArchiveList archive;
    ChartBoard board(archive);
    ScalePresenter scale;
    // With no chart drawn, Open(board) refuses, so the dialog is not shown.
    EXPECT_FALSE(scale.Open(board));

    testing_support::TempDir dir;
    const auto file = dir / "p.csv";
    testing_support::WriteFileBytes(file,
                                    trendscope_test::ThermoDeskHeader({}) +
                                        trendscope_test::ThermoDeskRow({5, 3, 2013, 10, 0, 0}, 500, 20) +
                                        trendscope_test::ThermoDeskRow({5, 3, 2013, 10, 1, 0}, 600, 20));
    auto protocol = std::make_unique<CProtocol>();
    protocol->FilePath = file.string();
    ASSERT_EQ(board.AddChart(archive.Add(std::move(protocol))), AddChartResult::Added);
    ASSERT_TRUE(scale.Open(board));
    // The opened maximum follows the drawn curve, which here runs from 500 to 600.
    EXPECT_EQ(scale.MaxText(), "800");
}

TEST(PrintPresenter, RangesAndCopies) {
    struct Case {
        PrintChoice choice;
        std::vector<int> pages;
        int printerCopies;
    };
    // The choice fields are the range, the first page, the last page, the copy count and
    // collation. Selection prints only the current page, which PlanPrint receives as its second
    // argument.
    const Case cases[] = {
        {{PageRange::All, 1, 3, 1, false}, {1, 2, 3}, 1},
        {{PageRange::FromTo, 2, 3, 1, false}, {2, 3}, 1},
        {{PageRange::Selection, 1, 3, 1, false}, {2}, 1},
        {{PageRange::All, 1, 3, 2, true}, {1, 2, 3, 1, 2, 3}, 1},
        {{PageRange::FromTo, 2, 2, 3, false}, {2}, 3},  // uncollated copies are the printer's
    };
    for (const Case& c : cases) {
        const PrintPlan plan = PlanPrint(c.choice, 2, 3);
        EXPECT_EQ(plan.pages, c.pages);
        EXPECT_EQ(plan.printerCopies, c.printerCopies);
    }
}

TEST(PrintPresenter, TheFooterAndThePdfName) {
    // The footer's second line joins the page count, the print time and the protocol file names.
    EXPECT_EQ(PageFooterLines(2, 3, "13.12.2026 20:30", {"a.csv", "b.csv"}),
              (std::vector<std::string>{
                  "Проверил: ________",
                  "Страница 2 из 3    Напечатано 13.12.2026 20:30    Протоколы: a.csv, b.csv"}));
    CProtocol run;
    run.Detail = "Вал 12/3";
    run.Operation = "Закалка";
    run.StartText = "05.03.2013 / 14:07:09";
    // The slash in the detail becomes an underscore, and the start date is rewritten as
    // yyyy-mm-dd.
    EXPECT_EQ(DefaultPdfName(&run), "Вал 12_3 - Закалка - 2013-03-05.pdf");
    EXPECT_EQ(DefaultPdfName(nullptr), "графики.pdf");
    // A protocol with default, empty fields falls back to the same name as no protocol at all.
    EXPECT_EQ(DefaultPdfName(&*std::make_unique<CProtocol>()), "графики.pdf");
}

}  // namespace
