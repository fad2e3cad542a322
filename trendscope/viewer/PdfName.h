#pragma once
// The file name "Сохранить PDF…" offers: the part, the operation and the start date of the first drawn
// protocol ("Вал 12 - Закалка - 2013-03-05.pdf"), with characters that no file name may hold replaced;
// "графики.pdf" when nothing tells the run apart. Pure function; any thread.

#include <string>

#include "trendscope/reader/CProtocol.h"

namespace trendscope {

std::string DefaultPdfName(const CProtocol* first);

}  // namespace trendscope
