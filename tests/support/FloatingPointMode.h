#pragma once

// The floating-point modes a host may run its audio thread in, for tests that
// must show the sound does not depend on them.
#include <cstdint>
#include <thread>
#include <utility>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

namespace fpmode
{
enum class Mode
{
    ieee,             // gradual underflow, as the language defines it
    flushToZero,      // subnormal results become 0
    denormalsAreZero, // subnormal operands read as 0
    both              // what many hosts set on their audio threads
};

#if defined(__SSE__) || defined(_M_X64)
inline constexpr bool supported = true;

class Scoped
{
public:
    explicit Scoped(Mode mode) : saved(_mm_getcsr())
    {
        constexpr unsigned ftz = 0x8000u;
        constexpr unsigned daz = 0x0040u;
        unsigned csr = saved & ~(ftz | daz);
        if (mode == Mode::flushToZero || mode == Mode::both)
            csr |= ftz;
        if (mode == Mode::denormalsAreZero || mode == Mode::both)
            csr |= daz;
        _mm_setcsr(csr);
    }
    ~Scoped() { _mm_setcsr(saved); }
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    unsigned saved;
};
#else
inline constexpr bool supported = false;

class Scoped
{
public:
    explicit Scoped(Mode) {}
};
#endif

// Runs `work` on a fresh thread whose floating-point mode is `mode` from its first instruction.
template <typename Work> void runOnThread(Mode mode, Work&& work)
{
    std::thread thread(
        [mode, &work]
        {
            Scoped scoped(mode);
            work();
        });
    thread.join();
}

inline const char* name(Mode mode)
{
    switch (mode)
    {
    case Mode::ieee:
        return "ieee";
    case Mode::flushToZero:
        return "flushToZero";
    case Mode::denormalsAreZero:
        return "denormalsAreZero";
    case Mode::both:
        return "flushToZeroAndDenormalsAreZero";
    }
    return "";
}
} // namespace fpmode
