/*
 * Turns race results into text: a detailed JSON object for a whole record, and a short
 * space-separated line for its summary. Summarize condenses a record, SummaryText writes the
 * result and ParseSummaryText reads it back. Floats in both forms go through FixedText, so a value
 * that has been through text keeps three decimals at most.
 */
#include "sim/RaceRecord.h"

#include <cstdio>
#include <sstream>

// Fixed notation keeps the number of decimals constant: 2.5 becomes "2.500" and 0.0004 becomes
// "0.000".
std::string FixedText(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(value));
    return buffer;
}

namespace {

const char* OutcomeName(BotRecord::Outcome outcome) {
    switch (outcome) {
        case BotRecord::Outcome::Finished:
            return "finished";
        case BotRecord::Outcome::Fell:
            return "fell";
        // Leaves the switch for the shared return below, which also gives a value outside the enum
        // the name "climbing".
        case BotRecord::Outcome::Climbing:
            break;
    }
    return "climbing";
}

void WriteBot(std::ostream& out, const BotRecord& bot) {
    out << "{\"patterns\":\"" << bot.Patterns << "\",\"outcome\":\"" << OutcomeName(bot.End) << "\"";
    // The keys depend on the outcome: a finisher has time and place, a fallen bot time and row,
    // and a climbing bot neither, so readers must check outcome first.
    switch (bot.End) {
        case BotRecord::Outcome::Finished:
            out << ",\"time\":" << FixedText(bot.Time) << ",\"place\":" << bot.Place;
            break;
        case BotRecord::Outcome::Fell:
            out << ",\"time\":" << FixedText(bot.Time) << ",\"row\":" << bot.Row;
            break;
        case BotRecord::Outcome::Climbing:
            break;
    }
    out << ",\"idleMax\":" << FixedText(bot.IdleMax) << "}";
}

}  // namespace

std::string RaceToJson(const RaceRecord& r) {
    std::ostringstream out;
    out << "{\"race\":" << r.Index << ",\"seed\":" << r.Seed << ",\"difficulty\":" << r.Difficulty
        << ",\"skill\":" << FixedText(r.Skill) << ",\"columns\":" << r.Columns << ",\"cells\":" << r.Cells
        << ",\"bots\":" << r.Bots << ",\"place\":";
    // Places count from 1; zero or less means no place and is written as null.
    if (r.Place > 0) {
        out << r.Place;
    } else {
        out << "null";
    }
    out << ",\"fell\":" << (r.Fell ? "true" : "false") << ",\"fallRow\":";
    if (r.Fell) {
        out << r.FallRow << ",\"fallHeight\":" << FixedText(r.FallHeight);
    } else {
        out << "null,\"fallHeight\":null";
    }
    out << ",\"podiumTimes\":[";
    for (std::size_t i = 0; i < r.PodiumTimes.size(); ++i) {
        // The comma goes before every element but the first, so an empty list gives [] and two
        // times give [41.500,43.250].
        out << (i ? "," : "") << FixedText(r.PodiumTimes[i]);
    }
    out << "],\"raceLength\":" << FixedText(r.RaceLength) << ",\"raceEnd\":" << FixedText(r.RaceEnd)
        << ",\"timedOut\":" << (r.TimedOut ? "true" : "false") << ",\"coins\":" << r.Coins
        << ",\"points\":" << r.Points << ",\"rating\":" << r.Rating << ",\"botsFell\":" << r.BotsFell
        << ",\"botIdleMax\":[";
    for (std::size_t i = 0; i < r.BotRecords.size(); ++i) {
        out << (i ? "," : "") << FixedText(r.BotRecords[i].IdleMax);
    }
    out << "],\"botRecords\":[";
    for (std::size_t i = 0; i < r.BotRecords.size(); ++i) {
        out << (i ? "," : "");
        WriteBot(out, r.BotRecords[i]);
    }
    out << "],\"frames\":" << r.Frames << "}";
    return out.str();
}

RaceSummary Summarize(const RaceRecord& r) {
    RaceSummary s;
    s.Place = r.Place;
    s.Fell = r.Fell;
    s.RaceLength = r.RaceLength;
    s.Coins = r.Coins;
    s.SimulatedSeconds = r.SimulatedSeconds;
    s.Difficulty = r.Difficulty;
    s.Skill = r.Skill;
    s.TimedOut = r.TimedOut;
    for (const BotRecord& bot : r.BotRecords) {
        // Keeps the longest idle time of any bot: 1.2, 3.4 and 2.0 give 3.4.
        s.BotIdleMax = bot.IdleMax > s.BotIdleMax ? bot.IdleMax : s.BotIdleMax;
        s.BotsClimbing += bot.End == BotRecord::Outcome::Climbing ? 1 : 0;
    }
    return s;
}

// The field order is a contract with ParseSummaryText, which reads by position; add or move a
// field in both. Flags are written as 1 or 0, so a second place without a fall starts with "2 0".
std::string SummaryText(const RaceSummary& s) {
    std::ostringstream out;
    out << s.Place << ' ' << (s.Fell ? 1 : 0) << ' ' << FixedText(s.RaceLength) << ' ' << s.Coins << ' '
        << FixedText(s.SimulatedSeconds) << ' ' << s.Difficulty << ' ' << FixedText(s.Skill) << ' '
        << FixedText(s.BotIdleMax) << ' ' << s.BotsClimbing << ' ' << (s.TimedOut ? 1 : 0);
    return out.str();
}

// Reading stops at the first value that does not parse, and the fields after it keep their
// defaults. The text "3 1" sets Place to 3 and Fell to true and leaves the other numbers
// untouched.
RaceSummary ParseSummaryText(const std::string& text) {
    std::istringstream in(text);
    RaceSummary s;
    int fell = 0;
    int timedOut = 0;
    in >> s.Place >> fell >> s.RaceLength >> s.Coins >> s.SimulatedSeconds >> s.Difficulty >> s.Skill >>
        s.BotIdleMax >> s.BotsClimbing >> timedOut;
    s.Fell = fell != 0;
    s.TimedOut = timedOut != 0;
    return s;
}
