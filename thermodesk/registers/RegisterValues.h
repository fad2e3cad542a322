#pragma once
// How register values become fields of the device model and back; the same rules serve the serial
// register driver and the OPC driver. Out-of-range or non-finite floats from the line never reach an
// undefined conversion: they are cut to the field's width as documented per function.
// Pure functions: callable from any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace thermodesk::registers {

// Temperature word to °C: upper half zero means signed 1/16 °C in the lower half, otherwise the word is
// the bit pattern of an IEEE-754 float. The OPC driver passes the 32 bits of the float it reads.
float DecodeTemperature(std::uint32_t word);

// StateCode 0..3 to the phase byte (waiting, heating, cooling, hold); anything else is 0xFF.
std::uint8_t PhaseFromStateCode(std::uint16_t stateCode);

// StateTime in minutes to the 24-bit phase time in 1/16 s: trunc(minutes × 960), lowest 24 bits kept;
// a non-finite or astronomically large value gives 0.
std::uint32_t PhaseTimeFromMinutes(float minutes);

// ProgNum/StepNum as read: 0 counts as 1; the low byte is stored.
std::uint8_t RunningNumberFromRegister(std::uint16_t value);

// ProgCount/StepCount/ErrorCode as read: the low byte is stored.
std::uint8_t LowByte(std::uint16_t value);

// Setpoint, hold and rate of a step record (rate in tenths), each an unsigned 16-bit field.
struct StepValues {
    std::uint16_t setpoint = 0;
    std::uint16_t hold = 0;
    std::uint16_t rate = 0;

    friend bool operator==(const StepValues&, const StepValues&) = default;
};

// The three step registers as read. nullopt when the set point comes back as −1 (0xFFFF as 16 bits):
// the step does not exist and its whole record, program and step number included, is cleared to zero.
std::optional<StepValues> StepFromRegisters(float setup, float holdTime, float speed);

// The float each step register is written with.
float SetupRegisterValue(std::uint16_t setpoint);
float HoldRegisterValue(std::uint16_t hold);
float SpeedRegisterValue(std::uint16_t rateTenths);

// A text register's bytes (CP1251) up to the first zero byte, at most 32 of them, as UTF-8.
std::string DecodeRegisterText(std::span<const std::uint8_t> bytes);

}  // namespace thermodesk::registers
