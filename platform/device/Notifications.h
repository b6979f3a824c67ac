#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Local notifications: channels, scheduling and cancelling. On a phone they go to the system's
// notification service; on the desktop the schedule is kept as JSON in the data folder
// ("notifications.json") and every change is logged, so a tester can see what a player would get.
class Notifications {
public:
    struct Channel {
        std::string Id;
        std::string Name;
        // 3 is the system's default importance.
        int Importance = 3;
        std::string Description;
    };

    struct Scheduled {
        int Id = 0;
        std::string ChannelId;
        std::string Title;
        std::string Text;
        std::string SmallIcon;
        // When it fires: seconds since 1970-01-01 UTC, and the same moment as local wall-clock text.
        std::int64_t FireTimeUnix = 0;
        std::string FireTimeLocal;
    };

    static void RegisterChannel(const Channel& channel);
    // Drops every scheduled notification.
    static void CancelAll();
    // Schedules one notification on a registered channel to fire delaySeconds from now. Returns its
    // id, or 0 (with an error line) when the channel was never registered.
    static int Schedule(const std::string& channelId, const std::string& title, const std::string& text,
                        const std::string& smallIcon, std::int64_t delaySeconds);

    static const std::vector<Channel>& Channels();
    static const std::vector<Scheduled>& Pending();
    // Where the desktop schedule is written.
    static std::string SchedulePath();

    // Forgets channels and the schedule in memory (tests); the file is left alone.
    static void Reset();
};
