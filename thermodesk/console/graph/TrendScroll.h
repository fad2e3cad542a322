#pragma once
// How far the operator has scrolled the live trend back through the history it keeps: the mouse wheel
// moves it, a key or a minute without scrolling brings the newest data back.
// Plain C++; the user-interface thread.

#include <cstdint>

namespace thermodesk::graph {

inline constexpr std::uint32_t kScrollReturnMs = 60000;
inline constexpr int kScrollLimit = 2000;  // the samples a history keeps

class TrendScroll final {
  public:
    // `samples` > 0: further back; < 0: towards the newest.
    void Scroll(int samples, std::uint32_t nowMs);
    void ToNewest() { back_ = 0; }
    // Samples back from the newest at `nowMs`; 0 again once a minute has passed since the last scroll.
    int Back(std::uint32_t nowMs);

  private:
    int back_ = 0;
    std::uint32_t scrolledMs_ = 0;
};

}  // namespace thermodesk::graph
