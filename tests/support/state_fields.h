/*
 * Lets a visitor walk a record's values without touching its raw bytes, so padding never reaches
 * the state hash. Each record type has its own overload, chosen by the type of the argument, and
 * ValueHash in state_hash.cpp calls it with itself as the visitor. The visitor is used as one
 * lvalue throughout, so its running hash carries from field to field and on into the next record.
 * That makes the order of calls part of the result: swapping two fields changes the digests that
 * committed stage runs are held to, even though a recording and its playback in one build would
 * still agree.
 */
#pragma once
// Every field of the records the state hash takes value by value, in the
// order they are declared: VisitFields(record, visit) calls visit(field) on
// each one, an array as a whole. A field added to a record without a line
// here leaves a gap in the layout that StateHash.EveryFieldOfEveryRecordIsHashed
// finds.
#include "core/effects.h"
#include "core/hud.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/records.h"
#include "core/weapons.h"

// Enemies come here through HashRecordsInUse, which skips a record only when its kind is below 0
// and its state is 0. A record with kind -1 and state 2 is therefore still visited. That filter
// reads kind and state by name, apart from the visits below.
template <typename Visit>
void VisitFields(const Enemy& e, Visit&& v) {
  // No field is left out for seeming to matter only to drawing: a difference in flash or scale
  // changes the hash as surely as one in hp.
  v(e.parent); v(e.coordMode); v(e.prevMapX); v(e.prevMapY); v(e.viewX); v(e.viewY); v(e.mapX); v(e.mapY);
  v(e.velX); v(e.velY); v(e.yOffset); v(e.footY); v(e.airborne); v(e.wasAirborne); v(e.kindWord);
  v(e.standingOn); v(e.hitRadius); v(e.hitOffsetX); v(e.hitOffsetY); v(e.boxHalfWidth); v(e.boxTop);
  v(e.boxBottom); v(e.probeHalfWidth); v(e.solid); v(e.specialHitCircles); v(e.wipeExempt); v(e.state);
  v(e.frameCount); v(e.fireCount); v(e.fireCooldown); v(e.hp); v(e.maxHp); v(e.spawnParamA); v(e.spawnParamB);
  v(e.score); v(e.kind); v(e.heading); v(e.angle); v(e.angleOffset); v(e.groundAngle); v(e.subtype);
  v(e.facing); v(e.facing6); v(e.facingTarget); v(e.brightness); v(e.speed); v(e.phase); v(e.walkDir);
  v(e.prevWalkDir); v(e.blockedDir); v(e.wallSide); v(e.endedAirborne); v(e.prevWallLeft); v(e.prevWallRight);
  v(e.wallLeft); v(e.wallRight); v(e.counterA); v(e.counterB); v(e.counterC); v(e.counterD); v(e.auxA);
  v(e.auxB); v(e.auxC); v(e.auxD); v(e.hitMode); v(e.drawMargin); v(e.removeMargin); v(e.flash);
  v(e.blendMode); v(e.blendParam); v(e.scale); v(e.platformPrevX); v(e.platformPrevY); v(e.inBossGroup);
  v(e.timeLimit); v(e.frameAccum); v(e.hitSoundType); v(e.backPartCount); v(e.frontPartCount); v(e.backParts);
  v(e.frontParts); v(e.historyA); v(e.historyB); v(e.slot); v(e.solidSlot);
}

// A pointer field is handed over as the pointer and not followed here, so linked records are not
// hashed again through each other. ValueHash folds the pool slot instead: -1 for null, -2 for an
// address outside the pool. A pointer type it has no overload for does not compile.
template <typename Visit>
void VisitFields(const EnemyPart& p, Visit&& v) {
  v(p.owner); v(p.parentPart); v(p.prevMapX); v(p.prevMapY); v(p.viewX); v(p.viewY); v(p.mapX); v(p.mapY);
  v(p.offsetX); v(p.offsetY); v(p.yOffset); v(p.recoil); v(p.hitRadius); v(p.hitOffsetX); v(p.hitOffsetY);
  v(p.boxHalfWidth); v(p.boxTop); v(p.boxBottom); v(p.state); v(p.placed); v(p.listSlot); v(p.ownerSlot);
  v(p.frameCount); v(p.fireCount); v(p.fireCooldown); v(p.hp); v(p.maxHp); v(p.score); v(p.kind);
  v(p.aimAngle); v(p.angle); v(p.workAngle); v(p.footLifted); v(p.footWasLifted); v(p.footLift);
  v(p.blendMode); v(p.blendParam); v(p.scale); v(p.frame); v(p.inBackList); v(p.facing);
  v(p.showWhileTurning); v(p.brightness); v(p.brightnessOverride); v(p.kindValue); v(p.phase); v(p.counterA);
  v(p.counterB); v(p.counterC); v(p.counterD); v(p.auxA); v(p.auxB); v(p.auxC); v(p.auxD); v(p.hitMode);
  v(p.takesDamage); v(p.drawMargin); v(p.hitSoundType); v(p.historyA); v(p.historyB); v(p.flash);
}

template <typename Visit>
void VisitFields(const EnemyBullet& b, Visit&& v) {
  // ValueHash widens integers to 64 bits by value, so -1 gives the same word from an int16_t as
  // from an int32_t. Widening a signed field keeps the hash, while making it unsigned can change
  // it.
  v(b.slot); v(b.owner); v(b.parentBullet); v(b.viewX); v(b.viewY); v(b.mapX); v(b.mapY); v(b.velX);
  v(b.velY); v(b.hitRadius); v(b.hitOffsetX); v(b.hitOffsetY); v(b.state); v(b.frameCount); v(b.kindCounter);
  v(b.kind); v(b.angle); v(b.drawAngle); v(b.frame); v(b.speed); v(b.baseSpeed); v(b.counterA); v(b.counterB);
  v(b.counterC); v(b.auxA); v(b.auxB); v(b.auxC); v(b.auxD); v(b.blendMode); v(b.blendParam); v(b.scale);
  v(b.terrainMode); v(b.harmful); v(b.removeMargin); v(b.size); v(b.attached); v(b.beamLength);
  v(b.kindValue); v(b.kindValue2); v(b.muzzleOffsetX); v(b.muzzleOffsetY); v(b.beamEndX); v(b.beamEndY);
  v(b.beamImage); v(b.beamHalfWidth); v(b.originViewX); v(b.originViewY); v(b.originMapX); v(b.originMapY);
  v(b.originAngle); v(b.age);
}

// No slot number is among these fields. HashRecordsInUse folds it before the record, so the same
// missile in slot 5 and in slot 6 gives different hashes.
template <typename Visit>
void VisitFields(const EnemyMissile& m, Visit&& v) {
  v(m.viewX); v(m.viewY); v(m.mapX); v(m.mapY); v(m.velX); v(m.velY); v(m.hitRadius); v(m.hitOffsetX);
  v(m.hitOffsetY); v(m.state); v(m.age); v(m.hp); v(m.kind); v(m.direction); v(m.drawAngle); v(m.frame);
  v(m.brightness); v(m.speed); v(m.spin); v(m.subState); v(m.timer); v(m.timer2); v(m.turnRate);
  v(m.turnRateStep); v(m.targetSpeed); v(m.hitMode); v(m.offViewMargin); v(m.drawMargin); v(m.flash);
}

// Effects are hashed without the in-use filter, so values left behind in an idle one count too and
// must come out the same in a playback.
template <typename Visit>
void VisitFields(const Effect& f, Visit&& v) {
  v(f.state); v(f.age); v(f.kind); v(f.frame); v(f.subState); v(f.rotation); v(f.direction); v(f.viewX);
  v(f.viewY); v(f.mapX); v(f.mapY); v(f.speed); v(f.velX); v(f.velY); v(f.growth); v(f.blendMode);
  v(f.blendParam); v(f.tintR); v(f.tintG); v(f.tintB); v(f.scale); v(f.deceleration); v(f.slowing);
  v(f.visibleRadius);
}

// FirstDifferingPart compares one hash for all the medals, so a mismatch names that part but not
// the field or the medal.
template <typename Visit>
void VisitFields(const Medal& m, Visit&& v) {
  v(m.kind); v(m.state); v(m.age); v(m.viewX); v(m.viewY); v(m.mapX); v(m.mapY); v(m.pickupRadius);
  v(m.width); v(m.height);
}

// A record type that is hashed but has no overload like this one fails to compile, rather than
// being skipped.
template <typename Visit>
void VisitFields(const Banner& b, Visit&& v) {
  v(b.state); v(b.age); v(b.kind); v(b.x); v(b.y);
}

template <typename Visit>
void VisitFields(const PlayerShip& s, Visit&& v) {
  // A double is folded by its bits, so 0.0 and -0.0 count as different here although they compare
  // equal.
  v(s.prevViewX); v(s.prevViewY); v(s.prevMapX); v(s.prevMapY); v(s.viewX); v(s.viewY); v(s.mapX); v(s.mapY);
  v(s.velX); v(s.velY); v(s.verticalPush); v(s.hitRadius); v(s.hitOffsetX); v(s.hitOffsetY); v(s.marginX);
  v(s.marginTop); v(s.marginBottom); v(s.shotAngle); v(s.aimFrames); v(s.invulnerableFrames); v(s.lives);
  v(s.bankFrame); v(s.recoil); v(s.burstDone); v(s.volley); v(s.volleyCooldown); v(s.fireRequest);
  v(s.shieldGauge); v(s.flitGauge); v(s.cursorX); v(s.cursorY); v(s.aiming); v(s.aimDrainStep);
  v(s.decoyTimer); v(s.decoyTargetX); v(s.decoyTargetY); v(s.decoyViewX); v(s.decoyViewY); v(s.decoyMapX);
  v(s.decoyMapY); v(s.muzzleX); v(s.muzzleY);
}

template <typename Visit>
void VisitFields(const PlayerShots& s, Visit&& v) {
  // An array field goes over in one call with its length still in its type, which lets ValueHash
  // fold it element by element from index 0.
  v(s.state); v(s.kind); v(s.viewX); v(s.viewY); v(s.mapX); v(s.mapY); v(s.heading); v(s.angle); v(s.damage);
  v(s.speed); v(s.velX); v(s.velY); v(s.hitRadius); v(s.hitOffsetAlong); v(s.hitOffsetAcross);
  v(s.offViewMargin); v(s.drawMargin); v(s.age); v(s.frame); v(s.blendMode); v(s.blendParam); v(s.scale);
  v(s.fullScale); v(s.level); v(s.width); v(s.hitDelay); v(s.originX); v(s.originY); v(s.auxA); v(s.auxB);
  v(s.spentOnHit); v(s.hitsNow); v(s.flashOffsetX); v(s.flashOffsetY); v(s.flashAngle); v(s.flashFrame);
  v(s.vanishStarted);
}
