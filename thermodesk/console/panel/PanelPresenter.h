#pragma once
// What the status panel, the digit indicators, the grids and the Start and Stop buttons show for the
// node selected in the tree, rewritten at every view refresh.
// Threads: the user-interface thread; reads live fields the polling thread writes.

#include <cstdint>
#include <string>

#include "thermodesk/console/panel/DigitCells.h"
#include "thermodesk/console/panel/ProgramGrids.h"
#include "thermodesk/polling/ProtocolKind.h"

namespace thermodesk {

class CDevice;
class CGroup;

struct PanelView {
    std::string temperatureCaption = "Температура:";             // Label1
    bool indicatorsVisible = true;                               // PaintBox1, PaintBox3
    std::string temperature = "1200.0 °С";                       // Label3
    std::string program = "№ 01";                                // Label4
    std::string step = "№ 01";                                   // Label6
    std::string phase = "ОЖИДАНИЕ";                              // Label8
    std::string date = "01.01.2005";                             // Label13
    std::string time = "01:01:01";                               // Label14
    std::string phaseTime = "01:01:01";                          // Label15
    std::string error = "ERR 00";                                // Label16
    std::string alert = "Нет ответа от блока управления !!!";    // Label23
    bool warningVisible = true;                                  // Image1
    std::string workingHint = "Рабочая температура";             // PaintBox1
    std::string secondHint = "Заданная / Защитная температура";  // PaintBox3
    bool startEnabled = true;
    bool stopEnabled = true;
    DigitCells digits = kBlankCells;
};

// The selected device's open protocol, for the status bar.
struct ActiveProtocol {
    std::string name;
    std::string count;
};

struct PanelContext {
    ProtocolKind protocol = ProtocolKind::Dorvi;
    bool readOnly = true;
    std::string alertText;  // the register and OPC drivers' last alert
    std::uint32_t nowMs = 0;
    int validitySeconds = 10;
};

void ShowDevicePanel(const CDevice& device, const PanelContext& context, ProgramGrids& grids, PanelView& view,
                     ActiveProtocol& protocol);
void ShowGroupPanel(const CGroup& group, const PanelContext& context, ProgramGrids& grids, PanelView& view,
                    ActiveProtocol& protocol);

}  // namespace thermodesk
