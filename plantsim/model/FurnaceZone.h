#pragma once
// One work zone of a furnace with the program store and the program runner of its controller.
// Time is virtual: the zone moves only when Advance is called. Not thread-safe; the Plant serialises access.
//
// Physics: after a start the zone ramps linearly towards the step set point at the step rate (°C per
// minute; rate 0 means full power, kFullPowerRate), then holds for the step's hold time, then goes on to the
// next step. After the last non-empty step it returns to waiting. A waiting zone keeps its temperature
// (a well-insulated chamber), so tests and demos read back exactly what they set.

#include <chrono>
#include <cstdint>
#include <vector>

namespace plantsim {

inline constexpr double kFullPowerRate = 50.0;  // °C per minute
inline constexpr double kMinTemperature = -273.0;
inline constexpr double kMaxTemperature = 4000.0;
inline constexpr double kMaxHoldMinutes = 1.0e6;
inline constexpr double kMaxRate = 1.0e4;  // °C per minute

enum class Phase : std::uint8_t { Waiting = 0x00, Heating = 0x20, Cooling = 0x30, Hold = 0x40 };

// One step as the controller stores it. A step is empty when its set point is negative (the register
// protocol writes -1) or when all three values are zero (the direct protocol's blank record).
struct ProgramStep {
    double setpoint = -1.0;  // °C
    double holdMinutes = 0.0;
    double ratePerMinute = 0.0;

    bool Empty() const {
        return setpoint < 0.0 || (setpoint == 0.0 && holdMinutes == 0.0 && ratePerMinute == 0.0);
    }
};

class FurnaceZone final {
  public:
    FurnaceZone(int programs, int steps, double temperature);

    int ProgramCount() const { return programCount_; }
    int StepCount() const { return stepCount_; }
    bool HasStep(int program, int step) const;
    // Out-of-range numbers read as an empty step and ignore writes. Written values are clamped to
    // set point -1..kMaxTemperature, hold 0..kMaxHoldMinutes, rate 0..kMaxRate.
    ProgramStep Step(int program, int step) const;
    void SetStep(int program, int step, const ProgramStep& value);

    // Starting an empty step, a step out of range or a zone with an error code leaves it waiting.
    void Start(int program, int step);
    void Stop();
    // A non-zero code stops the program, as an opened door or a broken thermocouple would.
    void SetError(int code);
    void SetTemperature(double celsius);  // clamped to kMinTemperature..kMaxTemperature
    void Advance(std::chrono::milliseconds elapsed);

    double Temperature() const { return temperature_; }
    // The set point the controller is working to: the running step's, else 0.
    double CurrentSetpoint() const;
    Phase CurrentPhase() const { return phase_; }
    std::int64_t PhaseMilliseconds() const { return phaseMs_; }
    int Program() const { return program_; }
    int StepNumber() const { return step_; }
    int Error() const { return error_; }
    bool Running() const { return phase_ != Phase::Waiting; }

  private:
    std::size_t Index(int program, int step) const;
    void EnterStep(int step);
    void EnterPhase(Phase phase);
    double RampMilliseconds() const;
    double RampRate() const;
    void FinishStep();

    int programCount_;
    int stepCount_;
    std::vector<ProgramStep> steps_;
    double temperature_;
    double rampStart_ = 0.0;  // temperature when the current ramp began
    Phase phase_ = Phase::Waiting;
    std::int64_t phaseMs_ = 0;
    int program_ = 1;
    int step_ = 1;
    int error_ = 0;
};

}  // namespace plantsim
