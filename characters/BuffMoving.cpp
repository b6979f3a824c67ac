/*
 * Steps the local height each frame and reverses at two limits measured from the height read in
 * Start.
 */
#include "characters/BuffMoving.h"

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

void BuffMoving::Start() {
    _startPos = GetTransform().LocalPosition();
}

void BuffMoving::Update() {
    Vector3 local = GetTransform().LocalPosition();
    float h = local.y;
    if (_moveDown) {
        if (h > _startPos.y) {
            h -= Time::DeltaTime() * MoveSpeed;
        } else {
            _moveDown = false;
        }
    } else {
        // With a start of 1 and a range of 0.5, climbing stops once the height is 1.5 or more.
        if (h < _startPos.y + MoveLocalPosY) {
            h += Time::DeltaTime() * MoveSpeed;
        } else {
            _moveDown = true;
        }
    }
    local.y = h;
    GetTransform().SetLocalPosition(local);
}
