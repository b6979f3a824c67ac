#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bots/LadderGridCells.h"
#include "platform/core/Vector2Int.h"

// Shortest routes over the ladder cells of a grid, for one bot. Unit steps: up and down into
// ladder cells, sideways (columns wrap) into a ladder cell only when the cell above the current
// one is a ladder; the start counts whatever it holds.
//
// The flood works on vertical ladder runs instead of cells. Inside a run every cell is reached from
// its neighbours above and below, so a run's distances are the lower envelope of a few sources
// (row, distance): d(y) = min(source distance + |y - source row|). A source spreads sideways to the
// nearest row of each overlapping run beside it (every other row of the overlap is farther by
// exactly the vertical steps).
//
// Sources are settled in order of their estimate: distance plus rows still to go to the target's
// row, which no route can beat (a step changes the row by at most one). A source settled at its
// estimate has its exact distance, and once every estimate up to the target's distance is settled,
// every cell that could lie on a shortest route to the target holds its exact distance, which is
// all the route needs. Searches aiming at the same row (all the top-row targets of a climb) share
// the order; another row re-sorts what waits. The flood stops once the target's distance is final
// and is resumed by the next search from the same start, so one flood per (start cell, grid
// version, cap) answers every search from that start; buffers are reused, and a search answered
// from the kept flood allocates only its result.
class BotRouteFlood {
public:
    // The route from target back to start, both ends included (steps + 1 cells): at each cell the
    // predecessor one step nearer the start is taken above, then below, then left, then right.
    // Empty when the start or the target lies outside the grid or the target cannot be reached in
    // at most maxSteps steps.
    std::vector<Vector2Int> GetPath(const LadderGridCells& grid, const Vector2Int& start,
                                    const Vector2Int& target, int maxSteps = INT_MAX);

    // Distance in steps from start to target, or −1 when it cannot be reached (same rules).
    int Distance(const LadderGridCells& grid, const Vector2Int& start, const Vector2Int& target,
                 int maxSteps = INT_MAX);

    // Drops the kept flood; the next search floods again.
    void Forget() { _grid = nullptr; }

private:
    struct Source {
        std::int32_t Row;
        std::int32_t Steps;
        std::int32_t Next;
    };
    // A source waiting in the bucket of its estimate; the estimate less the rows to the aim gives
    // its distance.
    struct Pending {
        std::int32_t Run;
        std::int32_t Row;
        std::int32_t Next;
    };

    // Starts a new flood from startIndex, its estimates aiming at aimRow.
    void Flood(const LadderGridCells& grid, int startIndex, int maxSteps, int aimRow);
    // Aims the estimates of everything waiting at row.
    void Aim(int row);
    // Settles sources until the target cell's distance is final or the flood has run out.
    void Settle(int targetIndex);
    // The bucket count for waiting estimates spread over span and what settling adds to them.
    std::size_t BucketCount(int span) const;
    void Push(int run, int row, int steps);
    // The run's distance at row; kUnreached or more while no source reaches it.
    [[gnu::always_inline]] inline int Envelope(int run, int row) const;
    // The lower of best and the distances at row of the chain of sources from at.
    static int ChainEnvelope(const Source* chain, std::int32_t at, int row, int best);
    // The distance of the cell at index (on the given row) after the flood, or −1.
    [[gnu::always_inline]] inline int Label(int index, int row) const;

    const LadderGridCells* _grid = nullptr;
    const LadderGridCells::RunTable* _runs = nullptr;
    std::uint64_t _version = 0;
    int _startIndex = -1;
    int _maxSteps = 0;
    int _stride = 0;
    int _height = 0;
    // Farther than any route, and far enough from INT_MAX to add a column's height to it.
    static constexpr int kUnreached = 1 << 29;
    // Per run, its first settled source (Steps kUnreached while none), and through Next the chain
    // of the others in _sources.
    std::vector<Source> _firstSource;
    std::vector<Source> _sources;
    // Sources waiting to be settled, in buckets by estimate modulo the bucket count (a power of
    // two larger than the spread of the waiting estimates). _pending only grows, so a kept flood
    // reuses it; _pendingCount entries are in use. _spare takes the buckets while Aim re-sorts.
    std::vector<Pending> _pending;
    std::int32_t _pendingCount = 0;
    std::vector<std::int32_t> _buckets;
    std::vector<std::int32_t> _spare;
    int _bucketMask = 0;
    int _waiting = 0;
    // The first estimate whose bucket is not settled yet, and the row the estimates aim at.
    int _level = 0;
    int _aimRow = 0;
};
