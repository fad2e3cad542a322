#pragma once
// What the OPC link is doing, for the error log, the headless status header and the window's status bar:
// whether the server is reached (its endpoint and, when it is not, why), and the controllers whose
// commands the server refused. A fault is logged once when it begins and once when it ends, as the
// serial port's faults are.
// Threads: the polling thread reports; any thread may read Text().

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace thermodesk::opc {

inline constexpr char kServerLostText[] = "Ошибка ! Не удалось присоединиться к OPC-серверу ";
inline constexpr char kServerRefusedText[] = "Ошибка ! Не удалось получить интерфейс OPC-сервера ";
inline constexpr char kServerBackText[] = "Восстановление связи с OPC-сервером ";
inline constexpr char kCommandRefusedText[] = "OPC-сервер отклонил команду контроллеру ";
inline constexpr char kCommandsBackText[] = "Команды контроллеру снова выполняются: ";

enum class OpcServerFault {
    Unreachable,  // no connection, or the server stopped answering
    Refused,      // reached, but it would not serve us (session or subscription refused)
};

class OpcLinkReport final {
  public:
    explicit OpcLinkReport(std::function<void(std::string_view)> log = {});

    void ServerDown(const std::string& endpoint, OpcServerFault fault, const std::string& reason);
    void ServerUp(const std::string& endpoint);
    // `reason` names what the server refused, e.g. "запись Furnace1/00_DEV_SystemTag отклонена".
    void CommandRefused(const std::string& system, const std::string& reason);
    void CommandDone(const std::string& system);
    // The link in one line, e.g. "OPC opc.tcp://plc:4840: связь есть"; empty before the first attempt.
    std::string Text() const;

  private:
    std::function<void(std::string_view)> log_;
    mutable std::mutex mutex_;
    std::string endpoint_;
    bool attempted_ = false;
    bool down_ = false;
    std::string downReason_;
    std::map<std::string, std::string> refused_;  // system -> reason
};

}  // namespace thermodesk::opc
