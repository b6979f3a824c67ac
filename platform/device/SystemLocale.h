#pragma once

#include <functional>
#include <string>
#include <vector>

// The languages the device's user prefers, best first, as codes such as "ru_RU", "pt-BR" or "de".
// The backend that can ask the system installs the source; without one the list is empty.
// Main thread only.
class SystemLocale {
public:
    using Source = std::function<std::vector<std::string>()>;

    static std::vector<std::string> Preferred();
    // nullptr removes the source.
    static void SetSource(Source source);
    static void Reset() { SetSource(nullptr); }
};
