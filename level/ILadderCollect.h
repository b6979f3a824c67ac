#pragma once

// What a pickup offers its ladder to: true when the ladder was taken.
class ILadderCollect {
public:
    virtual bool TryAddLadder() = 0;

protected:
    ~ILadderCollect() = default;
};
