#pragma once
// The program settings dialog "Общие настройки" (TfrmSettings) without widgets: the port (a listed
// serial port or a typed device path), the rate, the protocol with the controls it enables, the remote
// OPC login and the permission to start and stop programs. It keeps nothing between uses: it is filled
// from the running program before every show. User-interface thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "thermodesk/console/dialogs/ProgramSettings.h"

namespace thermodesk::dialogs {

inline constexpr char kProgramSettingsTitle[] = "Общие настройки";
inline constexpr char kAllowRunStopText[] = "Разрешить запуск/останов программ";
inline constexpr std::array<std::uint32_t, 8> kDialogRates = {1200,  2400,  4800,  9600,
                                                              19200, 38400, 57600, 115200};
inline constexpr std::array<const char*, 3> kProtocolItems = {"ДОРВИ", "ТАВИР-OPC", "OPC"};

struct ProgramSettingsView {
    std::vector<std::string> ports;
    int portIndex = -1;    // the listed port chosen, if any
    std::string portText;  // the port as it stands in the field: a listed one or a typed path
    std::vector<std::string> rates;
    int rateIndex = -1;
    int protocolIndex = 0;
    bool portEnabled = true;     // the port and rate lists
    bool remoteEnabled = false;  // the remote OPC panel and its three fields
    std::string remoteHost;
    std::string remoteUser;
    std::string remotePassword;
    bool allowRunStop = false;
};

class ProgramSettingsPresenter final {
  public:
    // FormCreate: the machine's serial ports, listed once.
    explicit ProgramSettingsPresenter(std::vector<std::string> portList);

    // Before every show.
    void Fill(const ProgramSettings& current);
    const ProgramSettingsView& View() const { return view_; }

    void ChoosePort(int index);
    void TypePort(std::string path);
    void ChooseRate(int index);
    // CB_ProtocolChange: OPC enables the remote panel and disables the port and rate lists; the other
    // protocols the reverse.
    void ChooseProtocol(int index);
    void SetRemoteHost(std::string host) { view_.remoteHost = std::move(host); }
    void SetRemoteUser(std::string user) { view_.remoteUser = std::move(user); }
    void SetRemotePassword(std::string password) { view_.remotePassword = std::move(password); }
    void SetAllowRunStop(bool allow) { view_.allowRunStop = allow; }

    // The settings as chosen (after OK). An empty port field keeps the current port; a rate not in the
    // list keeps the current rate.
    ProgramSettings Choice() const;

  private:
    ProgramSettings current_;
    ProgramSettingsView view_;
};

}  // namespace thermodesk::dialogs
