/*
 * Fills free records of the enemy, part, missile and bullet pools with the starting values of new
 * objects. Enemies, missiles and bullets derive their view position from the caller's map point,
 * so the camera has to be in place before a spawn. Parts copy both positions from their owner and
 * are entered in its back or front list. A full pool gives null, -1 or, for missiles, nothing at
 * all, and callers have to cope with that.
 */
#include "core/spawn.h"

#include "core/balance.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/view.h"

namespace {

// An aim when direction < 0, then the truncating remainder of a turn.
int32_t SpawnDirection(int32_t direction, double x, double y) {
    if (direction < 0) direction = ComputeAngle(x, y, GetTargetMapX(), GetTargetMapY());
    return direction % ANGLE_UNITS;
}

// Common body of AttachBackPart and AttachFrontPart. A listSlot outside the list returns before a
// part is made and leaves the owner running; a full pool is the failure that sets its state to 0.
int32_t AttachPart(bool back, int16_t listSlot, int16_t kind, Enemy& owner, double offsetX, double offsetY,
                   int32_t angle, EnemyPart* parentPart, int16_t subtype) {
    if (listSlot < 0 || listSlot >= ENEMY_PART_LIST_SIZE) return -1;
    const int32_t index = CreateEnemyPart(listSlot, kind, offsetX, offsetY, angle, parentPart, subtype,
                                          back ? 1 : 0, owner);
    if (index < 0) {
        owner.state = 0;  // no enemy runs without a part it expects
        return -1;
    }
    int16_t* list = back ? owner.backParts : owner.frontParts;
    int16_t& count = back ? owner.backPartCount : owner.frontPartCount;
    list[listSlot] = static_cast<int16_t>(index);
    // The count is one past the highest filled slot, not a number of parts: in an empty list slot
    // 5 gives 6, and slot 2 filled later leaves it at 6. Readers must skip the gaps.
    if (count < listSlot + 1) count = static_cast<int16_t>(listSlot + 1);
    if (back) enemyParts[index].brightness = 192;  // back parts are drawn darker
    return index;
}

}  // namespace

Enemy* SpawnEnemy(int16_t startOffset, int32_t spawnCode, int32_t direction, Enemy* parent, int32_t spawnParamA,
                  int32_t spawnParamB, int16_t subtype, double mapX, double mapY) {
    Enemy* e = AllocEnemy(startOffset, spawnCode);
    if (!e) return nullptr;
    e->mapX = mapX;
    e->mapY = mapY;
    e->viewX = ConvertX(CONVERT_MAP_TO_VIEW, mapX);
    e->viewY = ConvertY(CONVERT_MAP_TO_VIEW, mapY);
    const int32_t dir = SpawnDirection(direction, mapX, mapY);
    e->heading = dir;
    e->angle = static_cast<int16_t>(dir);
    e->drawMargin = 32.0;
    e->spawnParamA = spawnParamA;
    e->spawnParamB = spawnParamB;
    e->subtype = subtype;
    e->parent = parent;
    if (parent) {
        e->velX = mapX;
        e->velY = mapY;
    }
    return e;
}

Enemy* SpawnEnemyFromSplitCode(int32_t baseCode, int32_t kind, int16_t startOffset, int32_t direction,
                               Enemy* parent, int32_t spawnParamA, int32_t spawnParamB, int16_t subtype,
                               double mapX, double mapY) {
    // Kinds under base codes 0 and 32 are stored 24 higher, so that is taken off again: kind 30
    // gives code 6 with base 0 and 38 with base 32, but 94 with base 64.
    const int32_t code = (baseCode == 0 || baseCode == 32) ? kind - 24 + baseCode : kind + baseCode;
    return SpawnEnemy(startOffset, code, direction, parent, spawnParamA, spawnParamB, subtype, mapX, mapY);
}

// Takes the first record whose kind is negative, the mark of a free one. A negative kind passed in
// would leave the new missile looking free to the next call.
void SpawnEnemyMissile(int32_t kind, double mapX, double mapY, double direction) {
    if (stageCleared == 1) return;
    const int32_t dir = TruncateToShort(direction);
    for (EnemyMissile& m : enemyMissiles) {
        if (m.kind >= 0) continue;
        ResetEnemyMissile(m);
        m.state = 1;
        m.kind = kind;
        m.mapX = mapX;
        m.mapY = mapY;
        m.viewX = ConvertX(CONVERT_MAP_TO_VIEW, mapX);
        m.viewY = ConvertY(CONVERT_MAP_TO_VIEW, mapY);
        m.direction = SpawnDirection(dir, mapX, mapY);
        m.offViewMargin = -1.0;
        m.drawMargin = 32.0;
        return;
    }
}

// Makes the part but enters it in no list; AttachPart does that with the index returned. The
// offsets are only stored: the part starts exactly on its owner's position.
int32_t CreateEnemyPart(int16_t listSlot, int16_t kind, double offsetX, double offsetY, int32_t angle,
                        EnemyPart* parentPart, int16_t subtype, uint8_t inBackList, Enemy& owner) {
    int32_t index = -1;
    EnemyPart* p = FindFreeEnemyPart(index);
    if (!p) return -1;
    ResetEnemyPart(*p);
    p->kind = kind;
    p->state = 1;
    p->viewX = owner.viewX;
    p->viewY = owner.viewY;
    p->mapX = owner.mapX;
    p->mapY = owner.mapY;
    p->parentPart = parentPart;
    p->listSlot = listSlot;
    p->offsetX = offsetX;
    p->offsetY = offsetY;
    p->owner = &owner;
    p->angle = angle;
    p->aimAngle = angle;
    p->drawMargin = 32.0;
    p->ownerSlot = owner.slot;
    p->frame = subtype;
    p->inBackList = inBackList;
    return index;
}

int32_t AttachBackPart(int16_t listSlot, int16_t kind, Enemy& owner, double offsetX, double offsetY, int32_t angle,
                       EnemyPart* parentPart, int16_t subtype) {
    return AttachPart(true, listSlot, kind, owner, offsetX, offsetY, angle, parentPart, subtype);
}

int32_t AttachFrontPart(int16_t listSlot, int16_t kind, Enemy& owner, double offsetX, double offsetY,
                        int32_t angle, EnemyPart* parentPart, int16_t subtype) {
    return AttachPart(false, listSlot, kind, owner, offsetX, offsetY, WrapAngleShort(angle), parentPart, subtype);
}

// Returns null after a stage clear, too far off view or with both ranges full; SetEnemyBulletOwner
// accepts that null, so the calls can be chained. A negative direction is wrapped as an angle here
// and does not aim.
EnemyBullet* SpawnEnemyBullet(int32_t kind, int16_t highRangeFirst, uint8_t unscaled, uint8_t forced,
                              int32_t balanceColumn, double mapX, double mapY, double speed, double direction,
                              double margin) {
    if (stageCleared == 1 && kind != BULLET_KIND_DEBRIS && !forced) return nullptr;
    const int16_t dir = WrapAngleShort(TruncateToShort(direction));
    const double baseSpeed = speed;
    // A scaled bullet also has its speed doubled, an unscaled one keeps the caller's value;
    // baseSpeed holds that value in both cases.
    if (!unscaled) speed = 2 * ScaleSpeedByDifficulty(speed, balanceColumn);
    if (margin >= 0 && IsOffView(mapX, mapY, margin, -1.0)) return nullptr;

    int16_t index = -1;
    EnemyBullet* b = nullptr;
    // Both orders search the whole pool, so the flag only sets a preference. It can show on
    // screen, as the high range is drawn after the low one.
    if (highRangeFirst) {
        b = FindFreeEnemyBullet(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE, index);
        if (!b) b = FindFreeEnemyBullet(0, ENEMY_BULLET_LOW_END, index);
    } else {
        b = FindFreeEnemyBullet(0, ENEMY_BULLET_LOW_END, index);
        if (!b) b = FindFreeEnemyBullet(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE, index);
    }
    if (!b) return nullptr;

    ResetEnemyBullet(*b);
    b->slot = index;
    b->angle = dir;
    b->drawAngle = dir;
    b->state = 1;
    b->mapX = mapX;
    b->mapY = mapY;
    b->viewX = ConvertX(CONVERT_MAP_TO_VIEW, mapX);
    b->viewY = ConvertY(CONVERT_MAP_TO_VIEW, mapY);
    b->velX = cosTable[dir] * speed;
    b->velY = sinTable[dir] * speed;
    b->hitRadius[0] = 2;
    b->kind = kind;
    b->frame = 4;
    b->frameCount = 0;
    b->speed = speed;
    b->baseSpeed = baseSpeed;
    // The margin has a second use as removal distance, but only from 1000 up: 1500 is kept, while
    // 32 or -1 gives 64.
    b->removeMargin = margin >= 1000 ? margin : 64.0;
    b->size = 16.0;
    b->originViewX = b->viewX;
    b->originViewY = b->viewY;
    b->originMapX = mapX;
    b->originMapY = mapY;
    b->originAngle = dir;
    return b;
}

EnemyBullet* SetEnemyBulletOwner(EnemyBullet* bullet, EnemyPart& owner, int32_t flags, double offsetX,
                                 double offsetY) {
    if (!bullet) return nullptr;
    bullet->owner = &owner;
    bullet->muzzleOffsetX = offsetX;
    bullet->muzzleOffsetY = offsetY;
    bullet->counterA = flags;
    return bullet;
}
