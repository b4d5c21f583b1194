// Bytes as upper-case hex pairs, so that a failing comparison of GBK texts shows every byte.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qorvel::testing {

inline std::string Hex(std::string_view bytes) {
    std::string hex;
    for (const char c : bytes) {
        char part[4];
        std::snprintf(part, sizeof part, "%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        hex += part;
    }
    return hex;
}

}  // namespace qorvel::testing
