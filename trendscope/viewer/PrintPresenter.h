#pragma once
// What a print run prints, from the print dialog's answers: the page range (all, from–to, or the page
// on screen as the "selection"), and the copies the program prints itself (collated) or leaves to the
// printer. Pure function; any thread.

#include <vector>

#include "trendscope/print/PrintLayout.h"

namespace trendscope {

struct PrintChoice {
    PageRange range = PageRange::All;
    int from = 1, to = 1;
    int copies = 1;
    bool collate = false;
};

struct PrintPlan {
    std::vector<int> pages;  // in order, every collated copy included
    int printerCopies = 1;   // what the printer is asked for on each job
};

PrintPlan PlanPrint(const PrintChoice& choice, int currentPage, int pageCount);

}  // namespace trendscope
