#include "trendscope/chart/TimeAxisPaging.h"

#include <algorithm>
#include <cmath>

namespace trendscope {

void TimeAxisPaging::ShowAll(int axisPoints) {
    axisPoints_ = std::max(0, axisPoints);
    SetPageSize(axisPoints_);
}

void TimeAxisPaging::SetPageSize(int pageSize) {
    pageSize_ = pageSize;
    page_ = std::clamp(page_, 1, PageCount());
}

int TimeAxisPaging::PageCount() const {
    if (pageSize_ < 1 || axisPoints_ < 1) return 1;
    return axisPoints_ / pageSize_ + (axisPoints_ % pageSize_ > 0 ? 1 : 0);
}

bool TimeAxisPaging::Zoom(float factor, bool out) {
    if (axisPoints_ <= 0 || !(factor > 0.0f)) return false;
    const float points = static_cast<float>(axisPoints_);
    const float largest = 5.0f * points;
    float q = points / factor + 0.5f;
    if (!(q >= 1.0f) || q > largest + 2.0f) return false;   // no size, or one far beyond the data
    if (axisPoints_ % static_cast<int>(q) == 1) q += 1.0f;  // no page with a single point
    int size = static_cast<int>(q);
    if (out && size == pageSize_) size = pageSize_ + 1;
    size = std::max(size, 2);
    if (static_cast<float>(size) > largest) return false;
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

std::string TimeAxisPaging::PageText() const {
    return std::to_string(page_) + " / " + std::to_string(PageCount());
}

TimeWindow TimeAxisPaging::Window(double minTime, double maxTime) const {
    const int n = axisPoints_;
    if (n < 1) return {minTime, maxTime};
    auto timeOf = [&](int i) { return minTime + (maxTime - minTime) * i / n; };
    if (pageSize_ < 1) return {timeOf(0), timeOf(n - 1)};
    const int s = pageSize_;
    int first = (page_ - 1) * s;
    if (first >= n) first = std::max(0, n / s - 1) * s;
    int last = first + s - 1;
    if (last >= n) last = first + n % s - 1;
    const int shown = last - first + 1;
    if (shown < s) return {timeOf(first), timeOf(first) + (timeOf(last) - timeOf(first)) * s / shown};
    return {timeOf(first), timeOf(last)};
}

}  // namespace trendscope
