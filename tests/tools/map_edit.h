#pragma once
// What the map-rule tests look up and edit in a built stage map: its
// layers, the cell a marker stands in, an enemy cell moved with its
// parameter marker.
#include "tools/fmf.h"
#include "tools/maps.h"


// A cell of the map; col -1 when nothing was found.
struct FoundCell {
  int col = -1, row = -1;
};

// The first cell (row by row) whose marker is code.
inline FoundCell FindMarker(const MapImage& map, int code) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_MARKER, col, row) == code) return {col, row};
  return {};
}

// Moves an enemy cell with its parameter marker; the cell left is empty.
inline void MoveEnemyCell(MapImage& map, FoundCell from, FoundCell to) {
  for (int layer : {LAYER_ENEMY, LAYER_MARKER}) {
    map.Set(layer, to.col, to.row, map.Get(layer, from.col, from.row));
    map.Set(layer, from.col, from.row, FMF_EMPTY);
  }
}

// The description with one placement of weaving pairs (kind 10), at path
// cell `at` and view row `row` on both maps, in place of its own.
inline StageDescription WithWeavePairsAt(StageDescription d, int at, int row) {
  std::vector<EnemyPlacement> others;
  for (const EnemyPlacement& e : d.enemies)
    if (e.kind != 10) others.push_back(e);
  others.push_back(InAir(10, at, 2, row));
  d.enemies = others;
  return d;
}

// The description with the placement of `kind` at path cell `at` replaced
// by `by` (the placement a map had before it was moved, say).
inline StageDescription WithPlacementReplaced(StageDescription d, int kind, int at, const EnemyPlacement& by) {
  for (EnemyPlacement& e : d.enemies)
    if (e.kind == kind && e.at == at) e = by;
  return d;
}
