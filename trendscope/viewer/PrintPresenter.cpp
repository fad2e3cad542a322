#include "trendscope/viewer/PrintPresenter.h"

namespace trendscope {

PrintPlan PlanPrint(const PrintChoice& choice, int currentPage, int pageCount) {
    PrintPlan plan;
    plan.pages = PrintSequence(choice.range, choice.from, choice.to, currentPage, pageCount, choice.copies,
                               choice.collate);
    // Collated copies are in the sequence already; uncollated ones are the printer's.
    plan.printerCopies = choice.collate ? 1 : choice.copies;
    return plan;
}

}  // namespace trendscope
