#pragma once
// The fixed rules of the live trend graph: where a value lands, where the grid lines fall, the colours.
// Plain functions, any thread.

#include <cstdint>
#include <vector>

namespace thermodesk::graph {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGridGrey{232, 232, 232};
inline constexpr Rgb kDarkGrey{64, 64, 64};

// A device colour as stored (0x00BBGGRR).
Rgb FromColorRef(std::int32_t colorRef);
// The lighter colour above and below each curve point: every channel c becomes (c + 510) / 3.
Rgb EdgeColor(Rgb color);

// The pixel row of value v on the scale (lo, hi) in an image `height` rows high (lo < hi), row 0 at the
// top. A value that cannot be read (not a finite number) gives row 0. Rows far outside the image are
// pulled in to -2 or height + 1, still outside along with both edge pixels of the point.
int CurveRow(double value, double lo, double hi, int height);

enum class VerticalLine { None, Light, Dark };
// The vertical line of the column whose sample counter is `counter`: every tenth sample light, every
// hundredth dark, anchored so that they move with the data; negative counters never get one.
VerticalLine VerticalLineAt(std::int64_t counter);

// Rows of the horizontal grid dots of every column: every twentieth of the height around the centre.
std::vector<int> GridRows(int height);

}  // namespace thermodesk::graph
