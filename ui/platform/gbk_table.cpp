#include "ui/platform/gbk_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "ui/utf16.h"

namespace qorvel::ui::gbk_table {
namespace {

#include "gbk_table_data.inc"

constexpr int kFirstLead = 0x81, kLastLead = 0xFE, kFirstTrail = 0x40, kLastTrail = 0xFE;
constexpr std::size_t kTrails = kLastTrail - kFirstTrail + 1;
constexpr std::size_t kSingles = 0x80;  // bytes 80..FF alone
static_assert(std::size(kGbkDistances) == kSingles + (kLastLead - kFirstLead + 1) * kTrails);

// Both directions, unpacked once: 0 is no character, and no code (no character above ASCII).
struct Tables {
    std::array<char16_t, std::size(kGbkDistances)> decoded{};
    std::array<uint16_t, 0x10000> encoded{};
};

// Unpacked on the heap at first use, and kept: tables the compiler could work out while
// building would go into the program unpacked, several times the size of the distances.
const Tables& TheTables() {
    static const Tables* const tables = [] {
        auto* t = new Tables();
        uint16_t previous = 0;
        for (std::size_t i = 0; i < std::size(kGbkDistances); ++i) {
            if (kGbkDistances[i] == 0) continue;
            previous = static_cast<uint16_t>(previous + kGbkDistances[i]);
            t->decoded[i] = previous;
            t->encoded[previous] = static_cast<uint16_t>(
                i < kSingles ? 0x80 + i
                             : ((kFirstLead + (i - kSingles) / kTrails) << 8) |
                                   (kFirstTrail + (i - kSingles) % kTrails));
        }
        return t;
    }();
    return *tables;
}

}  // namespace

std::u16string Decode(std::string_view gbk) {
    const Tables& tables = TheTables();
    std::u16string text;
    text.reserve(gbk.size());
    std::size_t at = 0;
    while (at < gbk.size()) {
        const auto byte = static_cast<unsigned char>(gbk[at]);
        if (byte < 0x80) {
            text.push_back(byte);
            ++at;
            continue;
        }
        if (const char16_t single = tables.decoded[byte - 0x80]; single != 0) {
            text.push_back(single);
            ++at;
            continue;
        }
        if (byte >= kFirstLead && byte <= kLastLead && at + 1 < gbk.size()) {
            const auto trail = static_cast<unsigned char>(gbk[at + 1]);
            if (trail >= kFirstTrail && trail <= kLastTrail) {
                const char16_t pair = tables.decoded[kSingles + (byte - kFirstLead) * kTrails +
                                                     (trail - kFirstTrail)];
                if (pair != 0) {
                    text.push_back(pair);
                    at += 2;
                    continue;
                }
            }
        }
        // A byte that starts no character: "?" for it alone, and the next byte is read again
        // as a character of its own, as with iconv.
        text.push_back(u'?');
        ++at;
    }
    return text;
}

std::string Encode(std::u16string_view text) {
    const Tables& tables = TheTables();
    return EncodeBmpRuns(text, [&tables](std::u16string_view run, std::string& gbk) {
        for (const char16_t unit : run) {
            if (unit < 0x80) {
                gbk.push_back(static_cast<char>(unit));
                continue;
            }
            const uint16_t code = tables.encoded[unit];
            if (code == 0) {
                gbk.push_back('?');  // a character that GBK cannot hold
            } else if (code < 0x100) {
                gbk.push_back(static_cast<char>(code));
            } else {
                gbk.push_back(static_cast<char>(code >> 8));
                gbk.push_back(static_cast<char>(code & 0xFF));
            }
        }
    });
}

}  // namespace qorvel::ui::gbk_table
