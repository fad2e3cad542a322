#pragma once
// Pages of the time axis. The axis carries AxisPoints evenly spaced points over the drawn time range,
// one interval apart (AxisPoints intervals make the whole range, so the last one ends at its maximum);
// a page shows PageSize intervals from its first point on: the pages join without a gap, and every
// page, the short last one too, has the same scale. Zooming
// changes the page size through ZoomFactor (steps of 0.2 in 32-bit float); a step that would give a
// page size outside 2 .. 5 × AxisPoints, or no size at all, is refused and changes nothing.
// Used on the user-interface thread only.

#include <string>

namespace trendscope {

struct TimeWindow {
    double from = 0;
    double to = 0;
};

class TimeAxisPaging final {
  public:
    int AxisPoints() const { return axisPoints_; }
    int PageSize() const { return pageSize_; }
    int Page() const { return page_; }
    float ZoomFactor() const { return zoomFactor_; }

    // Sets AxisPoints and shows them all on one page.
    void ShowAll(int axisPoints);
    // More AxisPoints as curves grow: a page that showed them all goes on doing so, a zoomed page keeps
    // its size and the current page stays.
    void Grow(int axisPoints);
    // A new page size keeps the current page in 1 .. PageCount().
    void SetPageSize(int pageSize);
    void ResetZoomFactor() { zoomFactor_ = 1.0f; }

    int PageCount() const;
    bool ZoomIn();
    bool ZoomOut();
    bool PreviousPage();
    bool NextPage();
    // Any page, kept in 1 .. PageCount() (printing walks the pages).
    void SetPage(int page);

    // "page / pages".
    std::string PageText() const;
    // The visible time range of the current page over axis points spread from minTime to maxTime; never
    // empty (a range without width gets a minute).
    TimeWindow Window(double minTime, double maxTime) const;

  private:
    bool Zoom(float factor, bool out);

    int axisPoints_ = 0;
    int pageSize_ = 0;
    int page_ = 1;
    float zoomFactor_ = 1.0f;
};

}  // namespace trendscope
