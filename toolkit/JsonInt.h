#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

// Reads a JSON value as int the way the layout and preference files expect:
// a boolean gives 0 or 1, an integer keeps its low 32 bits, a floating-point
// number is truncated toward zero (outside the int range, or not finite, it
// gives the lowest int). Any other kind throws the library's type error.
inline int jsonToInt(const nlohmann::json& value)
{
    using Kind = nlohmann::json::value_t;
    const Kind kind = value.type();
    if (kind == Kind::boolean)
        return value.get<bool>() ? 1 : 0;
    if (kind == Kind::number_integer || kind == Kind::number_unsigned)
    {
        const auto low = static_cast<std::uint32_t>(value.get<std::uint64_t>());
        return static_cast<std::int32_t>(low);
    }
    if (kind == Kind::number_float)
    {
        const double number = std::trunc(value.get<double>());
        // Checked by hand: converting an out-of-range double to int is undefined.
        if (!(number >= -2147483648.0 && number <= 2147483647.0))
            return std::numeric_limits<int>::min();
        return static_cast<int>(number);
    }
    return value.get<int>(); // throws type_error 302 for string, array, object, null
}
