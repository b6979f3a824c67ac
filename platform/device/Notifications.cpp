/*
 * Keeps the registered channels and the pending notifications in one process-wide state, and
 * passes each change of the schedule on as a whole. Schedule accepts only a channel that was
 * registered before, so registration has to come first. Schedule and CancelAll both end in
 * Changed, which gives the full pending list either to the installed sink or, without one, to a
 * JSON file that is rewritten each time. Nothing here reads that file back, so the schedule in
 * memory starts empty in each process.
 */
#include "platform/device/Notifications.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/SaveWriter.h"

namespace {

struct State {
    std::vector<Notifications::Channel> Channels;
    std::vector<Notifications::Scheduled> Pending;
    // Starts at 1 because Schedule returns 0 for a refusal. Ids are not reused after CancelAll;
    // only Reset starts them again.
    int NextId = 1;
    std::shared_ptr<NotificationSink> Sink;
};

// Built on first use and never deleted, so it can still be reached while other statics are being
// destroyed.
State& Current() {
    static State* state = new State();
    return *state;
}

std::string LocalText(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&time, &local);
    // The format gives 19 characters for a four-digit year, which fits with its terminator.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

void WriteSchedule(const std::vector<Notifications::Scheduled>& pending) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Notifications::Scheduled& n : pending) {
        list.push_back({{"Id", n.Id},
                        {"ChannelId", n.ChannelId},
                        {"Title", n.Title},
                        {"Text", n.Text},
                        {"SmallIcon", n.SmallIcon},
                        {"FireTimeUnix", n.FireTimeUnix},
                        {"FireTimeLocal", n.FireTimeLocal}});
    }
    SaveWriter::Write(Notifications::SchedulePath(), list.dump(4), [](const std::string& error) {
        Log::Warning("Notifications: the schedule could not be written: " + error);
    });
}

// The sink replaces the file: while one is installed, the JSON is not written.
void Changed() {
    State& state = Current();
    if (state.Sink) {
        state.Sink->ScheduleChanged(state.Pending);
    } else {
        WriteSchedule(state.Pending);
    }
}

}  // namespace

void Notifications::RegisterChannel(const Channel& channel) {
    State& state = Current();
    for (Channel& known : state.Channels) {
        if (known.Id == channel.Id) {
            // Ids stay unique: a known one is overwritten in place and keeps its position, without
            // a log line or a sink call.
            known = channel;
            return;
        }
    }
    state.Channels.push_back(channel);
    Log::Info("Notifications: channel \"" + channel.Id + "\" registered");
    if (state.Sink) {
        state.Sink->ChannelRegistered(channel);
    }
}

void Notifications::CancelAll() {
    State& state = Current();
    const bool had = !state.Pending.empty();
    state.Pending.clear();
    if (had) {
        Log::Info("Notifications: every scheduled notification cancelled");
    }
    // Runs even when nothing was pending, so that a file left by an earlier run is replaced with
    // an empty list.
    Changed();
}

int Notifications::Schedule(const std::string& channelId, const std::string& title, const std::string& text,
                            const std::string& smallIcon, std::int64_t delaySeconds) {
    State& state = Current();
    bool known = false;
    for (const Channel& channel : state.Channels) {
        known = known || channel.Id == channelId;
    }
    if (!known) {
        Log::Error("Notifications: channel \"" + channelId +
                   "\" is not registered; register it before scheduling");
        return 0;
    }
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    Scheduled scheduled;
    scheduled.Id = state.NextId++;
    scheduled.ChannelId = channelId;
    scheduled.Title = title;
    scheduled.Text = text;
    scheduled.SmallIcon = smallIcon;
    scheduled.FireTimeUnix = now + delaySeconds;
    // The text is fixed now, in the current time zone; a later zone change does not alter it.
    scheduled.FireTimeLocal = LocalText(scheduled.FireTimeUnix);
    state.Pending.push_back(scheduled);
    Log::Info("Notifications: \"" + title + "\" scheduled for " + scheduled.FireTimeLocal);
    Changed();
    return scheduled.Id;
}

const std::vector<Notifications::Channel>& Notifications::Channels() {
    return Current().Channels;
}

const std::vector<Notifications::Scheduled>& Notifications::Pending() {
    return Current().Pending;
}

std::string Notifications::SchedulePath() {
    return DataFolder::Path() + "/notifications.json";
}

// Only swaps the pointer. The new sink is not called here; it first gets the schedule with the
// next change.
std::shared_ptr<NotificationSink> Notifications::SetSink(std::shared_ptr<NotificationSink> sink) {
    std::shared_ptr<NotificationSink> previous = std::move(Current().Sink);
    Current().Sink = std::move(sink);
    return previous;
}

void Notifications::Reset() {
    Current() = State();
}
