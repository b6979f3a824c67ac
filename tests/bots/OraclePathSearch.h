/*
 * Finds a route with the fewest steps by flooding outward from the start and then reading the
 * weights back from the target. GetPath fills the node map on its first call and keeps it, so an
 * instance is tied to the size it was built with, while the weights last for one search only.
 * CheckMoveOnCell does the labelling beyond the start cell and collects the next frontier. The
 * route comes out target first and start last, and is empty when there is none.
 */
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/Vector2Int.h"

// The reference route search for the tests: a plain dictionary of nodes, every weight reset per
// search, a new frontier list per level, stopping as soon as the target is labelled and walking
// the labels back. Slow on purpose; the game's searcher must return exactly its routes.
//
// Grid: Width(), Height() and GetElement(position) whose Cell compares with Grid's ladder value.
// Cells are read through the grid at every test, never copied, so placed ladders count at once.
template <class Grid>
class OraclePathSearch {
public:
    // The grid is held by reference and must outlive the search. The iteration cap equals the
    // number of cells, which no flood can exceed in depth.
    OraclePathSearch(const Grid& grid, int ladderCount, int heightSegments)
        : _grid(grid),
          _ladderCount(ladderCount),
          _heightSegments(heightSegments),
          _maxtIterations(ladderCount * heightSegments) {}

    std::vector<Vector2Int> GetPath(const Vector2Int& start, const Vector2Int& targetPosition) {
        if (_map.empty()) {
            PrepareMap();
        }
        auto targetEntry = _map.find(targetPosition);
        // The map holds in-grid cells only, so a start or target outside ends here before any
        // weight is touched.
        if (targetEntry == _map.end() || _map.find(start) == _map.end()) {
            return {};
        }
        for (auto& [position, node] : _map) {
            node.Weight = INT_MAX;
        }
        LadderNumber& target = targetEntry->second;
        std::vector<PathPoint> frontier{PathPoint(start, 0)};
        // The start is labelled without asking whether it is a ladder. If it is also the target,
        // the flood stops after its first point and the route is that single cell.
        _map.at(start).Weight = 0;
        if (_maxtIterations >= 1) {
            int level = 0;
            while (true) {
                std::vector<PathPoint> next;
                for (const PathPoint& point : frontier) {
                    const int x = point.Position.x;
                    const int y = point.Position.y;
                    const int w = _map.at(point.Position).Weight;
                    const Vector2Int left = FixCoordination({x - 1, y});
                    const Vector2Int right = FixCoordination({x + 1, y});
                    // Rows do not wrap, unlike columns. Without these bounds CheckMoveOnCell would
                    // look up a missing cell, and at() would throw.
                    if (y + 1 < _heightSegments) {
                        CheckMoveOnCell({x, y + 1}, w, next);
                    }
                    if (y - 1 >= 0) {
                        CheckMoveOnCell({x, y - 1}, w, next);
                    }
                    // A sideways step needs a ladder in the cell above the current one as well as
                    // in the cell it leads to. The top row has nothing above it, so no sideways
                    // step starts there.
                    auto above = _map.find(Vector2Int{x, y + 1});
                    if (above != _map.end() && IsLadder(above->second)) {
                        CheckMoveOnCell(left, w, next);
                        CheckMoveOnCell(right, w, next);
                    }
                    // Stopping in the middle of a frontier loses nothing: cells one step nearer to
                    // the start than the target are all labelled by now, and the walk back needs
                    // no others.
                    if (target.Weight != INT_MAX) {
                        break;
                    }
                }
                if (next.empty() || target.Weight != INT_MAX) {
                    break;
                }
                ++level;
                if (level >= _maxtIterations) {
                    break;
                }
                frontier = next;
            }
        }
        if (target.Weight == INT_MAX) {
            return {};
        }
        std::vector<Vector2Int> result{targetPosition};
        Vector2Int current = targetPosition;
        // Each round looks for a neighbour whose weight is one lower. A target of weight 5
        // straight above its start gives six cells, from weight 5 down to 0.
        for (int k = target.Weight - 1; k >= 0; --k) {
            // Where several neighbours fit, the first one wins: above, below, left, right. This
            // order decides which of several equally short routes is returned, so changing it
            // changes the reference.
            const Vector2Int candidates[4] = {{current.x, current.y + 1},
                                              {current.x, current.y - 1},
                                              FixCoordination({current.x - 1, current.y}),
                                              FixCoordination({current.x + 1, current.y})};
            Vector2Int chosen = current;
            for (const Vector2Int& candidate : candidates) {
                auto found = _map.find(candidate);
                if (found != _map.end() && found->second.Weight == k) {
                    chosen = candidate;
                    break;
                }
            }
            result.push_back(chosen);
            current = chosen;
        }
        return result;
    }

private:
    struct PositionHash {
        std::size_t operator()(const Vector2Int& p) const {
            // The unsigned cast keeps a negative y in the low half; sign extension would otherwise
            // flip the bits that hold x.
            return std::hash<long long>()((static_cast<long long>(p.x) << 32) ^ static_cast<unsigned>(p.y));
        }
    };
    struct LadderNumber {
        Vector2Int Position;
        int Weight;
        Vector2Int Cell;  // where the grid keeps the cell; read through the grid each time
    };
    struct PathPoint {
        PathPoint(const Vector2Int& position, int laddersExpended)
            : Position(position), LaddersExpended(laddersExpended) {}
        Vector2Int Position;
        int LaddersExpended;
    };

    bool IsLadder(const LadderNumber& node) const {
        const auto element = _grid.GetElement(node.Cell);
        return element.Cell == decltype(element.Cell)::Ladder;
    }

    // Wraps a value that has left the range by one step: with a cap of 6, 6 becomes 0 and -1
    // becomes 5. It shifts by one cap at most, so values further out would stay outside.
    static int CheckPositionValue(int value, int cap) {
        if (value >= 0 && value <= cap - 1) {
            return value;
        }
        return value - cap * (value >= 0 ? 1 : -1);
    }
    Vector2Int FixCoordination(Vector2Int position) const {
        return {CheckPositionValue(position.x, _ladderCount),
                CheckPositionValue(position.y, _heightSegments)};
    }

    void PrepareMap() {
        for (int x = 0; x < _ladderCount; ++x) {
            for (int y = 0; y < _heightSegments; ++y) {
                _map.emplace(Vector2Int{x, y}, LadderNumber{{x, y}, INT_MAX, {x, y}});
            }
        }
    }

    void CheckMoveOnCell(const Vector2Int& targetPosition, int currentWeight, std::vector<PathPoint>& list) {
        LadderNumber& node = _map.at(targetPosition);
        const bool isCanCreateNewLadder = false;
        const bool allowed = IsLadder(node) || isCanCreateNewLadder;
        // The strict comparison keeps a labelled cell from being labelled again, so each cell
        // joins a frontier at most once per search.
        if (allowed && currentWeight + 1 < node.Weight) {
            node.Weight = currentWeight + 1;
            list.push_back(PathPoint(targetPosition, 0));
        }
    }

    const Grid& _grid;
    int _ladderCount;
    int _heightSegments;
    int _maxtIterations;
    std::unordered_map<Vector2Int, LadderNumber, PositionHash> _map;
};
