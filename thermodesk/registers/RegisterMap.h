#pragma once
// The controllers' numbered registers as both register drivers see them: the serial register driver
// addresses a register by its one-byte number, the OPC driver by its tag name, whose leading hex digits
// are that same number. This is the one table of numbers, names and value types, and the canonical tag
// order used by the OPC tag file and the OPC subscriptions.
// Pure data and pure functions: callable from any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace thermodesk::registers {

enum class RegisterType : std::uint8_t {
    U16,    // unsigned 16-bit integer
    Float,  // IEEE-754 single precision
    Temp,   // 32-bit temperature word, see DecodeTemperature
    Text,   // 32 bytes of CP1251 text, read up to the first zero byte
};

inline constexpr std::size_t kTextRegisterBytes = 32;

inline constexpr std::uint8_t kSystemTag = 0x00;  // OwnerTag of the OPC client working with the controller
inline constexpr std::uint8_t kZoneNum = 0x11;    // work zone the client addresses
inline constexpr std::uint8_t kZoneTemp = 0x13;   // listed and subscribed, read by neither driver
inline constexpr std::uint8_t kStateTime = 0x15;  // minutes in the current state
inline constexpr std::uint8_t kStateCode = 0x1C;  // run state; writing 1 starts, 0 stops
inline constexpr std::uint8_t kErrorCode = 0x1D;
inline constexpr std::uint8_t kStateText = 0x1E;
inline constexpr std::uint8_t kAlertText = 0x1F;
inline constexpr std::uint8_t kProgCount = 0x20;
inline constexpr std::uint8_t kStepCount = 0x21;
inline constexpr std::uint8_t kProgNum = 0x22;     // running program; the start command writes it
inline constexpr std::uint8_t kStepNum = 0x23;     // running step; the start command writes it
inline constexpr std::uint8_t kPrgProgNum = 0x52;  // selects the program shown in 0x56..0x58
inline constexpr std::uint8_t kPrgStepNum = 0x53;  // selects the step shown in 0x56..0x58
inline constexpr std::uint8_t kStepSetup = 0x56;   // step target temperature, float
inline constexpr std::uint8_t kStepHTime = 0x57;   // step hold time, float
inline constexpr std::uint8_t kStepSpeed = 0x58;   // step rate, float

inline constexpr std::uint16_t kStateCodeStart = 1;
inline constexpr std::uint16_t kStateCodeStop = 0;

struct RegisterTag {
    std::uint8_t number;
    std::string_view name;  // "%02X" of the number, group word, value name, joined by underscores
    RegisterType type;
};

inline constexpr std::size_t kTagCount = 41;

// The fixed tag set of every controller in canonical order.
inline constexpr std::array<RegisterTag, kTagCount> kCanonicalTags = {{
    {0x00, "00_DEV_SystemTag", RegisterType::U16},   {0x11, "11_WRK_ZoneNum", RegisterType::U16},
    {0x13, "13_WRK_ZoneTemp", RegisterType::Temp},   {0x15, "15_WRK_StateTime", RegisterType::Float},
    {0x22, "22_WRK_ProgNum", RegisterType::U16},     {0x23, "23_WRK_StepNum", RegisterType::U16},
    {0x1C, "1C_WRK_StateCode", RegisterType::U16},   {0x1D, "1D_WRK_ErrorCode", RegisterType::U16},
    {0x1F, "1F_WRK_AlertText", RegisterType::Text},  {0x1E, "1E_WRK_StateText", RegisterType::Text},
    {0x20, "20_WRK_ProgCount", RegisterType::U16},   {0x21, "21_WRK_StepCount", RegisterType::U16},
    {0x52, "52_PRG_ProgNum", RegisterType::U16},     {0x53, "53_PRG_StepNum", RegisterType::U16},
    {0x56, "56_PRG_StepSetup", RegisterType::Float}, {0x57, "57_PRG_StepHTime", RegisterType::Float},
    {0x58, "58_PRG_StepSpeed", RegisterType::Float}, {0x81, "81_WRK1_ZoneTemp", RegisterType::Temp},
    {0x82, "82_WRK1_ZoneSetup", RegisterType::Temp}, {0x89, "89_WRK2_ZoneTemp", RegisterType::Temp},
    {0x8A, "8A_WRK2_ZoneSetup", RegisterType::Temp}, {0x91, "91_WRK3_ZoneTemp", RegisterType::Temp},
    {0x92, "92_WRK3_ZoneSetup", RegisterType::Temp}, {0x99, "99_WRK4_ZoneTemp", RegisterType::Temp},
    {0x9A, "9A_WRK4_ZoneSetup", RegisterType::Temp}, {0xA1, "A1_HTR1_SectTempA", RegisterType::Temp},
    {0xA2, "A2_HTR1_SectTempB", RegisterType::Temp}, {0xA9, "A9_HTR2_SectTempA", RegisterType::Temp},
    {0xAA, "AA_HTR2_SectTempB", RegisterType::Temp}, {0xB1, "B1_HTR3_SectTempA", RegisterType::Temp},
    {0xB2, "B2_HTR3_SectTempB", RegisterType::Temp}, {0xB9, "B9_HTR4_SectTempA", RegisterType::Temp},
    {0xBA, "BA_HTR4_SectTempB", RegisterType::Temp}, {0xC1, "C1_HTR5_SectTempA", RegisterType::Temp},
    {0xC2, "C2_HTR5_SectTempB", RegisterType::Temp}, {0xC9, "C9_HTR6_SectTempA", RegisterType::Temp},
    {0xCA, "CA_HTR6_SectTempB", RegisterType::Temp}, {0xD1, "D1_HTR7_SectTempA", RegisterType::Temp},
    {0xD2, "D2_HTR7_SectTempB", RegisterType::Temp}, {0xD9, "D9_HTR8_SectTempA", RegisterType::Temp},
    {0xDA, "DA_HTR8_SectTempB", RegisterType::Temp},
}};

// The tag of a register of the fixed set; nullopt for any other number.
std::optional<RegisterTag> FindTag(std::uint8_t number);

// Tag name of a register of the fixed set (e.g. "1C_WRK_StateCode"); empty for any other number.
std::string_view TagName(std::uint8_t number);

// The measured/second temperature registers of a device. Numbers are not limited to one byte: zones
// above 4 and sections above 8 lead outside the table (zone 5 collides with 0xA1), sections above 12
// and zones above 16 past 0xFF, which a one-byte register field cannot address.
struct TemperatureRegisters {
    unsigned first = 0;      // measured temperature
    unsigned second = 0;     // set point of a work zone, protective temperature of a section
    std::string firstName;   // e.g. "A1_HTR1_SectTempA"
    std::string secondName;  // e.g. "A2_HTR1_SectTempB"
};

// Section k != 0 wins over zone n; nullopt when both are 0 (the device has no temperature registers).
std::optional<TemperatureRegisters> TemperatureRegistersOf(std::uint8_t workZone, std::uint8_t heatSection);

// Zone number written to 0x11 on connect. `parentWorkZone` is the work zone's number when the device is
// a heating section, nullopt for a work zone.
std::uint8_t SerialZoneNumber(std::uint8_t ownWorkZone, std::optional<std::uint8_t> parentWorkZone);
std::uint8_t OpcZoneNumber(std::uint8_t ownWorkZone, std::optional<std::uint8_t> parentWorkZone);

}  // namespace thermodesk::registers
