// The options of the benchmarks that take only counts: "--name N" pairs, N a whole number above
// zero, each handed to the setter of its name.
#pragma once

#include <charconv>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <utility>

namespace veld::bench {

using CountSetter = std::pair<std::string_view, std::function<void(std::size_t)>>;

// False for an unknown name, a value that is not a number above zero, or a name without one.
inline bool readCountOptions(int argc, char** argv, std::initializer_list<CountSetter> setters) {
    if (argc % 2 == 0) return false;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i], text = argv[i + 1];
        std::size_t value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size() || value == 0) return false;
        const CountSetter* setter = nullptr;
        for (const CountSetter& s : setters)
            if (s.first == option) setter = &s;
        if (!setter) return false;
        setter->second(value);
    }
    return true;
}

}  // namespace veld::bench
