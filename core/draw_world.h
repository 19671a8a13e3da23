// One drawing routine per kind of thing in the playfield. Positions come from
// the map position converted to draw coordinates; things off view are skipped.
// Every routine returns at once while fastForwardPhase is not 0.
#pragma once
#include <cstdint>

struct Enemy;
struct EnemyPart;
struct EnemyBullet;
struct EnemyMissile;

void DrawBackgroundLayer(int16_t layer);
// layer 0 back tiles, 1 terrain tiles; pass 0 the chips at or above the
// layer's threshold (below 511), pass 1 those below it.
void DrawMapLayer(uint8_t layer, int16_t pass);
void DrawEnemy(Enemy& enemy);
void DrawEnemyPart(EnemyPart& part, const Enemy& owner);
void DrawEnemyMissile(EnemyMissile& missile);
void DrawEnemyBullet(const EnemyBullet& bullet);
void DrawPlayerShip();
void DrawDecoy();
void DrawPlayerShot(int16_t slot);
void DrawEffect(int16_t slot);
void DrawMedal(int16_t slot);
void DrawBanner(int16_t slot);
// The image on a quadrilateral, corners clockwise from the top-left.
void DrawSpriteQuad(int image, double x1, double y1, double x2, double y2, double x3, double y3,
                    double x4, double y4);
