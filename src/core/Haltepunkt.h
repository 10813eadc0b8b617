#pragma once

#include <functional>

namespace core {

// A named step of a long write (booked, file written, about to commit). Tests set `haltepunkt` in a child
// process to kill it there; in the program it stays empty.
inline std::function<void(const char* schritt)> haltepunkt;
inline void halt(const char* schritt) {
    if (haltepunkt) haltepunkt(schritt);
}

} // namespace core
