#include "lineprobe/core/PortSetup.h"

#include "lineprobe/core/RateTable.h"

namespace lineprobe {

serial::IoResult OpenLinePort(serial::SerialChannel& channel, const PortChoice& choice) {
    const RateEntry* rate = RateForIndex(choice.rateIndex);
    if (choice.portName.empty() || !rate)
        return {serial::IoStatus::Failed, 0, "не выбраны порт или скорость"};
    channel.SetDeviceName(choice.portName);
    channel.SetBaudRate(rate->bitsPerSecond);
    channel.SetReadTimeout(rate->readTimeout);
    channel.SetWriteTimeout(kWriteTimeout);
    serial::IoResult result = channel.Open();
    if (result.Ok()) result = channel.SetRts(choice.rtsOn);
    if (result.Ok()) result = channel.SetDtr(choice.dtrOn);
    // A port that opened but refused its line levels is of no use half-configured.
    if (!result.Ok()) channel.Close();
    return result;
}

}  // namespace lineprobe
