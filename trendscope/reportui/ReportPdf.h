#pragma once
// The run quality report on paper: one A4 landscape page per protocol, drawn with QPainter into a PDF.
// User-interface thread (or the thread of a QGuiApplication without windows).

#include <string>
#include <vector>

#include "trendscope/report/ProtocolReport.h"

class QPainter;
class QRect;

namespace trendscope::reportui {

// False, with `error` set, when the PDF cannot be written.
bool WriteReportPdf(const std::vector<report::ProtocolReport>& reports, const std::string& path,
                    std::string* error);

// One page into `page` (device pixels): for the PDF and for a preview.
void DrawReportPage(QPainter& painter, const QRect& page, const report::ProtocolReport& report,
                    int pageNumber, int pageCount);

}  // namespace trendscope::reportui
