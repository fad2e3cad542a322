#pragma once
// ThermoDesk's OPC client: reads the OPC tag file, connects to every server named there with one group
// each, adds and removes items on request, reads and writes single items by their short names with typed
// accessors, converts values to and from text, keeps a summary status and reconnects the servers when the
// first one stops answering its status request. The platform below is an OpcTransport.
//
// The server and tag tables belong to the client; the program makes one client and keeps it for its whole
// run. They are built once, from the first Init that finds the tag file: a later Init (a replaced polling
// thread, a retry after the server was away) only connects again, so the tables never grow. A line that
// repeats a short name and item ID of its server (heating sections repeat their zone's lines) adds no
// second tag. Reset forgets them when the tag file has been written anew.
//
// A plant has thousands of items: they are probed and added in batches of kItemBatch per request, the
// heartbeat is given after each batch, and a stop request ends Init, FormStatus and SubscribeTags between
// batches (the transport ends a request under way).
//
// Behaviours chosen here: a read into a destination narrower than the item's payload fails and copies
// nothing; texts written are cut at 1023 characters; WriteAsString gives a text item the whole trimmed
// text; a lost or refused server is reported with its endpoint and why, and its return, to OpcLinkReport.
//
// Threads: no locks. Everything runs on the polling thread; construction and destruction on the thread
// that owns the kernel while no polling thread runs.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "thermodesk/opc/OpcLinkReport.h"
#include "thermodesk/opc/OpcTextForms.h"
#include "thermodesk/opc/OpcTransport.h"
#include "thermodesk/opc/OpcVariantCopy.h"

namespace thermodesk::opc {

// An item ID equal to this marks a removed slot: never probed, added, removed or activated.
inline constexpr char kRemovedTagMark[] = "Удаленный тег";

// Status words left in a tag's Quality by a failed read (after a successful one: the OPC quality).
inline constexpr std::uint16_t kQualityGood = 192;
inline constexpr std::uint16_t kQualityNotSubscribed = 1;
inline constexpr std::uint16_t kQualityReadFailed = 2;
inline constexpr std::uint16_t kQualityNotReadable = 5;
inline constexpr std::uint16_t kQualityNotInitialised = 8;

inline constexpr std::uint32_t kGroupUpdateRateMs = 1000;
// Items probed or added per request.
inline constexpr std::size_t kItemBatch = 250;

inline constexpr char kNoStatusReason[] = "сервер не ответил на запрос состояния";
inline constexpr char kNoGroupReason[] = "сервер не создал подписку";

struct OPC_READ_RECORD {
    int kind = 1;
    OpcTime TimeStamp{};
    std::uint16_t Quality = 0;
    OpcVariant Value;
};

struct OPC_TAG {
    std::string ItemID;
    std::string ShortName;
    OPC_READ_RECORD ReadRecord;
    VarType DataType = 1;
    bool Readable = true;
    bool Writable = true;
    bool HasEURange = true;
    float HighEU = 100000.0F;
    float LowEU = -100000.0F;
    bool Subscribed = false;
    OpcItemHandle ServerHandle = 0;
    int DeviceIndex = 0;
    int TagIndex = 0;
    int ElementCount = 1;
};

struct OPC_DEVICE {
    std::string ProgID;
    std::string Host;
    std::string User;
    std::string Password;
    bool Connected = false;  // a server was obtained once; later failures leave it set
    std::uint32_t UpdateRate = kGroupUpdateRateMs;
    std::unique_ptr<OpcServer> Server;
    std::unique_ptr<OpcGroup> Group;
    std::uint32_t RevisedUpdateRate = 0;
    std::vector<OPC_TAG> Tags;
};

struct OpcClientSetup {
    OpcTransport* transport = nullptr;  // required; outlives the client
    std::filesystem::path programFile;  // the executable; the tag file lies beside it
    // The tag file is missing: the program shows its message and ends.
    std::function<void()> onTagFileMissing;
    // Where lost and returning servers are told; may be null.
    OpcLinkReport* report = nullptr;
    // Called between the batches of a long operation: the polling thread is still turning.
    std::function<void()> heartbeat;
    // The second between a disconnection and the reconnection; tests pass their own.
    std::function<void(std::chrono::milliseconds, std::stop_token)> pause;
};

class TOPCClient final {
  public:
    explicit TOPCClient(OpcClientSetup setup);
    ~TOPCClient();  // disconnects every server
    TOPCClient(const TOPCClient&) = delete;
    TOPCClient& operator=(const TOPCClient&) = delete;

    // Tag file name relative to the program's folder; empty: the program's name with ".opc".
    const std::string& GetIniFilename() const { return iniFileName_; }
    void SetIniFilename(std::string name) { iniFileName_ = std::move(name); }

    // 0 all tags good, 1 no tag good or the first server not connected, 2 some good and some not.
    std::uint8_t Status = 1;
    // A copy of every tag added to a group, in order; UnsubscribeTag removes them.
    std::vector<OPC_TAG> Subscriptions;
    // Server class choice of the tag file's last remote host: 0 "tion", else 1.
    std::uint8_t DeviceKind = 0;

    const std::vector<OPC_DEVICE>& OpcServers() const { return servers_; }

    // Builds the tables from the tag file (the first time only) and connects every server that is not.
    bool Init(std::stop_token stop = {});
    // The tag file was written anew (another login, say): the servers are let go and the next Init builds
    // the tables from the file again.
    void Reset();
    // Status and, when the first server does not answer, reconnection of every server (a second apart).
    // True when it reconnected: the groups are empty again and items must be added anew.
    bool FormStatus(std::stop_token stop = {});
    // True while every server has its group: requests can reach the servers.
    bool Linked() const;
    // The first server answers its status request now (one request; nothing else changes).
    bool ServerAnswers();
    // The tables have been built from a tag file.
    bool TablesBuilt() const { return tablesBuilt_; }

    bool SubscribeTag(std::string_view progId, std::string_view shortName, bool active);
    // SubscribeTag for each name, kItemBatch items per request; true when every one was added.
    bool SubscribeTags(std::string_view progId, std::span<const std::string> shortNames, bool active,
                       std::stop_token stop = {});
    bool UnsubscribeTag(std::string_view progId, std::string_view shortName);
    bool SetActiveState(std::string_view progId, std::string_view shortName, bool active);

    // The first tag, over all servers in table order, whose short name is exactly `shortName`.
    const OPC_TAG* getTagByShortName(std::string_view shortName) const;

    // Base read: the value itself into `destination` when given.
    bool Read(std::string_view shortName, OpcVariant* destination, std::uint16_t& quality, OpcTime& timeStamp,
              bool fromDevice);
    // Typed reads: the payload copied bit for bit (GetVariant).
    template <typename T>
    bool Read(std::string_view shortName, std::span<T> destination, std::uint16_t& quality,
              OpcTime& timeStamp, bool fromDevice);
    template <typename T>
    bool Read(std::string_view shortName, T& destination, std::uint16_t& quality, OpcTime& timeStamp,
              bool fromDevice) {
        return Read(shortName, std::span<T>(&destination, 1), quality, timeStamp, fromDevice);
    }
    bool ReadAsString(std::string_view shortName, std::string& text, std::uint16_t& quality,
                      OpcTime& timeStamp, bool fromDevice);

    bool Write(std::string_view shortName, const OpcVariant& value);
    // Typed writes with the type fixed by T (unsigned char VT_UI1 ... std::string VT_BSTR); as many elements
    // as the item has (ElementCount) are taken from `values`.
    template <typename T>
    bool Write(std::string_view shortName, std::span<const T> values);
    template <typename T>
    bool Write(std::string_view shortName, const T& value) {
        return Write(shortName, std::span<const T>(&value, 1));
    }
    bool WriteAsString(std::string_view shortName, std::string_view text);

  private:
    struct TagRef {
        int server = -1;
        int tag = -1;
    };

    int AddServer(const std::string& host, const std::string& progId, const std::string& user,
                  const std::string& password, std::uint32_t rate);
    int AddTag(int server, int kind, const std::string& itemId, const std::string& shortName);
    bool BuildTables();
    bool ConnectServer(int server, std::stop_token stop);
    bool ProbeProperties(OPC_DEVICE& device, std::stop_token stop);
    void DisconnectServer(OPC_DEVICE& device);
    std::string EndpointOf(const OPC_DEVICE& device) const;
    void ServerDown(const OPC_DEVICE& device, OpcServerFault fault, const std::string& reason);
    void Beat() const;
    // Adds `tags` of `device` to its group, kItemBatch per request; false when any was refused.
    bool AddToGroup(OPC_DEVICE& device, std::span<OPC_TAG* const> tags, bool active, std::stop_token stop);
    std::optional<TagRef> FindTag(std::string_view shortName) const;
    OPC_DEVICE* LastServerOf(std::string_view progId);
    bool ReadItem(OPC_DEVICE& device, OPC_TAG& tag, bool fromDevice);
    bool WriteItem(OPC_DEVICE& device, const OPC_TAG& tag, const OpcVariant& value);
    template <typename T>
    bool WriteTyped(std::string_view shortName, std::span<const T> values, VarType type);
    template <typename T>
    bool WriteParsedTokens(std::string_view shortName, std::string_view text, int elements, VarType type);
    std::filesystem::path TagFilePath() const;

    OpcClientSetup setup_;
    std::string iniFileName_;
    bool initialised_ = false;  // Init has begun: the tables may be used
    bool tablesBuilt_ = false;
    std::vector<OPC_DEVICE> servers_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, TagRef, NameHash, std::equal_to<>> firstByShortName_;
};

// The VarType a typed accessor of T stands for.
template <typename T>
constexpr VarType FixedVarType() {
    if constexpr (std::is_same_v<T, unsigned char>)
        return VT_UI1;
    else if constexpr (std::is_same_v<T, unsigned short>)
        return VT_UI2;
    else if constexpr (std::is_same_v<T, unsigned int> || std::is_same_v<T, unsigned long>)
        return VT_UI4;
    else if constexpr (std::is_same_v<T, signed char>)
        return VT_I1;
    else if constexpr (std::is_same_v<T, short>)
        return VT_I2;
    else if constexpr (std::is_same_v<T, int>)
        return VT_I4;
    else if constexpr (std::is_same_v<T, long long>)
        return VT_I8;
    else if constexpr (std::is_same_v<T, float>)
        return VT_R4;
    else if constexpr (std::is_same_v<T, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<T, std::string>)
        return VT_BSTR;
    else
        static_assert(sizeof(T) == 0, "no OPC type for T");
}

template <typename T>
bool TOPCClient::Read(std::string_view shortName, std::span<T> destination, std::uint16_t& quality,
                      OpcTime& timeStamp, bool fromDevice) {
    OpcVariant value;
    if (!Read(shortName, &value, quality, timeStamp, fromDevice)) return false;
    std::size_t count = 0;
    return GetVariant(value, destination, count);
}

template <typename T>
bool TOPCClient::Write(std::string_view shortName, std::span<const T> values) {
    return WriteTyped(shortName, values, FixedVarType<T>());
}

template <typename T>
bool TOPCClient::WriteTyped(std::string_view shortName, std::span<const T> values, VarType type) {
    const auto ref = FindTag(shortName);
    if (!ref) return false;
    OPC_DEVICE& device = servers_[static_cast<std::size_t>(ref->server)];
    const OPC_TAG& tag = device.Tags[static_cast<std::size_t>(ref->tag)];
    const auto elements = static_cast<std::size_t>(std::max(tag.ElementCount, 1));
    // Never read past what the caller gave.
    if (values.size() < elements) return false;
    return WriteItem(device, tag, CreateVariant(values.first(elements), type));
}

}  // namespace thermodesk::opc
