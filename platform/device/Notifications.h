#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class NotificationSink;

// Local notifications: channels, scheduling and cancelling, kept here and handed to a sink. On a
// phone the sink is the system's notification service; the default one, for desktops and the
// browser, keeps the schedule as JSON in the data folder ("notifications.json"). Every change is
// logged, so a tester can see what a player would get.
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

    // Installs where the channels and the schedule go; nullptr brings back the JSON file. Returns
    // the previous sink (nullptr for the file).
    static std::shared_ptr<NotificationSink> SetSink(std::shared_ptr<NotificationSink> sink);

    // Forgets channels and the schedule in memory and the sink (tests); the file is left alone.
    static void Reset();
};

// Where notifications end up. Main thread only; a sink must not call back into Notifications.
class NotificationSink {
public:
    virtual ~NotificationSink() = default;
    virtual void ChannelRegistered(const Notifications::Channel& channel) = 0;
    // The whole schedule after each change (a cancel-all gives an empty one).
    virtual void ScheduleChanged(const std::vector<Notifications::Scheduled>& pending) = 0;
};
