#pragma once

#include <memory>
#include <string>
#include <vector>

// The publisher's level progression: a handle per level with start, complete and failed reports.
// No publisher service is linked on the desktop, so every report is logged and kept in Reports
// for tests and the simulator.
class Progression {
public:
    class Level {
    public:
        explicit Level(int levelNumber) : _levelNumber(levelNumber) {}
        void Start() { Report("start"); }
        void Complete() { Report("complete"); }
        void Failed() { Report("failed"); }
        int LevelNumber() const { return _levelNumber; }

    private:
        void Report(const char* what);
        int _levelNumber;
    };

    static std::shared_ptr<Level> GetLevel(int levelNumber) { return std::make_shared<Level>(levelNumber); }
    // "start 3", "complete 3", ... in report order.
    static const std::vector<std::string>& Reports();
    static void Reset();
};
