/*
 * Keeps the paging state of the time axis: the number of axis points, the page size in axis
 * intervals, the current page counted from 1 and the last accepted zoom factor. Each change of
 * points or page size goes through SetPageSize, which pulls the current page back into 1 ..
 * PageCount, and Zoom turns a factor into a page size before handing it there. Window then maps
 * the current page onto a time range.
 */
#include "trendscope/chart/TimeAxisPaging.h"

#include <algorithm>
#include <cmath>

namespace trendscope {

void TimeAxisPaging::ShowAll(int axisPoints) {
    axisPoints_ = std::max(0, axisPoints);
    SetPageSize(axisPoints_);
}

void TimeAxisPaging::Grow(int axisPoints) {
    // Read before AxisPoints changes, so a page that showed every point goes on doing so;
    // AxisPoints itself never shrinks here.
    const bool all = pageSize_ == axisPoints_;
    axisPoints_ = std::max(axisPoints_, axisPoints);
    SetPageSize(all ? axisPoints_ : pageSize_);
}

void TimeAxisPaging::SetPageSize(int pageSize) {
    pageSize_ = pageSize;
    page_ = std::clamp(page_, 1, PageCount());
}

int TimeAxisPaging::PageCount() const {
    if (pageSize_ < 1 || axisPoints_ < 1) return 1;
    // Rounds up: 10 points in pages of 4 give 2 + 1 = 3 pages, the last one short.
    return axisPoints_ / pageSize_ + (axisPoints_ % pageSize_ > 0 ? 1 : 0);
}

bool TimeAxisPaging::Zoom(float factor, bool out) {
    if (axisPoints_ <= 0 || !(factor > 0.0f)) return false;
    const float points = static_cast<float>(axisPoints_);
    const float largest = 5.0f * points;
    // Adding 0.5 before the cast rounds to the nearest size: 10 points at factor 3 give 3.83, so
    // size 3, and since 10 % 3 is 1 the size becomes 4.
    float q = points / factor + 0.5f;
    if (!(q >= 1.0f) || q > largest + 2.0f) return false;   // no size, or one far beyond the data
    if (axisPoints_ % static_cast<int>(q) == 1) q += 1.0f;  // no page with a single point
    int size = static_cast<int>(q);
    // Rounding can leave the size unchanged when zooming out; one more interval makes an accepted
    // step change the page.
    if (out && size == pageSize_) size = pageSize_ + 1;
    size = std::max(size, 2);
    if (static_cast<float>(size) > largest) return false;
    // Only an accepted step stores the factor, so after a refused one the next step starts from
    // the same factor.
    zoomFactor_ = factor;
    SetPageSize(size);
    return true;
}

bool TimeAxisPaging::ZoomIn() {
    return Zoom(zoomFactor_ + 0.2f, false);
}

bool TimeAxisPaging::ZoomOut() {
    return Zoom(zoomFactor_ - 0.2f, true);
}

bool TimeAxisPaging::PreviousPage() {
    if (pageSize_ <= 0 || page_ <= 1) return false;
    --page_;
    return true;
}

bool TimeAxisPaging::NextPage() {
    if (pageSize_ <= 0 || page_ >= PageCount()) return false;
    ++page_;
    return true;
}

void TimeAxisPaging::SetPage(int page) {
    page_ = std::clamp(page, 1, PageCount());
}

std::string TimeAxisPaging::PageText() const {
    return std::to_string(page_) + " / " + std::to_string(PageCount());
}

TimeWindow TimeAxisPaging::Window(double minTime, double maxTime) const {
    constexpr double kMinute = 1.0 / 1440;
    TimeWindow window{minTime, maxTime};
    const int n = axisPoints_;
    if (n >= 1) {
        const double interval = (maxTime - minTime) / n;
        const int s = pageSize_ < 1 ? n : pageSize_;
        int first = (page_ - 1) * s;
        // A page beyond the axis falls back to the page start (n / s − 1) × s, or 0, which always
        // lies inside the axis.
        if (first >= n) first = std::max(0, n / s - 1) * s;
        window.from = minTime + interval * first;
        // The last page keeps the full width s, so it can reach past maxTime: 10 points over 0 ..
        // 10 in pages of 4 show 8 .. 12 on page 3.
        window.to = window.from + interval * s;
    }
    if (!(window.to > window.from)) window.to = window.from + kMinute;
    return window;
}

}  // namespace trendscope
